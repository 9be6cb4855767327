// Equilibrium check. MPAC78 walks the subelements of a superelement, appending each index to a
// copy of the superelement's path, and records where each subelement's MACD lies. EQUI78 has
// MERR78 sum the subelements' internal forces, carries them to all freedoms through RVOI84
// (RINT), builds the external forces REXT* from the superelement's load matrix and the part of
// its mother's load combination that belongs to it, and hands REXT* - RINT to the residual
// print. The matrices of the check are released before it returns, also after a failure.
#include "retracking/equilibrium_check.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "retracking/displacement_recovery.hpp"
#include "retracking/internal_nodal_forces.hpp"
#include "retracking/residual_force_print.hpp"
#include "retracking/load_combination_blocks.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

// MPAC78 fills the PAC list in this array, and EQUI78 reads its first word there and passes the
// number on to the internal-force step.
constexpr Int kPacArray = 66;

// Word W of entry IELT, both counted from 1, in a table of NMPCD words per entry: with 10 words
// per entry, IELT 3 and W 2 give address 22. An IELT of 0 or less gives 0 without a read.
Int entryWord(Int IELT, Int W) {
  return IELT > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + W) : 0;
}

std::string macdRows(const Int* MACD) {
  std::string s;
  for (Int k = 0; k < kMacdWords; ++k) s += intField(MACD[k], 8);
  return s;
}

}  // namespace

void MPAC78(Int IELTS, Int IPL, Int IPMPAI, Int& IPMPAC, Int& IERR) {
  IERR = 0;
  if (safe.IPSW07() > 2) writeMessage("ENTERING MPAC78");
  if (safe.IPSW07() > 3)
    writeMessage("     IELTS =" + intField(IELTS, 8) + " IPL =" + intField(IPL, 8) + " IPMPAI =" +
                 intField(IPMPAI, 8));
  // The common exit: it sets the flag, prints the error lines for a negative one and closes the
  // trace.
  auto leave = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) {
      writeMessage(" *** ERROR RETURN FROM MPAC78");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
      writeMessage("     IELTS =" + intField(IELTS, 8) + " IPL =" + intField(IPL, 8) + " IPMPAI =" +
                   intField(IPMPAI, 8));
    }
    if (safe.IPSW07() > 2) writeMessage("LEAVING MPAC78");
  };
  Int IPMAR = 0, R1 = 0, flag = 0;
  // IPMAR and R1 found here are handed to every MARV70 lookup below, so this call must come first.
  MARP70(IELTS, IPL, IPMAR, R1, flag);
  if (safe.IERR() < 0) return leave(-1);
  if (flag != 0) return leave(-2);
  Int H = IELTS;
  // With a branch path the list belongs to the superelement at the end of that path, whose number
  // is word 1 of its MACD. Any non-zero lookup flag is an error here, while the subelement loop
  // accepts flag 1.
  if (IPMPAI > 0) {
    Int IPMACD = 0;
    MARV70(IPMPAI, IPMAR, R1, IPMACD, flag);
    if (flag != 0) return leave(-2);
    H = ICDR00(retrackArray::MACD, IPMACD);
  }
  const Int NSE = entryWord(H, mpcdWord::NSE);
  if (safe.IERR() < 0) return leave(-1);
  if (NSE < 0) return leave(0);
  IPMPAC = IACD03(kPacArray, NSE);
  // The superelement's own path, copied behind a new pair of array 36 with room for one index.
  std::vector<Int> path;
  if (IPMPAI > 0) {
    const Int first = ICDR00(retrackArray::MPAI, IPMPAI), end = ICDR00(retrackArray::MPAI, IPMPAI + 1);
    if (safe.IERR() < 0) return leave(-1);
    // The pair holds the first position and one past the last, so their difference is the path
    // length; 0 is allowed, a negative length or one above NIWORK is not.
    if (end - first < 0 || end - first > safe.NIWORK()) return leave(-2);
    path.assign(static_cast<std::size_t>(end - first), 0);
    Int ip = first;
    if (!path.empty()) NCDR01(retrackArray::MAI, ip, end - first, path.data());
  }
  const Int n = static_cast<Int>(path.size());
  const Int pair = IACD03(retrackArray::MPAI, 2);
  const Int start = IACD03(retrackArray::MAI, n + 1);
  // The new pair already spans the extra index. With n = 2 and start = 500 it is 500 and 503: the
  // copied path fills 500 and 501, and the loop below writes 502 before each lookup.
  const Int ends[2] = {start, start + n + 1};
  Int ip = pair;
  NCDW01(retrackArray::MPAI, ip, 2, ends);
  ip = start;
  if (n > 0) NCDW01(retrackArray::MAI, ip, n, path.data());
  if (safe.IERR() < 0) return leave(-1);
  // Only the last word of the copied path changes from one subelement to the next: path 4, 2
  // becomes 4, 2, 1, then 4, 2, 2, and so on. The caller's own path is never written.
  for (Int i = 1; i <= NSE; ++i) {
    ip = start + n;
    SCDW00(retrackArray::MAI, ip, i);
    Int IPMACD = 0;
    MARV70(pair, IPMAR, R1, IPMACD, flag);
    if (flag < 0) return leave(-2);
    // Flag 1 or a position below 1 is recorded as 0, so the list keeps one word per subelement and
    // word i always belongs to subelement i.
    if (flag == 1 || IPMACD < 1) IPMACD = 0;
    ip = IPMPAC + i - 1;
    SCDW00(kPacArray, ip, IPMACD);
    if (safe.IERR() < 0) return leave(-1);
  }
  leave(0);
}

void EQUI78(Int IELTS, Int ILASTR, Int* MACD, Int IPMPAC, Int IPMPA, Int IOPEQU, Int ILOOP, Int& IERR) {
  IERR = 0;
  const std::string dashes(100, '-');
  auto inputs = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELTS  = " + intField(IELTS, 8) + "     ILASTR = " + intField(ILASTR, 8));
    writeMessage("     MACD   = " + macdRows(MACD));
    writeMessage("     IPMPAC = " + intField(IPMPAC, 8) + "     IPMPA  = " + intField(IPMPA, 8) +
                 "     IOPEQU = " + intField(IOPEQU, 8));
  };
  if (safe.IPSW07() > 2) {
    writeMessage(dashes);
    writeMessage("ENTERING SUBROUTINE EQUI78");
    writeMessage(dashes);
  }
  if (safe.IPSW07() > 3) inputs();
  // 0 stands for a matrix that does not exist; release() relies on this and passes over such
  // entries.
  Int RINT = 0, REXT = 0, RES = 0, IPRIS = 0, IPRII = 0, IPRIR = 0;
  // Releases the matrices of the check that exist; false when a release failed. RINT(R)* stays
  // when it became MACD(7) (a subelement gave a W*); else nothing refers to it afterwards.
  auto release = [&]() {
    bool ok = true;
    // MACD(7) now refers to this matrix, so its number is dropped from the release list; releasing
    // it would leave MACD(7) pointing at a matrix that is gone.
    if (IPRIR > 0 && MACD[6] == IPRIR) IPRIR = 0;
    for (Int* p : {&RINT, &REXT, &RES, &IPRIS, &IPRII, &IPRIR}) {
      if (*p <= 0) continue;
      const Int before = safe.IERR();
      if (before < 0) return false;
      RESM03(41, *p);
      if (safe.IERR() < 0) ok = false;
      *p = 0;
    }
    return ok;
  };
  auto leave = [&](Int flag, bool warn) {
    IERR = flag;
    // A failed release sets -8 only when there is no earlier flag, so the first cause is the one
    // reported.
    if (!release() && IERR == 0) IERR = -8;
    // The warning can also appear with flag 0: the split-run exit passes warn = true without an
    // error.
    if (IERR != 0 || warn) {
      writeMessage(" *** ERROR RETURN FROM EQUI78     ERROR FLAG = " + intField(IERR, 5));
      inputs();
      writeMessage("     IERR   = " + intField(IERR, 5));
      TABHDG({}, 0);
      CHGPAG(0);
      CHGLIN(1);
      WRLINE(std::string_view(" *** WARNING *** Equivalence check was not performed for this superelement."));
      if (IOPEQU == 2 || IOPEQU == 3)
        WRLINE(std::string_view("     The reason may be that restrictions described in Users Manual are violated."));
    } else {
      TABHDG({}, 0);
    }
    if (safe.IPSW07() > 2) {
      writeMessage(dashes);
      writeMessage("LEAVING SUBROUTINE EQUI78");
      writeMessage(dashes);
    }
  };
  const Int IELT = MACD[0];
  if (IOPEQU == 1 || IOPEQU == 4) {
    // For IOPEQU 1 and 4 the first PAC word decides whether there is anything to check. Without a
    // list, or with 0 in that word, the routine ends with flag 0 and no warning.
    const Int first = IPMPAC > 0 ? ICDR00(kPacArray, IPMPAC) : 0;
    if (safe.IERR() < 0) return leave(-2, false);
    if (first <= 0) return leave(0, false);
  }
  const Int IFILE = ICDR00(58, 19);
  if (safe.IERR() < 0) return leave(-2, false);
  Int flag = 0;
  if (equi78InternalForces)
    equi78InternalForces(ILASTR, MACD, kPacArray, IPMPAC, IPMPA, IOPEQU, IPRIS, IPRII, IPRIR, flag);
  else
    MERR78(ILASTR, MACD, kPacArray, IPMPAC, IPMPA, IOPEQU, IPRIS, IPRII, IPRIR, flag);
  if (flag < 0) return leave(-20, false);
  // RINT: the internal forces carried to all freedoms. The copy computes from the three parts
  // only: a stored displacement result in word 10 must not stand in for them.
  std::array<Int, kMacdWords> copy{};
  // Copied after the internal-force step, so a MACD(7) set there is included. The changes below
  // touch words 3, 4, 5 and 10 of the copy, not the caller's MACD.
  for (Int k = 0; k < kMacdWords; ++k) copy[static_cast<std::size_t>(k)] = MACD[k];
  copy[2] = IPRIS;
  copy[3] = IPRII;
  copy[4] = IPRIR;
  copy[9] = 0;
  Int NRH = 0;
  RVOI84(copy.data(), IFILE, 41, RINT, 42, NRH, flag);
  if (flag < 0) return leave(-20, false);

  const Int K = entryWord(IELT, mpcdWord::IPMPLC);
  // Offsets from word 1 of the block: K + 12 is word 13 and K + 102 is word 103. Without a block P
  // is 0, and the external forces are set to zero further down.
  const Int p13 = K > 0 ? ICDR00(kMplcdArray, K + 12) : 0;
  const Int P = K > 0 ? ICDR00(kMplcdArray, K + 102) : 0;
  const Int NNOD = ICDR00(13, p13), ownIlt = ICDR00(13, p13 + 7);
  if (safe.IERR() < 0) return leave(-2, false);
  REXT = MPAR03(41, RINT, 41, RINT, 41, 42, 5, 1);
  if (safe.IERR() < 0 || REXT <= 0) {
    // Set to 0 so that release() does not try to free a matrix whose creation failed.
    REXT = 0;
    return leave(-3, false);
  }
  Int file = IFILE;
  ALSM03(41, REXT, file);
  if (safe.IERR() < 0) return leave(-3, false);

  // The superelement's place under its mother.
  Int ISE = 0, IPL = 0, ILT = -1, IP29M = -1, IP30M = -1;
  // Records are counted from 1, NMPMAR words each; word 2 gives the load pointer at the top, word
  // 3 the start IPMAR of the set's entries in MARS.
  const Int rec38 = safe.NMPMAR() * (ILASTR - 1);
  if (IPMPA <= 0) {
    IPL = ICDR00(retrackArray::MPMARS, rec38 + 2);
    if (safe.IERR() < 0) return leave(-4, false);
  } else {
    const Int first = ICDR00(retrackArray::MPAI, IPMPA), end = ICDR00(retrackArray::MPAI, IPMPA + 1);
    const Int IPMAR = ICDR00(retrackArray::MPMARS, rec38 + 3);
    if (safe.IERR() < 0 || end - first < 1) return leave(-5, false);
    // The last index of the path is the number of this superelement within its mother: path 4, 2,
    // 3 gives ISE = 3 and the mother's path 4, 2.
    ISE = ICDR00(retrackArray::MAI, end - 1);
    Int mother = 0;
    // A path of one index means the mother is the top superelement, whose MACD position is read
    // directly at IPMAR.
    if (end - first == 1) {
      mother = ICDR00(retrackArray::MARS, IPMAR);
      if (safe.IERR() < 0) return leave(-5, false);
    } else {
      // The mother is reached by the path without its last index; the path is put back after.
      Int ip = IPMPA + 1;
      SCDW00(retrackArray::MPAI, ip, end - 1);
      if (safe.IERR() < 0) return leave(-5, false);
      Int at = 0, ioff = 1, f = 0;
      SEEK70(IPMPA, IPMAR, entryWord(IELTS, mpcdWord::IPMPLC) > 0 ? elementSlot(IELTS, kSlotTableStart) : 0,
             -1, at, ioff, f);
      // The end is written back before the result flag of SEEK70 is looked at, so a failed search
      // still leaves the path whole for later users.
      ip = IPMPA + 1;
      SCDW00(retrackArray::MPAI, ip, end);
      if (safe.IERR() < 0) return leave(-6, false);
      if (f < 0) return leave(-20, false);
      mother = at > 0 ? ICDR00(retrackArray::MARS, at) : 0;
      // ioff counts the MACD records from 1 at the position found: with ioff = 3 the mother's
      // record starts two record lengths further on.
      if (mother > 0) mother += (ioff - 1) * safe.NMACD();
    }
    if (safe.IERR() < 0 || mother < 1) return leave(-5, false);
    const Int motherElement = ICDR00(retrackArray::MACD, mother);
    IPL = ICDR00(retrackArray::MACD, mother + 1);
    if (safe.IERR() < 0) return leave(-5, false);
    // The values of -1 stay in place when the mother has no positive NSE.
    if (entryWord(motherElement, mpcdWord::NSE) > 0) {
      IP29M = elementSlot(motherElement, 29);
      IP30M = elementSlot(motherElement, 30);
      ILT = ICDR00(13, elementSlot(motherElement, mplcdSlot::IPMPAR) + 7);
    }
    if (safe.IERR() < 0) return leave(-5, false);
  }

  Int mode = 0;
  const bool split = SPLT00("GET", "SPLIT", mode) && mode > 0;
  if (split) {
    // In a split run a superelement whose own ILT word is not -1 is left out: flag 0, but with the
    // warning.
    if (ownIlt != -1) return leave(0, true);
    ILT = -1;
  }
  // Three sources of REXT*: no load matrix gives zeros, so the residual becomes -RINT; a split run
  // multiplies P by the matrix in word 2 of its own MACD; otherwise MMLJ78 works with the mother's
  // load pointer IPL and the number ISE.
  if (P <= 0) {
    ZERO21(41, REXT, flag);
  } else if (split) {
    MULT21(41, P, 41, MACD[1], 41, REXT, 1, flag);
  } else {
    Int used = 0;
    MMLJ78(41, P, IPL, ILT, ISE, 41, REXT, IP29M, IP30M, 1, 0, used, flag);
  }
  if (flag < 0) return leave(-20, false);
  if (safe.IPSW07() > 5) {
    writeMessage(" DUMP OF THE EXTERNAL NODAL FORCES, REXT* :");
    PRSM05(41, REXT, 5);
    if (safe.IERR() < 0) return leave(-1, false);
  }

  // Created with the same arguments as REXT, so operands and result of the subtraction below are
  // partitioned alike.
  RES = MPAR03(41, RINT, 41, RINT, 41, 42, 5, 1);
  if (safe.IERR() < 0 || RES <= 0) {
    RES = 0;
    return leave(-7, false);
  }
  file = IFILE;
  ALSM03(41, RES, file);
  if (safe.IERR() < 0) return leave(-7, false);
  ADDM21(41, REXT, 41, RINT, 41, RES, -1, flag);
  if (flag < 0) return leave(-20, false);
  if (safe.IPSW07() > 4) {
    writeMessage(" THE DIFFERENCE BETWEEN THE INTERNAL AND ");
    writeMessage("EXTERNAL FORCES:");
    PRSM05(41, RES, 5);
    if (safe.IERR() < 0) return leave(-1, false);
  }
  // The residual is formed for every ILOOP, so its failures are flagged also when nothing is
  // printed. Printing must happen before leave(), which releases RES.
  if (ILOOP > 4) {
    if (equi78ResidualPrint)
      equi78ResidualPrint(RES, NNOD, ILT, ISE, flag);
    else
      PDIF78(RES, K, 55, NNOD, IPL, ILT, ISE, IP29M, IP30M, flag);
    if (flag < 0) return leave(-20, false);
  }
  leave(0, false);
}

}  // namespace pelmox
