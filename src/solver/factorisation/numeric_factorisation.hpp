// Numeric factorisation of the multifrontal solver (data code 200; code 240 only assembles):
// the driver checks the work arrays against the structure sizes, plans memory, and walks the
// supernode groups; for every supernode it redoes the symbolic step (its row list), assembles
// the group's element matrices and the children's update matrices into the front and, unless
// the supernode is retained or the run only assembles, eliminates its pivot columns in memory
// or, for a front past the memory limit, partition by partition. Factor blocks stay in the
// partition store under the factor key; update matrices live on two stack matrices whose sides
// alternate with the tree levels. Every work area is sized from the symbolic analysis and the
// plan before the first front; the supernode loop allocates nothing beyond the store's
// partitions. A failure pushes its code on the traceback and leaves the failure lines.
#pragma once
#include <array>
#include <functional>

#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Factorises (or, in load-assembly mode, assembles) the matrix of descriptor MATRIX with the
// tree record MTREE (LMTREE words) and the factor structure MSIFA (LMSIFA words). INFO(1) goes
// to 6 (assembly leaves it); INFO(10) the limit used (also kept in INFO(57)), INFO(17)-(21),
// (26), (29)-(31) the plan, INFO(32) the negative pivots, INFO(33)/(34) where the factorisation
// stopped or the last negative pivot. Success leaves TRACE empty; a failure pushes
// (code, "QFXFAC_BLAS") on top of the failing step's entries.
void QFXFAC_BLAS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int LMTREE, Int LMSIFA,
                 QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, std::array<Real, 4>& PIVCHK,
                 QfxTraceback& TRACE);

// Where the limit does not hold the whole factor and subtree threads run in waves, called after
// each front of a wave with the store's words and the words that the wave's threads and kept
// element groups hold beside them (tests check that the two stay within the limit); empty: not
// called.
inline std::function<void(Int storeWords, Int threadWords)> qfxWaveWords;

// A load-assembly run whose caller says that nothing reads its front blocks
// (QfxSolverState::mergedBlocksUnread), of a structure without retained freedoms, whose working
// files go when the run ends and whose limit holds the merged matrix and, beside it, the whole
// factor and both stacks of the factorisation after it (so that neither pages): every store
// call, count, check, element fetch and row sum of the merge is made, and the file areas are
// taken, but no front word is formed or written (MmfStore::unformedMatrix); its products read
// the sparse form. Off: the plain merge forms every front block (tests compare the two).
inline bool qfxUnformedMerge = true;

}  // namespace pelmox
