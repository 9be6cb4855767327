// Transition solids TRS1-TRS3: condensed and transformed stiffness of the 20-node brick, and
// the brick's stresses and loads through the same condensation.
#include "elements/zorvu/transition_solids.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <span>
#include <vector>

#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/quadratic_solid_loads.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/incore_lu.hpp"
#include "matrix/incore_products.hpp"

namespace pelmox {

namespace {

// Element node feeding each brick node; -k: the brick node lies on the line of shell node k.
constexpr Int kNodeMap[3][20] = {
    {1, 2, -9, 3, 4, 5, 6, 7, 8, -9, 10, 11, 12, 13, -9, 14, 15, 16, 17, 18},
    {1, 2, -7, -8, -9, 3, 4, 5, 6, -7, -9, 10, 11, 12, -7, -8, -9, 13, 14, 15},
    {1, 2, -5, -6, -7, -8, -9, 3, 4, -5, -7, -9, 10, 11, -5, -6, -7, -8, -9, 12}};
// First element freedom (0-based) of the element node feeding each brick node.
constexpr Int kOffset[3][20] = {
    {0, 3, 24, 6, 9, 12, 15, 18, 21, 24, 30, 33, 36, 39, 24, 42, 45, 48, 51, 54},
    {0, 3, 18, 24, 30, 6, 9, 12, 15, 18, 30, 36, 39, 42, 18, 24, 30, 45, 48, 51},
    {0, 3, 12, 18, 24, 30, 36, 6, 9, 12, 24, 36, 42, 45, 12, 18, 24, 30, 36, 48}};
// Element nodes by type: the 20 brick nodes less those merged into shell nodes. A corner line
// merges three nodes into one and a face-centre line two into one, so type 3 has 20 - 3*2 - 2*1 =
// 12.
constexpr Int kNodes[3] = {18, 15, 12};
constexpr Int kShellPoints[3] = {1, 3, 5};
// Shell nodes are numbered consecutively from here, so node minus this value plus 1 is the shell
// point number.
constexpr Int kFirstShellNode[3] = {9, 7, 5};
// Three freedoms per solid node and six per shell node: type 1 has 17*3 + 6 = 57, type 3 has 7*3 +
// 5*6 = 51.
constexpr Int kDofTr[3] = {57, 54, 51};
// Two condensed freedoms for a corner line, one at each end, and one for a face-centre line: type
// 3 has 3*2 + 2*1 = 8.
constexpr Int kDofIn[3] = {2, 5, 8};
// The remainder of the brick's 60 freedoms, 60 - kDofIn. It is one more than kDofTr for each type,
// which the scratch use of ekrr in TRSI31 relies on.
constexpr Int kDofRe[3] = {58, 55, 52};
// Brick coordinates (xi, eta) of the shell points. Types 1, 2 and 3 use the first 1, 3 or 5 of
// them; points 1, 3 and 5 are corners, 2 and 4 lie halfway along a side.
constexpr Real kShellPoint[5][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

// Role of a brick node on a shell line, by its zeta and whether its line is a face centre.
enum class Role { Solid, Mid, CornerEnd, FaceBottom, FaceTop };

// What feeds one brick node. Point stays 0 for a solid node, and the loops below test that to skip
// nodes that have no local axes.
struct BrickNode {
  Role role = Role::Solid;
  Int node = 0;   // element node (1-based)
  Int point = 0;  // shell point (1-based) for a shell line
  Real zeta = 0;
};

// Classifies brick node b (1-based) of an element type (1..3, not checked here). Stiffness,
// stresses and loads take their freedom split from this one function, so a change of role here
// changes the three together.
BrickNode brickNode(Int type, Int b) {
  BrickNode n;
  const Int m = kNodeMap[type - 1][b - 1];
  n.zeta = zorvu::hex20NodeCoordinates(b)[2];
  if (m > 0) {
    n.node = m;
    return n;
  }
  n.node = -m;
  // For type 2 an entry of -8 gives 8 - 7 + 1 = 2, the shell point at (1, 0).
  n.point = -m - kFirstShellNode[type - 1] + 1;
  const bool face = n.point == 2 || n.point == 4;
  // Mid nodes occur on corner lines only: a face-centre line has just a bottom and a top node in
  // the 20-node brick.
  if (n.zeta == 0) {
    n.role = Role::Mid;
  } else if (face) {
    n.role = n.zeta < 0 ? Role::FaceBottom : Role::FaceTop;
  } else {
    n.role = Role::CornerEnd;
  }
  return n;
}

// c = a x b. The result is written while a and b are still being read, so c must not be the same
// array as either.
void cross(const Real* a, const Real* b, Real* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// Row A (0-based 0..2) of the axes F_p, column-major 3x3 at F.
Real axis(const Real* F, Int a, Int c) { return F[a + 3 * c]; }

// T (NDOFRE x NDOFTR): retained brick freedoms from the element freedoms, brick node by brick
// node; a shell line's nodes move with the rigid normal of its shell node.
void fillTransformation(Int type, Int NDOFRE, const Real* TH, const Real* VECTOR, Real* T) {
  // Rows follow the order in which TRSI31 collects its retained freedoms: brick nodes ascending,
  // local components 1, 2 and, where retained, 3. The condensed stiffness and the load vector are
  // multiplied by T on that assumption, so neither order can change alone.
  const Int k = type - 1;
  ZERO10(T, NDOFRE, kDofTr[k]);
  auto at = [&](Int r, Int c) -> Real& { return T[r + NDOFRE * c]; };
  Int row = 0;
  for (Int b = 1; b <= 20; ++b) {
    const BrickNode bn = brickNode(type, b);
    const Int off = kOffset[k][b - 1];
    if (bn.role == Role::Solid) {
      // A solid node keeps its global components, so its block is the identity.
      for (Int i = 0; i < 3; ++i) at(row + i, off + i) = 1;
      row += 3;
      continue;
    }
    const Real* F = VECTOR + 9 * (bn.point - 1);
    // At zeta 0 the lever arm is zero, so rotations do not enter. All three local components are
    // retained, since the normal one is not condensed here.
    if (bn.role == Role::Mid) {
      for (Int a = 0; a < 3; ++a)
        for (Int c = 0; c < 3; ++c) at(row + a, off + c) = axis(F, a, c);
      row += 3;
      continue;
    }
    // A point at h along the normal moves by U + theta x (h n).
    const Real h = (bn.zeta < 0 ? -1 : 1) * TH[bn.point - 1] / 2;
    // In the local axes theta x (h n) is (h theta2, -h theta1, 0). With a thickness of 0.2 the
    // bottom node has h = -0.1, giving u1 = U1 - 0.1 theta2 and u2 = U2 + 0.1 theta1. Columns
    // off..off+2 are the translations and off+3..off+5 the rotations, both global.
    for (Int c = 0; c < 3; ++c) {
      at(row, off + c) = axis(F, 0, c);
      at(row, off + 3 + c) = h * axis(F, 1, c);
      at(row + 1, off + c) = axis(F, 1, c);
      at(row + 1, off + 3 + c) = -h * axis(F, 0, c);
    }
    // Two rows only: the third component of a corner end or face-centre bottom node is condensed
    // and has no row in T.
    row += 2;
    // The third freedom at a face-centre top node is the mean normal displacement of the line,
    // which equals the shell node's translation along the normal. The stretch, held at the bottom
    // node, is the condensed one.
    if (bn.role == Role::FaceTop) {
      for (Int c = 0; c < 3; ++c) at(row, off + c) = axis(F, 2, c);
      row += 1;
    }
  }
}

// Generated brick: the shell lines spread over the thickness along the normal of their point.
void generatedGeometry(Int type, const Real* XG, const Real* YG, const Real* ZG, const Real* TH,
                       const Real* VECTOR, Real* XH, Real* YH, Real* ZH) {
  // Coordinates of the 20 brick nodes from those of the element. The three kernels call this with
  // the same arguments, so stresses and loads refer to the brick whose stiffness was formed.
  for (Int b = 1; b <= 20; ++b) {
    const BrickNode bn = brickNode(type, b);
    Real off = 0;
    const Real* F = bn.point > 0 ? VECTOR + 9 * (bn.point - 1) : nullptr;
    // With thickness 0.2 the nodes at zeta -1, 0 and 1 lie at -0.1, 0 and 0.1 along the normal;
    // the mid node coincides with the shell node.
    if (bn.point > 0) off = bn.zeta * TH[bn.point - 1] / 2;
    XH[b - 1] = XG[bn.node - 1] + (F ? off * axis(F, 2, 0) : 0);
    YH[b - 1] = YG[bn.node - 1] + (F ? off * axis(F, 2, 1) : 0);
    ZH[b - 1] = ZG[bn.node - 1] + (F ? off * axis(F, 2, 2) : 0);
  }
}

// Whether brick node B carries a condensed (internal) freedom: its third local component.
bool carriesInternal(const BrickNode& bn) {
  return bn.role == Role::CornerEnd || bn.role == Role::FaceBottom;
}

// The entry and error lines that TRSI32 and TRSI33 share; the input dump is the caller's.
struct KernelTrace {
  // The dump closure refers to the caller's arguments and IERR is the caller's own variable, so an
  // object of this type must not outlive the call that builds it.
  const char* name;
  Int LPU, IPSW;
  std::function<void()> dump;
  Int& IERR;
  void enter() const {
    if (IPSW >= 3) zorvu::traceLine(LPU, std::string(" ENTERING SUBROUTINE ") + name);
    if (IPSW >= 4) dump();
  }
  // Sets the flag and writes the error block with the full input at any trace level; enter and
  // leave write from IPSW 3 on. It does not leave the caller, which has to return after it.
  void fail(Int flag) const {
    IERR = flag;
    zorvu::traceLine(LPU, std::string(" *** ERROR RETURN FROM ") + name);
    zorvu::traceInt(LPU, "     ERROR FLAG = ", IERR);
    dump();
    zorvu::traceLine(LPU, std::string(" LEAVING SUBROUTINE ") + name);
  }
  void leave() const {
    if (IPSW >= 3) zorvu::traceLine(LPU, std::string(" LEAVING SUBROUTINE ") + name);
  }
};

// The checks of TRSI32 and TRSI33: type, freedom counts, point counts 2..4.
bool countsFit(Int ITYPE, Int NDOFTR, Int NDOFIN, Int NDOFRE, Int I1, Int I2, Int I3) {
  // The type is tested first because it indexes the count tables below.
  if (ITYPE < 1 || ITYPE > 3) return false;
  const Int k = ITYPE - 1;
  const auto in = [](Int i) { return i >= 2 && i <= 4; };
  return NDOFTR == kDofTr[k] && NDOFIN == kDofIn[k] && NDOFRE == kDofRe[k] && in(I1) && in(I2) &&
         in(I3);
}

// The element's geometry and freedom counts, the head of every input dump.
void dumpElement(Int LPU, const Real* XG, const Real* YG, const Real* ZG, const Real* TH,
                 Int ITYPE, Int NDOFTR, Int NDOFIN, Int NDOFRE) {
  using zorvu::traceInt;
  using zorvu::traceReals;
  const Int nn = ITYPE >= 1 && ITYPE <= 3 ? kNodes[ITYPE - 1] : 18;
  zorvu::traceLine(LPU, "     WITH INPUT PARAMETERS:");
  traceReals(LPU, "     XG     = ", std::span<const Real>(XG, nn));
  traceReals(LPU, "     YG     = ", std::span<const Real>(YG, nn));
  traceReals(LPU, "     ZG     = ", std::span<const Real>(ZG, nn));
  traceReals(LPU, "     TH     = ", std::span<const Real>(TH, 5));
  traceInt(LPU, "     ITYPE  = ", ITYPE);
  traceInt(LPU, "     NDOFTR = ", NDOFTR);
  traceInt(LPU, "     NDOFIN = ", NDOFIN);
  traceInt(LPU, "     NDOFRE = ", NDOFRE);
}

void dumpCommon(Int LPU, const Real* XG, const Real* YG, const Real* ZG, const Real* TH,
                Int ITYPE, Int NDOFTR, Int NDOFIN, Int NDOFRE, Int IEL, Int I1, Int I2, Int I3) {
  dumpElement(LPU, XG, YG, ZG, TH, ITYPE, NDOFTR, NDOFIN, NDOFRE);
  zorvu::traceInt(LPU, "     IEL    = ", IEL);
  zorvu::traceInt(LPU, "     INTEG1 = ", I1);
  zorvu::traceInt(LPU, "     INTEG2 = ", I2);
  zorvu::traceInt(LPU, "     INTEG3 = ", I3);
}

// The condensation arrays under their names, sized by the counts when they fit the type.
void dumpArrays(Int LPU, Int ITYPE, Int NDOFTR, Int NDOFIN, Int NDOFRE, const Real* VECTOR,
                const Real* EKIINV, const Real* EKIR, const Real* T) {
  using zorvu::traceReals;
  const bool fit = ITYPE >= 1 && ITYPE <= 3 && NDOFTR == kDofTr[ITYPE - 1] &&
                   NDOFIN == kDofIn[ITYPE - 1] && NDOFRE == kDofRe[ITYPE - 1];
  // With counts that do not fit, the array lengths are unknown, so nothing is printed rather than
  // reading by wrong sizes.
  if (!fit) return;
  traceReals(LPU, "     VECTOR = ", std::span<const Real>(VECTOR, 45));
  traceReals(LPU, "     EKIINV = ", std::span<const Real>(EKIINV, NDOFIN * NDOFIN));
  traceReals(LPU, "     EKIR   = ", std::span<const Real>(EKIR, NDOFIN * NDOFRE));
  traceReals(LPU, "     T      = ", std::span<const Real>(T, NDOFRE * NDOFTR));
}

}  // namespace

// The order is fixed: axes from the collapsed brick, then the thick geometry, which needs the
// normals, then stiffness, local axes, mean and stretch, split, condensation and T. TRSI32 and
// TRSI33 rebuild the same brick and reuse VECTOR, EKIINV, EKIR and T, so they need these arrays
// unchanged, with the same coordinates, thicknesses and type.
void TRSI31(const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ITYPE,
            Int NDOFTR, Int NDOFIN, Int NDOFRE, const Real* D, Int IEL, Int INTEGR, Real EPS,
            Int IOPVT, Int LPU, Int IPSW, Real* EKTRSI, Real* VECTOR, Real* EKIINV, Real* EKIR,
            Real* T, Int& IERR) {
  using zorvu::traceInt;
  using zorvu::traceLine;
  using zorvu::traceReals;
  if (IPSW >= 3) traceLine(LPU, " ENTERING SUBROUTINE TRSI31");
  auto inputBlock = [&]() {
    dumpElement(LPU, XG, YG, ZG, TH, ITYPE, NDOFTR, NDOFIN, NDOFRE);
    traceReals(LPU, "     D      = ", std::span<const Real>(D, 36));
    traceInt(LPU, "     IEL    = ", IEL);
    traceInt(LPU, "     INTEGR = ", INTEGR);
    traceReals(LPU, "     EPS    = ", std::span<const Real>(&EPS, 1));
    traceInt(LPU, "     IOPVT  = ", IOPVT);
    traceInt(LPU, "     LPU    = ", LPU);
    traceInt(LPU, "     IPSW   = ", IPSW);
  };
  if (IPSW >= 4) inputBlock();
  auto fail = [&](Int flag) {
    IERR = flag;
    traceLine(LPU, " *** ERROR RETURN FROM TRSI31");
    traceInt(LPU, "     ERROR FLAG = ", IERR);
    inputBlock();
    traceLine(LPU, " LEAVING SUBROUTINE TRSI31");
  };
  // 1. Type and counts.
  if (ITYPE < 1 || ITYPE > 3) return fail(-2);
  const Int k = ITYPE - 1;
  // Tested before any output is written, as the counts are also the leading dimensions of the
  // output matrices.
  if (NDOFTR != kDofTr[k] || NDOFIN != kDofIn[k] || NDOFRE != kDofRe[k] || INTEGR < 2 ||
      INTEGR > 4 || (IOPVT != 0 && IOPVT != 1))
    return fail(-2);
  IERR = 0;

  // 2. Axes of the shell points in the brick with every shell line at its shell node.
  std::array<Real, 20> xs{}, ys{}, zs{}, dnxi{}, dnet{}, dnze{};
  for (Int b = 1; b <= 20; ++b) {
    // The sign only marks a shell line; its magnitude is the element node. All nodes of a line
    // thus fall on the shell node, and the thickness is not needed to find the normals.
    const Int m = std::abs(kNodeMap[k][b - 1]) - 1;
    xs[b - 1] = XG[m];
    ys[b - 1] = YG[m];
    zs[b - 1] = ZG[m];
  }
  // Types 1 and 2 fill only 9 or 27 of the 45 words; the rest stay zero.
  for (Int i = 0; i < 45; ++i) VECTOR[i] = 0;
  for (Int p = 1; p <= kShellPoints[k]; ++p) {
    // Derivatives at zeta 0, the mid-surface. Only the xi and eta ones are used, since the zeta
    // tangent vanishes on a collapsed line.
    DSHX30(dnxi.data(), dnet.data(), dnze.data(), kShellPoint[p - 1][0], kShellPoint[p - 1][1], 0);
    Real t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
    for (Int b = 0; b < 20; ++b) {
      t1[0] += dnxi[b] * xs[b], t1[1] += dnxi[b] * ys[b], t1[2] += dnxi[b] * zs[b];
      t2[0] += dnet[b] * xs[b], t2[1] += dnet[b] * ys[b], t2[2] += dnet[b] * zs[b];
    }
    Real n[3], s[3];
    // The normal is the xi tangent crossed with the eta tangent, so the node numbering decides
    // which way it points, and thereby which side zeta = 1 falls on.
    cross(t1, t2, n);
    const Real l1 = std::sqrt(t1[0] * t1[0] + t1[1] * t1[1] + t1[2] * t1[2]);
    const Real ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A zero length means coincident nodes or parallel tangents, for which no axes exist; the test
    // also keeps the divisions below from dividing by zero.
    if (l1 == 0 || ln == 0) return fail(-1);
    for (Int c = 0; c < 3; ++c) t1[c] /= l1, n[c] /= ln;
    // n and t1 are perpendicular unit vectors, so s already has unit length, and t1, s, n is a
    // right-handed set. The rotation terms in fillTransformation depend on that handedness for
    // their signs.
    cross(n, t1, s);
    Real* F = VECTOR + 9 * (p - 1);
    // The axes are stored as the rows of F, so F times a global vector gives its local components
    // and F' turns them back.
    for (Int c = 0; c < 3; ++c) F[0 + 3 * c] = t1[c], F[1 + 3 * c] = s[c], F[2 + 3 * c] = n[c];
  }

  if (IOPVT == 0) {
    // 4. Brick geometry: shell lines spread over the thickness along the normal.
    std::array<Real, 20> xh{}, yh{}, zh{};
    generatedGeometry(ITYPE, XG, YG, ZG, TH, VECTOR, xh.data(), yh.data(), zh.data());
    // 5. Brick stiffness, expanded from its node blocks.
    std::vector<Real> ekhex(1890), ek(3600);
    Int e = 0;
    IHEX31(ekhex.data(), xh.data(), yh.data(), zh.data(), D, IEL, INTEGR, LPU, IPSW, e);
    if (e < 0) return fail(-1);
    Int w = 0;
    for (Int i = 0; i < 20; ++i)
      for (Int j = i; j < 20; ++j)
        for (Int c = 0; c < 3; ++c)
          for (Int r = 0; r < 3; ++r, ++w) {
            // Inside a block the row index runs fastest. The second store places the transposed
            // block below the diagonal, since the steps that follow work on the full matrix.
            ek[(3 * i + r) + 60 * (3 * j + c)] = ekhex[w];
            ek[(3 * j + c) + 60 * (3 * i + r)] = ekhex[w];
          }
    // 6. Local components on the shell lines; mean and stretch of face-centre lines.
    for (Int b = 1; b <= 20; ++b) {
      const BrickNode bn = brickNode(ITYPE, b);
      if (bn.point == 0) continue;
      const Real* F = VECTOR + 9 * (bn.point - 1);
      // The two calls together form F K F' for this node: rows first, then columns. The start
      // position is 1-based here, unlike the 0-based indices used further down.
      MCMA11(ek.data(), F, 60, 60, 3, 3 * (b - 1) + 1, 1, e);
      if (e >= 0) MAMC11(ek.data(), F, 60, 60, 3, 3 * (b - 1) + 1, -1, e);
      if (e < 0) return fail(-1);
    }
    for (Int b = 1; b <= 20; ++b) {
      const BrickNode bn = brickNode(ITYPE, b);
      if (bn.role != Role::FaceBottom) continue;
      const Real h = TH[bn.point - 1] / 2;
      // Third components of the bottom and top node, 0-based. For b = 4 these are 3*3 + 2 = 11 and
      // 3*15 + 2 = 47, the latter belonging to node 16.
      const Int ib = 3 * (b - 1) + 2, it = 3 * (b + 11) + 2;  // top node is b + 12
      for (Int r = 0; r < 60; ++r) {
        // With w_bottom = mean - h stretch and w_top = mean + h stretch, the stretch column is h
        // (top - bottom) and the mean column their sum. Both old values are read first because the
        // results overwrite them. The rows below get the same change, which keeps the matrix
        // symmetric.
        const Real cb = ek[r + 60 * ib], ct = ek[r + 60 * it];
        ek[r + 60 * ib] = h * (ct - cb);
        ek[r + 60 * it] = cb + ct;
      }
      for (Int c = 0; c < 60; ++c) {
        const Real rb = ek[ib + 60 * c], rt = ek[it + 60 * c];
        ek[ib + 60 * c] = h * (rt - rb);
        ek[it + 60 * c] = rb + rt;
      }
    }
    // 7. Partition into retained and condensed freedoms.
    std::vector<Int> kept, gone;
    // Type 1 condenses the normal freedoms of brick nodes 3 and 15, indices 8 and 44. This order
    // also fixes the rows of EKIINV and EKIR, and TRSI32 and TRSI33 walk the nodes in the same way
    // to match it.
    for (Int b = 1; b <= 20; ++b) {
      const BrickNode bn = brickNode(ITYPE, b);
      const Int f = 3 * (b - 1);
      kept.push_back(f);
      kept.push_back(f + 1);
      if (carriesInternal(bn)) {
        gone.push_back(f + 2);
      } else {
        kept.push_back(f + 2);
      }
    }
    // The matrices below are sized by the counts passed in but filled through these lists, so the
    // two must agree.
    if (static_cast<Int>(kept.size()) != NDOFRE || static_cast<Int>(gone.size()) != NDOFIN)
      return fail(-3);
    std::vector<Real> ekrr(NDOFRE * NDOFRE), ekii(NDOFIN * NDOFIN), ekiir(NDOFIN * NDOFRE),
        ekcond(NDOFRE * NDOFRE);
    for (Int j = 0; j < NDOFRE; ++j) {
      for (Int i = 0; i < NDOFRE; ++i) ekrr[i + NDOFRE * j] = ek[kept[i] + 60 * kept[j]];
      for (Int i = 0; i < NDOFIN; ++i) EKIR[i + NDOFIN * j] = ek[gone[i] + 60 * kept[j]];
    }
    for (Int j = 0; j < NDOFIN; ++j)
      for (Int i = 0; i < NDOFIN; ++i) ekii[i + NDOFIN * j] = ek[gone[i] + 60 * gone[j]];
    // 8. Condensation: K_RR - K_RI K_II^-1 K_IR.
    INVM12(ekii.data(), EKIINV, NDOFIN, EPS, e);
    if (e < 0) return fail(-1);
    // For MULT10 the three sizes are the summed dimension, then the rows and columns of the
    // result. The next product carries the minus sign, so ADDM10 merely adds K_RR, leaving the
    // condensed matrix in ekcond.
    MULT10(EKIINV, EKIR, ekiir.data(), NDOFIN, NDOFIN, NDOFRE, 1, e);
    if (e >= 0) MULT10(EKIR, ekiir.data(), ekcond.data(), NDOFIN, NDOFRE, NDOFRE, -22, e);
    if (e >= 0) ADDM10(ekrr.data(), ekcond.data(), NDOFRE, NDOFRE, NDOFRE, NDOFRE, 1, 1, 1, 1,
                       NDOFRE, NDOFRE, 1, e);
    if (e < 0) return fail(-1);
    // 9 and 10: transformation and the element stiffness T' K T.
    fillTransformation(ITYPE, NDOFRE, TH, VECTOR, T);
    // The full product through dgemm, then its lower triangle mirrored: exactly symmetric.
    MULT10(ekcond.data(), T, ekrr.data(), NDOFRE, NDOFRE, NDOFTR, 1, e);
    if (e >= 0) MULT10(T, ekrr.data(), EKTRSI, NDOFRE, NDOFTR, NDOFTR, 2, e);
    if (e < 0) return fail(-1);
    for (Int j = 0; j < NDOFTR; ++j)
      for (Int i = j + 1; i < NDOFTR; ++i) EKTRSI[j + NDOFTR * i] = EKTRSI[i + NDOFTR * j];
    if (IPSW >= 2) {
      traceLine(LPU, "     CONDENSED STIFFNESS MATRIX OF TRANSITION ELEMENT, IEL =" +
                         intField(IEL, 8));
      PRM630(EKTRSI, NDOFTR, NDOFTR, LPU);
    }
  }
  // T depends on the axes and thicknesses alone, so this option gets it without forming a brick
  // stiffness.
  if (IOPVT == 1) fillTransformation(ITYPE, NDOFRE, TH, VECTOR, T);
  if (IPSW >= 3) traceLine(LPU, " LEAVING SUBROUTINE TRSI31");
}

// Runs the stiffness reduction backwards: element freedoms to retained ones, internal ones from
// equilibrium, mean and stretch to end displacements, local to global. The last two cannot be
// swapped, because mean and stretch are defined along the local normal.
void TRSI32(const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ITYPE,
            Int NDOFTR, Int NDOFIN, Int NDOFRE, const Real* UTRSI, Int IPO, Real* EPSINI,
            const Real* SIGINI, const Real* D, Int IEL, Int INTEG1, Int INTEG2, Int INTEG3,
            Int LPU, Int IPSW, const Real* VECTOR, const Real* EKIINV, const Real* EKIR,
            const Real* T, const Real* FI, Real* UHEX, Real* XH, Real* YH, Real* ZH, Real* SIG,
            Real* XGSIGP, Real* YGSIGP, Real* ZGSIGP, Int& IERR) {
  const KernelTrace trace{"TRSI32", LPU, IPSW, [&] {
                            dumpCommon(LPU, XG, YG, ZG, TH, ITYPE, NDOFTR, NDOFIN, NDOFRE, IEL,
                                       INTEG1, INTEG2, INTEG3);
                            zorvu::traceInt(LPU, "     IPO    = ", IPO);
                            // Passing 2 for the point counts leaves only type and freedom counts
                            // to decide, so a bad point count does not suppress the arrays.
                            const bool fit = countsFit(ITYPE, NDOFTR, NDOFIN, NDOFRE, 2, 2, 2);
                            if (fit) {
                              zorvu::traceReals(LPU, "     UTRSI  = ",
                                                std::span<const Real>(UTRSI, NDOFTR));
                              zorvu::traceReals(LPU, "     D      = ", std::span<const Real>(D, 36));
                            }
                            dumpArrays(LPU, ITYPE, NDOFTR, NDOFIN, NDOFRE, VECTOR, EKIINV, EKIR, T);
                            if (fit)
                              zorvu::traceReals(LPU, "     FI     = ",
                                                std::span<const Real>(FI, NDOFIN));
                            if (IPO > 0) {
                              zorvu::traceReals(LPU, "     EPSINI = ", std::span<const Real>(EPSINI, 120));
                              zorvu::traceReals(LPU, "     SIGINI = ", std::span<const Real>(SIGINI, 120));
                            }
                          },
                          IERR};
  trace.enter();
  if (!countsFit(ITYPE, NDOFTR, NDOFIN, NDOFRE, INTEG1, INTEG2, INTEG3)) return trace.fail(-2);
  IERR = 0;
  // 2, 3. Retained freedoms from the element's, internal ones from their equilibrium with the
  // element's internal loads: UINT = EKIINV (FI - EKIR URET).
  std::array<Real, 60> uret{}, uint{}, tmp{};
  Int e = 0;
  MULT10(T, UTRSI, uret.data(), NDOFTR, NDOFRE, 1, 1, e);
  // This product is negated, so adding FI to it gives FI - EKIR URET in tmp. FI belongs to a
  // single load case here, the one that produced UTRSI.
  if (e >= 0) MULT10(EKIR, uret.data(), tmp.data(), NDOFRE, NDOFIN, 1, -1, e);
  if (e >= 0) ADDM10(FI, tmp.data(), NDOFIN, 1, NDOFIN, 1, 1, 1, 1, 1, NDOFIN, 1, 1, e);
  if (e >= 0) MULT10(EKIINV, tmp.data(), uint.data(), NDOFIN, NDOFIN, 1, 1, e);
  if (e < 0) return trace.fail(-1);
  // 4. The brick's freedoms in local components on the shell lines.
  Int ir = 0, ii = 0;
  for (Int b = 1; b <= 20; ++b) {
    const BrickNode bn = brickNode(ITYPE, b);
    Real* u = UHEX + 3 * (b - 1);
    const bool internal = carriesInternal(bn);
    // Checked before reading, so that a mismatch of roles and counts ends in error -3 and not in a
    // read past the vectors.
    if (ir + (internal ? 2 : 3) > NDOFRE || (internal && ii >= NDOFIN)) return trace.fail(-3);
    u[0] = uret[ir++];
    u[1] = uret[ir++];
    u[2] = internal ? uint[ii++] : uret[ir++];
  }
  // Both vectors must be used up exactly; a remainder would mean the freedoms had been placed at
  // the wrong nodes.
  if (ir != NDOFRE || ii != NDOFIN) return trace.fail(-3);
  // 5. Face-centre lines: mean w and stretch e to the two end nodes.
  for (Int b = 1; b <= 20; ++b) {
    const BrickNode bn = brickNode(ITYPE, b);
    if (bn.role != Role::FaceBottom) continue;
    const Real h = TH[bn.point - 1] / 2;
    Real& wb = UHEX[3 * (b - 1) + 2];
    Real& wt = UHEX[3 * (b + 11) + 2];
    // wb and wt are references into UHEX, so both values are copied before either is overwritten.
    // With h = 0.5, stretch 0.02 and mean 1 the ends become 0.99 and 1.01.
    const Real stretch = wb, mean = wt;
    wb = mean - h * stretch;
    wt = mean + h * stretch;
  }
  // 6. Back to global components.
  for (Int b = 1; b <= 20; ++b) {
    const BrickNode bn = brickNode(ITYPE, b);
    if (bn.point == 0) continue;
    // UHEX is treated as a 60 x 1 matrix; the option -1 applies F', the inverse of the turn made
    // on the stiffness.
    MCMA11(UHEX, VECTOR + 9 * (bn.point - 1), 60, 1, 3, 3 * (b - 1) + 1, -1, e);
    if (e < 0) return trace.fail(-1);
  }
  // 7, 8. The brick and its stresses.
  generatedGeometry(ITYPE, XG, YG, ZG, TH, VECTOR, XH, YH, ZH);
  IHEX32(SIG, XGSIGP, YGSIGP, ZGSIGP, UHEX, IPO, EPSINI, SIGINI, XH, YH, ZH, D, INTEG1, INTEG2,
         INTEG3, IEL, LPU, IPSW, e);
  if (e < 0) return trace.fail(-1);
  trace.leave();
  if (IPSW >= 5) {
    zorvu::traceLine(LPU, "     WITH OUTPUT PARAMETERS:");
    // The trace reads the full 64 columns, the size of a 4 x 4 x 4 grid, whatever grid was asked
    // for, so the caller's arrays need that room even with fewer points.
    zorvu::traceReals(LPU, "     SIG    = ", std::span<const Real>(SIG, 6 * 64));
    zorvu::traceReals(LPU, "     XGSIGP = ", std::span<const Real>(XGSIGP, 64));
    zorvu::traceReals(LPU, "     YGSIGP = ", std::span<const Real>(YGSIGP, 64));
    zorvu::traceReals(LPU, "     ZGSIGP = ", std::span<const Real>(ZGSIGP, 64));
    zorvu::traceInt(LPU, "     IERR   = ", IERR);
  }
}

// Applies to the loads the transpose of what TRSI32 does to displacements, so that the work of the
// loads is preserved. FI is returned as well because TRSI32 needs it to recover the internal
// freedoms: without it the part EKIINV FI of their displacement would be lost.
void TRSI33(const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ITYPE,
            Int NDOFTR, Int NDOFIN, Int NDOFRE, const Real* GIVEN, const Int* ISURF, Int IOPT,
            Real RO, Int NR, Int IEL, Int& INTEG1, Int& INTEG2, Int& INTEG3, Int LPU, Int IPSW,
            const Real* VECTOR, const Real* EKIINV, const Real* EKIR, const Real* T,
            Real* FTRSI, Real* FI, Int& IERR) {
  const KernelTrace trace{"TRSI33", LPU, IPSW, [&] {
                            dumpCommon(LPU, XG, YG, ZG, TH, ITYPE, NDOFTR, NDOFIN, NDOFRE, IEL,
                                       INTEG1, INTEG2, INTEG3);
                            zorvu::traceInt(LPU, "     IOPT   = ", IOPT);
                            zorvu::traceInt(LPU, "     NR     = ", NR);
                            if (NR > 0) {
                              zorvu::traceReals(LPU, "     GIVEN  = ",
                                                std::span<const Real>(GIVEN, 60 * NR));
                              for (Int k = 0; k < NR; ++k)
                                zorvu::traceInt(LPU, "     ISURF  = ", ISURF[k]);
                            }
                            dumpArrays(LPU, ITYPE, NDOFTR, NDOFIN, NDOFRE, VECTOR, EKIINV, EKIR, T);
                          },
                          IERR};
  trace.enter();
  if (!countsFit(ITYPE, NDOFTR, NDOFIN, NDOFRE, INTEG1, INTEG2, INTEG3) || NR < 1)
    return trace.fail(-2);
  IERR = 0;
  // 2. The loads of the generated brick in global components.
  std::array<Real, 20> xh{}, yh{}, zh{};
  generatedGeometry(ITYPE, XG, YG, ZG, TH, VECTOR, xh.data(), yh.data(), zh.data());
  // Kept per thread so that repeated calls reuse the storage. The assign calls below set size and
  // zeros anew, so no value from an earlier call, perhaps with another type or NR, is carried
  // over.
  thread_local std::vector<Real> fhex, fret, tmp, sum;
  const auto n = static_cast<std::size_t>(NR);
  fhex.assign(60 * n, 0.0);
  fret.assign(static_cast<std::size_t>(NDOFRE) * n, 0.0);
  tmp.assign(static_cast<std::size_t>(NDOFIN) * n, 0.0);
  sum.assign(static_cast<std::size_t>(NDOFRE) * n, 0.0);
  Int e = 0;
  IHEX33(fhex.data(), xh.data(), yh.data(), zh.data(), GIVEN, ISURF, IOPT, RO, NR, INTEG1, INTEG2,
         INTEG3, IEL, LPU, IPSW, e);
  if (e < 0) return trace.fail(-1);
  // 3. Local components on the shell lines.
  for (Int b = 1; b <= 20; ++b) {
    const BrickNode bn = brickNode(ITYPE, b);
    if (bn.point == 0) continue;
    // The load sets are the columns of a 60 x NR matrix and are turned together.
    MCMA11(fhex.data(), VECTOR + 9 * (bn.point - 1), 60, NR, 3, 3 * (b - 1) + 1, 1, e);
    if (e < 0) return trace.fail(-1);
  }
  // 4, 5. Stretch and mean of face-centre lines; split into retained and internal parts.
  for (Int k = 0; k < NR; ++k) {
    Real* f = fhex.data() + 60 * k;
    for (Int b = 1; b <= 20; ++b) {
      const BrickNode bn = brickNode(ITYPE, b);
      if (bn.role != Role::FaceBottom) continue;
      const Real h = TH[bn.point - 1] / 2;
      Real& fb = f[3 * (b - 1) + 2];
      Real& ft = f[3 * (b + 11) + 2];
      const Real bottom = fb, top = ft;
      // Work with w = mean -/+ h stretch gives the stretch force as h (top - bottom) and the mean
      // force as the sum. For h = 0.5, bottom 2 and top 6 they are 2 and 8. Storing them at the
      // bottom and top node matches the stiffness.
      fb = (top - bottom) * h;
      ft = bottom + top;
    }
    Int ir = 0, ii = 0;
    for (Int b = 1; b <= 20; ++b) {
      const bool internal = carriesInternal(brickNode(ITYPE, b));
      // The guard comes before the stores, as fret and FI have just NDOFRE and NDOFIN words for
      // each load set.
      if (ir + (internal ? 2 : 3) > NDOFRE || (internal && ii >= NDOFIN)) return trace.fail(-3);
      const Real* fb = f + 3 * (b - 1);
      fret[static_cast<std::size_t>(ir++ + NDOFRE * k)] = fb[0];
      fret[static_cast<std::size_t>(ir++ + NDOFRE * k)] = fb[1];
      if (internal) FI[ii++ + NDOFIN * k] = fb[2];
      else fret[static_cast<std::size_t>(ir++ + NDOFRE * k)] = fb[2];
    }
    if (ir != NDOFRE || ii != NDOFIN) return trace.fail(-3);
  }
  // 6. FTRSI = T' (FRET - EKIR' EKIINV FI).
  MULT10(EKIINV, FI, tmp.data(), NDOFIN, NDOFIN, NR, 1, e);
  if (e >= 0) MULT10(EKIR, tmp.data(), sum.data(), NDOFIN, NDOFRE, NR, -2, e);
  if (e >= 0) ADDM10(fret.data(), sum.data(), NDOFRE, NR, NDOFRE, NR, 1, 1, 1, 1, NDOFRE, NR, 1, e);
  if (e >= 0) MULT10(T, sum.data(), FTRSI, NDOFRE, NDOFTR, NR, 2, e);
  if (e < 0) return trace.fail(-1);
  trace.leave();
  if (IPSW >= 5) {
    zorvu::traceLine(LPU, "     WITH OUTPUT PARAMETERS:");
    zorvu::traceReals(LPU, "     FTRSI  = ", std::span<const Real>(FTRSI, NDOFTR * NR));
    zorvu::traceReals(LPU, "     FI     = ", std::span<const Real>(FI, NDOFIN * NR));
    zorvu::traceInt(LPU, "     IERR   = ", IERR);
  }
}

}  // namespace pelmox
