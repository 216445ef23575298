// The switch between the plain hot routines and their fast versions. Set
// before the show starts; read by every routine that has a fast version.
#include "runtime/runtime.h"

uint8_t fast_paths_on = 1;
