// DNWL24, OPMU24, LVEC24, SAVW24 and RSTW24 (see the header). The labels R1..R7 of the
// iteration are the states of one loop; every jump back to a new run or a new step passes the
// budget checks, so that the iteration ends within MAXOP applications of the operator (a few
// more when a run must be analysed first).
#include "solution/eigen/block_lanczos_iteration.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/column_vectors.hpp"
#include "matrix/diagonal_operations.hpp"
#include "matrix/storage_conversion.hpp"
#include "matrix/supermatrix_products.hpp"
#include "solution/eigen/block_lanczos_kernels.hpp"

namespace pelmox {
namespace {


using Column = std::array<Int, 4>;
// Names column k, counted from 1, of the block whose matrix d describes. Only d[0] and d[1] are
// taken over; the row is set to 1, so a start position in d[2] or d[3] has no effect here.
Column column(const Int* d, Int k) { return Column{d[0], d[1], 1, k}; }

}  // namespace

// Applies the factors of U^-T B U^-1 from right to left: X is converted into T1, U^-1 acts on T1
// in place, B takes T1 to T2, U^-T acts on T2 in place, and T2 is converted into Y. A unit C skips
// both factor steps, and the diagonal type uses the same call before and after B. T1 and T2 are
// overwritten by each application.
void OPMU24(Int N, Int M, const Int* X, const Int* Y, const Int* IA, const Real* CONST, Int& IERR) {
  (void)N, (void)M;
  IERR = 0;
  Int e = 0;
  // The shared flag safe.IERR() can be negative while e is not; the caller then gets -1, so that a
  // failure never leaves with a flag of zero or more.
  auto failed = [&] {
    IERR = e < 0 ? e : -1;
    writeMessage(" ERROR IN SUPERMAT-ROUTINE CALLED FROM OPMU24");
  };
  auto bad = [&] { return e < 0 || safe.IERR() < 0; };
  const Int t1a = IA[10], t1p = IA[11], t2a = IA[16], t2p = IA[17];
  CONV20(X[0], X[1], t1a, t1p, 0, e);
  if (bad()) return failed();
  const Int type = IA[4];
  if (type == 1) {
    MULT21(IA[0], IA[1], t1a, t1p, t2a, t2p, 1, e);
    if (bad()) return failed();
  } else if (type == 2) {
    SUBD25(IA[2], IA[3], t1a, t1p, 1, CONST[1], e);
    if (bad()) return failed();
    MULT21(IA[0], IA[1], t1a, t1p, t2a, t2p, 1, e);
    if (bad()) return failed();
    SUBD25(IA[2], IA[3], t2a, t2p, 1, CONST[1], e);
    if (bad()) return failed();
  } else {
    SUBS22(IA[2], IA[3], t1a, t1p, -1, e);
    if (bad()) return failed();
    MULT21(IA[0], IA[1], t1a, t1p, t2a, t2p, 1, e);
    if (bad()) return failed();
    SUBS22(IA[2], IA[3], t2a, t2p, 1, e);
    if (bad()) return failed();
  }
  CONV20(Y[0], Y[1], t2a, t2p, 1, e);
  if (bad()) return failed();
}

// The store is addressed by the last column of a block: with J = 6 and M = 2 the block occupies
// columns 5 and 6. DNWL24 therefore passes the current J when it stores a block and the multiples
// of NBLOCK when it reads them back.
void LVEC24(Int N, Int M, const Int* X, const Int* STORE, Int J, Int K, Int NW, Real* CHUNK,
            Int& IERR) {
  IERR = 0;
  for (Int i = 1; i <= M; ++i) {
    const Column x = column(X, i), s = column(STORE, J - M + i);
    Int e = 0;
    if (K == 0) COPYS(N, x.data(), 1, s.data(), 1, NW, CHUNK, e);
    else COPYS(N, s.data(), 1, x.data(), 1, NW, CHUNK, e);
    if (e < 0) {
      IERR = e;
      return;
    }
  }
}

void SAVW24(Int NI, const Int* INTS, Int NR, const Real* REALS, const Int* IA, Int& IERR) {
  IERR = 0;
  // The lengths are tested before the first transfer, so a refused call leaves the saved state as
  // it was.
  if (NR > IA[14] || NI < 0 || NR < 0) {
    IERR = -9;
    return;
  }
  Int at = IA[7];
  if (NI > 0) NCDW01(IA[5], at, NI, INTS);
  Int adr = IA[8];
  if (NR > 0 && safe.IERR() >= 0) MAWT02(IA[6], adr, NR, REALS);
  if (safe.IERR() < 0) IERR = safe.IERR();
}

// Mirrors SAVW24: the lengths and the record must be those of the matching save, because nothing
// read back tells how much was written.
void RSTW24(Int NI, Int* INTS, Int NR, Real* REALS, const Int* IA, Int& IERR) {
  IERR = 0;
  if (NR > IA[14] || NI < 0 || NR < 0) {
    IERR = -9;
    return;
  }
  Int at = IA[7];
  if (NI > 0) NCDR01(IA[5], at, NI, INTS);
  Int adr = IA[8];
  if (NR > 0 && safe.IERR() >= 0) MARD02(IA[6], adr, NR, REALS);
  if (safe.IERR() < 0) IERR = safe.IERR();
}

void applyWithSavedState(Int N, Int NBLOCK, const Int* X, const Int* Y, Int NI, Int* INTS, Int NR,
                         Real* REALS, const Int* IA, const Real* CONST, Int& NOP, Int& IERR) {
  SAVW24(NI, INTS, NR, REALS, IA, IERR);
  if (IERR < 0) return;
  // The operator's flag is kept apart because RSTW24 resets IERR. The state is restored even when
  // OPMU24 failed, since the caller still needs its arrays to return the pairs found so far. An
  // application whose operator failed is counted in NOP; one whose save or restore failed is not.
  Int op = 0;
  OPMU24(N, NBLOCK, X, Y, IA, CONST, op);
  RSTW24(NI, INTS, NR, REALS, IA, IERR);
  if (IERR < 0) return;
  ++NOP;
  IERR = op;
}

// Works on values in ascending order with the wanted ones at the lower end; for the largest
// eigenvalues T is negated instead of the operator, so VAL then holds values of -A. VAL and VEC
// hold the NPERM permanent pairs first, then the good pairs of the current run up to nact, and new
// Ritz values are written behind those. NPERM + nleft stays equal to NV throughout.
void DNWL24(Int N, Int NBAND, Int NV, Int NFIG, Int& NPERM, Real* VAL, Int* VEC, Int NBLOCK,
            Int MAXOP, Int MAXJ, Int& NOP, Int* L1, Int* L0, const LanczosArrays& ARR, Int* IND,
            bool SMALLEST, bool& RR, Real& DELTA, Real EPS, Int& IERR, Int* L2, Int* STORE,
            const Int* IA, const Real* CONST) {
  Real* const rho = ARR.RHO;
  Real* const tau = ARR.TAU;
  Real* const taup = ARR.TAUP;
  Real* const r = ARR.R;
  Real* const o = ARR.O;
  Real* const chunk = ARR.CHUNK;
  const Int NW = ARR.NW;
  auto val = [&](Int i) -> Real& { return VAL[i - 1]; };
  // Row 1 holds the diagonal and row l the element l - 1 places below it, so T(row, m) is element
  // (m + row - 1, m) of the full matrix.
  auto T = [&](Int row, Int m) -> Real& { return ARR.T[(row - 1) + (m - 1) * NBAND]; };
  auto S = [&](Int i, Int j) -> Real& { return ARR.S[(i - 1) + (j - 1) * MAXJ]; };
  // alpha in lower band storage: element (i, k), i >= k, at alpha(i - k + 1, k).
  auto alphaBand = [&](Int i, Int k) -> Real& { return ARR.ALPHA[(i - k) + (k - 1) * NBLOCK]; };
  // The same storage as alphaBand read as a full matrix. It serves while ALPHA holds the
  // triangular factor of L1 rather than the diagonal block.
  auto alphaFull = [&](Int i, Int k) -> Real& { return ARR.ALPHA[(i - 1) + (k - 1) * NBLOCK]; };
  auto beta = [&](Int i, Int k) -> Real& { return ARR.BETA[(i - 1) + (k - 1) * NBLOCK]; };

  if (IA[13] >= 1) {
    writeMessage("ENTERING DNWL24");
    writeMessage("N,NBAND,NVAL,NFIG,NPERM,NBLOCK,      MAXOP,MAXJ,NOP=" +
                                  intField(N, 8) + intField(NBAND, 6) + intField(NV, 6) +
                                  intField(NFIG, 6) + intField(NPERM, 6) + intField(NBLOCK, 6) +
                                  intField(MAXOP, 8) + intField(MAXJ, 8) + intField(NOP, 8));
  }
  // A failed column-vector operation ends the iteration with its flag.
  Int e = 0;
  // Reports the flag in e, which is why callers that hold a flag of their own copy it into e
  // first.
  auto blasFailed = [&]() {
    writeMessage(" ERROR IN SUPERMATRIX BLAS ROUTINES CALLED FROM LASO25");
    writeMessage(" ERROR = " + intField(e, 6));
    IERR = e;
  };
  auto orthoFailed = [&](Int code) {
    IERR = code;
    writeMessage("*** ERROR RETURN FROM DNWL24");
    writeMessage("    ERROR FLAG = " + intField(code, 6));
  };
  // The operator on L1 into L2, with the in-core state saved around it.
  auto applyOperator = [&](Int* x, Int* y) {
    applyWithSavedState(N, NBLOCK, x, y, NV, IND, ARR.NSTATE, ARR.STATE, IA, CONST, NOP, e);
    return e >= 0;
  };
  auto dots = [&](const Column& x, const Column& y) {
    return DOTS(N, x.data(), 1, y.data(), 1, NW, chunk, e);
  };
  auto axpys = [&](Real c, const Column& x, const Column& y) {
    AXPYS(N, c, x.data(), 1, y.data(), 1, NW, chunk, e);
    return e >= 0;
  };
  auto scals = [&](Real c, const Column& x) {
    SCALS(N, c, x.data(), 1, NW, chunk, e);
    return e >= 0;
  };
  auto copys = [&](const Column& x, const Column& y) {
    COPYS(N, x.data(), 1, y.data(), 1, NW, chunk, e);
    return e >= 0;
  };
  // DRTQ24 of M columns of X, its factor into R; its M x M work from the front of the chunk.
  auto orthonormalise = [&](Int* x, Int m, Real* factor) {
    Int f = 0;
    // The first m * m words of the chunk are work space and the rest is the transfer buffer, so NW
    // must exceed m * m. At the end of a run m is NPERM + ngood, not just NBLOCK.
    DRTQ24(N, m, x, factor, chunk, NW - m * m, chunk + m * m, f);
    return f;
  };

  const Real sqeps = std::sqrt(EPS);
  // The relative accuracy asked for, but no finer than the rounding level N EPS. With N = 1000000
  // and EPS = 1e-16 that level is 1e-10, so NFIG = 6 gives 1e-6 while NFIG = 12 gives 1e-10.
  const Real u = Real(std::max(float(N) * float(EPS), std::pow(10.0f, -float(NFIG))));
  const Real fN = Real(float(N));
  IERR = 0;
  DELTA = 1.0e31;
  // The largest magnitude among the permanent values, taken from the two ends because they are in
  // ascending order: values from -5 to 2 give 5.
  Real rn = NPERM > 0 ? std::max(-val(1), val(NPERM)) : 0.0;
  Real a = 0.0;
  Int nleft = NV - NPERM;
  NOP = 0;
  RR = false;
  // J starts at MAXJ so that the first pass through R1 clears T and S in full; later passes clear
  // the length that the previous run reached.
  Int J = MAXJ;
  Int ngood = 0, nact = NPERM, ntheta = 0, nstart = 0, computed = 0;
  Real tmin = 1.0e30, tmax = -1.0e30, betamax = 0.0, ta = 0.0, tg = 0.0;
  bool renew = true, complete = false;

  // R1 starts a run and R2 adds one block. R3 analyses T, R4 counts the good pairs and R5 forms
  // vectors and decides between going on, a new run and the end. R3E is the entry to R3 when the
  // run cannot grow, R7 records a spent budget and R6 looks for clusters before Done.
  enum class Step { R1, R2, R3E, R3, R4, R5, R6, R7, Done };
  Step at = Step::R1;
  while (at != Step::Done) {
    switch (at) {
      case Step::R1: {
        for (Int k = 1; k <= NBLOCK; ++k) {
          const Column c = column(L1, k);
          const Real nrm = ANRM2S(N, c.data(), 1, NW, chunk, e);
          if (e < 0) return blasFailed();
          // R5 leaves zero columns in L1 when there are fewer starting vectors than NBLOCK, or
          // none after a complete run. Random vectors fill them, as a zero column cannot be
          // normalised.
          if (nrm == 0.0) {
            RANDS(N, c.data(), 1, NW, chunk, e);
            if (e < 0) return blasFailed();
          }
        }
        // An estimate of 1 exceeds sqeps, so the first step of the run orthogonalises the starting
        // block against every permanent vector.
        for (Int i = 1; i <= NPERM; ++i) tau[i - 1] = 1.0, taup[i - 1] = 0.0;
        // With L0 and BETA zero the recurrence of the first step subtracts nothing, and no block
        // of an earlier run enters the new one.
        for (Int k = 1; k <= NBLOCK; ++k)
          if (!scals(0.0, column(L0, k))) return blasFailed();
        std::fill(ARR.BETA, ARR.BETA + NBLOCK * NBLOCK, 0.0);
        std::fill(ARR.T, ARR.T + J * NBAND, 0.0);
        for (Int j = 1; j <= NV + 1; ++j)
          for (Int i = 1; i <= J; ++i) S(i, j) = 0.0;
        ngood = 0;
        nact = NPERM;
        tmin = 1.0e30, tmax = -1.0e30;
        renew = true, complete = false;
        betamax = 0.0;
        J = 0;
        at = Step::R2;
        break;
      }
      case Step::R2: {
        J += NBLOCK;
        // 1. Selective orthogonalisation against the permanent and good vectors.
        bool lost = false;
        for (Int i = 1; i <= nact && !lost; ++i) {
          if (!(tau[i - 1] >= sqeps)) continue;
          renew = true;
          tau[i - 1] = 0.0;
          // Makes the orthogonalisation last two steps, because the recurrence carries two blocks.
          // With tau = 0 and taup = 1 the update below puts betamax / betamin into tau, normally
          // far above sqeps, so the next step treats the vector again; taup is 0 by then and the
          // repetition stops.
          if (taup[i - 1] != 0.0) taup[i - 1] = 1.0;
          const Column v = column(VEC, i);
          for (Int k = 1; k <= NBLOCK; ++k) {
            const Column l = column(L1, k);
            const Real c = -dots(v, l);
            if (e < 0) return blasFailed();
            if (!axpys(c, v, l)) return blasFailed();
            // A large component along a good vector of this run means that orthogonality has gone.
            // Permanent vectors are exempt. The first step cannot end here, since nact equals
            // NPERM then; the step is taken back and T is analysed at its former size.
            if (std::abs(c * beta(k, k)) > fN * sqeps * a && i > NPERM) lost = true;
          }
        }
        if (lost) {
          J -= NBLOCK;
          IERR = -8;
          at = Step::R3E;
          break;
        }
        // 2. Orthonormalise L1 when it was changed.
        if (renew) {
          const Int f = orthonormalise(L1, NBLOCK, ARR.ALPHA);
          if (f < 0) return orthoFailed(f);
          renew = false;
          if (J != NBLOCK) {
            for (Int i = 1; i <= NBLOCK; ++i) {
              // A factor diagonal that is not positive means that column i of L1 changed its sign.
              // Row i of beta and the matching row of T must follow, or T would no longer belong
              // to the stored vectors. With NBLOCK = 2, J = 6 and i = 1 the loop negates T(3, 3)
              // and T(2, 4), which are elements (5, 3) and (5, 4).
              if (alphaFull(i, i) > 0.0) continue;
              for (Int k = i; k <= NBLOCK; ++k) beta(i, k) = -beta(i, k);
              for (Int m = 0; m <= NBLOCK - i; ++m)
                T(NBAND - m, J - 2 * NBLOCK + i + m) = -T(NBAND - m, J - 2 * NBLOCK + i + m);
            }
          }
        }
        // 3. The operator, and L1 into the store.
        if (!applyOperator(L1, L2)) return blasFailed();
        {
          Int f = 0;
          LVEC24(N, NBLOCK, L1, STORE, J, 0, NW, chunk, f);
          if (f < 0) return e = f, blasFailed();
        }
        // 4. L2 := L2 - L0 beta'.
        for (Int i = 1; i <= NBLOCK; ++i)
          for (Int k = i; k <= NBLOCK; ++k)
            if (!axpys(-beta(i, k), column(L0, k), column(L2, i))) return blasFailed();
        // 5, 6. The diagonal block (twice on the first step of a run).
        std::fill(ARR.ALPHA, ARR.ALPHA + NBLOCK * NBLOCK, 0.0);
        // The second pass removes what rounding left of L1 in L2, and its coefficients are added
        // to alpha.
        for (int pass = 0; pass < (J == NBLOCK ? 2 : 1); ++pass) {
          for (Int i = 1; i <= NBLOCK; ++i) {
            for (Int k = 1; k <= i; ++k) {
              const Real c = dots(column(L1, i), column(L2, k));
              if (e < 0) return blasFailed();
              alphaBand(i, k) += c;
              if (!axpys(-c, column(L1, i), column(L2, k))) return blasFailed();
              // Only the lower half of alpha is computed; this line applies the mirrored element,
              // so that L2 loses the whole of L1 alpha. On the diagonal it would subtract the same
              // term twice.
              if (k != i && !axpys(-c, column(L1, k), column(L2, i))) return blasFailed();
            }
          }
        }
        // 7. The next block and its factor beta.
        {
          const Int f = orthonormalise(L2, NBLOCK, ARR.BETA);
          if (f < 0) return orthoFailed(f);
        }
        // 8. Into T.
        for (Int i = 1; i <= NBLOCK; ++i) {
          const Int m = J - NBLOCK + i;
          for (Int l = 1; l <= NBLOCK - i + 1; ++l) T(l, m) = alphaBand(i + l - 1, i);
          // Beta is upper triangular and lies below the diagonal block: beta(k, i) is element (J +
          // k, J - NBLOCK + i). With NBLOCK = 2 column i = 1 gets two alpha elements and beta(1,
          // 1) in row 3, column i = 2 gets one alpha element, beta(1, 2) in row 2 and beta(2, 2)
          // in row 3.
          for (Int k = 1; k <= i; ++k) T(NBLOCK - i + k + 1, m) = beta(k, i);
        }
        if (!SMALLEST)
          for (Int m = J - NBLOCK + 1; m <= J; ++m)
            for (Int l = 1; l <= NBAND; ++l) T(l, m) = -T(l, m);
        // 9. Shift the blocks.
        for (Int k = 1; k <= NBLOCK; ++k) {
          // L1 must go to L0 before L2 replaces it. L2 is free afterwards, and R5 uses it to read
          // back stored blocks.
          if (!copys(column(L1, k), column(L0, k))) return blasFailed();
          if (!copys(column(L2, k), column(L1, k))) return blasFailed();
        }
        // 10. Gershgorin bounds and the norm estimate.
        GERS24(J, NBAND, J - NBLOCK + 1, ARR.T, tmin, tmax);
        a = std::max({rn, tmax, -tmin});
        // 11. The extreme eigenvalues of alpha.
        Real amin = 0.0, amax = 0.0;
        if (nact > 0) {
          Real ev = 0.0;
          std::fill(ARR.W, ARR.W + NBLOCK, 0.0);
          BNDE24(NBLOCK, NBLOCK, 1, 1, ARR.ALPHA, &ev, NBLOCK, ARR.W, ARR.INTERVALS, r, ARR.F, o,
                 EPS, tmin, tmax);
          amin = ev;
          BNDE24(NBLOCK, NBLOCK, NBLOCK, NBLOCK, ARR.ALPHA, &ev, NBLOCK, ARR.W, ARR.INTERVALS, r,
                 ARR.F, o, EPS, tmin, tmax);
          amax = ev;
          // The Ritz values belong to -A here, so the extremes of alpha are turned to match: 2 and
          // 5 become -5 and -2.
          if (!SMALLEST) std::swap(amin, amax), amin = -amin, amax = -amax;
        }
        // 12. alpha := beta beta'.
        std::fill(ARR.ALPHA, ARR.ALPHA + NBLOCK * NBLOCK, 0.0);
        for (Int i = 1; i <= NBLOCK; ++i)
          for (Int k = 1; k <= i; ++k) {
            Real s = 0.0;
            // The sum starts at i because beta is zero left of its diagonal. The eigenvalues of
            // this product are the squares of beta's singular values, hence the square roots taken
            // of the results.
            for (Int j = i; j <= NBLOCK; ++j) s += beta(i, j) * beta(k, j);
            alphaBand(i, k) = s;
          }
        // 13. The orthogonality estimates.
        Real ev = 0.0;
        if (nact > 0) {
          BNDE24(NBLOCK, NBLOCK, 1, 1, ARR.ALPHA, &ev, NBLOCK, ARR.W, ARR.INTERVALS, r, ARR.F, o,
                 EPS, 0.0, a * a);
          // A vanishing beta (an invariant subspace) would make the estimates infinite.
          const Real betamin = std::max(std::sqrt(std::max(ev, 0.0)), EPS * std::max(a, 1.0e-300));
          for (Int i = 1; i <= nact; ++i) {
            // Follows the three-term recurrence: the loss grows with the distance of the value
            // from alpha's spectrum, with the previous estimate times the previous betamax and
            // with rounding, all divided by the new betamin. For this reason betamax is renewed
            // only after the loop. Permanent vectors add their residual, being approximate
            // eigenvectors.
            Real t = (tau[i - 1] * std::max(amax - val(i), val(i) - amin) + taup[i - 1] * betamax +
                      EPS * a) /
                     betamin;
            if (i <= NPERM) t += rho[i - 1] / betamin;
            taup[i - 1] = tau[i - 1];
            tau[i - 1] = t;
          }
        }
        // 14.
        BNDE24(NBLOCK, NBLOCK, NBLOCK, NBLOCK, ARR.ALPHA, &ev, NBLOCK, ARR.W, ARR.INTERVALS, r,
               ARR.F, o, EPS, 0.0, a * a);
        betamax = std::sqrt(std::max(ev, 0.0));
        // 15, 16.
        if (J <= 2 * NBLOCK) {
          at = J + NBLOCK <= MAXJ ? Step::R2 : Step::R3E;
          break;
        }
        ta = u * rn;
        tg = sqeps * a;
        if (MAXJ - J < NBLOCK) {
          at = Step::R3E;
          break;
        }
        // Setting renew makes R3 and R4 close the run instead of extending it, which turns the
        // basis built so far into pairs or a starting block.
        if (NOP >= MAXOP && nleft != 0) renew = true;
        at = Step::R3;
        break;
      }
      case Step::R3E:
        // With no pair left to find this is a check run that has no room to go on, and the pairs
        // already held stand.
        if (nleft == 0) {
          at = Step::Done;
          break;
        }
        renew = true;
        at = Step::R3;
        break;
      case Step::R3: {
        // One value more than needed is computed, because the first unwanted one gives the gap for
        // the error bounds. At most J / 2 are asked for: J = 6 with nleft = 4 gives 3, too few to
        // judge acceptance, and R4 takes over.
        ntheta = std::min(J / 2, nleft + 1);
        computed = ntheta;
        BNDE24(J, NBAND, 1, ntheta, ARR.T, &val(nact + 1), MAXJ, ARR.S, ARR.INTERVALS, r, ARR.F,
               o, EPS, tmin, tmax);
        RESN24(NBLOCK, ARR.BETA, MAXJ, J, ARR.S, ntheta, r, o, ARR.W);
        // 3. The end of a check run.
        if (nleft == 0 && J >= 6 * NBLOCK && val(nact + 1) - r[0] > val(NPERM) - ta) {
          at = Step::R6;
          break;
        }
        // 4.
        if (ntheta <= nleft) {
          at = Step::R4;
          break;
        }
        // With permanent values 1, 3, 7 and a check run that finds 2, the 7 is dropped and nleft
        // becomes 1. R3 then computes two values, say 2 and 9, and 9 is not below 3, so the
        // analysis goes on. Each repetition lowers NPERM, so the loop ends.
        if (NPERM > 0 && val(nact + nleft + 1) < val(NPERM)) {
          // The last permanent value is no longer among the wanted ones.
          --NPERM;
          ngood = 0;
          nact = NPERM;
          ++nleft;
          at = Step::R3;
          break;
        }
        // 5.
        DELTA = std::min(DELTA, val(nact + nleft + 1));
        complete = true;
        if (nleft == 0) {
          at = J + NBLOCK <= MAXJ ? Step::R2 : Step::R6;
          break;
        }
        ntheta = nleft;
        o[ntheta] = 1.0;
        // 6. Acceptance.
        DELTA = std::min(DELTA, a);
        const Real p = std::max({rn, -val(nact + 1), DELTA});
        ta = u * p;
        nstart = 0;
        bool toR4 = false;
        for (Int i = 1; i <= ntheta && !toR4; ++i) {
          const Real gap = DELTA - val(nact + i);
          // For an isolated value the error is of the order of the squared residual over the gap:
          // a residual of 1e-4 and a gap of 0.01 give 1e-6. Without a positive gap only the
          // residual itself bounds the error.
          const Real bound = gap > 0.0 ? std::min(r[i - 1] * r[i - 1] / gap, r[i - 1]) : r[i - 1];
          // Each value gets its NFIG digits of its own size (not of the largest one, which left
          // the smaller operator values, the higher modes, with fewer); the floor is the
          // rounding of the operator, N EPS of the largest.
          const Real own = std::max(u * std::abs(val(nact + i)), fN * EPS * p);
          if (bound > own) {
            complete = false;
            // While the run can still grow, one pair that fails is enough to leave the test. When
            // the run must end, all pairs are classified: -1 to be kept, 1 for the next starting
            // block.
            if (!renew) {
              toR4 = true;
              break;
            }
            IND[i - 1] = 1;
            ++nstart;
          } else {
            IND[i - 1] = -1;
          }
        }
        if (toR4) {
          at = Step::R4;
          break;
        }
        for (Int i = 1; i <= ntheta; ++i) o[i - 1] = Real(IND[i - 1]);
        at = Step::R5;
        break;
      }
      case Step::R4: {
        Int ng = 0;
        for (Int i = 1; i <= ntheta; ++i) {
          if (o[i - 1] > tg) {
            o[i - 1] = 1.0;
          } else {
            o[i - 1] = -1.0;
            ++ng;
          }
        }
        // The pair behind the analysed ones joins the candidates of the starting block; when it
        // was not computed it joins empty.
        o[ntheta] = 1.0;
        // Coming from the acceptance test the extra pair exists, as nleft + 1 were computed.
        // Coming straight from R3 with too few values it does not.
        if (ntheta + 1 > computed) {
          r[ntheta] = 1.0;
          for (Int i = 1; i <= J; ++i) S(i, ntheta + 1) = 0.0;
        }
        const bool full = J + NBLOCK > MAXJ;
        // Vectors are formed only when the number of good pairs has grown, since that reads back
        // the whole store. Otherwise the run takes another step, unless the basis is full or the
        // budget is spent.
        if (ng <= ngood && !full && !(renew && NOP >= MAXOP)) {
          at = Step::R2;
          break;
        }
        if (ng <= ngood && !renew) renew = true;
        nstart = ntheta - ng;
        at = Step::R5;
        break;
      }
      case Step::R5: {
        // 1, 2.
        renew = renew && !complete;
        ngood = ntheta - nstart;
        ++nstart;
        ++ntheta;
        // Moves the new values down over those of the former good pairs, which are found again in
        // this analysis. The target never lies above the source, so copying upwards is correct.
        for (Int i = 1; i <= ntheta; ++i) val(NPERM + i) = val(nact + i);
        // 3. Accepted or good pairs first.
        if (nstart != ntheta) VSRT24(ntheta, o, r, 1, &val(NPERM + 1), MAXJ, J, ARR.S);
        // 4. The new starting block from the pairs not accepted.
        if (renew) {
          Real c = 1.0e300;
          for (Int i = ngood + 1; i <= ntheta; ++i) c = std::min(c, r[i - 1]);
          const Real floor = std::max(EPS * a, 1.0e-300);
          c = std::max(c, floor);
          // The pair with the smallest residual gets weight 1 and the others less: residuals 0.001
          // and 0.01 give 1 and 0.1. The floor keeps a zero residual from causing a division by
          // zero.
          auto weight = [&](Int l) { return c / std::max(r[l - 1], floor); };
          for (Int k = 1; k <= std::min(nstart, NBLOCK); ++k) {
            const Real wk = weight(ngood + k);
            for (Int i = 1; i <= J; ++i) S(i, ngood + k) *= wk;
          }
          // Pairs beyond NBLOCK are folded into the starting columns in turn. With nstart = 5 and
          // NBLOCK = 2 there are two passes: pairs 3 and 5 are added to column 1 and pair 4 to
          // column 2.
          const Int passes = (nstart - 1) / NBLOCK;
          Int l = ngood + NBLOCK;
          bool stop = false;
          for (Int m = 0; m < passes && !stop; ++m) {
            for (Int k = 1; k <= NBLOCK; ++k) {
              ++l;
              if (l > ntheta) {
                stop = true;
                break;
              }
              const Real wl = weight(l);
              for (Int i = 1; i <= J; ++i) S(i, ngood + k) += wl * S(i, l);
            }
          }
          nstart = std::min(nstart, NBLOCK);
        } else {
          // L1 holds the next Lanczos block when the run goes on, so no starting vectors may be
          // added to it.
          nstart = 0;
        }
        // 5, 6.
        if (ngood > 0 && (renew || complete))
          for (Int i = 1; i <= ngood; ++i) rho[NPERM + i - 1] = r[i - 1];
        nact = NPERM + ngood;
        if (renew || complete)
          for (Int k = 1; k <= NBLOCK; ++k)
            if (!scals(0.0, column(L1, k))) return blasFailed();
        for (Int i = NPERM + 1; i <= nact; ++i)
          if (!scals(0.0, column(VEC, i))) return blasFailed();
        // 7. Ritz vectors and starting block from the stored Lanczos vectors.
        for (Int I = NBLOCK; I <= J; I += NBLOCK) {
          Int f = 0;
          LVEC24(N, NBLOCK, L2, STORE, I, 1, NW, chunk, f);
          if (f < 0) return e = f, blasFailed();
          for (Int k = 1; k <= NBLOCK; ++k) {
            const Int m = I - NBLOCK + k;
            const Column lk = column(L2, k);
            for (Int l = 1; l <= nstart; ++l)
              if (!axpys(S(m, ngood + l), lk, column(L1, l))) return blasFailed();
            for (Int l = 1; l <= ngood; ++l)
              if (!axpys(S(m, l), lk, column(VEC, NPERM + l))) return blasFailed();
          }
        }
        // 8. Good vectors found while the run goes on.
        if (!renew && !complete) {
          for (Int i = NPERM + 1; i <= nact; ++i) {
            const Column v = column(VEC, i);
            const Real nrm = ANRM2S(N, v.data(), 1, NW, chunk, e);
            if (e < 0) return blasFailed();
            if (nrm > 0.0 && !scals(1.0 / nrm, v)) return blasFailed();
            // Both estimates are set to 1 so that the next two steps orthogonalise against the new
            // good vectors.
            tau[i - 1] = taup[i - 1] = 1.0;
          }
          for (Int i = 1; i <= ntheta; ++i) o[i - 1] = val(NPERM + i);
          VSRT24(ntheta, o, r, 0, nullptr, MAXJ, J, ARR.S);
          at = J + NBLOCK <= MAXJ ? Step::R2 : Step::R3E;
          break;
        }
        // 9. The end of this run.
        if (ngood == 0 && NOP >= MAXOP) {
          at = Step::R7;
          break;
        }
        if (NPERM + ngood > 0) {
          Int vecFull[4] = {VEC[0], VEC[1], 1, 1};
          // The new vectors are orthonormalised together with the permanent ones. S only receives
          // the factor; its coefficients are no longer needed, as the vectors have been formed.
          const Int f = orthonormalise(vecFull, NPERM + ngood, ARR.S);
          if (f < 0) return orthoFailed(f);
        }
        if (ngood == 0) {
          at = Step::R1;
          break;
        }
        if (NPERM > 0) {
          Int f = 0;
          // Sorts old and new pairs together with their residual bounds, which restores the
          // ascending order that val(1) and val(NPERM) are read by.
          VSRS24(NPERM + ngood, VAL, rho, 0, nullptr, N, VEC, NW, chunk, f);
          if (f < 0) return e = f, blasFailed();
        }
        NPERM += ngood;
        nleft -= ngood;
        rn = std::max(-val(1), val(NPERM));
        // 10.
        if (NOP >= MAXOP && nleft != 0) {
          at = Step::R7;
          break;
        }
        if (nleft != 0) {
          at = Step::R1;
          break;
        }
        // 11. A check run for hidden multiplicities, while the budget lasts.
        if (val(NV) - val(1) < ta) {
          at = Step::R6;
          break;
        }
        if (NPERM - NBLOCK + 1 <= 0) {
          at = Step::Done;
          break;
        }
        bool check = false;
        // A run with NBLOCK starting columns may show no more than NBLOCK copies of a multiple
        // value, so a group of that size can hide another. With NBLOCK = 2 the values 1, 4, 4, 9
        // lead to a check run because of the two 4s.
        for (Int i = 1; i <= NPERM - NBLOCK + 1; ++i)
          if (val(i + NBLOCK - 1) - val(i) < ta) check = true;
        at = check && NOP < MAXOP ? Step::R1 : Step::R6;
        break;
      }
      case Step::R6:
        // NBLOCK + 1 values within the tolerance set RR: with NBLOCK = 2 three values that agree
        // are needed.
        for (Int i = 1; i <= NPERM - NBLOCK; ++i) {
          if (val(i + NBLOCK) - val(i) < ta) {
            RR = true;
            break;
          }
        }
        at = Step::Done;
        break;
      case Step::R7:
        // Replaces an earlier -8, and still passes through R6 so that RR is set for the pairs
        // found.
        IERR = -2;
        at = Step::R6;
        break;
      case Step::Done:
        break;
    }
  }
}

}  // namespace pelmox
