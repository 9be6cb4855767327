// Package matrices of the Householder method: see the header. RRSM25 reads the package matrix
// a group of whole columns at a time into WORK behind one submatrix buffer and cuts each group
// along the row partitions into the blocks of the supermatrix.
#include "matrix/householder_package_matrices.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"

namespace pelmox {
namespace {

// Prints N values six to a line.
void printValues(const Real* v, Int n) {
  std::string line;
  for (Int i = 0; i < n; ++i) {
    line += realField("(1PE16.7)", v[i]);
    // The second condition flushes a short last line, so 8 values give lines of 6 and 2. Callers
    // pass one buffer load at a time, so a load that is not a multiple of six also ends in a short
    // line.
    if ((i + 1) % 6 == 0 || i + 1 == n) {
      writeIWLine(" " + line);
      line.clear();
    }
  }
}

void errorHead(const char* name, Int flag) {
  writeIWLine("");
  writeIWLine(std::string(" *** ERROR RETURN FROM ") + name + " ***");
  writeIWLine("     ERROR FLAG =" + intField(flag, 6));
}

}  // namespace

Int Hmdi::dataWords() const {
  const Int n = rows();
  switch (type()) {
    case kPackageVector: return n;
    case kPackageRectangular: return n * cols();
    // With n = 4 this is 4 diagonal plus 3 off-diagonal words, 7 in total; the test keeps n = 0
    // from giving -1.
    case kPackageTridiagonal: return n > 0 ? 2 * n - 1 : 0;
    case kPackageSymmetric: return n * (n + 1) / 2;
    default: return 0;
  }
}

// An error flag that is already negative makes this return false before any transfer, so callers
// must not take false to mean that this description is bad.
bool readHmdi(Int IA, Int IP, Hmdi& h) {
  if (!validArray(IA) || IP < 1) return false;
  if (safe.IERR() < 0) return false;
  Int at = IP;
  NCDR01(IA, at, 7, h.w.data());
  return safe.IERR() >= 0;
}

Int writeHmdi(Int IA, Int TYPE, Int IFILE, Int IADR, Int NROW, Int NCOL) {
  const Int ip = IACD03(IA, 7);
  if (safe.IERR() < 0 || ip < 1) return 0;
  const Int words[7] = {0, 0, TYPE, IFILE, IADR, NROW, NCOL};
  Int at = ip;
  NCDW01(IA, at, 7, words);
  return safe.IERR() < 0 ? 0 : ip;
}

void PRHM25(Int IA, Int IP, Int MODE) {
  if (safe.IERR() < 0) return;
  // IP = 0 passes here but is refused by readHmdi, so it ends as -1 and not as -2.
  if (MODE < 1 || MODE > 3 || IP < 0 || !validArray(IA)) {
    safe.IERR() = -2;
    return;
  }
  Hmdi h;
  if (!readHmdi(IA, IP, h)) {
    // readHmdi can refuse its arguments without setting a flag; -1 is filled in for that case,
    // while a negative flag from the transfer is kept.
    if (safe.IERR() >= 0) safe.IERR() = -1;
    return;
  }
  const Int t = h.type();
  if (t != kPackageVector && t != kPackageRectangular && t != kPackageTridiagonal &&
      t != kPackageSymmetric) {
    safe.IERR() = -2;
    return;
  }
  if (MODE != 2) {
    writeIWLine("");
    writeIWLine("     SUPERMATRIX TYPE    :" + intField(t, 10));
    writeIWLine("     NUMBER OF ROWS      :" + intField(h.rows(), 10));
    writeIWLine("     NUMBER OF COLUMNS   :" + intField(h.cols(), 10));
    writeIWLine("     FILE NUMBER         :" + intField(h.file(), 10));
    writeIWLine("     POINTER WITHIN FILE :" + intField(h.address(), 10));
  }
  if (MODE == 1) return;
  const Int n = h.rows(), nwork = safe.NWORK();
  Real* w = WORK();
  Int at = h.address();
  // Each load overwrites WORK from its start. The loops below never change the file position
  // themselves: they rely on MARD02 moving it forward by the words read.
  auto read = [&](Int words) {
    MARD02(h.file(), at, words, w);
    return safe.IERR() >= 0;
  };
  writeIWLine("");
  if (t == kPackageVector) {
    writeIWLine("     D I A G O N A L   M A T R I X");
    writeIWLine("     DIAGONAL ELEMENTS:");
    for (Int done = 0; done < n;) {
      const Int take = std::min(n - done, nwork);
      if (!read(take)) return;
      printValues(w, take);
      done += take;
    }
  } else if (t == kPackageTridiagonal) {
    writeIWLine("     T R I D I A G O N A L   M A T R I X");
    writeIWLine("     DIAGONAL ELEMENTS:");
    // Called twice in a row: the second call goes on where the first stopped, which works because
    // the off-diagonal values directly follow the diagonal on the file.
    auto part = [&](Int count) {
      for (Int done = 0; done < count;) {
        const Int take = std::min(count - done, nwork);
        if (!read(take)) return false;
        printValues(w, take);
        done += take;
      }
      return true;
    };
    if (!part(n)) return;
    writeIWLine("     BI-DIAGONAL ELEMENTS:");
    part(n - 1);
  } else if (t == kPackageRectangular) {
    const Int m = h.cols();
    writeIWLine("     R E C T A N G U L A R   M A T R I X   -   P R I N T");
    // The table form needs a full group of up to ten columns in WORK at once. With n = 500 and m =
    // 25 that is 5000 words, and the groups are 10, 10 and 5 columns wide.
    if (n * std::min<Int>(m, 10) <= nwork) {
      writeIWLine("        M O D E   1");
      for (Int j = 0; j < m; j += 10) {
        const Int g = std::min<Int>(10, m - j);
        if (!read(n * g)) return;
        std::string head = "     ";
        for (Int k = 0; k < g; ++k) head += intField(j + k + 1, 13);
        writeIWLine(head);
        for (Int i = 0; i < n; ++i) {
          std::string line = intField(i + 1, 5);
          for (Int k = 0; k < g; ++k) line += realField("(1PE13.5)", w[i + k * n]);
          writeIWLine(line);
        }
      }
    } else {
      writeIWLine("        M O D E   2");
      for (Int j = 1; j <= m; ++j) {
        writeIWLine("     COLUMN NUMBER:" + intField(j, 8));
        // A single column may be longer than WORK, so it is read in pieces; the next column starts
        // where the last piece ended.
        for (Int done = 0; done < n;) {
          const Int take = std::min(n - done, nwork);
          if (!read(take)) return;
          printValues(w, take);
          done += take;
        }
      }
    }
  } else {
    writeIWLine("     S Y M M E T R I C   M A T R I X   -   U P P E R   T R I A N G L E   P R I N T E D");
    // Either the packed triangle is read once and walked with offset, or each row is read by
    // itself. Row i holds n - i + 1 values, so n = 4 gives rows of 4, 3, 2 and 1.
    const bool whole = h.dataWords() <= nwork;
    if (whole && !read(h.dataWords())) return;
    Int offset = 0;
    for (Int i = 1; i <= n; ++i) {
      const Int len = n - i + 1;
      writeIWLine("     ROW NUMBER:" + intField(i, 8));
      if (whole) {
        printValues(w + offset, len);
        offset += len;
      } else {
        for (Int done = 0; done < len;) {
          const Int take = std::min(len - done, nwork);
          if (!read(take)) return;
          printValues(w, take);
          done += take;
        }
      }
    }
  }
}

// Checks A, creates and allocates S, marks its blocks as filled, then copies the data. IPMDIS can
// already be set when a later step fails, so a caller must go by IERR and not by IPMDIS.
void RRSM25(Int IAMDIA, Int IPMDIA, Int IAMDIS, Int& IPMDIS, Int IAMAS, Int IFILS, Int& IERR) {
  IERR = 0;
  const Int ipsw = safe.IPSW02();
  Real timer[3] = {0.0, 0.0, 0.0};
  if (ipsw >= 1) {
    writeIWLine(" ENTERING RRSM25");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    errorHead("RRSM25", flag);
    for (const auto& l : lines) writeIWLine(l);
  };
  Hmdi a;
  if (!readHmdi(IAMDIA, IPMDIA, a)) return fail(-1, {"     INPUT MDI IN  D H S -ERROR"});
  if (a.type() != kPackageRectangular) {
    fail(-2, {"     INPUT MATRICES OF WRONG TYPE"});
    PRHM25(IAMDIA, IPMDIA, 1);
    return;
  }
  const Int rows = a.rows(), cols = a.cols();
  // Besides refusing empty matrices, this keeps the later division by rows defined.
  if (rows < 1 || cols < 1) {
    fail(-2, {"     DIMENSIONS OF INPUT MATRICES ARE EQUAL TO ZERO",
              "     OR ARE NOT COMPATIBLE"});
    PRHM25(IAMDIA, IPMDIA, 1);
    return;
  }
  const Int maxsub = safe.MAXSUB();
  IPMDIS = MCDE03(kRectangular, rows, cols, maxsub, maxsub, IAMDIS, IAMAS);
  if (IPMDIS < 1 || safe.IERR() < 0) return fail(-4, {});
  std::vector<Int> sw;
  if (!readMdi(IAMDIS, IPMDIS, sw)) return fail(-4, {});
  const MdiCopy s{sw.data()};
  Int file = IFILS;
  ALSM03(IAMDIS, IPMDIS, file);
  if (safe.IERR() < 0) return fail(-4, {});
  const Int nrp = s.NRP(), ncp = s.NCP(), blocks = nrp * ncp;
  if (blocks > safe.NIWORK()) return fail(-2, {"     LIMITS OF COMMON /IWORK/ EXCEEDED"});
  // The allocation marks every block reserved and zero: each now receives its data.
  Int* ma = IWORK();
  // The block addresses begin two words into the MA; its first word is the data file number,
  // fetched further down into sfile.
  Int at = s.IPMA() + 2;
  NCDR01(s.IAMA(), at, blocks, ma);
  if (safe.IERR() < 0) return fail(-4, {});
  // The sign carries the mark: a stored -500 becomes 500. The positive values stay in IWORK and
  // serve as write addresses in the copy loop, so IWORK must not be reused before that loop ends.
  for (Int k = 0; k < blocks; ++k) ma[k] = -ma[k];
  at = s.IPMA() + 2;
  NCDW01(s.IAMA(), at, blocks, ma);
  if (safe.IERR() < 0) return fail(-4, {});
  const Int d = s.rows(1), e = s.cols(1), nwork = safe.NWORK();
  // The least that works is one submatrix buffer plus one whole column of A. The first block is
  // taken as the largest, so d * e words hold a piece of any block.
  if (nwork < d * e + rows)
    return fail(-2, {"     LIMITS OF COMMON /WORK/ EXCEEDED",
                     "        NWORK            =" + intField(nwork, 10),
                     "        MAX SUBMATRIX    =" + intField(d * e, 10),
                     "        MATRIX DIMENSION =" + intField(rows, 10)});
  // With nwork = 10000, 50 x 50 blocks and 300 rows, (10000 - 2500) / 300 = 25 columns fit, so a
  // partition 50 columns wide takes two passes.
  const Int group = std::min(maxsub, (nwork - d * e) / rows);
  Real* buffer = WORK();
  Real* columns = buffer + d * e;
  const Int sfile = ICDR00(s.IAMA(), s.IPMA());
  if (safe.IERR() < 0) return fail(-4, {});
  Int apos = a.address();
  for (Int l = 1; l <= ncp; ++l) {
    const Int width = s.cols(l);
    // A group never crosses a column partition, so each piece belongs to one block per row
    // partition. apos is not reset between partitions, as the columns of A follow one another on
    // the file.
    for (Int written = 0; written < width;) {
      const Int g = std::min(group, width - written);
      MARD02(a.file(), apos, g * rows, columns);
      if (safe.IERR() < 0) return fail(-4, {});
      for (Int m = 1; m <= nrp; ++m) {
        const Int r = s.rows(m), first = s.rowStart(m) - 1;
        // Closes the gaps between columns: the source steps by rows, the buffer by r, so the piece
        // is contiguous and goes out in one write.
        for (Int c = 0; c < g; ++c)
          std::copy_n(columns + c * rows + first, r, buffer + c * r);
        // Addresses run down the block columns: with nrp = 6, block (2, 3) is at index 13. Columns
        // already written shift the target, so r = 50 and written = 25 start 1250 words into the
        // block. The local copy keeps ma intact if the transfer moves its position.
        Int where = ma[(l - 1) * nrp + (m - 1)] + r * written;
        MAWT02(sfile, where, r * g, buffer);
        if (safe.IERR() < 0) return fail(-4, {});
      }
      written += g;
    }
  }
  if (ipsw >= 2) {
    writeIWLine(" A : S :");
    PRSM05(IAMDIS, IPMDIS, ipsw >= 3 ? 3 : 1);
    // A failing print also returns -4, although the data of S has been written by then.
    if (safe.IERR() < 0) return fail(-4, {});
  }
  if (ipsw >= 1) {
    TIMR00(timer[0], timer[1], timer[2], 3);
    writeIWLine(" LEAVING RRSM25");
  }
}

}  // namespace pelmox
