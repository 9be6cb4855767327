// Steps shared by the drivers of the multifrontal route (preparation, factorisation step of a
// superelement, static part of the eigenvalue solution): the control record of an instance
// from the SOLM values, the hand-over of the parameters and the structure up to the symbolic
// phase, the condition report, the solver's memory from the data handling parameters, and the
// control record kept in control-data array 44 under MPLCD slot 44. Every solver call goes
// through the route's call table.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

// A control record not yet initialised: trace level TRACE, report level SOLM value 8, value 7
// after it, print unit IW, superelement type ISETYP, configuration CONFIG.
PslControl routeControl(Int TRACE, const std::array<Real, 14>& SOLM, Int ISETYP, Int CONFIG);
// The smaller of MEMA and MEMV (data handling parameters) divided by DIVISOR, as a real.
Real solverMemoryWords(Int DIVISOR);
// PSL_PRESET, the NVAL SOLM values as parameters (data code 100), PSLK91 with step -100,
// PSL_ENDMAP and the ten statistics words into INFO; stops at the first negative flag and
// returns it (0 on success: the end of the structure exchange is no failure).
Int prepareInstance(Int IELT, PslControl& CTRL, std::array<Real, 14>& SOLM, Int NVAL,
                    std::array<Int, 10>& INFO);
// The ten statistics words of data code 100 into INFO (zeroed first); returns the flag.
Int receiveStatistics(PslControl& CTRL, std::array<Int, 10>& INFO);
// The condition estimate of the factorised matrix of N equations: statistics of data code 940
// received with configuration 1005 for the call, then printed; CTRL keeps its configuration.
// Gives 0, or the negative flag of a failed estimate after its lines on the maintenance and
// print files.
Int conditionReport(PslControl& CTRL, Int N);
// Keeps CTRL as 8 words in a new block of array 44 and points MPLCD slot 44 of IELT at it;
// false on a data handling failure.
bool keepControlRecord(Int IELT, const PslControl& CTRL);

}  // namespace pelmox
