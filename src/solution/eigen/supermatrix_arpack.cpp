// EIGA25, IRLS25 and ARIN25 (see the header). The operator is applied one vector at a time: the
// B-product by MULV21 (a diagonal or unit B in core), the solve by SUBV22 with the Cholesky
// factor of C (a diagonal C by division, a unit C not at all). All lines go to the message unit
// of the data handling system. EIGA25 runs the Lanczos solution, then findMissedPairs on its
// pairs, then stores them; the check's own lines go to the print file too.
#include "solution/eigen/supermatrix_arpack.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "deps/arpack.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/operand_products.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"
#include "solution/eigen/arpack_shared_products.hpp"
#include "solution/eigen/shift_invert_lanczos.hpp"

namespace pelmox {
namespace {

// The diagonal of the type-2 supermatrix (IA, IP) of order N, or false.
bool readDiagonal(Int ia, Int ip, Int n, std::vector<Real>& d) {
  d.assign(static_cast<std::size_t>(n), 0.0);
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  Int e = 0;
  TRAM82(d.data(), ia, ip, 1, 1, n, 1, wsub, -1, e);
  return e >= 0 && safe.IERR() >= 0;
}

// The two halves of the operator C^-1 B on the words P of IRLS25: the B-product (a unit or
// diagonal B in core, else MULV21) and the solve with the factor of C (a diagonal C by
// division, a unit C not at all, else SUBV22). The flag of the last product or solve is kept.
class SupermatrixPencil {
 public:
  SupermatrixPencil(const Int* P, Int NEQ)
      : P_(P), n_(NEQ), bt_(ICDR00(P[0], P[1] + 2)), cType_(P[4]) {}
  // Reads the diagonal B and C into core; false when one cannot be read.
  bool open() {
    if (bt_ == 2 && !readDiagonal(P_[0], P_[1], n_, bdiag_)) return false;
    if (cType_ == 2 && !readDiagonal(P_[2], P_[3], n_, cdiag_)) return false;
    return true;
  }
  // Y := B X.
  bool product(const Real* x, Real* y) {
    if (bt_ == 1) {
      std::copy(x, x + n_, y);
    } else if (bt_ == 2) {
      for (Int i = 0; i < n_; ++i) y[i] = bdiag_[std::size_t(i)] * x[i];
    } else {
      MULV21(P_[0], P_[1], x, n_, 1, y, n_, 1, 1, e_);
    }
    return e_ >= 0 && safe.IERR() >= 0;
  }
  // Y := C^-1 Y.
  bool solve(Real* y) {
    if (cType_ == 2) {
      for (Int i = 0; i < n_; ++i) y[i] /= cdiag_[std::size_t(i)];
    } else if (cType_ != 1) {
      SUBV22(P_[2], P_[3], y, n_, 1, 0, e_);
    }
    return e_ >= 0 && safe.IERR() >= 0;
  }
  Int flag() const { return e_; }

 private:
  const Int* P_;
  Int n_;
  Int bt_, cType_;
  std::vector<Real> bdiag_, cdiag_;
  Int e_ = 0;
};

// A B-orthonormal basis Q of the vectors of pairs found, with B Q: apply makes a vector
// B-orthogonal to it, y := y - sum q_i (B q_i)' y (one Gram-Schmidt sweep, as IRLS65 deflates).
class DeflationBasis {
 public:
  DeflationBasis(Int NEQ, SupermatrixPencil& op) : n_(NEQ), op_(op) {}
  // Adds the COUNT vectors X (NEQ words each) made B-orthonormal to the basis (two Gram-Schmidt
  // sweeps each; one without positive B-norm left then is left out); false when a B-product
  // failed or there is no room.
  bool add(const Real* X, Int COUNT) {
    try {
      Q_.reserve(std::size_t((nq_ + COUNT) * n_));
      BQ_.reserve(std::size_t((nq_ + COUNT) * n_));
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (Int j = 0; j < COUNT; ++j) {
      Q_.resize(std::size_t((nq_ + 1) * n_));
      BQ_.resize(std::size_t((nq_ + 1) * n_));
      Real* q = Q_.data() + nq_ * n_;
      Real* bq = BQ_.data() + nq_ * n_;
      std::copy_n(X + j * n_, n_, q);
      for (int pass = 0; pass < 2; ++pass) bOrthogonalSweep(n_, nq_, Q_.data(), BQ_.data(), q);
      if (!op_.product(q, bq)) return false;
      if (bNormalise(n_, q, bq)) ++nq_;
    }
    Q_.resize(std::size_t(nq_ * n_));
    BQ_.resize(std::size_t(nq_ * n_));
    return true;
  }
  // Y := Y - Q (B Q)' Y, column by column.
  void apply(Real* y) const { bOrthogonalSweep(n_, nq_, Q_.data(), BQ_.data(), y); }
  // The vectors in the basis.
  Int count() const { return nq_; }

 private:
  Int n_;
  SupermatrixPencil& op_;
  std::vector<Real> Q_, BQ_;
  Int nq_ = 0;
};

// A check run of the missed-pair search: the operator's results deflated by BASIS, ARPACK
// started from START (not from its own random vector, whose sequence the later runs of the
// process go on with), its lines but for errors only when the trace level asks.
struct CheckRun {
  const DeflationBasis* basis = nullptr;
  const std::vector<Real>* start = nullptr;
  SupermatrixPencil* op = nullptr;  // the search's operator, opened once for all its runs
};

// One ARPACK solution on the words P as IRLS25 describes it, the converged pairs handed back in
// FOUND (values ascending, B-normalised vectors) rather than stored; CHECK (not null) makes it
// a check run. IERR as IRLS25 (never -5).
void lanczosRun(Real* VAL, Int4& NOUT, Int4& NCONV, Int NEQ, Int NEV, Int NCV, Int ITMAX,
                Real SIGMA, Real EPS, std::string_view WHICH, Int& IERR, const Int* P,
                const CheckRun* check, LanczosPairs& found) {
  IERR = 0;
  NOUT = 0;
  NCONV = 0;
  found.clear();
  const Int unit = P[18], trace = P[13];
  const bool said = check == nullptr || trace > 0;
  auto line = [&](const std::string& text) { writeOnUnit(unit, text); };
  auto errorBlock = [&](Int flag) {
    IERR = flag;
    lanczosErrorBlock("IRLS25", unit, flag, NEQ, NEV, NCV, ITMAX, SIGMA, EPS);
  };
  constexpr Int kMax4 = std::numeric_limits<int>::max();
  if (NEQ < 1 || NCV < 1 || NEV < 1 || NEQ > kMax4 / 3 || NCV * (NCV + 8) > kMax4)
    return errorBlock(-6);
  std::optional<SupermatrixPencil> own;
  if (check == nullptr || check->op == nullptr) {
    own.emplace(P, NEQ);
    if (!own->open()) return errorBlock(-4);
  }
  SupermatrixPencil& op = own ? *own : *check->op;

  int ido = 0, info = 0, n = int(NEQ), ldv = int(NEQ), nev = int(NEV), ncv = int(NCV);
  const int lwork = ncv * (ncv + 8);
  double tol = EPS;
  int iparam[11] = {}, ipntr[11] = {};
  iparam[0] = 1;
  iparam[2] = int(std::clamp<Int>(ITMAX, 0, kMax4));
  iparam[3] = 1;
  iparam[6] = 3;
  const char which[2] = {WHICH.size() > 0 ? WHICH[0] : 'L', WHICH.size() > 1 ? WHICH[1] : 'M'};
  std::vector<double> workd, workl, resid, v, d;
  std::vector<int> select;
  try {
    workd.assign(std::size_t(3 * NEQ), 0.0);
    workl.assign(std::size_t(lwork), 0.0);
    resid.assign(std::size_t(NEQ), 0.0);
    v.assign(std::size_t(NEQ) * std::size_t(NCV), 0.0);
    select.assign(std::size_t(NCV), 0);
    d.assign(std::size_t(NCV), 0.0);
  } catch (const std::bad_alloc&) {
    line(" *** ERROR ");
    line("The Allocation of the work arrays in IRLS25 failed:" + intField(NEQ, 12) +
         intField(NCV, 8));
    return errorBlock(-6);
  }
  if (check != nullptr && check->start != nullptr) {
    std::copy_n(check->start->begin(), NEQ, resid.begin());
    info = 1;
  }
  auto deflate = [&](Real* y) {
    if (check != nullptr && check->basis != nullptr) check->basis->apply(y);
  };
  auto failed = [&] {
    line(" *** Error from qfx subroutine with with error flag =" + intField(op.flag(), 8));
    line("     ido from dsaupd =" + intField(ido, 4));
    errorBlock(-4);
  };
  Real* w = workd.data();
  for (;;) {
    dsaupd_(&ido, "G", &n, which, &nev, &tol, resid.data(), &ncv, v.data(), &ldv, iparam, ipntr,
            w, workl.data(), &lwork, &info, 1, 2);
    if (ido == 99) break;
    if (ido == -1) {
      if (!op.product(w + ipntr[0] - 1, w + ipntr[1] - 1) || !op.solve(w + ipntr[1] - 1))
        return failed();
      deflate(w + ipntr[1] - 1);
    } else if (ido == 1) {
      std::copy(w + ipntr[2] - 1, w + ipntr[2] - 1 + NEQ, w + ipntr[1] - 1);
      if (!op.solve(w + ipntr[1] - 1)) return failed();
      deflate(w + ipntr[1] - 1);
    } else if (ido == 2) {
      if (!op.product(w + ipntr[0] - 1, w + ipntr[1] - 1)) return failed();
    }
  }
  if (info < 0) {
    arpackStatusLines("dsaupd", "irls25", info, ITMAX, unit);
    return errorBlock(-2);
  }
  const Int warning = said ? arpackStatusLines("dsaupd", "irls25", info, ITMAX, unit) : info;
  int rvec = 1, ierr = 0;
  dseupd_(&rvec, "A", select.data(), d.data(), v.data(), &ldv, &SIGMA, "G", &n, which, &nev, &tol,
          resid.data(), &ncv, v.data(), &ldv, iparam, ipntr, w, workl.data(), &lwork, &ierr, 1, 1,
          2);
  if (trace >= 0 && said) {
    const std::vector<std::string> rows =
        arpackSummaryLines(nev, iparam, tol, SIGMA, ncv, std::string(which, 2));
    if (trace > 0) CHGLIN(1);
    for (const std::string& r : rows) {
      line(r);
      if (trace > 0) WRLINE(std::string_view(padded(r, 132)));
    }
  }
  if (ierr != 0) {
    arpackStatusLines("dseupd", "irls25", ierr, ITMAX, unit);
    return errorBlock(-3);
  }
  // The eigenvalue matrix holds the pairs wanted; more converged ones are not stored.
  Int nconv = std::clamp<Int>(iparam[4], 0, std::min<Int>(NCV, NEV));
  if (iparam[4] != NEV && said) {
    line(" *** WARNING Not able to compute all requested eigenvalues.");
    line("The number of eigenvalues computed is  " + intField(iparam[4], 8));
  }
  for (Int i = 0; i < NCV; ++i)
    VAL[i] = i < nconv ? d[std::size_t(i)] : workl[std::size_t(ipntr[7] - 1 + i)];
  NOUT = Int4(NCV);
  NCONV = Int4(nconv);
  if (trace > 0 && nconv > 0) {
    line(check == nullptr ? "Eigenvalues computed by Irls25:"
                          : "Eigenvalues computed by the deflated check of Irls25:");
    for (Int i = 1; i <= nconv; ++i)
      line(intField(i, 6) + realField("(1PE16.8)", d[std::size_t(i - 1)]));
  }
  // dseupd left the converged vectors in the first columns of the Lanczos basis.
  found.values.assign(d.begin(), d.begin() + nconv);
  v.resize(std::size_t(NEQ * nconv));
  found.vectors = std::move(v);
  IERR = warning;
}

// Stores the pairs of FOUND in the eigenvalue matrix E and the eigenvector matrix U (the triples
// of IRLS25) through WORK; false, with the line of the failed transfer, when a transfer failed.
bool storePairs(const LanczosPairs& found, Int NEQ, const Int* E, const Int* U, Int unit,
                Real* WORK) {
  const Int nconv = found.count();
  if (nconv < 1) return true;
  const std::span<Real> wsub(WORK, std::size_t(safe.MAXSUB() * safe.MAXSUB()));
  Int e = 0;
  TRAM82(const_cast<Real*>(found.values.data()), E[0], E[1], 1, 1, nconv, 1, wsub, 1, e);
  if (e >= 0 && safe.IERR() >= 0)
    TRAM82(const_cast<Real*>(found.vectors.data()), U[0], U[1], 1, 1, NEQ, nconv, wsub, 1, e);
  if (e < 0 || safe.IERR() < 0) {
    writeOnUnit(unit, " *** Error from TRAM82 with error flag =" + intField(e, 8));
    return false;
  }
  return true;
}

// The check runs' own starting vector: NEQ numbers in [-1, 1) from a fixed sequence.
std::vector<Real> checkStart(Int NEQ) {
  std::vector<Real> x(std::size_t(NEQ), 0.0);
  std::uint64_t s = 0x2545F4914F6CDD1DULL;
  for (Real& xi : x) {
    s += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    xi = Real(z >> 11) * 0x1.0p-52 - 1.0;
  }
  return x;
}

// The lines of the missed-pair check on the print file and the message unit: the pairs it
// found, and a warning, with the error the run goes on after, when it may not have found all
// or could not be made.
void missedPairLines(const MissedPairs& missed) {
  auto both = [](const std::string& text) {
    WRLINE(std::string_view(padded(text, 132)));
    writeMessage(text);
  };
  if (missed.joined > 0) {
    CHGLIN(1);
    both("     The deflated check of the Lanczos run found" + intField(missed.joined, 6) +
         " eigenvalue(s) that the run had missed.");
  }
  if (missed.unresolved > 0 || !missed.checked) {
    CHGLIN(1);
    if (!missed.checked)
      both(" *** WARNING The check for eigenvalues missed by the Lanczos run could not be made:");
    else
      both(" *** WARNING" + intField(missed.unresolved, 6) +
           " eigenvalue(s) missed by the Lanczos run were still found by its last check:");
    both("             more may be missing, and the values printed may not be the lowest.");
    noteRunWentOnWithout(missed.checked ? "EIGL: EIGENVALUES MAY BE MISSING BELOW THE HIGHEST FOUND"
                                        : "EIGL: THE CHECK FOR MISSED EIGENVALUES WAS NOT MADE");
    runLog.errorWentOn = true;
  }
}

}  // namespace

MissedPairs findMissedPairs(LanczosPairs& FOUND, Int NEQ, Int NEV, Int NCV, Real EPS,
                            std::string_view WHICH, const Int* P) {
  MissedPairs out;
  // A Lanczos basis of the whole space held every eigenvector: nothing can have been missed.
  if (arpackMissedPairChecks < 1 || NCV >= NEQ || FOUND.count() < 1) return out;
  SupermatrixPencil op(P, NEQ);
  if (!op.open()) {
    out.checked = false;
    return out;
  }
  const bool magnitude = !(WHICH.size() > 1 && WHICH[0] == 'L' && WHICH[1] == 'A');
  // How near the shift 0 a value lies in ARPACK's order: 1/lambda, its magnitude for "LM".
  auto nearness = [&](Real lambda) {
    const Real nu = 1.0 / lambda;
    return magnitude ? std::fabs(nu) : nu;
  };
  const std::vector<Real> start = checkStart(NEQ);
  // The basis holds every pair found so far, those a joined one pushed out of the set too (they
  // lie beyond the farthest kept, where nothing is looked for).
  DeflationBasis basis(NEQ, op);
  if (!basis.add(FOUND.vectors.data(), FOUND.count())) {
    out.checked = false;
    return out;
  }
  // Which of FOUND's pairs a check joined (the first run's are false).
  std::vector<bool> fromCheck(std::size_t(FOUND.count()), false);
  for (Int pass = 1; pass <= arpackMissedPairChecks; ++pass) {
    const Int k = FOUND.count();
    const Int ncv = std::min(kMissedPairCheckVectors, NEQ - basis.count());
    const Int nev = std::min(kMissedPairCheckValues, ncv - 1);
    if (nev < 1) return out;
    const CheckRun check{&basis, &start, &op};
    LanczosPairs more;
    std::vector<Real> VAL(std::size_t(ncv), 0.0);
    Int4 nout = 0, nconv = 0;
    Int irl = 0;
    lanczosRun(VAL.data(), nout, nconv, NEQ, nev, ncv, kMissedPairCheckRestarts, 0.0, EPS, WHICH,
               irl, P, &check, more);
    if (irl < 0 || nconv < 1) {
      out.checked = false;
      return out;
    }
    // The farthest value kept: a value of the check nearer than it by more than kMissedRelative
    // was missed (an exact copy of a value below it is; the next value above it is not).
    Real farthest = nearness(FOUND.values[0]);
    for (const Real lambda : FOUND.values) farthest = std::min(farthest, nearness(lambda));
    const Real bound = farthest + kMissedRelative * std::fabs(farthest);
    std::vector<Int> missed;
    for (Int j = 0; j < more.count(); ++j)
      if (nearness(more.values[std::size_t(j)]) > bound) missed.push_back(j);
    if (missed.empty()) return out;
    // The set with the missed pairs: the NEV nearest kept, in ascending order of the values.
    const Int all = k + Int(missed.size());
    auto valueOf = [&](Int i) {
      return i < k ? FOUND.values[std::size_t(i)]
                   : more.values[std::size_t(missed[std::size_t(i - k)])];
    };
    auto vectorOf = [&](Int i) {
      return i < k ? FOUND.vectors.data() + i * NEQ
                   : more.vectors.data() + missed[std::size_t(i - k)] * NEQ;
    };
    std::vector<Int> order(static_cast<std::size_t>(all));
    for (Int i = 0; i < all; ++i) order[std::size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](Int a, Int b) { return nearness(valueOf(a)) > nearness(valueOf(b)); });
    order.resize(std::size_t(std::min(all, NEV)));
    std::stable_sort(order.begin(), order.end(),
                     [&](Int a, Int b) { return valueOf(a) < valueOf(b); });
    LanczosPairs joined;
    std::vector<bool> joinedFromCheck;
    joined.values.reserve(order.size());
    joined.vectors.resize(order.size() * std::size_t(NEQ));
    for (std::size_t j = 0; j < order.size(); ++j) {
      joined.values.push_back(valueOf(order[j]));
      joinedFromCheck.push_back(order[j] >= k || fromCheck[std::size_t(order[j])]);
      std::copy_n(vectorOf(order[j]), NEQ, joined.vectors.begin() + Int(j) * NEQ);
    }
    for (const Int j : missed)
      if (!basis.add(more.vectors.data() + j * NEQ, 1)) {
        out.checked = false;
        return out;
      }
    FOUND = std::move(joined);
    fromCheck = std::move(joinedFromCheck);
    out.joined = Int(std::count(fromCheck.begin(), fromCheck.end(), true));
    if (pass == arpackMissedPairChecks) out.unresolved = Int(missed.size());
  }
  return out;
}

void ARIN25(Int INFO, Int UNIT) { ARIN65(INFO, UNIT); }

void IRLS25(Real* VAL, Int4& NOUT, Int4& NCONV, Int NEQ, Int NEV, Int NCV, Int ITMAX, Real SIGMA,
            Real EPS, std::string_view WHICH, Int& IERR, const Int* E, const Int* U, const Int* P,
            Real* WORK) {
  LanczosPairs found;
  lanczosRun(VAL, NOUT, NCONV, NEQ, NEV, NCV, ITMAX, SIGMA, EPS, WHICH, IERR, P, nullptr, found);
  if (IERR < 0) return;
  if (!storePairs(found, NEQ, E, U, P[18], WORK)) {
    IERR = -5;
    lanczosErrorBlock("IRLS25", P[18], -5, NEQ, NEV, NCV, ITMAX, SIGMA, EPS);
  }
}

void EIGA25(Int* JPAR, Real* CONST, Int* IERR) {
  auto jpar = [&](Int k) -> Int& { return JPAR[k - 1]; };
  auto cnst = [&](Int k) -> Real& { return CONST[k - 1]; };
  Int& flag = IERR[0];
  // The factorisation of C, ARPACK's steps and the products and substitutions between them on
  // one BLAS thread, their matrix-vector products shared by the run's threads in pieces that
  // give the one-thread words: as the block Lanczos driver, the modes do not depend on the
  // thread count.
  const ArpackSharedProducts oneThread(arpackOnOneBlasThread);
  flag = 0;
  const bool trace = jpar(36) > 0 || safe.IPSW02() > 0;
  if (trace) writeMessage(" ENTERING EIGA25");
  bool bannerDone = false;
  auto fail = [&](Int code, const std::string& detail = "") {
    flag = code;
    if (!detail.empty()) writeMessage(detail);
    if (!bannerDone) {
      writeMessage(" *** ERROR RETURN FROM IRLS25 *** ");
      writeMessage("     ERROR FLAG =" + intField(code, 6));
      bannerDone = true;
    }
  };
  auto dhs = [] { return safe.IERR() < 0; };
  // B and C: their row partitions must agree.
  Int mdiB[7] = {}, mdiC[7] = {};
  Int at = jpar(3);
  NCDR01(jpar(2), at, 7, mdiB);
  if (dhs()) return fail(-1);
  const Int NRP = mdiB[5];
  at = jpar(5);
  NCDR01(jpar(4), at, 7, mdiC);
  if (dhs()) return fail(-1);
  const Int typeC = mdiC[2], NUMRP = mdiC[5];
  std::vector<Int> bounds(std::size_t(std::max<Int>(2 * (NRP + 1), 2)), 0);
  Int NEQ = 0;
  if (NRP >= 1 && NUMRP == NRP) {
    if (2 * (NRP + 1) > safe.NIWORK()) return fail(-2, "     LIMITS OF COMMON /IWORK/ EXCEEDED");
    at = jpar(3) + 7;
    NCDR01(jpar(2), at, NRP + 1, bounds.data());
    at = jpar(5) + 7;
    NCDR01(jpar(4), at, NRP + 1, bounds.data() + NRP + 1);
    if (dhs()) return fail(-1);
    NEQ = bounds[std::size_t(NRP)] - 1;
  }
  bool same = NRP >= 1 && NUMRP == NRP && NEQ >= 1;
  for (Int k = 0; same && k <= NRP; ++k)
    same = bounds[std::size_t(k)] == bounds[std::size_t(NRP + 1 + k)];
  if (!same) {
    fail(-2, " INCONSISTENCY AMONG INPUT ARGUMENTS");
    writeMessage(" MDIA(3)=" + intField(typeC, 6) + " NRP=" + intField(NRP, 6) + " NUMRP=" +
                 intField(NUMRP, 6));
    writeMessage(" N=" + intField(NEQ, 8) + " NWORK=" + intField(safe.NWORK(), 10));
    return;
  }
  // A shift or a scale of this driver has no defined meaning: refused rather than applied.
  if (jpar(32) != 0 || jpar(33) != 0)
    return fail(-5, " *** EIGA25: A SHIFT OR SCALE IS NOT AVAILABLE WITH THE ARPACK LANCZOS METHOD");
  const Int n = std::abs(jpar(24));
  const Int NEV = n == 0 ? 10 : n;
  if (NEV >= NEQ) {
    return fail(-5, " *** EIGA25: " + std::to_string(NEV) +
                        " EIGENVALUES ASKED OF A PROBLEM OF ORDER" + intField(NEQ, 8) +
                        "; FEWER THAN THE ORDER CAN BE COMPUTED");
  }
  if (n > safe.NIWORK()) return fail(-2, "     LIMITS OF COMMON /IWORK/ EXCEEDED");
  if (arpackPencilSeen) arpackPencilSeen(NEQ, jpar(2), jpar(3), jpar(4), jpar(5));
  // Factorise C unless it is given factorised, a unit matrix or a diagonal (solved by division).
  if (std::abs(jpar(6)) != 2 && typeC != 1 && typeC != 2) {
    Int rec[21] = {};
    CHOL22(jpar(4), jpar(5), cnst(5), rec);
    if (rec[0] < 0) {
      if (rec[0] < -1000) return fail(rec[0]);
      return fail(-1, "DHS-ERROR");
    }
  }
  // E (diagonal, NEV) and U (C's row partitions, NEV columns).
  const Int MAXSUB = safe.MAXSUB();
  const Int ipE = MCDE03(2, NEV, NEV, MAXSUB, MAXSUB, jpar(11), jpar(13));
  if (ipE < 1 || dhs()) return fail(-1, "DHS-ERROR");
  Int file = jpar(14);
  ALSM03(jpar(11), ipE, file);
  if (dhs()) return fail(-1, "DHS-ERROR");
  Int z = 0;
  ZERO20(jpar(11), ipE, z);
  if (z < 0) {
    writeMessage(" *** ERROR RETURN FROM ZERO20");
    return fail(z, "     ERROR FLAG = " + std::to_string(z));
  }
  const Int tmp = MCDE03(5, NEV, NEV, MAXSUB, MAXSUB, jpar(21), jpar(22));
  const Int ipU = tmp > 0 ? MPAR03(jpar(4), jpar(5), jpar(21), tmp, jpar(7), jpar(9), 5, 1) : 0;
  if (tmp > 0) RESM03(jpar(21), tmp);
  Int fileU = jpar(10);
  if (ipU > 0) ALSM03(jpar(7), ipU, fileU);
  if (ipU < 1 || dhs()) {
    writeMessage(" *** ERROR RETURN FROM MATRIX ALLOCATION ");
    return fail(-1);
  }
  ZERO20(jpar(7), ipU, z);
  if (z < 0) {
    writeMessage(" *** ERROR RETURN FROM ZERO20");
    return fail(z, "     ERROR FLAG = " + std::to_string(z));
  }
  // The run: shift 0, the end of the spectrum chosen by the sign of CONST(2).
  const Int NFIG = jpar(30) == 0 ? 5 : jpar(30);
  float epsf = 1.0f / std::pow(10.0f, float(NFIG));
  const Real EPS = epsf > 0.0f ? Real(epsf) : 1.0e-7;
  const Int NCV = std::min(std::max({2 * NEV, NEV + 1, Int{8}}), NEQ);
  const std::string_view WHICH = cnst(2) < 0.0 ? "LA" : "LM";
  const Int P[19] = {jpar(2), jpar(3), jpar(4), jpar(5), typeC, jpar(21), jpar(23), 0, 0,
                     jpar(22), 0, 0, 0, jpar(36), 0, 0, 0, 0, safe.IW()};
  const Int Etriple[3] = {jpar(11), ipE, 1}, Utriple[3] = {jpar(7), ipU, 1};
  std::vector<Real> VAL(std::size_t(NCV), 0.0);
  std::vector<Real> buffer(std::size_t(MAXSUB * MAXSUB), 0.0);
  Int4 nout = 0, nconv = 0;
  Int irl = 0;
  constexpr Int ITMAX = 10;
  LanczosPairs found;
  lanczosRun(VAL.data(), nout, nconv, NEQ, NEV, NCV, ITMAX, 0.0, EPS, WHICH, irl, P, nullptr,
             found);
  if (irl >= 0 && nconv > 0) {
    // The pairs the run missed (a copy of a multiple value) are looked for before the store.
    const MissedPairs missed = findMissedPairs(found, NEQ, NEV, NCV, EPS, WHICH, P);
    nconv = Int4(found.count());
    missedPairLines(missed);
    if (!storePairs(found, NEQ, Etriple, Utriple, safe.IW(), buffer.data())) {
      irl = -5;
      lanczosErrorBlock("IRLS25", safe.IW(), irl, NEQ, NEV, NCV, ITMAX, 0.0, EPS);
    }
  }
  if (irl == -2) {
    writeMessage(" *** WARNING FROM IRLS25 *** FLAG =" + intField(irl, 6));
    writeMessage("     MAXOP EXCEEDED, MAXOP =" + intField(jpar(27), 6));
  }
  if (nconv != n) {
    writeMessage(" *** WARNING FROM IRLS25 *** ");
    writeMessage("     INSUFFICIENT EIGENVALUES FOUND.");
    writeMessage("     NUMBER OF EIGENVALUES COMPUTED=" + intField(nconv, 6));
    writeMessage("     NUMBER OF EIGENVALUES WANTED  =" + intField(n, 6));
  }
  jpar(26) = nconv;
  jpar(31) = NEQ;
  if (nconv == 0) {
    if (irl > 0) writeMessage("ERROR OCCURRED IN IRLS25" + std::string("     ERROR FLAG =") + intField(irl, 6));
    return fail(-6, "     NO EIGENPARS FOUND");
  }
  jpar(12) = ipE;
  jpar(8) = ipU;
  if (irl != 0) {
    // Pairs were found and stored: a warning, the pairs kept.
    writeMessage(" *** WARNING FROM IRLS25 *** FLAG =" + intField(irl, 6));
    writeMessage("     ERROR FLAG =" + intField(1, 6));
    flag = 1;
  }
  if (trace) writeMessage(" LEAVING EIGA25");
}

}  // namespace pelmox
