// Prints around the top-level solutions: PMCT80 shows the computation-control array MCTR of the
// structure (thirteen status triples; a status word is negative when its step is requested and
// positive when it is completed), PRLT91 the load-transformation data of a superelement (ILT,
// MLTT, MPRP and its L-matrix). Both print on the message unit IW of /SAFE/.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the status words of each present triple of MCTR (NWMCTR words, whole triples only):
// its title, column header and one line of the words read. IERR 0, -1 data handling, -4 a
// triple of 15 or more words (the print stops there).
void PMCT80(const Int* MCTR, Int NWMCTR, Int& IERR);

// Prints ILT, MLTT, MPRP and the L-matrix of IELT; nothing for an element entry word 1 below 0.
// Leaves IERR of /SAFE/ at 0.
void PRLT91(Int IELT);

}  // namespace pelmox
