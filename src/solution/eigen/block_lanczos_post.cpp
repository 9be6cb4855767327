// DNPP24 (see the header). The columns are taken block by block: first the remainder block of
// NPERM mod NBLOCK columns, then full blocks of NBLOCK, each transformed by one application of
// the operator.
#include "solution/eigen/block_lanczos_post.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "control/line_helpers.hpp"
#include "matrix/column_vectors.hpp"
#include "solution/eigen/block_lanczos_iteration.hpp"
#include "solution/eigen/block_lanczos_kernels.hpp"

namespace pelmox {
namespace {

using Column = std::array<Int, 4>;
// The third word 1 makes the descriptor cover a column from its first row. The array is a
// temporary, so a .data() pointer taken from it is good only until the end of the call it is
// passed to.
Column column(const Int* d, Int k) { return Column{d[0], d[1], 1, k}; }

}  // namespace

// Each sweep copies a block of VEC into L1, applies the operator and reads the images from L2.
// With RR set, a first sweep builds the projected matrix and VEC is rotated to its eigenvectors;
// the last sweep then measures the vectors as they finally stand, so it has to come after the
// rotation.
void DNPP24(Int N, Int NPERM, Int& NOP, Int NMVAL, Real* VAL, Int* VEC, Int NBLOCK,
            const LanczosPostArrays& ARR, Real DELTA, bool SMALLEST, bool RR, Real EPS, Int* L1,
            Int* L2, Int* STORE, Int* IND, Int NV, const Int* IA, const Real* CONST, Int& IERR) {
  IERR = 0;
  auto val = [&](Int i, Int c) -> Real& { return VAL[(i - 1) + (c - 1) * NMVAL]; };
  auto H = [&](Int r, Int j) -> Real& { return ARR.H[(r - 1) + (j - 1) * NPERM]; };
  auto EH = [&](Int i, Int j) -> Real& { return ARR.EH[(i - 1) + (j - 1) * NPERM]; };
  Real* chunk = ARR.CHUNK;
  const Int NW = ARR.NW;
  Int e = 0;
  auto failed = [&] {
    writeMessage(" ERROR IN SUPERMATRIX BLAS ROUTINES CALLED FROM LASO25");
    writeMessage(" ERROR = " + intField(e, 6));
    // The caller tests for a negative flag, so a failure that left e at 0 or above is returned as
    // -1.
    IERR = e < 0 ? e : -1;
  };
  if (IA[13] >= 1)
    writeMessage("DNPP24: N,NPERM,NOP,NVAL,NBLOCK,NW" + intField(N, 8) +
                                  intField(NPERM, 6) + intField(NOP, 6) + intField(NMVAL, 6) +
                                  intField(NBLOCK, 6) + intField(NW, 10));
  if (NPERM < 1) return;
  // H must start at zero because GERS24 also sums the band entries below the last row, which the
  // projection never fills.
  std::fill(ARR.H, ARR.H + NPERM * NPERM, 0.0);
  std::fill(ARR.EH, ARR.EH + NPERM * NPERM, 0.0);
  auto applyOperator = [&] {
    // The width passed is NBLOCK even for the remainder block; the surplus columns of L2 are
    // simply not read.
    applyWithSavedState(N, NBLOCK, L1, L2, NV, IND, ARR.NSTATE, ARR.STATE, IA, CONST, NOP, e);
    return e >= 0;
  };
  // The blocks: (first column, width), the remainder first.
  const Int rem = NPERM % NBLOCK;
  // With NPERM = 7 and NBLOCK = 3 the body gets (1,1), (2,3) and (5,3), so one sweep costs three
  // applications.
  auto forBlocks = [&](auto&& body) {
    Int first = 1;
    if (rem > 0) {
      if (!body(first, rem)) return false;
      first += rem;
    }
    for (; first <= NPERM; first += NBLOCK)
      if (!body(first, NBLOCK)) return false;
    return true;
  };
  auto load = [&](Int first, Int width) {
    for (Int k = 1; k <= width; ++k) {
      COPYS(N, column(VEC, first + k - 1).data(), 1, column(L1, k).data(), 1, NW, chunk, e);
      if (e < 0) return false;
    }
    return true;
  };
  // Step 2: the Rayleigh-Ritz step over the accepted vectors.
  if (RR) {
    const Real f = SMALLEST ? 1.0 : -1.0;
    const bool ok = forBlocks([&](Int first, Int width) {
      if (!load(first, width)) return false;
      Int g = 0;
      // The old vectors go to STORE because VEC is zeroed before the rotation; the second sweep
      // fetches them under the same last-column index.
      LVEC24(N, width, L1, STORE, first + width - 1, 0, NW, chunk, g);
      if (g < 0) return e = g, false;
      if (!applyOperator()) return false;
      for (Int k = 1; k <= width; ++k) {
        const Int i = first + k - 1;
        for (Int l = i; l <= NPERM; ++l) {
          const Real d = DOTS(N, column(VEC, l).data(), 1, column(L2, k).data(), 1, NW, chunk, e);
          if (e < 0) return false;
          // Only the lower triangle is formed: element (5,3) lands in H(3,3). The factor f negates
          // H when the largest values are wanted, so that BNDE24's ascending order puts them
          // first. The negated values left in VAL are overwritten in step 4.
          H(l - i + 1, i) = f * d;
        }
      }
      return true;
    });
    if (!ok) return failed();
    Real hmin = H(1, 1), hmax = H(1, 1);
    GERS24(NPERM, NPERM, 1, ARR.H, hmin, hmax);
    BNDE24(NPERM, NPERM, 1, NPERM, ARR.H, VAL, NPERM, ARR.EH, ARR.INTERVALS, ARR.FACTOR,
           ARR.WINDOW, ARR.V, EPS, hmin, hmax);
    for (Int j = 1; j <= NPERM; ++j) {
      SCALS(N, 0.0, column(VEC, j).data(), 1, NW, chunk, e);
      if (e < 0) return failed();
    }
    const bool rebuilt = forBlocks([&](Int first, Int width) {
      Int g = 0;
      LVEC24(N, width, L1, STORE, first + width - 1, 1, NW, chunk, g);
      if (g < 0) return e = g, false;
      for (Int k = 1; k <= width; ++k) {
        const Int i = first + k - 1;
        for (Int j = 1; j <= NPERM; ++j) {
          // Each new vector j gathers EH(i,j) times old vector i over all blocks, hence the zeroed
          // start.
          AXPYS(N, EH(i, j), column(L1, k).data(), 1, column(VEC, j).data(), 1, NW, chunk, e);
          if (e < 0) return false;
        }
      }
      return true;
    });
    if (!rebuilt) return failed();
  }
  // Step 3.
  if (!SMALLEST) DELTA = -DELTA;
  // Step 4: Rayleigh quotients and residual norms of A itself.
  const bool ok = forBlocks([&](Int first, Int width) {
    if (!load(first, width)) return false;
    if (!applyOperator()) return false;
    for (Int k = 1; k <= width; ++k) {
      const Int i = first + k - 1;
      const Column x = column(L1, k), y = column(L2, k);
      // There is no division by x'x, so the quotient relies on vectors of unit length.
      const Real q = DOTS(N, x.data(), 1, y.data(), 1, NW, chunk, e);
      if (e < 0) return false;
      val(i, 1) = q;
      AXPYS(N, -q, x.data(), 1, y.data(), 1, NW, chunk, e);
      if (e < 0) return false;
      val(i, 2) = ANRM2S(N, y.data(), 1, NW, chunk, e);
      if (e < 0) return false;
    }
    return true;
  });
  if (!ok) return failed();
  // Step 5: accuracy estimates from the gap to the first unwanted eigenvalue.
  for (Int i = 1; i <= NPERM; ++i) {
    Real d = DELTA - val(i, 1);
    if (!SMALLEST) d = -d;
    // With the largest wanted, DELTA = -5 on entry becomes 5; a quotient of 8 gives d = 3, and a
    // residual of 0.03 gives 0.01 here and 0.0003 in column 3. A zero means that there is no
    // positive gap, not that the pair is exact.
    val(i, 4) = d > 0.0 ? val(i, 2) / d : 0.0;
    val(i, 3) = val(i, 4) * val(i, 2);
  }
}

}  // namespace pelmox
