// Text output of a reduced superelement's matrices (the MOUT command with a layout code of 9 or
// less). COUT60 writes the connection between submatrix indices and nodes and leaves three work
// lists in control data (array 7: the node count, then each retained node's first freedom in
// the reduced matrix and the total + 1; array 8: the freedom kinds, node after node; array 9:
// the internal node numbers in reduced-matrix order); KOUT60 writes the reduced stiffness as
// node-by-node submatrices (i <= j) and ROUT60 the reduced load vectors per load case and node,
// both from those lists, so COUT60 always runs first. IFORM chooses the layout of the values
// (0 one line per row in 1PE22.14; 1 three values a line in 1PE22.14; 2 three values a line in
// 1PE15.7, with FORCE and MOMENT lines for the loads; any other code writes headings only);
// IPRINT > 0 copies the headings and the values in layout 0 to the print file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Node connection of superelement IELT (type ISETYP, level LEVEL) on unit NF13. IERR 0; -1 data
// handling; -3 a node's coordinate record beyond the stored words; -4 a coordinate record of
// another node.
void COUT60(Int IELT, Int ISETYP, Int LEVEL, Int NF13, Int IPRINT, Int& IERR);
// Reduced stiffness on unit NF13. IERR 0; -1 data handling; -2 a block transfer failed; -3
// IFORM 2 and a node of more than 6 freedoms; -4 more retained nodes than NIWORK; -5 / -6 IFORM
// 2 and a node whose freedom count / kind set differs from the first node's (nothing written).
void KOUT60(Int IELT, Int ISETYP, Int LEVEL, Int NF13, Int IFORM, Int IPRINT, Int& IERR);
// Reduced load vectors on unit NFIL. IERR 0; -1 data handling; -2 a transfer failed; -4 more
// retained nodes than NIWORK.
void ROUT60(Int IELT, Int ISETYP, Int LEVEL, Int NFIL, Int IFORM, Int IPRINT, Int& IERR);

// Hands COUT60, KOUT60 and ROUT60 to the processing step MOUT91 (called once at start-up).
void registerMatrixOutputActions();

}  // namespace pelmox
