// The AVX-512BW build of the row kernel (this file alone is compiled for
// AVX-512BW; raster.cpp calls it only on processors that have it).
#include "platform/raster_kernels.h"

#if defined(VM_VECTOR_KERNELS) && defined(__AVX512BW__)
namespace vmplat {

int MixRowAvx512(std::uint32_t* d, const std::uint32_t* s, int n, const RowMix& m) {
    return MixRowVector<Avx512Ops>(d, s, n, m);
}

}  // namespace vmplat
#endif
