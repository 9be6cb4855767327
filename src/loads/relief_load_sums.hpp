// Load sums and load steps of the higher levels after inertia relief: INRH80 makes every
// superelement of level 2 and up take its subelements' load cases one to one (a unit L-matrix,
// the top's load control array), marks its allocation, merge and reduction for the loads again
// (CTRR80) and rebuilds its load sums from its subelements' sums (RLSU80, ALSU80, ILSU80,
// NSUM81), level by level from the bottom.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The higher levels below the top superelement IELTS. IERR 0; -1 data handling; -2 a called
// routine failed; -6 no superelement on level 1.
void INRH80(Int IELTS, Int& IERR);
// Marks the load steps of IELT on LEVEL in its allocation, merge and reduction records (a
// record ACTR80 had to make is entered in KCTR). IERR 0, -1, -2 ACTR80 failed.
void CTRR80(Int IELT, Int LEVEL, Int& IERR);
// Gives back the load sums of IELT and clears their descriptor (nothing without load columns
// or sums). IERR 0, -1, -3 no MGLADI.
void RLSU80(Int IELT, Int& IERR);
// Adds the load sums of the subelements of IELT, placed by its GELMNT2 records, one to one to
// its own. IERR 0, -1, -3 its sums missing or not 9·NLT words, -4 a position outside 1..NSE or
// a placement record too short, -6 a subelement's sums missing or of the wrong length.
void ILSU80(Int IELT, Int& IERR);

}  // namespace pelmox
