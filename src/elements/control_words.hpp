// Small readers shared by the element routines: a word of the control data that records its
// failure instead of returning a stray value, and the nearest integer of a real record word.
#pragma once
#include "control/line_helpers.hpp"
#include "platform/types.hpp"

namespace pelmox::elements {

// Word IP of control-data array IA; once FAILED is true (a data-handling error, IERR of /SAFE/
// negative, or IP below 1) every call returns 0.
Int readControlWord(Int IA, Int IP, bool& failed);
// Nearest integer of V (halves away from zero); 0 for a value that is not finite or beyond
// 1.0E15 in magnitude. A whole number, as record words mostly are, converts in line.
inline Int nearestInteger(Real V) { return V >= -1.0e15 && V <= 1.0e15 ? nearestInt(V) : 0; }

}  // namespace pelmox::elements
