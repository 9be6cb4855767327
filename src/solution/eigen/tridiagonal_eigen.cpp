// Tridiagonal eigenvalues: see the header. The bisection of TSTU25 keeps for every eigenvalue k
// of a block a lower bound RV4(k) and an upper bound RV5(k) that each Sturm count tightens for
// its neighbours too; the inverse iteration eliminates T - x I with row interchanges (pivots in
// RV1, the two superdiagonals in RV2 and RV3, multipliers in RV4) and iterates on RV6 at most
// five times, orthogonalising against the vectors of its group of close eigenvalues, which it
// reads back from the file.
#include "solution/eigen/tridiagonal_eigen.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "matrix/incore_block_operations.hpp"

namespace pelmox {
namespace {

std::string real(Real x) { return realField("(1PE16.8)", x); }

// Halvings of an interval of doubles before its midpoint must be one of its ends: the
// exponent range and the mantissa's bits. A bisection that runs longer has lost its test.
constexpr Int kBisectionSteps = 2200;

bool finiteMatrix(const Real* D, const Real* E, Int N) {
  for (Int i = 0; i < N; ++i)
    if (!std::isfinite(D[i]) || !std::isfinite(E[i])) return false;
  return true;
}

}  // namespace

Int STUR15(const Real* D, const Real* E, const Real* E2, Real EPSM, Real X, Int M1, Int M2) {
  const Real eps = DMCH00(4);
  if (M1 <= 0 || M2 < M1) return -1;
  // The rows must start a block: the link above row M1 is cut (E2 zero) or negligible against
  // the diagonal entries beside it. A limit on E2 itself would cut every link of a matrix whose
  // entries are small (the inverse problem's eigenvalues 1/omega^2).
  if (M1 == 1 ? std::abs(E2[0]) > eps
              : E2[M1 - 1] != 0.0 &&
                    std::abs(E[M1 - 1]) > EPSM * (std::abs(D[M1 - 1]) + std::abs(D[M1 - 2])))
    return -1;
  Int count = M1 - 1;
  Real u = 1.0;
  for (Int i = M1; i <= M2; ++i) {
    // Only a pivot that is exactly zero is replaced: its sign decides the count, and a small
    // pivot of a matrix of small entries is no zero.
    const Real v = u == 0.0 ? std::abs(E[i - 1]) / EPSM : E2[i - 1] / u;
    u = D[i - 1] - X - v;
    if (u < 0.0) ++count;
  }
  return count;
}

void NUME15(const Real* AD, const Real* AB, const Real* AB2, Int N, Int MM, Int& M, Real& BLOW,
            Real& BHIGH, Real EPSM, Real& XMIN, Real& XMAX, Real& EPS1, Int& MSKIP, Int& IERR) {
  IERR = 0;
  M = 0;
  const Int ipsw = safe.IPSW01();
  const Int inSkip = MSKIP;
  const Real inLow = BLOW, inHigh = BHIGH;
  auto inputs = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     AB(1) =" + real(N > 0 ? AB[0] : 0.0) + "  AB2(1)=" + real(N > 0 ? AB2[0] : 0.0));
    writeMessage("     N =" + intField(N, 8) + "  MM =" + intField(MM, 8) + "  MSKIP =" +
                 intField(inSkip, 8));
    writeMessage("     BLOW  =" + real(inLow) + "  BHIGH =" + real(inHigh) + "  EPSM =" + real(EPSM));
  };
  auto fail = [&](std::initializer_list<std::string> lines) {
    IERR = -1;
    MSKIP = 0;
    for (const auto& l : lines) writeMessage(l);
    writeMessage(" *** ERROR RETURN FROM NUME15 ***");
    writeMessage("     ERROR FLAG =" + intField(-1, 6));
    inputs();
  };
  if (ipsw > 1) {
    inputs();
    if (ipsw > 2 && N > 0) {
      PRRM30(AD, N, 1, "AD", 1);
      PRRM30(AB, N, 1, "AB", 1);
      PRRM30(AB2, N, 1, "AB2", 1);
    }
  }
  if (N < 1 || MM < 0) return fail({});
  if (MM == 0 && BLOW >= BHIGH)
    return fail({"     THE LOWER LIMIT " + real(BLOW) + " FOR EIGENVALUES IS GREATER THAN",
                 "     THE HIGHER LIMIT" + real(BHIGH)});
  if ((MSKIP >= 1 && MM + MSKIP - 1 > N) || (MSKIP <= 0 && MM - MSKIP > N)) {
    const Int k = MSKIP <= 0 ? -MSKIP : MSKIP - 1;
    return fail({"     THE NO. OF MODES REQUESTED" + intField(MM, 8) + " PLUS THE NO. OF MODES SKIPPED" +
                     intField(k, 8),
                 "     IS GREATER THAN THE NO. OF DOFS" + intField(N, 8) +
                     " IN THE EIGENVALUE PROBLEM"});
  }
  if (!(1.0 < 1.0 + EPSM) || std::abs(AB[0]) > EPSM || std::abs(AB2[0]) > EPSM) return fail({});
  // A value that is not finite would make every count and bound meaningless.
  if (!finiteMatrix(AD, AB, N)) return fail({"     THE TRIDIAGONAL MATRIX HOLDS A VALUE THAT IS NOT FINITE"});

  XMAX = AD[N - 1] + std::abs(AB[N - 1]);
  XMIN = AD[N - 1] - std::abs(AB[N - 1]);
  for (Int i = N - 1; i >= 1; --i) {
    const Real s = std::abs(AB[i - 1]) + std::abs(AB[i]);
    XMAX = std::max(XMAX, AD[i - 1] + s);
    XMIN = std::min(XMIN, AD[i - 1] - s);
  }
  EPS1 = EPSM * std::max(std::abs(XMIN), std::abs(XMAX));
  Int first = 0;
  if (MM == 0) {
    const Int high = STUR15(AD, AB, AB2, EPSM, BHIGH, 1, N);
    const Int low = STUR15(AD, AB, AB2, EPSM, BLOW, 1, N);
    M = high - low;
    first = low + 1;
    if (M < 1) {
      IERR = 1;
      writeMessage(" *** WARNING FROM NUME15 ***");
      writeMessage("     ERROR FLAG =" + intField(1, 6));
      inputs();
    }
  } else {
    Int last = 0;
    if (MSKIP >= 1) {
      first = N - MM - MSKIP + 2;
      last = N - MSKIP + 1;
    } else {
      first = 1 - MSKIP;
      last = MM - MSKIP;
    }
    // The Gerschgorin bounds can equal the extreme eigenvalues (a diagonal matrix): the search
    // starts a little outside them, so that a count of none and of all can both be reached.
    const Real margin = 2.0 * EPS1 + 4.0 * EPSM * std::max(std::abs(XMIN), std::abs(XMAX)) +
                        DMCH00(1);
    // A midpoint that is one of the ends (the interval is as narrow as doubles allow: a
    // matrix of zeros, or of denormal values) ends the search as converged; the step count
    // guards the test itself.
    bool stalled = false;
    auto bisect = [&](Real lower, Real upper, Int target) {
      Real x = (lower + upper) * 0.5, result = x;
      Int steps = 0;
      while (upper - lower - EPS1 - 2.0 * EPSM * (std::abs(upper) + std::abs(lower)) > 0.0) {
        const Int c = STUR15(AD, AB, AB2, EPSM, x, 1, N);
        result = x;
        if (c == target) break;
        if (c > target) upper = x;
        else lower = x;
        x = (lower + upper) * 0.5;
        if (!(x > lower && x < upper)) break;
        if (++steps > kBisectionSteps) {
          stalled = true;
          break;
        }
      }
      return result;
    };
    BLOW = bisect(XMIN - margin, XMAX + margin, first - 1);
    BHIGH = bisect(BLOW, XMAX + margin, last);
    if (stalled)
      return fail({"     THE BISECTION FOR THE EIGENVALUE BOUNDS DID NOT CONVERGE IN" +
                   intField(kBisectionSteps, 6) + " STEPS"});
    M = MM;
  }
  MSKIP = first;
  if (ipsw > 1) {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     M =" + intField(M, 8) + "  BLOW =" + real(BLOW) + "  BHIGH=" + real(BHIGH));
    writeMessage("     XMIN =" + real(XMIN) + "  XMAX =" + real(XMAX) + "  EPS1 =" + real(EPS1));
    writeMessage("     MSKIP =" + intField(MSKIP, 8) + "  IERR =" + intField(IERR, 4));
  }
}

void TSTU25(Int N, Real& EPS1, const Real* D, const Real* E, Real* E2, Real BLOW, Real BHIGH,
            Int MM, Int& M, Real* W, Real* Z, Int IAMZ, Int& IPZ, Int NOVEC, Real EPSM, Int& IERR,
            Real* RV1, Real* RV2, Real* RV3, Real* RV4, Real* RV5, Real* RV6) {
  IERR = 0;
  M = 0;
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM TSTU25 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 8));
    for (const auto& l : lines) writeMessage(l);
  };
  if (N < 1) return fail(-1, {"     MATRIX ORDER (N) IS NON-POSITIVE:" + intField(N, 8)});
  if (!finiteMatrix(D, E, N))
    return fail(-1, {"     THE TRIDIAGONAL MATRIX HOLDS A VALUE THAT IS NOT FINITE"});
  // 1-based views.
  auto d = [&](Int i) { return D[i - 1]; };
  auto e = [&](Int i) { return i <= N ? E[i - 1] : 0.0; };
  auto e2 = [&](Int i) -> Real& { return E2[i - 1]; };
  auto lo = [&](Int k) -> Real& { return RV4[k - 1]; };
  auto up = [&](Int k) -> Real& { return RV5[k - 1]; };
  auto v6 = [&](Int i) -> Real& { return RV6[i - 1]; };

  e2(1) = 0.0;
  for (Int i = 2; i <= N; ++i)
    if (std::abs(e(i)) <= EPSM * (std::abs(d(i)) + std::abs(d(i - 1)))) e2(i) = 0.0;
  const Int total = STUR15(D, E, E2, EPSM, BHIGH, 1, N) - STUR15(D, E, E2, EPSM, BLOW, 1, N);
  if (total > MM)
    return fail(-(3 * N + 1), {"     MORE EIGENVALUES THAN EXPECTED IN INTERVAL.  N=" + intField(N, 8) +
                                   "  MM=" + intField(MM, 8) + "  M=" + intField(total, 8),
                               "     INTERVAL BOUNDS:" + real(BLOW) + real(BHIGH)});
  auto writeVector = [&]() {
    const Int at = IPZ;
    MAWT02(IAMZ, IPZ, N, Z);
    if (safe.IERR() < 0) {
      fail(-4, {"     DHS-ERROR", "     MAWT02:  IAMZ=" + intField(IAMZ, 6) + "  L=" + intField(at, 12)});
      return false;
    }
    return true;
  };
  for (Int p = 1; p <= N && M < total;) {
    Int q = p;
    // Links negligible against their diagonal entries were cut above (E2 zero): a block ends
    // there only, whatever the size of the matrix's entries.
    while (q < N && e2(q + 1) != 0.0) ++q;
    Real xu = 0.0, x0 = 0.0;
    for (Int i = p; i <= q; ++i) {
      const Real s = (i == p ? 0.0 : std::abs(e(i))) + (i < N ? std::abs(e(i + 1)) : 0.0);
      xu = i == p ? d(i) - s : std::min(xu, d(i) - s);
      x0 = i == p ? d(i) + s : std::max(x0, d(i) + s);
    }
    Real x1 = EPSM * std::max(std::abs(xu), std::abs(x0));
    if (EPS1 <= 0.0) EPS1 = -x1;
    if (p == q) {
      if (BLOW <= d(p) && d(p) < BHIGH) {
        W[M++] = d(p);
        if (NOVEC == 0) {
          std::fill_n(Z, N, 0.0);
          Z[p - 1] = 1.0;
          if (!writeVector()) return;
        }
      }
      p = q + 1;
      continue;
    }
    x1 *= static_cast<Real>(q - p + 1);
    const Real lb = std::max(BLOW, xu - x1), ub = std::min(BHIGH, x0 + x1);
    const Int m1 = STUR15(D, E, E2, EPSM, lb, p, q) + 1;
    const Int m2 = STUR15(D, E, E2, EPSM, ub, p, q);
    if (m1 > m2) {
      p = q + 1;
      continue;
    }
    // Bisection for the eigenvalues m1..m2 of the block.
    for (Int k = m1; k <= m2; ++k) {
      lo(k) = lb;
      up(k) = ub;
    }
    x0 = ub;
    for (Int k = m2; k >= m1; --k) {
      xu = lb;
      for (Int i = k; i >= m1; --i)
        if (xu < lo(i)) {
          xu = lo(i);
          break;
        }
      x0 = std::min(x0, up(k));
      Real x = 0.0;
      for (Int steps = 0;; ++steps) {
        x = (xu + x0) * 0.5;
        if (x0 - xu <= 2.0 * EPSM * (std::abs(xu) + std::abs(x0)) + std::abs(EPS1)) break;
        // As narrow as doubles allow: converged.
        if (!(x > xu && x < x0)) break;
        if (steps > kBisectionSteps)
          return fail(-1, {"     THE BISECTION FOR EIGENVALUE" + intField(k, 8) + " DID NOT CONVERGE IN" +
                               intField(kBisectionSteps, 6) + " STEPS"});
        const Int s = STUR15(D, E, E2, EPSM, x, p, q);
        if (s >= k) {
          x0 = x;
        } else {
          xu = x;
          if (s >= m1) {
            lo(s + 1) = x;
            up(s) = std::min(up(s), x);
          } else {
            lo(m1) = x;
          }
        }
      }
      up(k) = x;
    }
    if (NOVEC != 0) {
      for (Int k = m1; k <= m2 && M < MM; ++k) W[M++] = up(k);
      p = q + 1;
      continue;
    }
    // Inverse iteration for the vectors of the block.
    Real norm = std::abs(d(p));
    for (Int i = p + 1; i <= q; ++i) norm += std::abs(d(i)) + std::abs(e(i));
    const Real eps2 = 1.0e-3 * norm, eps3 = EPSM * norm;
    Real uk = static_cast<Real>(static_cast<float>(q - p + 1));
    const Real eps4 = uk * eps3;
    uk = eps4 / std::sqrt(uk);
    Int group = 0, s = p;
    for (Int k = m1; k <= m2 && M < MM; ++k) {
      x1 = up(k);
      W[M++] = x1;
      if (k > m1) {
        group = x1 - x0 >= eps2 ? 0 : group + 1;
        if (x1 <= x0) x1 = x0 + eps3;
      }
      // Elimination of T - x1 I with interchanges, the start vector all uk.
      Real u = 0.0, v = 0.0, xm = 0.0;
      for (Int i = p; i <= q; ++i) {
        v6(i) = uk;
        if (i != p) {
          if (std::abs(e(i)) >= std::abs(u)) {
            xm = u / e(i);
            RV4[i - 1] = xm;
            RV1[i - 2] = e(i);
            RV2[i - 2] = d(i) - x1;
            RV3[i - 2] = i != q ? e(i + 1) : 0.0;
            u = v - xm * RV2[i - 2];
            v = -xm * RV3[i - 2];
            continue;
          }
          xm = e(i) / u;
          RV4[i - 1] = xm;
          RV1[i - 2] = u;
          RV2[i - 2] = v;
          RV3[i - 2] = 0.0;
        }
        u = d(i) - x1 - xm * v;
        if (i != q) v = e(i + 1);
      }
      if (std::abs(u) < eps3) u = eps3;
      RV1[q - 1] = u;
      RV2[q - 1] = 0.0;
      RV3[q - 1] = 0.0;
      for (Int its = 1;; ++its) {
        // Back substitution.
        u = 0.0, v = 0.0;
        for (Int i = q; i >= p; --i) {
          v6(i) = (v6(i) - u * RV2[i - 1] - v * RV3[i - 1]) / RV1[i - 1];
          v = u;
          u = v6(i);
        }
        // Orthogonality to the earlier vectors of the group, read back from the file.
        if (group > 0) {
          Int at = IPZ - group * N;
          for (Int g = 0; g < group; ++g) {
            const Int from = at;
            MARD02(IAMZ, at, N, Z);
            if (safe.IERR() < 0)
              return fail(-3, {"     DHS-ERROR",
                               "     MARD02:  IAMZ=" + intField(IAMZ, 6) + "  L=" + intField(from, 12)});
            const Real xg = DOTP10(&v6(p), Z + (p - 1), 0.0, 1, 1, q - p + 1, 0);
            for (Int i = p; i <= q; ++i) v6(i) -= xg * Z[i - 1];
          }
        }
        Real norm1 = 0.0;
        for (Int i = p; i <= q; ++i) norm1 += std::abs(v6(i));
        if (norm1 >= 1.0 || its == 5) break;
        if (norm1 > 0.0) {
          SCAL10(&v6(p), q - p + 1, 1, eps4 / norm1);
        } else {
          v6(s) = eps4;
          s = s < q ? s + 1 : p;
        }
        // Forward elimination on the new right-hand side.
        for (Int i = p + 1; i <= q; ++i) {
          u = v6(i);
          // Rows were exchanged exactly where the stored pivot is the link itself (no exchange
          // leaves a pivot larger than the link in size).
          if (RV1[i - 2] == e(i)) {
            u = v6(i - 1);
            v6(i - 1) = v6(i);
          }
          v6(i) = u - RV4[i - 1] * v6(i - 1);
        }
      }
      const Real scale = 1.0 / std::sqrt(DOTP10(&v6(p), &v6(p), 0.0, 1, 1, q - p + 1, 0));
      std::fill_n(Z, N, 0.0);
      for (Int i = p; i <= q; ++i) Z[i - 1] = v6(i) * scale;
      if (!writeVector()) return;
      x0 = x1;
    }
    p = q + 1;
  }
}

}  // namespace pelmox
