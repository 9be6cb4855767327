// Last step of the symbolic phase: the supernodal structure of the factor. Every supernode's
// row list (its own columns, then the rows its children's updates bring and, for the first
// supernode of a step, the rows of the step's elements, ascending) is merged node block by
// node block in a sorted linked list, and the factor and update blocks are placed in the
// 64-column blocked storage (XLNZ, XUPD). The numeric factorisation repeats the same step
// supernode by supernode through QFX_SYMBOLIC_INIT and QFX_SYMBOLIC_SUPERNODE. The local work
// area of INFO(39) words lives for one call.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

// Row lists and storage into MSIFA (see symbolic_layout.hpp). IERR 0 (INFO(1) 4) or -10
// (earlier failure), -1 (no work area), -20 (a length too short), -30 (QFXSM1 failed).
void QFXSMB(QfxDataContext& DATA, QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4& IERR);

// The arrays one supernode's symbolic step reads and writes: the tree, the element lists, the
// equation maps of QFX_SYMBOLIC_INIT and the row list under construction.
struct QfxSymbolicArrays {
  Int NEQ = 0, NLINDX = 0;
  I4View XSUPER, XCHILD, CHILD, XLINDX, ELSEQ, LINDX;
  Int8Words XLNZ, XUPD;
  const Int4 *XELNOD = nullptr, *ELNOD = nullptr;
  I4View ROWLNK, XNOD, NODMAP, MASK, INVP;
};

// XNOD (first equation of each node position), INVP, NODMAP (node position of each equation)
// and MASK = 0 from PERM, XNODES, NODES and MEQN; XLNZ(1) = XUPD(1) = 1.
void QFX_SYMBOLIC_INIT(Int NNODE, Int NEQ, const Int4* PERM, const Int4* XNODES,
                       const Int4* NODES, const Int4* MEQN, QfxSymbolicArrays& A);
// Row list of supernode JS with COUNT rows from XLINDX(JS) (XLINDX(JS+1) set; COUNT gets the
// former XLINDX(JS+1)), the elements ELSEQ(ELFIRST..ELFIRST+ELCOUNT-1) merged when JS is the
// step's first supernode STEPFIRST, and XLNZ(JS+1), XUPD(JS+1). IERR 0; -1 LINDX would pass
// NLINDX; -2 the merged rows differ from COUNT.
void QFX_SYMBOLIC_SUPERNODE(Int JS, Int& COUNT, Int STEPFIRST, Int ELFIRST, Int ELCOUNT,
                            QfxSymbolicArrays& A, Int4& IERR);
// Largest factor + update + largest child update and largest factor + update over the
// supernodes (both 0 when NSUPER < 1).
void QFX_INCORE_MEMORY(Int NSUPER, I4View XCHILD, I4View CHILD, const Int8Words& XLNZ,
                       const Int8Words& XUPD, Int& NEED, Int& PAIR);

}  // namespace pelmox
