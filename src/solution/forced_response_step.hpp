// Forced-response step of the processing phase: after the solution table of the loads is built
// (PFOR80), the methods that the analysis checks marked in the forced-response control words
// run in the order modal harmonic (MSUH91), direct harmonic (FRSP91), modal transient (MSUA91)
// and direct transient (FREA91); each one that succeeds is marked completed, so a restart does
// not repeat it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Runs the methods whose control words (NCTR words of array MCTR from word IPCTR; -1 requested,
// 1 completed, 0 not requested) are negative and writes the words back after success, with the
// heading of the last method and the timing line " FORCED RESPONSE CALCULATED". IERR 0; -1 data
// handling; -2 PFOR80 or a method failed (control words not written back).
void FORC91(Int IELT, Int MCTR, Int IPCTR, Int NCTR, Int& IERR);

}  // namespace pelmox
