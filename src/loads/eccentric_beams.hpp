// The beam records of a first-level superelement: every 2-node beam (type 15) gets the 35-word
// record of BSEC80, stored in element order as one group on the matrix-data file of derived
// data (control-data array 58 word 23) and described by triplet 1 of MGLADI (IADEC). DIME80
// gives the typical element length against which a beam's length is judged.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Beam records of superelement IELT. Nothing is done without 2-node beams. IERR 0; -1 data
// handling; -2 DIME80 or BSEC80 failed; -3 an element record above 50 words; -4 an element
// record past its group or out of order; -5 a missing or wrong GCOORD record; -6 element and
// reference record above 50 words or naming different elements; -7 no or a damaged GELREF1
// group; -8 an end node without six freedoms.
void ECBE81(Int IELT, Int& IERR);

// Typical element length DLENG of superelement IELT: the longest distance between the first
// two nodes of its first 100 usable elements. IERR 0; 1 no usable element (DLENG 0); -1 data
// handling; -3 no MLADI; -4 an element record past its group; -5 a missing or wrong GCOORD
// record. Without GELMNT1 records DLENG is left as it is.
void DIME80(Int IELT, Real& DLENG, Int& IERR);

}  // namespace pelmox
