// The GNU C++ builtin of the show's byte vectors that clang, the browser
// build's compiler, does not have: __builtin_shuffle(values, mask), whose
// lane i is lane mask[i] of values, the mask taken modulo the lane count.
// The browser build includes this before every C++ source.
#pragma once

#if defined(__clang__) && !__has_builtin(__builtin_shuffle)
template <typename Vector>
inline Vector __builtin_shuffle(Vector values, Vector mask)
{
    constexpr int lanes = sizeof(Vector) / sizeof(values[0]);
    Vector result{};
    for (int i = 0; i < lanes; ++i) result[i] = values[mask[i] & (lanes - 1)];
    return result;
}
#endif
