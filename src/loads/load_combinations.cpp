// Top-level load combinations and result cases (see the header).
#include "loads/load_combinations.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_records.hpp"
#include "matrix/element_access.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/stored_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Fetches the identified card CIDENT IDNR into LIST (capacity its size): LENGTH its length (-1
// for a single SCAL factor), PAR its parameter; 0, -2 a failed lookup, -4 a list beyond the
// capacity, 1 when the card is not given.
Int fetchCard(std::string_view CIDENT, Int IDNR, std::vector<Real>& list, Int& LENGTH,
              Real& PAR) {
  Int f = 0;
  LENGTH = 0;
  PAR = 0.0;
  CARI80(CIDENT, IDNR, 0, static_cast<Int>(list.size()), list, LENGTH, PAR, f);
  // A list that does not fit keeps its own code, which LCOM80 passes on as its IERR; every other
  // negative flag becomes -2.
  if (f == -4) return -4;
  if (f < 0) return -2;
  return f > 0 ? 1 : 0;
}

}  // namespace

// The column is built complete in memory and sent to the matrix in one transfer near the end, so
// an error found while checking or summing leaves the matrix as it was. The steps are chained
// through IERR, not early returns, so the error block and the closing trace line are reached on
// every path.
void LCOM80(Int IDLCOM, Int ICOL, Int IPLC, Int& IERR) {
  IERR = 0;
  loadTrace(safe.IPSW08() > 2, true, "LCOM80");
  Int NROW = 0;
  std::vector<Int> mdi;
  if (IPLC < 1 || ICOL < 1) {
    IERR = -3;
  } else if (!readMdi(41, IPLC, mdi)) {
    IERR = -1;
  } else {
    const MdiCopy copy{mdi.data()};
    // The start of the partition after the last one is one past the last row: partitions starting
    // at 1 and 31 with an end mark of 41 give 40 rows. Any other matrix type leaves NROW at 0 and
    // ends as -5.
    NROW = copy.type() == kRectangular ? copy.rowStart(copy.NRP() + 1) - 1 : 0;
    if (NROW < 1) IERR = -5;
  }
  // The column, the LCOM list and the SCAL list each get a third of the work space.
  const Int third = safe.NIWORK() / 3;
  if (IERR == 0 && NROW > third) IERR = -4;
  std::vector<Real> column(static_cast<std::size_t>(std::max<Int>(NROW, 0)), 0.0);
  Int found = 1;
  if (IERR == 0) {
    std::vector<Real> list(static_cast<std::size_t>(third)), scal(static_cast<std::size_t>(third));
    Int nlist = 0, nscal = 0;
    Real par = 0.0, unused = 0.0;
    // A card that is not given is no error: found stays 1, the summing loop is skipped and the
    // column goes out as zeros. The same holds for a SCAL card that LCOM names but that is not
    // there.
    found = fetchCard("LCOM", IDLCOM, list, nlist, par);
    if (found < 0) IERR = found;
    const Int scalId = nearestInt(par);
    if (found == 0 && scalId > 0) {
      found = fetchCard("SCAL", scalId, scal, nscal, unused);
      if (found < 0) IERR = found;
      // A SCAL list shorter than the LCOM list would leave factors unread.
      if (found == 0 && nscal > 0 && nscal < nlist) IERR = -4;
    }
    for (Int i = 0; IERR == 0 && found == 0 && i < nlist; ++i) {
      Real factor = 1.0;
      // A list length of -1 means one factor for every entry; a positive length pairs factors with
      // load cases by position. Load cases 2, 5, 2 with factors 1.5, 2.0, 0.5 give 2.0 in row 2
      // and 2.0 in row 5, since repeated cases add up.
      if (nscal == -1) factor = scal[0];
      if (nscal > 0) factor = scal[static_cast<std::size_t>(i)];
      const Int k = nearestInt(list[static_cast<std::size_t>(i)]);
      // Entries below 1 are passed over silently, while one beyond the rows stops the loop with
      // -6.
      if (k > NROW) {
        IERR = -6;
      } else if (k >= 1) {
        column[static_cast<std::size_t>(k - 1)] += factor;
      }
    }
  }
  if (IERR == 0) {
    std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
    Int f = 0;
    TRAM82(column.data(), 41, IPLC, 1, ICOL, NROW, 1, wsub, 1, f);
    if (f < 0) IERR = -2;
    // Only a positive flag is cleared, so it does not reach later steps; a negative one stays set
    // for the callers.
    if (safe.IERR() > 0) safe.IERR() = 0;
    if (IERR == 0 && safe.IPSW08() > 4) PRSM05(41, IPLC, 3);
  }
  if (IERR < 0) {
    loadErrorBlock("LCOM80", IERR);
    writeMessage("     IDLCOM =" + intField(IDLCOM, 6) + " ICOL =" + intField(ICOL, 6) +
                 " IPLC =" + intField(IPLC, 8));
  }
  loadTrace(safe.IPSW08() > 2, false, "LCOM80");
}

// L* is formed as the product of L and a matrix P that has a single 1.0 in each filled column,
// naming the column of L to put there. With NRES 2, NLR 3 and control words 3 and 0, the ones go
// to (1,1), (3,2) and (2,3), so L* holds columns 1, 3, 2 of L and the output flags are 1 and 0.
void SLCX78(Int NLR, Int IFILE, Int IPLSIN, Int IPLOIN, Int& IPLSTA, Int& IPLOAC, Int& IERR) {
  IERR = 0;
  loadTrace(safe.IPSW08() > 2, true, "SLCX78");
  const Int NRES = ICDR00(61, IPLOIN);
  if (safe.IERR() < 0) {
    IERR = -1;
  } else if (NLR == NRES) {
    // The outputs name the same storage as the inputs here, not copies, so a later change through
    // one pointer is seen through the other.
    IPLSTA = IPLSIN;
    IPLOAC = IPLOIN;
  } else if (NLR < NRES) {
    IERR = -3;
  } else {
    IPLOAC = IACD03(61, NRES + 1);
    storeWord(61, IPLOAC, NRES);
    const Int type = ICDR00(41, IPLSIN + 2);
    if (safe.IERR() < 0) IERR = -1;
    else if (type < 1) IERR = -5;
    // The reordering matrix P, square in the columns of L.
    Int P = 0, file = IFILE;
    if (IERR == 0) {
      // A unity L is given a P built directly from NLR and the largest block size; otherwise P
      // takes its partitions from L, so that the blocks of the two match in the product.
      P = type == kUnityMatrix
              ? MCDE03(kRectangular, NLR, NLR, safe.MAXSUB(), safe.MAXSUB(), 41, 42)
              : MPAR03(41, IPLSIN, 41, IPLSIN, 41, 42, kRectangular, -2);
      if (safe.IERR() >= 0) ALSZ03(41, P, file);
      if (safe.IERR() < 0 || P < 1) IERR = -2;
    }
    std::vector<Int> mdiP;
    if (IERR == 0 && !readMdi(41, P, mdiP)) IERR = -1;
    if (IERR == 0) {
      std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
      Int held[5] = {0, 0, 0, 0, 0};
      Int f = 0;
      Real one = 1.0;
      Int j = 0;
      for (Int k = 1; k <= NRES && f >= 0; ++k) {
        TRAW21(1, one, mdiP.data(), k, ++j, held, wsub, f);
        const Int m = ICDR00(61, IPLOIN + k);
        if (m >= 1 && f >= 0) {
          // TRAW21 takes the value by reference, and LLSM78 reads coefficients back through that
          // same argument, so it is set again before each write.
          one = 1.0;
          TRAW21(1, one, mdiP.data(), m, ++j, held, wsub, f);
        }
        one = 1.0;
        // The input word holds the column number of the imaginary part. After the reordering that
        // part directly follows the real one, so a flag of 1 or 0 is enough.
        storeWord(61, IPLOAC + k, m >= 1 ? 1 : 0);
      }
      if (f >= 0) {
        // The closing call repeats element (1,1), which the first pass has already set to 1.0, so
        // it leaves the contents of P as they are.
        held[0] = 1;
        TRAW21(1, one, mdiP.data(), 1, 1, held, wsub, f);
      }
      if (f < 0) IERR = -2;
      else if (safe.IERR() < 0) IERR = -1;
    }
    // Unity times P is P itself, so no product is made and P becomes the L*-matrix.
    if (IERR == 0 && type == kUnityMatrix) {
      IPLSTA = P;
    } else if (IERR == 0) {
      const Int C = MPAR03(41, IPLSIN, 41, P, 41, 42, kRectangular, 1);
      Int f = 0;
      file = IFILE;
      if (safe.IERR() >= 0 && C > 0) ALSM03(41, C, file);
      if (safe.IERR() >= 0 && C > 0) MULT21(41, IPLSIN, 41, P, 41, C, 1, f);
      if (f < 0 || safe.IERR() < 0 || C < 1) {
        IERR = -2;
      } else {
        // These two calls come only after the product has succeeded; when it fails, neither L nor
        // P is passed to RESM03.
        RESM03(41, IPLSIN);
        RESM03(41, P);
        if (safe.IERR() > 0) safe.IERR() = 0;
        if (safe.IERR() < 0) IERR = -1;
        IPLSTA = C;
      }
    }
  }
  if (IERR < 0) {
    loadErrorBlock("SLCX78", IERR);
    writeMessage(" NLR     =" + intField(NLR, 8) + " IFILE   =" + intField(IFILE, 8));
    writeMessage(" IPLSIN  =" + intField(IPLSIN, 8) + " IPLOIN  =" + intField(IPLOIN, 8));
  }
  loadTrace(safe.IPSW08() > 2, false, "SLCX78");
}

// The result is a sum over the rows of L*: each nonzero coefficient in column IRES multiplies the
// load sums of the load case with that row number. RLSUM is cleared first, so after an error it
// holds zeros or the part summed so far.
void LLSM78(Int IRES, const Int* SUMS, const Int* MDI, std::span<Real> WSUB, Real* RLSUM,
            Int& IERR) {
  IERR = 0;
  std::fill(RLSUM, RLSUM + 6, 0.0);
  const MdiCopy mdi{MDI};
  const Int NWSUM = SUMS[2];
  // Both sizes stay 0 for a unity matrix, whose check rests on NWSUM alone: IRES 3 needs at least
  // 27 words of sums.
  Int NROW = 0, NCOL = 0;
  if (mdi.type() == kRectangular) {
    NROW = mdi.rowStart(mdi.NRP() + 1) - 1;
    NCOL = mdi.colStart(mdi.NCP() + 1) - 1;
  }
  static constexpr int kWords[6] = {0, 1, 2, 6, 7, 8};
  // Each load case owns nine consecutive words, so case 3 starts 18 words after the first. Words 3
  // to 5 of the nine are read but not used.
  auto addColumn = [&](Int c, Real factor) {
    Real s[9];
    if (!readRealWords(SUMS[0], SUMS[1] + 9 * (c - 1), 9, s)) return false;
    for (int k = 0; k < 6; ++k) RLSUM[k] += factor * s[kWords[k]];
    return true;
  };
  if (mdi.type() != kUnityMatrix && mdi.type() != kRectangular) {
    IERR = -4;
    writeMessage("     L-STAR IS OF WRONG TYPE =" + intField(mdi.type(), 5));
  } else if (IRES < 1 || (mdi.type() == kUnityMatrix && NWSUM < 9 * IRES) ||
             (mdi.type() == kRectangular && (IRES > NCOL || NWSUM < 9 * NROW))) {
    IERR = -3;
    writeMessage("     IRES is wrong or incompatible with other input");
    writeMessage("     NROW =" + intField(NROW, 8) + " NCOL =" + intField(NCOL, 8) +
                 " NWSUM =" + intField(NWSUM, 8));
  } else if (mdi.type() == kUnityMatrix) {
    if (!addColumn(IRES, 1.0)) IERR = -1;
  } else {
    Int held[5] = {0, 0, 0, 0, 0};
    for (Int i = 1; i <= NROW && IERR == 0; ++i) {
      Real v = 0.0;
      Int f = 0;
      TRAW21(-1, v, MDI, i, IRES, held, WSUB, f);
      // A zero coefficient costs no read of the sums, which matters when most cases do not enter a
      // combination.
      if (f < 0) IERR = -2;
      else if (v != 0.0 && !addColumn(i, v)) IERR = -1;
    }
  }
  if (IERR < 0) {
    loadErrorBlock("LLSM78", IERR);
    writeMessage("     IRES =" + intField(IRES, 8) + "  IADSUM =" + intField(SUMS[0], 6) +
                 intField(SUMS[1], 10) + intField(SUMS[2], 8));
  }
}

void WAVE84(Int IELT, Int& IERR) {
  IERR = 0;
  loadTrace(safe.IPSW08() > 2, true, "WAVE84");
  SuperelementWords se;
  bool failed = false;
  if (!se.read(IELT)) {
    IERR = -1;
  } else if (se.slot(61) <= 0) {
    CHGLIN(1);
    WRLINE(std::string_view(" *** INPUT ERROR *** "));
    WRLINE(std::string_view("     Loads are not given for the top level superelement."));
    // Combinations are checked only when this word is 0; with any other value the routine returns
    // 0 without looking at them.
    failed = true;
  } else if (se.mpar(3) == 0) {
    const Int IHLC = ICDR00(61, se.slot(61));
    std::vector<Real> area;
    if (!readCommandArea(globalCommand(1, globalCommandSlot("LOHI")), area)) IERR = -1;
    std::vector<Real> list(static_cast<std::size_t>(std::max<Int>(safe.NIWORK() / 3, 1)));
    for (std::size_t at = 0; IERR == 0 && at < area.size();) {
      // Each card begins with its word count, so the next one lies count plus one words on: a
      // count of 4 at position 0 puts the identification number at position 4 and the next card at
      // 5. A count below 1 ends the walk.
      const Int n = nearestInt(area[at]);
      if (n < 1) break;
      const Int IDLCOM = at + 4 < area.size() ? nearestInt(area[at + 4]) : 0;
      at += static_cast<std::size_t>(n) + 1;
      if (IDLCOM == 0) continue;
      Int length = 0, f = 0;
      Real par = 0.0;
      CARI80("LCOM", IDLCOM, 0, static_cast<Int>(list.size()), list, length, par, f);
      // Unlike in LCOM80, a card that is not given is an error here, since a LOHI command names
      // it.
      if (f != 0) {
        IERR = -2;
        break;
      }
      for (Int i = 0; i < length; ++i) {
        if (nearestInt(list[static_cast<std::size_t>(i)]) <= IHLC) continue;
        CHGLIN(1);
        WRLINE(std::string_view(" *** INPUT ERROR *** "));
        WRLINE("     Loadcase(s) defined in LCOM command with identification no. =" +
               intField(IDLCOM, 6));
        WRLINE(std::string_view("     do not exist on Input Interface or Load Files."));
        WRLINE(std::string_view("     Load combinations in LOMBIK may be wrong."));
        WRLINE("     The highest loadcase number found is =" + intField(IHLC, 6));
        failed = true;
        // One message per LCOM card is enough, so only its scan stops; the outer loop goes on and
        // reports the other cards too.
        break;
      }
    }
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
  }
  // A lookup or transfer failure keeps its own code, even if input errors were found before it.
  if (IERR == 0 && failed) {
    IERR = -8;
    writeMessage(" *** ERROR IN DIRECT INPUT OR S-FILE ***");
    writeMessage("     SEE FURTHER MESSAGE ON PRINT FILE");
  }
  if (IERR < 0) {
    loadErrorBlock("WAVE84", IERR);
    writeMessage("     IELT =" + intField(IELT, 6));
  }
  loadTrace(safe.IPSW08() > 2, false, "WAVE84");
}

// The read and write calls advance the local positions, so the loop itself only counts down the
// words left. With NWCD 250 and NBUFF 100 it moves 100, 100 and 50 words. An NWCD below 1 copies
// nothing and gives 0.
void NCDM01(Int IACD1, Int IPCD1, Int IACD2, Int IPCD2, Int NWCD, Int* BUFFER, Int NBUFF,
            Int& IERR) {
  IERR = 0;
  Int from = IPCD1, to = IPCD2;
  for (Int left = NWCD; left > 0 && IERR == 0;) {
    const Int n = std::min(NBUFF, left);
    // A buffer size below 1 must end here, because the count of words left would otherwise never
    // go down.
    if (n < 1 || safe.IERR() < 0) {
      IERR = -1;
      break;
    }
    controlData.MODECD = 2;
    NCDR01(IACD1, from, n, BUFFER);
    if (safe.IERR() >= 0) NCDW01(IACD2, to, n, BUFFER);
    if (safe.IERR() < 0) IERR = -1;
    left -= n;
  }
  if (IERR < 0) {
    writeMessage("     ERROR WHEN READING CD TO FROM BUFFER");
    writeMessage(" *** ERROR RETURN FROM NCDM01, IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
