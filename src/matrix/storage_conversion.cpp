// Conversion between column and block storage CONV20. Every block of S is read or written once
// with one transfer, staged in WORK column by column; P is transferred one column segment of
// one S row partition at a time, at the block's address plus the segment's row offset. The
// operands are checked whole before the first transfer, so that a refused call changes nothing.
#include "matrix/storage_conversion.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

// IOP 1 gathers the blocks of S into the columns of P, IOP 0 spreads the columns of P over the
// blocks of S. In the receiving matrix a negative entry, space without data, turns positive once
// data is written there; the entries of the source are not changed.
void CONV20(Int IPCD, Int IPMDI, Int ISCD, Int ISMDI, Int IOP, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW02();
  if (trace > 1) writeIW("('    ENTERING SUBROUTINE CONV20')");
  if (trace > 2) {
    writeIW("('    WITH INPUT PARAMETERS')");
    writeIW(
        "('    IPCD       =',I10,/,'    IPMDI      =',I10,/,'    ISCD       =',I10,/,"
        "'    IPMDI      =',I10,/,'    IOP        =',I10)",
        {IPCD, IPMDI, ISCD, ISMDI, IOP});
  }
  // The two matrices are printed only when no data handling error is pending, and the flag of
  // /SAFE/ is put back afterwards, so the prints cannot alter it.
  auto fail = [&](Int flag, std::string_view cause) {
    IERR = flag;
    if (!cause.empty()) writeIW("(A)", {std::string(cause)});
    writeIW("('*** ERROR RETURN FROM CONV20 ***')");
    writeIW("('    ERROR FLAG =',I4)", {flag});
    const Int saved = safe.IERR();
    if (saved >= 0) {
      PRSM05(IPCD, IPMDI, 1);
      PRSM05(ISCD, ISMDI, 1);
    }
    safe.IERR() = saved;
  };
  if (safe.IERR() < 0 || !validArray(IPCD) || !validArray(ISCD) || IPMDI < 1 || ISMDI < 1)
    return fail(-1, "");
  Int pos = 1, next = 0;
  if (!copyMdi(IPCD, IPMDI, pos, next)) return fail(-1, "");
  const MdiCopy p{&iwork(pos)};
  if (p.type() != kRectangular || !mdiConsistent(p))
    return fail(-3, "    MATRICES ARE NOT COMPATIBLE ");
  const Int pBlocks = p.NRP() * p.NCP();
  // The next - 1 words in use and P's MA must fit together: with next = 40 and 6 blocks, 39 + 8 =
  // 47 words are needed.
  if (safe.NIWORK() < next - 1 + pBlocks + 2) return fail(-2, "     COMMON IWORK TO SMALL ");
  Int* pma = &iwork(next);  // P's MA: file, 0, entries
  Int ip = p.IPMA();
  NCDR01(p.IAMA(), ip, pBlocks + 2, pma);
  if (safe.IERR() < 0) return fail(-1, "");
  // Entries run down the columns behind two leading words: with 2 row partitions, block (1, 2) is
  // pma[4]. A reference is returned, so that a changed sign is seen by later segments of the same
  // column.
  auto pEntry = [&](Int i, Int j) -> Int& { return pma[2 + (i - 1) + p.NRP() * (j - 1)]; };
  std::vector<Int> sw;
  if (!readMdi(ISCD, ISMDI, sw)) return fail(-1, "");
  const MdiCopy s{sw.data()};
  if (s.type() != kRectangular || !mdiConsistent(s))
    return fail(-3, "    MATRICES ARE NOT COMPATIBLE ");
  std::vector<Int> sma(static_cast<std::size_t>(s.NRP() * s.NCP() + 2));
  ip = s.IPMA();
  NCDR01(s.IAMA(), ip, Int(sma.size()), sma.data());
  if (safe.IERR() < 0) return fail(-1, "");
  auto sEntry = [&](Int u, Int k) -> Int& { return sma[2 + (u - 1) + s.NRP() * (k - 1)]; };
  const Int fileP = pma[0], fileS = sma[0];
  const Int rows = s.rowStart(s.NRP() + 1) - 1, cols = s.colStart(s.NCP() + 1) - 1;
  const Int maxsub = safe.MAXSUB();
  // P's row partition i gathers S's row partitions (i-1) MAXSUB + 1 .. i MAXSUB; each of the
  // columns used is a column partition of its own; every block involved has space.
  bool fits = p.rowStart(p.NRP() + 1) - 1 == rows && p.colStart(p.NCP() + 1) - 1 >= cols &&
              maxsub >= 1 && p.NRP() == (s.NRP() + maxsub - 1) / maxsub;
  // With MAXSUB 3 and 7 row partitions in S, P must have 3: the first two gather 3 partitions
  // each, the last only partition 7. Both ends of each group must agree, or the row offsets used
  // below would miss their places.
  for (Int i = 1; fits && i <= p.NRP(); ++i) {
    const Int last = std::min(i * maxsub, s.NRP());
    fits = p.rowStart(i) == s.rowStart((i - 1) * maxsub + 1) &&
           p.rowStart(i + 1) == s.rowStart(last + 1);
  }
  // Makes a column number of S serve directly as P's column partition number, which the transfer
  // loop relies on.
  for (Int j = 1; fits && j <= cols; ++j) fits = p.colStart(j) == j;
  // Zero means no space, and nothing is allocated here, so one such entry refuses the call.
  // Negative entries pass. Columns of P beyond those of S are not looked at.
  for (Int i = 1; fits && i <= p.NRP(); ++i)
    for (Int j = 1; fits && j <= cols; ++j) fits = pEntry(i, j) != 0;
  for (Int u = 1; fits && u <= s.NRP(); ++u)
    for (Int k = 1; fits && k <= s.NCP(); ++k) fits = sEntry(u, k) != 0;
  if (!fits) return fail(-3, "    MATRICES ARE NOT COMPATIBLE ");
  if (IOP != 0 && IOP != 1) return fail(-4, "");
  // A whole block of S is staged in WORK at once, so the largest one sets the space needed.
  Int largest = 0;
  for (Int u = 1; u <= s.NRP(); ++u)
    for (Int k = 1; k <= s.NCP(); ++k) largest = std::max(largest, s.rows(u) * s.cols(k));
  if (largest > safe.NWORK()) return fail(-2, "     COMMON WORK TO SMALL ");
  const bool gather = IOP == 1;
  Real* work = WORK();
  const MdiCopy pCopy{&iwork(pos)};
  for (Int i = 1; i <= p.NRP(); ++i) {
    // Row offset of S's partition u inside P's partition i: for partitions of 4 and 3 rows it is
    // 0, then 4. It may advance only after all column partitions of u are done.
    Int o = 0;
    const Int last = std::min(i * maxsub, s.NRP());
    for (Int u = (i - 1) * maxsub + 1; u <= last; ++u) {
      const Int r = s.rows(u);
      if (trace > 3)
        writeIW("(' CONV20  IRP=',I6,' IUR=',I6,' NRPS=',I6,' IRPS=',I6,' IURP=',I6,' IURS=',I6)",
                {i, u, s.NRP(), p.rowStart(i), o, s.rowStart(u)});
      for (Int k = 1; k <= s.NCP(); ++k) {
        const Int w = s.cols(k);
        Int& e = sEntry(u, k);
        if (gather) {
          if (e < 0) {
            // Reserved space without data reads as zeros; the entry stays as it is.
            ZERO10(work, r, w);
            if (trace > 2) writeIW("(' * CONV20 * Input submatrix was ZERO.')");
          } else {
            // The address is passed in a copy, so the transfer cannot change the entry itself.
            Int at = e;
            MARD02(fileS, at, r * w, work);
            if (safe.IERR() < 0) return fail(-1, "");
          }
        }
        for (Int c = 0; c < w; ++c) {
          const Int column = s.colStart(k) + c;
          Int& ep = pEntry(i, column);
          // The sign only marks missing data, the magnitude is the address: with ep = -101, o = 4
          // and r = 3 the segment takes words 105 to 107.
          Int at = std::abs(ep) + o;
          if (gather) {
            MAWT02(fileP, at, r, work + c * r);
            if (safe.IERR() < 0) return fail(-1, "");
            // Only the first segment written to a column finds the entry negative; the core copy
            // and the stored MA are changed together, so later segments skip this. setMaEntry
            // counts entries from 1 without the leading words: with 2 row partitions, block (1, 2)
            // is entry 3.
            if (ep < 0) {
              ep = -ep;
              setMaEntry(pCopy, i + p.NRP() * (column - 1), ep);
            }
          } else if (ep < 0) {
            // A column without data gives zeros for its part of the block, and its file is not
            // read.
            ZERO10(work + c * r, r, 1);
          } else {
            MARD02(fileP, at, r, work + c * r);
          }
          if (safe.IERR() < 0) return fail(-1, "");
        }
        // Runs once all columns of the block are staged, so S gets it in one transfer. The entry
        // turns positive only after the write has succeeded; a block made up of zeros is written
        // and marked as data too.
        if (!gather) {
          Int at = std::abs(e);
          MAWT02(fileS, at, r * w, work);
          if (safe.IERR() < 0) return fail(-1, "");
          if (e < 0) {
            e = -e;
            setMaEntry(s, u + s.NRP() * (k - 1), e);
            if (safe.IERR() < 0) return fail(-1, "");
          }
        }
      }
      o += r;
    }
  }
  if (trace >= 2) writeIW("('    LEAVING SUBROUTINE CONV20')");
  if (trace >= 3) {
    writeIW("('    WITH OUTPUT PARAMETERS')");
    writeIW("('    IERR       =',I4)", {IERR});
    Int stored = 0, reserved = 0;
    PSMS05(IPCD, IPMDI, 5, stored, reserved);
    PSMS05(ISCD, ISMDI, 5, stored, reserved);
  }
}

}  // namespace pelmox
