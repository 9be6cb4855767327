// The solver-neutral call layer: the nine PSL_ routines through which the
// program talks to its equation solvers. Each looks at the configuration code
// of the control record INST (word 11) and hands the call on: 1000 to the
// Harwell-Boeing matrix dump, 1001-1010 to the multifrontal solver QFX,
// 1011-1020 to a second configuration that this program accepts and ignores;
// any other code gets a one-line warning and changes nothing. At trace level 3
// (INST word 5) every routine writes entry and exit traces on the print unit of
// word 8. IERR negative after a call means failure.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

// Starts a solver instance.
void PSL_INIT(PslControl& INST, Int& IERR);
// Marks the instance preset: status 2, phase word 5, whatever the
// configuration.
void PSL_PRESET(PslControl& INST, Int& IERR);
// Real data: descriptor, pointer array, integer values and real values.
void PSL_SENDDDATA(PslDescriptor& IDES, const Int* IPTR, const Int* IVAL, Real* DDATA,
                   PslControl& INST, Int& IERR);
// Integer data: descriptor, pointer array, integer values and integer
// parameters. A failing back end gives -1 and a line naming it.
void PSL_SENDIDATA(PslDescriptor& IDES, const Int* IPTR, const Int* IVAL, const Int* IPRM,
                   PslControl& INST, Int& IERR);
// End of the structure data: the symbolic phase.
void PSL_ENDMAP(PslControl& INST, Int& IERR);
// Integer results: three pairs of declared length and array.
void PSL_RECVIDATA(PslDescriptor& IDES, Int N1, Int* IA1, Int N2, Int* IA2, Int N3, Int* IA3,
                   PslControl& INST, Int& IERR);
// Real results: two integer arrays and the real array DA, each with its
// declared length.
void PSL_RECVDDATA(PslDescriptor& IDES, Int N1, Int4* IA1, Int N2, Int4* IA2, Int N3, Real* DA,
                   PslControl& INST, Int& IERR);
// Keeps the instance's state (the dump: writes its section).
void PSL_SAVE(PslControl& INST, Int& IERR);
// Ends the instance.
void PSL_ENDSOLVE(PslControl& INST, Int& IERR);

// Releases the dump's integer and value stores, sets their capacities to 0 and
// the status word to 0.
void HWB_ENDSOLVE(PslControl& INST, Int& IERR);

}  // namespace pelmox
