// EIGA25, IRLS25 and ARIN25 (see the header). The operator is applied one vector at a time: the
// B-product by MULV21 (a diagonal or unit B in core), the solve by SUBV22 with the Cholesky
// factor of C (a diagonal C by division, a unit C not at all). All lines go to the message unit
// of the data handling system.
#include "solution/eigen/supermatrix_arpack.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/arpack.hpp"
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

}  // namespace

void ARIN25(Int INFO, Int UNIT) { ARIN65(INFO, UNIT); }

void IRLS25(Real* VAL, Int4& NOUT, Int4& NCONV, Int NEQ, Int NEV, Int NCV, Int ITMAX, Real SIGMA,
            Real EPS, std::string_view WHICH, Int& IERR, const Int* E, const Int* U, const Int* P,
            Real* WORK) {
  IERR = 0;
  NOUT = 0;
  NCONV = 0;
  const Int unit = P[18], trace = P[13];
  auto line = [&](const std::string& text) { writeOnUnit(unit, text); };
  auto errorBlock = [&](Int flag) {
    IERR = flag;
    lanczosErrorBlock("IRLS25", unit, flag, NEQ, NEV, NCV, ITMAX, SIGMA, EPS);
  };
  constexpr Int kMax4 = std::numeric_limits<int>::max();
  if (NEQ < 1 || NCV < 1 || NEV < 1 || NEQ > kMax4 / 3 || NCV * (NCV + 8) > kMax4)
    return errorBlock(-6);
  const Int bt = ICDR00(P[0], P[1] + 2);
  const Int cType = P[4];
  std::vector<Real> bdiag, cdiag;
  if (bt == 2 && !readDiagonal(P[0], P[1], NEQ, bdiag)) return errorBlock(-4);
  if (cType == 2 && !readDiagonal(P[2], P[3], NEQ, cdiag)) return errorBlock(-4);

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
  Int e = 0;
  auto product = [&](const Real* x, Real* y) {
    if (bt == 1) {
      std::copy(x, x + NEQ, y);
    } else if (bt == 2) {
      for (Int i = 0; i < NEQ; ++i) y[i] = bdiag[std::size_t(i)] * x[i];
    } else {
      MULV21(P[0], P[1], x, NEQ, 1, y, NEQ, 1, 1, e);
    }
    return e >= 0 && safe.IERR() >= 0;
  };
  auto solve = [&](Real* y) {
    if (cType == 2) {
      for (Int i = 0; i < NEQ; ++i) y[i] /= cdiag[std::size_t(i)];
    } else if (cType != 1) {
      SUBV22(P[2], P[3], y, NEQ, 1, 0, e);
    }
    return e >= 0 && safe.IERR() >= 0;
  };
  auto failed = [&] {
    line(" *** Error from qfx subroutine with with error flag =" + intField(e, 8));
    line("     ido from dsaupd =" + intField(ido, 4));
    errorBlock(-4);
  };
  Real* w = workd.data();
  for (;;) {
    dsaupd_(&ido, "G", &n, which, &nev, &tol, resid.data(), &ncv, v.data(), &ldv, iparam, ipntr,
            w, workl.data(), &lwork, &info, 1, 2);
    if (ido == 99) break;
    if (ido == -1) {
      if (!product(w + ipntr[0] - 1, w + ipntr[1] - 1) || !solve(w + ipntr[1] - 1)) return failed();
    } else if (ido == 1) {
      std::copy(w + ipntr[2] - 1, w + ipntr[2] - 1 + NEQ, w + ipntr[1] - 1);
      if (!solve(w + ipntr[1] - 1)) return failed();
    } else if (ido == 2) {
      if (!product(w + ipntr[0] - 1, w + ipntr[1] - 1)) return failed();
    }
  }
  if (info < 0) {
    arpackStatusLines("dsaupd", "irls25", info, ITMAX, unit);
    return errorBlock(-2);
  }
  const Int warning = arpackStatusLines("dsaupd", "irls25", info, ITMAX, unit);
  int rvec = 1, ierr = 0;
  dseupd_(&rvec, "A", select.data(), d.data(), v.data(), &ldv, &SIGMA, "G", &n, which, &nev, &tol,
          resid.data(), &ncv, v.data(), &ldv, iparam, ipntr, w, workl.data(), &lwork, &ierr, 1, 1,
          2);
  if (trace >= 0) {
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
  if (iparam[4] != NEV) {
    line(" *** WARNING Not able to compute all requested eigenvalues.");
    line("The number of eigenvalues computed is  " + intField(iparam[4], 8));
  }
  for (Int i = 0; i < NCV; ++i)
    VAL[i] = i < nconv ? d[std::size_t(i)] : workl[std::size_t(ipntr[7] - 1 + i)];
  NOUT = Int4(NCV);
  NCONV = Int4(nconv);
  if (trace > 0 && nconv > 0) {
    line("Eigenvalues computed by Irls25:");
    for (Int i = 1; i <= nconv; ++i)
      line(intField(i, 6) + realField("(1PE16.8)", d[std::size_t(i - 1)]));
  }
  if (nconv > 0) {
    const std::span<Real> wsub(WORK, std::size_t(safe.MAXSUB() * safe.MAXSUB()));
    TRAM82(d.data(), E[0], E[1], 1, 1, nconv, 1, wsub, 1, e);
    if (e < 0 || safe.IERR() < 0) {
      line(" *** Error from TRAM82 with error flag =" + intField(e, 8));
      return errorBlock(-5);
    }
    TRAM82(v.data(), U[0], U[1], 1, 1, NEQ, nconv, wsub, 1, e);
    if (e < 0 || safe.IERR() < 0) {
      line(" *** Error from TRAM82 with error flag =" + intField(e, 8));
      return errorBlock(-5);
    }
  }
  IERR = warning;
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
  IRLS25(VAL.data(), nout, nconv, NEQ, NEV, NCV, 10, 0.0, EPS, WHICH, irl, Etriple, Utriple, P,
         buffer.data());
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
