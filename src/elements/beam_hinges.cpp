// Hinges and flexible ends of the 2-node beam (see the header). The condensation works on the
// matrix permuted so that the NR rigid freedoms f come first and the NF spring freedoms b last:
// with S the spring stiffnesses and G = (K_bb + S)^-1 the stiffness becomes
// K_ff - K_fb G K_bf, K_bf' = S G K_bf, K_bb' = K_bb G S (exact static condensation of the
// springs), and the mass and loads follow with T = [[I, 0], [-G K_bf, (S G)^T]]: the mass as
// (M T + T^T M)/2 and the loads as T^T R. All blocks are at most 12 x 12 and live in the
// caller's work array and the tables; nothing is allocated.
#include "elements/control_words.hpp"
#include "elements/beam_hinges.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/incore_cholesky.hpp"
#include "matrix/incore_products.hpp"

namespace pelmox {

namespace {

// Looser than kEffectiveTol, so a value such as 0.99995 makes HING81 report an effective hinge
// while FLIN80 still classes the freedom as rigid. With no spring freedom at all, FLIN80 then just
// turns the matrix forward and back.
constexpr Real kClassifyTol = 1.0e-4;
constexpr Real kEffectiveTol = 1.0e-6;

void errorReturn(std::string_view name, Int IERR) {
  const Int iw = safe.IW();
  zorvu::traceLine(iw, "");
  zorvu::traceLine(iw, " *** ERROR RETURN FROM " + std::string(name));
  zorvu::traceInt(iw, "     ERROR FLAG =", IERR);
}



// Exchanges rows (and, for SQUARE, columns) i and j of A (n x ncol).
void exchange(Real* A, Int n, Int ncol, Int i, Int j, bool square) {
  for (Int c = 0; c < ncol; ++c) std::swap(A[c * n + i - 1], A[c * n + j - 1]);
  if (square)
    for (Int r = 0; r < n; ++r) std::swap(A[(i - 1) * n + r], A[(j - 1) * n + r]);
}

// The exchanges of the permutation IELTO over the first NR positions.
void permute(Real* A, Int n, Int ncol, Int NR, bool square) {
  // Stopping at NR matters: each exchange pairs a position up to NR with one behind it, so running
  // on to n would undo them all. The pairs are disjoint, hence a second call with the same tables
  // restores the original order.
  for (Int i = 1; i <= NR; ++i) {
    const Int j = hingeTables.IELTO[static_cast<std::size_t>(i - 1)];
    if (j != i) exchange(A, n, ncol, i, j, square);
  }
}

// Turns the node blocks of A into the hinge systems (FORWARD) or back.
bool turnBlocks(Int NENOD, Int NNDOF, Int NCOL, Int NDIM, const Real* T, Int IMOD, Real* W, Real* A,
                bool forward) {
  const Int n = NENOD * NNDOF, nblk = NNDOF / NDIM;
  for (Int j = 1; j <= NENOD && j <= 10; ++j) {
    // HING81 leaves zeros in TRAN for an end with reference -1; turning with that block would wipe
    // out the end's freedoms.
    if (hingeTables.ITRA[static_cast<std::size_t>(j - 1)] < 0) continue;
    Int e = 0;
    EXTM11(T, W, NDIM, NENOD * NDIM, NDIM, NDIM, 1, NDIM * (j - 1) + 1, e);
    // With NNDOF 6 and NDIM 3 the same 3 x 3 block serves both triples of a node; for node 2, ic
    // is 7 and then 10.
    for (Int b = 0; b < nblk && e == 0; ++b) {
      const Int ic = NNDOF * (j - 1) + 1 + b * NDIM;
      MCMA11(A, W, n, NCOL, NDIM, ic, forward ? 1 : -1, e);
      // The columns of a load matrix are load cases, not freedoms, so for IMOD 3 the rows alone
      // are turned.
      if (IMOD != 3 && e == 0) MAMC11(A, W, n, n, NDIM, ic, forward ? -1 : 1, e);
    }
    // Blocks handled before the failure stay turned, so A cannot be used further after a false
    // return.
    if (e != 0) return false;
  }
  return true;
}

}  // namespace

void resetHingeTables() { hingeTables = HingeTables{}; }

void HING81(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* EC, Int NEC, Real* TRAN,
            Int NTRAN, Int& IFIX, Int& IERR) {
  IERR = 0;
  IFIX = 0;
  // Words outside GELM read as 0, so an array shorter than 18 words counts as an element without
  // hinges.
  auto g = [&](Int k) { return k >= 1 && k <= NGELM ? GELM[k - 1] : 0.0; };
  auto fail = [&](Int code) {
    IERR = code;
    IFIX = 0;
    errorReturn("HING81", IERR);
  };
  if (safe.IPSW08() > 2) zorvu::traceLine(safe.IW(), " ENTERING HING81");
  // A new element: no condensation layout is valid for it until its stiffness step has run.
  hingeTables.layoutReady = false;
  hingeTables.element = ISE;
  hingeTables.superelement = IELT;
  const Int NHIN = elements::nearestInteger(g(18));
  // The options, values and ITRA of an earlier element remain in the tables here, and FLIN80 does
  // not check for that: it may be called only when IFIX came back non-zero.
  if (NHIN == 0) return;
  Int ref[2] = {NHIN, NHIN};
  // A positive word 18 is one hinge record for both ends. A negative one sends the lookup to a
  // pair of words, one per end: 23 and 24 when word 17 is negative, otherwise 21 and 22.
  if (NHIN < 0) {
    const Int w = g(17) < 0 ? 23 : 21;
    ref[0] = elements::nearestInteger(g(w));
    ref[1] = elements::nearestInteger(g(w + 1));
  }
  IFIX = 1;
  if (elements::nearestInteger(g(2)) != ISE) return fail(-6);
  bool failed = false;
  const Int p1 = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int p2 = elements::readControlWord(12, p1 + 14, failed);
  for (Int k = 5; k <= 6; ++k) {
    const Int node = elements::nearestInteger(g(k));
    const Int f1 = elements::readControlWord(15, p2 + node - 1, failed), f2 = elements::readControlWord(15, p2 + node, failed);
    if (failed) return fail(-1);
    // The freedom count is the difference of two consecutive pointers; the tables have room for
    // exactly six values per end.
    if (f2 - f1 != 6) return fail(-5);
  }
  auto& h = hingeTables;
  // These defaults describe an end without hinge: option 1 with value 1.0 is classed as rigid, and
  // ITRA -1 suppresses the turning.
  h.IHIN.fill(1);
  h.ITRA.fill(-1);
  h.IELTO.fill(0);
  h.RHIN.fill(1.0);
  h.option.fill(1);
  h.value.fill(1.0);
  h.element = ISE;
  h.superelement = IELT;
  h.layoutReady = false;
  bool effective = false;
  for (int k = 0; k < 2; ++k) {
    if (ref[k] == 0) continue;
    Real rec[12] = {};
    Int idtype = 0, e = 0;
    FREF80(IELT, 5, ref[k], 12, rec, idtype, e);
    if (e < 0) return fail(-2);
    if (idtype == 0) return fail(-3);
    h.IHIN[k] = elements::nearestInteger(rec[1]);
    h.ITRA[k] = elements::nearestInteger(rec[2]);
    for (int i = 0; i < 6; ++i) {
      const Real v = rec[4 + i];
      h.RHIN[6 * k + i] = v;
      h.value[6 * k + i] = v;
      // Under option 1 a value of 1 means fully connected; under option 2 the value is a stiffness
      // and a negative one means rigid. One deviating value at either end is enough.
      if (h.IHIN[k] == 1 && std::fabs(v - 1.0) > kEffectiveTol) effective = true;
      if (h.IHIN[k] == 2 && v > -kEffectiveTol) effective = true;
    }
  }
  // FLIN80 overwrites IHIN with its layout and RHIN with stiffnesses and condensation blocks, so
  // the options and values are kept apart for a repeated IMOD 1 call.
  h.option = {h.IHIN[0], h.IHIN[1]};
  if (!effective) {
    IFIX = 0;
    return;
  }
  for (Int k = 0; k < NTRAN; ++k) TRAN[k] = 0.0;
  for (int k = 0; k < 2; ++k) {
    if (h.ITRA[k] == -1) continue;
    Real block[9];
    // Reference 0 takes the element's own axes, built from EC words 3 to 11; a positive one names
    // a record whose words 2 to 10 are the matrix.
    if (h.ITRA[k] <= 0) {
      auto ec = [&](Int w) { return w <= NEC ? EC[w - 1] : 0.0; };
      const Real X[3] = {ec(3), ec(4), ec(5)}, Y[3] = {ec(6), ec(7), ec(8)}, Z[3] = {ec(9), ec(10), ec(11)};
      BAXS30(block, X, Y, Z);
    } else {
      Real rec[12] = {};
      Int idtype = 0, e = 0;
      FREF80(IELT, 10, h.ITRA[k], 12, rec, idtype, e);
      if (e < 0) return fail(-2);
      if (idtype == 0) return fail(-4);
      std::copy_n(rec + 1, 9, block);
    }
    for (int i = 0; i < 9 && 9 * k + i < NTRAN; ++i) TRAN[9 * k + i] = block[i];
  }
  if (safe.IPSW08() > 2) zorvu::traceLine(safe.IW(), " LEAVING HING81");
}

void FLMO81(const Real* SPR, Int NEDOF, Int NBDOF, Int& NFDOF, Int IMOD, Real* A, Real* SG,
            Real* GK, Real* C, Real* P, Real* KB, Real* D, Int& IERR) {
  IERR = 0;
  const Int n = NEDOF, NF = NBDOF, NR = n - NF;
  NFDOF = NR;
  auto& h = hingeTables;
  auto a = [A, n](Int i, Int j) -> Real& { return A[(j - 1) * n + i - 1]; };
  auto fail = [&](Int code) {
    IERR = code;
    zorvu::traceLine(safe.IW(), "*** ERROR RETURN FROM FLMO81 ***");
    zorvu::traceInt(safe.IW(), "     ERROR FLAG =", IERR);
  };
  // D starts as the identity so that the solve below turns it into G; later it is reused for K_bf'
  // and K_bb'.
  for (Int k = 0; k < NF * NF; ++k) D[k] = 0.0;
  for (Int k = 0; k < NF; ++k) D[k * NF + k] = 1.0;
  permute(A, n, n, NR, true);
  if (NR > 0) {
    Int e = 0;
    EXTM11(A, KB, n, n, NF, NR, NR + 1, 1, e);
    if (e != 0) return fail(-1);
  }
  if (IMOD == 1) {
    for (Int j = 0; j < NF; ++j)
      for (Int i = 0; i < NF; ++i) C[j * NF + i] = a(NR + 1 + i, NR + 1 + j) + (i == j ? SPR[i] : 0.0);
    // The factorization fails when the springs leave the block singular, for example with two
    // freed axial ends: [[100, -100], [-100, 100]] plus zero springs has no inverse.
    Real rcond = 50.0 * DMCH00(4);
    Int e = 0;
    CHOL12(C, NF, rcond, e);
    if (e == 0) SUBS12(C, D, NF, NF, 0, e);
    if (e != 0) {
      IERR = 2;
      zorvu::traceLine(safe.IW(), "*** WARNING FROM FLMO81");
      zorvu::traceInt(safe.IW(), "     ERROR FLAG =", IERR);
      zorvu::traceLine(safe.IW(), "DUE TO SINGULARITY THE MODIFICATION OF THE MATRIX IS NOT PERFORMED.");
      return;
    }
    for (Int j = 0; j < NF; ++j)
      for (Int i = 0; i < NF; ++i) SG[j * NF + i] = SPR[i] * D[j * NF + i];
    if (NR > 0) {
      std::copy_n(KB, NF * NR, GK);
      SUBS12(C, GK, NF, NR, 0, e);
      if (e != 0) return fail(-1);
    }
    // Kept for the mass and load steps, which must use the stiffness's condensation and have no
    // stiffness matrix to rebuild it from. This replaces the spring stiffnesses in RHIN.
    std::copy_n(SG, NF * NF, h.RHIN.data());
    std::copy_n(GK, NF * NR, h.RHIN.data() + NF * NF);
  } else {
    std::copy_n(h.RHIN.data(), NF * NF, SG);
    std::copy_n(h.RHIN.data() + NF * NF, NF * NR, GK);
  }
  Int e = 0;
  if (NR > 0) {
    MULT10(KB, GK, P, NF, NR, NR, 2, e);
    if (e != 0) return fail(-3);
    for (Int j = 1; j <= NR; ++j)
      for (Int i = 1; i <= NR; ++i) a(i, j) -= P[(j - 1) * NR + i - 1];
  }
  // The original lower right block must be saved before it is overwritten; for the stiffness this
  // discards the Cholesky factor, which is no longer needed.
  for (Int j = 0; j < NF; ++j)
    for (Int i = 0; i < NF; ++i) C[j * NF + i] = a(NR + 1 + i, NR + 1 + j);
  if (NR > 0) {
    // This must precede the product into P below: P is then NR x NF and, in FLIN80's layout, runs
    // into KB when NF exceeds NR (NR 4, NF 8: 32 words, with KB starting after 17).
    MULT10(SG, KB, D, NF, NF, NR, 1, e);
    if (e != 0) return fail(-4);
    if (IMOD != 1) {
      MULT10(GK, C, P, NF, NR, NF, 2, e);
      if (e != 0) return fail(-5);
    }
    for (Int j = 1; j <= NR; ++j)
      for (Int i = 1; i <= NF; ++i) {
        const Real v = D[(j - 1) * NF + i - 1];
        a(NR + i, j) = v;
        if (IMOD == 1)
          a(j, NR + i) = v;
        else
          a(j, NR + i) -= P[(i - 1) * NR + j - 1];
      }
  }
  MULT10(C, SG, D, NF, NF, NF, 3, e);
  if (e != 0) return fail(-6);
  for (Int j = 1; j <= NF; ++j)
    for (Int i = 1; i <= NF; ++i) a(NR + i, NR + j) = D[(j - 1) * NF + i - 1];
  // The blocks above hold just one of the two products M T and T^T M, or its transpose; averaging
  // with the transpose gives the symmetric mass.
  if (IMOD != 1)
    for (Int j = 1; j <= n; ++j)
      for (Int i = j + 1; i <= n; ++i) a(i, j) = a(j, i) = 0.5 * (a(i, j) + a(j, i));
  permute(A, n, n, NR, true);
}

void FLLO82(Int NEDOF, Int NBDOF, Int NCOL, Real* R, Real* W1, Real* W2, Int& IERR) {
  IERR = 0;
  const Int n = NEDOF, NF = NBDOF, NR = n - NF;
  const auto& h = hingeTables;
  ZERO10(W1, n, n);
  permute(R, n, NCOL, NR, false);
  for (Int i = 0; i < NR; ++i) W1[i * n + i] = 1.0;
  // Through this block a rigid freedom receives the load released at the springs; with zero spring
  // stiffness SG is zero too, and the spring freedom keeps no load.
  for (Int j = 0; j < NR; ++j)
    for (Int i = 0; i < NF; ++i) W1[j * n + NR + i] = -h.RHIN[static_cast<std::size_t>(NF * NF + j * NF + i)];
  // The swapped indices i and j store SG transposed.
  for (Int j = 0; j < NF; ++j)
    for (Int i = 0; i < NF; ++i) W1[(NR + j) * n + NR + i] = h.RHIN[static_cast<std::size_t>(i * NF + j)];
  Int e = 0;
  MULT10(W1, R, W2, n, n, NCOL, 2, e);
  if (e != 0) {
    IERR = -1;
    errorReturn("FLLO82", IERR);
    permute(R, n, NCOL, NR, false);
    return;
  }
  std::copy_n(W2, n * NCOL, R);
  permute(R, n, NCOL, NR, false);
}

void FLIN80(Int NENOD, Int NNDOF, Int& NCOL, Int NDIM, const Real* T, Int IMOD, Real* W, Real* WORK,
            Int NARR2, Real* A, Int& IERR) {
  IERR = 0;
  auto& h = hingeTables;
  auto fail = [&](Int code) {
    IERR = code;
    errorReturn("FLIN80", IERR);
  };
  const Int n = NENOD * NNDOF;
  if (IMOD != 3) NCOL = n;
  if (NDIM < 1 || NNDOF < 1 || NNDOF > 10 || n > 12 || NNDOF % NDIM != 0 ||
      (NNDOF / NDIM != 1 && NNDOF / NDIM != 2) || IMOD < 1 || IMOD > 3 || NCOL < 1)
    return fail(-1);
  if (IMOD != 1 && !h.layoutReady) return fail(-3);
  // Turning comes first because the hinge values refer to the hinge axes, and the diagonal terms
  // read below must be in them too.
  if (!turnBlocks(NENOD, NNDOF, NCOL, NDIM, T, IMOD, W, A, true)) return fail(-5);
  Int NF = 0, NR = n;
  if (IMOD == 1) {
    h.layoutReady = false;
    bool spring[12] = {};
    Real stiff[12] = {};
    for (Int k = NENOD; k >= 1; --k) {
      const Int option = k <= 2 ? h.option[static_cast<std::size_t>(k - 1)] : 1;
      for (Int idof = NNDOF * k; idof > NNDOF * (k - 1); --idof) {
        const Real r = h.value[static_cast<std::size_t>(idof - 1)];
        const Real d = A[(idof - 1) * n + idof - 1];
        if (option == 2) {
          // A spring stiffer than 10000 times the diagonal term counts as rigid; a value of 0 is a
          // spring without stiffness, that is a free hinge.
          spring[idof - 1] = r > -kClassifyTol && r < d / kClassifyTol;
          stiff[idof - 1] = r;
        } else if (r < 1.0 - kClassifyTol) {
          spring[idof - 1] = true;
          // The value is the share of the diagonal left after condensing this freedom alone: d 100
          // and r 0.5 give a spring of 100, and 100 * 100 / 200 = 50.
          stiff[idof - 1] = d * r / (1.0 - r);
        }
        h.RHIN[static_cast<std::size_t>(idof - 1)] = spring[idof - 1] ? stiff[idof - 1] : r;
        if (spring[idof - 1]) ++NF;
      }
    }
    NR = n - NF;
    // The involution: each spring freedom among the first NR positions trades places with a
    // rigid freedom among the last NF.
    for (Int i = 1; i <= n; ++i) h.IELTO[static_cast<std::size_t>(i - 1)] = i;
    // With n 12 and springs at 5 and 12, NR is 10: 5 trades with 11, and 12 stays since it already
    // lies at the end.
    Int r = NR + 1;
    for (Int i = 1; i <= NR; ++i) {
      if (!spring[i - 1]) continue;
      while (spring[r - 1]) ++r;
      h.IELTO[static_cast<std::size_t>(i - 1)] = r;
      h.IELTO[static_cast<std::size_t>(r - 1)] = i;
      ++r;
    }
    auto& L = h.IHIN;
    // Entries L[3] to L[8] are 1-based starts in WORK, L[9] a 0-based one. NF 2 and NR 10 give 1,
    // 3, 7, 28, 32, 133 and 152, so 172 words are needed.
    L[0] = n;
    L[1] = NF;
    L[2] = NR;
    L[3] = 1;
    L[4] = NF + 1;
    L[5] = NF * NF + NF + 1;
    L[6] = L[5] + NF * NR + 1;
    L[7] = L[6] + NF * NF;
    L[8] = L[7] + NR * NR + 1;
    L[9] = L[8] + NF * NR - 1;
    if (NF > 0 && NARR2 < L[9] + NF * std::max(NF, NR)) return fail(-2);
    // The springs are stored in permuted order, matching the rows of the trailing block.
    for (Int i = 1; i <= NF; ++i) WORK[i - 1] = stiff[h.IELTO[static_cast<std::size_t>(NR + i - 1)] - 1];
  } else {
    NF = h.IHIN[1];
    NR = h.IHIN[2];
    if (h.IHIN[0] != n) return fail(-1);
  }
  if (NF > 0) {
    const auto& L = h.IHIN;
    Int e = 0;
    if (IMOD != 3) {
      if (NARR2 < L[9] + NF * std::max(NF, NR) || NF * n > 150) return fail(-2);
      Int nfdof = NR;
      FLMO81(WORK + L[3] - 1, n, NF, nfdof, IMOD, A, WORK + L[4] - 1, WORK + L[5] - 1,
             WORK + L[6] - 1, WORK + L[7] - 1, WORK + L[8] - 1, WORK + L[9], e);
    } else {
      // The load step ignores the layout's offsets: T takes the first n * n words and the product
      // the n * NCOL behind them.
      if (NARR2 < n * NCOL + n * n) return fail(-2);
      FLLO82(n, NF, NCOL, A, WORK, WORK + n * n, e);
    }
    if (e != 0) return fail(-4);
  }
  // Set only once the condensation has succeeded, so after a singular stiffness the mass and load
  // calls are refused with -3.
  if (IMOD == 1) h.layoutReady = true;
  if (!turnBlocks(NENOD, NNDOF, NCOL, NDIM, T, IMOD, W, A, false)) return fail(-5);
}

}  // namespace pelmox
