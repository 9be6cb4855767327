// Whether the input asks for a step that this version does not have: the stand-ins of the
// matrix interface file, rigid-body check, pile interaction and matrix output steps are reached
// by every run and must refuse only when their command asks them to do something.
#pragma once
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// The values of the first CIDENT card of element IELT (0: the global card), each truncated
// toward zero; empty when the card is not given. A failed look-up gives one value, 1, so that
// the caller's step refuses rather than passes unseen.
std::vector<Int> requestedCardValues(std::string_view CIDENT, Int IELT);

// Value K (1-based) of VALUES, 0 past their end.
inline Int cardValue(const std::vector<Int>& VALUES, std::size_t K) {
  return K >= 1 && K <= VALUES.size() ? VALUES[K - 1] : 0;
}

}  // namespace pelmox
