// Reduction to standard form by the Cholesky factor: see the header. The diagonal blocks of the
// factor hold L = U(I,I)' with reciprocal diagonal (CHOL12's layout), so U(I,I)^-T C is SUBS12's
// forward substitution; U(K,I)' X is MULT10's code 12, U(K,I)' Y' its code 14. WORK: U(I,I),
// the accumulator C, a block of U or of B, and the block X(K,J) of the sum, s² words each.
#include "solution/eigen/standard_form_reduction.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/incore_cholesky.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"

namespace pelmox {

void SUBE25(Int IARU, Int IPU, Int IARB, Int IPB, Int IOP, Int& IERR) {
  IERR = 0;
  const Int ipsw = safe.IPSW02();
  Real timer[3] = {0.0, 0.0, 0.0};
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM SUBE25 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 6));
    for (const auto& l : lines) writeMessage(l);
  };
  auto rangeFail = [&] {
    fail(-1, {"     INPUT PARAMETERS OUT OF RANGE",
              "     IARU =" + intField(IARU, 6) + "  IPU =" + intField(IPU, 8) + "  IARB =" +
                  intField(IARB, 6) + "  IPB =" + intField(IPB, 8) + "  IOP =" + intField(IOP, 4)});
  };
  if (ipsw > 0) {
    writeMessage(" ENTERING SUBE25");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (!validArray(IARU) || !validArray(IARB) || IPU < 1 || IPB < 1 || IOP < 0 || IOP > 2)
    return rangeFail();
  if (ipsw >= 2) {
    writeMessage("     INPUT OPTION  IOP =" + intField(IOP, 4));
    const Int mode = ipsw == 2 ? 1 : 3;
    writeMessage(ipsw == 2 ? "     MDI OF MATRIX" : "     MATRIX");
    writeMessage(" U :");
    PRSM05(IARU, IPU, mode);
    writeMessage(IOP == 2 ? " GT:" : " B :");
    PRSM05(IARB, IPB, mode);
    if (safe.IERR() == -1) {
      safe.IERR() = 0;
      return rangeFail();
    }
    if (safe.IERR() < 0) return fail(-4, {});
  }
  std::vector<Int> uw, bw;
  if (!readMdi(IARU, IPU, uw) || !readMdi(IARB, IPB, bw)) return fail(-4, {});
  if (static_cast<Int>(uw.size() + bw.size()) > safe.NIWORK())
    return fail(-2, {"     LIMITS OF COMMON /IWORK/ EXCEEDED"});
  const MdiCopy u{uw.data()}, b{bw.data()};
  if (u.type() != kSymmetric || b.type() != kSymmetric)
    return fail(-2, {"     WRONG TYPE", "     MATRIX U OF TYPE" + intField(u.type(), 6),
                     "     MATRIX B OF TYPE" + intField(b.type(), 6)});
  const Int nrp = u.NRP();
  bool same = nrp >= 1 && b.NRP() == nrp;
  for (Int p = 1; same && p <= nrp; ++p) same = u.rowStart(p) == b.rowStart(p);
  if (!same)
    return fail(-2, {"     INCOMPATIBLE MATRIX PARTITIONS OR SIZES",
                     "        NO. OF ROW PARTITIONS OF U =" + intField(u.NRP(), 8),
                     "        NO. OF ROW PARTITIONS OF B =" + intField(b.NRP(), 8)});
  Int s = 0;
  for (Int p = 1; p <= nrp; ++p) s = std::max(s, u.rows(p));
  const Int s2 = s * s;
  if (safe.NWORK() < 4 * s2)
    return fail(-2, {"     LIMITS OF COMMON /WORK/ EXCEEDED",
                     "        NWORK            =" + intField(safe.NWORK(), 10),
                     "        MAX SUBMATRIX    =" + intField(s2, 10)});
  if (!validArray(u.IAMA()) || !validArray(b.IAMA()))
    return fail(-2, {"     WRONG CD-ARRAY NO.S FOR MA"});
  const Int ufile = ICDR00(u.IAMA(), u.IPMA()), bfile = ICDR00(b.IAMA(), b.IPMA());
  if (safe.IERR() < 0) return fail(-4, {});

  Real* w = WORK();
  Real *uii = w, *acc = w + s2, *blk = w + 2 * s2, *xkj = w + 3 * s2;
  // MA word of block (I, K), I <= K, of the packed block triangle.
  auto maWord = [&](const MdiCopy& m, Int i, Int k, Int& word) {
    Int flag = 0;
    const Int pos = INDX29(i, k, nrp, nrp, kSymmetric, 1, flag);
    if (flag != 0 || pos < 1) return false;
    word = m.IPMA() + 1 + pos;
    return true;
  };
  auto entry = [&](const MdiCopy& m, Int i, Int k, Int& e) {
    Int word = 0;
    if (!maWord(m, i, k, word)) return -5;
    e = ICDR00(m.IAMA(), word);
    return safe.IERR() < 0 ? -4 : 0;
  };
  auto setEntry = [&](Int i, Int k, Int e) {
    Int word = 0;
    if (!maWord(b, i, k, word)) return -5;
    NCDW01(b.IAMA(), word, 1, &e);
    return safe.IERR() < 0 ? -4 : 0;
  };
  auto read = [&](Int file, Int adr, Int words, Real* to) {
    Int at = adr;
    MARD02(file, at, words, to);
    return safe.IERR() >= 0;
  };
  auto write = [&](Int adr, Int words, const Real* from) {
    Int at = adr;
    MAWT02(bfile, at, words, from);
    return safe.IERR() >= 0;
  };
  auto transpose = [&](const Real* from, Int rows, Int cols, Real* to) {
    for (Int j = 0; j < cols; ++j)
      for (Int i = 0; i < rows; ++i) to[j + i * cols] = from[i + j * rows];
  };

  // One pass; PASS 1 builds G over the blocks (I, J >= I), PASS 2 A over (I, J <= I).
  auto pass = [&](Int which) -> bool {
    for (Int i = 1; i <= nrp; ++i) {
      const Int ni = u.rows(i);
      Int e = 0, flag = entry(u, i, i, e);
      if (flag < 0) return fail(flag, {}), false;
      if (e < 1) return fail(-3, {"     SUBMATRIX NO." + intField(i, 6) + " ON DIAGONAL OF U IS ZERO"}), false;
      if (!read(ufile, e, ni * ni, uii)) return fail(-4, {}), false;
      const Int jfirst = which == 1 ? i : 1, jlast = which == 1 ? nrp : i;
      for (Int j = jfirst; j <= jlast; ++j) {
        const Int nj = u.rows(j);
        // The place of the result: (I, J) in pass 1, (J, I) in pass 2.
        const Int pr = which == 1 ? i : j, pc = which == 1 ? j : i;
        Int eb = 0;
        if ((flag = entry(b, pr, pc, eb)) < 0) return fail(flag, {}), false;
        ZERO10(acc, ni, nj);
        bool products = false;
        for (Int k = 1; k < i; ++k) {
          Int euk = 0, ex = 0;
          if ((flag = entry(u, k, i, euk)) < 0) return fail(flag, {}), false;
          if (euk < 1) continue;
          // X(K, J): pass 1 the stored (K, J); pass 2 A(K, J), stored at (K, J) for K <= J, else
          // transposed at (J, K).
          const bool direct = which == 1 || k <= j;
          if ((flag = entry(b, direct ? k : j, direct ? j : k, ex)) < 0) return fail(flag, {}), false;
          if (ex < 1) continue;
          const Int nk = u.rows(k);
          if (!read(ufile, euk, nk * ni, blk) || !read(bfile, ex, nk * nj, xkj))
            return fail(-4, {}), false;
          Int f = 0;
          MULT10(blk, xkj, acc, nk, ni, nj, direct ? 12 : 14, f);
          if (f != 0) return fail(-5, {}), false;
          products = true;
        }
        if (eb > 0) {
          if (!read(bfile, eb, ni * nj, blk)) return fail(-4, {}), false;
          if (which == 1) {
            for (Int t = 0; t < ni * nj; ++t) acc[t] = blk[t] - acc[t];
          } else {
            // The place holds G(J, I), nj x ni: its transpose is the right-hand side.
            for (Int c = 0; c < nj; ++c)
              for (Int r = 0; r < ni; ++r) acc[r + c * ni] = blk[c + r * nj] - acc[r + c * ni];
          }
        } else {
          if (!products) continue;  // a zero block stays zero
          if (eb == 0) {
            // Fill-in into a block without storage: it gets its space now.
            Int file = bfile;
            eb = IAMD03(file, ni * nj);
            if (safe.IERR() < 0 || eb < 1 || file != bfile) {
              safe.IERR() = 0;
              return fail(-3, {"     NONZERO SUBMATRIX B(" + intField(pr, 5) + "," + intField(pc, 5) +
                                   ") IS NOT ALLOCATED"}),
                     false;
            }
          } else {
            eb = -eb;
          }
          if ((flag = setEntry(pr, pc, eb)) < 0) return fail(flag, {}), false;
          for (Int t = 0; t < ni * nj; ++t) acc[t] = -acc[t];
        }
        Int f = 0;
        SUBS12(uii, acc, ni, nj, 1, f);
        if (f < 0) return fail(-5, {}), false;
        if (which == 2) {
          transpose(acc, ni, nj, blk);
          if (!write(eb, ni * nj, blk)) return fail(-4, {}), false;
        } else if (!write(eb, ni * nj, acc)) {
          return fail(-4, {}), false;
        }
      }
    }
    return true;
  };
  if (IOP != 2 && !pass(1)) return;
  if (IOP != 1 && !pass(2)) return;
  if (ipsw > 2) {
    writeMessage("     MATRIX");
    writeMessage(IOP == 1 ? " GT:" : " A :");
    PRSM05(IARB, IPB, 2);
    if (safe.IERR() < 0) return fail(-4, {});
  }
  if (ipsw > 0) {
    TIMR00(timer[0], timer[1], timer[2], 3);
    writeMessage(" LEAVING SUBE25");
  }
}

}  // namespace pelmox
