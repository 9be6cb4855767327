// Checks of displacements read back from a matrix interface file against the superelement's
// model: the totals of internal and generalised freedoms and of result cases (RDCH80), one
// node of one result case with its freedom count and freedom types (FCHK80), and the messages
// of result cases that cannot be used and of records too long for their buffers (MAER80).
// Every check reports and returns; none stops the run.
#pragma once
#include <span>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Totals of superelement IELT: NRES result cases read (NRDRES RDRESREF records among them),
// NIFIN internal and NGFIN generalised freedoms summed from the file (0 skips that check).
// IERR 0, -1 data handling, -2 the SLCO card could not be read, -3 a mismatch was printed,
// -4 load and result cases disagree.
void RDCH80(Int IELT, Int NRES, Int NRDRES, Int NIFIN, Int NGFIN, Int& IERR);

// One node IINOD of result case IRES: NF freedoms in the model, NFFILE on the file, SUMI and
// SUMG the freedoms summed so far (this node included), IDOF the NFFILE freedom types on the
// file (empty: the file gives no types, and they are not compared). ISELT returns the user's
// type number. IERR 0, -1 an error box was printed, -2 data handling or more than 1000 freedoms.
void FCHK80(Int IELT, Int& ISELT, Int IRES, Int IINOD, Int NF, Int NFFILE, Int SUMI, Int SUMG,
            std::span<const Int> IDOF, Int& IERR);

// The message box of code ICODE (1, 2, 6, 7, 8, 10 warnings; -11, -12 errors) from routine
// NAME with VALUES as the code's labels list them; a positive code comes back 0. Other codes
// print nothing.
void MAER80(Int& ICODE, std::string_view NAME, std::span<const Int> VALUES);

}  // namespace pelmox
