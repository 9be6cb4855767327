// Initialisation phase: version table and banner, data-handling parameters, working files,
// the matrix-data file table, page headings and the reading of the analysis commands.
#include "control/program_parameters.hpp"
#include "driver/initialisation_phase.hpp"

#include <array>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/command_reader.hpp"
#include "control/line_helpers.hpp"
#include "driver/final_save.hpp"
#include "driver/input_prescan.hpp"
#include "parallel/speed_estimate.hpp"
#include "driver/main_driver.hpp"
#include "driver/run_start.hpp"
#include "control/superelement_lookup.hpp"
#include "driver/working_files.hpp"
#include "elements/numeric_constants.hpp"
#include "parallel/named_variables.hpp"
#include "results/toolkit_version.hpp"
#include "platform/units.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/print_module.hpp"
#include "shell/program_start_stop.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {
namespace {

// Control-data array that holds the matrix-data file table; MDFI80 measures it and fills it when
// it is too short.
constexpr Int kMdfiArray = 58;
// Written to the array as one block, so the position of a value is its word number. Initialisers
// beyond kMdfiWords fail to compile, but missing ones become 0 without a message: change the list
// and the constant together.
constexpr std::array<Int, kMdfiWords> kMdfiDefaults = {
    1, 1, 4, 1, 1, 1, 1, 1, 1, 1, 1, 4, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2,
    3, 1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 3, 1, 1, 3, 2, 1, 3, 1, 1, 1, 1, 4};

using VersionRoutine = void (*)(std::string&, std::string&, std::string&, std::string&,
                                std::string&, std::string&);

// Returns void so that MDFI80 can leave with "return mdfiError(IERR)" at each failed data-handling
// call.
void mdfiError(Int& IERR) {
  IERR = -1;
  writeMessageBlanks(2);
  writeMessage(" *** ERROR RETURN FROM MDFI80");
  writeMessage("     ERROR FLAG =" + intField(IERR, 4));
}

}  // namespace

// Puts back the default member values, among them firstCall, on which INIT91 decides whether to
// print the version table and banner.
void resetInitialisationState() { initialisationState = InitialisationState{}; }

void PRLV91(Int UNIT, std::span<const std::string> TITLE) {
  const std::string indent(15, ' ');
  writeUnitLine(UNIT, indent + "Library     Version    Impl.Upd   Release date");
  // Array order is the order of the printed rows. A routine added here must take the same six
  // strings.
  const std::array<VersionRoutine, 7> rows = {&VERS30, &ZUFVER, &KELVER,
                                              &QFX_VERSION, &VRSQLM, &VRSDOM, &VRSPRL};
  for (VersionRoutine routine : rows) {
    // Declared inside the loop so that each routine starts from blank fields and no text of the
    // previous row can remain. Title and remark are needed for the call but not printed.
    std::string name(12, ' '), title(100, ' '), version(11, ' '), update(11, ' '),
        remark(100, ' '), date(11, ' ');
    routine(name, title, version, update, remark, date);
    writeUnitLine(UNIT, indent + padded(name, 12) + padded(version, 11) + padded(update, 11) +
                            padded(date, 11));
  }
  // TITLE may hold fewer than three lines; a missing one is printed as blanks of the same length.
  auto title = [&](std::size_t i) {
    return i < TITLE.size() ? padded(printableText(TITLE[i]), kTitleLength)
                            : std::string(kTitleLength, ' ');
  };
  writeUnitLine(UNIT, "");
  writeUnitLine(UNIT, indent + "Run identification   : " + title(0));
  writeUnitLine(UNIT, std::string(38, ' ') + title(1));
  writeUnitLine(UNIT, std::string(38, ' ') + title(2));
}

void DHSETP() {
  constexpr Int kRequired = 1000000;
  // The sizes come from SAFE's compile-time initial words, not from the live block, so the check
  // does not depend on what an earlier run left there.
  constexpr auto initial = SAFE::initialWords();
  if (initial[3] < kRequired || initial[7] < kRequired) {
    writeLine(6, " *** ERROR *** Size of MAXWOR and or MAXIWO inconsistent with NDAT00. PROGRAM STOPS");
    writeLine(7, " *** ERROR *** Size of MAXWOR and/or MAXIWO inconsistent with NDAT00. PROGRAM STOPS");
    PGSTOP(1);
  }
  // The clearing must come first, because it would wipe out the settings that follow.
  safe.words.fill(0);
  safe.IW() = 7;
  writeLine(7, "     Default parameters in Pelmox:");
  IDHS00("MAXSUB", Int(42), 1);
  IDHS00("NIWORK", Int(1000000), 1);
  IDHS00("NWORK", Int(1000000), 1);
  IDHS00("LENEXT", Int(800000), 1);
  safe.word(30) = 14;
  safe.word(31) = 36;
  safe.word(33) = 16;
  safe.word(34) = 8;
  writeLine(7, "");
  std::string line = "     Common SAFE:";
  for (Int k = 1; k <= SAFE::kWords; ++k) {
    line += intField(safe.word(k), 8);
    if (k % 10 == 0) {
      writeLine(7, line);
      // 17 blanks are the length of "     Common SAFE:", so words 11, 21 and so on stand under
      // word 1.
      line = std::string(17, ' ');
    }
  }
  // FSAV91 later writes these three words to the save file with the administration block.
  iselty = ISELTY{0, 5, 51};
  writeLine(7, "");
  writeLine(7, "     Common ISELTY:" + intField(iselty.NIAS, 6) + intField(iselty.NWIAS, 8) +
                   intField(iselty.IAIAS, 8));
  writeLine(7, "");
}

// A negative safe.IERR() left by an earlier step makes this fail at once, before the table is
// touched.
void MDFI80(Int& IERR) {
  if (safe.IERR() < 0) return mdfiError(IERR);
  IERR = 0;
  if (safe.IPSW08() > 1) {
    writeMessageBlanks(2);
    writeMessage(" ENTERING SUBROUTINE MDFI80");
  }
  const Int pointer = IACD03(kMdfiArray, 0);
  if (safe.IERR() < 0) return mdfiError(IERR);
  // A table that is already long enough is kept: a pointer equal to kMdfiWords still writes the
  // defaults, kMdfiWords + 1 leaves the stored words alone.
  if (pointer <= kMdfiWords) {
    Int ip = pointer;
    NCDW01(kMdfiArray, ip, kMdfiWords, kMdfiDefaults.data());
    const Int first = IACD03(kMdfiArray, kMdfiWords);
    if (safe.IERR() < 0) return mdfiError(IERR);
    // A different value gives a notice only; IERR stays 0 and the run goes on.
    if (first != 1) {
      writeMessage("");
      writeMessage("     THE NUMBER OF WORDS IN MDFI IS CHANGED");
    }
  }
  if (safe.IPSW08() > 1) writeMessage(" LEAVING  SUBROUTINE MDFI80");
}

void PRDG80() {
  const bool trace = safe.IPSW08() > 1;
  if (trace) {
    writeMessageBlanks(3);
    writeMessage(" ENTERING PRDG80");
  }
  const std::vector<std::string> main = {padded("***************  PELMOX  ***************", 70)};
  MAIHDG(main, 1, 1);
  const std::vector<std::string> sub = {std::string(65, ' '), padded("DATA GENERATION MODULE ", 65),
                                        std::string(65, ' ')};
  SUBHDG(sub, 3, 1);
  if (trace) {
    writeMessage("");
    writeMessage(" LEAVING PRDG80");
  }
}

// Reads nothing and fails on every call, so a caller always gets -1.
void INPUTM(Int& IERR) {
  writeMessage(" *** DUMMY KORMIN ROUTINE ENTERED !!! INPUTM ***");
  IERR = -1;
}

// IERR is 0, or 1 when MADI81 returns a positive flag; -3 comes from GETP80, -1 from MDFI80 and -2
// from MADI81. A failed step skips those after it, but the timing lines are printed on every path.
void INIT91(Int& IPMADI, std::string& INPREF, Int& IERR) {
  IERR = 0;
  safe.IERR() = 0;
  Real clock = 0.0, cpu = 0.0, channel = 0.0;
  TIMR00(clock, cpu, channel, 0);

  Int IPROG = 0, flag = 0;
  GETP80(1, IPROG, flag);
  if (flag < 0) {
    IERR = -3;
  } else {
    // Only the printing and the speed estimate are limited to the first call; the set-up below is
    // repeated each time.
    if (initialisationState.firstCall) {
      initialisationState.firstCall = false;
      PRLV91(6, cardStore.titles);
      std::string name(10, ' '), title(100, ' '), version(10, ' '), update(10, ' '),
          remark(100, ' '), date(11, ' ');
      VR3301(name, title, version, update, remark, date);
      BANNER(7, name, title, version, update, remark, date, "LONG");
      PRLV91(7, cardStore.titles);
      writeLine(7, "1");
      std::string t1, t2;
      Int runKind = 0, status = 0;
      PARVAR("GET", "PARCOM+IPAR1", t1, t2, runKind, status);
      if (runKind == 1) {
        PRDG80();
        Real4 speed = 0.0f;
        SPED85(speed);
        PEST85(speed, status);
      }
    }
    // DHSETP has to precede INIT81 and MDFI80: it clears the SAFE words, so anything they had set
    // there would be lost.
    DHSETP();
    INIT81(kHeldCards, cardStore.cards);
    MDFI80(flag);
    if (flag < 0) {
      IERR = -1;
    } else {
      PRDG80();
      writeMessage("1 INTERFACE MODULE  -  MASTER DATA");
      writeMessage("  " + std::string(32, '*'));
      writeMessage("  " + std::string(32, '*'));
      writeMessageBlanks(2);
      MADI81(IPMADI, INPREF, kHeldCards, cardStore.cards, 0, flag);
      if (flag > 0) {
        IERR = 1;
      } else if (flag < 0) {
        // FSAV91 resets safe.IERR() itself, so the failed reading does not block the save, and it
        // does nothing without "cat.save". Its result goes to a separate flag so that IERR still
        // reports the reading error.
        Int saveFlag = 0;
        FSAV91(0, {0, 0, 0}, saveFlag);
        IERR = -2;
      }
    }
  }
  // The positive return 1 is not an error and passes without this message.
  if (IERR < 0) {
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM INIT91 ***");
    writeMessage("     ERROR FLAG= " + intField(IERR, 4));
  }
  TIMR00(clock, cpu, channel, 1);
  writeMessage("");
  writeMessage(" PROGRAM INITIALIZATION PERFORMED          " + std::string("     CPU TIME:") +
               realField("(F10.2)", cpu) + "   CLOCK TIME:" + realField("(F10.2)", clock) +
               "   CHANNEL TIME:" + realField("(F10.2)", channel));
  if (safe.IPSW09() > 1) {
    writeMessage("");
    writeMessage(" LEAVING INIT91");
  }
}

}  // namespace pelmox
