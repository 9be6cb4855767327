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

std::string retrLine(const std::vector<Real>& values, std::size_t count) {
  std::string line = " RETR";
  for (std::size_t i = 0; i < values.size() && i < count; ++i)
    line += realField("(F6.0)", values[i]);
  return line;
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
    current = masterElement(current);
    if (current < 1) {
      IERR = -1;
      break;
    }
    const Int nse = elementEntryWord(current, 1), level = elementEntryWord(current, 2);
    if (safe.IERR() < 0) {
      IERR = -1;
      break;
    }
    if (safe.IPSW07() > 2)
      writeMessage(" DATA FROM MPCD FOR IELT= " + intField(current, 8) +
                   " NSE=" + intField(nse, 6) + "  LEVEL=" + intField(level, 4));
    if (level == 1 || nse == 0) {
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
    current = ICDR00(14, readMplcdSlot(mplcdStart(current), 14) + s - 1);
    if (safe.IERR() < 0) IERR = -1;
  }
  if (IERR == -1) {
    writeMessage(" *** ERROR RETURN FROM CRET80 ***");
    writeMessage("     IERR =" + intField(IERR, 4) + " IERRET =" + intField(IERRET, 4));
    return;
  }
  if (IERR == 0) return;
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
    while (address != 0 && left >= 5) {
      Real count = 0.0;
      Int ip = address;
      MARD02(t.file, ip, 1, &count);
      const Int n = nearestInt(count);
      if (safe.IERR() < 0 || n < 0 || n + 1 > left) {
        IERR = safe.IERR() < 0 ? -1 : -3;
        break;
      }
      CRET80(IELTS, t.file, address, n, left, IERRET, IERR);
      if (IERR < 0) {
        IERR = -3;
        break;
      }
      address += n + 1;
      left -= n + 1;
    }
    if (IERR >= 0 && IERRET < 0) IERR = -4;
  }
  if (IERR == -3 || IERR == -4) {
    writeMessage(" *** ERROR RETURN FROM CONR80 ***");
    writeMessage("     ERROR FLAG= " + intField(IERR, 4));
  }
  if (safe.IPSW08() > 1) writeMessage(" LEAVING CONR80");
}

}  // namespace pelmox
