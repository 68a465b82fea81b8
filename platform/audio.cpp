// Sound effects and music: WAV and Ogg Vorbis decoding over the file table,
// resampling to the mixer's rate, and the mixer that the audio device (or,
// without one, the clock) drives.
#include "platform/internal.h"

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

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
    // Where the stream ends for its reader: the file's end, or the end of the
    // last whole page of an Ogg file that has bytes after it.
    std::int64_t limit = -1;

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
        if (limit >= 0) {
            std::int64_t here = Tell();
            if (here < 0 || here >= limit) return 0;
            n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), limit - here));
        }
        if (n == 0) return 0;
        std::int64_t r = ft.read(buf, 1, n, handle);
        return r < 0 ? 0 : r;
    }
    bool ReadExact(void* buf, std::size_t n) { return Read(buf, n) == static_cast<std::int64_t>(n); }
    bool Seek(std::int64_t off, int origin) {
        if (origin == 2 && limit >= 0) return ft.seek(handle, limit + off, 0) == 0;
        return ft.seek(handle, off, origin) == 0;
    }
    std::int64_t Tell() { return ft.tell(handle); }
    std::int64_t Size() {
        if (limit >= 0) return limit;
        std::int64_t here = Tell();
        if (!Seek(0, 2)) return -1;
        std::int64_t size = Tell();
        Seek(here, 0);
        return size;
    }
    ~TableStream() { Close(); }
};

// ---- decoders: stereo float frames at the file's own rate ---------------------------------

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

class Decoder {
public:
    virtual ~Decoder() = default;
    // The rate of the frames the last Read gave (before the first, of the
    // first frames). One Read never spans two rates.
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

// WAV through libsndfile, which decodes every common encoding (8 to 32-bit
// integer, float, A-law, mu-law, ADPCM) and reads the extensible header's
// sub-format. The chunk walk before it only refuses what libsndfile would
// play in part: a data chunk cut off by the end of the file, or a format
// header whose frame size disagrees with its channels and sample size.
sf_count_t SfLength(void* user) { return static_cast<TableStream*>(user)->Size(); }
sf_count_t SfSeek(sf_count_t off, int whence, void* user) {
    auto* s = static_cast<TableStream*>(user);
    int origin = whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : 0;
    if (!s->Seek(off, origin)) return -1;
    return s->Tell();
}
sf_count_t SfRead(void* ptr, sf_count_t count, void* user) {
    if (count <= 0) return 0;
    return static_cast<TableStream*>(user)->Read(ptr, static_cast<std::size_t>(count));
}
sf_count_t SfWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t SfTell(void* user) { return static_cast<TableStream*>(user)->Tell(); }

class WavDecoder : public Decoder {
public:
    explicit WavDecoder(std::unique_ptr<TableStream> s) : s_(std::move(s)) {}
    ~WavDecoder() override {
        if (sf_ != nullptr) sf_close(sf_);
    }

    bool Open() {
        if (!ChunksWhole() || !s_->Seek(0, 0)) return false;
        SF_VIRTUAL_IO io {SfLength, SfSeek, SfRead, SfWrite, SfTell};
        SF_INFO info {};
        sf_ = sf_open_virtual(&io, SFM_READ, &info, s_.get());
        if (sf_ == nullptr) return false;
        int type = info.format & SF_FORMAT_TYPEMASK;
        if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX) return false;
        if (info.channels < 1 || info.channels > 2) return false;
        if (info.samplerate < kMinRate || info.samplerate > kMaxRate) return false;
        channels_ = info.channels;
        rate = info.samplerate;
        return true;
    }

    int Read(float* out, int maxFrames) override {
        sf_count_t n = sf_readf_float(sf_, out, maxFrames);
        if (n < 0) return -1;
        if (n == 0) return sf_error(sf_) != SF_ERR_NO_ERROR ? -1 : 0;
        if (channels_ == 1)
            for (sf_count_t i = n - 1; i >= 0; --i) out[2 * i] = out[2 * i + 1] = out[i];
        return static_cast<int>(n);
    }

    bool Rewind() override { return sf_seek(sf_, 0, SEEK_SET) == 0; }

private:
    bool ChunksWhole() {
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
                int channels = Le16(f + 2);
                int blockAlign = Le16(f + 12);
                int bits = Le16(f + 14);
                // Sample formats stored whole samples a frame (integer, float,
                // A-law, mu-law, and the extensible header's containers).
                bool plain = format == 1 || format == 3 || format == 6 || format == 7 || format == 0xFFFE;
                if (plain && (bits < 8 || blockAlign != channels * ((bits + 7) / 8))) return false;
                haveFmt = true;
            } else if (std::memcmp(ch, "data", 4) == 0) {
                // A data chunk that runs past the end of the file is a cut-off file.
                return haveFmt && body + size <= fileSize;
            }
            pos = body + size + (size & 1);
        }
        return false;
    }

    std::unique_ptr<TableStream> s_;
    SNDFILE* sf_ = nullptr;
    int channels_ = 0;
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

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, no reflection, the
// checksum field itself counted as zero.
std::uint32_t OggPageCrc(const unsigned char* page, std::size_t len) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < len; ++i) {
        unsigned char b = i >= 22 && i < 26 ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
    }
    return crc;
}

// Stereo from a Vorbis frame in the Vorbis channel order: 3 is L C R; 4 is
// FL FR RL RR; 5 is FL C FR RL RR; 6 adds LFE; 7 is FL C FR SL SR RC LFE;
// 8 is FL C FR SL SR RL RR LFE. Centre and rear centre go to both sides at
// -3 dB, the surrounds to their side at -3 dB, the LFE is left out; the sum
// is scaled so that full scale on every channel stays full scale.
struct Downmix {
    float l[8] {}, r[8] {};
};
Downmix VorbisDownmix(int channels) {
    constexpr float h = 0.70710678f;
    Downmix m;
    auto set = [&m](int c, float l, float r) {
        m.l[c] = l;
        m.r[c] = r;
    };
    switch (channels) {
        case 1:
            set(0, 1, 1);
            break;
        case 2:
            set(0, 1, 0);
            set(1, 0, 1);
            break;
        case 3:
            set(0, 1, 0);
            set(1, h, h);
            set(2, 0, 1);
            break;
        case 4:
            set(0, 1, 0);
            set(1, 0, 1);
            set(2, h, 0);
            set(3, 0, h);
            break;
        default:  // 5 to 8: front left, centre, front right, then the surrounds
            set(0, 1, 0);
            set(1, h, h);
            set(2, 0, 1);
            set(3, h, 0);
            set(4, 0, h);
            if (channels == 7) set(5, h, h);
            if (channels == 8) {
                set(5, h, 0);
                set(6, 0, h);
            }
            break;
    }
    float suml = 0.0f, sumr = 0.0f;
    for (int c = 0; c < 8; ++c) suml += m.l[c], sumr += m.r[c];
    float scale = 1.0f / std::max({suml, sumr, 1.0f});
    for (int c = 0; c < 8; ++c) m.l[c] *= scale, m.r[c] *= scale;
    return m;
}

class VorbisDecoder : public Decoder {
public:
    explicit VorbisDecoder(std::unique_ptr<TableStream> s) : s_(std::move(s)) {}
    ~VorbisDecoder() override {
        if (open_) ov_clear(&vf_);
    }

    bool Open() {
        std::int64_t end = LastPageEnd();
        if (end < 0 || !s_->Seek(0, 0)) return false;
        s_->limit = end;  // bytes after the last page (a tag) are not the stream's
        ov_callbacks cb {OggRead, OggSeek, OggClose, OggTell};
        if (ov_open_callbacks(s_.get(), &vf_, nullptr, 0, cb) != 0) return false;
        open_ = true;
        // Every link of a chained stream must be playable, each at its own rate.
        long links = ov_streams(&vf_);
        if (links < 1) return false;
        for (long i = 0; i < links; ++i) {
            vorbis_info* vi = ov_info(&vf_, static_cast<int>(i));
            if (vi == nullptr || vi->channels < 1 || vi->channels > 8 || vi->rate < kMinRate || vi->rate > kMaxRate)
                return false;
        }
        rate = static_cast<int>(ov_info(&vf_, 0)->rate);
        // Opening may leave the stream past a first link that is one page
        // long: start from the top.
        return Rewind();
    }

    int Read(float* out, int maxFrames) override {
        for (;;) {
            float** pcm = nullptr;
            int link = 0;
            long got = ov_read_float(&vf_, &pcm, maxFrames, &link);
            if (got == OV_HOLE) continue;
            if (got < 0) return -1;
            if (got == 0) return 0;
            vorbis_info* vi = ov_info(&vf_, link);
            if (vi == nullptr) return -1;
            rate = static_cast<int>(vi->rate);
            if (vi->channels != mixChannels_) {
                mix_ = VorbisDownmix(vi->channels);
                mixChannels_ = vi->channels;
            }
            int ch = vi->channels;
            for (long i = 0; i < got; ++i) {
                float l = 0.0f, r = 0.0f;
                for (int c = 0; c < ch; ++c) {
                    l += pcm[c][i] * mix_.l[c];
                    r += pcm[c][i] * mix_.r[c];
                }
                out[2 * i] = l;
                out[2 * i + 1] = r;
            }
            return static_cast<int>(got);
        }
    }

    bool Rewind() override { return ov_pcm_seek(&vf_, 0) == 0; }

private:
    // Where the last whole page ends. A whole stream ends with a page flagged
    // end-of-stream, after which a file may carry other bytes (a tag); a file
    // cut short ends inside a page, or with an unflagged page: -1.
    std::int64_t LastPageEnd() {
        std::int64_t size = s_->Size();
        if (size < 27) return -1;
        // The largest page, and room for a tag after it.
        std::int64_t tail = std::min<std::int64_t>(size, 2 * 65536);
        std::vector<unsigned char> buf(static_cast<std::size_t>(tail));
        if (!s_->Seek(size - tail, 0) || !s_->ReadExact(buf.data(), buf.size())) return -1;
        for (std::int64_t i = tail - 27; i >= 0; --i) {
            const unsigned char* p = buf.data() + i;
            if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) continue;
            // The page's length: the 27-byte header, its segment table, the
            // segments. "OggS" met inside packet data fails the checksum.
            std::int64_t segments = p[26];
            if (i + 27 + segments > tail) continue;
            std::int64_t len = 27 + segments;
            for (std::int64_t k = 0; k < segments; ++k) len += p[27 + k];
            if (i + len > tail || OggPageCrc(p, static_cast<std::size_t>(len)) != Le32(p + 22)) continue;
            if ((p[5] & 0x04) == 0) return -1;
            // What follows must not be the start of a page cut off.
            std::int64_t after = i + len;
            if (tail - after >= 4 && std::memcmp(buf.data() + after, "OggS", 4) == 0) return -1;
            return size - tail + after;
        }
        return -1;
    }

    std::unique_ptr<TableStream> s_;
    OggVorbis_File vf_ {};
    bool open_ = false;
    Downmix mix_;
    int mixChannels_ = 0;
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
    Stream(std::unique_ptr<Decoder> d, bool loop)
        : dec_(std::move(d)), loop_(loop), recordingFirstPass_(loop) {
        rate_ = dec_->rate;
        step_ = static_cast<double>(rate_) / kMixRate;
    }

    // Fills up to frames output frames; fewer only once the stream has ended.
    int Produce(float* out, int frames) {
        int done = 0;
        while (done < frames) {
            int avail = static_cast<int>(buf_.size() / 2);
            auto i = static_cast<int>(pos_);
            // No frame at this rate follows the buffer: its last frame is
            // held, not blended into the next link's.
            bool lastOfRate = srcEnded_ || pendingRate_ != 0;
            if (i + 1 < avail || (lastOfRate && i < avail)) {
                double f = pos_ - i;
                const float* a = &buf_[2 * static_cast<std::size_t>(i)];
                const float* b = i + 1 < avail ? a + 2 : a;
                out[2 * done] = static_cast<float>(a[0] + (b[0] - a[0]) * f);
                out[2 * done + 1] = static_cast<float>(a[1] + (b[1] - a[1]) * f);
                ++done;
                pos_ += step_;
                continue;
            }
            if (pendingRate_ != 0) {
                TakePending(avail);
                continue;
            }
            if (srcEnded_) break;
            Refill();
        }
        return done;
    }

    bool Ended() const {
        return srcEnded_ && pendingRate_ == 0 && static_cast<std::size_t>(pos_) * 2 >= buf_.size();
    }

private:
    void Refill() {
        // Drop the frames already passed, keeping the one we interpolate from.
        auto drop = static_cast<std::size_t>(pos_);
        if (drop > 0) {
            drop = std::min(drop, buf_.size() / 2);
            buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(drop * 2));
            pos_ -= static_cast<double>(drop);
        }
        if (!shortLoop_.empty()) {
            const std::size_t old = buf_.size();
            while (buf_.size() < old + 2 * kChunk) buf_.insert(buf_.end(), shortLoop_.begin(), shortLoop_.end());
            return;
        }
        const std::size_t old = buf_.size();
        buf_.resize(old + 2 * kChunk);
        int got = dec_->Read(buf_.data() + old, kChunk);
        if (got == 0 && loop_ && readSinceRewind_) {
            // A looped track no longer than a chunk repeats from memory:
            // going back to the file for every pass would cost a rewind and
            // a read for every few frames played (a one-frame track at a
            // high rate stalled the game for seconds).
            if (recordingFirstPass_ && !firstPass_.empty()) {
                buf_.resize(old);
                shortLoop_ = std::move(firstPass_);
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
        const auto fresh = buf_.begin() + static_cast<std::ptrdiff_t>(old);
        if (recordingFirstPass_) {
            // Only a short track of one rate is kept: a chain of links at
            // other rates goes back to the file. (While the first pass is
            // kept, the stream is still at the rate it started at.)
            if (firstPass_.size() / 2 + static_cast<std::size_t>(got) <= kChunk && dec_->rate == rate_) {
                firstPass_.insert(firstPass_.end(), fresh, buf_.end());
            } else {
                recordingFirstPass_ = false;
                firstPass_ = {};
            }
        }
        if (dec_->rate != rate_) {
            // A chained Ogg link at another rate: it starts once the frames
            // at the old rate have played.
            pending_.assign(fresh, buf_.end());
            buf_.resize(old);
            pendingRate_ = dec_->rate;
        }
    }

    // Moves on to the frames at the new rate, carrying over the part of a
    // source frame the output had already run past.
    void TakePending(int avail) {
        double over = std::max(0.0, pos_ - avail);
        pos_ = over * pendingRate_ / rate_;
        rate_ = pendingRate_;
        step_ = static_cast<double>(rate_) / kMixRate;
        buf_.swap(pending_);
        pending_.clear();
        pendingRate_ = 0;
    }

    static constexpr int kChunk = 4096;

    std::unique_ptr<Decoder> dec_;
    bool loop_;
    int rate_ = kMixRate;
    double step_ = 1.0;
    double pos_ = 0.0;
    std::vector<float> buf_;
    std::vector<float> pending_;
    int pendingRate_ = 0;
    bool srcEnded_ = false;
    bool readSinceRewind_ = false;
    // The track's first pass while it may still prove short (looped only).
    bool recordingFirstPass_;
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
std::vector<float>* captureSink = nullptr;  // see AudioCapture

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

bool DecodeSoundFile(const char* path, std::vector<float>& pcm) {
    pcm.clear();
    std::unique_ptr<Decoder> dec = OpenDecoder(path);
    if (!dec) return false;
    Stream st(std::move(dec), false);
    std::vector<float> chunk(2 * 4096);
    for (;;) {
        int n = st.Produce(chunk.data(), 4096);
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + 2 * n);
        if (n < 4096) break;
    }
    return true;
}

void AudioCapture(std::vector<float>* sink) { captureSink = sink; }

void AudioAdvanceMilliseconds(int ms) {
    if (ms <= 0) return;
    advancedMs += ms;
    std::int64_t target = advancedMs * kMixRate / 1000;
    std::int64_t frames = target - advancedFrames;
    advancedFrames = target;
    while (frames > 0) {
        AudioPump();
        int chunk = static_cast<int>(std::min<std::int64_t>(frames, 4096));
        float* out = nullptr;
        if (captureSink != nullptr) {
            std::size_t at = captureSink->size();
            captureSink->resize(at + 2 * static_cast<std::size_t>(chunk), 0.0f);
            out = captureSink->data() + at;
        }
        {
            std::lock_guard<std::mutex> g(mixer.mutex);
            MixLocked(out, chunk);
        }
        frames -= chunk;
    }
    AudioPump();
}

namespace {

// The sound system's libraries report a missing sound card with a screenful
// of their own lines on stderr. While the device is being opened, stderr goes
// to /dev/null; the player gets one line of ours instead.
class StderrSilenced {
public:
    StderrSilenced() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~StderrSilenced() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

bool AudioInit(bool withDevice) {
    advancedMs = advancedFrames = 0;
    if (!withDevice) return true;
    {
        StderrSilenced quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            audioSubsystem = true;
            SDL_AudioSpec want {};
            want.freq = kMixRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = 1024;
            want.callback = AudioCallback;
            SDL_AudioSpec have {};
            device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        }
    }
    // Without a device the game plays on silently: sounds and music still
    // load and report their state, nothing is heard.
    if (device == 0) {
        std::fprintf(stderr, "vellamore: no audio device could be opened; the game plays without sound\n");
        return true;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioShutdown() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    if (audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioSubsystem = false;
    music.reset();
    captureSink = nullptr;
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
    auto s = std::make_unique<Sound>();
    if (Kit().initialised && DecodeSoundFile(path, s->pcm)) {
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
