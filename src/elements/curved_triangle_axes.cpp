// LAMT30, LAMQ30: the nodes of the 6-node triangle in area coordinates (L1, L2) are (1, 0),
// (0, 1), (0, 0) at the corners and (0.5, 0.5), (0, 0.5), (0.5, 0) at the mid-sides; those of
// the 8-node quadrilateral at the natural coordinates of its node table. The rotation system of
// node k is row k of XLAMBI seen as an NNOD x 9 table. The retracking forms an element's axes
// for its stresses and again for its forces: each shape keeps the axes it formed last together
// with everything they were formed from, and a call with the same inputs, bit for bit, copies them.
#include "elements/curved_triangle_axes.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"

namespace pelmox {

namespace {

constexpr Int kMaxNodes = 8;

// The axes a shape formed last and what they were formed from: the nodes' coordinates and
// natural coordinates (five rows of NNOD values, the coordinates first: they tell elements
// apart). Only a call that prints nothing is served or kept: no trace (RCOS30 traces from 4), no
// direction code (LNCS30 may warn), no error.
struct FormedAxes {
  bool valid = false;
  Int nnod = 0;
  Real inputs[5 * kMaxNodes];
  Real xlambi[9 * kMaxNodes];
};

// Whether the call can be served from or kept in a FormedAxes.
bool quietCall(Int NNOD, Real ANG, Int IPSWIN) { return IPSWIN < 4 && nearestInt(ANG) < 1 && NNOD <= kMaxNodes; }

// Whether ROWS (XG, YG, ZG, S1, S2 of NNOD values each) are the inputs M holds, bit for bit.
bool formedFrom(const FormedAxes& m, Int NNOD, const Real* const* rows) {
  if (!m.valid || m.nnod != NNOD) return false;
  const auto bytes = static_cast<std::size_t>(NNOD) * sizeof(Real);
  for (std::size_t r = 0; r < 5; ++r)
    if (std::memcmp(m.inputs + r * static_cast<std::size_t>(NNOD), rows[r], bytes) != 0) return false;
  return true;
}

// The last axes of each shape.
thread_local FormedAxes triangleAxes, quadAxes;

// The shape functions' derivatives at each node of a shape, D1(k, ·) and D2(k, ·) for node k,
// formed by the shape's own routine and kept with the NUMCON words they were formed from.
struct NodeDerivatives {
  bool valid = false;
  std::array<Real, NUMCON::kWords> constants{};
  Real d1[kMaxNodes][kMaxNodes], d2[kMaxNodes][kMaxNodes];
};

// Axes of the NNOD nodes at the natural coordinates (S1, S2) through SHAPE (the shape functions'
// derivatives there); NAME heads the error lines. LAST is the shape's last axes.
template <class Shape>
void nodalAxes(const char* NAME, Int NNOD, const Real* S1, const Real* S2, Shape shape,
               FormedAxes& last, const Real* XG, const Real* YG, const Real* ZG, Real ANG,
               Real* XLAMBI, Int IEL, Int IWR, Int IPSWIN, Int& IERR) {
  const Real* const rows[5] = {XG, YG, ZG, S1, S2};
  const bool quiet = quietCall(NNOD, ANG, IPSWIN);
  if (quiet && formedFrom(last, NNOD, rows)) {
    IERR = 0;
    std::copy_n(last.xlambi, 9 * NNOD, XLAMBI);
    return;
  }
  last.valid = false;
  if (IPSWIN >= 5) writeUnitLine(IWR, std::string(" ENTERING ") + NAME);
  IERR = 0;
  const auto count = static_cast<std::size_t>(NNOD);
  for (Int k = 1; k <= NNOD; ++k) {
    Real d1[8], d2[8], n[8];
    shape(d1, d2, n, S1[k - 1], S2[k - 1]);
    Int e = 0;
    RCOS30(XG, YG, ZG, d1, d2, n, XLAMBI, IEL, k, NNOD, nearestInt(ANG), IWR, IPSWIN, e);
    if (e < 0) {
      IERR = -2;
      writeBlankLines(IWR, 1);
      writeUnitLine(IWR, std::string(" *** ERROR RETURN FROM ") + NAME);
      writeUnitLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
      writeUnitLine(IWR, "     IEL     = " + intField(IEL, 8));
      writeUnitLine(IWR, "     IWR     = " + intField(IWR, 8));
      writeUnitLine(IWR, "     IPSWIN  = " + intField(IPSWIN, 8));
      zorvu::traceReals(IWR, "     XG:", std::span<const Real>(XG, count));
      zorvu::traceReals(IWR, "     YG:", std::span<const Real>(YG, count));
      zorvu::traceReals(IWR, "     ZG:", std::span<const Real>(ZG, count));
      return;
    }
  }
  if (quiet) {
    for (std::size_t r = 0; r < 5; ++r) std::copy_n(rows[r], NNOD, last.inputs + r * count);
    std::copy_n(XLAMBI, 9 * NNOD, last.xlambi);
    last.nnod = NNOD, last.valid = true;
  }
  if (IPSWIN >= 6) PRMT30(XLAMBI, NNOD, 9, "XLAMBI", IWR);
  if (IPSWIN >= 5) writeUnitLine(IWR, std::string(" LEAVING ") + NAME);
}

// Node 1's normal of nodalAxes, XLAMBI(1, 3, ·), with the same checks of every node: a quiet
// call forms each node's normal (through the derivatives DERIV keeps) but no axes and writes no
// other word of XLAMBI; a call that prints, or whose check of a node fails, runs nodalAxes
// itself for its lines (the traces print XLAMBI as it is) and IERR.
template <class Shape>
void nodeOneNormal(const char* NAME, Int NNOD, const Real* S1, const Real* S2, Shape shape,
                   FormedAxes& last, NodeDerivatives& deriv, const Real* XG, const Real* YG,
                   const Real* ZG, Real ANG, Real* XLAMBI, Int IEL, Int IWR, Int IPSWIN, Int& IERR) {
  const auto allAxes = [&] {
    nodalAxes(NAME, NNOD, S1, S2, shape, last, XG, YG, ZG, ANG, XLAMBI, IEL, IWR, IPSWIN, IERR);
  };
  if (!quietCall(NNOD, ANG, IPSWIN)) return allAxes();
  const Real* const rows[5] = {XG, YG, ZG, S1, S2};
  if (formedFrom(last, NNOD, rows)) {
    IERR = 0;
    for (Int c = 0; c < 3; ++c) XLAMBI[(3 * c + 2) * NNOD] = last.xlambi[(3 * c + 2) * NNOD];
    return;
  }
  if (!deriv.valid || std::memcmp(deriv.constants.data(), numcon.words.data(), sizeof(deriv.constants)) != 0) {
    for (Int k = 0; k < NNOD; ++k) {
      Real n[kMaxNodes];
      shape(deriv.d1[k], deriv.d2[k], n, S1[k], S2[k]);
    }
    deriv.constants = numcon.words, deriv.valid = true;
  }
  Real normal[3] = {};
  for (Int k = 0; k < NNOD; ++k) {
    const ShellPointNormal p = shellPointNormal(XG, YG, ZG, deriv.d1[k], deriv.d2[k], NNOD);
    if (p.degenerate) return allAxes();
    if (k == 0)
      for (int c = 0; c < 3; ++c) normal[c] = p.n[c] / p.length;
  }
  IERR = 0;
  for (Int c = 0; c < 3; ++c) XLAMBI[(3 * c + 2) * NNOD] = normal[c];
}

// The 8-node quadrilateral's shape functions at (XI, ET) for its node table.
void quadShape(Real* d1, Real* d2, Real* n, Real xi, Real et) {
  SH8Q30(d1, d2, n, xi, et, kQuadNodeXi.data(), kQuadNodeEt.data());
}

thread_local NodeDerivatives triangleDerivatives, quadDerivatives;

}  // namespace

void LAMT30(const Real* XG, const Real* YG, const Real* ZG, Real ANG, Real* XLAMBI, Int IEL,
            Int IWR, Int IPSWIN, Int& IERR) {
  const Real zero = numcon.zero(), half = numcon.half(), one = numcon.one();
  const Real L1[6] = {one, zero, zero, half, zero, half};
  const Real L2[6] = {zero, one, zero, half, half, zero};
  nodalAxes("LAMT30", 6, L1, L2, SH6T30, triangleAxes, XG, YG, ZG, ANG, XLAMBI, IEL, IWR, IPSWIN, IERR);
}

void LAMT30NodeOneNormal(const Real* XG, const Real* YG, const Real* ZG, Real ANG, Real* XLAMBI,
                         Int IEL, Int IWR, Int IPSWIN, Int& IERR) {
  const Real zero = numcon.zero(), half = numcon.half(), one = numcon.one();
  const Real L1[6] = {one, zero, zero, half, zero, half};
  const Real L2[6] = {zero, one, zero, half, half, zero};
  nodeOneNormal("LAMT30", 6, L1, L2, SH6T30, triangleAxes, triangleDerivatives, XG, YG, ZG, ANG,
                XLAMBI, IEL, IWR, IPSWIN, IERR);
}

void LAMQ30(const Real* XG, const Real* YG, const Real* ZG, Real IFLAG, Real* XLAMBI, Int IEL,
            Int IWR, Int IPSWIN, Int& IERR) {
  nodalAxes("LAMQ30", 8, kQuadNodeXi.data(), kQuadNodeEt.data(), quadShape, quadAxes, XG, YG, ZG,
            IFLAG, XLAMBI, IEL, IWR, IPSWIN, IERR);
}

void LAMQ30NodeOneNormal(const Real* XG, const Real* YG, const Real* ZG, Real IFLAG, Real* XLAMBI,
                         Int IEL, Int IWR, Int IPSWIN, Int& IERR) {
  nodeOneNormal("LAMQ30", 8, kQuadNodeXi.data(), kQuadNodeEt.data(), quadShape, quadAxes,
                quadDerivatives, XG, YG, ZG, IFLAG, XLAMBI, IEL, IWR, IPSWIN, IERR);
}

}  // namespace pelmox
