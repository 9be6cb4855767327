// Numerical data of the multifrontal solver QFX: QFX_SendDdata takes parameters
// and starts the numerical work (factorisation, forward substitution,
// transfers, external vectors, constraint data, multiplication); QFX_RecvDData
// returns statistics, solutions, reduced matrices and products. The phases are
// reached through the phase table; a failed step prints an error block naming
// the step ("Status A") and the phase's own status ("Status B"), returns -1 and
// marks the control record failed. The busy word (INFO 53) is cleared on every
// exit, so that a failure never blocks later calls.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

// Real data of data code IDES(2) (1001-1010; otherwise only INFO 49 := INST 7).
// IERR 0, -1 (a step failed), -2/-3 (memory of integer/real constraint arrays),
// -6 (constraint data outside the freedoms), -9 (code 920).
void QFX_SendDdata(PslDescriptor& IDES, const Int* IPTR, const Int* IVAL, Real* DDATA,
                   PslControl& INST, Int& IERR);
// Real results of data code IDES(2) into DA of declared length N3 (1001-1010).
// IERR 0, -1, -2 (memory), -3 (DA or IA2 too small), 1 (layout 2: nothing to
// return).
void QFX_RecvDData(PslDescriptor& IDES, Int N1, Int4* IA1, Int N2, Int4* IA2, Int N3, Real* DA,
                   PslControl& INST, Int& IERR);

}  // namespace pelmox
