// Static solution of the structure (STAT91): decides whether a static solution is wanted and
// allowed, forms the top-level load combinations and load sums, registers the solution in the
// retracking control array MPMARS, computes the structure's displacements by retracking the top
// superelement through the factors of the reduction, and asks for the data to be saved. RETS91
// prepares the structure's retracking control data when its displacements come from outside.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The L*-matrix of the first non-zero harmonic of an axisymmetric analysis: one word for the
// whole run, set by the static solution of that harmonic, read by the later harmonics.
struct StaticSolutionState {
  Int firstHarmonicLStar = 0;
};
inline StaticSolutionState staticSolutionState;
// Sets the word to 0 (the processing phase does so before its first pass).
void resetStaticSolutionState();

// Static solution of structure IELTS (replaced when an RTYP command names another structure)
// with the MCTR status triples ICTR (static solution), JCTR (pile interaction) and KCTR
// (saving). IERR 0; 1 the structure has no loads (warning lines on the print file and IW);
// -1 data handling or a failed completion of the MPMARS entry; -2 SLCO78 or LSUM78; -3 MPMA70;
// -4 RETR71; -5 RETS91; -6 SAVE95.
void STAT91(Int& IELTS, const Int* ICTR, const Int* JCTR, const Int* KCTR, Int& IERR);

// Fills the retracking control data MACD (NMACD words) of structure IELTS from its reduced
// load matrix and combines its solution words with the L*-matrix IPL, then enters them with
// RETS71. Only positive solution words (MACD words 2-5) are combined. IERR 0; -1 data handling
// after RETS71; -2 an allocation or product failed; -4 data handling failed on entry or RETS71
// failed.
void RETS91(Int IELTS, Int IPL, Int* MACD, Int& IERR);

}  // namespace pelmox
