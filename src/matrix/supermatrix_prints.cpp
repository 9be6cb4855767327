// Supermatrix prints: DMCD03 (control data straight from the control-data arrays, read ten
// words at a time), PRMD05 (an MDI copy), PRSM05 (control data and blocks) and PSMS05 (storage
// statistics). Block values are read into WORK only when a print asks for them.
#include "matrix/supermatrix_prints.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_control.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

// Writes COUNT words of array IA from word IP on, ten to a line (5X,10I12), reading them ten
// at a time. False when a read fails.
bool dumpWords(Int IA, Int IP, Int COUNT) {
  std::array<Int, 10> ten{};
  std::vector<FmtItem> items;
  Int p = IP;
  while (COUNT > 0) {
    const Int n = std::min<Int>(COUNT, 10);
    NCDR01(IA, p, n, ten.data());
    if (safe.IERR() < 0) return false;
    items.clear();
    appendItems(items, ten.data(), static_cast<std::size_t>(n));
    writeIWItems("(5X,10I12)", items);
    COUNT -= n;
  }
  return true;
}

// Values printed in panels of 8 columns: the column numbers (/,/,8X,8I14), then per row its
// number and up to 8 values (6X,I6,1P,8E14.5). A diagonal vector (ROWS 1) prints as one row.
void printBlock(const Real* a, Int rows, Int cols) {
  std::vector<FmtItem> items;
  std::vector<Int> numbers;
  for (Int c0 = 1; c0 <= cols; c0 += 8) {
    const Int c1 = std::min(cols, c0 + 7);
    numbers.clear();
    for (Int j = c0; j <= c1; ++j) numbers.push_back(j);
    items.clear();
    appendItems(items, numbers.data(), numbers.size());
    writeIWItems("(/,/,8X,8I14)", items);
    for (Int i = 1; i <= rows; ++i) {
      items.clear();
      items.emplace_back(i);
      for (Int j = c0; j <= c1; ++j) items.emplace_back(a[(i - 1) + (j - 1) * rows]);
      writeIWItems("(6X,I6,1P,8E14.5)", items);
    }
  }
}

// Reads NW words at word address ADDR of matrix-data file IFILE into WORK(1..); false when the
// block does not fit WORK or the read fails.
bool readBlock(Int IFILE, Int ADDR, Int NW) {
  if (NW < 0 || NW > safe.NWORK() || safe.IERR() < 0) return false;
  Int ipt = ADDR;
  MARD02(IFILE, ipt, NW, WORK());
  return safe.IERR() >= 0;
}

// The lines of PRSM05 / PSMS05 that name the control-data array and first word of the MDI.
void writeMdiPlace(Int IARA, Int IPA) {
  writeIW("('     CD ARRAY CONTAINING MDI    :',I6)", {IARA});
  writeIW("('     POINTER TO MDI             :',I6)", {IPA});
}

// Error report of PRSM05 / PSMS05 with the argument line.
void reportPrintError(const char* name, Int flag, Int IARA, Int IPA, Int IOP) {
  writeIW("(/,/,/,A)", {std::string(" *** ERROR RETURN FROM ") + name + " ***"});
  writeIW("('     ERROR FLAG =',I6)", {flag});
  writeIW("(/,'     IARA =',I4,'  IPA =',I6,'  IOP =',I6)", {IARA, IPA, IOP});
}

}  // namespace

void DMCD03(Int IAMDI, Int IPMDI, Int IOPT) {
  writeIW("(/,5X,'DUMP OF MATRIX CONTROL DATA')");
  const Int entryFlag = safe.IERR();
  auto prohibited = [&]() {
    writeIW("(5X,'THE DUMP IS PROHIBITED BY THE ERROR FLAG')");
    safe.IERR() = entryFlag;  // the dump never changes the flag
  };
  if (entryFlag < 0) {
    prohibited();
    return;
  }
  std::array<Int, 7> w{};
  Int p = IPMDI;
  NCDR01(IAMDI, p, 3, w.data());
  if (safe.IERR() < 0) {
    prohibited();
    return;
  }
  if (w[2] < 2) {
    writeIW("(15X,' IT=',I4)", {w[2]});
    return;
  }
  NCDR01(IAMDI, p, 4, w.data() + 3);
  if (safe.IERR() < 0) {
    prohibited();
    return;
  }
  writeIW("(/,5X,' MDI=',I4,' IPMDI=',I9,' IT=',I4,' MA=',I4,' IPMA=',I9,' NRP=',I5,' NCP=',I5)",
          {IAMDI, IPMDI, w[2], w[3], w[4], w[5], w[6]});
  const Int it = w[2];
  if (it > 5) return;  // a single-block matrix (and any other type) ends here
  const Int nrp = w[5], ncp = w[6];
  bool ok = true;
  writeIW("(/,5X,'MATRIX OF ROW PARTITIONS')");
  if (nrp >= 0) ok = dumpWords(IAMDI, IPMDI + 7, nrp + 1);
  if (ok && it == 5) {
    writeIW("(/,5X,'MATRIX OF COLUMN PARTITIONS')");
    if (ncp >= 0) ok = dumpWords(IAMDI, IPMDI + 7 + nrp + 1, ncp + 1);
  }
  if (ok && IOPT == 2) {
    const Int file = ICDR00(w[3], w[4]);
    if (safe.IERR() >= 0) {
      writeIW("(/,5X,'ADDRESSES TO THE SUBMATRICES',/,5X,'FILE :',I5)", {file});
      const Int blocks = storedBlockCount(it, nrp, ncp);
      if (blocks > 0) ok = dumpWords(w[3], w[4] + 2, blocks);
    }
  }
  safe.IERR() = entryFlag;
}

void PRMD05(const Int* MDI) {
  const MdiCopy m{MDI};
  writeIW("('     IDENTIFICATION             :',2I6)", {MDI[0], MDI[1]});
  writeIW("('     SUPERMATRIX TYPE           :',I6)", {MDI[2]});
  const Int it = m.type();
  if (it >= 2 && it <= 5) {
    writeIW("('     CD ARRAY NO. CONTAINING MA :',I6)", {MDI[3]});
    writeIW("('     POINTER WITHIN CD ARRAY    :',I6)", {MDI[4]});
    writeIW("('     ROW PARTITIONS             :',I6)", {MDI[5]});
    writeIW("('     COLUMN PARTITIONS          :',I6)", {MDI[6]});
    std::vector<FmtItem> items;
    if (m.NRP() >= 0) {
      appendItems(items, MDI + 7, static_cast<std::size_t>(m.NRP() + 1));
      writeIWItems("('     ROWWISE POINTERS           :',12I6,/,(33X,12I6))", items);
    }
    if (it == 5 && m.NRP() >= 0 && m.NCP() >= 0) {
      items.clear();
      appendItems(items, MDI + 7 + m.NRP() + 1, static_cast<std::size_t>(m.NCP() + 1));
      writeIWItems("('     COLUMNWISE POINTERS        :',12I6,/,(33X,12I6))", items);
    }
  } else if (it == kSingleBlock) {
    writeIW("('     FILE NUMBER                :',I6)", {MDI[3]});
  }
}

void PRSM05(Int IARA, Int IPA, Int IOP) {
  auto fail = [&](Int flag) {
    safe.IERR() = flag;
    reportPrintError("PRSM05", flag, IARA, IPA, IOP);
  };
  if (IOP <= 0 || !validArray(IARA) || IPA <= 0) return fail(-1);
  writeMdiPlace(IARA, IPA);
  Int pos = 1, next = 0;
  if (!copyMdi(IARA, IPA, pos, next)) return fail(-3);
  const Int* copy = IWORK() + (pos - 1);
  const MdiCopy mdi{copy};
  const Int it = mdi.type();
  if (!(IOP == 2 && it >= 2)) PRMD05(copy);
  if (it < 2) return;
  if (it > 5 && it != kSingleBlock) return fail(-2);
  const Int file = it == kSingleBlock ? mdi.word(4) : ICDR00(mdi.IAMA(), mdi.IPMA());
  if (safe.IERR() < 0) return fail(-3);
  writeIW("('     FILE NUMBER',16X,':',I6)", {file});
  if (IOP == 1 || IOP == 2) return;
  if (IOP > 3) return fail(-1);
  if (it > 5 || !mdiConsistent(mdi)) return fail(-2);

  const Int blocks = storedBlockCount(it, mdi.NRP(), mdi.NCP());
  MaWalker walker(mdi.IAMA(), mdi.IPMA(), blocks);
  Int flag = 0;
  forEachStoredBlock(it, mdi.NRP(), mdi.NCP(), [&](Int m, Int l) {
    Int entry = 0;
    if (!walker.next(entry)) {
      flag = -3;
      return false;
    }
    writeIW("(/,/,/,/,'     IDENTIFICATION OF THE SUBMATRIX   :','    ROW:',I4,'   COLUMN:',I4,"
            "'    ADDRESS IN FILE:',I12)",
            {m, l, entry});
    if (entry == 0) {
      writeIW("('    THE SUBMATRIX IS EQUAL TO ZERO ')");
    } else if (entry < 0) {
      writeIW("('    THE SUBMATRIX IS EQUAL TO ZERO (TEMPORARY)')");
    } else {
      const Int rows = it == 2 ? 1 : mdi.rows(m);
      const Int cols = it == 2 ? mdi.rows(m) : (it == 5 ? mdi.cols(l) : mdi.rows(l));
      if (!readBlock(file, entry, rows * cols)) {
        flag = -3;
        return false;
      }
      printBlock(WORK(), rows, cols);
    }
    return true;
  });
  if (flag != 0) fail(flag);
}

void PSMS05(Int IARA, Int IPA, Int IOP, Int& NWSTOR, Int& NWRESV) {
  NWSTOR = 0;
  NWRESV = 0;
  auto fail = [&](Int flag) {
    safe.IERR() = flag;
    reportPrintError("PSMS05", flag, IARA, IPA, IOP);
  };
  if (!validArray(IARA) || IPA < 1) return fail(-1);
  if (IOP > 1) writeMdiPlace(IARA, IPA);
  Int pos = 1, next = 0;
  if (!copyMdi(IARA, IPA, pos, next)) return fail(-3);
  const Int* copy = IWORK() + (pos - 1);
  const MdiCopy mdi{copy};
  if (IOP > 1) PRMD05(copy);
  const Int it = mdi.type();
  if (it == 0 || it == 1) return;
  if (!((it >= 2 && it <= 5) || it == kSingleBlock)) return fail(-2);
  if (it != kSingleBlock && !mdiConsistent(mdi)) return fail(-2);

  Int zeroTotal = 0;
  Int flag = 0;
  Int file = 0;
  // One block: its line, its share of the statistics and, on request, its values.
  auto visit = [&](Int m, Int l, Int entry, Int rows, Int cols) {
    const Int size = rows * cols;
    if (entry == 0 || entry == -1) {
      // A zero block, or one never given space: no file space to count.
      if (IOP >= 3)
        writeIW("(/,'     SUBMATRIX :','    ROW:',I4,'   COLUMN:',I4,'    IS EQUAL TO ZERO')",
                {m, l});
      return true;
    }
    if (IOP >= 3)
      writeIW("(/,'     SUBMATRIX :','    ROW:',I4,'   COLUMN:',I4,'    ADDRESS IN FILE:',I12,"
              "'    SIZE:',I12)",
              {m, l, entry, size});
    NWRESV += size;
    if (entry < 0) {
      if (IOP >= 3) writeIW("('     THE SUBMATRIX IS TEMPORARY ZERO')");
      return true;
    }
    NWSTOR += size;
    if (IOP >= 4) {
      if (!readBlock(file, entry, size)) {
        flag = -3;
        return false;
      }
      const Real* a = WORK();
      Int zeros = 0;
      for (Int k = 0; k < size; ++k)
        if (std::fabs(a[k]) <= 1.0e-25) ++zeros;
      zeroTotal += zeros;
      const Int percent = size > 0 ? zeros * 100 / size : 0;
      writeIW("(/,5X,I4,' PERCENT ZEROES.')", {percent});
      if (IOP >= 5) printBlock(a, rows, cols);
    }
    return true;
  };

  if (it == kSingleBlock) {
    file = mdi.word(4);
    if (IOP > 1) writeIW("('     FILE NUMBER                :',I6)", {file});
    visit(1, 1, mdi.word(5), mdi.word(6), mdi.word(7));
  } else {
    file = ICDR00(mdi.IAMA(), mdi.IPMA());
    if (safe.IERR() < 0) return fail(-3);
    if (IOP > 1) writeIW("('     FILE NUMBER                :',I6)", {file});
    const Int blocks = storedBlockCount(it, mdi.NRP(), mdi.NCP());
    MaWalker walker(mdi.IAMA(), mdi.IPMA(), blocks);
    forEachStoredBlock(it, mdi.NRP(), mdi.NCP(), [&](Int m, Int l) {
      Int entry = 0;
      if (!walker.next(entry)) {
        flag = -3;
        return false;
      }
      const Int rows = it == 2 ? 1 : mdi.rows(m);
      const Int cols = it == 2 ? mdi.rows(m) : (it == 5 ? mdi.cols(l) : mdi.rows(l));
      return visit(m, l, entry, rows, cols);
    });
  }
  if (flag != 0) return fail(flag);
  if (IOP >= 1 && IOP <= 3)
    writeIW("('     MATRIX ',I8,' WORDS STORED,',I8,' WORDS ALLOCATED')", {NWSTOR, NWRESV});
  else if (IOP >= 4)
    writeIW("('     MATRIX ',I8,' WORDS STORED,',I8,' WORDS ALLOCATED,',I8,' ZERO WORDS')",
            {NWSTOR, NWRESV, zeroTotal});
}

}  // namespace pelmox
