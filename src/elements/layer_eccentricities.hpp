// One layer of a layered or eccentric curved shell: its thickness at the nodes and its nodal
// eccentricities from the layer table (ten integer words per layer: word 7 constant thickness
// when 1, word 8 the thickness position in RARR, word 9 the alternative NWECC, word 10 the
// eccentricity position), and the node coordinates moved by them.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Layer ILAY of element ISEEX (NNOD nodes at XG, YG, ZG; VN(NNOD, 3, 3) the nodes' local axes,
// VN(i, 3, ·) the normal): THI, ECC(NNOD, 3) and XGI, YGI, ZGI. NWECC 0 none, -1 along the
// normal, 3 one vector for all nodes, 3·NNOD one per node. IERR 0; -3 NWECC below -1; -4 another
// positive NWECC; -5 a position outside IARR (NIARR words) or RARR (NRARR words).
void LECC80(Int ISEEX, Int ILAY, Int NNOD, const Real* XG, const Real* YG, const Real* ZG,
            const Int* IARR, Int NIARR, const Real* RARR, Int NRARR, const Real* VN, Real* XGI,
            Real* YGI, Real* ZGI, Real* THI, Real* ECC, Int& IERR);
// Layer ILAY of a sandwich shell whose layers share the element's thickness TH (NNOD nodes at
// XG, YG, ZG, normals XLAMBI(k, 3, ·)) by the per-cent shares THL, stacked from the bottom face:
// THLSUM the running sum (THL at layer 1), THI the layer thickness, ECC(NNOD, 3) the offset of
// its mid-surface along the normals and XGI, YGI, ZGI the moved nodes. IERR 0.
void ECCS30(const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int NNOD, Int ILAY,
            const Real* XLAMBI, Real THL, Real& THLSUM, Real* ECC, Real* XGI, Real* YGI, Real* ZGI,
            Real* THI, Int IEL, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
