// Runs a piece of work with the plain routines, then with their fast
// twins, for the tests that prove the two give the same bytes.
#pragma once

#include <utility>

#include "runtime/runtime.h"

// Calls `body` with fast_paths_on 0, then with 1, and returns the two
// results in that order; leaves the fast paths on.
template <typename Body>
auto plain_then_fast(Body body) -> std::pair<decltype(body()), decltype(body())>
{
    fast_paths_on = 0;
    auto plain = body();
    fast_paths_on = 1;
    auto fast = body();
    return {std::move(plain), std::move(fast)};
}
