// Checks of a split run's parallel steering data and the error texts of the pool set-up: CHSP85
// prints the text of a failed set-up step (its status and the failing step's status select it),
// then checks the run kind, the top superelement and the named types, the other PARA values,
// the restart option and the explicit type assignments, each failure on the print file and on
// "PARCOM+IUPRINT".
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kErrorTextLines = 33;
inline constexpr std::size_t kErrorTextLength = 50;

// Line N (1..33) of the error texts, 50 characters; line 1 outside.
std::string_view parallelErrorText(Int N);
// First line and number of lines that caller code C and subroutine code B select (line 1 and
// one line for a pair without text).
void parallelErrorLines(Int C, Int B, Int& FIRST, Int& COUNT);

// ISTAT: the pool set-up's status (0 or negative), ISUB: the failing step's status; LIST of
// NLIST types named for the run (one more word is used as scratch); ICALL 1 after a successful
// set-up. On return ISTAT is a failed store look-up's status, -1 when a check failed, else
// unchanged; ISUB minus the last subroutine code used (0 when none).
void CHSP85(Int& ISTAT, Int& ISUB, std::span<Int> LIST, Int NLIST, Int ICALL);

}  // namespace pelmox
