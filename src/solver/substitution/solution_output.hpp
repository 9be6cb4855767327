// Solution output of the multifrontal solver: after the backward solve the front matrix holds
// every supernode's solution (its pivot rows by right-hand sides, in column partitions from
// index XLINDX(JS)); QFXOUT delivers it in the caller's numbering: the whole solution in host
// equation order, the values of a list of solver equations, or the host positions of one
// supernode's equations. QFX_ELEMENT_EQUATIONS lists the solver equations of a host element.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// MODE 0: X(1..N, 1..NRHS) := the solution at host equations 1..N (0 where none); MODE > 0:
// X(i, j) := the solution of solver equation LIST(i) (entries below 1 skipped, rows not named
// untouched); MODE = -JS: LIST(k) := the host equation of JS's k-th column (0 when none) and
// N := its column count. X has leading dimension N. FRONTKEY is the front matrix's key
// (attribute 7). IERR 0; -10 IWORK could not be had; -1 "X array too short"; -21 a block of
// JS larger than the real work limit; -22 an equation past NEQ; -23 a supernode outside
// 1..NSUPER; -30 a front partition missing or not as the structure says.
void QFXOUT(const QfxDataContext& DATA, Int4 MODE, Int4& N, Int4 NEQ, Int4 NSUPER, Int4 NRHS,
            const Int4* XSUPER, const Int4* XLINDX, const Int4* LINDX, const QfxInfo& INFO,
            Int4* LIST, Real* X, Int4 FRONTKEY, Int UNIT, Int4& IERR);

// COUNT := the number of host equations of element E (node by node) and LIST(1..COUNT) their
// MEQN values. IERR 0; -1 (nothing written) when COUNT exceeds ROOM or E is not an element.
void QFX_ELEMENT_EQUATIONS(const QfxDataContext& DATA, Int E, Int4& COUNT, Int4* LIST, Int ROOM,
                           Int4& IERR);

}  // namespace pelmox
