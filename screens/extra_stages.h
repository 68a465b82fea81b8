// The four built-in extra-stage collections and the list of one collection,
// from which a stage is played as single-stage play.
#pragma once
#include <cstdint>

void ExtraCollectionMenu(std::uint32_t padBits);
void ExtraStageList(std::uint32_t padBits);

// Stages in collection c (1..4), or 0.
int ExtraStageCount(int collection);
// The file and the progress byte of stage k (from 0) of collection c.
void ExtraStageFile(int collection, int k, char* path, int size);
int ExtraStageProgressByte(int collection, int k);
