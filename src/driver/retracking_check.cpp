// Retracking command check (see the header). Repetitions are followed through masterElement,
// which stops after NIELT steps, so a cycle of repeated superelements is an error, not a hang.
#include "driver/retracking_check.hpp"

#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Checks the stored RETR cards against the superelement hierarchy. CONR80 steps through the cards
// by their count words and hands each to CRET80, which follows the card's SELID path downward and,
// for option 3, lets visitBranches read the branch below. Reads of stored data report failure
// through the shared status safe.IERR(), which is why it is tested after them. IERR is set afresh
// for each card, while IERRET keeps an invalid card on record until CONR80 has finished.
std::string retrLine(const std::vector<Real>& values, std::size_t count) {
  std::string line = " RETR";
  for (std::size_t i = 0; i < values.size() && i < count; ++i)
    line += realField("(F6.0)", values[i]);
  return line;
}

// The entry data of element IELT for the trace: NSE, LEVEL, IPMDIK and IPMPLC.
struct ElementData {
  // Only nse and level steer the checks; ipmdik and ipmplc serve the trace line.
  Int nse = 0, level = 0, ipmdik = 0, ipmplc = 0;
};
ElementData elementData(Int IELT) {
  ElementData d{elementEntryWord(IELT, 1), elementEntryWord(IELT, 2), elementEntryWord(IELT, 6),
                elementEntryWord(IELT, 13)};
  if (safe.IPSW07() > 2)
    writeMessage(" DATA FROM MPCD FOR IELT= " + intField(IELT, 8) + " NSE=" + intField(d.nse, 6) +
                 "  LEVEL=" + intField(d.level, 4) + "  IPMDIK=" + intField(d.ipmdik, 8) +
                 "  IPMPLC=" + intField(d.ipmplc, 8));
  return d;
}

// Visits, depth first, every element below ROOT (repetitions followed to the element they
// repeat): per level the element, its subelement count and the position in work; a level is
// left when all its subelements are done. The depth is bounded by the levels of the structure
// (TOPLEVEL), so a hierarchy that refers back to itself ends the visit instead of looping.
// Returns 0, or -1 on a data-handling failure.
Int visitBranches(Int ROOT, Int TOPLEVEL) {
  // One open level of the walk; position counts the subelements already taken up, from 0 to count.
  struct Level {
    Int element, count, position;
  };
  std::vector<Level> path;
  // Opens a level only for an element that has subelements. False means a failed read; a basic
  // element gives true with nothing pushed.
  auto enter = [&](Int element) {
    const Int master = masterElement(element);
    if (master < 1) return false;
    const ElementData d = elementData(master);
    if (safe.IERR() < 0) return false;
    if (d.nse > 0 && d.level != 1 && Int(path.size()) < TOPLEVEL)
      path.push_back({master, d.nse, 0});
    return true;
  };
  const Int root = masterElement(ROOT);
  if (root < 1) return -1;
  const Int nse = elementEntryWord(root, 1), level = elementEntryWord(root, 2);
  if (safe.IERR() < 0) return -1;
  if (nse < 1 || level == 1) return 0;
  path.push_back({root, nse, 0});
  while (!path.empty()) {
    Level& at = path.back();
    if (at.position == at.count) {
      path.pop_back();
      continue;
    }
    // Counted up before the read, so the first pass reads address + 1 - 1, the first subelement.
    // The reference must not be used after enter, whose push_back may move the vector.
    ++at.position;
    const Int sub = ICDR00(14, readMplcdSlot(mplcdStart(at.element), 14) + at.position - 1);
    if (safe.IERR() < 0 || !enter(sub)) return -1;
  }
  return 0;
}

}  // namespace

void CRET80(Int IELTS, Int IFCRET, Int IPCR, Int NWCR, Int NWCRET, Int& IERRET, Int& IERR) {
  IERR = 0;
  if (safe.IPSW07() > 2)
    writeMessage(" ENTERING CRET80" + intField(IELTS, 8) + intField(IFCRET, 4) +
                 intField(IPCR, 10) + intField(NWCR, 6) + intField(NWCRET, 8));
  auto header = [&] {
    writeMessage(" *** WARNING FROM CRET80 *** ");
    writeMessage(" IERR =" + intField(IERR, 4) + " IERRET =" + intField(IERRET, 4));
  };
  const Int retained = readMpcdWord(mplcdStart(IELTS), 15);
  if (safe.IERR() < 0) {
    IERR = -1;
  } else if (retained >= 1) {
    // This exit leaves IERRET alone, so the card does not count as invalid and CONR80 can return
    // 4.
    IERR = 4;
    header();
    const std::string a = "     Superelement IELTS =" + intField(IELTS, 8) + " is not a structure";
    const std::string b =
        "     It has supernodes with" + intField(retained, 6) + " retained degrees of freedom.";
    writeMessage(a);
    writeMessage(b);
    CHGLIN(1);
    WRLINE(std::string_view(" *** Warning from check of RETR commands"));
    WRLINE(std::string_view(a));
    WRLINE(std::string_view(b));
    return;
  } else if (NWCR >= safe.NWORK()) {
    IERR = -2;
  }
  std::vector<Real> values;
  if (IERR == 0 && NWCR > 0) {
    values.assign(static_cast<std::size_t>(NWCR), 0.0);
    // The word at IPCR holds the card's value count, so the values start one word later.
    Int ip = IPCR + 1;
    MARD02(IFCRET, ip, NWCR, values.data());
    if (safe.IERR() < 0) IERR = -1;
  }
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM CRET80 ***");
    writeMessage("     IERR =" + intField(IERR, 4) + " IERRET =" + intField(IERRET, 4));
    writeMessage("     IELTS =" + intField(IELTS, 9));
    if (IERR == -2)
      writeMessage("     Retrack specification too long for WORK      NWCR=" + intField(NWCR, 8) +
                   "  NWORK=" + intField(safe.NWORK(), 8));
    return;
  }
  if (safe.IPSW07() > 1) writeMessage(retrLine(values, values.size()));
  // Card values count from 1, and a position past the end reads as 0. A card with NWCR 0 therefore
  // gets RTRAC 0 and ends as an invalid option.
  auto value = [&](Int k) {
    return k <= NWCR ? nearestInt(values[static_cast<std::size_t>(k - 1)]) : Int{0};
  };
  const Int RTRAC = value(1);
  if (RTRAC == 1) return;
  if (RTRAC != 2 && RTRAC != 3) {
    IERR = 3;
    IERRET = -3;
    header();
    const std::string l = "     Invalid option on RETR command, RTRAC =" + intField(RTRAC, 5);
    writeMessage(l);
    CHGLIN(1);
    WRLINE(std::string_view(" *** ERROR in RETR command ***"));
    WRLINE(std::string_view(l));
    WRLINE(retrLine(values, 12));
    return;
  }
  // Walk the path of SELID values from the top structure down.
  Int current = IELTS;
  for (Int k = 5; k <= NWCR && IERR == 0; ++k) {
    const Int s = value(k);
    if (s == 0) break;
    // The step below may land on a repeated superelement, so it is resolved here before its
    // subelement list is read.
    current = masterElement(current);
    if (current < 1) {
      IERR = -1;
      break;
    }
    const ElementData d = elementData(current);
    const Int nse = d.nse, level = d.level;
    if (safe.IERR() < 0) {
      IERR = -1;
      break;
    }
    if (level == 1 || nse == 0) {
      // At a basic element the path must end: SELID 2 gives 5, while 1 is accepted unless a
      // further positive value follows before a 0, so 1, 1 gives 2.
      if (s > 1)
        IERR = 5;
      else
        for (Int q = k + 1; q <= NWCR && IERR == 0; ++q) {
          if (value(q) == 0) break;
          if (value(q) > 0) IERR = 2;
        }
      break;
    }
    if (s > nse || s < 0) {
      IERR = 1;
      break;
    }
    // SELID is a position in the subelement list, not an element number: with nse 3, s = 3 reads
    // the word at address + 2.
    current = ICDR00(14, readMplcdSlot(mplcdStart(current), 14) + s - 1);
    if (safe.IERR() < 0) IERR = -1;
  }
  // RTRAC 3: the branch and everything below the last element reached.
  if (IERR == 0 && RTRAC == 3) {
    // The level of IELTS caps the depth of the visit. At level 1 nothing lies below, so the visit
    // is skipped.
    const Int top = elementEntryWord(IELTS, 2);
    if (safe.IERR() < 0) IERR = -1;
    else if (top > 1) IERR = visitBranches(current, top);
  }
  if (IERR == -1) {
    writeMessage(" *** ERROR RETURN FROM CRET80 ***");
    writeMessage("     IERR =" + intField(IERR, 4) + " IERRET =" + intField(IERRET, 4));
    return;
  }
  if (IERR == 0) return;
  // Reached only with IERR 1, 2 or 5; data-handling failures have already returned with IERRET
  // unchanged.
  IERRET = -1;
  header();
  const std::string inconsistent =
      "     Inconsistency between modelled hierarchy and specified retracking.";
  writeMessage(inconsistent);
  writeMessage(retrLine(values, values.size()));
  writeMessage("     IELTS =" + intField(IELTS, 8) + " IFCRET =" + intField(IFCRET, 4) +
               " IPCR =" + intField(IPCR, 10) + " NWCR =" + intField(NWCR, 6));
  CHGLIN(1);
  WRLINE(std::string_view(" *** ERROR in RETR command ***"));
  if (IERR == 1 || IERR == 2) WRLINE(std::string_view(inconsistent));
  if (IERR == 2)
    WRLINE(std::string_view(
        "     There are more SELIDs in RETR command than subelements in the branch."));
  if (IERR == 5) {
    WRLINE(std::string_view("     Retracking of selected basic elements is not possible."));
    WRLINE(std::string_view("     SELID for basic element must be = 1 if given"));
    WRLINE(std::string_view("     and will give retracking of all basic elements."));
  }
  // Twelve values at six characters each behind the five of the name keep this line to 77
  // characters.
  WRLINE(retrLine(values, 12));
}

void CONR80(Int IELTS, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 1) {
    writeMessage(" ENTERING CONR80");
    writeMessage("      WITH INPUT PARAMETER:" + intField(IELTS, 8));
  }
  const CommandTriple t = globalCommand(1, globalCommandSlot("RETR"));
  Int IERRET = 0;
  if (safe.IERR() < 0) {
    IERR = -1;
  } else {
    Int address = t.address, left = t.length;
    // Each card is a count word and its values: with 12 words left, a card of 6 values takes 7 and
    // leaves 5 for the next. A remainder under 5 words ends the loop.
    while (address != 0 && left >= 5) {
      Real count = 0.0;
      Int ip = address;
      MARD02(t.file, ip, 1, &count);
      const Int n = nearestInt(count);
      // The count is checked before it is used to advance: it may not run past the stored words,
      // and as it is not negative, each pass moves on by at least one word.
      if (safe.IERR() < 0 || n < 0 || n + 1 > left) {
        IERR = safe.IERR() < 0 ? -1 : -3;
        break;
      }
      CRET80(IELTS, t.file, address, n, left, IERRET, IERR);
      // Every negative code of CRET80 becomes -3 here, its data-handling failure included, and the
      // remaining cards are left unchecked.
      if (IERR < 0) {
        IERR = -3;
        break;
      }
      address += n + 1;
      left -= n + 1;
    }
    // IERR describes just the last card, so IERRET decides: an inconsistent first card followed by
    // a valid one leaves IERR 0 but IERRET -1, and the result is -4.
    if (IERR >= 0 && IERRET < 0) IERR = -4;
  }
  if (IERR == -3 || IERR == -4) {
    writeMessage(" *** ERROR RETURN FROM CONR80 ***");
    writeMessage("     ERROR FLAG= " + intField(IERR, 4));
  }
  if (safe.IPSW08() > 1) writeMessage(" LEAVING CONR80");
}

}  // namespace pelmox
