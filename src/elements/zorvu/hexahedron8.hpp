// The 8-node hexahedron LHEX (ELTYP 21) with nine incompatible modes (1 - xi^2, 1 - eta^2,
// 1 - zeta^2 in x, y and z) condensed at element level: the Jacobian kernel, the stiffness
// with its condensation matrices, the mass (consistent, row-sum or volume lumped) and the
// stresses at the Gauss points. Node order: nodes 1-4 on zeta = -1 from the corner
// xi = eta = +1 in the positive sense about zeta, nodes 5-8 above them.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The stiffness sums of each integration point formed four rows at a time (on by default; a
// test turns it off to compare with the plain loop word for word).
inline bool lhexStiffnessInQuads = true;

// DET := det J at (XI, ET, ZE) of the nodes X, Y, Z (8 each); with IOPT > 0 AJI (3x3) is
// cleared and, when DET > 0, set to J^-1 (AJI(j,i) = d(natural i)/d(x_j)).
void JALH30(Real* AJI, const Real* X, const Real* Y, const Real* Z, Real XI, Real ET, Real ZE,
            Real& DET, Int IOPT);
// Stiffness EK (24x24, full) of elasticity D (6x6, order xx, yy, zz, xy, yz, zx) with NIP (2
// or 3) points per direction; IOP >= 1 adds and condenses the modes and returns A1 (24x9) =
// Kci Kii^-1 and A2 (9x9) = Kii^-1. EKK (33x33) and DB (6x33) are work. IERR 0; -1 NIP illegal;
// -2 a determinant <= 0 at an integration point or (with the modes) at the centre; -3 the mode
// block not invertible. Error lines on IW whatever IPSW.
void LHEX31(Real* EK, Real* A1, Real* A2, const Real* D, const Real* XG, const Real* YG,
            const Real* ZG, Int NIP, Int IOP, Real* EKK, Real* DB, Int IDE, Int IW, Int IPSW,
            Int& IERR);
// LHEX31's EK, A1 and A2 with its IERR, written by the same operations, but without a line
// written and touching nothing outside its arguments (safe on any thread): a caller that meets
// a flag calls LHEX31 for its report.
void lhexStiffnessQuietly(Real* EK, Real* A1, Real* A2, const Real* D, const Real* XG,
                          const Real* YG, const Real* ZG, Int NIP, Int IOP, Real* EKK, Real* DB,
                          Int& IERR);
// A1 and A2 of LHEX31 with the modes (IOP 1) and nothing else: only the node-mode coupling and
// the mode block are integrated, each word with the operations LHEX31 gives it, so that both
// matrices equal LHEX31's bit for bit. IERR as LHEX31's, but no line is written (a caller that
// reports the failure calls LHEX31 for its error report).
void lhexCondensation(Real* A1, Real* A2, const Real* D, const Real* XG, const Real* YG,
                      const Real* ZG, Int NIP, Int& IERR);
// lhexCondensation for any thread: no line is written, not even SINV12's; false where it gives
// a negative flag.
bool lhexCondensationQuietly(Real* A1, Real* A2, const Real* D, const Real* XG, const Real* YG,
                             const Real* ZG, Int NIP);
// Whether LHEX32 with the modes (IOP > 0) and INT points a direction passes its checks on the
// element X, Y, Z (a Gauss rule of INT points, det J > 0 at the centre and at every point), so
// that it writes no line when its traces are off.
bool lhexStressPointsValid(const Real* X, const Real* Y, const Real* Z, Int INT);
// Mass EM (24x24) of density RHO: LUMP <= 0 consistent, 1 row sums on the diagonal (INT 2 or
// 3 points per direction), >= 2 RHO V / 8 on the diagonal (V = 8 det J at the centre). IERR 0,
// or -1 for an illegal INT with LUMP < 2.
void LHEX35(Real* EM, const Real* XG, const Real* YG, const Real* ZG, Real RHO, Int INT,
            Int LUMP, Int ID, Int IWR, Int IPSW, Int& IERR);
// Stresses SIG (6 x INT^3, order xx, yy, zz, xy, xz, yz) and point coordinates XS, YS, ZS at
// the INT^3 Gauss points (INT 2 or 3; xi fastest from + to -, eta from + to -, zeta slowest
// from - to +) from the displacements U (24), with the mode amplitudes from A1, A2 (IOP > 0),
// initial strains EPS0 and stresses SIG0 (6x8, IPSO 0 none, 1..3 both read). IERR 0; -1
// illegal INT (outputs untouched); -2 det J <= 0 at the centre (IOP > 0) or a point.
void LHEX32(Real* SIG, Real* XS, Real* YS, Real* ZS, const Real* A1, const Real* A2,
            const Real* D, const Real* X, const Real* Y, const Real* Z, const Real* U, Int IPSO,
            const Real* EPS0, const Real* SIG0, Int IOP, Int INT, Int ID, Int IWR, Int IPSW,
            Int& IERR);

// Load vectors P (24 x NR) from LOAD (24 x NR) by ILO: 1 body force RO·a (a = LOAD(1..3), the
// sign of the acceleration); 2 nodal tractions, 3 nodal pressures (pushing into the element) on
// face NGE (1..6); 4 linear edge load (LOAD(1..3) at the first, LOAD(4..6) at the second node)
// on edge NGE (1..12). IERR 0; -1 det J <= 0 (ILO 1); -2 face or edge outside its list (earlier
// cases kept); -3 ILO outside 1..4.
void LHEX33(Real* P, const Real* X, const Real* Y, const Real* Z, const Real* LOAD, Int ILO,
            const Int* NGE, Real RO, Int NR, Int ID, Int IWR, Int IPSW, Int& IERR);
// Initial-strain loads P (24 x NR) = int B^T D' eps0 dV - A1 FA of the nodal strains EC (48 x
// NR) with NIP (2, 3) points; with IOP > 0 FA (9 x NR) = the mode loads, condensed by A1. IERR
// 0; -1 NIP illegal (P, FA untouched); -2 det J <= 0 at a point or (IOP > 0) the centre.
void LHEX34(Real* P, const Real* A1, const Real* D, const Real* X, const Real* Y, const Real* Z,
            const Real* EC, Real* FA, Int NR, Int NIP, Int IOP, Int ID, Int IWR, Int IPSW,
            Int& IERR);

}  // namespace pelmox
