// Element loads of one assembly step for the forward sweep: each element's load vectors (and,
// for an element with constrained or prescribed variables, its stiffness and prescribed values)
// fetched from the host's QFXE58 and turned by QFXSEB into NRHS load vectors over the element's
// solver equations, laid one element after the other in the step's element-load array. The
// work tables come from the sweep, sized from the symbolic analysis; nothing is allocated here.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/constraints/element_equations.hpp"

namespace pelmox {

// Work tables of QFXFS2: the host-equation pointer (INFO(30) + 1 entries), the index list of
// one fetch (INFO(27) + 1) and the host statuses of one element (INFO(27)).
struct QfxElementLoadWork {
  Int* HEP = nullptr;
  Int* INDEX = nullptr;
  Int4* HSTATUS = nullptr;
  Int lenHep = 0, lenIndex = 0;
  Int lenEleq = 0;  // room of the element equation list ELEQ
  QfxElementWork* element = nullptr;  // scratch of QFXSEB, kept across elements
};

// Loads of the M elements LIST (an ELSEQ section; unchanged on success) for NRHS vectors: SEP
// (M+1) and ELEQ the element equation pointer and lists, the blocks into ELLOAD (LENEL values)
// from OFFSET on (OFFSET moves behind them). W8, W9: descriptor words 8 and 9 (stored element
// matrices and loads, which this solver does not keep: a non-zero word where a fetch is
// needed fails). ELMAT (LENELMAT) is scratch. S = max(INFO(25)(INFO(25)+1)/2, INFO(27)).
// Failure pushes (code, "QFXFS2"): -1 work tables too short; -2 QFXSEA; -3 ELMAT too short; -8,
// -9, -12 the host's stiffness, constraint or load fetch failed (also a vector count other
// than 0 or NRHS); -13 QFXSEB; -14 a fetched index range not NHEQ long (after the
// "QFXFSL::QFXE58 OLDVAR " line); -15 ELLOAD too short.
void QFXFS2(const QfxDataContext& DATA, Int M, Int NRHS, Int S, Int W8, Int W9, Int4* LIST,
            Int* SEP, Int4* ELEQ, Int& OFFSET, Real* ELLOAD, Int LENEL, Real* ELMAT, Int LENELMAT,
            QfxElementLoadWork& WORK, Int UNIT, QfxTraceback& TRACE);

}  // namespace pelmox
