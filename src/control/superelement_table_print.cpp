// The superelement table print: a legend of its columns, then one line per IAS entry, built
// ones marked " BUILT", trans-elements " TRANS" and emptied entries " EMPTY".
#include "control/superelement_table_print.hpp"

#include <array>
#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

namespace {

void printHeading() {
  writeMessage("1");
  writeMessage(" TABLE OF SUPERELEMENTS AND TRANS-ELEMENTS INCLUDED IN THIS RUN");
  writeMessage(" " + std::string(63, '*'));
  writeMessageBlanks(1);
  writeMessage(" SELTYP - USER DEFINED NUMBER OF THE SUPERELEMENT");
  writeMessage("          IF NEGATIV, IT REFERES TO THE PARENT OF THE TRANS-ELEMENT.");
  writeMessage(" IELT   - ELEMENT NUMBER DEFINED BY KELDAT");
  writeMessage(" LEVEL  - LEVEL AS DEFINED BY THE USER");
  writeMessage(" NLEVEL - LEVEL AS DEFINED BY KELDAT");
  writeMessage(" NSE    - NUMBER OF SUBELEMENTS");
  writeMessage("          IF NEGATIV, THE KELDAT NUMBER OF THE PARENT.");
  writeMessageBlanks(1);
  writeMessage(" TYPE     SELTYP      IELT     LEVEL    NLEVEL       NSE");
  writeMessage(" " + std::string(55, '*'));
}

// The entry lines: the kind label and the values in fields of 10.
std::string entryLine(const char* label, std::initializer_list<Int> values) {
  std::string line = label;
  for (Int v : values) line += intField(v, 10);
  return line;
}

// Reads the IAS entry at FIRST and prints its line; the entry's flag (0, -1, -2).
Int printEntry(Int first) {
  std::array<Int, 5> entry{};
  Int ip = first;
  NCDR01(iselty.IAIAS, ip, static_cast<Int>(entry.size()), entry.data());
  if (safe.IERR() < 0) return -1;
  const Int seltyp = entry[iasWord::SELTYP - 1], ielt = entry[iasWord::IELT - 1];
  const Int level = entry[iasWord::LEVEL - 1];
  if (ielt < 1) {
    writeMessage(entryLine(" EMPTY", {seltyp, ielt, level}));
    return 0;
  }
  if (seltyp == 0) return 0;
  std::array<Int, 2> mpcd{};
  ip = safe.NMPCD() * (ielt - 1) + 1;
  NCDR01(kMpcdArray, ip, 2, mpcd.data());
  if (safe.IERR() < 0) return -1;
  const Int nse = mpcd[mpcdWord::NSE - 1], nlevel = mpcd[mpcdWord::NLEVEL - 1];
  if (seltyp < 0 && nse != entry[iasWord::NSE - 1]) return -2;
  writeMessage(entryLine(seltyp > 0 ? " BUILT" : " TRANS", {seltyp, ielt, level, nlevel, nse}));
  return 0;
}

}  // namespace

void PIAS05(Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 1;
  if (trace) writeMessage(" ENTERING PIAS05");
  printHeading();
  for (Int k = 1; k <= iselty.NIAS && IERR == 0; ++k)
    IERR = printEntry(iselty.NWIAS * (k - 1) + 1);
  if (IERR != 0) {
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM PIAS05 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 8));
    return;
  }
  if (trace) writeMessage(" LEAVING  PIAS05");
}

}  // namespace pelmox
