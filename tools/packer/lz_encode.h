// The LZ encoder of the packer: writes exactly the form the archive reader
// decodes (see archive/archive_lz.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace akpack {

// The byte that occurs least often (the lowest such value on a tie): as the
// escape it costs the fewest doubled literals.
std::uint8_t ChooseEscapeByte(const std::uint8_t* data, std::size_t size);

// The compressed form: the 9-byte head, then literals and matches. Escape
// literals are doubled, match codes never equal the escape and size code 3 is
// never written. Sizes must fit 32 bits (the caller checks).
std::vector<std::uint8_t> EncodeArchiveLz(const std::uint8_t* data, std::size_t size);

}  // namespace akpack
