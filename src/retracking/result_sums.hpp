// Result sums of a superelement: its load sums, mass sum and reaction sums stored as "RSUMLOAD",
// "RSUMMASS" and "RSUMREAC" records, and the global data page of the top superelement with the
// tables of load sums, reaction sums and the cases in which they do not balance.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Writes the sum records of IELT (its PAC list at IPMPAC of array 66; MACD word 8 the reaction
// sums). NLC in: the result cases; out: the load cases of the load sums when there are any.
// IERR 0, -1 data handling, the CPRI lookup or the reaction copy, -2 the record layer.
void RSUM74(Int IELT, Int IPMPAC, Int& NLC, const Int* MACD, Int& IERR);
// Prints the global data page of top IELTS (its MACD at IPMACD of array 40). IERR 0, -1 data
// handling, -2 a command lookup or the reaction copy, -3 IPMACD below 1, -4 a MACD of another
// element, -5 no result-case list.
void PRSU78(Int IELTS, Int IPMACD, Int& IERR);
// Packs the sum record of position I and complex flag ICPLX (0 real; -1, 1 the real and the
// imaginary part of a complex case) from SIX into BUFFER (15 words or more) as the record writer
// stores it: count, position, 0 and the six values, interleaved with the other part's words for
// a complex case (cleared for -1, kept from the record before for 1). Gives the count, 9 or 15.
Int packSumRecord(Real4* buffer, Int i, Int ICPLX, const Real* six);

}  // namespace pelmox
