// Retracking selection. The branch table of the superelement is scanned row by row (rows 2 up
// to its row count); a branch matches when its path of actual subelements agrees with the
// identifications as far as both go. Each match appends its full path to array 37 and the end
// of that path to array 36, so consecutive branches share their boundary word.
#include "retracking/retracking_selection.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/retrack_table.hpp"

namespace pelmox {

// Turns one RETR record into a list of branches by reading it, deciding from its RTRAC word
// whether a scan is needed, and then testing the rows of the superelement's table against the
// requested identifications. RTRAC 1, and requests without a branch to look for, return early with
// only IPMPAI changed. Otherwise every matching row goes into arrays 36 and 37 during the scan,
// and their space is claimed after it, so nothing else may allocate in these arrays in between.
// Failures go through one local exit that sets IERR and prints the entry values.
void PRET78(Int IELTS, Int IFCRET, Int IPCR, Int NWCR, Int& IPMPAI, Int& NAR, Int& IERR) {
  IERR = 0;
  NAR = 0;
  auto line = [](const std::string& t) { writeMessage(" " + t); };
  const std::string inputs = " IELTS=" + intField(IELTS, 6) + "  IFCRET=" + intField(IFCRET, 6) + "  IPCR=" +
                             intField(IPCR, 6) + "  NWCR=" + intField(NWCR, 6) + "  IPMPAI=" + intField(IPMPAI, 6);
  if (safe.IPSW07() > 0) {
    writeMessageBlanks(3);
    line("ENTERING PRET78");
  }
  if (safe.IPSW07() > 1) {
    writeMessage(" WITH INPUT PARAMETERS:");
    writeMessage(inputs + "  NAR=" + intField(NAR, 6));
  }
  Int P36 = IACD03(retrackArray::MPAI, 0), P37 = IACD03(retrackArray::MAI, 0);
  // The writes below move P36 and P37 on, so the starts are kept for the returned index and for
  // the lengths claimed at the end.
  const Int start36 = P36, start37 = P37;
  std::vector<Real> values;
  auto fail = [&](Int flag) {
    IERR = flag;
    // These two flags arise only after the record has been read, so the command can be printed
    // back from its values; word 0, the count, is left out and a new line starts after every 12
    // values.
    if (flag == -5 || flag == -6) {
      CHGLIN(1);
      WRLINE(std::string_view(" *** ERROR *** Input error in RETR command:"));
      std::string l = "    RETR";
      for (std::size_t k = 1; k < values.size(); ++k) {
        if (k > 1 && (k - 1) % 12 == 0) {
          WRLINE(l);
          l = std::string(9, ' ');
        }
        l += realField("(F5.0)", values[k]);
      }
      WRLINE(" " + l);
      WRLINE(std::string_view("     The specified branch does not exist."));
      writeMessage("");
      line("*** INPUT ERROR IN RETR COMMAND.");
    }
    writeMessage("");
    line("*** ERROR RETURN FROM PRET78 ***");
    line("    ERROR FLAG =" + intField(IERR, 5));
    writeMessage("");
    line("LEAVING PRET78");
    writeMessage("");
    writeMessage(" WITH OUTPUT PARAMETERS:");
    writeMessage(inputs + "  NAR=" + intField(NAR, 6) + "  IPMAI=" + intField(start37, 6));
  };
  // Writes the start of the first branch before any is found. With P36 = 10 and P37 = 50, a first
  // branch of 3 words fills 50 to 52 and puts 53 in word 11; that 53 also starts the second
  // branch.
  SCDW00(retrackArray::MPAI, P36, P37);
  if (safe.IERR() < 0) return fail(-1);
  if (NWCR > 100) return fail(-2);
  // Word 1, RTRAC, is read without a further test, so two values are the minimum.
  if (NWCR < 2) return fail(-3);
  values.assign(static_cast<std::size_t>(NWCR), 0.0);
  Int at = IPCR;
  MARD02(IFCRET, at, NWCR, values.data());
  if (safe.IERR() < 0) return fail(-1);
  // The count in the record is cut to the values really read, which keeps the loop below inside
  // the array.
  const Int N = std::min<Int>(nearestInt(values[0]), NWCR - 1), RTRAC = nearestInt(values[1]);
  std::vector<Int> selid;
  for (Int k = 5; k <= N; ++k) selid.push_back(nearestInt(values[static_cast<std::size_t>(k)]));
  // The scan compares the first NSEL entries, so the positive identifications must come before any
  // zeros: 3, 12, 0 gives NSEL 2 and compares 3 and 12.
  const Int NSEL = static_cast<Int>(std::count_if(selid.begin(), selid.end(), [](Int v) { return v > 0; }));
  if (RTRAC == 1) {
    IPMPAI = -IPMPAI;
    return;
  }
  if (RTRAC == 2 && NSEL == 0) {
    IPMPAI = 0;
    return;
  }
  if (RTRAC != 2 && RTRAC != 3) return fail(-3);
  const Int nrow = elementSlot(IELTS, kSlotTableRows);
  if (safe.IERR() < 0) return fail(-1);
  // A superelement with nothing below it: only itself is retracked.
  if (RTRAC == 3 && NSEL == 0 && nrow <= 1) {
    IPMPAI = 0;
    return;
  }
  if (safe.IPSW07() > 1) {
    line("CRETRAC");
    std::string l;
    for (std::size_t k = 0; k < values.size(); ++k) {
      l += realField("(F8.1)", values[k]);
      if (k % 8 == 7 || k + 1 == values.size()) {
        writeMessage(l);
        l.clear();
      }
    }
  }
  writeMessageBlanks(3);
  line("From PRET78:");
  line(std::string(48, '-'));
  line("| Index | KELDAT actual element identification |");
  line(std::string(48, '-'));
  constexpr Int kRoom = 100;
  std::array<Int, kRoom> path{}, full{};
  bool reached = false;
  for (Int K = 2; K <= nrow; ++K) {
    // L goes in as the room and comes back as the path length, so it is set anew for each row.
    Int L = kRoom, e = 0;
    IACE70(IELTS, 1, K, L, path.data(), e);
    if (e == 1) continue;
    if (e < 0) return fail(-4);
    // For identifications 3, 12 the path 3 matches over one entry, 3, 12, 5 over two, and 4 fails.
    // With NSEL 0 nothing is compared and each row not skipped matches.
    const Int m = std::min<Int>(L, NSEL);
    bool match = true;
    for (Int k = 0; k < m && match; ++k)
      match = path[static_cast<std::size_t>(k)] == selid[static_cast<std::size_t>(k)];
    if (!match) continue;
    Int LF = kRoom;
    // The match was made on the path of actual subelements, but the stored branch is the full
    // path, which is read separately.
    IACE70(IELTS, 0, K, LF, full.data(), e);
    if (e < 0) return fail(-4);
    if (LF > 0) NCDW01(retrackArray::MAI, P37, LF, full.data());
    const Int index = P36 - 1;
    SCDW00(retrackArray::MPAI, P36, P37);
    if (safe.IERR() < 0) return fail(-1);
    ++NAR;
    std::string row = "    " + intField(index, 4) + " | ";
    for (Int k = 0; k < LF; ++k) {
      row += intField(full[static_cast<std::size_t>(k)], 4) + " ";
      if (k % 50 == 49 && k + 1 < LF) {
        writeMessage(row);
        row = std::string(13, ' ');
      }
    }
    writeMessage(row);
    // The row goes at least as deep as the request. RTRAC 2 ends here, while RTRAC 3 goes on to
    // collect the matching rows that follow.
    if (m == NSEL) {
      reached = true;
      if (RTRAC == 2) break;
    }
  }
  for (int twice = 0; twice < 2 && safe.IERR() >= 0; ++twice) {
    line(std::string(48, '-'));
    writeMessageBlanks(2);
  }
  if (NAR > 0) {
    // The branches lie from the remembered start, whatever the allocation hands back.
    IACD03(retrackArray::MPAI, NAR);
    IPMPAI = start36;
    if (P37 > start37) IACD03(retrackArray::MAI, P37 - start37);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (NAR == 0) return fail(-5);
  // Rows matched, but each ended above the requested depth; IPMPAI and NAR are already set when
  // this failure returns.
  if (!reached) return fail(-6);
  if (safe.IPSW07() > 1) {
    line("LEAVING PRET78");
    writeMessage(inputs + "  NAR=" + intField(NAR, 6));
  }
}

}  // namespace pelmox
