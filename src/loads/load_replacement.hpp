// Replacement of loads and the retracking control of a static analysis: NRHS03 discards the load
// matrices of a superelement and of what lies below it when its loads are replaced on a restart,
// and RETS71 stores the retracking control record MACD of a static analysis. Both reach the
// retrack store through the services registered at start-up.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Discards the loads of superelement IELT (element entry at word IP11 of array 11, MPLCD at word
// IP12 of array 12): the load matrices of its trans-elements, basic subelements and itself, its
// computation-control mark, and the recorded retrack-matrix sets (at most as many as were
// recorded on entry). IERR 0, -1 a failing call, -2 an argument of 0 or less.
void NRHS03(Int IELT, Int IP11, Int IP12, Int& IERR);

// Stores MACD (NMACD words, word 1 set to IELTS) as the retracking control record of structure
// IELTS and load set IPL, after preparing the retracking of its subelements. IERR 0, -2 the
// preparation failed, -3 no retracking entry, -4 the record could not be stored or traced.
void RETS71(Int IELTS, Int IPL, Int* MACD, Int& IERR);

}  // namespace pelmox
