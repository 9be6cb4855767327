// Backward substitution of the multifrontal solver: after the forward solve has left every
// supernode's forward-solved pivot rows in the front matrix, the sweep takes the supernodes
// breadth first from the roots down, gathers each one's ancestor values from its parent's
// solution front, solves with its transposed factor block and leaves its solution in the front
// matrix; the solution also goes to the caller's array (output mode > 0) or, assembly step by
// assembly step, to the element recovery (output mode 0). A step holds its pivot block, its
// solution front, its parent's front and its whole factor block in memory when they fit the
// memory limit the factorisation used (INFO(57)); otherwise it works through the factor
// partitions and the right-hand-side column partitions as they are stored. Every work table
// is sized at the start of the sweep; the supernode loop allocates nothing outside the
// partition store.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// For tests: true has every one-vector step into the caller's array check its update rows as
// it gathers them, also where the kept child row positions have found them all to be equations.
inline bool backwardRowsCheckedAlways = false;
// A step that gathers its update rows from its parent's front takes their positions in the
// parent's row list from the forward sweep's kept child row positions (checked row by row
// against the parent's list); off, it merges its row list with its parent's at every step.
inline bool backwardKeptParentPositions = true;

// Solves backward the NRHS vectors of the factorised matrix MATRIX (tree MTREE, structure
// MSIFA). OUTMODE > 0: also OUT (OUTMODE x NRHS, rows the solver equations); 0: element
// recovery per assembly step; < 0: the front matrix only. INFO(1) = 9 on success; a failure
// leaves (code, "QFXBSL_BLAS") over the sweep's entries on TRACE: -10 IWORK, -90 ELMAT, -40 the
// sweep failed.
void QFXBSL_BLAS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int4 NRHS, QfxInfo& INFO,
                 Int4* MTREE, Int4* MSIFA, Int OUTMODE, Real* OUT, QfxTraceback& TRACE);

}  // namespace pelmox
