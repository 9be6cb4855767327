// Results of a subelement retracked through the multifrontal solver and their supermatrices:
// MOSR70 applies the transformation of a transformed subelement to its result rows.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Transforms the rows of the transformed groups of subelement ISUB of the matrix described at
// IWORK position IPOSM with the group transformation of the superelement (MPLCD copy at IPLCD,
// 36-word copy at IP36): TRAC50, then PTTP53 with option 1 and slot 101 as T. LIMIT the last
// usable IWORK word. IERR -1 TRAC50 failed, -2 PTTP53 failed.
void MOSR70(Int ISUB, Int IPLCD, Int IP36, Int IPOSM, Int LIMIT, Int& IERR);

}  // namespace pelmox
