// Load sums of a higher-level superelement: each combination (BSELL record, and the imaginary
// records of MGLADI triplet 8) adds its subelements' load sums, times their factors, turned
// into the superelement's axes. A subelement placed by x_sub = T·x + t turns its sums with
// R = T' (moments with det R as well, being pseudo-vectors) and moves their moments about the
// origin by d × loads, d = -R·t. The sums are 9 reals per load vector (loads, local moments,
// moments about the origin) at MGLADI triplet 2.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Adds the combined subelement sums to the sums of superelement IELT. IERR 0 (also with the
// warnings of ignored pairs); -1 data handling; -3 the superelement's sums not 9·NLT words;
// -4 a subelement number outside 1..NSE; -5 a combination outside 1..NLT; -6 a subelement's
// sums of the wrong length; -7 a record with a count below 4 or reaching past its group, or a
// placement record missing or too short.
void HLSU80(Int IELT, Int& IERR);

}  // namespace pelmox
