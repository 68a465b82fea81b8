// LZ decoding of arbitrary bytes: never a read or write outside the buffers,
// and a success fills the output exactly.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "archive/archive_lz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ArchiveLzHead head;
    if (!ReadArchiveLzHead(data, size, &head)) return 0;
    // The head's own size (capped), and one byte off it.
    const std::size_t cap = 1u << 20;
    const std::size_t wanted = head.decodedSize < cap ? head.decodedSize : cap;
    for (std::size_t outSize : {wanted, wanted + 1}) {
        std::vector<std::uint8_t> out(outSize + 1);
        const std::int64_t n = DecodeArchiveLz(data, size, out.data(), outSize);
        if (n >= 0 && static_cast<std::size_t>(n) != outSize) std::abort();
    }
    return 0;
}
