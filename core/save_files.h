// The settings file "setting.dat" and the progress file "data.dat": fixed
// records of raw bytes in the working directory.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* SETTINGS_FILE_NAME = "setting.dat";
constexpr const char* PROGRESS_FILE_NAME = "data.dat";

// Start-up defaults: both volumes 100, pad button k mapped to action k.
void SetDefaultSettings();
void LoadSettings();
// Writes the live settings into the image and the image to the file, then
// waits half a second.
void SaveSettings();
// Reads the progress record, or creates the file when there is none.
void LoadProgress();
void SaveProgress();
// First-run ranking set-up and the unlock bytes derived from the stage
// statuses, then a save.
void PrepareProgress();

// Replaces a file with a whole record through a temporary file of a fresh
// name in the same directory, flushed and synced before it is renamed over
// the target. A symbolic link is followed and the file it points to
// replaced; the new file keeps the old one's permissions. false when any
// step failed, or the name stands for something other than a regular file,
// or the user may not read or write the file; the previous file is then left
// as it was, and no other file is created, changed or removed.
bool WriteRecordFile(const char* name, const std::uint8_t* record, std::size_t size);
