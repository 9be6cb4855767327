// Back-transformation of eigenvectors by the Householder reflections: see the header. A pass of
// HBAK25 holds NV vectors at the front of the work area and the reflection data behind them:
// first the trailing triangle of the largest order that fits (applied by HBAK15), then the
// earlier columns read backwards in batches, each batch one transfer.
#include "solution/eigen/householder_back_transformation.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/incore_block_operations.hpp"

namespace pelmox {
namespace {

// z := (I - u u'/H) z over rows FIRST..N (0-based offsets into z and u).
void reflect(Real* z, const Real* u, Int count, Real invH) {
  // The dot product is taken in full before z changes. One dot product and one update apply the
  // reflection, so no matrix is ever formed.
  const Real y = DOTP10(z, u, 0.0, 1, 1, count, 0) * invH;
  for (Int i = 0; i < count; ++i) z[i] -= y * u[i];
}

// A zero vector is left as it is, which avoids a division by zero.
void unitLength(Real* z, Int n) {
  const Real s = DOTP10(z, z, 0.0, 1, 1, n, 0);
  if (s > 0.0) SCAL10(z, n, 1, 1.0 / std::sqrt(s));
}

void errorHead(const char* name, Int flag) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name + " ***");
  writeMessage("     ERROR FLAG =" + intField(flag, 6));
}

}  // namespace

Int packedOrderWithin(Int WORDS) {
  if (WORDS < 1) return 0;
  // The root of k(k+1)/2 = WORDS gives a first guess, and the two loops correct any rounding in
  // either direction. WORDS = 10 gives (9 - 1)/2 = 4, and WORDS = 9 gives 3.77, cut to 3.
  Int k = static_cast<Int>((std::sqrt(8.0 * static_cast<double>(WORDS) + 1.0) - 1.0) / 2.0);
  while (k > 0 && k * (k + 1) / 2 > WORDS) --k;
  while ((k + 1) * (k + 2) / 2 <= WORDS) ++k;
  return k;
}

void HBAK15(Real* Z, const Real* A, Int NNVEC, Int MAXA, Int N, Int N1, Int NVEC, Real TOL,
            Int IOPT, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW01() > 0;
  Real timer[3] = {0.0, 0.0, 0.0};
  auto fail = [&](std::initializer_list<std::string> lines) {
    IERR = -1;
    errorHead("HBAK15", -1);
    for (const auto& l : lines) writeMessage(l);
  };
  if (NNVEC < 1 || MAXA < 1 || N < 1 || N1 < 1 || NVEC < 1)
    return fail({"     NON-POSITIVE NNVEC, MAXA, N, N1, OR NVEC." + intField(NNVEC, 10) +
                 intField(MAXA, 10) + intField(N, 8) + intField(N1, 8) + intField(NVEC, 8)});
  if (NNVEC < N * NVEC || MAXA < N1 * (N1 + 1) / 2)
    return fail({"     NNVEC OR MAXA TOO SMALL. NNVEC=" + intField(NNVEC, 10) + " MAXA=" + intField(MAXA, 10),
                 "     N=" + intField(N, 8) + " N1=" + intField(N1, 8) + " NVEC=" + intField(NVEC, 8)});
  if (N1 > N || NVEC > N)
    return fail({"     N1 OR NVEC TOO LARGE. N1=" + intField(N1, 8) + " NVEC=" + intField(NVEC, 8) +
                 " N=" + intField(N, 8)});
  // Written as a negated comparison so that a NaN tolerance is refused too.
  if (!(TOL > 0.0)) return fail({"     TOL IS NON-POSITIVE. TOL=" + realField("(1PE12.4)", TOL)});
  if (N1 <= 2) return;
  if (trace) {
    writeMessage(" ENTERING HBAK15");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  const Int shift = N - N1;  // global row = shift + local row
  // The product P_1 P_2 ... acts on a vector from the right end, so the last reflection goes
  // first. Columns N1-1 and N1 hold none.
  for (Int c = N1 - 2; c >= 1; --c) {
    // Word offset of local column c, after columns of N1, N1-1, ... words. With N1 = 4, column 2
    // starts at offset 4 and column 3 would start at 7.
    const Int off = (c - 1) * N1 - (c - 1) * (c - 2) / 2;
    const Real g = A[off];
    if (!(std::abs(g) > TOL)) continue;
    const Real* u = A + off + 1;  // u(c+1..N1)
    const Real invH = 1.0 / std::abs(g * u[0]);
    // Shift + c is the 0-based place of local row c+1, the first row that reflection c touches.
    // Rows above it stay unchanged.
    for (Int v = 0; v < NVEC; ++v) reflect(Z + v * N + shift + c, u, N1 - c, invH);
  }
  if (IOPT >= 0)
    for (Int v = 0; v < NVEC; ++v) unitLength(Z + v * N, N);
  if (trace) {
    TIMR00(timer[0], timer[1], timer[2], 3);
    writeMessage(" LEAVING HBAK15");
  }
}

void HBAK25(Real* W, Int N, Int MAXA, Int IAMA, Int IPA, Int IAMZ, Int IZPOS, Int K, Real TOL,
            Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW02() > 0;
  Real timer[3] = {0.0, 0.0, 0.0};
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    errorHead("HBAK25", flag);
    for (const auto& l : lines) writeMessage(l);
  };
  // Half of the work area must hold at least one vector, otherwise NV below would be zero and the
  // pass count would divide by it.
  if (MAXA < 2 * N)
    return fail(-1, {"     MAXA TOO SMALL. MAXA=" + intField(MAXA, 10) + " N=" + intField(N, 8)});
  if (K > N || K < 1)
    return fail(-1, {"     K EXCEEDS N OR IS NON-POSITIVE. N=" + intField(N, 8) + " K=" + intField(K, 8)});
  if (!(TOL > 0.0)) return fail(-1, {"     TOL IS NON-POSITIVE. TOL=" + realField("(1PE12.4)", TOL)});
  if (trace) {
    writeMessage(" ENTERING HBAK25");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  // File word where packed column j starts. With N = 5, column 3 lies behind 5 + 4 words, at IPA +
  // 9.
  auto colStart = [&](Int j) { return IPA + (j - 1) * N - (j - 1) * (j - 2) / 2; };
  const Int NV = std::min((MAXA / 2) / N, K);
  // Rounded up, so a short last pass takes the rest. K = 7 with NV = 3 gives passes of 3, 3 and 1
  // vectors.
  const Int passes = (K - 1) / NV + 1;
  for (Int round = 1; round <= passes; ++round) {
    const Int first = (round - 1) * NV;
    const Int nv = std::min(NV, K - first);
    const Int zpos = IZPOS + first * N;
    Int at = zpos;
    MARD02(IAMZ, at, nv * N, W);
    if (safe.IERR() < 0)
      return fail(-2, {"     DHS-ERROR", "     MARD02. IROUND=" + intField(round, 6) + " IAMZ=" +
                                              intField(IAMZ, 4) + " IZPOS=" + intField(zpos, 12)});
    // The vectors take at most half of W, so at least N words remain here. That is enough for the
    // longest column, and each batch below can therefore hold at least one.
    Real* area = W + nv * N;
    const Int room = MAXA - nv * N;
    if (N > 2) {
      const Int L = std::min(packedOrderWithin(room), N);
      const Int words = L * (L + 1) / 2;
      // The trailing triangle is the tail of the packed matrix. With N = 5 and L = 3 it is the
      // last 6 of 15 words, from IPA + 9.
      Int apos = IPA + N * (N + 1) / 2 - words;
      const Int from = apos;
      MARD02(IAMA, apos, words, area);
      if (safe.IERR() < 0)
        return fail(-2, {"     DHS-ERROR", "     MARD02. IROUND=" + intField(round, 6) + " IAMA=" +
                                                intField(IAMA, 4) + " IAPOS=" + intField(from, 12)});
      Int f = 0;
      // IOPT is -1 because these vectors still need the reflections of the earlier columns.
      // Scaling waits until all of them are applied.
      HBAK15(W, area, nv * N, room, N, L, nv, TOL, -1, f);
      if (f < 0) return fail(-4, {"     ERROR RETURN FROM HBAK15"});
      // The earlier columns, read backwards in batches that fill the room.
      for (Int last = N - L; last >= 1;) {
        Int firstCol = last, len = N - last + 1;
        // Column firstCol-1 has N-firstCol+2 words and joins the batch only if it fits whole. With
        // N = 10, room = 20 and last = 5, columns 5 and 4 take 6 + 7 words, and column 3 would
        // make 21.
        while (firstCol > 1 && len + (N - firstCol + 2) <= room) {
          --firstCol;
          len += N - firstCol + 1;
        }
        Int bpos = colStart(firstCol);
        const Int bfrom = bpos;
        MARD02(IAMA, bpos, len, area);
        if (safe.IERR() < 0)
          return fail(-2, {"     DHS-ERROR", "     MARD02. IROUND=" + intField(round, 6) + " IAMA=" +
                                                  intField(IAMA, 4) + " IAPOS=" + intField(bfrom, 12)});
        for (Int j = last; j >= firstCol; --j) {
          if (j > N - 2) continue;
          // The batch lies in core in file order, so a column's offset is its distance from the
          // batch start. That start is kept in bfrom, apart from the position handed to the read.
          const Real* col = area + (colStart(j) - bfrom);
          const Real g = col[0];
          if (!(std::abs(g) > TOL)) continue;
          const Real invH = 1.0 / std::abs(g * col[1]);
          for (Int v = 0; v < nv; ++v) reflect(W + v * N + j, col + 1, N - j, invH);
        }
        last = firstCol - 1;
      }
    }
    for (Int v = 0; v < nv; ++v) unitLength(W + v * N, N);
    // The position is set again to the start of this pass, so the vectors overwrite their own
    // words. After a later failure the earlier passes are already transformed on the file.
    at = zpos;
    MAWT02(IAMZ, at, nv * N, W);
    if (safe.IERR() < 0)
      return fail(-3, {"     DHS-ERROR", "     MAWT02. IROUND=" + intField(round, 6) + " IAMZ=" +
                                              intField(IAMZ, 4) + " IZPOS=" + intField(zpos, 12)});
  }
  if (trace) {
    TIMR00(timer[0], timer[1], timer[2], 3);
    writeMessage(" LEAVING HBAK25");
  }
}

}  // namespace pelmox
