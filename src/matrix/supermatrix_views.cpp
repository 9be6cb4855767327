// EXCO80 and EXSU60.
#include "matrix/supermatrix_views.hpp"

#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"

namespace pelmox {

// The view's MA gets the source's block addresses moved on to column ICOL; its MDI is the source's
// head and row starts followed by a single column partition. Block data is written only for IOPR
// 1, and IPMDO is 0 on every error return.
void EXCO80(Int IAMDI, Int IPMDI, Int ICOL, Int NCOL, Int IOPR, Real* WORK, Int& IPMDO,
            Int& IERR) {
  IERR = 0;
  IPMDO = 0;
  const Int maxsub2 = safe.MAXSUB() * safe.MAXSUB();
  if (IOPR > 0)
    for (Int k = 0; k < maxsub2; ++k) WORK[k] = 0.0;
  std::vector<Int> mdi;
  if (safe.IERR() < 0 || !readMdi(IAMDI, IPMDI, mdi)) {
    IERR = -1;
    return;
  }
  const MdiCopy s{mdi.data()};
  if (s.type() != 5) {
    IERR = -1;
    return;
  }
  const Int nrp = s.NRP(), ncp = s.NCP();
  if (safe.NIWORK() < 4 * nrp + ncp + 22) {
    IERR = -4;
    writeMessageBlanks(2);
    writeMessage("     LIMIT OF COMMON /IWORK/ EXCEEDED.");
    return;
  }
  // The column partition J that holds ICOL, and the range check.
  Int J = 0;
  for (Int j = 1; j <= ncp && J == 0; ++j)
    if (ICOL >= s.colStart(j) && ICOL < s.colStart(j + 1)) J = j;
  // ICOL + NCOL is one past the last column wanted, so equality with the next start is allowed: in
  // a partition of columns 5 to 8 (next start 9), ICOL 7 with NCOL 2 passes and NCOL 3 fails.
  if (J == 0 || NCOL < 1 || ICOL + NCOL > s.colStart(J + 1)) {
    IERR = -5;
    writeMessageBlanks(2);
    writeMessage("     ATTEMPT TO EXTRACT COLUMNS FROM TWO COLUMN PARTITIONS.");
    return;
  }
  const Int iama = s.IAMA(), ipma = s.IPMA();
  const Int file = ICDR00(iama, ipma);
  const Int shift = ICOL - s.colStart(J), width = s.cols(J);
  std::vector<Int> ma(static_cast<std::size_t>(nrp + 2), 0);
  ma[0] = file;
  for (Int i = 1; i <= nrp; ++i) {
    const Int at = ipma + 1 + (J - 1) * nrp + i;
    Int p = ICDR00(iama, at);
    const Int r = s.rows(i);
    if (p < 0 && IOPR == 1) {
      // The whole block is written, not just the view's columns, because the positive entry set
      // below makes all of it readable through the source. WORK holds only MAXSUB² zeros, hence
      // the size test before the write.
      if (r * width > maxsub2) {
        IERR = -6;
        return;
      }
      Int ip = -p;
      MAWT02(file, ip, r * width, WORK);
      p = -p;
      Int w = at;
      SCDW00(iama, w, p);
    }
    // Blocks are stored by columns, so ICOL begins r * shift words into the block: address 100
    // with 3 rows and shift 2 gives 106. A reserved zero block keeps its minus sign (-100 gives
    // -106), and an entry of 0 stays 0.
    ma[static_cast<std::size_t>(i + 1)] = p > 0 ? p + r * shift : p < 0 ? p - r * shift : 0;
  }
  if (safe.IERR() < 0) {
    IERR = -1;
    return;
  }
  const Int ipmaView = IACD03(iama, nrp + 2);
  Int ip = ipmaView;
  if (safe.IERR() >= 0) NCDW01(iama, ip, nrp + 2, ma.data());
  // Seven head words, nrp + 1 row starts and two column starts make nrp + 10 words.
  std::vector<Int> view(mdi.begin(), mdi.begin() + nrp + 10);
  view[4] = ipmaView;
  view[6] = 1;
  view[static_cast<std::size_t>(nrp + 8)] = 1;
  view[static_cast<std::size_t>(nrp + 9)] = NCOL + 1;
  IPMDO = safe.IERR() >= 0 ? IACD03(IAMDI, nrp + 10) : 0;
  ip = IPMDO;
  if (safe.IERR() >= 0) NCDW01(IAMDI, ip, nrp + 10, view.data());
  if (safe.IERR() < 0) {
    IERR = -1;
    IPMDO = 0;
  }
}

void EXSU60(Int IACD, Int IAMDI, Int ICCD, Int& IPOUT, Int IR, Int IC, Int NR, Int NC, Int ITYP,
            Int& IERR) {
  IERR = 0;
  IPOUT = 0;
  std::vector<Int> mdi;
  if (safe.IERR() < 0 || !readMdi(IACD, IAMDI, mdi)) {
    IERR = -1;
    return;
  }
  const MdiCopy s{mdi.data()};
  const Int it = s.type();
  if ((it != 4 && it != 5) || !mdiConsistent(s)) {
    IERR = it == 4 || it == 5 ? -2 : -3;
    return;
  }
  const Int nrp = s.NRP(), ncp = s.blockColumns();
  if (IR < 1 || IC < 1 || NR < 1 || NC < 1 || IR + NR - 1 > nrp || IC + NC - 1 > ncp) {
    IERR = -1;
    return;
  }
  Int vt = 0;
  if (it == 5 && ITYP == 5) vt = 5;
  if (it == 4 && ITYP == 4 && IR == IC && NR == NC) vt = 4;
  // The last block row must come before the first block column, so that no block needed lies below
  // the diagonal: rows 1 to 2 go with IC 3 but not with IC 2.
  if (it == 4 && (ITYP == 5 || ITYP == -5) && IR + NR - 1 < IC) vt = 5;
  if (vt == 0) {
    IERR = -3;
    return;
  }
  // Entry of source block (r, c) in its MA (word number in array IAMA).
  auto entryWord = [&](Int r, Int c) {
    return s.IPMA() + 1 + (it == 5 ? nrp * (c - 1) + r : c * (c - 1) / 2 + r);
  };
  std::vector<Int> ma = {ICDR00(s.IAMA(), s.IPMA()), 0};
  // Entries are appended in stored order, which fixes their positions in the view. A symmetric
  // view of two partitions from IR = 2 takes the source positions 3, 5 and 6.
  forEachStoredBlock(vt, NR, NC, [&](Int m, Int l) {
    ma.push_back(ICDR00(s.IAMA(), entryWord(IR + m - 1, IC + l - 1)));
    return true;
  });
  std::vector<Int> view(static_cast<std::size_t>(mdiLength(vt, NR, vt == 5 ? NC : -1)), 0);
  const Int ipma = IACD03(ICCD, static_cast<Int>(ma.size()));
  fillMdiHead(view.data(), vt, ICCD, ipma, NR, vt == 5 ? NC : -1);
  view[1] = mdi[1];
  // NR + 1 starts are needed, as the last one marks the end. Source starts 5, 9, 12 become 1, 5,
  // 8.
  for (Int p = 0; p <= NR; ++p)
    view[static_cast<std::size_t>(7 + p)] = s.rowStart(IR + p) - s.rowStart(IR) + 1;
  if (vt == 5)
    for (Int p = 0; p <= NC; ++p)
      view[static_cast<std::size_t>(8 + NR + p)] = s.colStart(IC + p) - s.colStart(IC) + 1;
  Int ip = ipma;
  if (safe.IERR() >= 0) NCDW01(ICCD, ip, static_cast<Int>(ma.size()), ma.data());
  IPOUT = safe.IERR() >= 0 ? IACD03(ICCD, static_cast<Int>(view.size())) : 0;
  ip = IPOUT;
  if (safe.IERR() >= 0) NCDW01(ICCD, ip, static_cast<Int>(view.size()), view.data());
  if (safe.IERR() < 0) {
    IERR = -1;
    IPOUT = 0;
  }
}

}  // namespace pelmox
