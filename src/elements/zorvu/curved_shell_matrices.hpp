// Stiffness and mass of one layer of a curved thick shell (6-node triangle SCTS31/SCTS35,
// 8-node quadrilateral SCQS31/SCQS35), degenerated-solid elements with five freedoms per node
// (u, v, w along global X, Y, Z; rotations about the nodal V1, V2), and ESTR80, which turns
// a widened six-freedom matrix or load vectors from the nodal rotation systems to global axes.
// The element routines return the nodal rotation systems T(NNOD, 9) they formed; their error
// flags: -1 bad shape or degenerate normal, -2 an integration choice outside the rule tables,
// -3 singular Jacobian, -4 material vector normal to the shell; +3 an axis fallback (LNCS30).
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Stiffness EK(30,30) of a triangle layer: node blocks on and above the block diagonal.
// ANISTR <= -1 isotropic (E = EL(2), NY = EL(3), shear factor SHFAC, <= 1e-6 taken as and set
// to 1); >= 0 the anisotropic layer ELI of the MORSSEL record EL. INT the rule code 1..9, on
// return the number of points.
void SCTS31(Real* EK, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Real& SHFAC, Int ICODIR,
            Real* T, Int& INT, Int IWR, Int IPSW, Int& IERR);
// Stiffness EK(40,40) of a quadrilateral layer with NXI x NET Gauss points (1..3 each); a flat
// layer of constant thickness is integrated exactly through the thickness at its mid-surface.
void SCQS31(Real* EK, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Int ICODIR, Int NXI, Int NET,
            Real* T, Int IWR, Int IPSW, Int& IERR);
// Consistent mass EM(30,30) of a triangle layer of density RO with rotary inertia; IDIAG 1
// also its diagonal EMD(30) scaled to keep the translational and the rotary totals (zero when
// those totals are zero). INT as for SCTS31.
void SCTS35(Real* EM, Real* EMD, const Real* XG, const Real* YG, const Real* ZG, const Real* TH,
            Int IEL, Int ILAY, Real RO, Int& INT, Real* T, Int ICODIR, Int IDIAG, Int IWR,
            Int IPSW, Int& IERR);
// The same for a quadrilateral layer, EM(40,40), EMD(40), NXI x NET Gauss points (1..4 each).
void SCQS35(Real* EM, Real* EMD, const Real* XG, const Real* YG, const Real* ZG, const Real* TH,
            Int IEL, Int ILAY, Real RO, Int NXI, Int NET, Real* T, Int ICODIR, Int IDIAG, Int IWR,
            Int IPSW, Int& IERR);
// Consistent load vectors P(5 NNOD, NLV) of a triangle (SCTS33) or quadrilateral (SCQS33)
// layer: per node three forces in global axes and two moments about its V1, V2. ITYPE(4, k)
// flags the kinds of vector k (volume, normal pressure, area load, line load), ISL(3 or 6, k)
// its surfaces (1 lower face, 2 mid-surface, 3 upper face); Q holds the values vector by vector
// in kind order, a volume load 3 NNOD values, per flagged surface a pressure NNOD and an area
// load 3 NNOD, per flagged line (the first three flags serve lines and surfaces alike) three
// global components at each of its nodes. A pressure p acts as p n per unit area, n along the
// cross product of the surface's tangents; an area load on a face also loads the rotations, a
// volume load only on a curved layer or one of varying thickness; a line load loads forces only
// (a side its three nodes, a quadrilateral centre line all eight). The vectors are the products
// of the kernel matrices below (PRV630 ... PRC830, PRL630, EDGI30), each formed once a call.
// NGP the triangle rule code (as SCTS31; sides take min(NGP, 3) points), NGP1 x NGP2 the Gauss
// orders (1..4; lines 4-6 take NGP1 points, lines 1-3 NGP2); IFLAG the nodal-axes option, T
// the nodal systems formed. IERR -1 bad shape or degenerate normal, -2 an integration choice
// outside the tables, -3 singular Jacobian.
void SCTS33(Real* P, const Real* Q, const Int* ITYPE, const Int* ISL, const Real* XG,
            const Real* YG, const Real* ZG, const Real* TH, Real* T, Int& NGP, Int NLV, Int IFLAG,
            Int ISE, Int ILAY, Int IW, Int IPSW, Int& IERR);
void SCQS33(Real* P, const Real* Q, const Int* ITYPE, const Int* ISL, const Real* XG,
            const Real* YG, const Real* ZG, const Real* TH, Real* T, Int NGP1, Int NGP2, Int NLV,
            Int IFLAG, Int ISE, Int ILAY, Int IW, Int IPSW, Int& IERR);
// The element nodes (1-based, along the line) of load line LINE: triangle sides 1-3 (2 5 3,
// 1 6 3, 1 4 2); quadrilateral lines 1-6 (3 4 5, 2 6, 1 8 7, 7 6 5, 8 4, 1 2 3), 2 and 5 the
// centre lines. The count (2 or 3), 0 for a line the shape does not have; NODES may be null.
Int curvedShellLineNodes(bool triangle, Int LINE, Int* NODES);
// SIDM(3,3) = the integrals of L_a L_b ds along the quadratic side through the triangle nodes
// NODES(1..3) with NINT Gauss points (1..3): the consistent matrix of a side's line load.
void PRL630(Real* SIDM, const Real* XG, const Real* YG, const Real* ZG, const Int* NODES, Int NINT);
// Consistent load vector RL(5, NNOD) of an initial strain EPS + ZE DEPS (NNOD x 5 each, column
// by column: EPS1, EPS2, TAU12, TAU1Z, TAU2Z in material axes) in a triangle (SCTS34) or
// quadrilateral (SCQS34) layer: the integral of B^T D eps over the layer, in the kernel rows of
// SCTS33. ICN -1 / -10: column 1 alone as the normal strain in every in-plane direction,
// constant / linear through the thickness; 1 / 10: all five, turned from the material axes of
// DINT30 (ANISTR >= 0; AINV for the in-plane strains, the turn by DELTA for the shear pair).
// NIP the triangle rule code (1..9; on return the point count), IPROJ 1 the projected linear
// functions; NPXI x NPET Gauss orders 1..3. A flat layer of constant thickness is integrated in
// closed form through the thickness, any other at two points. IERR 0; 3 an axis fallback
// (LNCS30; RL complete); -1 bad shape or degenerate normal, -2 a rule outside 1..9 or an order
// outside 1..3, -3 singular Jacobian, -4 DINT30, -6 the strain transformation not invertible.
void SCTS34(Real* RL, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Int ICODIR, const Real* EPS,
            const Real* DEPS, Int ICN, Real* TNOD, Int& NIP, Int IPROJ, Int IWR, Int IPSW,
            Int& IERR);
void SCQS34(Real* RL, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Int ICODIR, const Real* EPS,
            const Real* DEPS, Int ICN, Real* TNOD, Int NPXI, Int NPET, Int IWR, Int IPSW,
            Int& IERR);
// The load kernels of a layer (NN = 6 for the triangle, 8 for the quadrilateral; column-major
// arrays, node i and k, component c, rotational freedom j: the fourth freedom of a node pairs
// with -V2, the fifth with +V1). TNOD the nodal systems (NN, 9); a triangle's ICODE is its rule
// code (1..9) and becomes the number of points, NGXI x NGET the quadrilateral's Gauss orders
// (1..4). IERR is never reset: 2 for a rule outside the tables (no point integrated), -3 a
// singular Jacobian (the kernel stops); either prints the kernel's error block on IWR.
// VOLM(NN, NN) = the integral over the layer's volume of N_i N_k; VOLR(2, NN, 3, NN) the moments
// about node H's axes of a load of component c at node k, arm the thickness coordinate times
// half the nodal thickness; NTH 1 (a flat layer of constant thickness: its mid-surface, no
// moments) or 2 (two points through the thickness).
void PRV630(Real* VOLM, Real* VOLR, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD,
            Int& ICODE, Int& NTH, Int IEL, Int IWR, Int IPSW, Int& IERR);
void PRV830(Real* VOLM, Real* VOLR, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* XIN,
            const Real* ETN, const Real* TNOD, Int NGXI, Int NGET, Int& NTH, Int IEL, Int IWR, Int IPSW, Int& IERR);
// Slice s = ZE + 2 (ZE -1 lower face, 0 mid-surface, +1 upper face) of PRSM(3 NN, NN, 3): the
// integral over that surface of N_i N_k times component c of its unit normal (along the cross
// product of the tangents), in row 3(i-1)+c.
void PRN630(Real* PRSM, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD, Int& ICODE,
            Real ZE, Int IEL, Int IWR, Int IPSW, Int& IERR);
void PRN830(Real* PRSM, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD, Int NGXI,
            Int NGET, Real ZE, Int IEL, Int IWR, Int IPSW, Int& IERR);
// Slice s of ARLM(NN, NN, 3), the integral over surface ZE of N_i N_k, and of ARLR(2, NN, 3, NN, 3),
// the moments of a face's traction about the nodal axes (arm ZE times half the nodal thickness;
// zero on the mid-surface).
void PRC630(Real* ARLM, Real* ARLR, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD,
            Int& ICODE, Real ZE, Int IEL, Int IWR, Int IPSW, Int& IERR);
void PRC830(Real* ARLM, Real* ARLR, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD,
            Int NGXI, Int NGET, Real ZE, Int IEL, Int IWR, Int IPSW, Int& IERR);
// The kernel matrices of a load call (sized for the quadrilateral), each formed at the first load
// case that needs it, and the side or line matrices LINE(8, 3) of each line.
struct CurvedShellLoadMatrices {
  bool volume = false;
  std::array<bool, 3> pressure{}, area{};
  std::array<bool, 6> lineFormed{};
  Int nth = 0;
  Real VOLM[64], VOLR[384], PRSM[576], ARLM[192], ARLR[1152], LINE[6 * 24];
  // Marks every matrix as not formed.
  void clear() {
    volume = false;
    pressure = {}, area = {};
    lineFormed = {};
  }
};
// What SCTS33/SCQS33 form from a layer's shape and rule alone: the nodal systems and the
// kernel matrices, kept by a caller that integrates several records of one layer.
struct CurvedShellLoadGeometry {
  bool formed = false;
  // The inputs it was formed from.
  bool triangle = false;
  Int code = 0, ngp1 = 0, ngp2 = 0, iflag = 0;
  Real xg[8] = {}, yg[8] = {}, zg[8] = {}, th[8] = {};
  // What the kernels gave from them.
  Real T[72] = {};
  CurvedShellLoadMatrices matrices;
};
// SCTS33 (TRIANGLE, NGP its rule code) or SCQS33 (NGP1 x NGP2) with the layer's shape kept in
// GEOM as curvedShellStrainLoads keeps it: P, T, IERR and every line are the kernel's for the
// same inputs; GEOM is not used while IPSW >= 4.
void curvedShellLoadVectors(CurvedShellLoadGeometry& GEOM, bool TRIANGLE, Real* P, const Real* Q, const Int* ITYPE,
                            const Int* ISL, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Real* T,
                            Int& NGP, Int NGP1, Int NGP2, Int NLV, Int IFLAG, Int ISE, Int ILAY, Int IW, Int IPSW,
                            Int& IERR);
// What SCTS34/SCQS34 form from a layer's shape and rule alone: the nodal systems and, at every
// integration level, the functions, the weighted Jacobian determinant, the local axes and the
// strain matrix as the load sum takes it. A caller that integrates several load cases of one
// layer keeps it, so that the shape is worked once and not once a case.
struct CurvedShellStrainGeometry {
  // One point at one thickness coordinate.
  struct Level {
    Real N[8], ze, wdet, axes[9];
    // Flat constant layer: 2 B0 and (2/3) B1; otherwise B0 + ZE B1 (Z1 unused).
    Real Z0[200], Z1[200];
  };
  bool formed = false;
  // The inputs it was formed from.
  bool triangle = false, project = false;
  Int rule = 0, npet = 0, icodir = 0;
  Real xg[8] = {}, yg[8] = {}, zg[8] = {}, th[8] = {};
  // What the kernel gives from them.
  Int nip = 0, warning = 0;
  bool exact = false;
  Real T[72] = {};
  std::vector<Level> levels;
};
// SCTS34 (TRIANGLE) or SCQS34 (NIP x NPET the Gauss orders) with the layer's shape kept in GEOM:
// a call whose shape, axes choice and rule are those GEOM was formed from takes them from it,
// any other forms them as the kernel does and keeps them when the call succeeds. RL, TNOD, NIP,
// IERR and every line are the kernel's for the same inputs; GEOM is not used while IPSW >= 4
// (the traces of the shape routines).
void curvedShellStrainLoads(CurvedShellStrainGeometry& GEOM, bool TRIANGLE, Real* RL, const Real* XG,
                            const Real* YG, const Real* ZG, const Real* TH, Int IEL, Int ILAY, const Real* EL,
                            const Real* ELI, Real ANISTR, Int ICODIR, const Real* EPS, const Real* DEPS, Int ICN,
                            Real* TNOD, Int& NIP, Int NPET, Int IPROJ, Int IWR, Int IPSW, Int& IERR);
// Shared with the stress and geometric-stiffness kernels.
// The error block of a layer routine: flag, element and layer, "IN ERROR".
void curvedShellErrorBlock(Int IWR, std::string_view name, Int IERR, Int IEL, Int ILAY);
// The midside-node check of the 6-node (triangle) or 8-node layer: true, IERR -1 and the shape
// message on IWR when it fails; IERR untouched otherwise.
bool curvedShellBadShape(bool triangle, const Real* XG, const Real* YG, const Real* ZG, Int IWR,
                         Int& IERR);
// Local axes (columns x', y', z') at a point from its Jacobian J (rows dr/ds1, dr/ds2, dr/dze):
// z' the normal, x' along dr/ds1 for ICODIR < 1, else by LNCS30 (its warning 3 into IERR).
void curvedShellPointAxes(const Real* J, Int ICODIR, Real* axes, Int& IERR);
// Strain-displacement matrix B = B0 + ZE * B1 (5 rows, 5 * NNOD columns, column-major) of a
// point from the derivatives d1, d2, the thickness functions, G = J^-1, the local axes, T, TH.
void curvedShellStrainMatrix(Int nnod, const Real* d1, const Real* d2, const Real* thick,
                             const Real* G, const Real* axes, const Real* T, const Real* TH,
                             Real* B0, Real* B1);
// Turns X(NROW, NCOL) (six freedoms per node, NNOD nodes, node n's rotations about the rows of
// T) to global axes: ITRA 1 X := A^T X A (TTX work, N6 x N6), 3 TTX := A^T X (NCOL <= N6 load
// vectors), 2 TTX(5, N6) := X A^T. IERR -1..-3 dimensions that do not fit ITRA, -4 ITRA not
// 1..3 (X, TTX untouched, error lines on IW of /SAFE/); not written on success.
void ESTR80(Real* X, Real* TTX, const Real* T, Int ISE, Int NNOD, Int NROW, Int NCOL, Int ITRA,
            Int& IERR);

}  // namespace pelmox
