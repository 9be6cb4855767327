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

// Axes of the NNOD nodes at the natural coordinates (S1, S2) through SHAPE (the shape functions'
// derivatives there); NAME heads the error lines. Each instantiation (one a shape) keeps its own
// last axes.
template <class Shape>
void nodalAxes(const char* NAME, Int NNOD, const Real* S1, const Real* S2, Shape shape,
               const Real* XG, const Real* YG, const Real* ZG, Real ANG, Real* XLAMBI, Int IEL,
               Int IWR, Int IPSWIN, Int& IERR) {
  static thread_local FormedAxes last;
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

}  // namespace

void LAMT30(const Real* XG, const Real* YG, const Real* ZG, Real ANG, Real* XLAMBI, Int IEL,
            Int IWR, Int IPSWIN, Int& IERR) {
  const Real zero = numcon.zero(), half = numcon.half(), one = numcon.one();
  const Real L1[6] = {one, zero, zero, half, zero, half};
  const Real L2[6] = {zero, one, zero, half, half, zero};
  nodalAxes("LAMT30", 6, L1, L2, SH6T30, XG, YG, ZG, ANG, XLAMBI, IEL, IWR, IPSWIN, IERR);
}

void LAMQ30(const Real* XG, const Real* YG, const Real* ZG, Real IFLAG, Real* XLAMBI, Int IEL,
            Int IWR, Int IPSWIN, Int& IERR) {
  auto shape = [](Real* d1, Real* d2, Real* n, Real xi, Real et) {
    SH8Q30(d1, d2, n, xi, et, kQuadNodeXi.data(), kQuadNodeEt.data());
  };
  nodalAxes("LAMQ30", 8, kQuadNodeXi.data(), kQuadNodeEt.data(), shape, XG, YG, ZG, IFLAG, XLAMBI,
            IEL, IWR, IPSWIN, IERR);
}

}  // namespace pelmox
