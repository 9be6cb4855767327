// Release of a superelement's retracking data once its results are done, as the output
// selection (ODIS) asks: RELD78 its load matrices, RMAC78 its retracking control entries (MACD)
// with the supermatrices they hold, on level 1 also those of its subelements.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Releases the load matrices (MACD words 3 to 5, then -2) of IELTS's retrack set IPL, branch
// IPMPAI, when global ODIS value 4 is positive and LEVEL is 1. IERR 0, -1 data handling, -2
// ODIR80, MARP70 or MARV70 failed.
void RELD78(Int IELTS, Int IPL, Int IPMPAI, Int LEVEL, Int& IERR);

// Releases the MACD entries of IELTS's retrack sets (branch IPMPAI) and their supermatrices
// (words 7 and 8 kept while either is positive), on LEVEL 1 also the subelements' entries, when
// IELT's ODIS value 6 asks (1: level 1, 2: every level). IERR 0, 1 a set without its entry
// (warning), -1 data handling, -2 ODIR80, MARP70, MARV70 or IMAR70 failed, -3 an entry of
// another element, -4 the array-39 word does not point to the entry, -5 path too long, -6 an
// element without subelements.
void RMAC78(Int IELTS, Int IELT, Int IPMPAI, Int LEVEL, Int& IERR);

}  // namespace pelmox
