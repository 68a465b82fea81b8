// An in-memory stand-in for the platform's plain-file set, so the fuzz
// targets run the archive layer without touching the disk or SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fakefs {

// Puts a file (by the exact path the layer will open) or removes them all.
void Put(const std::string& path, const std::vector<std::uint8_t>& bytes);
void Clear();
// The process's working directory, as the layer reads it.
std::string WorkingDirectory();
// Open plain files not yet closed.
int OpenCount();

}  // namespace fakefs
