// Quadrilateral Jacobian and shape check, warp correction and fictitious stiffness (see the
// header). All work is in the caller's arrays.
#include "elements/quadrilateral_checks.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/command_lookups.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/element_warnings.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/incore_lu.hpp"
#include "matrix/incore_products.hpp"

namespace pelmox {

namespace {

// Judges the corner shape of four-node elements and builds the matrices that correct warped or
// rotation-free flat shells. The corner check and the inverse take their determinants from one
// formula, so they cannot disagree about an element. The matrix routines work in place on the
// caller's arrays, stored by columns without gaps. A called routine that fails becomes IERR -2
// with an error block, while a poor shape gives a warning and leaves IERR at 0. The trace switches
// change what is printed, not what is computed.
void errorReturn(std::string_view name, Int IERR) {
  const Int iw = safe.IW();
  zorvu::traceLine(iw, " *** ERROR RETURN FROM " + std::string(name));
  zorvu::traceInt(iw, "     ERROR FLAG =", IERR);
}

}  // namespace

namespace {

// The Jacobian of the 4-node quadrilateral with corners X, Y at (XI, ETA): its derivatives
// dx/dxi, dy/dxi, dx/deta, dy/deta and its determinant.
struct Jacobian {
  Real xxi, yxi, xet, yet, det;
};
// Corners run (-1,-1), (1,-1), (1,1), (-1,1) in (XI, ETA); the opposite sense turns the
// determinant negative. A square of side 2 gives xxi = yet = 1 and xet = yxi = 0, hence det 1, a
// quarter of its area.
inline Jacobian jacobianAt(const Real* X, const Real* Y, Real XI, Real ETA) {
  Jacobian j;
  j.xxi = ((X[2] - X[3]) * (1.0 + ETA) - (X[0] - X[1]) * (1.0 - ETA)) / 4.0;
  j.yxi = ((Y[2] - Y[3]) * (1.0 + ETA) - (Y[0] - Y[1]) * (1.0 - ETA)) / 4.0;
  j.xet = ((X[2] - X[1]) * (1.0 + XI) + (X[3] - X[0]) * (1.0 - XI)) / 4.0;
  j.yet = ((Y[2] - Y[1]) * (1.0 + XI) + (Y[3] - Y[0]) * (1.0 - XI)) / 4.0;
  j.det = j.xxi * j.yet - j.xet * j.yxi;
  return j;
}

}  // namespace

void JALQ30(Real* AJI, const Real* X, const Real* Y, Real XI, Real ETA, Real& DETJ, Int IOP) {
  const auto [xxi, yxi, xet, yet, det] = jacobianAt(X, Y, XI, ETA);
  DETJ = det;
  // Written as a negated comparison so that a NaN determinant also ends here, before the
  // divisions.
  if (!(DETJ > 0.0) || IOP < 1) {
    for (int k = 0; k < 4; ++k) AJI[k] = 0.0;
    return;
  }
  AJI[0] = yet / DETJ;
  AJI[1] = -xet / DETJ;
  AJI[2] = -yxi / DETJ;
  AJI[3] = xxi / DETJ;
}

void JCQU80(Int IELT, Int ISE, Int IEX, const Real* XG, const Real* YG, Int& IERR) {
  IERR = 0;
  const Int iw = safe.IW();
  if (safe.IPSW08() > 5) zorvu::traceLine(iw, " ENTERING JCQU80");
  Real limit = 0.0;
  Int e = 0;
  if (!keptDerivedValue(DerivedValue::jacobianRatioLimit, IELT, limit)) {
    elementCommandValue("ELCH", IELT, 2, limit, e);
    // An entry for superelement IELT wins over the general one under 0, which is asked for when
    // the first gives no value.
    if (e == 0 && limit == 0.0) elementCommandValue("ELCH", 0, 2, limit, e);
    if (e < 0) {
      IERR = -2;
      errorReturn("JCQU80", IERR);
      return;
    }
    if (limit == 0.0) limit = 4.0;
    // Every lookup made answered 0: a warning flag (above 0) is not kept.
    if (e == 0) keepDerivedValue(DerivedValue::jacobianRatioLimit, IELT, limit);
  }
  // Natural coordinates of the corners, in the node order that jacobianAt expects.
  const Real xi[4] = {-1, 1, 1, -1}, eta[4] = {-1, -1, 1, 1};
  const Int ids[3] = {ISE, IELT, 0}, lval[3] = {IEX, IELT, 0};
  // The determinants as JALQ30 forms them without the inverse, in line: the check runs on
  // every element of the loop.
  Real dets[4];
  for (int k = 0; k < 4; ++k) {
    dets[k] = jacobianAt(XG, YG, xi[k], eta[k]).det;
    // The first bad corner ends the check, so the ratio below is formed from four positive
    // determinants and never divides by zero.
    if (!(dets[k] > 0.0)) {
      CWAR80(16, ids, iw, e);
      if (e < 0) {
        IERR = -2;
        errorReturn("JCQU80", IERR);
        return;
      }
      zorvu::traceReals(iw, "     The Jacobian determinant is", {&dets[k], 1});
      LWAR80(16, 0, lval, {&dets[k], 1});
      return;
    }
  }
  // Determinants 1, 1, 2 and 5 give 5, which is above the default limit 4 and raises warning 17.
  const Real ratio = *std::max_element(dets, dets + 4) / *std::min_element(dets, dets + 4);
  if (ratio > limit) {
    CWAR80(17, ids, iw, e);
    if (e < 0) {
      IERR = -2;
      errorReturn("JCQU80", IERR);
      return;
    }
    LWAR80(17, 0, lval, {&ratio, 1});
  }
  if (safe.IPSW08() > 3) zorvu::traceLine(iw, " LEAVING JCQU80");
}

void WPRO80(Int ISE, Int NNOD, Int NB, const Real* XCO, const Real* YCO, const Real* ZCO, Real* A,
            Real* ATA, Real* ATAI, Real* AATAI, Real* PROJ, Int& IERR) {
  IERR = 0;
  auto fail = [&]() {
    IERR = -2;
    errorReturn("WPRO80", IERR);
  };
  if (NNOD < 1 || NB != 6 * NNOD) return fail();
  for (Int k = 0; k < NB * NB; ++k) A[k] = 0.0;
  // One-based access by columns; A has NB columns, but the modes fill just the first six.
  auto a = [A, NB](Int i, Int j) -> Real& { return A[(j - 1) * NB + i - 1]; };
  for (Int i = 0; i < NNOD; ++i) {
    const Int r = 6 * i;
    const Real x = XCO[i], y = YCO[i], z = ZCO[i];
    // Columns 1 to 3 are unit translations and 4 to 6 unit rotations, whose displacements are
    // rotation times position: turning about z by 1 moves the node by (-y, x, 0).
    a(r + 1, 1) = 1.0;
    a(r + 1, 5) = z;
    a(r + 1, 6) = -y;
    a(r + 2, 2) = 1.0;
    a(r + 2, 4) = -z;
    a(r + 2, 6) = x;
    a(r + 3, 3) = 1.0;
    a(r + 3, 4) = y;
    a(r + 3, 5) = -x;
    // These ones keep the six columns independent even with a single node, so that A^T A has an
    // inverse.
    a(r + 4, 4) = a(r + 5, 5) = a(r + 6, 6) = 1.0;
  }
  Int e = 0;
  // The products follow the header's formula from left to right, each needing the one before it.
  MULT10(A, A, ATA, NB, 6, 6, 2, e);
  if (e != 0) return fail();
  INVM12(ATA, ATAI, 6, 50.0 * DMCH00(4), e);
  if (e != 0) return fail();
  MULT10(A, ATAI, AATAI, 6, NB, 6, 1, e);
  if (e != 0) return fail();
  MULT10(AATAI, A, PROJ, 6, NB, NB, 3, e);
  if (e != 0) return fail();
  // The complement is taken in place. The result maps the six rigid-body modes to zero, up to
  // rounding.
  for (Int j = 0; j < NB; ++j)
    for (Int i = 0; i < NB; ++i) PROJ[j * NB + i] = (i == j ? 1.0 : 0.0) - PROJ[j * NB + i];
  if (safe.IPSW08() > 3) PRRM30(PROJ, NB, NB, "PROJ", ISE);
}

void WECC80(Int ISE, Int NNOD, Int NB, const Real* ZCO, Real* ECCT, Int& IERR) {
  IERR = 0;
  for (Int k = 0; k < NB * NB; ++k) ECCT[k] = 0.0;
  for (Int k = 0; k < NB; ++k) ECCT[k * NB + k] = 1.0;
  // The second condition keeps the writes inside ECCT when NB has fewer than six rows per node.
  for (Int i = 0; i < NNOD && 6 * i + 6 <= NB; ++i) {
    const Real z = ZCO[i];
    ECCT[(6 * i + 4) * NB + 6 * i] = -z;
    ECCT[(6 * i + 3) * NB + 6 * i + 1] = z;
  }
  if (safe.IPSW08() > 3) PRRM30(ECCT, NB, NB, "ECCT", ISE);
}

void SING80(Real* EKSI, Int ISE, Int NNOD, Int NDOF, Real COEF, Int& IERR) {
  IERR = 0;
  // The sum below reads two freedoms ahead of each node's last, so fewer than three freedoms leave
  // EKSI untouched.
  if (NNOD < 1 || NDOF < 3) return;
  const Int n = NNOD * NDOF;
  auto k = [EKSI, n](Int i, Int j) -> Real& { return EKSI[(j - 1) * n + i - 1]; };
  if (safe.IPSW08() > 1) zorvu::traceLine(safe.IW(), " ENTERING SING80");
  if (safe.IPSW08() > 4) PRRM30(EKSI, n, n, "EKSI", ISE);
  Real s = 0.0;
  for (Int node = 1; node <= NNOD; ++node) {
    const Int d = NDOF * node;
    s += k(d - 2, d - 2) + k(d - 1, d - 1);
  }
  const Real alpha = COEF * s / (2.0 * NNOD);
  // Each row of the added pattern sums to zero, so equal values of this freedom at all nodes meet
  // no resistance. With COEF 0.001, s 8000 and 4 nodes, alpha is 1 and each coupling -1/3. A
  // single node has no partner, and the test avoids dividing by zero.
  const Real off = NNOD > 1 ? -alpha / (NNOD - 1) : 0.0;
  // Assigns rather than adds, so whatever stood at these positions is replaced.
  for (Int p = 1; p <= NNOD; ++p)
    for (Int q = 1; q <= NNOD; ++q) k(NDOF * p, NDOF * q) = p == q ? alpha : off;
  if (safe.IPSW08() > 4) PRRM30(EKSI, n, n, "EKSI", ISE);
}

}  // namespace pelmox
