// The reduced loads handed to the host after a forward solve: the solved, unfactored front
// rows of the retained supernodes, read from the front matrix as stored (one partition, or the
// column partitions of a wide solve) and passed to the host's QFXS68 (code 7) run by run in the
// numbering of the retained freedoms. Nothing in the solver changes.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

// Reduced loads of NRHS vectors to QFXS68 code 7. STATUS 0; -10 IWORK; NRHS <= 64: -1 the
// partition not read, -7 its column count not NRHS, -2 the host refused a block, -3 not handed
// back; NRHS > 64: -4, -5, -6 the same for a column partition (also columns that do not add
// up to NRHS).
void QFXEXS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int NFREE, Int4 NRHS,
            QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4& STATUS);

}  // namespace pelmox
