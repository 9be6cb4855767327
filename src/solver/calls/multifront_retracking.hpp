// Retracking of a subelement through the multifrontal solver (QFXS71): for a first-level
// mother the solver state saved after its reduction is restored and the solutions of all its
// subelements are received in one exchange, the solver storing each subelement's rows through
// the host's store (QFXE72) and the fixed subelements being served by QFXFIX, and the
// mother's received displacements and reactions are combined with its rectangular L*m; for the
// structure's own record (ISUB 0) the structure's own solution vectors are received into its
// displacement matrix, under every configuration (when the host sends the displacements the
// subelements' exchange solves nothing). When the host sends the displacements
// (configurations 1005, 1015) the mother's three displacement groups go to the solver, which
// assembles them, and every basic subelement takes its rows through QFXRET. At the end of a
// first-level mother its further result matrix (MACDM word 13) is released unless it is the
// reduction's own (slot 103). The solver reads a first-level mother's retained displacements
// Rr (MACDM word 5) back through the store while it retracks. Under a mother above the first
// level the subelement's record is prepared when the subelement is a first-level superelement
// reduced through the solver (configuration 1003): Rr extracted from the mother's solution,
// its load combination L*, the displacement matrix its own retracking fills and the
// reduction's further result combined with L*m; it is then retracked as a mother itself. The
// retracking driver reaches it through an action registered at start-up
// (registerMultifrontRetracking).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Retracks subelement ISUB (0: the record MACD itself) of the mother MACDM; NSUB the last
// subelement index of the mother, IPBASE the first word of the mother's subelement records in
// array 40 (negative: its absolute value; positive: the records are reserved from there).
// IERR 0 go on with the next subelement, 1 all subelements of the mother done, 2 not handled
// here (the driver retracks by substitution; with 1005/1015 also a displacement group with
// rows but no rectangular matrix, or groups of different column counts; under a mother above
// the first level every configuration but 1003), -3 the extraction of Rr failed, -1 the assembled
// displacement matrix could not be established, -5 the solver refused the displacements, -9 ISUB 0 without L*m or with 36-word word 3 set,
// -10 an L*m of another type than 0, 1, 5, -11 an L of another type than 0, 1, 5, -12 the
// combination with L*m failed, -13 the solver's blocks of the structure's own vectors do not
// end within its freedom count or do not fit it, a solver or store flag, a data handling
// failure minus 10. IFILE the matrix-data file of new result matrices.
void QFXS71(Int IFILE, Int ISUB, Int NSUB, Int IPBASE, Int* MACDM, Int* MACD, Int& IERR);

// Points the retracking driver's multifrontal kernel at QFXS71.
void registerMultifrontRetracking();

}  // namespace pelmox
