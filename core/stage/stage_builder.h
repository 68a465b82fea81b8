// Turns a stage image into play: the objects, keys, enemies and lights of
// its grid, the player's start and the header's size, time, darkness and
// world.
#pragma once

#include "core/records.h"

// "bin/bin01" .. "bin/bin50" by stage number; index 0 is empty.
extern const char* const stageNames[51];

// Builds editStage in single-stage play, else the story stage of
// stageNumber. The caller has run ResetPlayState.
void BuildStage();
// Reads a built-in extra stage into playStage, resets the play state and
// builds it with the character its list position plays it with.
void BuildExtraStage(const char* path);

// Start cells place the player and spawn nothing: the heroine's start and
// 170..180.
bool IsStartCode(int code);
// The start cells that choose a character of their own: the heroine's start
// and 170..173.
bool IsCharacterStartCode(int code);

// Fills an image from a stage file through the data-file layer. The image is
// cleared first; a missing file leaves it empty and extra bytes are ignored.
void ReadStageFile(const char* path, StageFile& image);

// Sets sizeType, darkness, stageWorld, timeLimit and timeLeft from an image's
// header, each byte held to the range the game knows (size 1..4, darkness
// 0..2, world 1..6, each time digit 0..9).
void DecodeStageHeader(const StageFile& image);
