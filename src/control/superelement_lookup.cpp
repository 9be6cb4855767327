// Superelement number lookup: a linear search of the IAS entries (five words each: superelement
// type number, internal element number, three more) through the control-data reader.
#include "control/superelement_lookup.hpp"

#include <string>

#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void resetIselty() { iselty = ISELTY{}; }
namespace {

// The error text: a header and one reason, each with one blank first, two empty lines after.
void lookupError(const std::string& reason) {
  dhsPrint(" *** ERROR in NSNO00 ***");
  dhsPrint(" " + reason);
  dhsPrint("");
  dhsPrint("");
}

}  // namespace

void NSNO00(char OPTION, Int& TYPE, Int& ELEMENT) {
  const bool byType = OPTION == 'S' || OPTION == 's';
  const bool byElement = OPTION == 'N' || OPTION == 'n';
  if (!byType && !byElement) return;
  const Int key = byType ? TYPE : ELEMENT;
  Int& result = byType ? ELEMENT : TYPE;
  result = 0;
  if (key <= 0) {
    lookupError("    Zero element type number detected");
    return;
  }
  const Int entries = iselty.NIAS, width = iselty.NWIAS, array = iselty.IAIAS;
  // The key of an entry is its first word when searching by type, its second by element.
  const Int keyWord = byType ? 1 : 2, otherWord = byType ? 2 : 1;
  for (Int i = 0; i < entries; ++i) {
    const Int base = i * width;
    const Int found = ICDR00(array, base + keyWord);
    if (safe.IERR() < 0) {
      lookupError("    error detected in ICDR00, IERR=" + dhsInt(safe.IERR(), 5));
      return;
    }
    if (found != key) continue;
    const Int other = ICDR00(array, base + otherWord);
    if (safe.IERR() < 0) {
      lookupError("    error detected in ICDR00, IERR=" + dhsInt(safe.IERR(), 5));
      return;
    }
    result = other;
    return;
  }
  lookupError("    No matching elements found");
}

}  // namespace pelmox
