// The AVX2 build of the row kernel (this file alone is compiled for AVX2;
// raster.cpp calls it only on processors that have it).
#include "platform/raster_kernels.h"

#if defined(VM_VECTOR_KERNELS) && defined(__AVX2__)
namespace vmplat {

int MixRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, const RowMix& m) {
    return MixRowVector<Avx2Ops>(d, s, n, m);
}

}  // namespace vmplat
#endif
