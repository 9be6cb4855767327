// Property lookup of the element routines: an element names its material, section, thickness,
// node transformation and other properties by reference numbers of a reference type 1-15;
// FREF80 finds the stored record through the superelement's reference index (control-data
// array 63: a 15-triplet directory, then lists of (reference number, data address, record
// type)) and copies its data words. It only reads; the first entry in list order wins.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// Record IREFNO of reference type IREFTY of superelement IELT into ARR (the first min(count,
// NARR) data words; nothing written when none is found); IDTYPE its record type, 0 when none.
// A MISOPL record (19) comes as 18 with word 2 its word 10 over word 11 (NARR must be 2 or
// more). IERR 0 also when nothing is found; -1 data handling or a MISOPL record without words
// 10 and 11 or with word 11 zero; -3 IREFTY outside 1..15 or IREFNO below 1; -4 NARR below 1.
void FREF80(Int IELT, Int IREFTY, Int IREFNO, Int NARR, std::span<Real> ARR, Int& IDTYPE,
            Int& IERR);

}  // namespace pelmox
