// IRLS65 and ARIN65 (see the header). ARPACK's scalar arguments are 4-byte copies made once per
// call; the sizes are checked against that range before they are narrowed. The work arrays are
// vectors of this call, so every way out releases them. All lines go to the print unit of the
// control record (the maintenance file), the completion summary also to the print file.
#include "solution/eigen/shift_invert_lanczos.hpp"

#include "solution/eigen/arpack_shared_products.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "deps/arpack.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/dense_matrix_print.hpp"
#include "platform/large_memory.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"
#include "solver/calls/assembled_matrices.hpp"
#include "solver/calls/solver_route_calls.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/factorisation/front_team.hpp"
#include "superelement/solver_handover.hpp"

namespace pelmox {
namespace {

constexpr Real kTwoPi = 6.283185307179586;

std::string realText(Real v) { return realField("(1PE16.8)", v); }

}  // namespace

void writeOnUnit(Int UNIT, const std::string& TEXT) {
  if (UNIT > 0)
    writeLine(static_cast<int>(UNIT), TEXT);
  else
    writeMessage(TEXT);
}

void lanczosErrorBlock(std::string_view ROUTINE, Int UNIT, Int FLAG, Int NEQ, Int NEV, Int NCV,
                       Int ITMAX, Real SIGMA, Real EPS) {
  auto line = [&](const std::string& text) { writeOnUnit(UNIT, text); };
  line(" *** ERROR RETURN FROM " + std::string(ROUTINE));
  line("     ERROR FLAG =" + intField(FLAG, 6));
  line("     WITH INPUT PARAMETERS:");
  line("     NEQ =" + intField(NEQ, 10) + " NEV =" + intField(NEV, 6) + " NCV =" +
       intField(NCV, 6) + " ITMAX =" + intField(ITMAX, 6));
  line("     SIGMA =" + realText(SIGMA) + " EPS =" + realText(EPS) + " IERR =" +
       intField(FLAG, 6));
}

Int arpackStatusLines(std::string_view STAGE, std::string_view ROUTINE, Int INFO, Int ITMAX,
                      Int UNIT) {
  if (INFO < 0 || (INFO != 0 && STAGE == "dseupd")) {
    writeOnUnit(UNIT, " *** ERROR ");
    writeOnUnit(UNIT, "The ARPACK subroutine " + std::string(STAGE) + " returned to " +
                          std::string(ROUTINE) + " with the error status :" + intField(INFO, 8));
    ARIN65(INFO, UNIT);
  } else if (INFO > 0) {
    ARIN65(INFO, UNIT);
    writeOnUnit(UNIT, "Maximum number of iteration restarts         " + intField(ITMAX, 8));
  }
  return INFO;
}

std::vector<std::string> arpackInfoLines(Int INFO) {
  switch (INFO) {
    case 1: return {" *** WARNING Maximum number of Arnoldi update iterations reached."};
    case -1: return {"The number of equations(NEQ) must be positive"};
    case -2: return {"The number of eigenvalues requested(NEV) must be positive."};
    case -3:
      return {"The Dimension of the Lanczos decomposition(NCV) must be greater than the number "
              "of eigenvalues",
              "requested(NEV) and less than or equal to the number of equations in the "
              "system(NEQ)."};
    case -4:
      return {"The maximum number of Arnoldi update iterations allowed must be greater than "
              "zero."};
    case -5: return {"WHICH must be one of LM, SM, LA, SA or BE."};
    case -6: return {"BMAT must be one of I or G."};
    case -7: return {"Length of private work array WORKL is not sufficient."};
    case -8:
      return {"Error return from trid. eigenvalue calculation;  Informatinal error from LAPACK "
              "routine dsteqr. "};
    case -9: return {"Starting vector is zero."};
    case -10: return {"IPARAM(7) must be 1,2,3,4,5."};
    case -11: return {"IPARAM(7) = 1 and BMAT = G are incompatable."};
    case -12: return {"IPARAM(1) must be equal to 0 or 1."};
    case -13: return {"NEV and WHICH = BE are incompatable."};
    case -9999: return {"Could not build an Arnoldi factorization."};
    default: return {};
  }
}

std::vector<std::string> arpackSummaryLines(Int NEV, const int* IPARAM, Real TOL, Real SIGMA,
                                            Int NCV, const std::string& WHICH) {
  return {"The number of Ritz values requested is " + intField(NEV, 8),
          "The number of converged Ritz values is " + intField(IPARAM[4], 8),
          "The number of restarted iterations is  " + intField(IPARAM[2], 8),
          "The convergence tolerance is                  " + realText(TOL),
          "Input shift value is                          " + realText(SIGMA),
          "Number of Arnoldi vectors generated(NCV)" + intField(NCV, 8),
          "What portion of the spectrum: " + WHICH,
          "Size of the current Lanczos(Arnoldi) decomposition" + intField(IPARAM[4], 8),
          "The number of OP*x is                  " + intField(IPARAM[8], 8),
          "The number of B*x operations is        " + intField(IPARAM[9], 8),
          "Total number of reorthogonalizations   " + intField(IPARAM[10], 8)};
}

namespace {

// The solver's own exact products: its sparse forms of the merged mass and of the last
// factorised matrix, when they are of NEQ equations.
bool keptMatrixProduct(char WHICH, Int NEQ, const Real* X, Real* Y) {
  QfxSparseSymmetric& A = WHICH == 'M' ? qfxState.assembledMatrix : qfxState.factorisedMatrix;
  if (A.empty() || A.n != NEQ) return false;
  qfxSparseProductShared(A, NEQ, 1, X, Y);
  return true;
}

}  // namespace

Int refineLanczosValues(Int NEQ, Int NCONV, Real SIGMA, Real* D, Real* V, bool BUCKLING) {
  if (NEQ < 1 || NCONV < 1) return 0;
  auto product = [&](char which, const Real* x, Real* y) {
    return lanczosExactProduct ? lanczosExactProduct(which, NEQ, x, y)
                               : keptMatrixProduct(which, NEQ, x, y);
  };
  std::vector<Real> mx, ax;
  try {
    mx.resize(std::size_t(NEQ));
    ax.resize(std::size_t(NEQ));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  Int refined = 0;
  for (Int j = 0; j < NCONV; ++j) {
    const Real* x = V + j * NEQ;
    if (!product('M', x, mx.data()) || !product('K', x, ax.data())) return refined;
    Real xmx = 0.0, xax = 0.0;
    for (Int i = 0; i < NEQ; ++i) {
      xmx += x[i] * mx[std::size_t(i)];
      xax += x[i] * ax[std::size_t(i)];
    }
    if (!(xmx > 0.0)) continue;
    // Buckling: B is K and the factorised matrix K - SIGMA K_G, so x'K_G x = (x'Kx - x'Ax)/SIGMA.
    const Real quotient = BUCKLING ? SIGMA * xmx / (xmx - xax) : SIGMA + xax / xmx;
    const Real scale = std::max(std::fabs(D[j]), std::fabs(D[j] - SIGMA));
    if (std::isfinite(quotient) && std::fabs(quotient - D[j]) <= 1e-4 * scale) {
      D[j] = quotient;
      ++refined;
    }
  }
  // Values that were within rounding of each other may have changed places: the pairs are put
  // back in ascending order, each vector with its value.
  for (Int j = 1; j < NCONV; ++j)
    for (Int k = j; k > 0 && D[k] < D[k - 1]; --k) {
      std::swap(D[k], D[k - 1]);
      std::swap_ranges(V + k * NEQ, V + (k + 1) * NEQ, V + (k - 1) * NEQ);
    }
  return refined;
}

void ARIN65(Int INFO, Int UNIT) {
  for (const std::string& l : arpackInfoLines(INFO)) writeOnUnit(UNIT, l);
}

void IRLS65(Real* VAL, Int4& NOUT, Int4& NCONV, Int NEQ, Int NEV, Int NCV, Int ITMAX,
            Real SIGMA, Real EPS, std::string_view WHICH, PslControl& INST, PslDescriptor& IDES,
            Int& IERR) {
  shiftInvertLanczos(VAL, NOUT, NCONV, NEQ, NEV, NCV, ITMAX, SIGMA, EPS, WHICH, INST, IDES, IERR,
                     nullptr, nullptr);
}

void bOrthogonalSweep(Int NEQ, Int NQ, const Real* Q, const Real* BQ, Real* Y) {
  const int nn = int(NEQ), one = 1;
  for (Int i = 0; i < NQ; ++i) {
    const Real c = -ddot_(&nn, BQ + i * NEQ, &one, Y, &one);
    daxpy_(&nn, &c, Q + i * NEQ, &one, Y, &one);
  }
}

bool bNormalise(Int NEQ, Real* Q, Real* BQ) {
  const int nn = int(NEQ), one = 1;
  const Real norm2 = ddot_(&nn, Q, &one, BQ, &one);
  if (!(norm2 > 0.0) || !std::isfinite(norm2)) return false;
  const Real scale = 1.0 / std::sqrt(norm2);
  dscal_(&nn, &scale, Q, &one);
  dscal_(&nn, &scale, BQ, &one);
  return true;
}

Int storeLanczosPairs(PslControl& INST, PslDescriptor& IDES, Int FIRST, Int COUNT, Int NEQ,
                      Real* VALUES, Real* VECTORS) {
  if (COUNT < 1) return 0;
  Int block[5] = {FIRST, 1, COUNT, COUNT, 1};
  const Int element = INST.word(inst::kElement);
  auto store = [&](Int kind, Int parts, Real* values, Int columns) {
    Int nlc = columns, f = 0;
    if (lanczosResultStore)
      lanczosResultStore(element, kind, parts, block, values, nlc, f);
    else
      QFXS68(element, kind, parts, block, values, nlc, f);
    return f;
  };
  Int f = store(137, 1, VALUES, 1);
  if (f >= 0) f = store(136, 0, VECTORS, 1000);
  if (f >= 0) {
    IDES.word(2) = 290;
    IDES.word(4) = 6;
    IDES.word(14) = Int4(FIRST);
    IDES.word(5) = Int4(NEQ);
    IDES.word(6) = Int4(COUNT);
    const Int pos[2] = {1, 1};
    solverRoute.PSL_SENDDDATA(IDES, pos, block, VECTORS, INST, f);
  }
  return f;
}

void shiftInvertLanczos(Real* VAL, Int4& NOUT, Int4& NCONV, Int NEQ, Int NEV, Int NCV, Int ITMAX,
                        Real SIGMA, Real EPS, std::string_view WHICH, PslControl& INST,
                        PslDescriptor& IDES, Int& IERR, LanczosPairs* KEEP,
                        const LanczosPairs* DEFLATE) {
  IERR = 0;
  if (KEEP != nullptr) KEEP->clear();
  NOUT = 0;
  NCONV = 0;
  const Int unit = INST.word(inst::kUnit);
  const Int trace = INST.word(6);
  const bool one1015 = INST.word(inst::kConfiguration) == 1015;
  auto line = [&](const std::string& text) { writeOnUnit(unit, text); };
  auto errorBlock = [&](Int flag) {
    IERR = flag;
    lanczosErrorBlock("IRLS65", unit, flag, NEQ, NEV, NCV, ITMAX, SIGMA, EPS);
  };
  const bool buckling = IDES.word(2) == 104;
  // ARPACK counts in 4-byte integers: the sizes and the work length must fit before narrowing.
  constexpr Int kMax4 = std::numeric_limits<int>::max();
  const Int lworkl = NCV * (NCV + 8);
  if (NEQ < 1 || NCV < 1 || NEV < 1 || NEQ > kMax4 / 3 || NCV > kMax4 || lworkl > kMax4 ||
      (buckling && SIGMA == 0.0)) {
    line(" *** ERROR ");
    if (buckling && SIGMA == 0.0)
      line("The buckling mode of ARPACK needs a shift other than zero.");
    else
      line("The problem sizes are outside the range of ARPACK:" + intField(NEQ, 12) +
           intField(NEV, 8) + intField(NCV, 8));
    return errorBlock(-6);
  }

  int ido = 0, info = 0, n = int(NEQ), ldv = int(NEQ), nev = int(NEV), ncv = int(NCV);
  const int lwork = int(lworkl);
  double tol = EPS;
  int iparam[11] = {}, ipntr[11] = {};
  iparam[0] = 1;
  iparam[2] = int(std::min<Int>(std::max<Int>(ITMAX, 0), kMax4));
  iparam[3] = 1;
  iparam[6] = buckling ? 4 : 3;
  const char which[2] = {WHICH.size() > 0 ? WHICH[0] : 'L', WHICH.size() > 1 ? WHICH[1] : 'M'};
  const bool above = which[0] == 'L' && which[1] == 'A';

  std::vector<double> workd, workl, resid, d;
  std::vector<int> select;
  // The Lanczos vectors (NEQ x NCV, the largest array by far) come zero from the large-area
  // allocator: a fresh area is zero without a pass over it, and its pages are first touched
  // by the iteration itself rather than by a clearing pass before it.
  LargeReals vectors;
  try {
    workd.assign(std::size_t(3 * NEQ), 0.0);
    workl.assign(std::size_t(lworkl), 0.0);
    resid.assign(std::size_t(NEQ), 0.0);
  } catch (const std::bad_alloc&) {
    line(" *** ERROR ");
    line("The Allocation of the work arrays in IRLS65 failed:" + intField(3 * NEQ, 12) +
         intField(lworkl, 12));
    return errorBlock(-1);
  }
  // The Lanczos vectors: halved twice (fewer vectors and fewer eigenvalues) before giving up.
  for (int attempt = 1;; ++attempt) {
    vectors.reset(allocateZeroedReals(std::size_t(NEQ) * std::size_t(std::max(ncv, 1))));
    if (vectors) {
      if (attempt > 1)
        line("Retry allocation of array performed: " + std::string(" V") + intField(ldv, 10) +
             intField(ncv, 10) + intField(0, 6));
      break;
    }
    if (attempt == 3) {
      line(" *** ERROR ");
      line("The Allocation of array in IRLS65 failed array V (ldv,nlcv):" + intField(-1, 6));
      line("Insufficient memory");
      return errorBlock(-1);
    }
    line("  ** Warning Allocation of array in IRLS65 failed:" + std::string(" V") +
         intField(ldv, 10) + intField(ncv, 10) + intField(-1, 6));
    line("Insufficient memory");
    ncv /= 2;
    nev /= 2;
  }
  Real* const v = vectors.get();
  try {
    select.assign(std::size_t(std::max(ncv, 1)), 0);
    d.assign(std::size_t(std::max(ncv, 1)), 0.0);
  } catch (const std::bad_alloc&) {
    line(" *** ERROR ");
    line("The Allocation of the work arrays in IRLS65 failed:" + intField(ncv, 12));
    return errorBlock(-1);
  }

  // The pairs found before: a B-orthonormal basis Q of their vectors and B·Q. Every operator
  // result is made B-orthogonal to it, so that the run works on the rest of the spectrum; the
  // vectors of another copy of a multiple eigenvalue are found there.
  std::vector<Real> Q, BQ;
  Int nq = 0;
  if (DEFLATE != nullptr && DEFLATE->count() > 0) {
    const Int k = DEFLATE->count();
    try {
      Q.resize(std::size_t(NEQ * k));
      BQ.resize(std::size_t(NEQ * k));
    } catch (const std::bad_alloc&) {
      line(" *** ERROR ");
      line("The Allocation of the deflation basis in IRLS65 failed:" + intField(NEQ * k, 12));
      return errorBlock(-1);
    }
    const OneBlasThread alone(arpackOnOneBlasThread);
    for (Int j = 0; j < k; ++j) {
      Real* q = Q.data() + nq * NEQ;
      Real* bq = BQ.data() + nq * NEQ;
      std::copy_n(DEFLATE->vectors.data() + j * NEQ, NEQ, q);
      for (int pass = 0; pass < 2; ++pass) bOrthogonalSweep(NEQ, nq, Q.data(), BQ.data(), q);
      const bool had = lanczosExactProduct ? lanczosExactProduct('M', NEQ, q, bq)
                                           : keptMatrixProduct('M', NEQ, q, bq);
      if (!had) {
        line(" *** ERROR ");
        line("IRLS65 has no B-products for the deflation of the pairs found before.");
        return errorBlock(-4);
      }
      if (bNormalise(NEQ, q, bq)) ++nq;
    }
  }
  auto deflate = [&](Real* y) {
    if (nq == 0) return;
    const OneBlasThread alone(arpackOnOneBlasThread);
    bOrthogonalSweep(NEQ, nq, Q.data(), BQ.data(), y);
  };

  IDES.word(4) = 6;
  IDES.word(5) = Int4(NEQ);
  IDES.word(6) = 1;
  if (trace > 0) {
    line("Tracking the progress of ARPACK.");
    const int levels[3][7] = {{1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 1, 0, 0}, {1, 2, 1, 0, 2, 0, 2}};
    if (trace <= 3) {
      const int* l = levels[trace - 1];
      // ARPACK writes through Fortran units, not through the program's own: its trace goes to
      // the standard output (unit 6), never to a stray file of a unit number.
      debug_.logfil = 6;
      debug_.ndigit = -4;
      debug_.msaupd = l[0];
      debug_.msaup2 = l[1];
      debug_.msaitr = l[2];
      debug_.mseigt = l[3];
      debug_.msapps = l[4];
      debug_.msgets = l[5];
      debug_.mseupd = l[6];
    }
  }

  // The request loop: every operator application is a solver request.
  Int e = 0;
  auto failed = [&](Int word) {
    line(" *** Error from qfx subroutine with with error flag =" + intField(word, 8));
    line("     ido from dsaupd =" + intField(ido, 4));
    errorBlock(-4);
  };
  const Int4 nothing[2] = {1, 1};
  auto product = [&]() {
    IDES.word(2) = 950;
    IDES.word(6) = 1;
    const Int pos[2] = {ipntr[0], ipntr[1]};
    solverRoute.PSL_SENDDDATA(IDES, pos, nullptr, workd.data(), INST, e);
    return e >= 0;
  };
  auto solve = [&](int from, int into) {
    IDES.word(2) = 210;
    IDES.word(6) = 1;
    const Int pos[2] = {1, 1};
    solverRoute.PSL_SENDDDATA(IDES, pos, nullptr, workd.data() + (from - 1), INST, e);
    if (e < 0) return false;
    IDES.word(2) = 220;
    Int4 p[2] = {nothing[0], nothing[1]}, block[5] = {0, 1, 1, 0, 0};
    solverRoute.PSL_RECVDDATA(IDES, 2, p, 5, block, NEQ, workd.data() + (into - 1), INST, e);
    return e >= 0;
  };
  for (;;) {
    {
      const ArpackSharedProducts arpackAlone(arpackOnOneBlasThread);
      dsaupd_(&ido, "G", &n, which, &nev, &tol, resid.data(), &ncv, v, &ldv, iparam, ipntr,
              workd.data(), workl.data(), &lwork, &info, 1, 2);
    }
    if (ido == 99) break;
    if (ido == -1) {
      if (!product()) return failed(e);
      if (one1015) {
        IDES.word(2) = 210;
        const Int pos[2] = {ipntr[1], ipntr[1]};
        solverRoute.PSL_SENDDDATA(IDES, pos, nullptr, workd.data(), INST, e);
        if (e < 0) return failed(e);
      } else if (!solve(ipntr[1], ipntr[1])) {
        return failed(e);
      }
      deflate(workd.data() + (ipntr[1] - 1));
    } else if (ido == 1) {
      if (one1015) {
        IDES.word(2) = 210;
        IDES.word(6) = 1;
        const Int pos[2] = {ipntr[2], ipntr[1]};
        solverRoute.PSL_SENDDDATA(IDES, pos, nullptr, workd.data(), INST, e);
        if (e < 0) return failed(e);
      } else if (!solve(ipntr[2], ipntr[1])) {
        return failed(e);
      }
      deflate(workd.data() + (ipntr[1] - 1));
    } else if (ido == 2) {
      if (!product()) return failed(e);
    }
  }
  if (info < 0) {
    arpackStatusLines("dsaupd", "irls65", info, ITMAX, unit);
    return errorBlock(-2);
  }
  const Int warning = arpackStatusLines("dsaupd", "irls65", info, ITMAX, unit);
  int rvec = 1, ierr = 0;
  {
    const ArpackSharedProducts arpackAlone(arpackOnOneBlasThread);
    dseupd_(&rvec, "A", select.data(), d.data(), v, &ldv, &SIGMA, "G", &n, which, &nev,
            &tol, resid.data(), &ncv, v, &ldv, iparam, ipntr, workd.data(), workl.data(),
            &lwork, &ierr, 1, 1, 2);
  }
  if (trace > 0) {
    const std::vector<std::string> rows =
        arpackSummaryLines(nev, iparam, tol, SIGMA, ncv, std::string(which, 2));
    CHGLIN(1);
    for (const std::string& r : rows) {
      WRLINE(std::string_view(padded(r, 132)));
      line(r);
    }
  }
  if (ierr != 0) {
    arpackStatusLines("dseupd", "irls65", ierr, ITMAX, unit);
    return errorBlock(-3);
  }
  Int nconv = std::clamp<Int>(iparam[4], 0, ncv);
  if (nconv != NEV) {
    if (nconv != nev) {
      line(" *** WARNING Not able to compute all requested eigenvalues.");
    }
    line("The number of eigenvalues computed is  " + intField(nconv, 8));
  }
  // The converged values as stored (ascending), then the other Ritz values of the run.
  // dseupd points at the Ritz values of the run (ipntr(8)) only when something converged; with
  // nothing converged there are no further values to report.
  const Int ritzAt = ipntr[7] - 1;
  const bool ritzStored = nconv > 0 && ritzAt >= 0 && ritzAt + ncv <= lworkl;
  Int nout = ritzStored ? ncv : nconv;
  for (Int i = 0; i < nconv; ++i) VAL[i] = d[std::size_t(i)];
  for (Int i = nconv; i < nout; ++i) VAL[i] = workl[std::size_t(ritzAt + i)];
  // Above the shift only: the leading stored values at or below it are dropped.
  Int k = 0;
  if (above) {
    while (k < nconv && d[std::size_t(k)] <= SIGMA) ++k;
    if (k > 0) {
      nconv -= k;
      nout -= k;
      std::copy(VAL + k, VAL + k + nout, VAL);
    }
  }
  // The values kept become the Rayleigh quotients of their vectors with the exact matrices.
  if (!one1015 && nconv > 0) {
    refineLanczosValues(NEQ, nconv, SIGMA, d.data() + k, v + k * NEQ, buckling);
    std::copy(d.begin() + k, d.begin() + k + nconv, VAL);
  }
  NOUT = Int4(nout);
  NCONV = Int4(nconv);
  if (trace > 0 && nconv > 0) {
    line("Eigenvalues and frequencies computed by Irls65:");
    for (Int i = 1; i <= nconv; ++i) {
      const Real lambda = d[std::size_t(k + i - 1)];
      line(intField(i, 6) + realText(lambda) + realText(std::sqrt(lambda) / kTwoPi));
    }
    if (trace > 3) {
      line("Eigenvectors computed by Irls65:");
      PRMA05(v + k * NEQ, NEQ, std::min<Int>(nconv, 8), 1);
    }
  }
  if (nconv >= 1 && KEEP != nullptr) {
    // The caller keeps the pairs and stores them itself.
    KEEP->values.assign(d.begin() + k, d.begin() + k + nconv);
    KEEP->vectors.assign(v + k * NEQ, v + (k + nconv) * NEQ);
  } else if (nconv >= 1) {
    const Int f = storeLanczosPairs(INST, IDES, IDES.word(14), nconv, NEQ, d.data() + k,
                                    v + k * NEQ);
    if (f < 0) {
      line(" *** Error from QFXS68 or PSL_SENDDDATA with error flag =" + intField(f, 8));
      return errorBlock(-5);
    }
  }
  IERR = warning;
}

}  // namespace pelmox
