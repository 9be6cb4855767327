// Release of result matrices of a basic element once its stresses are computed: under the
// superelement's output selection (ODIS word 5 positive) the supermatrices of words 5, 7, 13,
// 14 and 15 of the element's retracking record are released and their words cleared.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Element ISE of superelement IELT, its MACD position at word IPMPAC + ISE - 1 of array 66.
// IERR 0, -1 data handling (the record is then not written back), -2 no ODIS data.
void RBMC78(Int IELT, Int ISE, Int IPMPAC, Int& IERR);

}  // namespace pelmox
