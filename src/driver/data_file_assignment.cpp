// Data-file assignment and direct-input check (see the header).
#include "driver/data_file_assignment.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Shared by the local table, both transfers and the two length checks; the highest word number in
// the field lists below is 48, so a smaller value would let them index past the table.
constexpr Int kMdfiWords = 48;

}  // namespace

// Works as read, change, write back: every DFIL value is checked before array 58 is touched. The
// calling phase stops on a negative flag only, so flags 1 and 2 leave the phase's own flag as it
// was.
void UMDF80(Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) writeMessage(" ENTERING UMDF80");
  std::vector<Real> values(40, 0.0);
  Int nPara = 0, n = 0, f = 0;
  CARD80("PARA", 0, 40, values, nPara, f);
  const bool split = nPara > 0;
  // Reuses the buffer, since only the count of PARA values matters. A failed PARA lookup skips
  // this one and keeps its negative flag for the test below.
  if (f >= 0) CARD80("DFIL", 0, 40, values, n, f);
  if (f < 0) {
    IERR = safe.IERR() < 0 ? -1 : -2;
  } else if (n > 0) {
    if (n > 12) {
      IERR = 2;
      writeMessage(" *** WARNING FROM UMDF80");
      writeMessage("     ERROR FLAG =" + intField(2, 5));
      // The cut keeps k inside the twelve field lists. The 2 set here gives way to 1 if array 58
      // also proves too long, though both warnings are written.
      n = 12;
    }
    bool bad = false, file4 = false;
    for (Int k = 1; k <= n; ++k) {
      const Int v = nearestInt(values[static_cast<std::size_t>(k - 1)]);
      if (v != 0 && v != 1 && v != 4) bad = true;
      // Fields 2 and 8 to 12 may name file 4 even in a split run.
      if (v == 4 && (k == 1 || (k >= 3 && k <= 7))) file4 = true;
    }
    if (bad || (split && file4)) {
      IERR = -3;
      CHGLIN(1);
      WRLINE(std::string_view(" *** INPUT ERROR in DFIL command"));
      if (bad) {
        WRLINE(std::string_view("     Value different from 0, 1 or 4 is given"));
      } else {
        WRLINE(std::string_view(
            "     File 4 cannot be specified in field 1, 3, 4, 5, 6 or 7 in DFIL command"));
        WRLINE(std::string_view(
            "     for computation with split working files or superelement parallel"));
      }
      writeMessage(" *** INPUT ERROR IN DFIL COMMAND");
    } else {
      // The result less 1 is taken as the word count, so 49 means exactly 48 words.
      const Int allocated = IACD03(58, 0) - 1;
      if (safe.IERR() < 0) {
        IERR = -1;
      } else if (allocated < kMdfiWords) {
        IERR = -4;
      } else {
        if (allocated > kMdfiWords) {
          IERR = 1;
          writeMessage(" *** WARNING FROM UMDF80");
          writeMessage("     ERROR FLAG =" + intField(1, 5));
          writeMessage("     THE NUMBER OF WORDS IN CD-ARRAY 58 IS GREATER THAN ASSUMED VALUE =" +
                       intField(kMdfiWords, 3));
          writeMessage("     SEE MDFI80");
        }
        std::array<Int, kMdfiWords> table{};
        Int ip = 1;
        // The whole table is read first so that words not reassigned by DFIL go back unchanged.
        NCDR01(58, ip, kMdfiWords, table.data());
        // Entry k-1 lists the 1-based table words that DFIL field k sets. A 4 in field 8 puts 4 in
        // words 12, 30 and 44, which are indices 11, 29 and 43. Field 12 has no words, so its
        // value is checked but changes nothing.
        static const std::vector<std::vector<Int>> words = {
            {2}, {3, 48}, {19}, {7}, {10}, {8}, {9}, {12, 30, 44}, {46}, {11}, {36}, {}};
        for (Int k = 1; k <= n; ++k) {
          const Int v = nearestInt(values[static_cast<std::size_t>(k - 1)]);
          // Zero means keep the present assignment.
          if (v <= 0) continue;
          for (Int w : words[static_cast<std::size_t>(k - 1)])
            table[static_cast<std::size_t>(w - 1)] = v;
        }
        ip = 1;
        NCDW01(58, ip, kMdfiWords, table.data());
        if (safe.IERR() < 0) IERR = -1;
      }
    }
  }
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM UMDF80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  } else if (safe.IPSW08() > 3) {
    writeMessage(" LEAVING UMDF80 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

// IERR is assigned only on failure, so the caller must set it beforehand. The phase calls this
// after its superelement loop.
void ITCH80(Int& IERR) {
  if (safe.IPSW08() > 1) writeMessage(" ENTERING SUBROUTINE ITCH80");
  const Int next = IACD03(72, 0);
  if (safe.IERR() >= 0 && next - 1 > 1) {
    const Int n = ICDR00(72, 1);
    for (Int k = 1; k <= n && safe.IERR() >= 0; ++k) {
      // Word 1 holds the count and pairs follow: with n = 2 the types are in words 2 and 4, their
      // start words in 3 and 5.
      const Int type = ICDR00(72, 2 * k);
      if (type <= 0 || safe.IERR() < 0) continue;
      CHGLIN(1);
      WRLINE(std::string_view(" *** WARNING *** "));
      WRLINE(std::string_view("     Direct input is given for non-existing superelement"));
      WRLINE("     with SELTY =" + intField(type, 6) + " in IDTY command.");
      writeMessage(" *** WARNING FROM ITCH80");
      writeMessage("     ERROR FLAG =" + intField(IERR, 4));
      writeMessage("     DIRECT INPUT GIVEN FOR NON-EXISTING SUPERELEMENT");
      writeMessage("     WITH SELTY =" + intField(type, 6) + " IN IDTY-COMMAND.");
      // A rigid-body check asked for a type that does not exist cannot be made: the run goes
      // on, but does not end as one that did everything it was asked.
      const Int start = ICDR00(72, 2 * k + 1);
      // Only a stored RIGD command marks the run as incomplete; otherwise the entry gives just the
      // warning.
      if (safe.IERR() >= 0 && superelementCommand(start, superelementCommandSlot("RIGD")).given()) {
        noteRunWentOnWithout("RIGID BODY MOTION CHECK OF SUPERELEMENT TYPE" + intField(type, 6));
        runLog.errorWentOn = true;
      }
    }
  }
  // Must follow the loop, which still reads array 72; after a failure the array is not released.
  if (safe.IERR() >= 0 && next > 1) RECD03(72, 1, next - 1);
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM ITCH80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 4));
  }
  if (safe.IPSW08() > 1) {
    writeMessage(" LEAVING  SUBROUTINE ITCH80");
    if (safe.IPSW08() > 2) writeMessage(" WITH OUPUT PARAMETERS IERR =" + intField(IERR, 4));
  }
}

}  // namespace pelmox
