// Fourth step of the symbolic phase: the node order of the ordering becomes the assembly tree
// of the multifrontal solver. The nodes are postordered along the elimination tree of the
// element graph and counted per factor column (in nodes and in equations), grouped into
// fundamental supernodes that never mix separator groups, the children of every supernode
// ordered to keep the working storage small and the supernodes renumbered in postorder, with
// the retained freedoms' separator supernodes checked to form chains that end in roots. The
// elements are then placed in assembly steps and MEQN renumbered in elimination order. The
// tree lands in mtree (see symbolic_layout.hpp); one integer work area of INFO(38) words and
// scratch sized by the node count live for the call.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// The assembly tree into MTREE (INFO(36) + 2 words), statistics into STAT. IERR 0 (INFO(1) 3)
// or -10, -1, -100, -30, -40, -50, -60, -70, -80, -90, -110 (INFO(1) -3 but for -1).
void QFXTRS(QfxDataContext& DATA, QfxInfo& INFO, Int4* MTREE, std::array<Real, 4>& STAT,
            Int4& IERR);

// Child order by peak storage, postorder and renumbering of the NS supernodes (XSUPER in node
// positions), separator chains checked when SEPARATORS > 0. IERR 0 or -1 (messages on UNIT).
void QFXTR4(Int SEPARATORS, Int NS, Int N, I4View XCHILD, I4View CHILD, I4View XSUPER,
            I4View FRTSZE, I4View SUPSEP, I4View PERM, I4View INVP, I4View NEQSUP, Int4& IERR,
            Int UNIT);
// Renumbering of the supernodes in the postorder POST (old numbers, NS of them) and the
// separator-chain check; returns 0, -1 (root sort), -2 (a root that is not a separator after
// a chain), -3 (a separator under a non-separator).
Int4 QFXT44(Int SEPARATORS, Int N, Int NS, I4View XSUPER, I4View XCHILD, I4View CHILD,
            I4View PERM, I4View INVP, I4View NEQSUP, I4View FRTSZE, I4View SUPSEP,
            const Int4* POST, Int UNIT);

}  // namespace pelmox
