// Condition estimate (see the header).
#include "solver/calls/condition_estimate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "deps/blas_lapack.hpp"
#include "platform/units.hpp"
#include "solver/calls/psl_call_layer.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/report_lines.hpp"

namespace pelmox {
namespace {

// Alternates between asking the caller for a solve and digesting the block that comes back, until
// the estimate of the inverse's 1-norm stops growing. QFX_CONDITION_REPORT drives the loop:
// QFX_NORM_STEP fills X, the report solves with it in place, and the next step reads the result.
// KASE tells the caller whether to solve again, while JUMP picks the half that runs next:
// firstHalf takes column sums and leaves sign columns, secondHalf ranks rows with DLAPST and
// leaves unit columns. JUMP, ITER and ESTOLD live in counters shared by the process, so one
// estimate must end before another starts.
constexpr int kIterationLimit = 5;

Int nint(Real v) { return Int(std::floor(std::fabs(v) + 0.5)) * (v < 0 ? -1 : 1); }

// Zero becomes +1, so a column holds only +1 and -1; the parallel tests rely on that.
void signs(int n, Real* x) {
  for (int i = 0; i < n; ++i) x[i] = x[i] < 0.0 ? -1.0 : 1.0;
}

// Distribution 2 draws uniformly from (-1, 1), of which only the signs are kept. The seed advances
// in place, so a repeated call gives a new column.
void redraw(int n, Real* x, std::array<int, 4>& seed) {
  const int dist = 2;
  dlarnv_(&dist, seed.data(), &n, x);
  signs(n, x);
}

// Largest |w(k)| of W(1..M) after W = A' x for the N x M block A.
Real largestInner(int n, int m, const Real* a, const Real* x, std::vector<Real>& w) {
  // For sign columns of length n an inner product reaches n in magnitude only when the two are
  // equal or opposite, so callers compare the rounded result with n. With no columns to compare, 0
  // means not parallel.
  if (m < 1) return 0.0;
  w.assign(std::size_t(m), 0.0);
  const Real one = 1.0, zero = 0.0;
  const int inc = 1;
  dgemv_("T", &n, &m, &one, a, &n, x, &inc, &zero, w.data(), &inc, 1);
  const int k = idamax_(&m, w.data(), &inc);
  return std::fabs(w[std::size_t(k - 1)]);
}

void finish(QfxNormState& s) { s.KASE = 0; }

void start(QfxNormState& s, int n, Real* x) {
  QfxNormCounters& c = qfxNormCounters;
  const int t = s.T;
  c.ESTOLD = 0.0;
  c.ITER = 1;
  c.ITEMP = 1;
  for (int i = 0; i < n; ++i) {
    x[i] = 1.0;
    s.IND[std::size_t(i)] = i + 1;
    s.INDH[std::size_t(i)] = 0;
  }
  for (int j = 1; j < t; ++j) redraw(n, x + std::size_t(j) * n, s.ISEED);
  if (t > 1) QFX_NORM_RESAMPLE(n, t, x, s.XOLD.data(), false, s.ISEED);
  const int zero = 0;
  // Dividing by n gives each sign column a 1-norm of 1, so the column sums after the solve are
  // direct lower estimates of the inverse's norm.
  const Real from = n, to = 1.0;
  int info = 0;
  dlascl_("G", &zero, &zero, &from, &to, &n, &t, x, &n, &info, 1);
  s.KASE = 1;
  c.JUMP = 1;
}

void firstHalf(QfxNormState& s, int n, Real* x) {
  QfxNormCounters& c = qfxNormCounters;
  const int t = s.T, inc = 1;
  // With one equation the starting block is exactly 1, so the solve returns the inverse itself and
  // no iteration is needed.
  if (c.ITER == 1 && n == 1) {
    s.EST = std::fabs(x[0]);
    return finish(s);
  }
  s.EST = 0.0;
  for (int j = 1; j <= t; ++j) {
    const Real sum = dasum_(&n, x + std::size_t(j - 1) * n, &inc);
    if (sum > s.EST) {
      s.EST = sum;
      c.ITEMP = j;
    }
  }
  // From the second pass on, IND(ITEMP) is the row of the unit vector that gave the best column;
  // secondHalf compares against it. Pass 2 sets it even without growth, because in pass 1 IND was
  // still the plain numbering.
  if (s.EST > c.ESTOLD || c.ITER == 2) c.IND_BEST = s.IND[std::size_t(c.ITEMP - 1)];
  // No growth since the last pass: the older, larger value is the answer.
  if (c.ITER >= 2 && s.EST <= c.ESTOLD) {
    s.EST = c.ESTOLD;
    return finish(s);
  }
  c.ESTOLD = s.EST;
  // ITER grows in secondHalf, so this ends the estimate at ITER 6, after at most 11 solves.
  if (c.ITER > kIterationLimit) return finish(s);
  signs(n * t, x);
  if (c.ITER > 1) {
    // If each new sign column is parallel to one of the previous block, the next solve would bring
    // nothing new.
    bool allParallel = true;
    for (int j = 0; j < t && allParallel; ++j)
      if (nint(largestInner(n, t, s.XOLD.data(), x + std::size_t(j) * n, s.WRK)) < n)
        allParallel = false;
    if (allParallel) return finish(s);
  }
  if (t > 1) QFX_NORM_RESAMPLE(n, t, x, s.XOLD.data(), c.ITER > 1, s.ISEED);
  dlacpy_("Whole", &n, &t, x, &n, s.XOLD.data(), &n, 5);
  s.KASE = 2;
  c.JUMP = 2;
}

void secondHalf(QfxNormState& s, int n, Real* x) {
  QfxNormCounters& c = qfxNormCounters;
  const int t = s.T;
  for (int i = 0; i < n; ++i) {
    const int k = idamax_(&t, x + i, &n);
    s.H[std::size_t(i)] = std::fabs(x[i + std::size_t(k - 1) * n]);
    s.IND[std::size_t(i)] = i + 1;
  }
  // The largest row already belongs to the best unit vector, so no other unit vector promises a
  // larger column sum.
  if (c.ITER >= 2) {
    const int inc = 1;
    const int k = idamax_(&n, s.H.data(), &inc);
    if (s.H[std::size_t(k - 1)] == s.H[std::size_t(c.IND_BEST - 1)]) return finish(s);
  }
  Int4 info = 0;
  DLAPST('D', n, s.H.data(), s.IND.data(), info);
  int page = 0;
  if (c.ITER == 1) {
    page = t;
  } else if (t > 1) {
    const Int history = Int(c.ITER - 1) * t;
    auto used = [&](Int4 index) {
      if (history > n) return true;  // positions beyond the history's room count as a match
      for (Int p = 0; p < history; ++p)
        if (s.INDH[std::size_t(p)] == index) return true;
      return false;
    };
    bool allUsed = true;
    for (int j = 0; j < t; ++j) allUsed = allUsed && used(s.IND[std::size_t(j)]);
    if (allUsed) return finish(s);
    // Moves unused rows to the front in falling order of H. With IND = 7, 3, 9, T = 2 and 7 used
    // before, the front becomes 3, 9 and PAGE 2.
    for (int i = 0; i < n && page < t; ++i)
      if (!used(s.IND[std::size_t(i)]))
        std::swap(s.IND[std::size_t(page++)], s.IND[std::size_t(i)]);
  }
  // Each pass records its rows in its own T slots: at ITER 2 with T = 2 these are positions 2 and
  // 3. INDH has only N words, hence the bound.
  for (int j = 0; j < page; ++j) {
    const Int p = Int(c.ITER - 1) * t + j;
    if (p < n) s.INDH[std::size_t(p)] = s.IND[std::size_t(j)];
  }
  for (int j = 0; j < t; ++j) {
    Real* col = x + std::size_t(j) * n;
    for (int i = 0; i < n; ++i) col[i] = 0.0;
    col[s.IND[std::size_t(j)] - 1] = 1.0;
  }
  ++c.ITER;
  s.KASE = 1;
  c.JUMP = 1;
}

}  // namespace

void resetQfxNormCounters() { qfxNormCounters = QfxNormCounters{}; }

// A new state has KASE 0 and so falls through to start; calling again with a finished state also
// starts a fresh estimate.
void QFX_NORM_STEP(std::unique_ptr<QfxNormState>& STATE, Int4 N, Real* X, Int4 T) {
  if (!STATE) {
    STATE = std::make_unique<QfxNormState>();
    QfxNormState& s = *STATE;
    s.T = T < 1 ? 1 : T;
    s.XOLD.assign(std::size_t(N) * std::size_t(s.T), 0.0);
    s.WRK.assign(std::size_t(s.T), 0.0);
    s.H.assign(std::size_t(N), 0.0);
    s.IND.assign(std::size_t(N), 0);
    s.INDH.assign(std::size_t(N), 0);
  }
  QfxNormState& s = *STATE;
  if (s.KASE == 0) return start(s, N, X);
  if (qfxNormCounters.JUMP == 1) return firstHalf(s, N, X);
  secondHalf(s, N, X);
}

void QFX_NORM_RELEASE(std::unique_ptr<QfxNormState>& STATE) { STATE.reset(); }

void QFX_NORM_RESAMPLE(Int4 N, Int4 T, Real* X, const Real* XOLD, bool CHECKOLD,
                       std::array<int, 4>& ISEED) {
  const int n = N, t = T;
  // A column gets at most N/T redraws; for small N there may be no independent sign column left.
  // Reaching the limit ends the whole call and leaves later columns unchecked.
  const int limit = t > 0 ? n / t : 0;
  std::vector<Real> w;
  for (int j = CHECKOLD ? 1 : 2; j <= t; ++j) {
    Real* col = X + std::size_t(j - 1) * n;
    int counter = 0;
    for (;;) {
      if (CHECKOLD) {
        // A redraw made for an earlier column of X comes back through this test, since the new
        // signs may match a column of XOLD.
        while (nint(largestInner(n, t, XOLD, col, w)) == n) {
          redraw(n, col, ISEED);
          if (++counter >= limit) return;
        }
        if (j == 1) break;
      }
      if (nint(largestInner(n, j - 1, X, col, w)) != n) break;
      redraw(n, col, ISEED);
      if (++counter >= limit) return;
    }
  }
}

void DLAPST(char ID, Int4 N, const Real* D, Int4* INDX, Int4& INFO) {
  INFO = 0;
  const bool decreasing = ID == 'D' || ID == 'd';
  if (!decreasing && ID != 'I' && ID != 'i') {
    INFO = -1;
    return;
  }
  if (N < 0) {
    INFO = -2;
    return;
  }
  if (N <= 1) return;
  for (Int4 i = 1; i <= N; ++i) INDX[i - 1] = i;
  // Negating the key for increasing order lets one decreasing sort serve both directions.
  auto d = [&](Int4 k) { return decreasing ? D[INDX[k - 1] - 1] : -D[INDX[k - 1] - 1]; };
  std::vector<std::pair<Int4, Int4>> stack{{1, N}};
  while (!stack.empty()) {
    const auto [first, last] = stack.back();
    stack.pop_back();
    // Ranges of up to 21 entries are finished by insertion; a range of one entry matches neither
    // branch and is simply dropped.
    if (last - first <= 20 && last - first > 0) {
      for (Int4 i = first + 1; i <= last; ++i)
        for (Int4 j = i; j > first; --j) {
          if (d(j) > d(j - 1))
            std::swap(INDX[j - 1], INDX[j - 2]);
          else
            break;
        }
    } else if (last - first > 20) {
      // The median of the first, last and middle keys is the pivot, which keeps presorted input
      // from splitting badly.
      const Real d1 = d(first), d2 = d(last), d3 = d((first + last) / 2);
      Real p;
      if (d1 < d2)
        p = d3 < d1 ? d1 : (d3 < d2 ? d3 : d2);
      else
        p = d3 < d2 ? d2 : (d3 < d1 ? d3 : d1);
      Int4 i = first - 1, j = last + 1;
      for (;;) {
        do --j;
        while (d(j) < p);
        do ++i;
        while (d(i) > p);
        if (i < j)
          std::swap(INDX[i - 1], INDX[j - 1]);
        else
          break;
      }
      // The longer part is pushed first so that the shorter is popped next, which keeps the
      // stack's depth logarithmic in N.
      if (j - first > last - j - 1) {
        stack.push_back({first, j});
        stack.push_back({j + 1, last});
      } else {
        stack.push_back({j + 1, last});
        stack.push_back({first, j});
      }
    }
  }
}

void QFX_ROW_SUM_MAX(Int4 N, const Int4* E, const Real* A, Real* DG, Real* R,
                     std::array<Real, 4>& S) {
  if (N <= 0) return;
  // R holds each equation's whole row sum of the elements added so far: a stored entry below
  // the diagonal counts in its column's row and, mirrored, in its own. The sums only grow, so
  // the largest of the rows this element touches, kept over all elements, is the largest row
  // sum of the assembled matrix once every element is in.
  Int k = 0;
  // R takes magnitudes, DG signed values. For A = 4, -1, 3 on two equations, the first row gains 4
  // + 1 = 5 and the second 1 + 3 = 4.
  for (Int4 j = 0; j < N; ++j) {
    const Int4 l = E[j] - 1;
    R[l] += std::fabs(A[k]);
    DG[l] += A[k];
    ++k;
    for (Int4 i = j + 1; i < N; ++i, ++k) {
      const Real a = std::fabs(A[k]);
      R[E[i] - 1] += a;
      R[l] += a;
    }
  }
  Real m = S[3];
  for (Int4 j = 0; j < N; ++j) m = std::max(m, R[E[j] - 1]);
  S[3] = m;
}

void QFX_CONDITION_REPORT(Int4 N, Real* STATS, PslControl& INST, PslDescriptor& IDES, Int& IERR) {
  const Int unit = INST.word(inst::kUnit);
  if (N < 1) {
    STATS[5] = 0.0;
    return;
  }
  const Int4 T = 2;
  std::vector<Real> X(std::size_t(N) * T, 0.0);
  std::unique_ptr<QfxNormState> state;
  Int flag = 0;
  auto errorExit = [&]() {
    IERR = -4;
    if (unit > 0) {
      writeLine(int(unit), "");
      writeLine(int(unit),
                " *** Error from qfx subroutine with with error flag =" + rightAligned(flag, 5));
    }
    QFX_NORM_RELEASE(state);
  };
  IDES.word(2) = 100;
  IDES.word(4) = 6;
  IDES.word(5) = 4;
  PSL_RECVDDATA(IDES, 0, nullptr, 0, nullptr, 4, STATS, INST, flag);
  if (flag < 0) return errorExit();
  const Int iptr[2] = {1, 1};
  for (;;) {
    QFX_NORM_STEP(state, N, X.data(), T);
    if (state->KASE == 0) break;
    // The receive below leaves 220 in this word, so each pass has to set the send code again.
    IDES.word(2) = 210;
    IDES.word(5) = N;
    IDES.word(6) = T;
    PSL_SENDDDATA(IDES, iptr, nullptr, X.data(), INST, flag);
    if (flag < 0) return errorExit();
    // Under configuration 1015 nothing is received, and the next step reads X as the send left it.
    if (INST.word(inst::kConfiguration) != 1015) {
      IDES.word(2) = 220;
      PSL_RECVDDATA(IDES, 0, nullptr, 0, nullptr, Int(N) * T, X.data(), INST, flag);
      if (flag < 0) return errorExit();
    }
    if (INST.word(inst::kReport) > 3 && unit > 0) {
      writeLine(int(unit), "");
      writeLine(int(unit), "     After solve:");
      for (Int4 i = 1; i <= N; ++i)
        reportLine(unit, "(I6,1P,2E24.16)", {i, X[std::size_t(i - 1)], X[std::size_t(N + i - 1)]});
    }
  }
  const Real est = state->EST;
  QFX_NORM_RELEASE(state);
  const Real norm = STATS[3];
  // A zero estimate or norm yields 0 instead of a division by zero. Dividing twice avoids forming
  // the product, which could overflow; est 2 and norm 5 give 0.1.
  const Real rcond = est != 0.0 && norm != 0.0 ? 1.0 / est / norm : 0.0;
  if (unit > 0) {
    writeLine(int(unit), "");
    reportLine(unit, "(5X,A,1P,E20.5)",
               {std::string("Maximum column sum is same as maximum row sum :"), norm});
    reportLine(unit, "(5X,A,1P,E20.5)",
               {std::string("Inverse Norm                                  :"), est});
    reportLine(unit, "(5X,A,E20.5)",
               {std::string("Estimated smallest reciprocal condition number:"), rcond});
  }
  STATS[5] = rcond;
}

}  // namespace pelmox
