// Sound effects and music: WAV and Ogg Vorbis decoding over the file table,
// resampling to the mixer's rate, and the mixer that the audio device (or,
// without one, the clock) drives.
#include "platform/internal.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace vmplat {

float VolumeToGain(int volume) {
    if (volume <= 0) return 0.0f;  // log10(0) would be -inf: silence outright
    if (volume >= 255) return 1.0f;
    // Attenuation in hundredths of a decibel, whole units as the volume
    // interface takes them, never below -100 dB.
    int hundredths = static_cast<int>(1000.0 * std::log10(volume / 255.0));
    hundredths = std::max(hundredths, -10000);
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

namespace {

// ---- byte access through the file table (main thread, under the kit lock) ---------------

struct TableStream {
    FileFunctionTable ft {};
    KitFile handle = 0;

    bool Open(const char* path) {
        ft = CurrentFileFunctions();
        handle = path != nullptr ? ft.open(path, 0, 1) : 0;
        return handle != 0;
    }
    void Close() {
        if (handle != 0) ft.close(handle);
        handle = 0;
    }
    // Byte reads: one-byte elements, so both the plain and the archived sets
    // answer with the byte count.
    std::int64_t Read(void* buf, std::size_t n) {
        if (n == 0) return 0;
        std::int64_t r = ft.read(buf, 1, n, handle);
        return r < 0 ? 0 : r;
    }
    bool ReadExact(void* buf, std::size_t n) { return Read(buf, n) == static_cast<std::int64_t>(n); }
    bool Seek(std::int64_t off, int origin) { return ft.seek(handle, off, origin) == 0; }
    std::int64_t Tell() { return ft.tell(handle); }
    std::int64_t Size() {
        std::int64_t here = Tell();
        if (!Seek(0, 2)) return -1;
        std::int64_t size = Tell();
        Seek(here, 0);
        return size;
    }
    ~TableStream() { Close(); }
};

// ---- decoders: stereo float frames at the file's own rate ---------------------------------

class Decoder {
public:
    virtual ~Decoder() = default;
    int rate = 0;
    // Up to maxFrames stereo frames; 0 at the end, -1 on a decoding error.
    virtual int Read(float* out, int maxFrames) = 0;
    virtual bool Rewind() = 0;
};

std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t {p[0]} | (std::uint32_t {p[1]} << 8) | (std::uint32_t {p[2]} << 16) |
           (std::uint32_t {p[3]} << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

class WavDecoder : public Decoder {
public:
    explicit WavDecoder(std::unique_ptr<TableStream> s) : s_(std::move(s)) {}

    bool Open() {
        std::int64_t fileSize = s_->Size();
        unsigned char hdr[12];
        if (fileSize < 12 || !s_->Seek(0, 0) || !s_->ReadExact(hdr, 12)) return false;
        if (std::memcmp(hdr, "RIFF", 4) != 0 || std::memcmp(hdr + 8, "WAVE", 4) != 0) return false;
        bool haveFmt = false;
        std::int64_t pos = 12;
        while (pos + 8 <= fileSize) {
            unsigned char ch[8];
            if (!s_->Seek(pos, 0) || !s_->ReadExact(ch, 8)) return false;
            std::int64_t size = Le32(ch + 4);
            std::int64_t body = pos + 8;
            if (std::memcmp(ch, "fmt ", 4) == 0) {
                unsigned char f[16];
                if (size < 16 || !s_->ReadExact(f, 16)) return false;
                int format = Le16(f);
                channels_ = Le16(f + 2);
                rate = static_cast<int>(Le32(f + 4));
                bits_ = Le16(f + 14);
                // Extensible headers carry plain PCM in this project's files too.
                if (format != 1 && format != 0xFFFE) return false;
                if (channels_ < 1 || channels_ > 2 || (bits_ != 8 && bits_ != 16)) return false;
                if (rate < 1000 || rate > 384000) return false;
                haveFmt = true;
            } else if (std::memcmp(ch, "data", 4) == 0) {
                if (!haveFmt) return false;
                // A data chunk that runs past the end of the file is a cut-off file.
                if (body + size > fileSize) return false;
                dataStart_ = body;
                frameBytes_ = channels_ * bits_ / 8;
                totalFrames_ = size / frameBytes_;
                return Rewind();
            }
            pos = body + size + (size & 1);
        }
        return false;
    }

    int Read(float* out, int maxFrames) override {
        std::int64_t left = totalFrames_ - framePos_;
        int n = static_cast<int>(std::min<std::int64_t>(left, maxFrames));
        if (n <= 0) return 0;
        raw_.resize(static_cast<std::size_t>(n) * frameBytes_);
        if (!s_->ReadExact(raw_.data(), raw_.size())) return -1;
        for (int i = 0; i < n; ++i) {
            const unsigned char* p = raw_.data() + static_cast<std::size_t>(i) * frameBytes_;
            float l, r;
            if (bits_ == 8) {
                l = (p[0] - 128) / 128.0f;
                r = channels_ == 2 ? (p[1] - 128) / 128.0f : l;
            } else {
                l = static_cast<std::int16_t>(Le16(p)) / 32768.0f;
                r = channels_ == 2 ? static_cast<std::int16_t>(Le16(p + 2)) / 32768.0f : l;
            }
            out[2 * i] = l;
            out[2 * i + 1] = r;
        }
        framePos_ += n;
        return n;
    }

    bool Rewind() override {
        framePos_ = 0;
        return s_->Seek(dataStart_, 0);
    }

private:
    std::unique_ptr<TableStream> s_;
    int channels_ = 0, bits_ = 0, frameBytes_ = 1;
    std::int64_t dataStart_ = 0, totalFrames_ = 0, framePos_ = 0;
    std::vector<unsigned char> raw_;
};

std::size_t OggRead(void* ptr, std::size_t size, std::size_t nmemb, void* ds) {
    auto* s = static_cast<TableStream*>(ds);
    if (size == 0) return 0;
    return static_cast<std::size_t>(s->Read(ptr, size * nmemb)) / size;
}
int OggSeek(void* ds, ogg_int64_t off, int whence) {
    auto* s = static_cast<TableStream*>(ds);
    int origin = whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : 0;
    return s->Seek(off, origin) ? 0 : -1;
}
int OggClose(void* ds) {
    static_cast<TableStream*>(ds)->Close();
    return 0;
}
long OggTell(void* ds) { return static_cast<long>(static_cast<TableStream*>(ds)->Tell()); }

class VorbisDecoder : public Decoder {
public:
    explicit VorbisDecoder(std::unique_ptr<TableStream> s) : s_(std::move(s)) {}
    ~VorbisDecoder() override {
        if (open_) ov_clear(&vf_);
    }

    bool Open() {
        if (!EndsWithLastPage() || !s_->Seek(0, 0)) return false;
        ov_callbacks cb {OggRead, OggSeek, OggClose, OggTell};
        if (ov_open_callbacks(s_.get(), &vf_, nullptr, 0, cb) != 0) return false;
        open_ = true;
        vorbis_info* vi = ov_info(&vf_, -1);
        if (vi == nullptr || vi->channels < 1 || vi->rate < 1000 || vi->rate > 384000) return false;
        rate = static_cast<int>(vi->rate);
        return true;
    }

    int Read(float* out, int maxFrames) override {
        int produced = 0;
        while (produced < maxFrames) {
            if (pcmPos_ < pcmFrames_) {
                int n = std::min(pcmFrames_ - pcmPos_, maxFrames - produced);
                std::memcpy(out + 2 * produced, pcm_.data() + 2 * pcmPos_, sizeof(float) * 2 * n);
                pcmPos_ += n;
                produced += n;
                continue;
            }
            char buf[4096];
            int section = 0;
            long got = ov_read(&vf_, buf, sizeof(buf), 0, 2, 1, &section);
            if (got == OV_HOLE) continue;
            if (got < 0) return produced > 0 ? produced : -1;
            if (got == 0) break;
            vorbis_info* vi = ov_info(&vf_, section);
            int ch = vi != nullptr && vi->channels > 0 ? vi->channels : 1;
            int frames = static_cast<int>(got / (2 * ch));
            pcm_.resize(static_cast<std::size_t>(frames) * 2);
            for (int i = 0; i < frames; ++i) {
                std::int16_t l, r;
                std::memcpy(&l, buf + (i * ch) * 2, 2);
                r = l;
                if (ch >= 2) std::memcpy(&r, buf + (i * ch + 1) * 2, 2);
                pcm_[2 * i] = l / 32768.0f;
                pcm_[2 * i + 1] = r / 32768.0f;
            }
            pcmFrames_ = frames;
            pcmPos_ = 0;
        }
        return produced;
    }

    bool Rewind() override {
        pcmFrames_ = pcmPos_ = 0;
        return ov_pcm_seek(&vf_, 0) == 0;
    }

private:
    // A whole stream ends with a page flagged end-of-stream; a file cut short
    // ends with an unflagged page or a part of one, and does not load.
    bool EndsWithLastPage() {
        std::int64_t size = s_->Size();
        if (size < 27) return false;
        std::int64_t tail = std::min<std::int64_t>(size, 65536);
        std::vector<unsigned char> buf(static_cast<std::size_t>(tail));
        if (!s_->Seek(size - tail, 0) || !s_->ReadExact(buf.data(), buf.size())) return false;
        for (std::int64_t i = tail - 27; i >= 0; --i) {
            const unsigned char* p = buf.data() + i;
            if (std::memcmp(p, "OggS", 4) != 0) continue;
            // The page's length: the 27-byte header, its segment table, the segments.
            // Only a page that ends exactly at the end of the file counts;
            // "OggS" met inside packet data is passed over.
            std::int64_t segments = p[26];
            if (i + 27 + segments > tail) continue;
            std::int64_t body = 0;
            for (std::int64_t k = 0; k < segments; ++k) body += p[27 + k];
            if (i + 27 + segments + body == tail) return (p[5] & 0x04) != 0;
        }
        return false;
    }

    std::unique_ptr<TableStream> s_;
    OggVorbis_File vf_ {};
    bool open_ = false;
    std::vector<float> pcm_;
    int pcmFrames_ = 0, pcmPos_ = 0;
};

// Opens a sound or music file by its content: RIFF WAVE or Ogg.
std::unique_ptr<Decoder> OpenDecoder(const char* path) {
    auto s = std::make_unique<TableStream>();
    if (!s->Open(path)) return nullptr;
    unsigned char magic[4];
    if (!s->ReadExact(magic, 4)) return nullptr;
    if (std::memcmp(magic, "RIFF", 4) == 0) {
        auto d = std::make_unique<WavDecoder>(std::move(s));
        if (d->Open()) return d;
    } else if (std::memcmp(magic, "OggS", 4) == 0) {
        auto d = std::make_unique<VorbisDecoder>(std::move(s));
        if (d->Open()) return d;
    }
    return nullptr;
}

// ---- a decoder turned into frames at the mixer's rate ---------------------------------------

class Stream {
public:
    Stream(std::unique_ptr<Decoder> d, bool loop) : dec_(std::move(d)), loop_(loop), recordingFirstPass_(loop) {
        step_ = static_cast<double>(dec_->rate) / kMixRate;
    }

    // Fills up to frames output frames; fewer only once the stream has ended.
    int Produce(float* out, int frames) {
        int done = 0;
        while (done < frames) {
            int avail = static_cast<int>(buf_.size() / 2);
            auto i = static_cast<int>(pos_);
            if (i + 1 < avail || (srcEnded_ && i < avail)) {
                double f = pos_ - i;
                const float* a = &buf_[2 * static_cast<std::size_t>(i)];
                const float* b = i + 1 < avail ? a + 2 : a;
                out[2 * done] = static_cast<float>(a[0] + (b[0] - a[0]) * f);
                out[2 * done + 1] = static_cast<float>(a[1] + (b[1] - a[1]) * f);
                ++done;
                pos_ += step_;
                continue;
            }
            if (srcEnded_) break;
            Refill();
        }
        return done;
    }

    bool Ended() const { return srcEnded_ && static_cast<std::size_t>(pos_) * 2 >= buf_.size(); }

private:
    void Refill() {
        // Drop the frames already passed, keeping the one we interpolate from.
        auto drop = static_cast<std::size_t>(pos_);
        if (drop > 0) {
            drop = std::min(drop, buf_.size() / 2);
            buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(drop * 2));
            pos_ -= static_cast<double>(drop);
        }
        std::size_t old = buf_.size();
        if (!shortLoop_.empty()) {
            while (buf_.size() < old + 2 * kChunk) buf_.insert(buf_.end(), shortLoop_.begin(), shortLoop_.end());
            return;
        }
        buf_.resize(old + 2 * kChunk);
        int got = dec_->Read(buf_.data() + old, kChunk);
        if (got > 0 && recordingFirstPass_) {
            firstPassFrames_ += got;
            if (firstPassFrames_ <= kChunk)
                firstPass_.insert(firstPass_.end(), buf_.begin() + static_cast<std::ptrdiff_t>(old),
                                  buf_.begin() + static_cast<std::ptrdiff_t>(old + 2 * static_cast<std::size_t>(got)));
        }
        if (got == 0 && loop_ && readSinceRewind_) {
            // A looped track no longer than a chunk repeats from memory:
            // going back to the file for every pass would cost a rewind and
            // a read for every few frames played (a one-frame track at a
            // high rate stalled the game for seconds).
            if (recordingFirstPass_ && firstPassFrames_ <= kChunk) {
                shortLoop_ = std::move(firstPass_);
                buf_.resize(old);
                Refill();
                return;
            }
            recordingFirstPass_ = false;
            firstPass_ = {};
            readSinceRewind_ = false;
            got = dec_->Rewind() ? dec_->Read(buf_.data() + old, kChunk) : -1;
        }
        if (got <= 0) {
            buf_.resize(old);
            srcEnded_ = true;  // the end, a decoding error, or a loop with nothing in it
            return;
        }
        readSinceRewind_ = true;
        buf_.resize(old + 2 * static_cast<std::size_t>(got));
    }

    static constexpr int kChunk = 4096;

    std::unique_ptr<Decoder> dec_;
    bool loop_;
    double step_ = 1.0;
    double pos_ = 0.0;
    std::vector<float> buf_;
    bool srcEnded_ = false;
    bool readSinceRewind_ = false;
    // The track's first pass while it may still prove short (looped only).
    bool recordingFirstPass_ = true;
    std::int64_t firstPassFrames_ = 0;
    std::vector<float> firstPass_;
    std::vector<float> shortLoop_;  // a whole short looped track, repeated from memory
};

// ---- the mixer ---------------------------------------------------------------------------

struct Voice {
    std::size_t pos = 0;
    bool playing = false;
};

struct Sound {
    std::vector<float> pcm;  // stereo at the mixer's rate
    std::vector<Voice> voices;
    int next = 0;
    float gain = 1.0f;
    std::string path;
};

constexpr std::size_t kRingFrames = kMixRate * 2;

struct Mixer {
    std::mutex mutex;  // the device callback's lock; never the kit lock
    std::vector<std::unique_ptr<Sound>> sounds;  // index = handle - 1
    std::vector<float> ring = std::vector<float>(kRingFrames * 2);
    std::size_t ringRead = 0, ringCount = 0;
    bool musicActive = false;
    bool musicSourceDone = false;
    float musicGain = 1.0f;
};

Mixer mixer;
SDL_AudioDeviceID device = 0;
bool audioSubsystem = false;
std::unique_ptr<Stream> music;      // main thread only
std::string musicPath;
std::int64_t advancedMs = 0;        // clock-driven mixing: time and frames so far
std::int64_t advancedFrames = 0;

// Mixes (or, with out == nullptr, only advances) frames of every voice and the music.
void MixLocked(float* out, int frames) {
    for (auto& s : mixer.sounds) {
        if (!s) continue;
        std::size_t len = s->pcm.size() / 2;
        for (Voice& v : s->voices) {
            if (!v.playing) continue;
            std::size_t n = std::min<std::size_t>(frames, len - v.pos);
            if (out != nullptr && s->gain > 0.0f) {
                const float* src = s->pcm.data() + 2 * v.pos;
                for (std::size_t i = 0; i < 2 * n; ++i) out[i] += src[i] * s->gain;
            }
            v.pos += n;
            if (v.pos >= len) v.playing = false;
        }
    }
    if (mixer.musicActive) {
        std::size_t n = std::min<std::size_t>(frames, mixer.ringCount);
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t at = (mixer.ringRead + i) % kRingFrames;
            if (out != nullptr) {
                out[2 * i] += mixer.ring[2 * at] * mixer.musicGain;
                out[2 * i + 1] += mixer.ring[2 * at + 1] * mixer.musicGain;
            }
        }
        mixer.ringRead = (mixer.ringRead + n) % kRingFrames;
        mixer.ringCount -= n;
    }
}

void AudioCallback(void*, Uint8* stream, int len) {
    AudioMixOutput(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void StopMusicLocked() {
    mixer.musicActive = false;
    mixer.musicSourceDone = false;
    mixer.ringRead = mixer.ringCount = 0;
}

Sound* LookupSound(int handle) {
    if (handle < 1 || static_cast<std::size_t>(handle) > mixer.sounds.size()) return nullptr;
    return mixer.sounds[static_cast<std::size_t>(handle) - 1].get();
}

void LogSound(const char* op, const std::string& path, int a, int b) {
    if (!DrawLogOn()) return;
    DrawLogEntry e;
    e.op = op;
    e.path = path;
    e.x = a;
    e.y = b;
    LogEntry(std::move(e));
}

}  // namespace

void AudioMixOutput(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    {
        std::lock_guard<std::mutex> g(mixer.mutex);
        MixLocked(out, frames);
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioPump() {
    if (!music) return;
    std::size_t space;
    {
        std::lock_guard<std::mutex> g(mixer.mutex);
        if (!mixer.musicActive || mixer.musicSourceDone) return;
        space = kRingFrames - mixer.ringCount;
    }
    if (space == 0) return;
    std::vector<float> tmp(space * 2);
    int got = music->Produce(tmp.data(), static_cast<int>(space));
    bool done = music->Ended();
    std::lock_guard<std::mutex> g(mixer.mutex);
    // Only this thread adds to the ring, so the space is still there.
    std::size_t write = (mixer.ringRead + mixer.ringCount) % kRingFrames;
    for (int i = 0; i < got; ++i) {
        mixer.ring[2 * write] = tmp[2 * static_cast<std::size_t>(i)];
        mixer.ring[2 * write + 1] = tmp[2 * static_cast<std::size_t>(i) + 1];
        write = (write + 1) % kRingFrames;
    }
    mixer.ringCount += static_cast<std::size_t>(got);
    if (done) mixer.musicSourceDone = true;
}

void AudioAdvanceMilliseconds(int ms) {
    if (ms <= 0) return;
    advancedMs += ms;
    std::int64_t target = advancedMs * kMixRate / 1000;
    std::int64_t frames = target - advancedFrames;
    advancedFrames = target;
    while (frames > 0) {
        AudioPump();
        int chunk = static_cast<int>(std::min<std::int64_t>(frames, 4096));
        {
            std::lock_guard<std::mutex> g(mixer.mutex);
            MixLocked(nullptr, chunk);
        }
        frames -= chunk;
    }
    AudioPump();
}

bool AudioInit(bool withDevice) {
    advancedMs = advancedFrames = 0;
    if (!withDevice) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return true;  // play on without sound
    audioSubsystem = true;
    SDL_AudioSpec want {};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = AudioCallback;
    SDL_AudioSpec have {};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device != 0) SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioShutdown() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    if (audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioSubsystem = false;
    music.reset();
    musicPath.clear();
    std::lock_guard<std::mutex> g(mixer.mutex);
    StopMusicLocked();
    mixer.sounds.clear();
    mixer.musicGain = 1.0f;
}

void AudioPauseDevice(bool paused) {
    if (device != 0) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

bool AudioHasDevice() { return device != 0; }

}  // namespace vmplat

using namespace vmplat;

// ---- sound effects ------------------------------------------------------------------------

int LoadSoundFile(const char* path, int bufferCount, int /*unused*/) {
    KitLock();
    int handle = -1;
    std::unique_ptr<Decoder> dec = Kit().initialised ? OpenDecoder(path) : nullptr;
    if (dec) {
        auto s = std::make_unique<Sound>();
        Stream st(std::move(dec), false);
        std::vector<float> chunk(2 * 4096);
        for (;;) {
            int n = st.Produce(chunk.data(), 4096);
            s->pcm.insert(s->pcm.end(), chunk.begin(), chunk.begin() + 2 * n);
            if (n < 4096) break;
        }
        s->voices.resize(static_cast<std::size_t>(std::clamp(bufferCount, 1, 16)));
        s->path = path;
        std::lock_guard<std::mutex> g(mixer.mutex);
        mixer.sounds.push_back(std::move(s));
        handle = static_cast<int>(mixer.sounds.size());
    }
    KitUnlock();
    return handle;
}

int PlaySoundHandle(int handle, int playMode, int /*fromStart*/) {
    std::lock_guard<std::mutex> g(mixer.mutex);
    Sound* s = LookupSound(handle);
    LogSound("PlaySoundHandle", s ? s->path : std::string(), playMode, handle);
    if (s == nullptr) return -1;
    // Each play takes the next voice in turn and starts it from the top.
    Voice& v = s->voices[static_cast<std::size_t>(s->next)];
    s->next = (s->next + 1) % static_cast<int>(s->voices.size());
    v.pos = 0;
    v.playing = !s->pcm.empty();
    return 0;
}

int IsSoundHandlePlaying(int handle) {
    std::lock_guard<std::mutex> g(mixer.mutex);
    Sound* s = LookupSound(handle);
    if (s == nullptr) return -1;
    for (const Voice& v : s->voices)
        if (v.playing) return 1;
    return 0;
}

int SetSoundHandleVolume(int volume, int handle) {
    std::lock_guard<std::mutex> g(mixer.mutex);
    Sound* s = LookupSound(handle);
    LogSound("SetSoundHandleVolume", s ? s->path : std::string(), volume, handle);
    if (s == nullptr) return -1;
    s->gain = VolumeToGain(volume);
    return 0;
}

// ---- music ----------------------------------------------------------------------------------

int PlayMusicFile(const char* path, int mode) {
    KitLock();
    // The old music stops first, whether or not the new one can play.
    music.reset();
    {
        std::lock_guard<std::mutex> g(mixer.mutex);
        StopMusicLocked();
        mixer.musicGain = 1.0f;
    }
    std::unique_ptr<Decoder> dec = Kit().initialised ? OpenDecoder(path) : nullptr;
    int result = -1;
    if (dec) {
        music = std::make_unique<Stream>(std::move(dec), mode == MUSIC_LOOP);
        musicPath = path;
        {
            std::lock_guard<std::mutex> g(mixer.mutex);
            mixer.musicActive = true;
        }
        AudioPump();
        result = 0;
    }
    LogSound("PlayMusicFile", path != nullptr ? path : "", mode, result);
    KitUnlock();
    return result;
}

int SetMusicVolume(int volume) {
    KitLock();
    LogSound("SetMusicVolume", musicPath, volume, 0);
    int result = -1;
    {
        std::lock_guard<std::mutex> g(mixer.mutex);
        if (mixer.musicActive) {
            mixer.musicGain = VolumeToGain(volume);
            result = 0;
        }
    }
    KitUnlock();
    return result;
}

int StopMusicFile() {
    KitLock();
    LogSound("StopMusicFile", musicPath, 0, 0);
    music.reset();
    musicPath.clear();
    {
        std::lock_guard<std::mutex> g(mixer.mutex);
        StopMusicLocked();
    }
    KitUnlock();
    return 0;
}

int IsMusicPlaying() {
    std::lock_guard<std::mutex> g(mixer.mutex);
    bool playing = mixer.musicActive && !(mixer.musicSourceDone && mixer.ringCount == 0);
    return playing ? 1 : 0;
}
