// Element force matrix of a basic element for every result case of its superelement:
// R = K·V - P·L*, K and P from the element's entry (words 6 and 7), V from its MACD record,
// L* the rows of the superelement's load combination that load the element (chosen by ILT).
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// R of the element whose MACD lies at IPMACD of array 40; IPMDIL the superelement's L* (< 1 no
// load term), IPMPLC its MPLCD. IPWCOM > 0 R is overwritten there, 0 a new R recorded in MACD
// word 7, -1 a new R returned in IPWCOM. MACD word 2 receives the L* partition. IERR 0 or -1
// (any failure, including a warning of PART21, MALL03 or MULT21; MACD is then not written).
void RRST78(Int ISE, Int IPMACD, Int IPMDIL, Int IPMPLC, Int& IPWCOM, Int& IERR);
// RRST78 forms K·V of an element without a load term through multiplySingleBlocks where K,
// V and R are each one block, and keeps R's block for the caller (rrst78KeptForceMatrix).
// Off: every product goes through MULT21.
inline bool rrst78DirectProduct = true;

// R's block as the last RRST78 call formed it in core: MATRIX its MDI word in array 41 (0
// when that call went through MULT21 or failed), MDI its MDI words as read, ROWS x COLS values,
// column-major.
struct KeptForceMatrix {
  Int matrix = 0, rows = 0, cols = 0;
  std::vector<Int> mdi;
  std::vector<Real> values;
};
// The block RRST78 formed last, on this thread.
KeptForceMatrix& rrst78KeptForceMatrix();

}  // namespace pelmox
