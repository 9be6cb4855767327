// Parameter block of the eigen solvers: JPAR (40 integer words, 1 to 37 carrying data) and
// CONST (15 reals). The caller clears JPAR words 1 to 36 and CONST words 1 to 14 and fills what
// its method needs; the solver reads them and writes back the positions of the eigenvector and
// eigenvalue supermatrices (JPAR 8 and 12) and the number of pairs stored (JPAR 26).
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kJparWords = 40;
inline constexpr Int kConstWords = 15;

struct EigenParameters {
  std::array<Int, kJparWords> JPAR{};
  std::array<Real, kConstWords> CONST{};
  // JPAR(K) and CONST(K), K counted from 1.
  Int& jpar(Int k) { return JPAR[static_cast<std::size_t>(k - 1)]; }
  Real& cnst(Int k) { return CONST[static_cast<std::size_t>(k - 1)]; }
  // Clears JPAR words 1..36 and CONST words 1..14, as a caller does before filling the block.
  void clear() {
    for (Int k = 1; k <= 36; ++k) jpar(k) = 0;
    for (Int k = 1; k <= 14; ++k) cnst(k) = 0.0;
  }
};

}  // namespace pelmox
