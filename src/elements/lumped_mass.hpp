// Element matrices before storage: a consistent mass lumped to its diagonal by column sums over
// the nodes (LUMA80), and the layers of a layered or eccentric curved shell moved from their own
// nodes to the reference nodes through the nodal offsets and summed (KSUM80). Neither fails.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Lumps the consistent mass EM (order NNOD·NDOF, node after node, translations first) into the
// vector EMLUMP, which may be EM itself. NDOF 3: translations only; 5: each rotation the column
// sum over both rotation rows of every node; 6 or more: over the matching rotation row. Traces
// on IWR when IPSW > 4.
void LUMA80(Real* EM, Real* EMLUMP, Int NNOD, Int NDOF, Int IWR, Int IPSW);

// Transforms layer ILAY's matrix EK1 (order NB = 6·NNOD, six freedoms per node) by the offsets
// ECC(NNOD, 3) to the reference nodes and accumulates the layers in EKSUM (zeroed at ILAY 1);
// from ILAY = NLAY on EK1 holds the sum of all layers. Traces on IWR from IPSW 7.
void KSUM80(Real* EK1, Real* EKSUM, const Real* ECC, Int ISE, Int NNOD, Int NB, Int ILAY,
            Int NLAY, Int IWR, Int IPSW);

}  // namespace pelmox
