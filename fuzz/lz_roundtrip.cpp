// Encode then decode: the bytes come back, and the head names them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/archive_lz.h"
#include "lz_encode.h"

// Any input must survive encoding and parse back with matching sizes and escape byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> packed = akpack::EncodeArchiveLz(data, size);
    ArchiveLzHead head;
    if (!ReadArchiveLzHead(packed.data(), packed.size(), &head)) std::abort();
    if (head.decodedSize != size || head.encodedSize != packed.size()) std::abort();
    if (head.escape != akpack::ChooseEscapeByte(data, size)) std::abort();
    // One extra byte keeps the buffer non-empty even when size is 0.
    std::vector<std::uint8_t> out(size + 1);
    if (DecodeArchiveLz(packed.data(), packed.size(), out.data(), size) != static_cast<std::int64_t>(size)) {
        std::abort();
    }
    // The compare is skipped when size is 0.
    if (size > 0 && std::memcmp(out.data(), data, size) != 0) std::abort();
    return 0;
}
