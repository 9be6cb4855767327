// Saving generated data on the sequential save file: SAVE95 decides what of one superelement is
// still to be saved (its SAVE vector: 1 data preparation, 2 new loads, 3 stiffness, 4 load, 5
// mass, 6 damping, 7 added matrices, 8 vacant, 9 results, 10 retrack), builds the mark and the
// mask of each record and hands them to SAVE04. SMSK85 appends mask items for a range of
// pointer slots; SAVB85 builds the record of new loads.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Saves what IELT still has to save. MSCTR and KSCTR are the SAVE entries (array, first word,
// length) of MCTR and of the superelement's KCTR; ICALL 1 to 10 (1 data generation, 3 after
// the reduction, 9 after a solution, 10 retracking); ID1, ID2 the retrack entry looked for.
// IERR 0, 1 SAVE04 ignored a call, -1 data handling, -2 input argument, -3 SAVE entry too
// short, -4 a basic element, -5 SMSK85/SAVB85 failed, -6 no KCTR, -7 no retrack entry.
void SAVE95(Int IELT, const Int* MSCTR, const Int* KSCTR, Int ICALL, Int ID1, Int ID2, Int& IERR);
// Appends to MASK (NMASK words, updated) item (5, i) for each set pointer i = ID1..ID2 of the
// list at word IPMP of array IAMP (NWMP words); with IOP 2 an empty one appends (105, IAMP, i,
// 1). IERR 0, -1 data handling, -2 bad input.
void SMSK85(Int IOP, Int IAMP, Int IPMP, Int NWMP, Int ID1, Int ID2, Int* MASK, Int& NMASK,
            Int& IERR);
// The mark and mask of the new-loads record of superelement IELT (element entry at IP11,
// MPLCD block IP12 of NW12 words). IERR 0, -1, -2 an argument not above 0, -3 not a
// superelement.
void SAVB85(Int IELT, Int IP11, Int IP12, Int NW12, Int* MARK, Int* MASK, Int& NMASK, Int& IERR);

}  // namespace pelmox
