// The two fatal message screens; only Esc (or closing the window) leaves them.
#pragma once

#include <cstdint>

void VersionErrorScreen(std::uint32_t padBits);
void FileErrorScreen(std::uint32_t padBits);
