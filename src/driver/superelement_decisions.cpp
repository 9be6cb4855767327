// Decisions of the superelement computation control (see the header).
#include "driver/superelement_decisions.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/result_selection.hpp"
#include "model/record_directory.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"
#include "superelement/saved_working_files.hpp"

namespace pelmox {

namespace {

// Common error report of the routines in this part of the driver. Callers set IERR first and pass
// it as the flag, so the printed flag is the one they return. PARAMETERS is a finished line that
// the caller has built from its own input.
void errorReturn(std::string_view routine, Int flag, const std::string& parameters,
                 int blanks = 3) {
  writeMessageBlanks(blanks);
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage(parameters);
}

std::string ielt(Int IELT) { return "     IELT =" + intField(IELT, 8); }

// A line on the print file, copied to the maintenance unit.
void printAndCopy(std::string_view line) {
  WRLINE(line);
  PRTTXT(7, line);
}

}  // namespace

// ISTIF 0 and 2 settle JSST at once. With ISTIF 1 the answer comes from the superelement's own
// DYMA at level 1, and at other levels from its subelements, searched in list order until one has
// a non-zero STIF flag.
void SSCL81(Int IELT, Int LEVEL, Int& ISTIF, Int& JSST, Int& IERR) {
  ISTIF = JSST = 0;
  IERR = 0;
  // The lambda lets each early return reach the common end below, where a data-handling failure
  // not yet reported turns IERR 0 into -1 and the error report is written.
  [&] {
    Int f = 0;
    CARP80("CMAS", 0, 5, ISTIF, f);
    // A failed lookup gives -1 when data handling itself has failed and otherwise -4, the same
    // code as a value outside 0 to 2. ISTIF is zeroed here, while an out-of-range value stays in
    // ISTIF for the caller.
    if (f < 0) {
      IERR = safe.IERR() < 0 ? -1 : -4;
      ISTIF = 0;
      return;
    }
    if (ISTIF < 0 || ISTIF > 2) {
      IERR = -4;
      return;
    }
    if (ISTIF == 0) return;
    if (ISTIF == 2) {
      JSST = 1;
      return;
    }
    const Int master = masterElement(IELT);
    if (master < 1) {
      IERR = -1;
      return;
    }
    const Int e = mplcdStart(master);
    if (LEVEL == 1) {
      std::vector<Real> area;
      const CommandTriple t =
          superelementCommand(readMplcdSlot(e, 73), superelementCommandSlot("DYMA"));
      if (!readCommandArea(t, area)) {
        IERR = -1;
        return;
      }
      JSST = firstInstanceValue(area, 3);
      return;
    }
    // Without a subelement list (slot 14 is 0) the loop does not run, and JSST stays 0 with IERR
    // 0.
    const Int nse = elementEntryWord(master, 1), list = readMplcdSlot(e, 14);
    for (Int k = 0; k < nse && list > 0; ++k) {
      Int open = 0, file = 0, f2 = 0;
      const Int sub0 = ICDR00(14, list + k);
      // The subelement's KCTR and its flag vector are read between this call and MACL02, while its
      // data file is attached. OPEN records whether there is a file to close afterwards.
      LRMD09(sub0, open, file, f2);
      if (f2 < 0) {
        IERR = -2;
        return;
      }
      const Int sub = masterElement(sub0);
      const Int kctr = sub > 0 ? readMplcdSlot(mplcdStart(sub), 60) : 0;
      Int stif[3] = {0, 0, 0};
      if (kctr >= 1) {
        // Entry n of KCTR starts at kctr + 3 * (n - 1), so 27 leads to entry 10, STIF. Its three
        // words are array, address and length.
        Int ip = kctr + 27;
        NCDR01(60, ip, 3, stif);
      }
      const Int word1 = stif[2] > 0 ? ICDR00(stif[0], stif[1]) : 0;
      // The file is closed before the error tests, so that the returns with -1 and -3 below do not
      // leave it open.
      if (open > 0) MACL02(file);
      if (safe.IERR() < 0) {
        IERR = -1;
        return;
      }
      if (kctr < 1) {
        IERR = -3;
        return;
      }
      // A completed flag (positive) counts as well as a requested one (negative), and the first
      // such subelement ends the search.
      if (word1 != 0) {
        JSST = 1;
        return;
      }
    }
  }();
  if (IERR == 0 && safe.IERR() < 0) IERR = -1;
  if (IERR < 0) errorReturn("SSCL81", IERR, ielt(IELT) + " LEVEL =" + intField(LEVEL, 5));
}

void STAN80(Int ISELTY, Real* ARR, Int NARR, Int& ISTATA, Int& IERR) {
  ISTATA = 0;
  IERR = 0;
  Int IRTYP = 0, f = 0, found = 0;
  CARP80("RTYP", 0, 2, IRTYP, f);
  // Flag -4 from the RTYP lookup is not taken as a failure, so ITOP is still looked up. The same
  // flag from the ITOP lookup is not cleared and ends in IERR -2.
  if (f == -4) f = 0;
  if (f >= 0)
    CARD80("ITOP", 0, NARR, std::span<Real>(ARR, static_cast<std::size_t>(NARR)), found, f);
  if (f < 0) {
    IERR = -2;
    errorReturn("STAN80", IERR, "     ISELTY =" + intField(ISELTY, 8));
    return;
  }
  // Without ITOP the type does not matter and IRTYP must be exactly 0. With ITOP the type must be
  // listed and IRTYP must be below 1: for ISELTY 12 and ITOP values 7 and 12, IRTYP 0 gives ISTATA
  // 1 and IRTYP 1 gives 0.
  if (found == 0) {
    ISTATA = IRTYP == 0 ? 1 : 0;
    return;
  }
  for (Int k = 0; k < found; ++k)
    if (nearestInt(ARR[k]) == ISELTY && IRTYP < 1) ISTATA = 1;
}

void CTRU80(Int IRTOP, Int& IERR) {
  IERR = 0;
  const Int vector[5] = {-1, IRTOP == 1 ? -1 : 0, 0, -1, 0};
  Int ip = IACD03(62, 5);
  // The address is kept apart because IP is passed by reference to the write, while the MCTR entry
  // needs the start of the vector.
  const Int first = ip;
  NCDW01(62, ip, 5, vector);
  const Int triple[3] = {62, first, 5};
  // MCTR entries are three words long, so entry 2 starts at word 4. It is written after the vector
  // it points to.
  Int at = 4;
  NCDW01(59, at, 3, triple);
  if (safe.IERR() < 0) {
    IERR = -1;
    errorReturn("CTRU80", IERR, "     IRTOP =" + intField(IRTOP, 5));
  }
}

// Works in three steps: collect the demands of the analysis, merge them into the ODIS values, then
// write the values back. A superelement that relied on the global ODIS gets its own copy, so the
// global command keeps its values for the others.
void ODIL80(Int IELT, Int ITOPLV, Int IMODS, Int ITYP, Int ISOLM, Int& IERR) {
  IERR = 0;
  [&] {
    const Int e = mplcdStart(IELT);
    const bool disp = recordDirectory(e, "BNDISPL")[1] != 0;
    const bool load = recordDirectory(e, "BNLOAD")[1] != 0;
    Int CALTYP = 0, matr2 = 0, matr5 = 0, KSTORE = 0, f = 0;
    bool keepStiffness = false;  // the structure's stiffness is read before the solution
    // FRSP, MATR, RIGD and CMAS are consulted at the top level alone. Below it their values stay 0
    // and add no demand.
    if (ITOPLV == 0) {
      CARP80("FRSP", 0, 1, CALTYP, f);
      if (f == -4) f = 0, CALTYP = 0;
      if (f >= 0) CARP80("MATR", 0, 2, matr2, f);
      if (f == -4) f = 0, matr2 = 0;
      if (f >= 0) CARP80("MATR", 0, 5, matr5, f);
      if (f == -4) f = 0, matr5 = 0;
      // The rigid-body check of the structure reads its stiffness before the solution: a RIGD
      // command for the top keeps it, as a stiffness request of MATR does.
      if (f >= 0) {
        Real card[16] = {};
        Int found = 0;
        CARD80("RIGD", IELT, 16, std::span<Real>(card, 16), found, f);
        if (f == -4) f = 0, found = 1;  // too many values: the check itself refuses the card
        keepStiffness = found > 0;
      }
      // So does the storing half of the pile interaction, which hands the stiffness over.
      if (f >= 0) {
        Int pile = 0;
        CARP80("CMAS", 0, 9, pile, f);
        if (f == -4) f = 0, pile = 0;
        keepStiffness = keepStiffness || pile == 1;
      }
    }
    if (f >= 0) RSEL78(IELT, 9, KSTORE, f);
    if (f < 0) {
      IERR = -2;
      return;
    }
    // Index k stands for ODIS value k; 1 means no demand and a negative number is the value
    // wanted. Later assignments override earlier ones: with IMODS 1 and ITYP 2 below the top
    // level, demand[1] goes from -1 to -2 while demand[2] stays -1.
    std::array<Int, 11> demand;
    demand.fill(1);
    if (IMODS == 1) demand[1] = demand[2] = -1;
    if (IMODS == 2) demand[2] = -1;
    if (ITYP == 2 && ITOPLV != 0) demand[1] = -2;
    if (ITOPLV == 0) {
      if (CALTYP == 2 || CALTYP == 4) demand[1] = -2;
      if (matr2 > 0 || keepStiffness) demand[1] = -2;
      if (matr5 > 0) demand[2] = -2;
    }
    if (disp && !load) demand[3] = -2;
    if (ISOLM != 0) demand[3] = -2, demand[7] = -1;
    if (KSTORE > 0) demand[7] = -1;
    bool any = false;
    for (int k = 1; k <= 10; ++k) any = any || demand[k] < 0;
    // Leaving here, before ODIS is read, means that a missing or oversized ODIS is an error (-5)
    // only when something is demanded.
    if (!any) return;
    Int start = readMplcdSlot(e, 73);
    const CommandTriple own = superelementCommand(start, superelementCommandSlot("ODIS"));
    const CommandTriple global = globalCommand(1, globalCommandSlot("ODIS"));
    const CommandTriple src = own.given() ? own : global;
    if (safe.IERR() < 0) {
      IERR = -1;
      return;
    }
    if (src.length < 1 || src.length > 20) {
      IERR = -5;
      return;
    }
    std::vector<Real> area;
    if (!readCommandArea(src, area)) {
      IERR = -1;
      return;
    }
    for (int k : {1, 2, 3, 7}) {
      if (demand[k] >= 0 || static_cast<std::size_t>(k) >= area.size()) continue;
      const Int stored = nearestInt(area[static_cast<std::size_t>(k)]);
      // In the superelement's own ODIS a demand fills only a value that is 0, so a given value
      // stands. Values from the global ODIS give way unless negative. For a demand of -2, an own
      // value 1 stays 1, a global 1 becomes -2, and a stored -1 is kept in both cases.
      if (own.given() ? stored == 0 : stored >= 0)
        area[static_cast<std::size_t>(k)] = Real(demand[k]);
    }
    CommandTriple target = own;
    if (!own.given()) {
      // A superelement without a command table gets one of 210 words (70 commands of three words).
      // It is zeroed, so that its other commands read as not given, and its address goes into
      // MPLCD slot 73, which is word e + 72.
      if (start < 1) {
        start = IACD03(73, 210);
        Int ip = start;
        CDAC01(73, ip, 210, 0);
        Int slot = e + 72;
        SCDW00(12, slot, start);
      }
      Int file = ICDR00(58, 1);
      target = {file, IAMD03(file, src.length), src.length};
      const Int triple[3] = {target.file, target.address, target.length};
      Int ip = start + 3 * (superelementCommandSlot("ODIS") - 1);
      NCDW01(73, ip, 3, triple);
    }
    // The superelement's own ODIS is overwritten in place; a copy of the global one goes to the
    // area just allocated.
    Int ip = target.address;
    MAWT02(target.file, ip, target.length, area.data());
    if (safe.IERR() < 0) IERR = -1;
  }();
  if (IERR < 0)
    errorReturn("ODIL80", IERR,
                ielt(IELT) + " ITOPLV =" + intField(ITOPLV, 5) + " IMODS =" + intField(IMODS, 3) +
                    " ITYP =" + intField(ITYP, 3) + " ISOLM =" + intField(ISOLM, 3),
                1);
}

void CTCH80(Int IGF, Int IDISPV, Int& IERR) {
  IERR = 0;
  // A word of 0 or less means that no RETR is active, and MCTR is then left alone.
  const Int retr = ICDR00(56, 15);
  if (safe.IERR() < 0) {
    IERR = -1;
    errorReturn("CTCH80", IERR,
                "     IGF =" + intField(IGF, 5) + " IDISPV =" + intField(IDISPV, 5));
    return;
  }
  if (retr <= 0) return;
  bool warned = false;
  // The two warnings exclude each other, since this one needs IDISPV below 1 and the next needs
  // exactly 1.
  if (IGF > 0 && IDISPV < 1) {
    CHGLIN(1);
    printAndCopy(" *** WARNING ***  RETR command is given.");
    printAndCopy("     Static solution and retracking cannot be performed with generalised");
    printAndCopy("     degrees of freedom from component mode synthesis reduction present.");
    warned = true;
  }
  if (IDISPV == 1) {
    CHGLIN(1);
    printAndCopy(" *** WARNING ***  RETR command is given.");
    printAndCopy("     Static solution and retracking cannot be performed when");
    printAndCopy("     DISPVC = 1 in MATR command.");
    printAndCopy("     Retracking of external displacements may be performed ");
    printAndCopy("     in a later restart run.");
    warned = true;
  }
  if (!warned) return;
  // Word 22 starts MCTR entry 8 (3 * 7 + 1). Its three words are zeroed, and the run goes on with
  // IERR 0 because this is a warning.
  Int ip = 22;
  CDAC01(59, ip, 3, 0);
  writeMessage(" *** WARNING FROM CTCH80");
  writeMessage("     ERROR FLAG =" + intField(0, 5));
  if (safe.IERR() < 0) IERR = -1;
}

void DTCH80(Int IELT, Int ITYP, bool NEWLOA, Int& IERR) {
  IERR = 0;
  const Int e = mplcdStart(IELT);
  // The slots show which matrices exist. If none of them is set, the whole check is passed over
  // and IERR stays 0.
  const Int k107 = readMplcdSlot(e, 107), k117 = readMplcdSlot(e, 117), k122 = readMplcdSlot(e, 122),
            k115 = readMplcdSlot(e, 115), k112 = readMplcdSlot(e, 112), k170 = readMplcdSlot(e, 170);
  // Either slot will do as the load matrix; slot 115 is taken first.
  const Int loadSlot = k115 != 0 ? k115 : k112;
  if (safe.IERR() < 0) {
    IERR = -1;
  } else if (k107 != 0 || k117 != 0 || k122 != 0 || loadSlot != 0 || k170 != 0) {
    Int NEIG = 0, CALTYP = 0, mark = 0, f = 0;
    // The lengths of the four eigenvalue commands are added up; the tests below use only whether
    // the sum is above 0.
    for (std::string_view name : {"EIGL", "EIGH", "EIGS", "EIGC"})
      NEIG += globalCommand(1, globalCommandSlot(name)).length;
    DINP80(globalCommandSlot("FRSP"), 1, CALTYP, f);
    if (f >= 0 && CALTYP >= 3) DIPS80(globalCommandSlot("LOHI"), 2, mark, f);
    if (f < 0) {
      IERR = -2;
    } else {
      const bool direct = CALTYP == 2 || CALTYP == 4;
      const bool initial = CALTYP >= 3 && mark > 0;
      // Slot 117 can stand in for slot 107 in an eigenvalue solution, but not for a direct
      // response (CALTYP 2 or 4) or prescribed motion. With slot 107 empty and slot 117 set, NEIG
      // above 0 alone passes, while CALTYP 2 makes NOSTIFF true.
      const bool noStiff =
          (k107 == 0 && k117 == 0 && NEIG > 0) || (k107 == 0 && direct) || (k107 == 0 && ITYP > 0);
      const bool noMass = k122 == 0 && (NEIG > 0 || direct || initial || ITYP >= 2);
      // Loads that are read in this restart (NEWLOA) make up for a missing load matrix.
      const bool noLoad = CALTYP > 0 && loadSlot == 0 && !NEWLOA;
      if (noStiff || noMass || noLoad) {
        const bool eigImpossible = NEIG > 0 && (noStiff || noMass);
        const bool forcImpossible =
            (CALTYP > 0 && noLoad) || (direct && (noStiff || noMass)) || (initial && noMass);
        const bool newEig = (CALTYP == 1 || CALTYP == 3) && NEIG == 0;
        const bool motionStiff = ITYP > 0 && k107 == 0 && (ITYP == 1 || ITYP == 3);
        const bool motionMass = ITYP >= 2 && k122 == 0;
        CHGLIN(1);
        WRLINE(std::string_view(" *** ERROR *** "));
        if (noStiff)
          WRLINE(std::string_view("     Top level superelement has no stiffness matrix."));
        if (noMass) WRLINE(std::string_view("     Top level superelement has no mass matrix."));
        if (noLoad) WRLINE(std::string_view("     Top level superelement has no load matrix."));
        if (eigImpossible)
          WRLINE(std::string_view("     Eigenvalue solution can not be performed."));
        if (forcImpossible)
          WRLINE(std::string_view("     Forced response solution can not be performed."));
        if (initial && noMass)
          WRLINE(std::string_view("     Initial conditions requier mass matrix."));
        if (motionStiff)
          WRLINE(std::string_view("     Prescribed displacements require stiffness matrix."));
        if (motionMass)
          WRLINE(std::string_view("     Prescribed accelerations require mass matrix."));
        CHGLIN(1);
        WRLINE(std::string_view("     Top level superelement has to be recomputed."));
        // Missing stiffness or mass calls for recomputing the matrices, so that advice takes
        // precedence. The restart with new loads is suggested when the load matrix is the only
        // thing missing.
        if (noStiff || noMass) {
          WRLINE(std::string_view("     Restart with RTOP = 1 in CMAS command reading only "));
          WRLINE(std::string_view("     the top level input interface file."));
          if (newEig) WRLINE(std::string_view("     New eigenvalue solution must be done."));
          if (noMass)
            WRLINE(
                std::string_view("     Give IMAS in DYMA command (or nodal masses on top level)."));
        } else {
          WRLINE(std::string_view("     Restart with new loads (RTOP = 2 in CMAS command)"));
        }
        IERR = -3;
      }
    }
  }
  if (IERR < 0) errorReturn("DTCH80", IERR, ielt(IELT) + " ITYP =" + intField(ITYP, 3), 1);
}

void NLCT80(Int IELT, Int& IERR) {
  IERR = 0;
  const Int e = mplcdStart(IELT);
  const Int mpcd = readMplcdSlot(e, 13), kctr = readMplcdSlot(e, 60);
  Int flag = 0;
  // KCTR entry 4 (RED) starts at kctr + 9, and offset 4 is the fifth word of its vector. Only
  // exactly -1 sets the flag; a positive, completed value gives 0.
  if (kctr > 0) {
    Int red[2] = {0, 0};
    Int ip = kctr + 9;
    NCDR01(60, ip, 2, red);
    if (red[0] != 0 && ICDR00(red[0], red[1] + 4) == -1) flag = 1;
  }
  // The flag is written even when it is 0, which clears a 1 left from an earlier call.
  if (mpcd > 0) {
    Int ip = mpcd + 35;
    SCDW00(13, ip, flag);
  }
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessage(" *** ERROR FROM NLCT80 ***");
    writeMessageBlanks(2);
  }
}

}  // namespace pelmox
