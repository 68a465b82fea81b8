/*
 * Prepares and runs the real platform for fuzz targets. MakeScratchDirectory must come first, once
 * per process: it makes the temporary directory and records the fuzzer's own directory. Then each
 * run writes its files with PutFile, starts with StartKit and finishes with EndKitRun, which
 * returns to the recorded directory. The scratch path and home path are kept in file-level strings
 * shared by all four functions.
 */
#include "kit_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace fuzzkit {

namespace {

std::string scratch;
std::string home;

void RemoveScratch() {
    std::error_code ignored;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

void MakeScratchDirectory(const char* folder) {
    // Headless mode opens no window and no audio device; should SDL still
    // look for drivers, it finds the dummy ones.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "vm_fuzz_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    scratch = pattern;
    std::atexit(RemoveScratch);
    std::filesystem::create_directory(scratch + "/" + folder);
    // Recorded before any chdir, so EndKitRun can always return here.
    home = std::filesystem::current_path().string();
}

void PutFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    // Paths are joined to the scratch directory explicitly, so files can be put before StartKit
    // changes directory.
    std::FILE* f = std::fopen((scratch + "/" + path).c_str(), "wb");
    if (f == nullptr) std::abort();
    // A size of 0 skips the write and leaves an empty file.
    if (size > 0 && std::fwrite(data, size, 1, f) != 1) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

void StartKit() {
    // The directory changes before the kit starts, so its relative paths resolve inside the
    // scratch directory.
    if (chdir(scratch.c_str()) != 0) std::abort();
    HeadlessResetPlatform();
    HeadlessEnable(HeadlessOptions {});
    SetKitLogOutput(0);
    RegisterArchiveLayer(ArchiveLayerFunctions());
    if (InitKit() != 0) std::abort();
    SetArchiveUse(1);
    SetArchiveFileExtension("akn");
    SetArchiveKey(ARCHIVE_KEY_SETTING);
}

void EndKitRun() {
    EndKit();
    if (chdir(home.c_str()) != 0) std::abort();
}

}  // namespace fuzzkit
