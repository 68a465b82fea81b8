/*
 * Writes the generator's outputs to disk as raw bytes, PNG, JPEG, WAV or Ogg Vorbis. Each writer
 * opens its file through OpenForWriting, which prints a message on failure, and ends through
 * Finish, whose explicit close catches errors the writes left on the stream; on every early return
 * the FilePtr closes the file. The image writers read a Canvas as width × height RGBA pixels, four
 * bytes each, row after row. WAV is built fully in memory and handed to WriteBytes, while PNG,
 * JPEG and Vorbis stream into the open file through their libraries.
 */
#include "writers.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <vorbis/vorbisenc.h>

namespace gendata {

namespace {

struct FileCloser {
    // A unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
    // fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenForWriting(const std::string& path) {
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) std::fprintf(stderr, "gendata: cannot write %s\n", path.c_str());
    return f;
}

// Closes explicitly so that a failed flush (full disk) is reported.
bool Finish(FilePtr f, const std::string& path) {
    // The error flag is read before closing because the FILE is gone after fclose; a short fwrite
    // sets it. release() hands the pointer over so the FilePtr does not close it a second time.
    bool ok = std::ferror(f.get()) == 0;
    ok = std::fclose(f.release()) == 0 && ok;
    if (!ok) std::fprintf(stderr, "gendata: error writing %s\n", path.c_str());
    return ok;
}

// Appends the low `bytes` bytes of v, least significant first: v = 0x1234 with bytes = 2 gives
// 0x34, then 0x12.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

}  // namespace

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FilePtr f = OpenForWriting(path);
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    return Finish(std::move(f), path);
}

bool WritePng(const std::string& path, const Canvas& canvas) {
    FilePtr f = OpenForWriting(path);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers a failed creation of either struct.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng jumps back here on any later error; the structs are freed, and the FilePtr still
    // closes the file on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "gendata: PNG error in %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f.get());
    // The pictures are flat colours and grid lines: "Up" filtering and a fast
    // fixed level keep the files small and the generation quick.
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, canvas.width, canvas.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // Rows lie width*4 bytes apart, so row y starts at byte y*width*4.
    for (int y = 0; y < canvas.height; ++y)
        png_write_row(png, &canvas.pixels[std::size_t(y) * canvas.width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return Finish(std::move(f), path);
}

bool WriteJpeg(const std::string& path, const Canvas& canvas) {
    FilePtr f = OpenForWriting(path);
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);  // errors here are out-of-memory only: exits
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f.get());
    cinfo.image_width = JDIMENSION(canvas.width);
    cinfo.image_height = JDIMENSION(canvas.height);
    // The library is given three components, and the loop below strips alpha from each pixel.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality 90; TRUE limits the quantization tables to baseline values.
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(std::size_t(canvas.width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* src = &canvas.pixels[std::size_t(cinfo.next_scanline) * canvas.width * 4];
        // Copies R, G and B of each 4-byte pixel into the packed 3-byte row.
        for (int x = 0; x < canvas.width; ++x) std::memcpy(&row[std::size_t(x) * 3], src + x * 4, 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return Finish(std::move(f), path);
}

bool WriteWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate) {
    // Each mono 16-bit sample takes two bytes.
    std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow plus
    // the data. 1000 samples give 2000 data bytes, a size field of 2036 and a 2044-byte file.
    PutLe(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    // The fmt chunk body is 16 bytes for plain PCM.
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, std::uint32_t(sampleRate), 4);
    PutLe(out, std::uint32_t(sampleRate) * 2, 4);  // bytes per second
    PutLe(out, 2, 2);                              // bytes per frame
    PutLe(out, 16, 2);                             // bits per sample
    tag("data");
    PutLe(out, dataBytes, 4);
    // Each sample is written as its two's-complement bits, little-endian.
    for (std::int16_t s : samples) PutLe(out, std::uint16_t(s), 2);
    return WriteBytes(path, out);
}

bool WriteOggVorbis(const std::string& path, const std::vector<std::int16_t>& samples,
                    int sampleRate) {
    FilePtr f = OpenForWriting(path);
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // VBR at quality 0.4 on one channel. A failed set-up returns before any other Vorbis state
    // exists, so only vi needs clearing.
    if (vorbis_encode_init_vbr(&vi, 1, sampleRate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        std::fprintf(stderr, "gendata: Vorbis encoder set-up failed for %s\n", path.c_str());
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x564D4744);  // a fixed serial number keeps the bytes stable

    auto writePage = [&](const ogg_page& page) {
        std::fwrite(page.header, 1, std::size_t(page.header_len), f.get());
        std::fwrite(page.body, 1, std::size_t(page.body_len), f.get());
    };
    ogg_packet header, comment, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &codebooks);
    // The three header packets are flushed onto pages of their own before any audio, so the first
    // audio packet starts a fresh page.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) writePage(page);

    // Pulls every block the encoder has ready, encodes it and writes each page that fills; a
    // partly filled page waits for the next call or for the final flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) writePage(page);
            }
        }
    };
    const std::size_t block = 1024;
    // Feeds the samples 1024 at a time; 2500 samples go in as 1024, 1024 and 452.
    for (std::size_t pos = 0; pos < samples.size(); pos += block) {
        std::size_t n = std::min(block, samples.size() - pos);
        float** buffer = vorbis_analysis_buffer(&vd, int(n));
        // Scales int16 into [-1, 1): -32768 becomes -1.0 and 32767 just under 1.
        for (std::size_t i = 0; i < n; ++i) buffer[0][i] = samples[pos + i] / 32768.0f;
        vorbis_analysis_wrote(&vd, int(n));
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);  // end of stream
    // After the end of stream is marked, drain returns the last blocks, and the flush below writes
    // the final partial page.
    drain();
    while (ogg_stream_flush(&os, &page) != 0) writePage(page);

    // Teardown runs in the reverse order of set-up, and only then is the file closed and checked.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return Finish(std::move(f), path);
}


}  // namespace gendata
