// Gathering of reaction sums over a superelement tree. In a plain run GORF78 walks the
// retracking tree of a superelement from its last position up to itself and lets ILRF78 carry
// every subelement's 6 x NRH reaction sums into its parent, ending in the total sums of the
// top. In a split run GORF79 adds the sums of one retracked superelement, turned to the top
// level, to the task pool's sum records, once per task.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// Replaceable carrying step of GORF78 for tests: when set, called in place of ILRF78.
inline std::function<void(Int IFILE, Int ISUBNO, Int* MACDP, Int* MACDS, Int& IERR)>
    gorf78Carry;

// Carries the reaction sums of the tree below IELTS (retrack set of load pointer IPL, its
// positions' MACD addresses in array 39 from IPMARS) up to IELTS; sum matrices on matrix-data
// file IFILE. NPOS out: the tree's number of positions. IERR 0; -1 data handling (also when
// the data handling system is already in error), -2 a block not written back, -3 ILRF78
// failed, -4 a parent block without address.
void GORF78(Int IFILE, Int IELTS, Int IPL, Int IPMARS, Int& NPOS, Int& IERR);

// Adds the reaction sums MACD(8) of IELTS (task IHREF of a split run), turned to the top
// level, to the task pool once: only when MACD(16) is below -10 and the run is split. The sums
// of every column are formed first and reach the pool with the task's mark in one change
// (addReactionSums). IERR 0; -1 data handling or the pool's change, -2 RESC78, TRAM82 or AGRF78,
// -3 no reaction sums.
void GORF79(Int IELTS, Int IHREF, const Int* MACD, Int& IERR);

}  // namespace pelmox
