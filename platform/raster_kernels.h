// The vector row kernel, written once over two register widths. Included
// by raster.cpp (SSE2, every x86-64) and raster_avx2.cpp (built for AVX2,
// picked at run time). Everything here has internal linkage, so the two
// builds of it never mix.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VM_VECTOR_KERNELS 1

namespace vmplat {

// What a row kernel does: blend (or add) the source over the destination with
// alpha = source alpha * param / 255 (or param alone for an opaque source),
// after multiplying the source colours by the tint.
struct RowMix {
    bool add = false;
    int param = 255;
    bool constAlpha = false;
    bool tint = false;
    int tintR = 255, tintG = 255, tintB = 255;
};

// Picked at run time when the processor has AVX2; defined in raster_avx2.cpp.
int MixRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, const struct RowMix& m);

namespace {

#define VM_INLINE inline __attribute__((always_inline))

// A register holds pixels as 16-bit lanes, and every operation works within
// 128-bit halves, so unpack and pack pair up at both widths.
struct Sse2Ops {
    using V = __m128i;
    static constexpr int kPixels = 4;
    static VM_INLINE V Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static VM_INLINE void Store(std::uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
    static VM_INLINE V Zero() { return _mm_setzero_si128(); }
    static VM_INLINE V Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static VM_INLINE V Set32(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static VM_INLINE V Set64(std::uint64_t v) { return _mm_set1_epi64x(static_cast<long long>(v)); }
    static VM_INLINE V Lo(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static VM_INLINE V Hi(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static VM_INLINE V Add(V a, V b) { return _mm_add_epi16(a, b); }
    static VM_INLINE V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
    static VM_INLINE V Mul(V a, V b) { return _mm_mullo_epi16(a, b); }
    static VM_INLINE V Shr8(V a) { return _mm_srli_epi16(a, 8); }
    static VM_INLINE V AlphaBroadcast(V a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
    static VM_INLINE V Pack(V a, V b) { return _mm_packus_epi16(a, b); }
    static VM_INLINE V Or(V a, V b) { return _mm_or_si128(a, b); }
};

#if defined(__AVX2__)
struct Avx2Ops {
    using V = __m256i;
    static constexpr int kPixels = 8;
    static VM_INLINE V Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static VM_INLINE void Store(std::uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    static VM_INLINE V Zero() { return _mm256_setzero_si256(); }
    static VM_INLINE V Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static VM_INLINE V Set32(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static VM_INLINE V Set64(std::uint64_t v) { return _mm256_set1_epi64x(static_cast<long long>(v)); }
    static VM_INLINE V Lo(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static VM_INLINE V Hi(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static VM_INLINE V Add(V a, V b) { return _mm256_add_epi16(a, b); }
    static VM_INLINE V Sub(V a, V b) { return _mm256_sub_epi16(a, b); }
    static VM_INLINE V Mul(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static VM_INLINE V Shr8(V a) { return _mm256_srli_epi16(a, 8); }
    static VM_INLINE V AlphaBroadcast(V a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
    static VM_INLINE V Pack(V a, V b) { return _mm256_packus_epi16(a, b); }
    static VM_INLINE V Or(V a, V b) { return _mm256_or_si256(a, b); }
};
#endif

// x / 255 rounded in every 16-bit lane (x up to 255 * 255), as the scalar path.
template <class O>
VM_INLINE typename O::V Div255Lanes(typename O::V x) {
    x = O::Add(x, O::Set16(128));
    return O::Shr8(O::Add(x, O::Shr8(x)));
}

// Mixes whole registers of a row (see RowMix); returns how many pixels it did.
template <class O>
VM_INLINE int MixRowVector(std::uint32_t* d, const std::uint32_t* s, int n, const RowMix& m) {
    using V = typename O::V;
    const V zero = O::Zero(), p16 = O::Set16(m.param), full = O::Set16(255), opaque = O::Set32(0xFF000000u);
    // Lanes in memory order of an ARGB pixel: blue, green, red, alpha (kept).
    const V tint = O::Set64((std::uint64_t {255} << 48) | (std::uint64_t(m.tintR) << 32) |
                            (std::uint64_t(m.tintG) << 16) | std::uint64_t(m.tintB));
    int i = 0;
    for (; i + O::kPixels <= n; i += O::kPixels) {
        V sv = O::Load(s + i), dv = O::Load(d + i);
        V sl = O::Lo(sv, zero), sh = O::Hi(sv, zero), dl = O::Lo(dv, zero), dh = O::Hi(dv, zero);
        if (m.tint) {
            sl = Div255Lanes<O>(O::Mul(sl, tint));
            sh = Div255Lanes<O>(O::Mul(sh, tint));
        }
        V al = p16, ah = p16;
        if (!m.constAlpha) {
            al = Div255Lanes<O>(O::Mul(O::AlphaBroadcast(sl), p16));
            ah = Div255Lanes<O>(O::Mul(O::AlphaBroadcast(sh), p16));
        }
        V rl, rh;
        if (m.add) {
            rl = O::Add(dl, Div255Lanes<O>(O::Mul(sl, al)));
            rh = O::Add(dh, Div255Lanes<O>(O::Mul(sh, ah)));
        } else {
            rl = Div255Lanes<O>(O::Add(O::Mul(sl, al), O::Mul(dl, O::Sub(full, al))));
            rh = Div255Lanes<O>(O::Add(O::Mul(sh, ah), O::Mul(dh, O::Sub(full, ah))));
        }
        // The pack saturates added lanes at 255.
        O::Store(d + i, O::Or(O::Pack(rl, rh), opaque));
    }
    return i;
}

#undef VM_INLINE

}  // namespace
}  // namespace vmplat

#endif
