// The settings file "setting.dat" and the progress file "data.dat": fixed
// records of raw bytes in the working directory.
#pragma once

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
