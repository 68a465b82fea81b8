/*
 * Builds the files and platform state the platform tests rely on: a temporary folder removed with
 * all its contents, a headless kit started and ended around a test, and byte-exact media written
 * through libpng, libjpeg and libvorbis/libogg, or by hand as RIFF WAVE. Tone and SineFrames
 * produce sample buffers that WavBytes, WriteToneWav, VorbisBytes and WriteToneOgg encode.
 * OggPages parses page headers back out, so tests can check serials, granule positions and
 * end-of-stream flags. FramesUntilMusicStops drives a running kit frame by frame, so it needs a
 * HeadlessKit alive while it runs.
 */
#include "tests/platform/fixtures.h"

#include <png.h>
#include <cstdio>
#include <jpeglib.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

// The Vorbis encoder keeps a block of its 5.1 set-up that vorbis_info_clear
// never frees; the fixtures that write six-channel files would otherwise end
// every sanitizer run of their tests with that library's leak.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VM_FIXTURES_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VM_FIXTURES_ASAN)
// LeakSanitizer reads this string at start-up and matches each "leak:" line against allocation
// stacks, so only leaks reached through that one function are silenced.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_encode_setup_init\n"; }
#endif

namespace fixtures {

// mkdtemp rewrites the trailing XXXXXX in place and creates the folder, so the template must be a
// writable string; failure throws rather than leaving dir_ empty.
TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vmplatXXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload of remove_all never throws, which a destructor must not; any failure
    // to clean up is dropped silently.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// The platform is reset before the options are applied so no state from an earlier test carries
// over; ok_ records only whether InitKit returned 0, and tests check it before using the kit.
HeadlessKit::HeadlessKit(HeadlessOptions options) {
    HeadlessResetPlatform();
    HeadlessEnable(options);
    SetKitLogOutput(0);
    ok_ = InitKit() == 0;
}

HeadlessKit::~HeadlessKit() {
    // EndKit runs even when InitKit failed, and the second reset leaves the platform as the next
    // HeadlessKit expects to find it.
    EndKit();
    HeadlessResetPlatform();
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    // Truncates any existing file; if the open fails the stream is bad and the write silently does
    // nothing.
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // Reads to end of stream; a missing file yields an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

void WritePng(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba, PngKind kind,
              bool interlaced) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("open " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    // Pixels arrive as 0xRRGGBBAA words in row-major order, w*h of them; bpp is the bytes one
    // pixel takes in the unpacked row buffer.
    int colourType = PNG_COLOR_TYPE_RGB, depth = 8, bpp = 3;
    switch (kind) {
    case PngKind::Rgb: break;
    case PngKind::Rgba: colourType = PNG_COLOR_TYPE_RGBA; bpp = 4; break;
    case PngKind::Rgb16: depth = 16; bpp = 6; break;
    case PngKind::Grey8: colourType = PNG_COLOR_TYPE_GRAY; bpp = 1; break;
    case PngKind::Grey2: colourType = PNG_COLOR_TYPE_GRAY; depth = 2; bpp = 1; break;
    case PngKind::GreyAlpha: colourType = PNG_COLOR_TYPE_GRAY_ALPHA; bpp = 2; break;
    case PngKind::Palette:
    case PngKind::PaletteTrns: colourType = PNG_COLOR_TYPE_PALETTE; bpp = 1; break;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::map<std::uint32_t, int> index;
    std::vector<png_color> palette;
    std::vector<png_byte> trns;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        for (std::uint32_t p : rgba) {
            // Palette keys drop alpha by forcing the low byte to 0xFF, so 0x10203040 and
            // 0x102030FF share one entry for Palette but get two for PaletteTrns; entries are
            // numbered in order of first appearance.
            std::uint32_t key = kind == PngKind::PaletteTrns ? p : (p | 0xFF);
            if (index.count(key) != 0) continue;
            index[key] = static_cast<int>(palette.size());
            palette.push_back(png_color {static_cast<png_byte>(p >> 24), static_cast<png_byte>(p >> 16),
                                         static_cast<png_byte>(p >> 8)});
            // Each entry keeps the alpha of the first pixel that created it; these values are
            // written as tRNS only for PaletteTrns.
            trns.push_back(static_cast<png_byte>(p));
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (kind == PngKind::PaletteTrns)
            png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    }
    png_write_info(png, info);
    // With packing set after png_write_info, rows can hold one 2-bit sample per byte and libpng
    // packs four into each output byte.
    if (depth < 8) png_set_packing(png);
    std::vector<png_byte> rows(static_cast<std::size_t>(w) * h * bpp);
    for (int i = 0; i < w * h; ++i) {
        std::uint32_t p = rgba[static_cast<std::size_t>(i)];
        png_byte r = static_cast<png_byte>(p >> 24), g = static_cast<png_byte>(p >> 16), b = static_cast<png_byte>(p >> 8),
                 a = static_cast<png_byte>(p);
        png_byte* o = &rows[static_cast<std::size_t>(i) * bpp];
        switch (kind) {
        case PngKind::Rgb: o[0] = r; o[1] = g; o[2] = b; break;
        case PngKind::Rgba: o[0] = r; o[1] = g; o[2] = b; o[3] = a; break;
        // Each 16-bit sample takes the colour byte as its high byte and a fixed low byte, so a
        // reader that reduces to 8 bits gets r, g and b back exactly.
        case PngKind::Rgb16: o[0] = r; o[1] = 0x5A; o[2] = g; o[3] = 0x5A; o[4] = b; o[5] = 0x5A; break;
        case PngKind::Grey8: o[0] = r; break;
        // Keeping the top two bits maps red 0xFF to 3 and 0x80 to 2.
        case PngKind::Grey2: o[0] = static_cast<png_byte>(r >> 6); break;
        case PngKind::GreyAlpha: o[0] = r; o[1] = a; break;
        case PngKind::Palette: o[0] = static_cast<png_byte>(index[p | 0xFF]); break;
        case PngKind::PaletteTrns: o[0] = static_cast<png_byte>(index[p]); break;
        }
    }
    std::vector<png_bytep> rowPtrs(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) rowPtrs[static_cast<std::size_t>(y)] = &rows[static_cast<std::size_t>(y) * w * bpp];
    // png_write_image sets up interlace handling itself, so the same full rows serve both Adam7
    // and plain images.
    png_write_image(png, rowPtrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// One component writes the red byte as grey; three write RGB; alpha is always dropped. Quality 100
// keeps decoded values close to the input, though JPEG stays lossy.
void WriteJpeg(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba, int components) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("open " + path);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * components);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = rgba[static_cast<std::size_t>(y) * w + x];
            JSAMPLE* o = &row[static_cast<std::size_t>(x) * components];
            o[0] = static_cast<JSAMPLE>(p >> 24);
            if (components == 3) {
                o[1] = static_cast<JSAMPLE>(p >> 16);
                o[2] = static_cast<JSAMPLE>(p >> 8);
            }
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

namespace {
// Little-endian, as RIFF requires.
void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
// A 440 Hz sine at amplitude 8000, the same sample on every channel, interleaved; the frame count
// truncates, so 44100 Hz for 10 ms gives 441 frames.
std::vector<std::int16_t> Tone(int rate, int channels, int milliseconds) {
    std::size_t frames = static_cast<std::size_t>(rate) * milliseconds / 1000;
    std::vector<std::int16_t> s(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
    return s;
}
}  // namespace

std::vector<unsigned char> WavBytes(int rate, int channels, int bits, const std::vector<std::int16_t>& samples) {
    std::vector<unsigned char> data;
    for (std::int16_t s : samples) {
        // 8-bit WAV data is unsigned: the high byte plus 128 maps -32768 to 0 and 0 to 128; other
        // widths are written as 16-bit little-endian.
        if (bits == 8)
            data.push_back(static_cast<unsigned char>((s >> 8) + 128));
        else
            Put16(data, static_cast<std::uint16_t>(s));
    }
    std::vector<unsigned char> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after the 8-byte RIFF header: "WAVE" 4, fmt chunk 8+16, data header 8, so
    // 36 plus the data; 441 mono 16-bit frames give 882 + 36 = 918.
    Put32(b, static_cast<std::uint32_t>(36 + data.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, static_cast<std::uint16_t>(channels));
    Put32(b, static_cast<std::uint32_t>(rate));
    // Byte rate and block align follow from channels*bits/8: stereo 16-bit at 44100 Hz gives
    // 176400 and 4.
    Put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
    Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(b, static_cast<std::uint16_t>(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

void WriteToneWav(const std::string& path, int rate, int channels, int bits, int milliseconds) {
    WriteBytes(path, WavBytes(rate, channels, bits, Tone(rate, channels, milliseconds)));
}

// One interleaved channel per entry in freqs, each at its own frequency; frames truncate as in
// Tone.
std::vector<float> SineFrames(int rate, const std::vector<double>& freqs, int milliseconds, float amp) {
    std::size_t frames = static_cast<std::size_t>(rate) * milliseconds / 1000;
    std::size_t ch = freqs.size();
    std::vector<float> s(frames * ch);
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < ch; ++c)
            s[i * ch + c] = static_cast<float>(amp * std::sin(2 * M_PI * freqs[c] * static_cast<double>(i) / rate));
    return s;
}

// Encodes at VBR quality 0.4 and returns an empty vector if the encoder refuses the rate and
// channel count. With pagePackets > 0 a page is flushed after every pagePackets audio packets,
// giving fixed page boundaries; otherwise libogg chooses them through pageout.
std::vector<unsigned char> VorbisBytes(int rate, int channels, const std::vector<float>& frames, int serial,
                                       int pagePackets) {
    long total = static_cast<long>(frames.size() / channels);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) return {};
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::vector<unsigned char> out;
    auto putPage = [&](ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) putPage(og);
    long done = 0;
    int packets = 0;
    bool eos = false;
    while (!eos) {
        // At most 1024 frames go in per pass; once all are in, writing 0 frames marks the end of
        // input, after which the encoder emits a packet with e_o_s set and the loop ends.
        long n = std::min<long>(1024, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = frames[(done + i) * channels + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                bool last = op.e_o_s != 0;
                if (pagePackets > 0) {
                    if (++packets % pagePackets == 0 || last)
                        while (ogg_stream_flush(&os, &og) != 0) putPage(og);
                } else {
                    while (ogg_stream_pageout(&os, &og) != 0) putPage(og);
                }
                // The final flush writes the page carrying the end-of-stream flag even when the
                // pagePackets count has not been reached.
                if (last) {
                    while (ogg_stream_flush(&os, &og) != 0) putPage(og);
                    eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<OggPageInfo> OggPages(const std::vector<unsigned char>& bytes) {
    std::vector<OggPageInfo> pages;
    std::size_t at = 0;
    // Stops at the first offset without "OggS" or a full 27-byte header, or whose segment table
    // runs past the end. Length is 27 + segment count + lacing values: segments 255, 255 and 10
    // give 27 + 3 + 520 = 550. A truncated body is still recorded.
    while (at + 27 <= bytes.size() && std::memcmp(bytes.data() + at, "OggS", 4) == 0) {
        const unsigned char* p = bytes.data() + at;
        std::size_t segments = p[26];
        if (at + 27 + segments > bytes.size()) break;
        std::size_t len = 27 + segments;
        for (std::size_t k = 0; k < segments; ++k) len += p[27 + k];
        OggPageInfo info;
        // The serial is bytes 14 to 17, little-endian; byte 17 is widened to uint32 before its
        // shift. The granule is copied raw from bytes 6 to 13, and bit 0x04 of byte 5 marks end of
        // stream.
        info.serial = static_cast<std::uint32_t>(p[14] | (p[15] << 8) | (p[16] << 16)) | (std::uint32_t {p[17]} << 24);
        std::memcpy(&info.granule, p + 6, 8);
        info.eos = (p[5] & 0x04) != 0;
        pages.push_back(info);
        at += len;
    }
    return pages;
}

bool WriteToneOgg(const std::string& path, int rate, int channels, int milliseconds) {
    std::vector<std::int16_t> tone = Tone(rate, channels, milliseconds);
    std::vector<float> frames(tone.size());
    // Dividing by 32768 puts samples in [-1, 1); the stream serial is fixed, and nothing is
    // written when encoding fails.
    for (std::size_t i = 0; i < tone.size(); ++i) frames[i] = tone[i] / 32768.0f;
    std::vector<unsigned char> bytes = VorbisBytes(rate, channels, frames, 1234);
    if (bytes.empty()) return false;
    WriteBytes(path, bytes);
    return true;
}

// Header fields are used exactly as given, not derived from one another, so tests can write
// inconsistent headers; the byte rate is rate*blockAlign.
std::vector<unsigned char> WavFileBytes(const WavHeader& h, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> fmt;
    Put16(fmt, static_cast<std::uint16_t>(h.format));
    Put16(fmt, static_cast<std::uint16_t>(h.channels));
    Put32(fmt, static_cast<std::uint32_t>(h.rate));
    Put32(fmt, static_cast<std::uint32_t>(h.rate * h.blockAlign));
    Put16(fmt, static_cast<std::uint16_t>(h.blockAlign));
    Put16(fmt, static_cast<std::uint16_t>(h.bits));
    if (h.format == 0xFFFE) {
        Put16(fmt, 22);
        Put16(fmt, static_cast<std::uint16_t>(h.bits));
        Put32(fmt, h.channels == 1 ? 0x4u : 0x3u);  // centre, or front left and right
        // The sub-format GUID: the format code, then the fixed tail.
        Put16(fmt, static_cast<std::uint16_t>(h.subFormat));
        fmt.insert(fmt.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    } else if (h.format != 1) {
        Put16(fmt, 0);  // no extra bytes
    }
    std::vector<unsigned char> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // "WAVE" 4 + fmt header 8 + fmt body + data header 8 + data + a pad byte when data is odd: PCM
    // with 3 data bytes gives 4+8+16+8+3+1 = 40. The data chunk's own size excludes the pad.
    Put32(b, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size() + (data.size() & 1)));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, static_cast<std::uint32_t>(fmt.size()));
    b.insert(b.end(), fmt.begin(), fmt.end());
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if ((data.size() & 1) != 0) b.push_back(0);
    return b;
}

// Presents up to limit frames and returns the 1-based frame at which music is first reported
// stopped, or -1; the check follows presenting, so music already stopped gives 1, not 0.
int FramesUntilMusicStops(int limit) {
    for (int f = 1; f <= limit; ++f) {
        PresentScreen();
        if (IsMusicPlaying() == 0) return f;
    }
    return -1;
}

}  // namespace fixtures
