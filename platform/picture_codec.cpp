// PNG and JPEG decoding to ARGB, and PNG writing for screenshots.
#include "platform/internal.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>

namespace vmplat {
namespace {

// ---- PNG ----------------------------------------------------------------------------

struct MemReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemReader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Decodes into rows that the caller owns; only plain locals live in this
// frame, so the error longjmp skips no destructor.
bool DecodePngRows(MemReader* reader, std::vector<std::uint32_t>* argb, int* wOut, int* hOut, bool* alphaOut) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Assigned after setjmp and freed by the error path: volatile.
    png_bytep* volatile rows = nullptr;
    unsigned char* volatile pixels = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(rows);
        std::free(pixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, reader, PngRead);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int colourType = png_get_color_type(png, info);
    bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "size");
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // RGBA in memory
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) png_error(png, "layout");
    pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(w) * h * 4));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (pixels == nullptr || rows == nullptr) png_error(png, "memory");
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    argb->resize(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < argb->size(); ++i) {
        const unsigned char* p = pixels + i * 4;
        (*argb)[i] = (std::uint32_t {p[3]} << 24) | (std::uint32_t {p[0]} << 16) | (std::uint32_t {p[1]} << 8) | p[2];
    }
    std::free(rows);
    std::free(pixels);
    png_destroy_read_struct(&png, &info, nullptr);
    *wOut = static_cast<int>(w);
    *hOut = static_cast<int>(h);
    *alphaOut = alpha;
    return true;
}

// ---- JPEG ---------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void JpegMessage(j_common_ptr) {}
// libjpeg pads missing or garbled picture data with grey and only warns; a
// picture cut short (at the end of the file or at a marker that comes too
// early) or whose data cannot be decoded is a failed load here.
void JpegEmit(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        JpegErrorExit(cinfo);
    default:
        break;
    }
}

// The decoder's own working store. A progressive picture keeps all its
// coefficients there (two bytes a sample), so this bounds what a header can
// make it take; it is ample for any picture the game shows.
constexpr long kJpegWorkingMemory = 256L * 1024 * 1024;

bool DecodeJpegRows(const unsigned char* data, std::size_t size, std::vector<std::uint32_t>* argb, int* wOut,
                    int* hOut) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.output_message = JpegMessage;
    err.mgr.emit_message = JpegEmit;
    unsigned char* volatile row = nullptr;
    if (setjmp(err.jump)) {
        std::free(row);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The size is checked before the decoder sets up, which is when a
    // progressive picture's store is taken.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > 16384 ||
        cinfo.image_height > 16384) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.mem->max_memory_to_use = kJpegWorkingMemory;
    // One-component pictures stay grey; three-component ones become RGB.
    if (cinfo.num_components == 1)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else if (cinfo.num_components == 3)
        cinfo.out_color_space = JCS_RGB;
    else {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    unsigned w = cinfo.output_width, h = cinfo.output_height;
    int comps = cinfo.output_components;
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    row = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(w) * comps));
    if (row == nullptr) JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
    // The pixels grow a row at a time as the rows decode, so a file that
    // only claims a large picture fails before its pixels are held.
    argb->clear();
    while (cinfo.output_scanline < h) {
        JSAMPROW rp = row;
        if (jpeg_read_scanlines(&cinfo, &rp, 1) != 1) JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
        argb->resize(argb->size() + w);
        std::uint32_t* out = argb->data() + argb->size() - w;
        for (unsigned x = 0; x < w; ++x) {
            const unsigned char* p = row + static_cast<std::size_t>(x) * comps;
            std::uint32_t r = p[0], g = comps == 3 ? p[1] : p[0], b = comps == 3 ? p[2] : p[0];
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    *wOut = static_cast<int>(w);
    *hOut = static_cast<int>(h);
    return true;
}

void PngWriteFn(png_structp png, png_bytep data, png_size_t n) {
    auto* f = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, n, f) != n) png_error(png, "write");
}
void PngFlushFn(png_structp) {}

bool WritePngRows(std::FILE* f, const std::vector<unsigned char>* rgb, int w, int h) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, f, PngWriteFn, PngFlushFn);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb->data() + static_cast<std::size_t>(y) * w * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool DecodePicture(const std::vector<unsigned char>& bytes, Image& out) {
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSig, 8) == 0) {
        MemReader reader {bytes.data(), bytes.size(), 0};
        return DecodePngRows(&reader, &out.argb, &out.w, &out.h, &out.hasAlpha);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        out.hasAlpha = false;
        return DecodeJpegRows(bytes.data(), bytes.size(), &out.argb, &out.w, &out.h);
    }
    return false;
}

bool WritePng(const char* path, const std::uint32_t* argb, int w, int h, int pitchPixels) {
    if (path == nullptr) return false;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = argb[static_cast<std::size_t>(y) * pitchPixels + x];
            unsigned char* o = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            o[0] = static_cast<unsigned char>(p >> 16);
            o[1] = static_cast<unsigned char>(p >> 8);
            o[2] = static_cast<unsigned char>(p);
        }
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    bool ok = WritePngRows(f, &rgb, w, h);
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace vmplat
