// The vector row kernel, written once over two register widths. Included
// by raster.cpp (SSE2, every x86-64) and raster_avx2.cpp (built for AVX2,
// picked at run time). Everything here has internal linkage, so the two
// builds of it never mix.
#pragma once

#include <cstdint>
#include <type_traits>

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
    // For an added opaque source: the multiplier M for which
    // (c * M + 2^14) >> 15 is c * param / 255 rounded, for every c in 0..255
    // (see AddScaleFor), so one rounding multiply scales a lane.
    int addScale = 0;
};

// Picked at run time when the processor has AVX2 (AVX-512BW); defined in
// raster_avx2.cpp (raster_avx512.cpp).
int MixRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, const struct RowMix& m);
int MixRowAvx512(std::uint32_t* d, const std::uint32_t* s, int n, const struct RowMix& m);

namespace {

#define VM_INLINE inline __attribute__((always_inline))

// The same operations at both register widths. A pixel's four bytes are
// worked on as two pairs of 16-bit lanes: blue and red (the even bytes,
// masked), green and alpha (the odd bytes, shifted down), which costs two
// instructions where unpacking to and packing from 16-bit lanes costs six.
struct Sse2Ops {
    using V = __m128i;
    static constexpr int kPixels = 4;
    static constexpr bool kHasMulHrs = false;  // SSSE3
    static VM_INLINE V Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static VM_INLINE void Store(std::uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
    static VM_INLINE V Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static VM_INLINE V Set32(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static VM_INLINE V Add(V a, V b) { return _mm_add_epi16(a, b); }
    static VM_INLINE V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
    static VM_INLINE V Mul(V a, V b) { return _mm_mullo_epi16(a, b); }
    static VM_INLINE V Shr8(V a) { return _mm_srli_epi16(a, 8); }
    static VM_INLINE V MulHi(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static VM_INLINE V Shl8(V a) { return _mm_slli_epi16(a, 8); }
    // The upper lane of each pixel's pair into both.
    static VM_INLINE V UpperLaneBroadcast(V a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xF5), 0xF5); }
    static VM_INLINE V AddSat8(V a, V b) { return _mm_adds_epu8(a, b); }
    static VM_INLINE V And(V a, V b) { return _mm_and_si128(a, b); }
    static VM_INLINE V Or(V a, V b) { return _mm_or_si128(a, b); }
    static VM_INLINE V Or3(V a, V b, V c) { return Or(Or(a, b), c); }
};

#if defined(__AVX2__)
struct Avx2Ops {
    using V = __m256i;
    static constexpr int kPixels = 8;
    static constexpr bool kHasMulHrs = true;
    static VM_INLINE V MulHrs(V a, V b) { return _mm256_mulhrs_epi16(a, b); }
    static VM_INLINE V Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static VM_INLINE void Store(std::uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    static VM_INLINE V Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static VM_INLINE V Set32(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static VM_INLINE V Add(V a, V b) { return _mm256_add_epi16(a, b); }
    static VM_INLINE V Sub(V a, V b) { return _mm256_sub_epi16(a, b); }
    static VM_INLINE V Mul(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static VM_INLINE V Shr8(V a) { return _mm256_srli_epi16(a, 8); }
    static VM_INLINE V MulHi(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static VM_INLINE V Shl8(V a) { return _mm256_slli_epi16(a, 8); }
    // The upper lane of each pixel's pair into both.
    static VM_INLINE V UpperLaneBroadcast(V a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xF5), 0xF5); }
    static VM_INLINE V AddSat8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static VM_INLINE V And(V a, V b) { return _mm256_and_si256(a, b); }
    static VM_INLINE V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static VM_INLINE V Or3(V a, V b, V c) { return Or(Or(a, b), c); }
};
#endif

#if defined(__AVX512BW__)
struct Avx512Ops {
    using V = __m512i;
    static constexpr int kPixels = 16;
    static constexpr bool kHasMulHrs = true;
    static VM_INLINE V MulHrs(V a, V b) { return _mm512_mulhrs_epi16(a, b); }
    static VM_INLINE V Load(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
    static VM_INLINE void Store(std::uint32_t* p, V v) { _mm512_storeu_si512(p, v); }
    static VM_INLINE V Set16(int v) { return _mm512_set1_epi16(static_cast<short>(v)); }
    static VM_INLINE V Set32(std::uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }
    static VM_INLINE V Add(V a, V b) { return _mm512_add_epi16(a, b); }
    static VM_INLINE V Sub(V a, V b) { return _mm512_sub_epi16(a, b); }
    static VM_INLINE V Mul(V a, V b) { return _mm512_mullo_epi16(a, b); }
    static VM_INLINE V Shr8(V a) { return _mm512_srli_epi16(a, 8); }
    static VM_INLINE V MulHi(V a, V b) { return _mm512_mulhi_epu16(a, b); }
    static VM_INLINE V Shl8(V a) { return _mm512_slli_epi16(a, 8); }
    static VM_INLINE V UpperLaneBroadcast(V a) { return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(a, 0xF5), 0xF5); }
    static VM_INLINE V AddSat8(V a, V b) { return _mm512_adds_epu8(a, b); }
    static VM_INLINE V And(V a, V b) { return _mm512_and_si512(a, b); }
    static VM_INLINE V Or(V a, V b) { return _mm512_or_si512(a, b); }
    // a | b | c in one instruction (truth table 0xFE).
    static VM_INLINE V Or3(V a, V b, V c) { return _mm512_ternarylogic_epi32(a, b, c, 0xFE); }
};
#endif

// x / 255 rounded in every 16-bit lane (x up to 255 * 255), as the scalar
// path's ((x + 128) + ((x + 128) >> 8)) >> 8, which equals
// ((x + 128) * 257) >> 16: one multiply-high instead of a shift and an add.
template <class O>
VM_INLINE typename O::V Div255Lanes(typename O::V x) {
    return O::MulHi(O::Add(x, O::Set16(128)), O::Set16(257));
}

// Mixes whole registers of a row (see RowMix); returns how many pixels it did.
// The kind of mix is a template argument so the loop carries no per-register
// tests of it.
template <class O, bool kAdd, bool kConstAlpha, bool kTint>
VM_INLINE int MixRowVectorAs(std::uint32_t* d, const std::uint32_t* s, int n, const RowMix& m) {
    using V = typename O::V;
    const V evenBytes = O::Set32(0x00FF00FFu), p16 = O::Set16(m.param), full = O::Set16(255),
            opaque = O::Set32(0xFF000000u);
    // Tint per lane pair: (blue, red) and (green, alpha kept).
    const V tintEven = O::Set32((std::uint32_t(m.tintR) << 16) | std::uint32_t(m.tintB));
    const V tintOdd = O::Set32((std::uint32_t {255} << 16) | std::uint32_t(m.tintG));
    int i = 0;
    for (; i + O::kPixels <= n; i += O::kPixels) {
        V sv = O::Load(s + i), dv = O::Load(d + i);
        V se = O::And(sv, evenBytes), so = O::Shr8(sv);
        if constexpr (kTint) {
            se = Div255Lanes<O>(O::Mul(se, tintEven));
            so = Div255Lanes<O>(O::Mul(so, tintOdd));
        }
        V a = p16;
        if constexpr (!kConstAlpha) a = Div255Lanes<O>(O::Mul(O::UpperLaneBroadcast(so), p16));
        if constexpr (kAdd) {
            // Each scaled channel is at most 255, so it fits its byte; the
            // byte-wise saturating add clamps the sum at 255. The increment's
            // alpha byte is set to 255, so the sum's is too.
            V incEven, incOdd;
            if constexpr (kConstAlpha && O::kHasMulHrs) {
                // The many full-screen light passes of a frame come here: one
                // rounding multiply per lane instead of three operations.
                const V scale = O::Set16(m.addScale);
                incEven = O::MulHrs(se, scale);
                incOdd = O::MulHrs(so, scale);
            } else {
                incEven = Div255Lanes<O>(O::Mul(se, a));
                incOdd = Div255Lanes<O>(O::Mul(so, a));
            }
            O::Store(d + i, O::AddSat8(dv, O::Or3(incEven, O::Shl8(incOdd), opaque)));
        } else {
            V de = O::And(dv, evenBytes), dOdd = O::Shr8(dv), na = O::Sub(full, a);
            V re = Div255Lanes<O>(O::Add(O::Mul(se, a), O::Mul(de, na)));
            V ro = Div255Lanes<O>(O::Add(O::Mul(so, a), O::Mul(dOdd, na)));
            O::Store(d + i, O::Or3(re, O::Shl8(ro), opaque));
        }
    }
    return i;
}

template <class O>
int MixRowVector(std::uint32_t* d, const std::uint32_t* s, int n, const RowMix& m) {
    auto pick = [&](auto add, auto constAlpha) {
        return m.tint ? MixRowVectorAs<O, add.value, constAlpha.value, true>(d, s, n, m)
                      : MixRowVectorAs<O, add.value, constAlpha.value, false>(d, s, n, m);
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (m.add) return m.constAlpha ? pick(Yes {}, Yes {}) : pick(Yes {}, No {});
    return m.constAlpha ? pick(No {}, Yes {}) : pick(No {}, No {});
}

#undef VM_INLINE

}  // namespace
}  // namespace vmplat

#endif
