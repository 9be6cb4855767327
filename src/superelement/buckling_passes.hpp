// The second pass of a linear buckling or stress-stiffening analysis. After the first pass has
// reduced every superelement and formed the element geometric stiffness from the element
// forces, the driver restores the second-pass status of the structure (words 40-78 of control
// array 59 over words 1-39) and releases the first pass's retrack matrices; then, for every
// superelement, LBUC80 requests the allocation, merge and reduction of the geometric
// stiffness (buckling), and SSCA81 re-requests, from the superelement's second status array
// KCTR2, the work that the added pre-stress makes stale and releases the matrices that the
// first pass reduced (stress stiffening).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The release of the first pass's retrack matrices (RMAR03 with the entry it is given); tests
// install a recorder. Empty: RMAR03 itself.
inline void (*secondPassRetrackRelease)(Int IP38) = nullptr;

// ICALL 1: restores the second-pass status of the structure and releases the first pass's
// retrack matrices. ICALL 2: requests the geometric stiffness of superelement IELT (KCTR its
// status array; only its triples 2-4 are read, the status words are written in place): the
// allocation word 7 and merge word 10, and the reduction word 7 when IELT has a parent; a
// transformed superelement, and one without a parent while word 208 of array 56 is positive,
// are left alone. IERR 0; -1 data handling or a bad ICALL; -3 a segment or KCTR too short.
void LBUC80(Int IELT, Int ICALL, Int* KCTR, Int& IERR);

// ICALL 4: as LBUC80's ICALL 1. ICALL 2, in the second pass only (the structure's first
// stress-stiffening word, MCTR 34-35, positive): marks IELT's stress-stiffening word done,
// copies the requests of KCTR2 into KCTR (NWKCTR words, changed in place and written back;
// a segment KCTR lacks is created in array 62) and, when the pre-stress was applied, releases
// IELT's reduced matrices (entry words 6-12) and the MPLCD matrices from slot 103 on except
// those a later step still reads. IERR 0; -1 data handling or a bad ICALL; -3 no
// stress-stiffening segment; -5 a KCTR2 segment whose length differs from KCTR's.
void SSCA81(Int IELT, Int ICALL, Int NWMCTR, Int* MCTR, Int NWKCTR, Int* KCTR, Int& IERR);

// Whether SSCA81 keeps MPLCD slot SLOT (103 on) when it releases the first pass's matrices;
// STATIC_FOLLOWS: MCTR 6 positive, a static solution follows in the second pass.
bool stressStiffeningKeepsSlot(Int SLOT, bool STATIC_FOLLOWS);

}  // namespace pelmox
