// Forward substitution of the multifrontal solver (data code 210): NRHS load vectors, from the
// elements of the assembly steps (constraints and prescribed values applied) or given by
// equation, taken through the lower factor supernode by supernode in the order of the steps.
// Each supernode's front (its pivot rows) receives its loads and its children's update
// vectors, has the factor applied and is stored in the front matrix; its update rows go on
// one of two update stacks whose sides alternate with the tree levels. A supernode whose
// vectors or factor do not fit the memory limit works through column partitions of the
// right-hand sides and the factor partitions as the factorisation stored them (cases B, C, D).
// Retained supernodes and load-assembly mode assemble and store fronts unsolved.
// Work areas are sized once per call from the symbolic analysis and the plan; the supernode
// loop allocates nothing beyond the partition store's partitions.
#pragma once
#include <functional>

#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Forward solve of NRHS vectors: LDB 0 from the elements, LDB >= NEQ given in B (LDB x NRHS,
// row = equation). Success: INFO(1) = 7, INFO(52) = NRHS, TRACE unchanged. Failure pushes
// (code, "QFXFSL_BLAS") behind the failing routine's entries: -10 INFO(1) negative, -20 a
// state other than 6, 7, 9 (INFO(1) := -7 for both), -30 mtree length, -40 msifa length, -50 no
// parent-mark table, -60 the plan failed, -70 IWORK, -90 ELMAT, -130 the sweep failed.
void QFXFSL_BLAS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int LMTREE, Int LMSIFA,
                 QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4 LDB, Int4 NRHS, Real* B,
                 QfxTraceback& TRACE);

// Replaces nothing but a subtree thread's outcome: when set and true for the subtree whose
// root is supernode ROOT, the thread stops before its steps as if one had failed, and the
// sweep solves that subtree again itself (tests only; empty, the threads run as they are).
inline std::function<bool(Int ROOT)> forwardSubtreeThreadStops;

}  // namespace pelmox
