// Element force matrix of a basic element for every result case of its superelement:
// R = K·V - P·L*, K and P from the element's entry (words 6 and 7), V from its MACD record,
// L* the rows of the superelement's load combination that load the element (chosen by ILT).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// R of the element whose MACD lies at IPMACD of array 40; IPMDIL the superelement's L* (< 1 no
// load term), IPMPLC its MPLCD. IPWCOM > 0 R is overwritten there, 0 a new R recorded in MACD
// word 7, -1 a new R returned in IPWCOM. MACD word 2 receives the L* partition. IERR 0 or -1
// (any failure, including a warning of PART21, MALL03 or MULT21; MACD is then not written).
void RRST78(Int ISE, Int IPMACD, Int IPMDIL, Int IPMPLC, Int& IPWCOM, Int& IERR);

}  // namespace pelmox
