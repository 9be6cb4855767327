// Subspace iteration: see the header. /WORK/ holds, as dense column-major arrays, the projected
// stiffness (q x q from word 1), the projected mass (q x q behind it), Q (max(q^2, MAXSUB^2)
// words, also the read buffer of SSI525), the estimates, the previous estimates, a sorted copy
// (q words each), two vectors of q words for rsg and a submatrix buffer of MAXSUB^2 words.
// Supermatrices of a run: FI (the iteration vectors Y during the run, the eigenvectors at the
// end), XBAR = F^-1 Y, YBAR = C XBAR, the projected matrices KT = XBAR'Y and MT = XBAR'YBAR,
// Q and OM (the estimates of the previous iteration, the eigenvalues at the end).
#include "solution/eigen/subspace_iteration.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/generalized_jacobi.hpp"
#include "matrix/random_numbers.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/eigen/dense_eigen_kernels.hpp"
#include "solution/eigen/eigen_supermatrix_services.hpp"

namespace pelmox {
namespace {

// Largest relative residual |B x - lambda C x| / (|lambda| |C x|) of a pair reported converged.
constexpr Real kResidualLimit = 1.0e-8;


// Order (last row boundary less one), type and row partition count of the description at IP
// of array IA; false when it cannot be read.
struct MdiHead {
  Int type = 0, nrp = 0, order = 0;
  std::vector<Int> words;
};
bool readHead(Int ia, Int ip, MdiHead& h) {
  if (ip < 1 || !readMdi(ia, ip, h.words) || h.words.size() < 8) return false;
  const MdiCopy m{h.words.data()};
  h.type = m.type();
  h.nrp = m.NRP();
  if (h.nrp < 1 || h.words.size() < static_cast<std::size_t>(8 + h.nrp)) return false;
  h.order = m.rowStart(h.nrp + 1) - 1;
  return true;
}

void subStepFailure(const char* name, Int flag, const std::string& status) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name + " ***");
  writeMessage("     ERROR FLAG =" + intField(flag, 6));
  if (!status.empty()) writeMessage(status);
}

std::span<Real> span(Real* p, Int n) { return {p, static_cast<std::size_t>(n)}; }

}  // namespace

void SORT15(Real* E, Real* V, Int N, Int LDV, Int MAX, Int IOP, Int& IERR) {
  IERR = 0;
  if (IOP == 0) return;
  const Int a = std::abs(IOP);
  if (N < 1 || MAX < 1 || a > 2 || (a == 2 && (LDV < 1 || MAX < N * LDV))) {
    IERR = -1;
    subStepFailure("SORT15", IERR, "");
    return;
  }
  std::vector<Int> perm(static_cast<std::size_t>(N));
  std::iota(perm.begin(), perm.end(), Int{0});
  if (IOP > 0)
    std::stable_sort(perm.begin(), perm.end(), [&](Int x, Int y) { return E[x] < E[y]; });
  else
    std::stable_sort(perm.begin(), perm.end(), [&](Int x, Int y) { return E[x] > E[y]; });
  // Position i takes the old element perm[i]: follow each cycle once, swapping along it.
  std::vector<char> done(static_cast<std::size_t>(N), 0);
  for (Int start = 0; start < N; ++start) {
    if (done[start] != 0) continue;
    Int i = start;
    done[i] = 1;
    while (perm[i] != start) {
      const Int from = perm[i];
      std::swap(E[i], E[from]);
      if (a == 2) std::swap_ranges(V + i * LDV, V + (i + 1) * LDV, V + from * LDV);
      i = from;
      done[i] = 1;
    }
  }
}

void SSI125(Int* JPAR, Int MAXIT, Int MAXQ, Int& IERR) {
  auto jp = [&](Int k) -> Int& { return JPAR[k - 1]; };
  IERR = 0;
  auto fail = [&](Int flag, const std::string& status) {
    IERR = flag;
    subStepFailure("SSI125", flag, status);
  };
  MdiHead b, c;
  if (!readHead(jp(2), jp(3), b) || b.type != 4 || b.order < 1)
    return fail(-2, "     B MUST BE A SYMMETRIC SUPERMATRIX");
  const Int maxsub = safe.MAXSUB();
  if (safe.NWORK() < 4 * maxsub * maxsub) return fail(-2, "     COMMON /WORK/ TOO SMALL");
  if (safe.NIWORK() < 2 * (b.nrp + 1)) return fail(-4, "     COMMON /IWORK/ TOO SMALL");
  if (!readHead(jp(4), jp(5), c) || c.type > 4 || c.nrp != b.nrp ||
      !std::equal(b.words.begin() + 7, b.words.begin() + 8 + b.nrp, c.words.begin() + 7))
    return fail(-2, "     C MUST HAVE THE ROW PARTITIONS OF B");
  const Int n = b.order, NOM = jp(24);
  if (NOM < 1) return fail(-2, "     NUMBER OF EIGENVALUES WANTED BELOW 1:" + intField(NOM, 8));
  if (NOM > n)
    return fail(-2, "     NUMBER OF EIGENVALUES WANTED" + intField(NOM, 8) +
                        " ABOVE THE ORDER" + intField(n, 8));
  if (jp(6) == 0 || std::abs(jp(6)) > 2) return fail(-2, "     JPAR(6) =" + intField(jp(6), 6));
  // Start vectors given by the caller: no caller of this program gives them.
  if (jp(6) < 0) return fail(-5, "     START VECTORS CANNOT BE GIVEN");
  Int q = jp(25);
  if (q < 0) return fail(-2, "     SUBSPACE SIZE NEGATIVE:" + intField(q, 8));
  if (q == 0) q = std::min({NOM + 8, n, 2 * NOM});
  q = std::min(q, n);
  // A subspace smaller than the number wanted can never hold them all.
  if (q < NOM)
    return fail(-2, "     SUBSPACE SIZE" + intField(q, 8) + " BELOW THE NUMBER WANTED" +
                        intField(NOM, 8));
  if (q > MAXQ) return fail(-3, "     SUBSPACE SIZE" + intField(q, 8) + " ABOVE" + intField(MAXQ, 8));
  jp(25) = q;
  if (jp(27) < 0) return fail(-2, "     ITERATION LIMIT NEGATIVE:" + intField(jp(27), 8));
  if (jp(27) == 0) jp(27) = MAXIT;
}

void SSI225(Int* JPAR, Real* CONST, Int& F, Int* IERR) {
  auto jp = [&](Int k) -> Int& { return JPAR[k - 1]; };
  F = jp(3);
  IERR[0] = 0;
  if (jp(30) != 0) {
    if (std::abs(jp(6)) != 1) {
      IERR[0] = -1;
      subStepFailure("SSI225", -1, "     A SHIFT NEEDS THE ASSEMBLED MATRIX B");
      return;
    }
    const Int mallo = jp(37);
    Int W = 0, f = 0;
    bool made = false;
    if (mallo == -1 || mallo == -2 || mallo == 0) {
      COPY21(jp(4), jp(5), jp(21), W, jp(22), jp(23), mallo == 0 ? -1 : mallo, 4, 0, f);
      made = f >= 0 && W > 0 && !dhsFailed();
    } else if (mallo == 10) {
      W = MPAR03(jp(2), jp(3), jp(2), jp(3), jp(21), jp(22), 4, 1);
      if (W > 0 && !dhsFailed()) {
        CPMA03(jp(2), jp(3), jp(21), W, IWORK(), safe.NIWORK(), f);
        Int file = jp(23);
        if (f >= 0) ALSM03(jp(21), W, file);
        if (f >= 0 && !dhsFailed()) TRAM21(jp(4), jp(5), jp(21), W, 1, f);
        made = f >= 0 && !dhsFailed();
      }
    }
    if (made) {
      SCAL21(jp(21), W, CONST[7], f);
      if (f >= 0) ADDM21(jp(21), W, jp(2), jp(3), jp(21), W, 1, f);
      made = f >= 0 && !dhsFailed();
    }
    if (!made) {
      IERR[0] = -2;
      subStepFailure("SSI225", -2, "");
      writeMessage("    ERROR CREATING SHIFTED MATRIX");
      writeMessage("    MALLO =" + intField(mallo, 6) + " IPC =" + intField(W, 9));
      return;
    }
    F = W;
  }
  if (std::abs(jp(6)) == 1) {
    CHOL22(jp(30) != 0 ? jp(21) : jp(2), F, CONST[4], IERR);
  }
}

void SSI325(Int* JPAR, Int& IERR) {
  auto jp = [&](Int k) -> Int& { return JPAR[k - 1]; };
  IERR = 0;
  auto fail = [&](Int flag, const std::string& status) {
    IERR = flag;
    subStepFailure("SSI325", flag, status);
  };
  MdiHead b;
  if (!readHead(jp(2), jp(3), b)) return fail(-1, "     DHS-ERROR");
  const Int n = b.order, q = jp(25), maxsub = safe.MAXSUB();
  if (safe.NWORK() < 2 * n + maxsub * maxsub) return fail(-3, "     COMMON /WORK/ TOO SMALL");
  const Int L = MCDE03(5, 1, q, maxsub, maxsub, jp(21), jp(22));
  if (L < 1 || dhsFailed()) return fail(-1, "     DHS-ERROR");
  Int file = jp(10), flag = 0;
  MALL03(jp(2), jp(3), jp(21), L, jp(7), jp(8), jp(9), file, 1, safe.NIWORK(), 0, flag);
  if (flag < 0 || dhsFailed()) return fail(-1, "     DHS-ERROR");
  RESM03(jp(21), L);
  if (dhsFailed()) return fail(-1, "     DHS-ERROR");
  // When /WORK/ holds all q vectors with the submatrix buffer behind them, the accepted vectors
  // stay there and are not read back for every later one (q^2/2 column reads); the arithmetic
  // is the same either way.
  const bool inCore = safe.NWORK() - maxsub * maxsub >= (q + 1) * n;
  Real* const base = WORK();
  const auto buf = inCore ? span(base + q * n, safe.NWORK() - q * n)
                          : span(base + 2 * n, safe.NWORK() - 2 * n);
  const int nn = static_cast<int>(n), one = 1;
  for (Int j = 1; j <= q; ++j) {
    Real* const x = inCore ? base + (j - 1) * n : base;
    RANDV(n, x, 1);
    for (Int k = 1; k < j; ++k) {
      Real* u = base + (k - 1) * n;
      if (!inCore) {
        u = base + n;
        TRAM82(u, jp(7), jp(8), 1, k, n, 1, buf, -1, flag);
        if (flag < 0) return fail(-1, "     DHS-ERROR");
      }
      const Real s = -ddot_(&nn, x, &one, u, &one);
      daxpy_(&nn, &s, u, &one, x, &one);
    }
    const Real norm = dnrm2_(&nn, x, &one);
    if (norm > 0.0) {
      const Real s = 1.0 / norm;
      dscal_(&nn, &s, x, &one);
    }
    TRAM82(x, jp(7), jp(8), 1, j, n, 1, buf, 1, flag);
    if (flag < 0) return fail(-1, "     DHS-ERROR");
  }
}

void SSI525(Int IA, Int IP, Real* A, Int Q, Real* BUF, Int LBUF, Int& IERR) {
  IERR = 0;
  MdiHead h;
  if (!readHead(IA, IP, h) || h.type != 4 || h.order != Q) {
    IERR = -1;
    subStepFailure("SSI525", -1, "     NOT A SYMMETRIC MATRIX OF ORDER" + intField(Q, 8));
    return;
  }
  std::fill(A, A + Q * Q, 0.0);
  Int f = 0;
  TRAM82(A, IA, IP, 1, 1, Q, Q, span(BUF, LBUF), -1, f);
  if (f < 0 || dhsFailed()) {
    IERR = -1;
    subStepFailure("SSI525", -1, "     STATUS FROM TRAM82:" + intField(f, 6));
    return;
  }
  for (Int j = 0; j < Q; ++j)
    for (Int i = 0; i < j; ++i) A[j + i * Q] = A[i + j * Q];
}

void SSI625(Int* JPAR, Real* CONST, const Real* CUR, Real* PREV, Real* SORTED, Int ITER,
            Int& NCONV, Int& ISTOP, Real* BUF, Int LBUF, Int& IERR) {
  auto jp = [&](Int k) -> Int& { return JPAR[k - 1]; };
  IERR = 0;
  NCONV = 0;
  ISTOP = 0;
  const Int q = jp(25);
  if (ITER >= 2) {
    Int f = 0;
    TRAM82(PREV, jp(11), jp(12), 1, 1, q, 1, span(BUF, LBUF), -1, f);
    if (f < 0 || dhsFailed()) {
      IERR = -1;
      subStepFailure("SSI625", -1, "     STATUS FROM TRAM82:" + intField(f, 6));
      return;
    }
    std::copy(CUR, CUR + q, SORTED);
    SORT15(PREV, nullptr, q, 1, q, 1, f);
    SORT15(SORTED, nullptr, q, 1, q, 1, f);
    const Real d = std::max(std::abs(SORTED[0]), std::abs(SORTED[q - 1]));
    // Converged estimates are counted from the lowest on, up to the first that has not settled.
    for (Int i = 0; i < q; ++i) {
      if (!(std::abs(SORTED[i] - PREV[i]) <= CONST[6] * d)) break;
      ++NCONV;
    }
  }
  if (NCONV >= jp(24) || ITER >= jp(27)) ISTOP = 1;
}

void SSI725(Int* JPAR, const Real* Q, Int IPQ, Real* EST, Int IOP, Real SHIFT, Int IPSRC,
            Real* BUF, Int LBUF, Int& IERR) {
  auto jp = [&](Int k) -> Int& { return JPAR[k - 1]; };
  IERR = 0;
  const Int q = jp(25);
  auto fail = [&](Int flag, Int status) {
    IERR = flag;
    subStepFailure("SSI725", flag, "     STATUS:" + intField(status, 6));
  };
  Int f = 0;
  std::vector<Real> copy(Q, Q + q * q);
  TRAM82(copy.data(), jp(21), IPQ, 1, 1, q, q, span(BUF, LBUF), 1, f);
  if (f < 0 || dhsFailed()) return fail(-1, f);
  if (IOP == 2)
    for (Int i = 0; i < q; ++i) EST[i] -= SHIFT;
  TRAM82(EST, jp(11), jp(12), 1, 1, q, 1, span(BUF, LBUF), 1, f);
  if (f < 0 || dhsFailed()) return fail(-1, f);
  MULT21(jp(21), IPSRC, jp(21), IPQ, jp(7), jp(8), 1, f);
  if (f < 0 || dhsFailed()) return fail(-3, f);
}

void SSIT25(Int* JPAR, Real* CONST, Int* IERR) {
  auto jp = [&](Int k) -> Int& { return JPAR[k - 1]; };
  auto cs = [&](Int k) -> Real& { return CONST[k - 1]; };
  IERR[0] = 0;
  const Int print = jp(36);
  if (print >= 1) writeMessage(" ENTERING SSIT25");
  auto fail = [&](Int flag, const std::string& message) {
    IERR[0] = flag;
    writeMessage(" *** ERROR RETURN FROM SSIT25 ***");
    writeMessage("     ERROR FLAG=" + intField(flag, 6));
    writeMessage(message);
  };
  const std::string subStep =
      "ERROR OCCURRED IN A SSIT25 SUBROUTINE (SS2125,SSI225,SSI325,SSI525,SSI625,SSI725)";
  const std::string keldat = "ERROR OCCURRED IN A KELDAT SUBROUTINE";
  if (print >= 2) {
    writeMessage("I N P U T  A R G U M E N T S");
    for (Int k : {24, 25, 27, 29, 30})
      writeMessage(" JPAR(" + intField(k, 2) + ")=" + intField(jp(k), 10));
    for (Int k : {1, 5, 6, 7, 8})
      writeMessage(" CONST(" + intField(k, 1) + ")=" + realField("(1PE14.6)", cs(k)));
    writeMessage(" B: ");
    PRSM05(jp(2), jp(3), print >= 3 ? 3 : 1);
    writeMessage(std::abs(jp(6)) == 2 ? " U: " : " C: ");
    PRSM05(jp(4), jp(5), print >= 3 ? 3 : 1);
  }

  Int f = 0;
  SSI125(JPAR, 30, 10000, f);
  if (f < 0) return fail(-5, subStep);
  const Int q = jp(25), qq = q * q, maxsub = safe.MAXSUB(), ms2 = maxsub * maxsub;
  const bool useRsg = jp(1) >= 1;
  // /WORK/: KT, MT, Q, estimates, previous, sorted copy, rsg vectors, submatrix buffer.
  const Int qArea = std::max(qq, ms2);
  const Int need = 2 * qq + qArea + 3 * q + (useRsg ? 2 * q : 0) + ms2;
  if (safe.NWORK() < need) return fail(-2, "COMMON /WORK/ TOO SMALL");
  Real* KT = WORK();
  Real* MT = KT + qq;
  Real* QW = MT + qq;
  Real* EST = QW + qArea;
  Real* PREV = EST + q;
  Real* SORTED = PREV + q;
  Real* FV = SORTED + q;
  Real* BUF = FV + (useRsg ? 2 * q : 0);

  Int F = 0;
  SSI225(JPAR, CONST, F, IERR);
  if (IERR[0] < -1000) return;
  if (IERR[0] < 0) return fail(-5, subStep);
  const Int shifted = jp(30) != 0 ? F : 0;
  const Int fArray = shifted != 0 ? jp(21) : jp(2);
  SSI325(JPAR, f);
  if (f < 0) return fail(-5, subStep);

  // The temporaries and OM.
  const Int ta = jp(21), tm = jp(22);
  auto make = [&](Int ia, Int ip, Int ib, Int ipb, Int mdi, Int ma, Int type, Int op, Int file) {
    Int p = MPAR03(ia, ip, ib, ipb, mdi, ma, type, op);
    if (p < 1 || dhsFailed()) return Int{0};
    ALSM03(mdi, p, file);
    return dhsFailed() ? Int{0} : p;
  };
  const Int XB = make(jp(2), jp(3), jp(7), jp(8), ta, tm, 5, 1, jp(23));
  const Int YB = XB > 0 ? make(jp(4), jp(5), ta, XB, ta, tm, 5, 1, jp(23)) : 0;
  const Int KTM = YB > 0 ? make(ta, XB, ta, XB, ta, tm, 4, 2, jp(23)) : 0;
  const Int MTM = KTM > 0 ? make(ta, XB, ta, XB, ta, tm, 4, 2, jp(23)) : 0;
  const Int QM = MTM > 0 ? make(ta, XB, jp(7), jp(8), ta, tm, 5, 2, jp(23)) : 0;
  // F X of the Ritz vectors X = XBAR Q (Y Q, Y the vectors XBAR was solved from) for the
  // residual test.
  const Int FX = QM > 0 ? make(jp(2), jp(3), jp(7), jp(8), ta, tm, 5, 1, jp(23)) : 0;
  jp(12) = FX > 0 ? make(jp(7), jp(8), jp(7), jp(8), jp(11), jp(13), 2, 2, jp(14)) : 0;
  if (jp(12) < 1) return fail(-1, "DHS-ERROR");
  MdiHead bHead;
  if (!readHead(jp(2), jp(3), bHead)) return fail(-1, "DHS-ERROR");
  const Int n = bHead.order;
  const Real shiftValue = jp(30) != 0 ? cs(8) : 0.0;
  std::vector<Real> fxColumn(static_cast<std::size_t>(n)), cxColumn(fxColumn.size());
  // The relative residuals |B x - lambda C x| / (|lambda| |C x|) of the NOM lowest Ritz pairs, in
  // the order of their estimates, from the products F X = Y Q (B x = F x - sigma C x) and
  // C X = YBAR Q, which SSI725 leaves in FI as the next iteration vectors. The number of lowest
  // pairs within the limit, or -1 on a failure.
  // The supermatrix products work in /WORK/: Q and the estimates are kept aside and put back.
  auto residualCount = [&]() -> Int {
    const std::vector<Real> qCopy(QW, QW + qq), estCopy(EST, EST + q);
    std::vector<Real> qWrite(qCopy);
    Int e = 0;
    TRAM82(qWrite.data(), ta, QM, 1, 1, q, q, span(BUF, ms2), 1, e);
    if (e < 0 || dhsFailed()) return -1;
    MULT21(jp(7), jp(8), ta, QM, ta, FX, 1, e);
    if (e < 0 || dhsFailed()) return -1;
    SSI725(JPAR, qCopy.data(), QM, std::vector<Real>(estCopy).data(), 1, 0.0, YB, BUF, ms2, e);
    if (e < 0) return -1;
    std::copy(qCopy.begin(), qCopy.end(), QW);
    std::copy(estCopy.begin(), estCopy.end(), EST);
    std::vector<Int> order(static_cast<std::size_t>(q));
    std::iota(order.begin(), order.end(), Int{0});
    const bool descending = jp(29) < 0;
    std::stable_sort(order.begin(), order.end(), [&](Int a, Int b) {
      return descending ? EST[a] > EST[b] : EST[a] < EST[b];
    });
    // A value near zero (a rigid-body mode found with a shift) is measured against 1e-6 of the
    // largest value of the subspace: below that its residual is rounding of K x.
    Real zeroFloor = 0.0;
    for (Int i = 0; i < q; ++i) zeroFloor = std::max(zeroFloor, 1.0e-6 * std::abs(EST[i] - shiftValue));
    Int count = 0;
    for (Int k = 0; k < std::min(q, jp(24)); ++k) {
      const Int i = order[static_cast<std::size_t>(k)];
      TRAM82(fxColumn.data(), ta, FX, 1, i + 1, n, 1, span(BUF, ms2), -1, e);
      if (e >= 0) TRAM82(cxColumn.data(), jp(7), jp(8), 1, i + 1, n, 1, span(BUF, ms2), -1, e);
      if (e < 0 || dhsFailed()) return -1;
      Real r2 = 0.0, c2 = 0.0;
      for (Int row = 0; row < n; ++row) {
        const Real r = fxColumn[row] - EST[i] * cxColumn[row];
        r2 += r * r;
        c2 += cxColumn[row] * cxColumn[row];
      }
      const Real lambda = std::max(std::abs(EST[i] - shiftValue), zeroFloor);
      if (!(std::sqrt(r2) <= kResidualLimit * lambda * std::sqrt(c2))) break;
      ++count;
    }
    return count;
  };

  bool exchanged = false, nonPositive = false;
  Int iter = 1, nconv = 0;
  for (;;) {
    // Steps 1 and 2: XBAR = F^-1 Y, KT = XBAR'Y, YBAR = C XBAR, MT = XBAR'YBAR.
    TRAM21(jp(7), jp(8), ta, XB, 1, f);
    if (f >= 0) SUBS22(fArray, F, ta, XB, 0, f);
    if (f >= 0) MULT21(ta, XB, jp(7), jp(8), ta, KTM, 2, f);
    if (f >= 0) MULT21(jp(4), jp(5), ta, XB, ta, YB, 1, f);
    if (f >= 0) MULT21(ta, XB, ta, YB, ta, MTM, 2, f);
    if (f < 0 || dhsFailed()) return fail(-3, keldat);
    // Steps 3 to 6: the projected problem, with the matrices exchanged once it has failed.
    for (;;) {
      SSI525(ta, KTM, KT, q, QW, qArea, f);
      if (f >= 0) SSI525(ta, MTM, MT, q, QW, qArea, f);
      if (f < 0) return fail(-5, subStep);
      Real* A = exchanged ? MT : KT;
      Real* B = exchanged ? KT : MT;
      Int e = 0;
      if (useRsg) {
        rsg(q, q, A, B, EST, 1, QW, FV, FV + q, e);
      } else {
        FALA14(A, B, QW, EST, q, cs(6), e);
        if (e != 0 && e != -2) return fail(-3, keldat);
      }
      if (e == 0) break;
      if (exchanged) {
        if (useRsg) return fail(-6, "EIGENVALUE PROBLEM CANNOT BE SOLVED BY RSG.");
        return fail(-4, "FALA14 BREAKS DOWN. MATRICES ARE NOT POSITIVE DEFINITE");
      }
      if (useRsg) writeMessage("RSG FAILED. NEW ATTEMPT IS MADE WITH SHIFTED MATRICES.");
      exchanged = true;
    }
    // Step 7: the exchanged problem gives mu = 1/lambda with K-normalised vectors. A vector of
    // positive mu has x'MT x = mu and is scaled to unit MT by sqrt(lambda); each vector is
    // scaled on its own, so that one vector of mu <= 0 (a value of the subspace beyond those
    // wanted, or rounding of a value near the shift) leaves the others mass-normalised.
    if (exchanged) {
      for (Int i = 0; i < q; ++i) {
        const Real mu = EST[i];
        EST[i] = mu != 0.0 ? 1.0 / mu : std::numeric_limits<Real>::max();
        if (!(mu > 0.0)) {
          nonPositive = true;
          continue;
        }
        const Real s = std::sqrt(EST[i]);
        for (Int r = 0; r < q; ++r) QW[r + i * q] *= s;
      }
    }
    if (print >= 2) {
      writeMessage("ITERATION NO.:" + intField(iter, 6));
      Int e = 0;
      PRNC05(EST, q, q, 1, 1, 1, 6, 0, e);
      if (e < 0) return fail(-1, "STATUS FROM PRNC05:" + intField(e, 6));
    }
    // Step 8: the convergence test, then the next iteration vectors.
    Int stop = 0;
    SSI625(JPAR, CONST, EST, PREV, SORTED, iter, nconv, stop, BUF, ms2, f);
    if (f < 0) return fail(-5, subStep);
    // Settled estimates are not yet good pairs: the wanted ones must also meet the residual
    // limit, else the iteration goes on (within its limit) from the vectors already formed.
    bool nextFormed = false;
    if (nconv >= jp(24) || stop != 0) {
      const Int good = residualCount();
      if (good < 0) return fail(-5, subStep);
      nextFormed = true;
      nconv = std::min(nconv, good);
      if (nconv >= jp(24)) break;
      if (iter >= jp(27)) break;
      stop = 0;
    }
    if (stop != 0) break;
    if (!nextFormed) SSI725(JPAR, QW, QM, EST, 1, 0.0, YB, BUF, ms2, f);
    if (f < 0) return fail(-5, subStep);
    if (iter <= 2) {
      // The vector of the estimate of largest magnitude is replaced by a fresh random one.
      Int big = 0;
      for (Int i = 1; i < q; ++i)
        if (std::abs(EST[i]) > std::abs(EST[big])) big = i;
      MdiHead b;
      if (!readHead(jp(2), jp(3), b)) return fail(-1, "DHS-ERROR");
      const Int rowsAtOnce = std::max<Int>(1, std::min(b.order, safe.NWORK() - ms2));
      Real* x = WORK();
      const auto buf = span(x + rowsAtOnce, safe.NWORK() - rowsAtOnce);
      for (Int r = 1; r <= b.order; r += rowsAtOnce) {
        const Int rows = std::min(rowsAtOnce, b.order - r + 1);
        RANDV(rows, x, 1);
        TRAM82(x, jp(7), jp(8), r, big + 1, rows, 1, buf, 1, f);
        if (f < 0 || dhsFailed()) return fail(-3, keldat);
      }
    }
    ++iter;
  }

  // Step 9: sorted results, the eigenvalues unshifted, X = XBAR Q. Every vector is C-normalised
  // from the projected C (x'C x = q'MT q), whichever projected problem gave it; one whose
  // projected C is not positive (a massless direction) stays as it came, with warning 2 when it
  // is among those wanted.
  SORT15(EST, QW, q, q, qArea, jp(29) < 0 ? -2 : 2, f);
  if (f < 0) return fail(-3, keldat);
  SSI525(ta, MTM, MT, q, BUF, ms2, f);
  if (f < 0) return fail(-5, subStep);
  nonPositive = false;
  for (Int i = 0; i < q; ++i) {
    Real* x = QW + i * q;
    Real cNorm = 0.0;
    for (Int r = 0; r < q; ++r) {
      Real row = 0.0;
      for (Int c = 0; c < q; ++c) row += MT[r + c * q] * x[c];
      cNorm += x[r] * row;
    }
    if (!(cNorm > 0.0) || !std::isfinite(cNorm)) {
      if (i < jp(24)) nonPositive = true;
      continue;
    }
    const Real scale = 1.0 / std::sqrt(cNorm);
    for (Int r = 0; r < q; ++r) x[r] *= scale;
  }
  SSI725(JPAR, QW, QM, EST, 2, jp(30) != 0 ? cs(8) : 0.0, XB, BUF, ms2, f);
  if (f < 0) return fail(-5, subStep);
  for (Int p : {XB, YB, KTM, MTM, QM, FX}) RESM03(ta, p);
  if (shifted != 0) RESM03(ta, shifted);
  if (dhsFailed()) return fail(-1, "DHS-ERROR");
  jp(26) = nconv;
  jp(28) = iter;

  auto warning = [&](Int flag) {
    IERR[0] = flag;
    writeMessage(" *** WARNING FROM SSIT25 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 6));
  };
  if (nconv < jp(24)) {
    warning(1);
    writeMessage("INSUFFICIENT CONVERGENCE");
    writeMessage("REQUESTED NO. OF EIGENVALUES:" + intField(jp(24), 8));
    writeMessage("NO. OF EIGENVALUES WHICH HAVE CONVERGED:" + intField(nconv, 8));
    writeMessage("NO. OF ITERATIONS PERFORMED:" + intField(iter, 8));
  }
  if (nonPositive) {
    warning(2);
    writeMessage("EIGENVECTORS ARE NORMALIZED WITH RESPECT TO B-MATRIX");
  }
  if (print >= 1) {
    writeMessage("R E S U L T S");
    writeMessage("JPAR(26)=" + intField(jp(26), 8));
    writeMessage("JPAR(28)=" + intField(jp(28), 8));
    writeMessage("EIGENVALUES");
    PRSM05(jp(11), jp(12), 3);
    writeMessage("EIGENVECTORS");
    PRSM05(jp(7), jp(8), 3);
    writeMessage(" LEAVING SSIT25");
  }
}

}  // namespace pelmox
