// Arbitrary bytes as a sound effect and as a music track (WAV or Ogg Vorbis,
// told apart by content), loaded through the file table, played, mixed as
// the audio device would mix them and moved on by the virtual clock for a few
// hundred milliseconds, looped and stopped. A damaged file must fail to load
// (-1) or play as silence; nothing may read outside a buffer, allocate from
// an unchecked length or hang on a looping track with nothing in it.
#include <cstdint>
#include <cstdlib>

#include "kit_harness.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace {

const char kPath[] = "se/fuzzed";  // no extension: the content decides

// Runs for ms milliseconds: every 20 ms the virtual clock moves the mixer on
// by 10 and a device's callback takes the next 10 ms of mixed frames.
void Run(int ms) {
    static float out[2 * 441];
    for (int t = 0; t < ms; t += 20) {
        WaitMilliseconds(10);
        ProcessMessage();
        vmplat::AudioMixOutput(out, 441);
        for (float v : out) {
            if (!(v >= -1.0f && v <= 1.0f)) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzkit::MakeScratchDirectory("se");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::PutFile(kPath, data, size);
    fuzzkit::StartKit();

    const int sound = LoadSoundFile(kPath, 3, 0);
    if (sound != -1) {
        if (sound < 1 || SetSoundHandleVolume(255, sound) != 0) std::abort();
        if (PlaySoundHandle(sound, 1, 1) != 0) std::abort();
        Run(100);
        PlaySoundHandle(sound, 1, 1);  // a second voice over the first
        SetSoundHandleVolume(90, sound);
        Run(200);
        PlaySoundHandle(sound, 1, 1);
        SetSoundHandleVolume(0, sound);
        Run(60);
        if (IsSoundHandlePlaying(sound) < 0) std::abort();
    } else if (PlaySoundHandle(sound, 1, 1) != -1 || IsSoundHandlePlaying(sound) != -1) {
        std::abort();
    }

    // Sounds and music open the same decoders: both load or neither does.
    const int looped = PlayMusicFile(kPath, MUSIC_LOOP);
    if (looped != (sound != -1 ? 0 : -1)) std::abort();
    if (looped == 0) {
        SetMusicVolume(180);
        Run(300);
        StopMusicFile();
        if (IsMusicPlaying() != 0) std::abort();
        if (PlayMusicFile(kPath, MUSIC_ONCE) != 0) std::abort();
        Run(200);
        // A new track replaces the one playing.
        if (PlayMusicFile(kPath, MUSIC_LOOP) != 0) std::abort();
        Run(100);
        StopMusicFile();
    }
    if (IsMusicPlaying() != 0) std::abort();
    Run(20);

    fuzzkit::EndKitRun();
    return 0;
}
