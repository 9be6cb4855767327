// Block substitution with the block Cholesky factor. A pass over a supermatrix right-hand side
// keeps a K x K table of its blocks in core for a pair of row and column superblocks, streams
// the blocks of U through one buffer and the finished solution blocks of other row
// superblocks through a row of K buffers, and reads and writes every block of B once. Blocks of
// B without storage are taken as zero and never transferred. The in-core variant works on
// slices of the caller's array. Right-hand sides whose row partition is not U's, a diagonal
// block of U without data, and an in-core array that is not of U's order are refused: each
// would read or write outside the blocks. In the storage-split mode "MATRIX" the alternative
// entry SUBS24 hands the substitution back, so that it is always done.
#include "matrix/block_substitution.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/extended_work_area.hpp"
#include "matrix/incore_cholesky.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

constexpr std::string_view kSubs20Heading = "(/,1X,'*** ERROR RETURN FROM SUBS20 *** ',/)";

void subs20Label(Int label) {
  writeIW(kSubs20Heading);
  writeIW("(1X,'    ERROR FROM LABEL ',I4,' ')", {label});
}

// Y (R x M, leading dimension LDY) -= op(U) X (X with leading dimension LDX); op(U) is Ut for
// TRANS 'T' (U stored L x R), U for 'N' (U stored R x L).
void subtractProduct(char trans, const Real* u, Int r, Int l, const Real* x, Int ldx, Real* y,
                     Int ldy, Int m) {
  const int rr = static_cast<int>(r), ll = static_cast<int>(l), mm = static_cast<int>(m);
  const int lda = static_cast<int>(trans == 'T' ? l : r);
  const int lx = static_cast<int>(ldx), ly = static_cast<int>(ldy);
  const Real minus = -1.0, one = 1.0;
  const char n = 'N';
  dgemm_(&trans, &n, &rr, &mm, &ll, &minus, u, &lda, x, &lx, &one, y, &ly, 1, 1);
}

}  // namespace

void SUBS24(Int IARU, Int IPU, Int IAPB, Int IPB, Int IOP, Int& IERR) { IERR = 10; }

void SUBS20(const Int* MDIU, const Int* MDIB, Int NEXT, Real* WORK, Int& LBUF, Int OPTION,
            Int& IERR) {
  IERR = 0;
  if (OPTION == 0) return;
  const MdiCopy U{MDIU}, B{MDIB};
  const Int nrp = U.NRP(), ncp = B.NCP();
  const Int sector = std::max(std::abs(NWSI02(MDIU[1])), std::abs(NWSI02(MDIB[1])));
  Int K = 0;
  const Int iwords = std::max(3 * nrp + ncp + 17, NEXT - 1);
  IERR = superblockLayout(sector, iwords, kSubs20Heading, LBUF, K);
  if (IERR != 0) return;
  SuperblockBuffers sb(WORK, LBUF, K, NEXT, nrp);
  const bool forward = OPTION > 0;
  // Labels of the six failures: target read, U read, source read, product, solve, write.
  const Int labels[6] = {forward ? 7011 : 7032, forward ? 7012 : 7027, forward ? 7013 : 7028,
                         forward ? 7015 : 7030, forward ? 7023 : 7038, forward ? 7024 : 7039};
  auto fail = [&](int which) {
    IERR = -1;
    subs20Label(labels[which]);
  };

  for (Int JS = 1; JS <= ncp; JS += K) {
    const Int JE = std::min(JS + K - 1, ncp);
    for (Int s = 0; s * K < nrp; ++s) {
      // Row superblocks from the top (forward) or from the bottom (backward).
      const Int IS = forward ? 1 + s * K : std::max(nrp - (s + 1) * K + 1, Int{1});
      const Int IE = forward ? std::min(IS + K - 1, nrp) : nrp - s * K;
      bool any = false;
      Int kmin = IE + 1;
      const Int first = forward ? 1 : IS;
      for (Int j = JS; j <= JE; ++j)
        if (!sb.readTableColumn(B.IAMA(), B.IPMA() + 1 + first + nrp * (j - 1), first, IE, j, IS,
                                JS, kmin, any))
          return fail(0);
      if (!any) continue;
      sb.clearTable();

      const Int kFrom = forward ? kmin : nrp, kTo = forward ? IE : kmin;
      for (Int k = kFrom; forward ? k <= kTo : k >= kTo; k += forward ? 1 : -1) {
        sb.clearRow();
        const Int iFrom = forward ? std::max(IS, k) : std::min(IE, k);
        const Int iTo = forward ? IE : IS;
        for (Int i = iFrom; forward ? i <= iTo : i >= iTo; i += forward ? 1 : -1) {
          sb.clearSource();
          for (Int j = JS; j <= JE; ++j) {
            if (sb.entry(i, j, IS, JS) == 0) continue;
            const Int tb = sb.tableBuffer(i, j, IS, JS);
            Real* c = sb.buffer(tb);
            Int* cd = sb.descriptor(tb);
            if (!sb.loadTarget(tb, i, j, MDIB)) return fail(0);
            // The block of U: U(k, i) forward, U(i, k) backward; a diagonal block must hold data.
            const Int uStatus = forward ? sb.loadOnce(0, k, i, MDIU) : sb.loadOnce(0, i, k, MDIU);
            if (uStatus < 0 || (uStatus == 1 && k == i)) return fail(1);
            if (uStatus == 1) continue;
            const Int* d0 = sb.descriptor(0);
            const Real* u = sb.buffer(0);
            if (k != i) {
              // The finished solution block (k, j): from the table inside the row superblock,
              // from the file outside it.
              const Real* y = nullptr;
              const bool inside = k >= IS && k <= IE;
              if (inside) {
                const Int ty = sb.tableBuffer(k, j, IS, JS);
                if (sb.descriptor(ty)[0] == 0) continue;
                y = sb.buffer(ty);
              } else {
                const Int rb = j - JS + 1;
                const Int status = sb.loadOnce(rb, k, j, MDIB);
                if (status < 0) return fail(2);
                if (status == 1) continue;
                y = sb.buffer(rb);
              }
              Int flag = 0;
              if (forward)
                MULT10(u, y, c, d0[1], cd[1], cd[2], -12, flag);
              else
                MULT10(u, y, c, d0[2], cd[1], cd[2], -11, flag);
              if (flag != 0) return fail(3);
            } else {
              Int flag = 0;
              SUBS12(u, c, cd[1], cd[2], forward ? 1 : -1, flag);
              if (flag < 0) return fail(4);
              Int status = 0, id = 0;
              PUTS20(i, j, MDIB, cd[1], cd[2], sb.span(tb), 0, status, id);
              if (status < 0) return fail(5);
            }
          }
        }
      }
    }
  }
}

void SUBV20(const Int* MDIU, Real* WORK, Real* X, Int N, Int M, Int& LBUF, Int OPTION, Int& IERR) {
  IERR = 0;
  if (OPTION == 0) return;
  const MdiCopy U{MDIU};
  const Int nrp = U.NRP();
  Int K = 0;
  IERR = superblockLayout(std::abs(NWSI02(MDIU[1])), 3 * nrp + 18, kSubs20Heading, LBUF, K);
  if (IERR != 0) return;
  const bool forward = OPTION > 0;
  const std::span<Real> u(WORK, static_cast<std::size_t>(LBUF));
  std::vector<Real> packed;
  auto fail = [&](Int label) {
    IERR = -1;
    subs20Label(label);
  };
  for (Int s = 0; s < nrp; ++s) {
    const Int i = forward ? 1 + s : nrp - s;
    Real* xi = X + (U.rowStart(i) - 1);
    const Int ri = U.rows(i);
    // Updates from the finished slices.
    for (Int k = forward ? 1 : nrp; forward ? k < i : k > i; k += forward ? 1 : -1) {
      Int rows = 0, cols = 0, idiag = 0, status = 0, id = 0;
      if (forward)
        GETS20(k, i, MDIU, rows, cols, u, idiag, status, id);
      else
        GETS20(i, k, MDIU, rows, cols, u, idiag, status, id);
      if (status < 0) return fail(forward ? 7012 : 7027);
      if (status == 1) continue;
      const Real* xk = X + (U.rowStart(k) - 1);
      if (M == 1) {
        Int flag = 0;
        MULT10(WORK, xk, xi, forward ? rows : cols, ri, 1, forward ? -12 : -11, flag);
        if (flag != 0) return fail(forward ? 7015 : 7030);
      } else {
        subtractProduct(forward ? 'T' : 'N', WORK, ri, forward ? rows : cols, xk, N, xi, N, M);
      }
    }
    // The solve with the diagonal block.
    Int rows = 0, cols = 0, idiag = 0, status = 0, id = 0;
    GETS20(i, i, MDIU, rows, cols, u, idiag, status, id);
    if (status != 0) return fail(forward ? 7012 : 7027);
    Int flag = 0;
    if (M == 1) {
      SUBS12(WORK, xi, ri, 1, forward ? 1 : -1, flag);
    } else {
      packed.resize(static_cast<std::size_t>(ri * M));
      for (Int c = 0; c < M; ++c) std::copy_n(xi + c * N, ri, packed.data() + c * ri);
      SUBS12(WORK, packed.data(), ri, M, forward ? 1 : -1, flag);
      for (Int c = 0; c < M; ++c) std::copy_n(packed.data() + c * ri, ri, xi + c * N);
    }
    if (flag < 0) return fail(forward ? 7023 : 7038);
  }
}

namespace {

// The common frame of SUBS22 and SUBV22: checks, traces, the split-mode branch, the MDI copies,
// the work area and the two passes. PASS runs one pass with (MDI copies, NEXT, work, LBUF,
// option, flag).
template <class Pass>
void substitutionFrame(Int IARU, Int IPU, Int IAPB, Int IPB, Int IOP, bool inCore, Int N, Int M,
                       Int& IERR, Pass&& pass) {
  IERR = 0;
  static Real timer[3] = {0, 0, 0};
  const Int ipsw02 = safe.IPSW02();
  const Int shownB = inCore ? 0 : IAPB, shownPB = inCore ? 0 : IPB;
  auto parameterBlock = [&]() {
    writeIW(
        "(/,1X,' input parameters :',/,1X,' IARU =  ',I8,/,1X,' IPU  =  ',I8,/,1X,"
        "' IAPB =  ',I8,/,1X,' IPB  =  ',I8,/,1X,' IOP  =  ',I8,/)",
        {IARU, IPU, shownB, shownPB, IOP});
  };
  auto heading = [&]() { writeIW("(/,1X,'*** ERROR RETURN FROM SUBS22 *** ')"); };
  auto label = [&](Int flag, Int number) {
    heading();
    writeIW("(1X,'    ERROR DETECTED IN LABEL ',I4)", {number});
    IERR = flag;
  };
  bool bad = !validArray(IARU) || IPU < 1;
  if (!inCore) bad = bad || !validArray(IAPB) || IPB < 1;
  if (inCore) bad = bad || M < 1 || N < 1;
  if (bad) {
    heading();
    writeIW("(1X,'     Input parameters out of range ')");
    parameterBlock();
    IERR = -1;
    return;
  }
  if (ipsw02 >= 2) {
    const Int option = ipsw02 == 3 ? 3 : 1;
    writeIW("(/,1X,' Entering SUBS22 ')");
    parameterBlock();
    TIMR00(timer[0], timer[1], timer[2], 2);
    writeIW("(/,1X,' Dump of supermatrix before call to subs20')");
    Int stored = 0, reserved = 0;
    PSMS05(IARU, IPU, option, stored, reserved);
    if (!inCore) {
      writeIW("(/,1X,' Dump of load vector before call to subs20')");
      PRSM05(IAPB, IPB, option);
    }
    if (safe.IERR() < 0) return label(-4, 9050);
  }
  Int mode = 0;
  if (SPLT00("GET", "MATRIX", mode)) {
    SUBS24(IARU, IPU, IAPB, IPB, IOP, IERR);
    if (IERR != 10) return;
    IERR = 0;
  }

  Int posU = 1, posB = 0, next = 0;
  MDIR29(IARU, IPU, posU, posB);
  if (dhsFailed()) return label(-1, 9001);
  Int* mdiU = &iwork(posU);
  const MdiCopy U{mdiU};
  if (U.type() != 4 || !mdiConsistent(U)) return label(-1, 9001);
  mdiU[1] = maFile(U);
  if (dhsFailed()) return label(-1, 9002);
  const Int nrp = U.NRP();
  Int* mdiB = nullptr;
  Int largestColumns = 1;
  if (inCore) {
    next = posB + 12;
    if (N != U.rowStart(nrp + 1) - 1) return label(-1, 9003);
    largestColumns = 1;
  } else {
    MDIR29(IAPB, IPB, posB, next);
    if (dhsFailed()) return label(-1, 9003);
    mdiB = &iwork(posB);
    const MdiCopy B{mdiB};
    bool usable = B.type() == 5 && mdiConsistent(B) && B.NRP() == nrp;
    for (Int p = 1; usable && p <= nrp + 1; ++p) usable = B.rowStart(p) == U.rowStart(p);
    if (!usable) return label(-1, 9003);
    mdiB[1] = maFile(B);
    if (dhsFailed()) return label(-1, 9003);
    for (Int p = 1; p <= B.NCP(); ++p) largestColumns = std::max(largestColumns, B.cols(p));
  }
  if (safe.NIWORK() < next) return label(-4, 9070);

  const Int lbuf = blockLength(std::abs(NWSI02(mdiU[1])));
  Int largestRows = 0;
  for (Int p = 1; p <= nrp; ++p) largestRows = std::max(largestRows, U.rows(p));
  WorkAreaLease lease(safe.NWORK() / lbuf < nrp * nrp);
  if (lease.words() < 3 * lbuf || largestRows > safe.MAXSUB() ||
      largestRows * std::max(largestRows, largestColumns) > lbuf)
    return label(-4, 9080);

  auto passFailed = [&](Int number) {
    label(-4, number);
    parameterBlock();
    writeIW("(/,1X,' Dump of supermatrix before call to subs20')");
    Int stored = 0, reserved = 0;
    PSMS05(IARU, IPU, 3, stored, reserved);
    if (!inCore) PSMS05(IAPB, IPB, 3, stored, reserved);
  };
  Int flag = 0, used = 0;
  if (IOP >= 0) {
    pass(mdiU, mdiB, next, lease.data(), used, IOP == 2 ? 2 : 1, flag);
    if (flag != 0) return passFailed(9090);
  }
  if (IOP <= 0) {
    pass(mdiU, mdiB, next, lease.data(), used, IOP == -2 ? -2 : -1, flag);
    if (flag != 0) return passFailed(9095);
  }
  if (ipsw02 >= 2) {
    writeIW("(/,1X,' Leaving  SUBS22 ')");
    TIMR00(timer[0], timer[1], timer[2], 3);
  }
  if (ipsw02 >= 3 && !inCore) {
    if (IOP > 0)
      writeIW("(/,1X,' Dump of solution matrix  Y : ')");
    else
      writeIW("(/,1X,' Dump of solution matrix  X : ')");
    PRSM05(IAPB, IPB, 3);
  }
}

}  // namespace

void SUBS22(Int IARU, Int IPU, Int IAPB, Int IPB, Int IOP, Int& IERR) {
  substitutionFrame(
      IARU, IPU, IAPB, IPB, IOP, false, 0, 0, IERR,
      [](const Int* mdiU, const Int* mdiB, Int next, Real* work, Int& lbuf, Int option, Int& flag) {
        SUBS20(mdiU, mdiB, next, work, lbuf, option, flag);
      });
}

void SUBV22(Int IARU, Int IPU, Real* X, Int N, Int M, Int IOP, Int& IERR) {
  substitutionFrame(IARU, IPU, 0, 0, IOP, true, N, M, IERR,
                    [&](const Int* mdiU, const Int*, Int, Real* work, Int& lbuf, Int option,
                        Int& flag) { SUBV20(mdiU, work, X, N, M, lbuf, option, flag); });
}

}  // namespace pelmox
