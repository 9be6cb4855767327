// Moves and clears of a few words whose count is known where they are made, two words a store in
// the compiler's vector type. At -O2 a memcpy or a zero initialiser of 40 bytes and more becomes
// a string instruction whose start-up costs more than the words; the element load routines and
// the stress and force routines move and clear their few words this way, bit for bit the same.
#pragma once
#include <cstddef>
#include <cstring>

#include "platform/types.hpp"

namespace pelmox {

// TO(k) = FROM(k) for k < N; the two ranges do not overlap.
template <std::size_t N>
inline void copyWordsInPairs(const Real* from, Real* to) {
#pragma GCC unroll 16
  for (std::size_t k = 0; k + 2 <= N; k += 2) {
    RealPair p;
    std::memcpy(&p, from + k, sizeof p);
    std::memcpy(to + k, &p, sizeof p);
  }
  if constexpr (N % 2 == 1) to[N - 1] = from[N - 1];
}

// V(k) = 0 for k < N, V of 8-byte words (Real or Int): every bit cleared, as a zero initialiser
// clears them.
template <std::size_t N, class T>
inline void clearWordsInPairs(T* v) {
  static_assert(sizeof(T) == 8, "8-byte words");
  const RealPair zero = {0.0, 0.0};
#pragma GCC unroll 32
  for (std::size_t k = 0; k + 2 <= N; k += 2) std::memcpy(v + k, &zero, sizeof zero);
  if constexpr (N % 2 == 1) std::memset(v + N - 1, 0, sizeof(T));
}

}  // namespace pelmox
