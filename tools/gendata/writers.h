// File encoders of the generator. Every one writes the same bytes for the
// same input (no time stamps, fixed compression settings, fixed stream ids)
// and returns false when the file cannot be written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace gendata {

bool WritePng(const std::string& path, const Canvas& canvas);
bool WriteJpeg(const std::string& path, const Canvas& canvas);  // alpha is dropped
// 16-bit PCM, mono.
bool WriteWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate);
// Ogg Vorbis, mono.
bool WriteOggVorbis(const std::string& path, const std::vector<std::int16_t>& samples,
                    int sampleRate);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace gendata
