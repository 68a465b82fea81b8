// The kit's string and byte helpers. Texts are Shift-JIS: a lead byte starts
// a two-byte character whose second byte is never a separator or a letter.
#include "platform/platform.h"

#include <cstring>

char* CopyString(char* dest, const char* src) { return std::strcpy(dest, src); }

int StringsDiffer(const char* a, const char* b) { return std::strcmp(a, b) != 0 ? 1 : 0; }

int PrefixDiffers(const char* a, const char* b, std::size_t n) {
    return std::strncmp(a, b, n) != 0 ? 1 : 0;
}

void* FillBytes(void* dest, int value, std::size_t n) { return std::memset(dest, value, n); }

void* CopyBytes(void* dest, const void* src, std::size_t n) { return std::memmove(dest, src, n); }

const char* FindCharSjis(const char* text, int c) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        if (IsSjisLeadByte(*p)) {
            // A lead byte right before the terminator must not step past it.
            if (p[1] == 0) return nullptr;
            p += 2;
            continue;
        }
        if (*p == static_cast<unsigned char>(c)) return reinterpret_cast<const char*>(p);
        ++p;
    }
    return nullptr;
}

char* UpperCaseAsciiSjis(char* text) {
    auto* p = reinterpret_cast<unsigned char*>(text);
    while (*p != 0) {
        if (IsSjisLeadByte(*p)) {
            if (p[1] == 0) break;
            p += 2;
            continue;
        }
        if (*p >= 'a' && *p <= 'z') *p = static_cast<unsigned char>(*p - 'a' + 'A');
        ++p;
    }
    return text;
}
