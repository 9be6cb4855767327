// The forward substitution's plan (QFX_FSL_PLAN) kept from one solve to the next. The plan
// follows from the assembly tree, the element structure, the stack side of each supernode that
// the factorisation's memory plan chose (STKPLN word 1), the right-hand-side count, the memory
// limit and INFO words 14, 16 and 27. Made from the state's own mtree and msica, it serves while
// those arrays stay in place, the state's structure generation is unchanged (whoever writes
// their words anew counts it up) and every other input equals what it was made from; made from
// other arrays, it is made anew at every solve. A failed plan is never kept.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

// The forward plan for NRHS vectors and limit MEM into T.FSLPLN (word 1 already there) and
// SUMMARY, as QFX_FSL_PLAN makes it from the tree T of NS supernodes and NSTEP steps, the element
// parts of DATA and INFO; taken from KEPT when it serves (see above), else made and, from the
// state's own arrays, kept. IERR as QFX_FSL_PLAN gives it; -1 when memory for the plan's work is
// refused.
void keptForwardPlan(const QfxTreeView& T, Int NS, Int NSTEP, Int NRHS, Int MEM, const QfxDataContext& DATA,
                     const QfxInfo& INFO, std::array<Int, 9>& SUMMARY, Int4& IERR, QfxKeptForwardPlan& KEPT);

// Forgets the state's kept plan, its memory too (the state of a process that has just started).
void resetKeptForwardPlan();

}  // namespace pelmox
