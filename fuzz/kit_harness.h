// The real platform started headless for one fuzz input, in a private
// working directory, with the archive layer registered and set up as the
// game sets it, so every load goes through the same file table as in play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzkit {

// Makes a fresh temporary directory holding the given folder (removed at
// exit), where each run works. Call once, from LLVMFuzzerInitialize.
void MakeScratchDirectory(const char* folder);
// Replaces a file of the scratch directory with the bytes.
void PutFile(const std::string& path, const std::uint8_t* data, std::size_t size);
// Enters the scratch directory, resets every platform global and starts the
// kit headless; aborts when it cannot start.
void StartKit();
// Ends the kit (everything it loaded is freed) and goes back to the
// directory the fuzzer started in, where it keeps its corpus.
void EndKitRun();

}  // namespace fuzzkit
