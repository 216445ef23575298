// The show's tune: an eight-channel MOD module composed and synthesized by this
// folder's code. make_tune() builds the whole module from the score and the
// instrument recipes; the same code always yields the same bytes.
#pragma once

#include <cstdint>
#include <vector>

// The complete module, exactly 199,516 bytes.
std::vector<uint8_t> make_tune();
