// The switch between the plain hot routines and their fast versions, and
// whether the fast versions may use the processor's AVX2 gathers. Set
// before the show starts; read by every routine that has a fast version.
#include "runtime/runtime.h"

namespace {

uint8_t processor_gathers()
{
#if defined(__x86_64__) && defined(__GNUC__)
    // This runs among the static initializers, perhaps before the one that
    // reads the processor's features for __builtin_cpu_supports.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? 1 : 0;
#else
    return 0;
#endif
}

}  // namespace

uint8_t fast_paths_on = 1;
uint8_t gather_fast_paths_on = processor_gathers();
