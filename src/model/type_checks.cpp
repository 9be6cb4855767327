// LNCH80 and TYCH80. LNCH80 marks in IWORK the nodes that MIGC connects (and, for the second
// count, those with a BNBCD record) and names at most 20 of the rest by their external numbers
// from GNODE. TYCH80 collects its six findings before it reports any of them.
#include "model/type_checks.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "datahandling/work_arrays.hpp"
#include "model/stored_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {


// Two independent checks read a superelement's control words, gather their findings and print them
// to both the print output and the message output. The node check works on a mark table at the
// start of IWORK, setting marks in up to two passes and counting the unmarked nodes after each.
// The command check fills a small status array whose signs separate errors from warnings, then
// derives the flag and the texts from it. Both leave through a local finish that sets IERR and
// calls the shared error printout for negative flags.
void errorReturn(std::string_view name, Int flag) {
  writeMessageBlanks(1);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
}

}  // namespace

// Overwrites the start of IWORK, one word per node, so the caller must keep nothing there that it
// still needs. IERR is 1 or -3 after a full report, while other negative flags mean the check was
// cut short.
void LNCH80(Int IELT, Int& IERR) {
  const bool trace = safe.IPSW08() >= 4;
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING LNCH80");
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 9));
  }
  auto finish = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) {
      errorReturn("LNCH80", IERR);
    } else if (trace) {
      writeMessage("     WITH OUTPUT PARAMETERS:");
      writeMessage("     IERR =" + intField(IERR, 5));
    }
  };
  IERR = 0;
  bool failed = false;
  // Each superelement has 14 words in array 11, so IELT = 2 reads words 15 and 27 here.
  const Int nig = elements::readControlWord(11, 14 * (IELT - 1) + 1, failed);
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip13 = elements::readControlWord(12, ipmplc + 12, failed);
  const Int ip16 = elements::readControlWord(12, ipmplc + 15, failed);
  const Int ip17 = elements::readControlWord(12, ipmplc + 16, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  const Int nn = elements::readControlWord(13, ip13, failed);
  if (failed) return finish(-1);
  // Limits the table to the size of IWORK; nodes above m are neither marked nor counted.
  const Int m = std::max<Int>(0, std::min(nn, safe.NIWORK()));
  Int* table = IWORK();
  std::fill(table, table + m, 0);
  // The word at ip16 + nig is the end mark of the connection list, one past its last entry: an end
  // mark of 21 means 20 entries. Without such a list t is 0, which leads to -6.
  const Int t = nig >= 0 && ip16 > 0 ? elements::readControlWord(16, ip16 + nig, failed) - 1 : 0;
  // Tested before t, so that a failed read reports -1 and not the -6 of an empty list.
  if (failed) return finish(-1);
  if (t <= 0) return finish(-6);
  std::array<Int, 100> chunk{};
  // Reads in pieces that fit the chunk: 250 entries come as 100, 100 and 50.
  for (Int done = 0; done < t; done += 100) {
    const Int n = std::min<Int>(100, t - done);
    Int ip = ip17 + done;
    NCDR01(17, ip, n, chunk.data());
    if (safe.IERR() < 0) return finish(-1);
    for (Int k = 0; k < n; ++k)
      if (chunk[static_cast<std::size_t>(k)] >= 1 && chunk[static_cast<std::size_t>(k)] <= m)
        table[chunk[static_cast<std::size_t>(k)] - 1] = 1;
  }
  // Counts the nodes still at 0 but keeps just the first 20, in ascending order, for the printout.
  auto unconnected = [&](std::vector<Int>& first) {
    Int count = 0;
    first.clear();
    for (Int node = 1; node <= m; ++node)
      if (table[node - 1] == 0) {
        ++count;
        if (first.size() < 20) first.push_back(node);
      }
    return count;
  };
  std::vector<Int> list1, list2;
  const Int i = unconnected(list1);
  if (i == 0) return finish(0);
  std::vector<Int> mladi(3 * grp::BNBCD);
  if (!readControlWords(57, ip57, 3 * grp::BNBCD, mladi.data())) return finish(-1);
  const GroupEntry bnbcd = groupEntry(mladi.data(), grp::BNBCD);
  Int k = 0;
  if (bnbcd.words > 0) {
    RecordWalker walk(bnbcd);
    Int count = 0;
    std::vector<Real> data;
    while (walk.next(count, data, 1)) {
      const Int node = nearestInt(data[0]);
      // Adds to the marks of the connections, so the second count finds nodes that have neither a
      // connection nor a BNBCD record.
      if (node >= 1 && node <= m) table[node - 1] = 1;
    }
    // The loop also ends when a read fails, so this must be known before the marks are counted.
    if (walk.failed()) return finish(-1);
    k = unconnected(list2);
  }
  // With 5 unconnected nodes of which 3 have BNBCD records, k = 2 and those two are reported as an
  // error. If all 5 have records, or the group is empty, k = 0 and the 5 are reported as a
  // warning.
  const Int c = k > 0 ? k : i;
  const std::vector<Int>& list = k > 0 ? list2 : list1;
  auto both = [](std::string_view text) {
    WRLINE(text);
    writeMessage(text);
  };
  auto printBlank = [] { WRLINE(std::string_view(" ")); };
  writeMessageBlanks(1);
  printBlank();
  both(k > 0 ? " *** ERROR in input on Input Interface File (T-file) " : " *** WARNING ***");
  printBlank();
  both("     There are" + intField(c, 6) + " nodes in the superelement");
  both("     that are not connected to any element");
  if (k > 0) both("     and do not have any boundary conditions.");
  printBlank();
  both(c <= 20 ? "     These nodes are:" : "     The first 20 nodes are:");
  const GroupEntry gnode = groupEntry(mladi.data(), grp::GNODE);
  if (gnode.words < 1) return finish(-7);
  for (Int node : list) {
    Real external = 0.0;
    // Successive nodes lie 5 words apart: node 3 is read at address + 11.
    if (!readRealWords(gnode.file, gnode.address + 5 * (node - 1) + 1, 1, &external)) return finish(-1);
    both("      " + intField(nearestInt(external), 10));
  }
  printBlank();
  writeMessageBlanks(1);
  if (k > 0) {
    writeMessage(" *** INPUT ERROR FOUND");
    return finish(-3);
  }
  // Printed here because finish reports negative flags only.
  writeMessage(" *** WARNING FROM LNCH80");
  writeMessage("     ERROR FLAG =" + intField(1, 5));
  finish(1);
}

// Commands are looked up after the control data is read, and a failed read or lookup returns at
// once without printing findings gathered so far.
void TYCH80(Int IELT, Int NLEV, Int& IERR) {
  const bool trace = safe.IPSW08() >= 4;
  auto parameters = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 8) + "   NLEV =" + intField(NLEV, 4));
  };
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING TYCH80");
    parameters();
  }
  // With report set, the printout also appears for flag 0, which happens when the findings are
  // warnings alone.
  auto finish = [&](Int flag, bool report) {
    IERR = flag;
    if (report || IERR < 0) {
      errorReturn("TYCH80", IERR);
      parameters();
    }
    if (trace) writeMessage(" LEAVING TYCH80 ");
  };
  IERR = 0;
  // Negative is an error, positive a warning and 0 no finding; the unused index 0 stays 0 and so
  // does not disturb the any_of tests.
  std::array<Int, 7> status{};  // index 1..6
  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip13 = elements::readControlWord(12, ipmplc + 12, failed);
  const Int ip53 = elements::readControlWord(12, ipmplc + 52, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  const Int nmigr = elements::readControlWord(13, ip13 + 2, failed);
  // Three words per group, enough to reach group 77, the highest one asked for below.
  std::vector<Int> mladi(231);
  if (failed || !readControlWords(57, ip57, 231, mladi.data())) return finish(-1, false);
  Int level = 0, type = 0;
  if (!readIdent(mladi.data(), level, type)) return finish(-1, false);
  std::array<Int, 50> counts{};
  // Element counts are read for first-level superelements alone; at other levels they stay 0 and
  // the tests on them are skipped.
  if (level == 1) {
    if (ip53 < 1) return finish(-3, false);
    if (!readControlWords(53, ip53, 50, counts.data())) return finish(-1, false);
  }
  if (level < NLEV && nmigr < 1) status[1] = -1;
  std::vector<Real> axsy(7500);
  Int found = 0, e = 0;
  CARD80("AXSY", 0, 7500, axsy, found, e);
  if (e < 0) return finish(-2, false);
  if (found > 0) {
    if (groupEntry(mladi.data(), grp::BNDISPL).words > 0) status[2] = -1;
    if (groupEntry(mladi.data(), 77).words > 0) status[3] = -1;
    // Type numbers 41 to 44 are the ones accepted with AXSY; a count above 0 for another type sets
    // the error.
    if (level == 1)
      for (Int n = 1; n <= 50; ++n)
        if ((n <= 40 || n >= 45) && counts[static_cast<std::size_t>(n - 1)] > 0) status[4] = -1;
  }
  if (level == 1) {
    Int idam = 0;
    CARP80("DYMA", IELT, 2, idam, e);
    if (e == -4) idam = 0;  // the field is not given
    else if (e < 0) return finish(-2, false);
    // Indices are one below the type numbers, so this adds up types 13, 17 and 19.
    const Int dampers = counts[12] + counts[16] + counts[18];
    // The switch without dampers is an error, dampers without the switch just a warning. An IDAM
    // other than 0 or 1 gives neither finding.
    if (idam == 1 && dampers <= 0) status[5] = -1;
    if (idam == 0 && dampers > 0) status[6] = 1;
  }
  const bool any = std::any_of(status.begin(), status.end(), [](Int s) { return s != 0; });
  const bool warning = std::any_of(status.begin(), status.end(), [](Int s) { return s > 0; });
  // A single negative status is enough for -8; warnings alone leave IERR at 0.
  if (std::any_of(status.begin(), status.end(), [](Int s) { return s < 0; })) IERR = -8;
  if (!any) return finish(IERR, false);
  auto both = [](std::string_view text) {
    WRLINE(text);
    writeMessage(text);
  };
  writeMessageBlanks(1);
  WRLINE(std::string_view(" "));
  both(warning ? " *** WARNING *** " : " *** INPUT ERROR *** ");
  if (status[1] != 0) {
    both("     Supernodes are missing for a lower level superelement");
    both("     with type number = " + intField(type, 6));
  }
  if (status[2] != 0) both("     Given displacements or accelerations is not yet possible in axisymmetric analysis.");
  if (status[3] != 0) {
    both("     BNLOAX records are not yet operative.");
    both("     Axisymmetric analysis with symmetric ring loads can be done with the usual node loads (BNLOAD).");
  }
  if (status[4] != 0) {
    both("     Non-axisymmetric element types can not be used ");
    both("     in axisymmetric analysis.");
  }
  if (status[5] != 0) {
    both("     IDAM = 1 in the DYMA command but ");
    both("     there are no damping elements in this first level superelement.");
  }
  if (status[6] != 0) {
    both("     IDAM = 0 in the DYMA command allthough ");
    both("     there are damping elements in this first level superelement.");
  }
  finish(IERR, true);
}

}  // namespace pelmox
