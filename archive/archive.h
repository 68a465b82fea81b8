// The resource archive layer: serves the game's files out of archive files
// ("gsx.akn" beside "gsx/") beneath the platform's file-function table.
#pragma once

#include "platform/platform.h"

// The archive key setting the game passes to SetArchiveKey at start-up. Only
// its first ARCHIVE_KEY_BYTES characters count; the packer scrambles the
// game's archives with the same text.
inline constexpr const char* ARCHIVE_KEY_SETTING = "vellamore-k1";

// The layer that the start-up registers with RegisterArchiveLayer before InitKit.
const ArchiveLayer* ArchiveLayerFunctions();
