// The reduced stiffness handed to the host: the assembled, uneliminated fronts of the retained
// supernodes, read from the partition store as stored and passed to the host's QFXS68 (code 6)
// block by block in the numbering of the retained freedoms: runs of consecutive retained
// numbers, pair by pair, within one 64-column block at a time. Nothing in the solver changes.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

// RETNUM(1..NEQ) (into RETNUM): the rows of the retained supernodes' row lists, numbered 1, 2,
// ... in the order of the host equations 1..NDOF (equation MEQN(i)); 0 elsewhere.
void QFX_RETAINED_NUMBERING(const QfxDataContext& DATA, Int NDOF, const QfxInfo& INFO,
                            Int4* MTREE, Int4* MSIFA, Int4* RETNUM);

// Reserves IWORK for the retained numbering (NEQ words) and a run list of MAXFRT + 2 words
// behind it, and numbers the retained rows there (QFX_RETAINED_NUMBERING); gives the start of
// the numbering, or nullptr when IWORK cannot be reserved.
Int4* reserveRetainedNumbering(const QfxDataContext& DATA, Int NFREE, const QfxInfo& INFO,
                               Int4* MTREE, Int4* MSIFA);

// Reduced stiffness to QFXS68 code 6. STATUS 0; -10 IWORK; -235 stored length not the layout's
// (two lines on INFO(50)); -1 a partition not read or handed back; -50, -51 a partition of too
// few columns or another length; -3 a column partition not read; -2 the host refused a block.
void QFXEXK(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int NFREE, QfxInfo& INFO,
            Int4* MTREE, Int4* MSIFA, Int4& STATUS);

}  // namespace pelmox
