// The host side of the solver's request-and-answer exchange (PSLK91): it asks the solver which
// data it wants next, fetches that data from the superelement's control data and matrices
// through the host providers, checks it against the room of the work arrays and sends it
// through the call layer. The structure of a superelement (step -100), its element matrices
// (1, 2, 4, 12, 14) and its load blocks (0) travel this way, to the multifrontal solver or to
// the Harwell-Boeing dump. Every list is built in the shared work arrays; nothing is allocated.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

// Answers the solver's requests for superelement IELT from the data code ISTEP selects.
// IERR 1 the solver's question ended the exchange, 0 the call ended after its own last step,
// 2 nothing to do (step -7, a provider with nothing to give, loads without columns); -4/-5
// IWORK/WORK too small, -8/-9 a subelement's freedom list/load block failed, a data handling
// failure minus 10, or the negative flag of a send or provider. NWORK is lowered by
// 2*MAXSUB^2 + 1 during the call and restored on every way out.
void PSLK91(Int IELT, Int ISTEP, PslControl& CTRL, Int& IERR);

}  // namespace pelmox
