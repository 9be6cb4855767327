// Displacement recovery of a superelement: the displacements of all its freedoms for every
// result case, either by the multifrontal solver's substitution with the saved factors or by
// assembling the specified, internal and retained parts into the superelement's freedom order.
#pragma once
#include <functional>

#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

// The solver calls of the substitution, replaceable so that tests can script the solver. The
// entries start at the solver's routines and the host's matrix registration.
struct SubstitutionCalls {
  std::function<void(PslControl&, Int&)> restore;
  std::function<void(PslDescriptor&, const Int*, Int&, PslControl&, Int&)> what2recv;
  std::function<void(PslDescriptor&, const Int*, const Int*, Real*, PslControl&, Int&)> send;
  std::function<void(PslControl&, Int&)> save;
  std::function<void(PslControl&, Int&)> endSolve;
  std::function<void(Int4, Int4, Int4, const Int*, Real*, Int4&, Int&)> registerMatrix;
};
inline SubstitutionCalls substitutionCalls;

// Points every entry back at the real routines.
void resetSubstitutionCalls();
// Points the empty entries at the real routines.
void fillSubstitutionCalls();

// Displacements of all freedoms of the superelement of MACD(1) for every result case into
// IPROUT (a type-5 supermatrix with its MA in IA42 when IA42 > 0, else a dense NROW x NRH area
// on IFILE; the solver's result, kept in MAXSUB blocks, reaches a dense caller as a copy unless
// it is one block); NRH the result cases. IERR 0; 1 MACD(10) handed back; -1 data handling (or a work
// area below six rows beside a submatrix), -2 nothing to take NRH from, -3/-4 a block read or
// write failed, -5 the solver failed. NWORK is as at entry on every return.
void RVOI84(Int* MACD, Int IFILE, Int IA41, Int& IPROUT, Int IA42, Int& NRH, Int& IERR);
// The length of each vector that RVOI84 writes for superelement IELT: its specified, internal
// and retained freedoms (MPCD words 13 to 15); -1 when the control data cannot be read.
Int recoveredVectorLength(Int IELT);

}  // namespace pelmox
