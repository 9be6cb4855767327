// Load vectors of the quadratic solids (see the header). The three elements share one face
// kernel (a point loop over the face with the tangents taken from rows of the Jacobian), one
// way of applying a face kernel to nodal intensities, the inertia load from the packed
// consistent mass, and one initial-strain operator G = sum w det J B^T D' [N_k I6] that serves
// the single-case and the many-case routines alike. Fixed tables, no state between calls.
#include "elements/zorvu/quadratic_solid_loads.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/line_integration.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "elements/zorvu/quadratic_solid_stresses.hpp"
#include "elements/zorvu/quadratic_solids.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"

namespace pelmox {

namespace {

using zorvu::SolidPoint;

// The coordinate pointers refer to the caller's arrays and are not owned, so a Solid must not
// outlive the call that made it. The node count also fixes the sizes 3n and 6n of the load and
// strain columns.
struct Solid {
  const char* name;
  int nodes;
  const Real *X, *Y, *Z;
  Int IEL, IW, IPSW;
};

// --- Tables ----------------------------------------------------------------------------------

// Faces of the hexahedron in the order of the local nodes 1..8 of an 8-node face.
constexpr int kHexFace[6][8] = {{7, 8, 1, 9, 13, 20, 19, 12},   {5, 11, 17, 16, 15, 10, 3, 4},
                                {1, 2, 3, 10, 15, 14, 13, 9},   {7, 12, 19, 18, 17, 11, 5, 6},
                                {7, 6, 5, 4, 3, 2, 1, 8},       {19, 20, 13, 14, 15, 16, 17, 18}};
// Each row is corner, midside, corner, and its order is also the order of the three intensity
// slots in GI: for line code 1 the slots belong to nodes 1, 2 and 3.
constexpr int kHexEdge[12][3] = {{1, 2, 3},    {3, 4, 5},    {5, 6, 7},    {7, 8, 1},
                                 {1, 9, 13},   {3, 10, 15},  {5, 11, 17},  {7, 12, 19},
                                 {13, 14, 15}, {15, 16, 17}, {17, 18, 19}, {19, 20, 13}};
// Centre lines 13..24: face, true for the local line xi = 0, true when the line runs against
// its local direction.
struct CentreLine {
  // The local direction runs from face node 2 to 6 when alongEta is set, else from 8 to 4. With
  // reversed set, the first intensity slot of GI belongs to the far end of that direction.
  int face;
  bool alongEta;
  bool reversed;
};
// Line code c uses entry c - 13. Code 13 is face 5 from local node 8 to 4, which are element nodes
// 8 and 4. Code 17 is face 2 along eta, local nodes 2 and 6, which are element nodes 11 and 10;
// being reversed, it takes its first intensity at node 10 and its second at node 11.
constexpr CentreLine kHexCentre[12] = {{5, false, false}, {5, true, false}, {3, false, false},
                                       {3, true, false},  {2, true, true},  {2, false, false},
                                       {4, true, true},   {4, false, false}, {1, false, false},
                                       {1, true, false},  {6, true, false}, {6, false, true}};
// The two triangular faces have six nodes. Their trailing zeros are padding and no node numbers,
// so each loop over a face must stop at the count of 6 given for faces 4 and 5.
constexpr int kPrismFace[5][8] = {{3, 4, 5, 9, 14, 13, 12, 8},
                                  {5, 6, 1, 7, 10, 15, 14, 9},
                                  {1, 2, 3, 8, 12, 11, 10, 7},
                                  {1, 2, 3, 4, 5, 6, 0, 0},
                                  {14, 13, 12, 11, 10, 15, 0, 0}};
constexpr int kPrismEdge[9][3] = {{1, 2, 3},  {3, 4, 5},   {5, 6, 1},    {1, 7, 10},  {3, 8, 12},
                                  {5, 9, 14}, {10, 11, 12}, {12, 13, 14}, {14, 15, 10}};
constexpr CentreLine kPrismCentre[6] = {{3, false, false}, {3, true, false}, {1, false, false},
                                        {1, true, false},  {2, false, false}, {2, true, false}};
// Face k is the one on which volume coordinate k is zero; NTN10 relies on this when it places its
// points. Each row lists corners and midsides in turn around the face.
constexpr int kTetFace[4][6] = {
    {3, 4, 5, 9, 10, 8}, {5, 6, 1, 7, 10, 9}, {1, 2, 3, 8, 10, 7}, {1, 6, 5, 4, 3, 2}};
constexpr int kTetEdge[6][3] = {{1, 2, 3}, {3, 4, 5}, {5, 6, 1}, {1, 7, 10}, {3, 8, 10}, {5, 9, 10}};
// Natural coordinates of the local nodes 1..8 of an 8-node face (the line integrals' frame).
constexpr Real kFaceXi[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr Real kFaceEta[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

// The face table of NF faces and NN nodes as the column-major integer array IER(NF, NN).
template <int NF, int NN>
std::array<Int, NF * NN> faceTable(const int (&t)[NF][NN]) {
  // The face kernels read the table as IER[(face - 1) + NF * k]. For the hexahedron, face 2 and
  // local node 3 give word 1 + 6 * 2 = 13, which holds 17.
  std::array<Int, NF * NN> a{};
  for (int f = 0; f < NF; ++f)
    for (int k = 0; k < NN; ++k) a[f + NF * k] = t[f][k];
  return a;
}

// --- Traces ----------------------------------------------------------------------------------

void realLine(Int IW, std::string_view label, Real v) {
  const Real a[] = {v};
  zorvu::traceReals(IW, label, a);
}

void coordinateLines(const Solid& s) {
  zorvu::traceLine(s.IW, "NODAL POINT COORDINATES:");
  for (int k = 0; k < s.nodes; ++k) {
    const Real v[] = {static_cast<Real>(k + 1), s.X[k], s.Y[k], s.Z[k]};
    zorvu::traceReals(s.IW, "", v);
  }
}

// With n = 0 nothing is written; the hexahedron and prism load routines use that for their
// refusals, the tetrahedron asks for 3.
void blankLines(Int IW, int n) {
  for (int k = 0; k < n; ++k) zorvu::traceLine(IW, "");
}

// "*** ERROR RETURN FROM NAME ***" and the flag line with the routine's own label.
void errorHead(Int IW, const std::string& name, std::string_view flagLabel, Int IERR) {
  zorvu::traceLine(IW, "*** ERROR RETURN FROM " + name + " ***");
  zorvu::traceInt(IW, flagLabel, IERR);
}

// --- Shared integration ----------------------------------------------------------------------

int blockStart(int n, int i, int j) { return 9 * (i * n - i * (i - 1) / 2 + (j - i)); }

// FE(3i+d, l) = -sum_j m(i,j) GI(3j+d, l), m(i,j) the first word of block (i,j) of the packed
// consistent mass EM of n nodes: the inertia forces of the nodal accelerations.
void inertiaLoads(Real* FE, const Real* EM, int n, const Real* GI, Int NR) {
  for (Int l = 0; l < NR; ++l)
    for (int i = 0; i < n; ++i)
      for (int d = 0; d < 3; ++d) {
        // Only blocks with i <= j are stored, so a block below the diagonal is read from its
        // mirror image. For 20 nodes block (1,2), counted from 0, starts at word 9 * (20 + 1) =
        // 189. One scalar per block suffices because each direction d couples only with itself.
        Real s = 0.0;
        for (int j = 0; j < n; ++j)
          s += EM[i <= j ? blockStart(n, i, j) : blockStart(n, j, i)] * GI[3 * j + d + 3 * n * l];
        FE[3 * i + d + 3 * n * l] = -s;
      }
}

// The faces loaded by CODE of DIGITS decimal digits (the first face the highest digit); false
// for a negative code, a code of more digits, or a digit other than 0 or 1.
bool decodeFaces(Int code, int digits, bool* loaded) {
  // With six digits the code 100010 loads faces 1 and 5: 100010/100000 = 1, and the rest 10 first
  // gives a 1 at the fifth digit. A code with too many digits shows up as a leading quotient above
  // 1, as 1000000/100000 = 10. Code 0 is legal and loads no face. After a false return the flags
  // are only partly set.
  if (code < 0) return false;
  Int power = 1;
  for (int k = 1; k < digits; ++k) power *= 10;
  for (int f = 0; f < digits; ++f, power /= 10) {
    const Int digit = code / power;
    if (digit > 1) return false;
    loaded[f] = digit == 1;
    code -= digit * power;
  }
  return true;
}

// The face kernel of one face: page (leading dimension L) of int Na Nb dA (option 2) or of
// int Na Nb n_d dA (option 3; word d + 3(a + L b)), a, b the face's NF nodes F (1-based). The
// surface vector of each point is (sum CA_i row_i) x (sum CB_i row_i) of the Jacobian rows.
// Only a <= b is summed, then mirrored. False on a Jacobian failure (IERR set).
bool integrateFace(Real* page, int L, Int option, const Solid& s,
                   std::span<const SolidPoint> pts, const int* F, int NF, const Real* CA,
                   const Real* CB, Int& IERR) {
  // The page is cleared in full, including entries between a six-node face and the leading
  // dimension 8, because the sums below only add to it.
  const int words = option == 3 ? 3 * L * L : L * L;
  for (int k = 0; k < words; ++k) page[k] = 0.0;
  for (const SolidPoint& p : pts) {
    Real jac[9], jaci[9], detj = 0.0;
    // The solid's Jacobian is taken at the face points, since its rows hold the tangents. The test
    // below reads IERR itself, so the caller must enter with a flag that is not negative. On
    // failure the page keeps the points summed so far.
    JACI31(jac, jaci, detj, p.dn[0], p.dn[1], p.dn[2], s.X, s.Y, s.Z, s.IEL, s.nodes, s.IW,
           s.IPSW, IERR);
    if (IERR < 0) return false;
    Real ta[3], tb[3], n[3], u[3], len = 0.0;
    for (int j = 0; j < 3; ++j) {
      // Row i of the Jacobian is the derivative of (x, y, z) by natural coordinate i, so CA and CB
      // choose directions within the face. A pair such as {1, -1, 0} follows a side on which one
      // coordinate grows as another falls.
      ta[j] = tb[j] = 0.0;
      for (int i = 0; i < 3; ++i) {
        ta[j] += CA[i] * jac[i + 3 * j];
        tb[j] += CB[i] * jac[i + 3 * j];
      }
    }
    // CROS30 gives the product, its length and its unit vector. The length times the weight is the
    // area of the point, and the unit vector is used for pressures only, so tractions do not
    // depend on the order of CA and CB.
    CROS30(ta, tb, n, len, u);
    const Real S = p.w * len;
    for (int b = 0; b < NF; ++b)
      for (int a = 0; a <= b; ++a) {
        // F holds element node numbers from 1, while a and b count within the face and address the
        // page.
        const Real v = S * p.N[F[a] - 1] * p.N[F[b] - 1];
        if (option == 3) {
          for (int d = 0; d < 3; ++d) page[d + 3 * (a + L * b)] += v * u[d];
        } else {
          page[a + L * b] += v;
        }
      }
  }
  // N_a N_b is symmetric in a and b, and the normal does not depend on them, so all three words of
  // an option 3 entry can be copied as they are.
  for (int b = 0; b < NF; ++b)
    for (int a = 0; a < b; ++a) {
      if (option == 3) {
        for (int d = 0; d < 3; ++d) page[d + 3 * (b + L * a)] = page[d + 3 * (a + L * b)];
      } else {
        page[b + L * a] = page[a + L * b];
      }
    }
  return true;
}

// FE += the face kernel PAGE applied to the nodal tractions (option 2) or to the pressures in
// the first word of each node's slot of GI (option 3).
void applyFace(Real* FE, const Real* GI, Int option, const Real* page, int L, const int* F,
               int NF) {
  for (int a = 0; a < NF; ++a)
    for (int d = 0; d < 3; ++d) {
      // A pressure has one value per node, in the first of its three words; the other two are not
      // read. It acts along the surface vector of the kernel, while tractions act component by
      // component. The result is added, because neighbouring faces share edge nodes and a case may
      // load several faces.
      Real s = 0.0;
      for (int b = 0; b < NF; ++b) {
        const int nb = F[b] - 1;
        s += option == 3 ? page[d + 3 * (a + L * b)] * GI[3 * nb]
                         : page[a + L * b] * GI[3 * nb + d];
      }
      FE[3 * (F[a] - 1) + d] += s;
    }
}

void printPage(const Solid& s, std::string_view routine, Int option, Int JS, const Real* page,
               int L) {
  zorvu::traceInt(s.IW, "PAGE NO. (JS):", JS);
  zorvu::traceInt(s.IW, "OF THE ARRAY RNTN OR RNTCN FOR ELEMENT NO. (IEL):", s.IEL);
  if (option == 3) PRM630(page, 3 * L, L, s.IW);
  else PRM630(page, L, L, s.IW);
  zorvu::traceLine(s.IW, "LEAVING " + std::string(routine) + " FOR ELEMENT NO:" +
                             zorvu::formatLine("(I8,'  SURFACE NO:',I3)",
                                               {{FmtItem(s.IEL), FmtItem(JS)}}));
}

// Runs the face kernel of a routine NTNxx and its traces and error lines.
bool faceKernel(Real* page, int L, Int option, Int JS, const Solid& s, std::string_view routine,
                std::span<const SolidPoint> pts, const int* F, int NF, const Real* CA,
                const Real* CB, Int& IERR) {
  // Traces here start at IPSW 3, one level above those of the calling load routines, since this
  // runs once for each face formed.
  if (s.IPSW >= 3) {
    zorvu::traceInt(s.IW, "ENTERING " + std::string(routine) + " FOR ELEMENT ", s.IEL);
    zorvu::traceInt(s.IW, "PRESSURE OPTION (COMPONENT (2) OR NORMAL (3)) (IOPT)", option);
    zorvu::traceInt(s.IW, "SURFACE NO (JS)=", JS);
  }
  // The error line is written at any IPSW. From IPSW 3 on the partly summed page is printed as
  // well, else only the LEAVING line.
  if (!integrateFace(page, L, option, s, pts, F, NF, CA, CB, IERR)) {
    zorvu::traceLine(s.IW, "*** ERROR RETURN FROM " + std::string(routine) +
                               " ***     FOR ELEMENT NO:" +
                               zorvu::formatLine("(I8)", {{FmtItem(s.IEL)}}));
    if (s.IPSW >= 3) printPage(s, routine, option, JS, page, L);
    else
      zorvu::traceLine(s.IW, "LEAVING " + std::string(routine) + " FOR ELEMENT NO:" +
                                 zorvu::formatLine("(I8,'  SURFACE NO:',I3)",
                                                   {{FmtItem(s.IEL), FmtItem(JS)}}));
    return false;
  }
  if (s.IPSW >= 3) printPage(s, routine, option, JS, page, L);
  return true;
}

// A face number outside the table: -1 and the routine's lines.
bool faceNumberRefused(const Solid& s, std::string_view routine, Int JS, Int faces, Int& IERR) {
  // True means refused: the callers join this with their own test and return at once, with IERR =
  // -1 and no page written.
  if (JS >= 1 && JS <= faces) return false;
  IERR = -1;
  errorHead(s.IW, std::string(routine), "ERROR FLAG =", IERR);
  zorvu::traceInt(s.IW, "SURFACE NO (JS)=", JS);
  zorvu::traceInt(s.IW, "WHILE LEGAL VALUES ARE 1 TO ", faces);
  return true;
}

// Shape values and natural derivatives are evaluated together at one place, so N and dn in a point
// always belong to the same coordinates. The weight is stored as given; the area or volume factor
// is applied by whoever sums over the points.
SolidPoint hexPoint(Real xi, Real eta, Real zeta, Real w) {
  SolidPoint p;
  DSHX30(p.dn[0], p.dn[1], p.dn[2], xi, eta, zeta);
  SHHX30(p.N, xi, eta, zeta);
  p.w = w;
  return p;
}

// l1, l2 and l3 are passed on as they are and must sum to 1. The three derivative rows are those
// by l1, l2 and zeta, with l3 taken as dependent, which the tangent tables of NTN15 build on.
SolidPoint prismPoint(Real l1, Real l2, Real l3, Real zeta, Real w) {
  SolidPoint p;
  DSPR30(p.dn[0], p.dn[1], p.dn[2], l1, l2, l3, zeta);
  SHPR30(p.N, l1, l2, l3, zeta);
  p.w = w;
  return p;
}

// The four volume coordinates must sum to 1; here too they are passed on without a check.
SolidPoint tetPoint(Real l1, Real l2, Real l3, Real l4, Real w) {
  SolidPoint p;
  DSTE30(p.dn[0], p.dn[1], p.dn[2], l1, l2, l3, l4);
  SHTE30(p.N, l1, l2, l3, l4);
  p.w = w;
  return p;
}

// The NX x NY x NZ Gauss points of the hexahedron (zeta outermost, xi innermost).
std::vector<SolidPoint> hexRule(Int NX, Int NY, Int NZ) {
  // The buffers hold four points per direction, so the orders must have been checked before this
  // is called; hexInitialStrains admits 2 to 4. Orders 2, 2, 2 give eight points, the second
  // differing from the first in xi only.
  Real x[3][4], w[3][4];
  zorvu::hexGaussRule(NX, x[0], w[0]);
  zorvu::hexGaussRule(NY, x[1], w[1]);
  zorvu::hexGaussRule(NZ, x[2], w[2]);
  std::vector<SolidPoint> pts;
  for (Int k = 0; k < NZ; ++k)
    for (Int j = 0; j < NY; ++j)
      for (Int i = 0; i < NX; ++i)
        pts.push_back(hexPoint(x[0][i], x[1][j], x[2][k], w[0][i] * w[1][j] * w[2][k]));
  return pts;
}

// The line load of one load case along an edge or a centre line of an 8-node face (LOCAL the
// element nodes of its local nodes 1..8) through EDGI30, added into the column FE. EDGE: the
// three edge nodes as local nodes 1..3 with the quadratic intensities GI(1..9); otherwise a
// centre line with the linear intensities P1 at its local start and P2 at its end.
void lineLoad(Real* FE, const Solid& s, const int* local, bool edge, bool alongEta,
              const Real* P1, const Real* P2, const Real* GI, Int NG) {
  // The buffer is six pages of 8 x 3 words, and the page with the result depends on the K given to
  // EDGI30: it starts at 24 (K - 1). It is zeroed, as are the coordinates, of which an edge fills
  // only the first three.
  Real x[8] = {}, y[8] = {}, z[8] = {}, buf[144] = {};
  Int e = 0;
  if (edge) {
    for (int k = 0; k < 3; ++k)
      x[k] = s.X[local[k] - 1], y[k] = s.Y[local[k] - 1], z[k] = s.Z[local[k] - 1];
    const Int nodes[3] = {1, 2, 3};
    EDGI30(buf, x, y, z, kFaceEta, kFaceXi, nodes, -3, 3, NG, NG, e);
    // K is 3 for an edge, so its page starts at 24 * 2 = 48. Column i holds the loads at the three
    // nodes from a unit intensity at node i.
    const Real* R = buf + 48;
    for (int k = 0; k < 3; ++k)
      for (int d = 0; d < 3; ++d) {
        Real v = 0.0;
        for (int i = 0; i < 3; ++i) v += R[k + 8 * i] * GI[3 * i + d];
        FE[3 * (local[k] - 1) + d] += v;
      }
    return;
  }
  for (int k = 0; k < 8; ++k)
    x[k] = s.X[local[k] - 1], y[k] = s.Y[local[k] - 1], z[k] = s.Z[local[k] - 1];
  // The line xi = 0 runs from face node 2 to 6, the line eta = 0 from 8 to 4. P1 belongs to the
  // first node named here, so a reversed line is handled by the caller exchanging P1 and P2 and
  // not in this routine.
  const Int nodes[2] = {alongEta ? 2 : 8, alongEta ? 6 : 4};
  const Int K = alongEta ? 5 : 2;
  EDGI30(buf, x, y, z, kFaceEta, kFaceXi, nodes, alongEta ? 2 : -2, K, NG, NG, e);
  // K = 5 gives word 96 and K = 2 word 24. The two columns are the loads from unit intensities at
  // the start and the end of the line. All eight face nodes receive a share, since the corner
  // functions do not vanish along a centre line.
  const Real* R = buf + 24 * (K - 1);
  for (int k = 0; k < 8; ++k)
    for (int d = 0; d < 3; ++d) FE[3 * (local[k] - 1) + d] += R[k] * P1[d] + R[k + 8] * P2[d];
}

// --- Initial strains -------------------------------------------------------------------------

// G (3n x 6n) := sum over the points of w det J B^T D' [N_1 I6 ... N_n I6], strains in the order
// (xx, yy, zz, xy, xz, yz). False on a Jacobian failure (IERR set, G partial).
bool initialStrainOperator(std::vector<Real>& G, const Solid& s, std::span<const SolidPoint> pts,
                           const Real* D, Int& IERR) {
  // G has 3n rows and 6n columns, 60 x 120 for the hexahedron. It depends on geometry, elasticity
  // and rule but not on the strains, so one G serves any number of load cases.
  const int n = s.nodes, rows = 3 * n;
  G.assign(static_cast<size_t>(rows) * 6 * n, 0.0);
  Real DP[36];
  // DP is D put into the shear order used for the strain columns below. Working with D itself
  // would pair the shear strains with the wrong moduli.
  zorvu::exchangeShearRows(D, DP);
  for (const SolidPoint& p : pts) {
    Real jac[9], jaci[9], detj = 0.0;
    JACI31(jac, jaci, detj, p.dn[0], p.dn[1], p.dn[2], s.X, s.Y, s.Z, s.IEL, n, s.IW, s.IPSW,
           IERR);
    if (IERR < 0) return false;
    const Real f = p.w * detj;
    for (int a = 0; a < n; ++a) {
      // g is the gradient of N_a in x, y, z, already multiplied by weight and determinant, so no
      // factor of the point is needed further down.
      Real g[3];
      for (int j = 0; j < 3; ++j)
        g[j] = f * (jaci[j] * p.dn[0][a] + jaci[j + 3] * p.dn[1][a] + jaci[j + 6] * p.dn[2][a]);
      // col[d] is the strain from a displacement of node a in direction d, in the order xx, yy,
      // zz, xy, xz, yz. A displacement in x, for example, gives gx in xx, gy in xy and gz in xz
      // and nothing else.
      const std::array<Real, 6> col[3] = {{g[0], 0, 0, g[1], g[2], 0},
                                          {0, g[1], 0, g[0], 0, g[2]},
                                          {0, 0, g[2], 0, g[0], g[1]}};
      for (int d = 0; d < 3; ++d) {
        Real m[6];
        for (int c = 0; c < 6; ++c) {
          m[c] = 0.0;
          for (int r = 0; r < 6; ++r) m[c] += col[d][r] * DP[r + 6 * c];
        }
        const int row = 3 * a + d;
        // The strain at the point is interpolated from the nodal strains with the element's own
        // shape functions, so the six entries of m are spread over the 6 x 6 blocks of all nodes k
        // with weights N_k.
        for (int k = 0; k < n; ++k)
          for (int c = 0; c < 6; ++c) G[row + rows * (6 * k + c)] += m[c] * p.N[k];
      }
    }
  }
  return true;
}

// Midside strains of one load case := the mean of their two corners.
// FE (3n) := G EPS (6n).
void applyOperator(Real* FE, const std::vector<Real>& G, const Real* eps, int n) {
  const int rows = 3 * n;
  for (int r = 0; r < rows; ++r) FE[r] = 0.0;
  // The loops run column by column because G is stored that way; with rows outermost each step
  // would jump by a whole column.
  for (int c = 0; c < 6 * n; ++c)
    for (int r = 0; r < rows; ++r) FE[r] += G[r + rows * c] * eps[c];
}

// The initial-strain loads of NR cases: EPS0I taken case by case with the midside columns of
// PAIRS the mean of their corners (on a copy), then G times it. The exit trace with IPSW >= 2;
// a Jacobian failure gives the error lines and FEPS0 zero.
void initialStrainLoads(Real* FEPS0, const Solid& s, std::span<const SolidPoint> pts,
                        const Real* D, const Real* EPS0I, Int NR,
                        std::span<const std::array<int, 3>> pairs, Int& IERR) {
  const int n = s.nodes;
  for (Int k = 0; k < 3 * n * NR; ++k) FEPS0[k] = 0.0;
  // A negative NR would become a huge size in the conversion to size_t, so it is cut to zero
  // first. The zeros are also what the trace prints when the operator fails before any case has
  // been interpolated.
  std::vector<Real> G, eps(static_cast<std::size_t>(6 * n * std::max<Int>(NR, 0)), 0.0);
  // The operator is formed once, before the loop over the cases. If the Jacobian fails at any
  // point its partial sum is dropped, and no case gets a load.
  if (!initialStrainOperator(G, s, pts, D, IERR)) {
    for (Int k = 0; k < 3 * n * NR; ++k) FEPS0[k] = 0.0;
    zorvu::traceLine(s.IW, "*** ERROR RETURN FROM " + std::string(s.name) + " ***");
  } else {
    for (Int l = 0; l < NR; ++l) {
      // The copy matters: EPS0I belongs to the caller and stays as given, while the loads come
      // from strains that are linear along each edge.
      zorvu::edgeLinearStrains(EPS0I + 6 * n * l, eps.data() + 6 * n * l, n, pairs);
      applyOperator(FEPS0 + 3 * n * l, G, eps.data() + 6 * n * l, n);
    }
    // A normal end without tracing is silent. The failing path does not return here and so writes
    // its LEAVING line at any IPSW.
    if (s.IPSW < 2) return;
  }
  if (s.IPSW >= 2) {
    zorvu::traceLine(s.IW, "THE INITIAL STRAIN VECTOR(S) (EPS0I) AFTER INTERPOLATION :");
    PRM630(eps.data(), 6 * n, NR, s.IW);
    zorvu::traceInt(s.IW, "THE FORCE VECTOR(S) DUE TO INITIAL STRAIN FOR ELEMENT NO:", s.IEL);
    PRM630(FEPS0, 3 * n, NR, s.IW);
  }
  zorvu::traceInt(s.IW, "LEAVING " + std::string(s.name) + " FOR ELEMENT ", s.IEL);
}

// Entry trace of the initial-strain routines.
void initialStrainEntry(const Solid& s, const Real* D, const Real* EPS0I, Int NR) {
  zorvu::traceInt(s.IW, "ENTERING " + std::string(s.name) + " FOR ELEMENT ", s.IEL);
  coordinateLines(s);
  zorvu::traceLine(s.IW, "ELASTICITY MATRIX (D):");
  PRM630(D, 6, 6, s.IW);
  zorvu::traceLine(s.IW, "THE INITIAL STRAIN VECTOR(S) BEFORE INTERPOLATION :");
  PRM630(EPS0I, 6 * s.nodes, NR, s.IW);
}

void callerLines(const Solid& s) {
  zorvu::traceInt(s.IW, "ELEMENT NUMBER (IEL)=", s.IEL);
  zorvu::traceInt(s.IW, "WRITE UNIT (IW)=", s.IW);
  zorvu::traceInt(s.IW, "PRINT SWITCH (IPSW)=", s.IPSW);
}

// --- The XX33 frame --------------------------------------------------------------------------

// Inputs of an XX33 routine (entry trace and refusal dump).
void loadInputs(const Solid& s, const Real* GI, const Int* IGEO, Int IOPT, Real RO, Int NR,
                const std::vector<std::pair<std::string, Int>>& orders) {
  coordinateLines(s);
  zorvu::traceLine(s.IW, "THE ACCELERATION- OR LOAD INTENSITY-VECTORS (GI) FOR THE DIFFERENT "
                         "LOADCASES. STORED NODEWISE :");
  // PRM630 is called only for a positive number of cases; the codes below are skipped for NR <= 0
  // by their loop.
  if (NR > 0) PRM630(GI, 3 * s.nodes, NR, s.IW);
  zorvu::traceLine(s.IW, "THE GEOMETRY SPECIFICATIONS (IGEO) FOR THE DIFFERENT LOADCASES :");
  for (Int l = 0; l < NR; ++l)
    zorvu::traceLine(s.IW, zorvu::formatLine("(2I10)", {{FmtItem(l + 1), FmtItem(IGEO[l])}}));
  zorvu::traceInt(s.IW, "LOAD OPTION (IOPT)=", IOPT);
  realLine(s.IW, "SPECIFIC MASS (RO)=", RO);
  zorvu::traceInt(s.IW, "NUMBER OF LOADCASES (NR)=", NR);
  for (const auto& [label, v] : orders) zorvu::traceInt(s.IW, label, v);
  callerLines(s);
}

// Exit trace and LEAVING line of an XX33 routine.
void loadExit(const Solid& s, const Real* FE, Int NR) {
  zorvu::traceInt(s.IW,
                  "THE FORCE VECTOR (FE) FOR THE SPECIFIED LOADCASES DUE TO BODY, SURFACE OR "
                  "LINE FORCES FOR ELEMENT NO :",
                  s.IEL);
  if (NR > 0) PRM630(FE, 3 * s.nodes, NR, s.IW);
}

// An XX33 refusal: flag, head and the case's lines, then the inputs (IPSW < 2) or the exit
// trace, and the LEAVING line.
struct LoadCall {
  // The three load routines fill this by brace lists, so a field moved or inserted here has to be
  // matched in each of them. FE is held as a pointer, which means the exit trace shows the loads
  // as they stand at that moment. The entries of orders are copies taken when the object is built.
  Solid s;
  const Real* FE;
  const Real* GI;
  const Int* IGEO;
  Int IOPT;
  Real RO;
  Int NR;
  std::vector<std::pair<std::string, Int>> orders;
  std::string flagLabel;
  int blankBefore;

  // For refusals found before or during the checks, while FE is still zero. From IPSW 2 on the
  // inputs have already been printed by enter, so they are written here only below that level; the
  // error lines and the LEAVING line come at any level.
  void refuse(Int flag, Int& IERR, const std::vector<std::string>& lines) const {
    IERR = flag;
    blankLines(s.IW, blankBefore);
    errorHead(s.IW, s.name, flagLabel, IERR);
    for (const auto& l : lines) zorvu::traceLine(s.IW, l);
    if (s.IPSW < 2) loadInputs(s, GI, IGEO, IOPT, RO, NR, orders);
    else loadExit(s, FE, NR);
    leave();
  }
  // A called routine's negative flag.
  void failed(Int flag, Int& IERR) const {
    // Hands on the flag of the called routine unchanged. FE is not cleared: after a failing face
    // kernel it holds what the faces before it have added.
    IERR = flag;
    zorvu::traceLine(s.IW, "*** ERROR RETURN FROM " + std::string(s.name) + " ***");
    if (s.IPSW >= 2) loadExit(s, FE, NR);
    leave();
  }
  void enter() const {
    if (s.IPSW < 2) return;
    zorvu::traceInt(s.IW, "ENTERING " + std::string(s.name) + " FOR ELEMENT ", s.IEL);
    loadInputs(s, GI, IGEO, IOPT, RO, NR, orders);
  }
  void finish() const {
    if (s.IPSW < 2) return;
    loadExit(s, FE, NR);
    leave();
  }
  void leave() const {
    zorvu::traceInt(s.IW, "LEAVING " + std::string(s.name) + " FOR ELEMENT ", s.IEL);
  }
};

std::string valueText(std::string_view label, Int v) {
  return std::string(label) + zorvu::formatLine("(I8)", {{FmtItem(v)}});
}

// Checks the face codes of all load cases; false (with -2 and the lines) at the first code that
// is not made of DIGITS digits 0 or 1.
bool faceCodesLegal(const LoadCall& call, int digits, Int& IERR) {
  // All codes are checked before the first face is integrated, so a wrong code in the last case
  // still leaves FE zero for every case. The flags decoded here are thrown away; faceLoads decodes
  // them again. Six entries are enough for the hexahedron, the solid with the most faces.
  bool loaded[6];
  for (Int l = 0; l < call.NR; ++l)
    if (!decodeFaces(call.IGEO[l], digits, loaded)) {
      call.refuse(-2, IERR,
                  {valueText("IGEO=", call.IGEO[l]) + valueText(" FOR LOADCASE", l + 1),
                   "WHILE EACH OF ITS " + std::to_string(digits) +
                       " DIGITS IS TO BE 0 OR 1"});
      return false;
    }
  return true;
}

// Checks the line codes of all load cases against 1..LINES; false with -1 and the lines.
bool lineCodesLegal(const LoadCall& call, Int lines, Int& IERR) {
  // Line codes start at 1, since a case names exactly one line; 0 is refused here, although as a
  // face code it means no load.
  for (Int l = 0; l < call.NR; ++l)
    if (call.IGEO[l] < 1 || call.IGEO[l] > lines) {
      call.refuse(-1, IERR,
                  {valueText("LINE CODE (IGEO)=", call.IGEO[l]) +
                       valueText(" FOR LOADCASE", l + 1),
                   "WHILE LEGAL VALUES ARE 1 TO " + std::to_string(lines)});
      return false;
    }
  return true;
}

// Face loads of all load cases: the kernel of a face is formed by MAKE(face, page) the first
// time a case loads it; false when MAKE fails (IERR set).
template <class Make>
bool faceLoads(Real* FE, const Real* GI, const Int* IGEO, Int IOPT, Int NR, int nodes,
               int faces, int L, const int* table, int tableWidth, const int* faceNodes,
               Make make) {
  // Each face has a slot of 3 L^2 words, the size option 3 needs; option 2 uses its first L^2
  // words. For L = 8 the slots are 192 words apart with either option.
  std::vector<Real> pages(static_cast<size_t>(3 * L * L * faces));
  std::vector<bool> formed(faces, false);
  bool loaded[6];
  for (Int l = 0; l < NR; ++l) {
    // The result needs no test because the callers have passed every code through faceCodesLegal
    // first.
    decodeFaces(IGEO[l], faces, loaded);
    for (int f = 0; f < faces; ++f) {
      if (!loaded[f]) continue;
      Real* page = pages.data() + 3 * L * L * f;
      // A kernel depends on the face and the option but not on the intensities, so it is formed
      // once and kept. If five cases load face 2, it is integrated for the first of them and only
      // applied for the other four.
      if (!formed[f]) {
        if (!make(f + 1, page)) return false;
        formed[f] = true;
      }
      applyFace(FE + 3 * nodes * l, GI + 3 * nodes * l, IOPT, page, L, table + tableWidth * f,
                faceNodes[f]);
    }
  }
  return true;
}

}  // namespace

// --- Hexahedron ------------------------------------------------------------------------------

void NTN20(Real* RNTN, Real* RNTCN, const Real* XG, const Real* YG, const Real* ZG, Int IOPT,
           Int JS, Int INTXI, Int INTET, Int INTZE, const Real* XIP, const Real* ETP,
           const Real* ZEP, const Real* WTXI, const Real* WTET, const Real* WTZE, const Int* IER,
           Int IEL, Int IW, Int IPSW, Int& IERR) {
  const Solid s{"NTN20", 20, XG, YG, ZG, IEL, IW, IPSW};
  IERR = 0;
  // Option 1 is a body load without a face kernel: the routine returns with IERR = 0 and no page
  // written, even for a face number outside the table.
  if (IOPT == 1 || faceNumberRefused(s, "NTN20", JS, 6, IERR)) return;
  // The fixed coordinate is a one-point rule of weight 1; the tangent rows of each face make
  // the surface vector point into an element of positive Jacobian.
  static constexpr int kRows[6][2] = {{1, 2}, {2, 1}, {2, 0}, {0, 2}, {0, 1}, {1, 0}};
  // Faces 1 and 2 fix xi, 3 and 4 eta, 5 and 6 zeta, the odd one at -1 and the even one at +1. JS
  // = 4 gives fixed = 1 and value = 1, the face eta = +1. The addresses of value and one stand in
  // for the rule of that direction, so both must live until the points are built.
  const int fixed = static_cast<int>((JS - 1) / 2);
  const Real value = JS % 2 == 1 ? -1.0 : 1.0, one = 1.0;
  const Int count[3] = {fixed == 0 ? 1 : INTXI, fixed == 1 ? 1 : INTET, fixed == 2 ? 1 : INTZE};
  const Real* x[3] = {fixed == 0 ? &value : XIP, fixed == 1 ? &value : ETP,
                      fixed == 2 ? &value : ZEP};
  const Real* w[3] = {fixed == 0 ? &one : WTXI, fixed == 1 ? &one : WTET,
                      fixed == 2 ? &one : WTZE};
  std::vector<SolidPoint> pts;
  // The loop of the fixed direction runs once, which makes the triple loop the two-way rule of the
  // face.
  for (Int k = 0; k < count[2]; ++k)
    for (Int j = 0; j < count[1]; ++j)
      for (Int i = 0; i < count[0]; ++i)
        pts.push_back(hexPoint(x[0][i], x[1][j], x[2][k], w[0][i] * w[1][j] * w[2][k]));
  int F[8];
  for (int k = 0; k < 8; ++k) F[k] = static_cast<int>(IER[(JS - 1) + 6 * k]);
  Real CA[3] = {}, CB[3] = {};
  CA[kRows[JS - 1][0]] = 1.0;
  CB[kRows[JS - 1][1]] = 1.0;
  // A page has 3 * 64 = 192 words for normals and 64 for tractions, and only the array of the
  // chosen option is addressed. A Jacobian failure reaches the caller through IERR alone.
  Real* page = (IOPT == 3 ? RNTCN + 192 * (JS - 1) : RNTN + 64 * (JS - 1));
  faceKernel(page, 8, IOPT, JS, s, "NTN20", pts, F, 8, CA, CB, IERR);
}

void IHEX33(Real* FE, const Real* XG, const Real* YG, const Real* ZG, const Real* GI,
            const Int* IGEO, Int IOPT, Real RO, Int NR, Int INTXI, Int INTET, Int INTZE, Int IEL,
            Int IW, Int IPSW, Int& IERR) {
  // Line loads integrate along the line alone (the caller's orders stay as they are).
  if (IOPT == 4) INTET = INTZE = 1;
  // The orders are copied into the call object here, so for line loads the traces show the value 1
  // set just above for the two unused directions.
  const LoadCall call{{"IHEX33", 20, XG, YG, ZG, IEL, IW, IPSW},
                      FE, GI, IGEO, IOPT, RO, NR,
                      {{"NUMBER OF INTEGRATION POINTS IN THE XI-DIRECTION (INTXI)=", INTXI},
                       {"NUMBER OF INTEGRATION POINTS IN THE ETA-DIRECTION (INTET)=", INTET},
                       {"NUMBER OF INTEGRATION POINTS IN THE ZETA-DIRECTION (INTZE)=", INTZE}},
                      "ERROR FLAG =", 0};
  IERR = 0;
  call.enter();
  if (IPSW >= 2) zorvu::traceLine(IW, "VALUES ARE 2,3 AND 4 (ONLY 3 AND 4 IF IOPT=1)");
  // Cleared before the checks, so that each refusal returns zero loads, and because faces and
  // lines add into FE.
  for (Int k = 0; k < 60 * NR; ++k) FE[k] = 0.0;
  const std::string orders = "INTXI=" + std::to_string(INTXI) + ", INTET=" +
                             std::to_string(INTET) + ", INTZE=" + std::to_string(INTZE);
  auto within = [](Int n, Int lo, Int hi) { return n >= lo && n <= hi; };
  if (IOPT < 1 || IOPT > 4) return call.refuse(-1, IERR, {});
  if (IOPT == 1) {
    // The mass has products of two quadratic shape functions, a higher degree than the face loads,
    // and two points per direction are refused for it.
    if (!within(INTXI, 3, 4) || !within(INTET, 3, 4) || !within(INTZE, 3, 4))
      return call.refuse(-1, IERR,
                         {orders, "AT LEAST ONE OF THESE VALUES IS EQUAL TO TWO. THIS IS NOT",
                          " LEGAL WHEN IOPT=1"});
    // Twenty nodes have 20 * 21/2 = 210 stored blocks of 9 words, 1890 in all. The size must fit
    // blockStart, through which inertiaLoads reads the array.
    std::vector<Real> em(1890);
    Int e = 0;
    IHEX35(em.data(), em.data(), XG, YG, ZG, RO, INTXI, INTET, INTZE, 0, IEL, IW, IPSW, e);
    if (e < 0) return call.failed(e, IERR);
    inertiaLoads(FE, em.data(), 20, GI, NR);
  } else if (IOPT == 4) {
    if (!within(INTXI, 1, 4))
      return call.refuse(-1, IERR, {orders, "WHILE LEGAL VALUES ARE 1,2,3 AND 4 ALONG A LINE"});
    if (!lineCodesLegal(call, 24, IERR)) return;
    for (Int l = 0; l < NR; ++l) {
      // Codes 1..12 are edges with three intensity slots, 13..24 centre lines with two. The slots
      // are the first ones of the case's 60 words and are not placed by node number.
      const Int c = IGEO[l];
      const Real* g = GI + 60 * l;
      if (c <= 12) {
        lineLoad(FE + 60 * l, call.s, kHexEdge[c - 1], true, false, nullptr, nullptr, g, INTXI);
      } else {
        // The centre line table is looked up with c - 13. A reversed line exchanges the two slots,
        // so that P1 always meets the local start of the line.
        const CentreLine& cl = kHexCentre[c - 13];
        lineLoad(FE + 60 * l, call.s, kHexFace[cl.face - 1], false, cl.alongEta,
                 cl.reversed ? g + 3 : g, cl.reversed ? g : g + 3, g, INTXI);
      }
    }
  } else {
    if (!within(INTXI, 2, 4) || !within(INTET, 2, 4) || !within(INTZE, 2, 4))
      return call.refuse(-1, IERR, {orders, "WHILE LEGAL VALUES ARE 2,3 AND 4"});
    if (!faceCodesLegal(call, 6, IERR)) return;
    Real xp[3][4] = {}, wp[3][4] = {};
    zorvu::hexGaussRule(INTXI, xp[0], wp[0]);
    zorvu::hexGaussRule(INTET, xp[1], wp[1]);
    zorvu::hexGaussRule(INTZE, xp[2], wp[2]);
    const auto ier = faceTable(kHexFace);
    static constexpr int kNodesPerFace[6] = {8, 8, 8, 8, 8, 8};
    Int e = 0;
    // page is the slot that faceLoads chose, while NTN20 adds its own offset for JS; base is moved
    // back by that offset so that both meet. With option 2 and face 3 the slot starts at word 384,
    // base at 384 - 128 = 256, and the kernel adds 128 again.
    auto make = [&](Int JS, Real* page) {
      // One work array serves as RNTN and RNTCN; the kernel writes page JS of either.
      Real* base = page - (IOPT == 3 ? 192 : 64) * (JS - 1);
      NTN20(base, base, XG, YG, ZG, IOPT, JS, INTXI, INTET, INTZE, xp[0], xp[1], xp[2], wp[0],
            wp[1], wp[2], ier.data(), IEL, IW, IPSW, e);
      return e >= 0;
    };
    if (!faceLoads(FE, GI, IGEO, IOPT, NR, 20, 6, 8, &kHexFace[0][0], 8, kNodesPerFace, make))
      return call.failed(e, IERR);
  }
  call.finish();
}

// --- Prism -----------------------------------------------------------------------------------

void NTN15(Real* RNTN, Real* RNTCN, const Real* XG, const Real* YG, const Real* ZG, Int IOPT,
           Int JS, Int INTXI, Int INTZE, Int INTT, const Real* XIP, const Real* ZEP,
           const Real* RL1P, const Real* RL2P, const Real* RL3P, const Real* WTXI,
           const Real* WTZE, const Real* WK, const Int* IER, Int IEL, Int IW, Int IPSW,
           Int& IERR) {
  const Solid s{"NTN15", 15, XG, YG, ZG, IEL, IW, IPSW};
  IERR = 0;
  if (IOPT == 1 || faceNumberRefused(s, "NTN15", JS, 5, IERR)) return;
  std::vector<SolidPoint> pts;
  if (JS <= 3) {
    for (Int j = 0; j < INTZE; ++j)
      for (Int k = 0; k < INTXI; ++k) {
        // xi from -1 to 1 becomes the area coordinate a from 0 to 1, with b = 1 - a. That halves
        // the length, hence the factor 0.5 in the weight: a one-point rule with xi = 0 and weight
        // 2 gives a = b = 0.5 and weight 1 along the side.
        const Real a = 0.5 * (1.0 + XIP[k]), b = 0.5 * (1.0 - XIP[k]);
        const Real w = 0.5 * WTXI[k] * WTZE[j];
        if (JS == 1) pts.push_back(prismPoint(0.0, a, b, ZEP[j], w));
        else if (JS == 2) pts.push_back(prismPoint(a, 0.0, b, ZEP[j], w));
        else pts.push_back(prismPoint(a, b, 0.0, ZEP[j], w));
      }
  } else {
    for (Int k = 0; k < INTT; ++k)
      pts.push_back(prismPoint(RL1P[k], RL2P[k], RL3P[k], JS == 4 ? -1.0 : 1.0, WK[k]));
  }
  // Tangent combinations of the Jacobian rows (d/dRL1, d/dRL2, d/dZE) of each face.
  static constexpr Real kA[5][3] = {{0, 1, 0}, {0, 0, 1}, {1, -1, 0}, {1, 0, 0}, {0, 1, 0}};
  // Each pair of rows spans the face on which one coordinate is fixed. On face 3, where RL3 = 0,
  // RL1 grows as RL2 falls, so its first tangent is row 1 minus row 2. Exchanging kA and kB for a
  // face would turn its pressure loads round.
  static constexpr Real kB[5][3] = {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  const int NF = JS <= 3 ? 8 : 6;
  int F[8];
  // Only NF entries are set; for a triangular face the last two of F stay unset and are not read.
  for (int k = 0; k < NF; ++k) F[k] = static_cast<int>(IER[(JS - 1) + 5 * k]);
  Real* page = (IOPT == 3 ? RNTCN + 192 * (JS - 1) : RNTN + 64 * (JS - 1));
  faceKernel(page, 8, IOPT, JS, s, "NTN15", pts, F, NF, kA[JS - 1], kB[JS - 1], IERR);
}

void IPRI33(Real* FE, const Real* XG, const Real* YG, const Real* ZG, const Real* GI,
            const Int* IGEO, Int IOPT, Real RO, Int NR, Int INTZE, Int INTXI, Int INTT, Int IEL,
            Int IW, Int IPSW, Int& IERR) {
  if (IOPT == 4) INTZE = INTT = 1;
  const LoadCall call{{"IPRI33", 15, XG, YG, ZG, IEL, IW, IPSW},
                      FE, GI, IGEO, IOPT, RO, NR,
                      {{"NUMBER OF INTEGRATION POINTS ALONG THE LINES (INTXI)=", INTXI},
                       {"NUMBER OF INTEGRATION POINTS IN THE ZETA-DIRECTION (INTZE)=", INTZE},
                       {"NUMBER OF INTEGRATION POINTS IN THE TRIANGLE PLANE (INTT)=", INTT}},
                      "ERROR FLAG=", 0};
  IERR = 0;
  call.enter();
  for (Int k = 0; k < 45 * NR; ++k) FE[k] = 0.0;
  Real l1[7] = {}, l2[7] = {}, l3[7] = {}, wk[7] = {};
  if (IOPT != 4) {
    // Tested before TRIN30 is asked for a rule, and before IOPT itself, so with both wrong the
    // message is the one about INTT. Line loads pass over this block since they use no triangle
    // rule.
    if (INTT != 1 && INTT != 3 && INTT != 4 && INTT != 7)
      return call.refuse(-1, IERR, {valueText("INTT =", INTT) + " WHILE LEGAL VALUES ARE 1,3,4 OR 7"});
    Int e = 0;
    TRIN30(l1, l2, wk, INTT, static_cast<Int4>(IW), 0, e);
    // TRIN30 delivers two area coordinates, and the third follows from their sum being 1. Entries
    // beyond INTT turn into 1 here but are not used, as NTN15 stops at INTT.
    for (int k = 0; k < 7; ++k) l3[k] = 1.0 - l1[k] - l2[k];
  }
  if (IOPT < 1 || IOPT > 4)
    return call.refuse(-1, IERR, {valueText("IOPT =", IOPT) + " WHILE LEGAL VALUES ARE 1,2,3 OR 4"});
  auto within = [](Int n, Int lo, Int hi) { return n >= lo && n <= hi; };
  if (IOPT == 1) {
    // Inertia loads accept the seven-point triangle rule only. INTT is not passed on to IPRI35, so
    // this test is its only effect here.
    if (!within(INTZE, 3, 4) || INTT != 7)
      return call.refuse(-1, IERR,
                         {valueText("INTZE=", INTZE) + valueText("  INTT=", INTT),
                          "LEGAL VALUES WHEN IOPT=1 : FOR INTZE= 3 OR 4 AND FOR INTT=7."});
    // Fifteen nodes have 15 * 16/2 = 120 blocks of 9 words.
    std::vector<Real> em(1080);
    Int e = 0;
    IPRI35(em.data(), em.data(), XG, YG, ZG, RO, INTZE, 0, IEL, IW, IPSW, e);
    if (e < 0) return call.failed(e, IERR);
    inertiaLoads(FE, em.data(), 15, GI, NR);
  } else if (IOPT == 4) {
    if (!within(INTXI, 1, 4))
      return call.refuse(-1, IERR,
                         {valueText("INTXI=", INTXI) + " WHILE LEGAL VALUES ARE 1,2,3 AND 4"});
    if (!lineCodesLegal(call, 15, IERR)) return;
    for (Int l = 0; l < NR; ++l) {
      const Int c = IGEO[l];
      const Real* g = GI + 45 * l;
      if (c <= 9) {
        lineLoad(FE + 45 * l, call.s, kPrismEdge[c - 1], true, false, nullptr, nullptr, g, INTXI);
      } else {
        // Codes 10..15 are the centre lines of the three quadrilateral faces. None of the prism's
        // lines is reversed, so the slots go on in their given order; a reversed entry in the
        // table would need the exchange made in IHEX33.
        const CentreLine& cl = kPrismCentre[c - 10];
        lineLoad(FE + 45 * l, call.s, kPrismFace[cl.face - 1], false, cl.alongEta, g, g + 3, g,
                 INTXI);
      }
    }
  } else {
    if (!within(INTXI, 1, 4) || !within(INTZE, 1, 4))
      return call.refuse(-1, IERR,
                         {valueText("INTXI=", INTXI) + valueText("  INTZE=", INTZE),
                          "WHILE LEGAL VALUES ARE 1,2,3 AND 4"});
    if (!faceCodesLegal(call, 5, IERR)) return;
    Real xp[4] = {}, wx[4] = {}, zp[4] = {}, wz[4] = {};
    zorvu::hexGaussRule(INTXI, xp, wx);
    zorvu::hexGaussRule(INTZE, zp, wz);
    const auto ier = faceTable(kPrismFace);
    static constexpr int kNodesPerFace[5] = {8, 8, 8, 6, 6};
    Int e = 0;
    auto make = [&](Int JS, Real* page) {
      Real* base = page - (IOPT == 3 ? 192 : 64) * (JS - 1);
      NTN15(base, base, XG, YG, ZG, IOPT, JS, INTXI, INTZE, INTT, xp, zp, l1, l2, l3, wx, wz, wk,
            ier.data(), IEL, IW, IPSW, e);
      return e >= 0;
    };
    if (!faceLoads(FE, GI, IGEO, IOPT, NR, 15, 5, 8, &kPrismFace[0][0], 8, kNodesPerFace, make))
      return call.failed(e, IERR);
  }
  call.finish();
}

// --- Tetrahedron -----------------------------------------------------------------------------

void NTN10(Real* RNTN, Real* RNTCN, const Real* XG, const Real* YG, const Real* ZG, Int IOPT,
           Int JS, Int INTT, const Real* L1, const Real* L2, const Real* L3, const Real* WK,
           const Int* IER, Int IEL, Int IW, Int IPSW, Int& IERR) {
  const Solid s{"NTN10", 10, XG, YG, ZG, IEL, IW, IPSW};
  IERR = 0;
  if (IOPT == 1 || faceNumberRefused(s, "NTN10", JS, 4, IERR)) return;
  std::vector<SolidPoint> pts;
  for (Int p = 0; p < INTT; ++p) {
    // The three triangle coordinates are moved apart to make room for the zero of the face. For JS
    // = 2, (L1, L2, L3) becomes (L1, 0, L2, L3). The shift must run downwards, or each value would
    // be overwritten before it is moved. For JS = 4 nothing moves and the zero stays last.
    Real v[4] = {L1[p], L2[p], L3[p], 0.0};
    // The face's own volume coordinate is 0; the others take the triangle's in order.
    for (int k = 3; k > JS - 1; --k) v[k] = v[k - 1];
    v[JS - 1] = 0.0;
    pts.push_back(tetPoint(v[0], v[1], v[2], v[3], WK[p]));
  }
  // The Jacobian rows belong to the first three volume coordinates, the fourth being 1 minus their
  // sum. On faces 1 to 3 the two rows of the free coordinates span the face. On face 4 the fourth
  // coordinate is held at zero, so the first or second grows at the expense of the third, which
  // gives the -1 entries.
  static constexpr Real kA[4][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, -1}};
  static constexpr Real kB[4][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, -1}};
  int F[6];
  for (int k = 0; k < 6; ++k) F[k] = static_cast<int>(IER[(JS - 1) + 4 * k]);
  // Six nodes per face give pages of 36 words for tractions and 3 * 36 = 108 for normals.
  Real* page = (IOPT == 3 ? RNTCN + 108 * (JS - 1) : RNTN + 36 * (JS - 1));
  faceKernel(page, 6, IOPT, JS, s, "NTN10", pts, F, 6, kA[JS - 1], kB[JS - 1], IERR);
}

void ITET33(Real* FE, const Real* XG, const Real* YG, const Real* ZG, const Real* GI,
            const Int* IGEO, Int IOPT, Real RO, Int NR, Int INTV, Int INTT, Int IEL, Int IW,
            Int IPSW, Int& IERR) {
  const LoadCall call{
      {"ITET33", 10, XG, YG, ZG, IEL, IW, IPSW},
      FE, GI, IGEO, IOPT, RO, NR,
      {{"NUMBER OF INTEGRATION POINTS IN THE VOLUME OF THE TETRAHEDRON (INTV)=", INTV},
       {"NUMBER OF INTEGRATION POINTS IN THE SURFACES (IF IOPT=2,3) OR ALONG THE LINES (IF "
        "IOPT=4) OF THE TETRAHEDRON (INTT)=",
        INTT}},
      "ERROR FLAG=", 3};
  IERR = 0;
  for (Int k = 0; k < 30 * NR; ++k) FE[k] = 0.0;
  call.enter();
  if (IOPT <= 1) {
    // An IOPT below 1 also comes this way, so a wrong INTV is reported first and the option itself
    // only when INTV is 5.
    if (INTV != 5)
      return call.refuse(-1, IERR, {valueText("INTV=", INTV) + " WHILE LEGAL VALUE IS 5"});
    if (IOPT != 1) return call.refuse(-1, IERR, {});
    // Ten nodes have 10 * 11/2 = 55 blocks of 9 words.
    std::vector<Real> em(495);
    Int e = 0;
    ITET35(em.data(), em.data(), XG, YG, ZG, RO, INTV, 0, IEL, IW, IPSW, e);
    if (e < 0) return call.failed(e, IERR);
    inertiaLoads(FE, em.data(), 10, GI, NR);
  } else if (IOPT == 4) {
    // For line loads INTT counts points along the edge, so 2 is legal here though the triangle
    // rules below do not have it.
    if (INTT < 2 || INTT > 4)
      return call.refuse(-1, IERR,
                         {valueText("INTT=", INTT) + " WHILE LEGAL VALUES ARE 2,3 OR 4 ",
                          "WHEN LINE LOAD IS SPECIFIED (IOPT=4)"});
    if (!lineCodesLegal(call, 6, IERR)) return;
    for (Int l = 0; l < NR; ++l) {
      const int* edge = kTetEdge[IGEO[l] - 1];
      // SECB33 is given the intensities component by component (x at the three nodes, then y, then
      // z), while GI is stored node by node; the loop below does the reordering. The forces F come
      // back node by node.
      Real x[3], y[3], z[3], S[9], F[9];
      Int nodes[3];
      for (int k = 0; k < 3; ++k) {
        const int n = edge[k] - 1;
        x[k] = XG[n], y[k] = YG[n], z[k] = ZG[n], nodes[k] = edge[k];
        for (int d = 0; d < 3; ++d) S[3 * d + k] = GI[3 * k + d + 30 * l];
      }
      Int e = 0;
      SECB33(F, S, x, y, z, INTT, nodes, IW, IPSW, e);
      // Plain assignment is enough: a case has one edge, its three nodes are distinct, and the
      // column was cleared at the start.
      for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 3; ++d) FE[3 * (edge[k] - 1) + d + 30 * l] = F[3 * k + d];
    }
  } else {
    if (INTT != 1 && INTT != 3 && INTT != 4 && INTT != 7)
      return call.refuse(-1, IERR,
                         {valueText("INTT=", INTT) + " WHILE LEGAL VALUES ARE 1,3,4 AND 7"});
    // Options above 4 end here, after the test of INTT, so both wrong again reports INTT.
    if (IOPT > 4) return call.refuse(-1, IERR, {});
    if (!faceCodesLegal(call, 4, IERR)) return;
    Real l1[7] = {}, l2[7] = {}, l3[7] = {}, wk[7] = {};
    Int e = 0;
    TRIN30(l1, l2, wk, INTT, static_cast<Int4>(IW), 0, e);
    // As for the prism, the third coordinate is derived for all seven places, though only the
    // first INTT are used.
    for (int k = 0; k < 7; ++k) l3[k] = 1.0 - l1[k] - l2[k];
    const auto ier = faceTable(kTetFace);
    static constexpr int kNodesPerFace[4] = {6, 6, 6, 6};
    auto make = [&](Int JS, Real* page) {
      Real* base = page - (IOPT == 3 ? 108 : 36) * (JS - 1);
      NTN10(base, base, XG, YG, ZG, IOPT, JS, INTT, l1, l2, l3, wk, ier.data(), IEL, IW, IPSW, e);
      return e >= 0;
    };
    if (!faceLoads(FE, GI, IGEO, IOPT, NR, 10, 4, 6, &kTetFace[0][0], 6, kNodesPerFace, make))
      return call.failed(e, IERR);
  }
  call.finish();
}

// --- Initial strains -------------------------------------------------------------------------

namespace {

// The single-case and many-case routines differ only in the name used in the traces and in NR, so
// a change here affects both.
void hexInitialStrains(const char* name, Real* FEPS0, const Real* XG, const Real* YG,
                       const Real* ZG, const Real* D, const Real* EPS0I, Int NR, Int INTXI,
                       Int INTET, Int INTZE, Int IEL, Int IW, Int IPSW, Int& IERR) {
  const Solid s{name, 20, XG, YG, ZG, IEL, IW, IPSW};
  IERR = 0;
  if (IPSW >= 2) {
    initialStrainEntry(s, D, EPS0I, NR);
    zorvu::traceInt(IW, "(INTXI)=", INTXI);
    zorvu::traceInt(IW, "(INTET)=", INTET);
    zorvu::traceInt(IW, "(INTZE)=", INTZE);
    zorvu::traceLine(IW, "VALUES ARE 2,3 AND 4.");
    callerLines(s);
  }
  auto legal = [](Int n) { return n >= 2 && n <= 4; };
  if (!legal(INTXI) || !legal(INTET) || !legal(INTZE)) {
    // The load vectors are cleared on this path too, so a caller that goes on after IERR = -1 adds
    // nothing to its loads.
    for (Int k = 0; k < 60 * NR; ++k) FEPS0[k] = 0.0;
    IERR = -1;
    errorHead(IW, name, "ERROR FLAG =", IERR);
    zorvu::traceLine(IW, "INTXI=" + std::to_string(INTXI) + ", INTET=" + std::to_string(INTET) +
                             ", INTZE=" + std::to_string(INTZE) +
                             " WHILE LEGAL VALUES ARE 2,3 AND 4.");
    zorvu::traceInt(IW, "LEAVING " + std::string(name) + " FOR ELEMENT ", IEL);
    return;
  }
  // The point vector is a temporary that lives until the call returns, which is as long as the
  // span made from it is used.
  initialStrainLoads(FEPS0, s, hexRule(INTXI, INTET, INTZE), D, EPS0I, NR, zorvu::kHexMidsides,
                     IERR);
}

void prismInitialStrains(const char* name, Real* FEPS0, const Real* XG, const Real* YG,
                         const Real* ZG, const Real* D, const Real* EPS0I, Int NR, Int INTZE,
                         Int IEL, Int IW, Int IPSW, Int& IERR) {
  const Solid s{name, 15, XG, YG, ZG, IEL, IW, IPSW};
  IERR = 0;
  if (IPSW >= 2) {
    initialStrainEntry(s, D, EPS0I, NR);
    zorvu::traceInt(IW, "(INTZE)=", INTZE);
    zorvu::traceLine(IW, "LEGAL VALUES ARE 2,3 AND 4");
    callerLines(s);
  }
  // One point through the height is refused here, whereas the face loads in IPRI33 admit it.
  if (INTZE < 2 || INTZE > 4) {
    for (Int k = 0; k < 45 * NR; ++k) FEPS0[k] = 0.0;
    IERR = -1;
    errorHead(IW, name, "ERROR FLAG =", IERR);
    zorvu::traceLine(IW, valueText("INTZE=", INTZE) + " WHILE LEGAL VALUES ARE 2,3 AND 4");
    zorvu::traceInt(IW, "LEAVING " + std::string(name) + " FOR ELEMENT ", IEL);
    return;
  }
  // The triangle rule is fixed at seven points; the caller chooses only the order along zeta.
  initialStrainLoads(FEPS0, s, zorvu::prismRule(7, INTZE, IW), D, EPS0I, NR, zorvu::kPrismMidsides,
                     IERR);
}

void tetInitialStrains(const char* name, Real* FEPS0, const Real* XG, const Real* YG,
                       const Real* ZG, const Real* D, const Real* EPS0I, Int NR, Int INT, Int IEL,
                       Int IW, Int IPSW, Int& IERR) {
  const Solid s{name, 10, XG, YG, ZG, IEL, IW, IPSW};
  IERR = 0;
  // Cleared ahead of the check of INT, so the refusal below needs no loop of its own.
  for (Int k = 0; k < 30 * NR; ++k) FEPS0[k] = 0.0;
  auto inputs = [&] {
    // The name decides the text: the many-case routine also prints NR, and its refusal line has a
    // comma where the other has blanks.
    if (std::string(name) == "ITEL34") zorvu::traceInt(IW, "NUMBER OF LOADCASES (NR)=", NR);
    zorvu::traceInt(IW, "NUMBER OF INTEGRATION POINTS (INT)=", INT);
    zorvu::traceLine(IW, "LEGAL VALUES ARE 1,4 OR 5");
    callerLines(s);
  };
  if (IPSW >= 2) {
    initialStrainEntry(s, D, EPS0I, NR);
    inputs();
  }
  if (INT != 1 && INT != 4 && INT != 5) {
    IERR = -1;
    blankLines(IW, 3);
    errorHead(IW, name, "ERROR FLAG=", IERR);
    zorvu::traceLine(IW, valueText("THE VALUE OF INT IS:", INT) +
                             (std::string(name) == "ITEL34"
                                  ? ", WHILE IT SHOULD HAVE BEEN 1,4 OR 5"
                                  : "   WHILE IT SHOULD HAVE BEEN 1,4 OR 5"));
    // Only when the entry trace was off; from IPSW 2 on these values are already on the unit. The
    // strains are not part of this dump.
    if (IPSW < 2) {
      coordinateLines(s);
      zorvu::traceLine(IW, "ELASTICITY MATRIX (D):");
      PRM630(D, 6, 6, IW);
      inputs();
    }
    zorvu::traceInt(IW, "LEAVING " + std::string(name) + " FOR ELEMENT ", IEL);
    return;
  }
  initialStrainLoads(FEPS0, s, zorvu::tetrahedronRule(INT), D, EPS0I, NR, zorvu::kTetMidsides,
                     IERR);
}

}  // namespace

void IHEX34(Real* FEPS0, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int INTXI, Int INTET, Int INTZE, Int IEL, Int IW, Int IPSW,
            Int& IERR) {
  // One load case: EPS0I is read as a single column of 6 * 20 = 120 words and FEPS0 written as one
  // of 60.
  hexInitialStrains("IHEX34", FEPS0, XG, YG, ZG, D, EPS0I, 1, INTXI, INTET, INTZE, IEL, IW, IPSW,
                    IERR);
}

void IHXL34(Real* FEPS0, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int NR, Int INTXI, Int INTET, Int INTZE, Int IEL, Int IW, Int IPSW,
            Int& IERR) {
  hexInitialStrains("IHXL34", FEPS0, XG, YG, ZG, D, EPS0I, NR, INTXI, INTET, INTZE, IEL, IW,
                    IPSW, IERR);
}

void IPRI34(Real* FEPS0, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int INTZE, Int IEL, Int IW, Int IPSW, Int& IERR) {
  // With NR = 1 the columns have 90 strains and 45 forces.
  prismInitialStrains("IPRI34", FEPS0, XG, YG, ZG, D, EPS0I, 1, INTZE, IEL, IW, IPSW, IERR);
}

void IPRL34(Real* FEPSO, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int NR, Int INTZE, Int IEL, Int IW, Int IPSW, Int& IERR) {
  prismInitialStrains("IPRL34", FEPSO, XG, YG, ZG, D, EPS0I, NR, INTZE, IEL, IW, IPSW, IERR);
}

void ITET34(Real* FEPS0, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int INT, Int IEL, Int IW, Int IPSW, Int& IERR) {
  // With NR = 1 the columns have 60 strains and 30 forces.
  tetInitialStrains("ITET34", FEPS0, XG, YG, ZG, D, EPS0I, 1, INT, IEL, IW, IPSW, IERR);
}

void ITEL34(Real* FEPS0, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int NR, Int INT, Int IEL, Int IW, Int IPSW, Int& IERR) {
  tetInitialStrains("ITEL34", FEPS0, XG, YG, ZG, D, EPS0I, NR, INT, IEL, IW, IPSW, IERR);
}

}  // namespace pelmox
