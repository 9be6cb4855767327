// Residual forces. W* is allocated on the file of retracked matrices (word 19 of array 58) and
// formed by the supermatrix products; the subelement's MACD record (NMACD words of array 40)
// keeps W* in word 7 and the part of L used in word 2. BAIF78 lends the words of IWORK below
// IMDIW to the products and keeps a copy of them in control-data array 5 meanwhile.
#include "retracking/residual_forces.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "retracking/load_combination_blocks.hpp"
#include "superelement/transformed_matrices.hpp"

namespace pelmox {
namespace {

constexpr Int kMdi = 41, kMa = 42, kMacd = 40, kKeep = 5;

// Word w, counted from 1, in the row of NMPCD words belonging to ielt: with NMPCD = 20, word 6 of
// element 3 is word 46.
Int elementWord(Int ielt, Int w) { return ICDR00(11, safe.NMPCD() * (ielt - 1) + w); }

void printIf(bool on, std::string_view title, Int ip) {
  if (!on || ip <= 0) return;
  writeMessage(std::string(title));
  PRSM05(kMdi, ip, 3);
}

// Words 1..N of IWORK kept in array 5 while a step uses them; KEPT the copy's first word.
bool keepWork(Int n, Int& kept) {
  // With IMDIW = 1 there is nothing below it to keep, and restoreWork likewise does nothing for n
  // = 0.
  kept = 0;
  if (n <= 0) return true;
  kept = IACD03(kKeep, n);
  // The transfer gets a copy of the address, since it takes it by reference and kept must still
  // point to the first word for restoreWork.
  Int ip = kept;
  NCDW01(kKeep, ip, n, IWORK());
  return safe.IERR() >= 0;
}
// Must get the same n as keepWork. The copy is released once read, so one keepWork allows one
// restore.
bool restoreWork(Int n, Int kept) {
  if (n <= 0) return true;
  Int ip = kept;
  NCDR01(kKeep, ip, n, IWORK());
  RECD03(kKeep, kept, n);
  return safe.IERR() >= 0;
}

void failureLines(std::string_view routine, Int IERR, const std::string& inputs) {
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage(inputs);
}

}  // namespace

// Reads the MACD record, allocates W*, forms K V* in it, takes the load term off and writes the
// record back. The write comes last, so a failed product leaves the stored record as it was.
void RRST77(Int ISE, Int IPMACD, Int IPMDIL, Int IPMPAR, Int IPMPRP, Int IPMLTT, Int IPWORK,
            Int& IPMDIW, Int& IERR) {
  IERR = 0;
  IPMDIW = 0;
  const Int level = safe.IPSW07();
  if (level > 2) writeMessage(" ENTERING SUBROUTINE RRST77");
  auto fail = [&](Int flag) {
    IERR = flag;
    failureLines("RRST77", IERR,
                 "     ISE =" + intField(ISE, 6) + " IPMACD =" + intField(IPMACD, 8) +
                     " IPMDIL =" + intField(IPMDIL, 8) + " IPMPAR =" + intField(IPMPAR, 8) +
                     " IPWORK =" + intField(IPWORK, 8));
  };
  const Int nmacd = safe.NMACD();
  std::vector<Int> macd(static_cast<std::size_t>(nmacd), 0);
  Int ip = IPMACD;
  NCDR01(kMacd, ip, nmacd, macd.data());
  const Int ielt = macd[0];
  // Words 6 and 7 of the element's row lead to K and P, word 5 of the MACD record to V*.
  const Int k = elementWord(ielt, 6), p = elementWord(ielt, 7), v = macd[4];
  const Int ilt = ICDR00(13, IPMPAR + 7);
  if (safe.IERR() < 0) return fail(-1);
  printIf(level > 8, "THE K-MATRIX:", k);
  printIf(level > 8, "THE V*-MATRIX:", v);
  printIf(level > 8, "THE P-MATRIX:", p);
  printIf(level > 8, "THE L(J)*-MATRIX:", IPMDIL);
  if (safe.IERR() < 0) return fail(-2);
  // Without K and P there is no force to compare. The return is no error: IPMDIW is 0 and the
  // record is not rewritten.
  if (k <= 0 && p <= 0) {
    if (level > 2) writeMessage(" LEAVING SUBROUTINE RRST77");
    return;
  }
  Int file = ICDR00(58, 19);
  if (safe.IERR() < 0) return fail(-3);
  // Rows of K and columns of V*; without K rows of P and the columns of L(J)*, which the
  // product -P·L(J)* needs (a part of L keeps L's column partitions).
  Int flag = 0, w = 0;
  const Int rowsOf = k > 0 ? k : p;
  const Int colsOf = k > 0 ? v : (IPMDIL > 0 ? IPMDIL : p);
  // The allocation may use IWORK from IPWORK to its end: with NIWORK 1000 and IPWORK 201 that is
  // 800 words.
  MALL03(kMdi, rowsOf, kMdi, colsOf, kMdi, w, kMa, file, IPWORK, safe.NIWORK() - IPWORK + 1, 0,
         flag);
  if (flag < 0 || safe.IERR() < 0) return fail(-5);
  IPMDIW = w;
  macd[6] = w;
  Int e = 0;
  if (k > 0) {
    MULT21(kMdi, k, kMdi, v, kMdi, w, 1, e);
    if (e < 0) return fail(-5);
  }
  // Cleared first, so that the record does not keep the part of L from an earlier run when there
  // is no load term now.
  macd[1] = 0;
  if (IPMDIL > 0 && p > 0) {
    Int part = 0;
    // Code -11 takes P L(J)* off the K V* already in W*; without K, code -1 stores the negated
    // product alone. The part of L used comes back in part for word 2 of the record; BAIF78, which
    // has no record at that point, passes 0 instead of 1 and drops it.
    MMLJ78(kMdi, p, IPMDIL, ilt, ISE, kMdi, w, IPMPRP, IPMLTT, k > 0 ? -11 : -1, 1, part, e);
    if (e < 0) return fail(-5);
    macd[1] = part;
  }
  printIf(level > 7, "THE W*-MATRIX ( =  K * V*  -  P * L(J)* ):", w);
  ip = IPMACD;
  NCDW01(kMacd, ip, nmacd, macd.data());
  if (safe.IERR() < 0) return fail(-4);
  if (level > 4) writeMessage("     IPMDIW =" + intField(IPMDIW, 8));
  if (level > 2) writeMessage(" LEAVING SUBROUTINE RRST77");
}

// W* comes from one of three sources: RRST77 for IOPEQU 1 or 4, else the MACD record, else,
// without a record, -P L(J)* formed here. All three meet at the end, where its MDI is copied to
// IWORK and transformed if IGTR is 1.
void BAIF78(Int IGTR, Int ISE, Int IPLC, Int IPP, Int IMDIW, Int IPL, Int IPMACD, Int IOPEQU,
            Int& IPMDIW, Int& IERR) {
  IERR = 0;
  const Int level = safe.IPSW07();
  if (level > 2) writeMessage(" ENTERING SUBROUTINE BAIF78");
  auto fail = [&](Int flag) {
    IERR = flag;
    failureLines("BAIF78", IERR,
                 "     IGTR =" + intField(IGTR, 3) + " ISE =" + intField(ISE, 6) + " IPLC =" +
                     intField(IPLC, 8) + " IMDIW =" + intField(IMDIW, 8) + " IPL =" +
                     intField(IPL, 8) + " IPMACD =" + intField(IPMACD, 8) + " IOPEQU =" +
                     intField(IOPEQU, 3));
  };
  const Int keepWords = IMDIW - 1;
  // Read before the products run, because these may overwrite the table at IPLC until restoreWork
  // has brought it back.
  const Int ipmpar = iworkWord(IPLC + 12), ipmprp = iworkWord(IPLC + 28);
  const Int ipmltt = iworkWord(IPLC + 29);
  Int kept = 0;
  if (IOPEQU == 1 || IOPEQU == 4) {
    if (!keepWork(keepWords, kept)) return fail(-2);
    Int e = 0;
    RRST77(ISE, IPMACD, IPL, ipmpar, ipmprp, ipmltt, IMDIW, IPMDIW, e);
    if (e < 0) return fail(-20);
    if (!restoreWork(keepWords, kept)) return fail(-3);
  } else {
    // IPMDIW is about to be replaced, so a matrix it still names is released first; its address
    // would otherwise be lost.
    if (IPMDIW > 0) {
      RESM03(kMdi, IPMDIW);
      if (safe.IERR() < 0) return fail(-1);
      IPMDIW = 0;
    }
    if (IPMACD > 0) {
      // Offset 6 is word 7 of the record, where RRST77 stored W*.
      IPMDIW = ICDR00(kMacd, IPMACD + 6);
      if (safe.IERR() < 0) return fail(-4);
    } else {
      if (!keepWork(keepWords, kept)) return fail(-2);
      // The table is still intact here: keepWork copies the words out without changing them, and
      // no product has run yet.
      const Int sub = ICDR00(14, iworkWord(IPLC + 13) + ISE - 1);
      const Int p = elementWord(sub, 7), ilt = ICDR00(13, ipmpar + 7);
      if (safe.IERR() < 0) return fail(-5);
      printIf(level > 8, "THE P-MATRIX:", p);
      printIf(level > 8, "THE L(J)*-MATRIX:", IPL);
      // Lacking P or L is not an error. IPMDIW stays 0 and the copying and transformation below
      // are passed over.
      if (p > 0 && IPL > 0) {
        Int file = ICDR00(58, 19);
        if (safe.IERR() < 0) return fail(-3);
        Int flag = 0, w = 0, e = 0, part = 0;
        MALL03(kMdi, p, kMdi, IPL, kMdi, w, kMa, file, IMDIW, safe.NIWORK() - IMDIW + 1, 0,
               flag);
        if (flag < 0 || safe.IERR() < 0) return fail(-20);
        MMLJ78(kMdi, p, IPL, ilt, ISE, kMdi, w, ipmprp, ipmltt, -1, 0, part, e);
        if (e < 0) return fail(-20);
        IPMDIW = w;
        printIf(level > 7, "THE W*-MATRIX:", w);
      }
      // Must come before the last step, which reads IWORK through IPLC again.
      if (!restoreWork(keepWords, kept)) return fail(-3);
    }
  }
  if (IPMDIW > 0) {
    // The MDI goes in at IMDIW, just above the words restored, and leaves them untouched.
    Int ipos = IMDIW, next = 0;
    if (!copyMdi(kMdi, IPMDIW, ipos, next)) return fail(-7);
    if (IGTR == 1) {
      Int ngt = 0, e = 0;
      TRAC50(ISE, IPLC, IPP, IMDIW, safe.NIWORK(), ngt, e);
      if (e < 0) return fail(-20);
      // A count of 0 from TRAC50 leaves nothing to transform.
      if (ngt > 0) {
        PTTP53(kMdi, iworkWord(IPLC + 100), IMDIW, safe.NIWORK(), ngt, 2, e);
        if (e < 0) return fail(-20);
      }
    }
  }
  if (level > 4) writeMessage("     IPMDIW =" + intField(IPMDIW, 8));
  if (level > 2) writeMessage(" LEAVING SUBROUTINE BAIF78");
}

void NORM78(Int IAMDI, Int IPMDI, Int ILC, Real& RNORM, Int& IERR) {
  IERR = 0;
  RNORM = 0;
  if (safe.IPSW07() > 2) writeMessage(" ENTERING SUBROUTINE NORM78");
  auto fail = [&](Int flag) {
    IERR = flag;
    failureLines("NORM78", IERR,
                 "     IAMDI =" + intField(IAMDI, 4) + " IPMDI =" + intField(IPMDI, 8) +
                     " ILC =" + intField(ILC, 6));
  };
  if (IAMDI <= 0 || IPMDI <= 0) return fail(-2);
  // The MDI is laid over the start of IWORK and then copied to a vector of its own, so the sizes
  // below do not depend on what happens to IWORK later. A caller must hold nothing there that it
  // still needs.
  Int ipos = 1, next = 0;
  if (!copyMdi(IAMDI, IPMDI, ipos, next)) return fail(-2);
  const std::vector<Int> copy(IWORK() + ipos - 1, IWORK() + next - 1);
  const MdiCopy mdi{copy.data()};
  if (mdi.type() != 5) return fail(-3);
  // The start after the last partition, less one, is the number of rows or columns.
  const Int nrow = mdi.rowStart(mdi.NRP() + 1) - 1, ncol = mdi.colStart(mdi.NCP() + 1) - 1;
  if (ILC < 1 || ILC > ncol) return fail(-2);
  // The real work area is divided as in PDIF78, rows in front and one transfer buffer behind, so a
  // call destroys the rows held there.
  const Int maxsub = safe.MAXSUB(), slice = safe.NWORK() - maxsub * maxsub;
  if (slice < 1) return fail(-4);
  const std::span<Real> scratch(WORK() + slice, static_cast<std::size_t>(maxsub * maxsub));
  Real sum = 0;
  // 10000 rows with a slice of 4000 are read as 4000, 4000 and 2000.
  for (Int r = 1; r <= nrow; r += slice) {
    const Int n = std::min(slice, nrow - r + 1);
    Int e = 0;
    TRAM82(WORK(), IAMDI, IPMDI, r, ILC, n, 1, scratch, -1, e);
    if (e < 0) return fail(-4);
    for (Int i = 0; i < n; ++i) sum += WORK()[i] * WORK()[i];
  }
  // Divided by the number of rows: 3 and 4 give the root of 25 / 2, about 3.54. A matrix without
  // rows gives 0, which PDIF78 answers with its fixed threshold.
  RNORM = nrow > 0 ? std::sqrt(sum / static_cast<Real>(nrow)) : 0.0;
  if (safe.IPSW07() > 4) writeMessage("     RNORM =" + realField("(1PE14.6)", RNORM));
  if (safe.IPSW07() > 2) writeMessage(" LEAVING SUBROUTINE NORM78");
}

}  // namespace pelmox
