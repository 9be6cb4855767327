// Small readers shared by the element routines: a word of the control data that records its
// failure instead of returning a stray value, and the nearest integer of a real record word.
#pragma once
#include <cstdlib>
#include <cmath>
#include "control/line_helpers.hpp"
#include "platform/types.hpp"

namespace pelmox::elements {

// Word IP of control-data array IA; once FAILED is true (a data-handling error, IERR of /SAFE/
// negative, or IP below 1) every call returns 0.
Int readControlWord(Int IA, Int IP, bool& failed);
// Nearest integer of V (halves away from zero), checked as nearestInt; 0 for a value that is
// not finite or beyond the integer range (refused as nearestInt refuses it).
inline Int nearestInteger(Real V) {
  const Int n = nearestInt(V);
  return n == kIntegerWordLimit || n == -kIntegerWordLimit ? (std::abs(V) < kIntegerWordLimit + 0.5 ? n : 0) : n;
}

}  // namespace pelmox::elements
