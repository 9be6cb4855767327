// The 16-node contact element CTCQ (type 57): two facing eight-node faces, nodes 1-8 the first
// face and 9-16 the second, node i facing node i + 8. Within a face node 1 is the middle of the
// edge eta = -1 and the nodes run round the face counter-clockwise, corners 2, 4, 6, 8 (the
// kernel's order, which the user's node list follows). The stiffness is formed once in the
// initial geometry where the faces touch or overlap, widened to the freedoms the nodes have
// (three translations first) and stored as the basic element's stiffness.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reads and checks the element's data on every call; forms and stores the stiffness when
// LCTR(1) < 0. IERR 0; -1 data handling; -2 GELM(2) is not ISE or a coordinate record beyond
// the group; -3 a property lookup failed; -4 a property record missing or of another type, a
// GELINT record whose word 2 is not 1, or an integration order outside 2..4; -5 WORK too small;
// -6 the kernel failed; -7 the store failed; -8 a node with fewer than 3 freedoms or more than
// 96 freedoms in all (said on the print file).
void CTCQ80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);

}  // namespace pelmox
