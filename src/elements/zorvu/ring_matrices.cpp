// Ring stiffness and mass (see the header). One routine per task runs the four types; a type is
// its node count (3 AXCS, 4 AXLQ, 6 AXLS, 8 AXQQ), its rule (Gauss product, TRIN30 or TRAX30)
// and its B kernel. B^T D B is formed on fixed arrays, upper triangle only, then mirrored.
#include "elements/zorvu/ring_matrices.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "deps/blas_lapack.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/ring_model.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

// Integrates the ring matrices for the harmonic that axma holds at the time of the call, so NFH
// and LD must be set first. The public routines pick a RingKind and forward to stiffness or mass.
// Both get the circumferential factors from ringIntegratedFactors and, except for the three-node
// triangle, the shapes from ringShapeAt. Stiffness then asks ringB for B, stacks all points and
// multiplies once; mass sums products of shape functions, or uses a closed form for three nodes.
// Failures return through IERR with lines on IWR.
constexpr Int kMaxPoints = 9;

// The node count is also the key: ruleOf, meanRadius, ringShapeAt and ringB branch on it alone, so
// a new type that shares a node count could not be told apart.
struct RingKind {
  Int nnod;
  const char* stiffness;
  const char* mass;
};
constexpr RingKind kAXCS{3, "AXCS31", "AXCS35"}, kAXLQ{4, "AXLQ31", "AXLQ35"},
    kAXLS{6, "AXLS31", "AXLS35"}, kAXQQ{8, "AXQQ31", "AXQQ35"};

// The integration points of a type: tables A, B (XI, ETA or L1, L2) and weights; false for a
// count the rule cannot hold.
struct Rule {
  // Nine entries hold the largest table, the 3 by 3 Gauss product; TRIN30 is given only the first
  // seven.
  Real A[kMaxPoints] = {}, B[kMaxPoints] = {}, W[kMaxPoints] = {};
};
bool ruleOf(Int nnod, Int NIPA, Rule& q, Int IWR) {
  if (nnod == 4 || nnod == 8) {
    if (NIPA < 1 || NIPA > 9) return false;
    GAUQ30(NIPA, q.A, q.B, q.W);
    return true;
  }
  if (nnod == 6) {
    Int e = 0;
    TRIN30(std::span<Real>(q.A, 7), std::span<Real>(q.B, 7), std::span<Real>(q.W, 7), NIPA,
           static_cast<Int4>(IWR), 0, e);
    return e >= 0;
  }
  // The point count n is dropped, so stiffness works out for itself that a request for one point
  // fills three entries.
  Int n = 0;
  return ringTriangleRule(NIPA, q.A, q.B, q.W, n);
}

Real meanRadius(Int nnod, const Real* R) {
  const Int corners = nnod == 6 ? 3 : (nnod == 8 ? 4 : nnod);
  Real s = 0;
  for (Int i = 0; i < corners; ++i) s += R[i];
  return s / static_cast<Real>(corners);
}

std::string withValue(std::string_view text, Real v) {
  const std::string t(text);
  const FmtItem items[] = {FmtItem(t), FmtItem(v)};
  return zorvu::formatLine("(A,1PE14.6)", items);
}

// The leaving line of a routine, formed only when it is printed.
struct LeavingLine {
  std::string_view name, tail;
  std::string text() const { return " LEAVING SUBROUTINE " + std::string(name) + std::string(tail); }
};

// The short error text of the ring routines: the error line, the flag and the leaving line.
void shortError(Int IWR, std::string_view name, Int flag, const LeavingLine& leaving) {
  traceLine(IWR, " ***ERROR RETURN FROM " + std::string(name));
  traceInt(IWR, " ERROR FLAG =", flag);
  traceInt(IWR, leaving.text(), axma.NFH);
}

// The line that names a radius not above zero at integration point IP (0: the mean radius).
void radiusLine(Int IWR, Int IP, Real r) {
  if (IP == 0) {
    traceLine(IWR, withValue(" Mean radius R0 is not positive, R0:", r));
  } else {
    traceLine(IWR, withValue(" Radius is not positive at an integration point, R:", r));
    traceInt(IWR, " Integration point number  J:", IP);
  }
}

void coordinateLines(Int IWR, Int nnod, const Real* R, const Real* Z) {
  traceLine(IWR, " Coordinates  R alias X       Z alias Y");
  for (Int i = 0; i < nnod; ++i) {
    const FmtItem items[] = {FmtItem(R[i]), FmtItem(Z[i])};
    traceLine(IWR, zorvu::formatLine("(1X,1P,2E15.6)", items));
  }
}

// The points' strain-displacement matrices stacked for one product: B of point p in rows
// 6(p-1)+1..6p of BS and scale_p D B in the same rows of DBS (leading dimension 6 NPTS), so that
// EK = BS^T DBS is a single dgemm of inner order 6 NPTS. A column of B has non-zero entries in
// the rows of its freedom only (u_r: 1, 3, 4, 5; u_z: 2, 4, 6; u_theta: 3, 5, 6).
struct StackedPoints {
  static constexpr Int kRoom = 6 * kMaxPoints;
  std::array<Real, kRoom * 24> BS{}, DBS{};
};
// Rows counted from 0, matching the entries fillB writes; the trailing zeros are padding that
// kRowCount keeps from being read. An entry added to fillB needs its row here too, or DBS would
// miss it.
constexpr int kRows[3][4] = {{0, 2, 3, 4}, {1, 3, 5, 0}, {2, 4, 5, 0}};
constexpr int kRowCount[3] = {4, 3, 3};
void stackPoint(Int N, Int ld, Int p, const Real* B, const Real* D, Real scale, StackedPoints& st) {
  for (Int k = 0; k < N; ++k) {
    const Real* b = B + 6 * k;
    Real* bs = st.BS.data() + 6 * p + ld * k;
    Real* db = st.DBS.data() + 6 * p + ld * k;
    for (int i = 0; i < 6; ++i) bs[i] = b[i], db[i] = 0.0;
    const int* rows = kRows[k % 3];
    for (int q = 0; q < kRowCount[k % 3]; ++q) {
      const int m = rows[q];
      // The weight goes into D B only, so it enters the product once. For k = 4, the u_z column of
      // the second node, k % 3 is 1 and columns 1, 3 and 5 of D are summed.
      const Real bm = b[m] * scale;
      for (int i = 0; i < 6; ++i) db[i] += D[i + 6 * m] * bm;
    }
  }
}

void mirrorUpper(Int N, Real* A) {
  for (Int k = 0; k < N; ++k)
    for (Int j = k + 1; j < N; ++j) A[j + N * k] = A[k + N * j];
}

void stiffness(const RingKind& kind, Real* EK, Int NE, Int NP, const Real* D, const Real* R,
               const Real* Z, Int NIPA, Int IWR, Int IPSW, Int& IERR) {
  const Int nnod = kind.nnod, N = 3 * nnod;
  const std::string_view name = kind.stiffness;
  const LeavingLine leaving{name, " FOR THE HARMONIC NO."};
  IERR = 0;
  if (IPSW >= 2) {
    traceLine(IWR, "");
    traceInt(IWR, " ENTERING SUBROUTINE " + std::string(name) + " FOR THE HARMONIC NO.", axma.NFH);
    traceLine(IWR, " WITH INPUT PARAMETERS:");
    PRMT30(D, 6, 6, " D  ", IWR);
    traceReals(IWR, " R-COORD=", {R, static_cast<std::size_t>(nnod)});
    traceReals(IWR, " Z-COORD=", {Z, static_cast<std::size_t>(nnod)});
    traceInt(IWR, " NE   =", NE);
    traceInt(IWR, " LD   =", axma.LD);
    traceInt(IWR, " NIPA =", NIPA);
    traceInt(IWR, " IWR  =", IWR);
    traceInt(IWR, " IPSW =", IPSW);
  }
  auto leave = [&] {
    if (IPSW >= 2) traceInt(IWR, leaving.text(), axma.NFH);
    if (IPSW >= 3) {
      traceLine(IWR, " WITH OUTPUR PARAMETERS:");
      traceLine(IWR, " ELEMENT STIFFNESS MATRIX :");
      PRMT30(EK, N, N, " EK ", IWR);
      traceInt(IWR, " IERR=", IERR);
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    if (nnod == 3) {
      // The trace in leave may print EK, while zeroOnFailure acts only when stiffness returns, so
      // EK is cleared here first.
      std::fill(EK, EK + N * N, 0.0);
      const std::string a(" ELEMENT NO."), b(" IS IN ERROR");
      const FmtItem items[] = {FmtItem(a), FmtItem(NE), FmtItem(b)};
      traceLine(IWR, zorvu::formatLine("(A,I8,A)", items));
      return leave();
    }
    shortError(IWR, name, flag, leaving);
  };
  // The product overwrites EK; a failure leaves it zero.
  struct ZeroOnFailure {
    Real* a;
    Int n;
    // Held by reference so that the destructor sees the value IERR has on return, not the 0 it has
    // here. This covers the early returns below.
    const Int& flag;
    ~ZeroOnFailure() {
      if (flag < 0) std::fill(a, a + n, 0.0);
    }
  } zeroOnFailure{EK, N * N, IERR};
  Rule q;
  // Shape test of the linear triangle before anything else.
  Real det = 0;
  RingShape cs;
  if (nnod == 3) {
    auto len2 = [&](int i, int j) {
      return (R[i] - R[j]) * (R[i] - R[j]) + (Z[i] - Z[j]) * (Z[i] - Z[j]);
    };
    // Squared length against area does not depend on the element's size. Legs 1 and 0.1 give 1.01
    // against 25 * 0.05 = 1.25 and pass; legs 1 and 0.05 give 1.0025 against 0.625 and fail.
    const Real L2 = std::max({len2(0, 1), len2(1, 2), len2(2, 0)});
    det = (R[0] - R[2]) * (Z[1] - Z[2]) - (R[1] - R[2]) * (Z[0] - Z[2]);
    const Real area = 0.5 * std::fabs(det);
    // Zero area already meets the first condition, so no division by a zero det follows. The
    // derivatives are constant over the triangle, hence computed once in cs and copied to each
    // point.
    if (L2 >= 25.0 * area || !ringTriangleDerivatives(R, Z, det, cs.DHRZ)) return fail(-1);
  }
  if (!ruleOf(nnod, NIPA, q, IWR)) {
    IERR = -2;
    return shortError(IWR, name, IERR, leaving);
  }
  const Real R0 = meanRadius(nnod, R);
  // The negated comparison makes a NaN radius fail as well. The B kernels divide by the radius of
  // the point, which the loop tests separately.
  if ((nnod == 3 || nnod == 4) && !(R0 > 0)) {
    IERR = -3;
    shortError(IWR, name, IERR, leaving);
    return radiusLine(IWR, 0, R0);
  }
  Real F[4];
  ringIntegratedFactors(axma.NFH, axma.LD, F);
  std::array<Real, 6 * 24> B{};
  // One buffer per thread, kept between calls without clearing. That works because stackPoint
  // rewrites all six rows of each point in the N columns used, zeros included, before dgemm reads
  // them with the same ld.
  static thread_local StackedPoints stacked;
  // AXCS integrates its hoop strain over three points where one is asked for.
  const Int npts = nnod == 3 && NIPA == 1 ? 3 : NIPA;
  const Int ld = 6 * npts;
  for (Int ip = 1; ip <= npts; ++ip) {
    RingShape s = cs;
    Real weight = q.W[ip - 1];
    if (nnod == 3) {
      // The area coordinates are the linear shape functions themselves. With NIPA 3 the points are
      // side midpoints, so a side on the axis gives r = 0 and IERR -3; the points for NIPA 1 lie
      // inside the triangle.
      s.H[0] = q.A[ip - 1], s.H[1] = q.B[ip - 1], s.H[2] = 1 - s.H[0] - s.H[1];
      s.r = s.H[0] * R[0] + s.H[1] * R[1] + s.H[2] * R[2];
      if (!(s.r > 0)) {
        IERR = -3;
        shortError(IWR, name, IERR, leaving);
        return radiusLine(IWR, ip, s.r);
      }
      // The triangle weights sum to 1/2 and |det| is twice the area, so together they give the
      // area.
      weight *= std::fabs(det) * s.r;
    } else {
      Int e = 0;
      ringShapeAt(nnod, NP, R, Z, ip, q.A, q.B, s, e);
      if (e < 0) {
        IERR = -1;
        // DETJ is stored before it is tested, so the rejected value can be printed here. This
        // branch prints no leaving line.
        if (nnod == 8) {
          traceLine(IWR, " ***ERROR RETURN FROM " + std::string(name));
          traceInt(IWR, " ERROR FLAG =", IERR);
          traceLine(IWR, withValue(" Determinant is not positive, DETJ:", s.DETJ));
          traceInt(IWR, " Internal element number ISE:", NE);
          traceInt(IWR, " Integration point number  J:", ip);
          coordinateLines(IWR, nnod, R, Z);
          return;
        }
        return shortError(IWR, name, IERR, leaving);
      }
      if (!(s.r > 0)) {
        IERR = -3;
        shortError(IWR, name, IERR, leaving);
        return radiusLine(IWR, ip, s.r);
      }
      // The absolute value matters for AXLS with NP other than 3, where a negative determinant is
      // accepted; the quadrilaterals arrive here only with a positive one.
      weight *= s.r * std::fabs(s.DETJ);
    }
    ringB(nnod, s, R0, F, B.data());
    stackPoint(N, ld, ip - 1, B.data(), D, weight, stacked);
  }
  {
    const int n = static_cast<int>(N), k = static_cast<int>(ld);
    const Real one = 1.0, zero = 0.0;
    dgemm_("T", "N", &n, &n, &k, &one, stacked.BS.data(), &k, stacked.DBS.data(), &k, &zero, EK, &n,
           1, 1);
  }
  // dgemm fills both triangles; copying the upper one over the lower makes EK exactly symmetric.
  // With an unsymmetric D the lower result would be lost.
  mirrorUpper(N, EK);
  leave();
}

// Mass factors f_a (u_r, u_z) and f_c (u_theta): squares of the integrated factors.
void massFactors(Real& fa, Real& fc) {
  Real F[4];
  ringIntegratedFactors(axma.NFH, axma.LD, F);
  // At harmonic 0 one of the two vanishes: LD 2 gives fa = 0 and fc = 2 pi, another LD the
  // reverse. Above it both are pi.
  fa = F[0] * F[0], fc = F[1] * F[1];
}

// Scales the lumped diagonal DIAG (3 NNOD) so that each direction sums to the ring mass M:
// all nodes alike (AXLQ), or corners at most 1e-4 M and the mid-side nodes the rest.
void lumpToRing(Int nnod, Real M, Real* diag) {
  if (nnod == 4) {
    // The u_z entries share the u_r sum because mass gives both the factor fa. A zero sum, as for
    // the freedoms absent at harmonic 0, skips the division and leaves the entries zero.
    Real Sa = 0, Sc = 0;
    for (Int i = 0; i < 4; ++i) Sa += diag[3 * i], Sc += diag[3 * i + 2];
    for (Int i = 0; i < 4; ++i) {
      if (Sa > 0) diag[3 * i] *= M / Sa, diag[3 * i + 1] *= M / Sa;
      if (Sc > 0) diag[3 * i + 2] *= M / Sc;
    }
    return;
  }
  const Int corners = nnod / 2;
  const Real s = numcon.word(31) * M;
  Real Sa = 0, Sc = 0;
  for (Int i = corners; i < nnod; ++i) Sa += diag[3 * i], Sc += diag[3 * i + 2];
  const Real ga = Sa > 0 ? M / Sa : 0.0, gc = Sc > 0 ? M / Sc : 0.0;
  for (Int i = 0; i < corners; ++i)
    for (Int d = 0; d < 3; ++d) diag[3 * i + d] = std::min(s, diag[3 * i + d]);
  for (Int i = corners; i < nnod; ++i) {
    // With M = 1, s = 1e-4 and three mid-side entries of 0.2, ga is 1/0.6 and each becomes 1/3 -
    // 1e-4; three corners at s bring the sum back to 1. Subtracting s once per node works because
    // corners and mid-sides are equal in number. The sum is exact when each corner reaches the cap
    // and each mid-side entry exceeds s.
    if (diag[3 * i] > s) {
      diag[3 * i] = diag[3 * i] * ga - s;
      diag[3 * i + 1] = diag[3 * i + 1] * ga - s;
    }
    if (diag[3 * i + 2] > s) diag[3 * i + 2] = diag[3 * i + 2] * gc - s;
  }
}

void mass(const RingKind& kind, Real* EM, Int NP, const Real* R, const Real* Z, Real RHO,
          Int NIPA, Int LUMP, Int IWR, Int IPSW, Int& IERR) {
  const Int nnod = kind.nnod, N = 3 * nnod;
  const std::string_view name = kind.mass;
  const LeavingLine leaving{name, " FOR HARMONIC NO."};
  IERR = 0;
  if (IPSW >= 2) {
    traceLine(IWR, "");
    traceInt(IWR, " ENTERING SUBROUTINE " + std::string(name) + " FOR HARMONIC NO.", axma.NFH);
    traceLine(IWR, " WITH INPUT PARAMETERS:");
    traceReals(IWR, " R-COORD=", {R, static_cast<std::size_t>(nnod)});
    traceReals(IWR, " Z-COORD=", {Z, static_cast<std::size_t>(nnod)});
    traceReals(IWR, " RHO    =", {&RHO, 1});
    if (nnod != 3) traceInt(IWR, " NIPA    =", NIPA);
    traceInt(IWR, " LUMP   =", LUMP);
  }
  // Entries that couple different directions get their zeros only here. After IERR -2 EM is zero;
  // after -1 it holds the sums of the earlier points.
  std::fill(EM, EM + N * N, 0.0);
  Real fa = 0, fc = 0;
  massFactors(fa, fc);
  const bool lumped = LUMP == 1;
  if (nnod == 3) {
    Real det = (R[0] - R[2]) * (Z[1] - Z[2]) - (R[1] - R[2]) * (Z[0] - Z[2]);
    const Real A = 0.5 * std::fabs(det);
    for (Int i = 0; i < 3; ++i)
      for (Int j = 0; j < 3; ++j) {
        Real m;
        if (lumped) {
          if (i != j) continue;
          m = RHO * A * (R[0] + R[1] + R[2]) / 9.0;
        } else {
          // The third node, used only when i and j differ: i = 0, j = 2 gives k = 1. With equal
          // radii r the nine terms add up to RHO A (3 * 10 + 6 * 5) r / 60 = RHO A r.
          const Int k = 3 - i - j;
          m = i == j ? RHO * A * (6 * R[i] + 2 * R[(i + 1) % 3] + 2 * R[(i + 2) % 3]) / 60.0
                     : RHO * A * (2 * R[i] + 2 * R[j] + R[k]) / 60.0;
        }
        EM[3 * i + N * (3 * j)] = fa * m;
        EM[3 * i + 1 + N * (3 * j + 1)] = fa * m;
        EM[3 * i + 2 + N * (3 * j + 2)] = fc * m;
      }
  } else {
    Rule q;
    if (!ruleOf(nnod, NIPA, q, IWR)) {
      IERR = -2;
      return shortError(IWR, name, IERR, leaving);
    }
    const Real twoPi = 2.0 * numcon.pi();
    Real M = 0;
    for (Int ip = 1; ip <= NIPA; ++ip) {
      RingShape s;
      Int e = 0;
      ringShapeAt(nnod, NP, R, Z, ip, q.A, q.B, s, e);
      if (e < 0) {
        IERR = -1;
        return shortError(IWR, name, IERR, leaving);
      }
      const Real dm = RHO * s.r * q.W[ip - 1] * std::fabs(s.DETJ);
      // M takes the full 2 pi whatever the harmonic, independent of fa and fc; lumpToRing scales
      // the diagonal to it.
      M += twoPi * dm;
      for (Int j = 0; j < nnod; ++j)
        for (Int i = lumped ? j : 0; i <= j; ++i) {
          const Real h = dm * s.H[i] * s.H[j];
          EM[3 * i + N * (3 * j)] += fa * h;
          EM[3 * i + 1 + N * (3 * j + 1)] += fa * h;
          EM[3 * i + 2 + N * (3 * j + 2)] += fc * h;
        }
    }
    if (lumped) {
      std::array<Real, 24> diag{};
      for (Int k = 0; k < N; ++k) diag[k] = EM[k + N * k];
      lumpToRing(nnod, M, diag.data());
      for (Int k = 0; k < N; ++k) EM[k + N * k] = diag[k];
    } else {
      mirrorUpper(N, EM);
    }
  }
  if (IPSW >= 2) traceInt(IWR, leaving.text(), axma.NFH);
  if (IPSW >= 3) {
    traceLine(IWR, " WITH OUTPUT PARAMETERS:");
    traceLine(IWR, " MASS MATRIX :");
    PRMT30(EM, N, N, " EM ", IWR);
  }
}

}  // namespace

void AXLQ31(Real* EK, Int NE, const Real* D, const Real* R, const Real* Z, Int NIPA, Int IWR,
            Int IPSW, Int& IERR) {
  // NP is read only for the six-node triangle, so the 6 given for the other types has no effect.
  stiffness(kAXLQ, EK, NE, 6, D, R, Z, NIPA, IWR, IPSW, IERR);
}
void AXLS31(Real* EK, Int NE, Int NP, const Real* D, const Real* R, const Real* Z, Int NIPA,
            Int IWR, Int IPSW, Int& IERR) {
  stiffness(kAXLS, EK, NE, NP, D, R, Z, NIPA, IWR, IPSW, IERR);
}
void AXCS31(Real* EK, Int NE, const Real* D, const Real* R, const Real* Z, Int NIPA, Int IWR,
            Int IPSW, Int& IERR) {
  stiffness(kAXCS, EK, NE, 6, D, R, Z, NIPA, IWR, IPSW, IERR);
}
void AXQQ31(Real* EK, Int NE, const Real* D, const Real* R, const Real* Z, Int NIPA, Int IWR,
            Int IPSW, Int& IERR) {
  stiffness(kAXQQ, EK, NE, 6, D, R, Z, NIPA, IWR, IPSW, IERR);
}

void AXLQ35(Real* EM, const Real* R, const Real* Z, Real RHO, Int NIPA, Int LUMP, Int IWR,
            Int IPSW, Int& IERR) {
  mass(kAXLQ, EM, 6, R, Z, RHO, NIPA, LUMP, IWR, IPSW, IERR);
}
void AXLS35(Real* EM, Int NP, const Real* R, const Real* Z, Real RHO, Int NIPA, Int LUMP,
            Int IWR, Int IPSW, Int& IERR) {
  mass(kAXLS, EM, NP, R, Z, RHO, NIPA, LUMP, IWR, IPSW, IERR);
}
void AXCS35(Real* EM, const Real* R, const Real* Z, Real RHO, Int LUMP, Int IWR, Int IPSW,
            Int& IERR) {
  // The closed form for three nodes reads neither NP nor a point count; 6 and 1 just fill the
  // parameter list.
  mass(kAXCS, EM, 6, R, Z, RHO, 1, LUMP, IWR, IPSW, IERR);
}
void AXQQ35(Real* EM, const Real* R, const Real* Z, Real RHO, Int NIPA, Int LUMP, Int IWR,
            Int IPSW, Int& IERR) {
  mass(kAXQQ, EM, 6, R, Z, RHO, NIPA, LUMP, IWR, IPSW, IERR);
}

}  // namespace pelmox
