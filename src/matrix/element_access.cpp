// Element access and partition transfer: TRAW21 and TRAP21. TRAW21 keeps the submatrix of the
// last element in the caller's WSUB and describes it in ICDOLD (block position, file, words,
// address), so that only a move to another submatrix or the final call transfers data. TRAP21
// reads each submatrix of the rectangle once and writes it once per occurrence.
#include "matrix/element_access.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

// Partition (1-based) of index X among the N partitions whose starts are START(1..N+1); 0 when
// X lies before the first or beyond the last.
template <class Start>
Int partitionOf(Int x, Int n, Start start) {
  // Relies on ascending starts: the first partition whose successor starts beyond x holds it. With
  // starts 1, 4, 8 and n = 2, x = 5 fails 5 < 4, passes 5 < 8 and gives 2, while x = 8 passes
  // neither test and gives 0. An empty partition, whose start equals the next one, is passed over.
  if (x < start(1)) return 0;
  for (Int p = 1; p <= n; ++p)
    if (x < start(p + 1)) return p;
  return 0;
}

void writeTraw21Arguments(Int IROW, Int ICOL, Int IOP, const Int* MDI, const Int* ICDOLD) {
  writeIW("('     WITH INPUT PARAMETERS:')");
  writeIW("('     IROW=',I8,' ICOL=',I8,' IOP=',I3)", {IROW, ICOL, IOP});
  writeIW("('     MDI    =',7I10)", {MDI[0], MDI[1], MDI[2], MDI[3], MDI[4], MDI[5], MDI[6]});
  writeIW("('     ICDOLD =',5I10)", {ICDOLD[0], ICDOLD[1], ICDOLD[2], ICDOLD[3], ICDOLD[4]});
}

}  // namespace

// Word 1 of ICDOLD steers a run: 0 asks for the argument checks and becomes -1, and 1 together
// with a storing or adding IOP ends the run. In between, a call finds the element's submatrix,
// exchanges the buffer if that submatrix is not the one held, and then works on WSUB alone, so a
// stored value reaches the file at the next exchange or at the final call.
void TRAW21(Int IOP, Real& VALUE, const Int* MDI, Int IROW, Int ICOL, Int* ICDOLD,
            std::span<Real> WSUB, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  // The entry lines appear for the first and the final call of a run; the calls between, with word
  // 1 at -1, would flood the output.
  if (trace && ICDOLD[0] != -1) {
    writeIW("(/,' ENTERING TRAW21')");
    writeTraw21Arguments(IROW, ICOL, IOP, MDI, ICDOLD);
  }
  auto leave = [&]() {
    if (trace) writeIW("(' LEAVING TRAW21')");
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeIW("(/,' *** ERROR RETURN FROM TRAW21')");
    writeIW("('     ERROR FLAG =',I4)", {flag});
    writeTraw21Arguments(IROW, ICOL, IOP, MDI, ICDOLD);
    leave();
  };
  const MdiCopy mdi{MDI};
  if (ICDOLD[0] == 0) {
    // From here on the consistency test of the control data is skipped, which keeps the cost per
    // element low in long runs.
    ICDOLD[0] = -1;
    if (IROW < 1 || ICOL < 1 || IOP < -1 || IOP > 1) return fail(-3);
    if (mdi.type() != kRectangular || !mdiConsistent(mdi)) return fail(-4);
  }
  // The code is looked at on every call: a code other than the three would touch the element
  // in no defined way.
  if (IOP < -1 || IOP > 1) return fail(-3);
  if (safe.IERR() < 0) return fail(-1);
  const bool writes = IOP >= 0;
  // Succeeds without a transfer when the call fetches or when no file address is held, as before
  // the first submatrix of a run.
  auto writeBack = [&]() -> bool {
    if (!writes || ICDOLD[4] < 1) return true;
    Int ipt = ICDOLD[4];
    MAWT02(ICDOLD[2], ipt, ICDOLD[3], WSUB.data());
    return safe.IERR() >= 0;
  };
  // The final call returns before the partition search, so IROW, ICOL and VALUE have no effect on
  // it.
  if (ICDOLD[0] == 1 && writes) {
    if (!writeBack()) return fail(-1);
    // With position and address cleared, a repeated final call writes nothing.
    ICDOLD[1] = 0;
    ICDOLD[4] = 0;
    return leave();
  }
  // Rows and columns before the first (also on calls after the first, which are not otherwise
  // checked) lie outside the matrix as much as those beyond the last.
  const Int e = partitionOf(IROW, mdi.NRP(), [&](Int p) { return mdi.rowStart(p); });
  const Int l = partitionOf(ICOL, mdi.NCP(), [&](Int p) { return mdi.colStart(p); });
  if (e == 0 || l == 0) return fail(-5);
  const Int ld = mdi.rows(e);
  // Zero-based, column-major place in the buffer: with partition starts 4 and 6 and ld = 3,
  // element (5, 7) lies at 1 + 1 * 3 = 4.
  const Int at = (IROW - mdi.rowStart(e)) + (ICOL - mdi.colStart(l)) * ld;
  // Submatrices are numbered down the block columns from 1: with 3 row partitions, e = 2 and l = 3
  // give 2 + 3 * 2 = 8. No submatrix has number 0, so 0 in ICDOLD[1] means that none is held.
  const Int position = e + mdi.NRP() * (l - 1);
  if (position != ICDOLD[1]) {
    // The old submatrix must go out before WSUB is refilled, since its changes exist nowhere else.
    if (!writeBack()) return fail(-1);
    const Int words = ld * mdi.cols(l);
    if (words > static_cast<Int>(WSUB.size())) return fail(-5);
    Int file = ICDOLD[2] >= 1 ? ICDOLD[2] : maFile(mdi);
    const Int entry = maEntry(mdi, position);
    if (safe.IERR() < 0) return fail(-1);
    Int address = 0;
    if (entry > 0) {
      address = entry;
      Int ipt = entry;
      MARD02(file, ipt, words, WSUB.data());
    } else if (entry < 0) {
      // A negative entry is space without data: its magnitude is the address, and the buffer
      // starts from zeros instead of a read. For a store the entry turns positive, marking the
      // block as filled.
      std::fill_n(WSUB.data(), words, 0.0);
      address = -entry;
      if (writes) setMaEntry(mdi, position, address);
    } else {
      std::fill_n(WSUB.data(), words, 0.0);
      // A zero entry has no space. Space is obtained for a store or an addition, while a fetch
      // sees zeros and leaves the matrix as it was.
      if (writes) {
        address = IAMD03(file, words);
        if (safe.IERR() >= 0) setMaEntry(mdi, position, address);
      }
    }
    if (safe.IERR() < 0) {
      // The buffer may already be overwritten here, so the old description is dropped; otherwise a
      // later call could take WSUB for the former submatrix.
      ICDOLD[1] = 0;
      ICDOLD[4] = 0;
      return fail(-1);
    }
    ICDOLD[1] = position;
    ICDOLD[2] = file;
    ICDOLD[3] = words;
    ICDOLD[4] = address;
  }
  Real& element = WSUB[static_cast<std::size_t>(at)];
  if (IOP == 1)
    element = VALUE;
  else if (IOP == 0)
    element += VALUE;
  else
    VALUE = element;
  leave();
}

// Each submatrix of A passes through WORK, and the checks on B are made target by target just
// before the write. An error therefore leaves the targets written earlier in place. IERR carries
// the latest warning: a 1 for missing data becomes 2 if a target of the same submatrix already
// held data.
void TRAP21(const Int* MDIA, const Int* MDIB, Int NOCC, Int NRPP, Int NCPP, Int IRPA, Int ICPA,
            const Int* IRPB, const Int* ICPB, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW02() > 3;
  auto arguments = [&]() {
    writeIW("('     WITH INPUT PARAMETERS:')");
    writeIW("('     NOCC =',I6,' IRPA =',I6,' NRPP =',I6,' ICPA =',I6,' NCPP =',I6)",
            {NOCC, IRPA, NRPP, ICPA, NCPP});
    std::vector<FmtItem> rows, cols;
    for (Int k = 0; k < std::max<Int>(NOCC, 0); ++k) {
      rows.emplace_back(IRPB[k]);
      cols.emplace_back(ICPB[k]);
    }
    writeIWItems("('     IRPB =',10I6,/,(12X,10I6))", rows);
    writeIWItems("('     ICPB =',10I6,/,(12X,10I6))", cols);
    writeIW("('     MDIA =',7I10)",
            {MDIA[0], MDIA[1], MDIA[2], MDIA[3], MDIA[4], MDIA[5], MDIA[6]});
    writeIW("('     MDIB =',7I10)",
            {MDIB[0], MDIB[1], MDIB[2], MDIB[3], MDIB[4], MDIB[5], MDIB[6]});
  };
  auto leave = [&]() {
    if (trace) writeIW("(' LEAVING TRAP21')");
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeIW("(/,' *** ERROR RETURN FROM TRAP21')");
    writeIW("('     ERROR FLAG =',I4)", {flag});
    arguments();
    leave();
  };
  if (trace) {
    writeIW("(/,' ENTERING TRAP21')");
    arguments();
  }
  const MdiCopy a{MDIA}, b{MDIB};
  if (a.type() != kRectangular || b.type() != kRectangular || !mdiConsistent(a) ||
      !mdiConsistent(b))
    return fail(-3);
  if (safe.IERR() < 0) return fail(-1);
  const Int fileA = maFile(a), fileB = maFile(b);
  if (safe.IERR() < 0) return fail(-1);
  // The last partition needed is first + count - 1: IRPA = 3 with NRPP = 2 needs 4 row partitions.
  // NOCC = 0 is accepted and writes nothing.
  if (NRPP < 1 || NCPP < 1 || IRPA < 1 || ICPA < 1 || NOCC < 0 || a.NRP() < IRPA + NRPP - 1 ||
      a.NCP() < ICPA + NCPP - 1) {
    writeIW("('     INPUT FOR A INCONSISTENT WITH MDI OF A')");
    return fail(-7);
  }
  Real* work = WORK();
  for (Int i = 1; i <= NCPP; ++i) {
    for (Int j = 1; j <= NRPP; ++j) {
      const Int ra = IRPA + j - 1, ca = ICPA + i - 1;
      const Int nrowa = a.rows(ra), ncola = a.cols(ca);
      const Int words = nrowa * ncola;
      if (words > safe.NWORK()) {
        writeIW("('     COMMON WORK TOO SMALL FOR A SUBMATRIX OF',I8,' WORDS')", {words});
        return fail(-1);
      }
      const Int entryA = maEntry(a, ra + a.NRP() * (ca - 1));
      if (safe.IERR() < 0) return fail(-1);
      if (entryA > 0) {
        Int ipt = entryA;
        MARD02(fileA, ipt, words, work);
        if (safe.IERR() < 0) return fail(-1);
      } else {
        std::fill_n(work, words, 0.0);
        IERR = 1;
        writeIW("('     ADRESS TO SUBMATRIX OF A =',I10,' IS NEAGTIVE OR ','ZERO')", {entryA});
        writeIW("('     FOR IRPP =',I6,' ICPP =',I6)", {j, i});
        writeIW("('     ZEROES ARE INSERTED.')");
      }
      for (Int k = 1; k <= NOCC; ++k) {
        const Int r = IRPB[k - 1] + j - 1, l = ICPB[k - 1] + i - 1;
        // The first partitions are tested themselves because the offset can hide a bad one: IRPB =
        // 0 with j = 2 gives r = 1, which looks valid.
        if (IRPB[k - 1] < 1 || ICPB[k - 1] < 1 || r > b.NRP() || l > b.NCP()) {
          writeIW("('     INPUT FOR B INCONSISTENT WITH MDI OF B')");
          return fail(-8);
        }
        const Int nrowb = b.rows(r), ncolb = b.cols(l);
        if (nrowb != nrowa) {
          writeIW("('     ROW PARTITIONS ARE NOT COMPATIBLE FOR ','OCCURANCE',I4,' OF B.')", {k});
          writeIW("('     NROWA =',I6,' NROWB =',I6,' IRPP =',I6,' ICPP =',I6)",
                  {nrowa, nrowb, j, i});
          return fail(-4);
        }
        if (ncolb != ncola) {
          writeIW("('     COLUMN PARTITIONS ARE NOT COMPATIBLE FOR ','OCCURANCE',I4,' OF B.')",
                  {k});
          writeIW("('     NCOLA =',I6,' NCOLB =',I6,' IRPP =',I6,' ICPP =',I6)",
                  {ncola, ncolb, j, i});
          return fail(-5);
        }
        const Int position = r + b.NRP() * (l - 1);
        const Int entryB = maEntry(b, position);
        if (safe.IERR() < 0) return fail(-1);
        if (entryB == 0) {
          writeIW("('     ADRESS TO SUBMATRIX OF B IS ZERO FOR ','OCCURANCE ',I4,' OF B.')", {k});
          return fail(-6);
        }
        if (entryB > 0) {
          IERR = 2;
          writeIW(
              "('     ADRESS TO SUBMATRIX OF B =',I10,' IS POSITIVE FOR',' OCCURANCE',I4,"
              "' OF B.')",
              {entryB, k});
          writeIW("('     FOR IRPP =',I6,' ICPP =',I6)", {j, i});
          writeIW("('     OVERSTORING WILL BE DONE.')");
        } else {
          // The sign change marks the target as filled, -500 becoming 500. If two occurrences
          // share a target, the second finds it positive and raises warning 2.
          setMaEntry(b, position, -entryB);
        }
        Int ipt = std::abs(entryB);
        if (safe.IERR() >= 0) MAWT02(fileB, ipt, words, work);
        if (safe.IERR() < 0) return fail(-1);
      }
    }
  }
  leave();
}

// The buffer has room for the largest submatrix, MAXSUB by MAXSUB, and at least one word. If the
// control data cannot be read, failed_ blocks later calls while flag_ stays 0, as TRAW21 has not
// run.
ElementStore::ElementStore(Int IP, Int IA)
    : wsub_(std::size_t(std::max<Int>(safe.MAXSUB(), 1) * std::max<Int>(safe.MAXSUB(), 1)),
            0.0) {
  if (!readMdi(IA, IP, mdi_)) failed_ = true;
}

// The first negative flag is kept for good: later puts return false without calling TRAW21, so
// flag() still tells the original cause. Warnings do not exist here; 0 is success.
bool ElementStore::put(Int row, Int col, Real value) {
  if (failed_) return false;
  TRAW21(1, value, mdi_.data(), row, col, old_, wsub_, flag_);
  if (flag_ < 0) failed_ = true;
  return !failed_;
}

// Row and column 1 are placeholders that the final call does not look at. After a failed put the
// held submatrix is not written. Without a put there is nothing to write. This is the last call on
// a store, since old_[0] remains 1.
bool ElementStore::finish() {
  if (failed_) return false;
  old_[0] = 1;
  Real unused = 0.0;
  TRAW21(1, unused, mdi_.data(), 1, 1, old_, wsub_, flag_);
  return flag_ >= 0;
}

}  // namespace pelmox
