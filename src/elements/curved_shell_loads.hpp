// Surface and volume loads of the curved thick shells: LSST80, LVST80 (6-node triangles SCTS,
// MCTS, LCTS) and LSSQ80, LVSQ80 (8-node quadrilaterals SCQS, MCQS, LCQS). A BEUVLO record gives
// a force per unit volume (three global components a node, from word 8) for ILT1 and ILT2,
// integrated over the element's own volume (layered elements too). Each BEUSLO record gives a normal pressure (word 2 up to
// 1.5, one value a node) or an area load (three global components a node) on the lower face,
// the mid-surface or the upper face (word 8: 1, 2, 3; 0 taken as 2) for load case ILT1 and,
// when given, ILT2 (its block right after ILT1's). The kernel (SCTS33, SCQS33) forms the nodal
// forces and face moments; they are turned to six rows a node in global axes (moments about
// the nodal V1, V2 turned to X, Y, Z) and added into each load case's column. A positive
// pressure acts along the element normal (first in-plane tangent cross second).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

struct ElementLoadCall;

// The routines as the drivers ELST80 and ELSQ80 call them: arrays GELM and TH, options NGELM
// and NLAY. IERR 0; -1 data handling; -2 FILI80, FREF80 or the kernel failed, or a layered
// element (its surface loads are not taken yet); -4 an integration reference that is no GELINT
// record or whose word 2 is not 1, or whose counts the kernel has no rule for; -5 a surface
// outside 1-3 or an area or volume load whose word 6 is not 3 NNOD; -8 a volume record whose
// word 2 is below 1.5 (the record is printed with -5 and -8).
void lsstLoadRoutine(ElementLoadCall& call, Int& IERR);
void lssqLoadRoutine(ElementLoadCall& call, Int& IERR);
void lvstLoadRoutine(ElementLoadCall& call, Int& IERR);
void lvsqLoadRoutine(ElementLoadCall& call, Int& IERR);
// Line loads (BELLO2) LLST80, LLSQ80: forces, or moments (|LOTYP| 3) on each node's own
// rotational rows, along LINE (word 8; triangle sides 1-3, quadrilateral lines 1-6) with NDOF
// (word 6) three values a line node; on a layered element on the layer of word 4 (0: the first
// plate layer, IERR 1 when there are several, 2 when there is none, with the warning lines),
// the forces moved by its eccentricity (RSUM80). IERR -1 data handling; -2 a called step
// failed; -4 the integration reference; -5 LINE, NDOF or layer outside their ranges.
void llstLoadRoutine(ElementLoadCall& call, Int& IERR);
void llsqLoadRoutine(ElementLoadCall& call, Int& IERR);
// Temperature loads (BEISTE) LIST80, LISQ80: the layers' normal initial strains into the
// initial-strain area (block of load case L, layer k at column NLAY (L - 1) + k: EPS node by
// node, then DEPS) and their consistent vectors into the load column. Layered elements take
// their layers sorted through the thickness, the order of the stress recovery. IERR -1 data
// handling; -2 a called step failed; -4 the integration reference; -5 the layers do not fit
// the initial-strain area.
void listLoadRoutine(ElementLoadCall& call, Int& IERR);
void lisqLoadRoutine(ElementLoadCall& call, Int& IERR);
// Adds to the element vector R (NB rows, six a node) of layer ILAY of NLAY the moments e x F of
// its nodal forces about the element's nodes (ECC(NNOD, 3) the layer's offsets); R2 sums the
// layers (cleared at layer 1); at the last layer R becomes the total.
void RSUM80(Real* R, Real* R2, const Real* ECC, Int ISE, Int NNOD, Int NB, Int ILAY, Int NLAY, Int IWR,
            Int IPSW);

}  // namespace pelmox
