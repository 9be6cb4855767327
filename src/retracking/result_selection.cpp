// SELX78: cards of the SELN / SELE commands into a selection array.
#include "retracking/result_selection.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/selection_cards.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {
// Turns the number cards of one node or element selection into an array of 0/1 flags, one per
// internal item. The control data of the superelement leads to a table of stored commands with
// three words per command, and those words tell where the cards are. The external numbers on the
// cards are then looked up in the superelement's own number list, whose position gives the flag to
// set. A superelement without the command leaves early with PSELX 0 and IERR 0, so callers must
// treat 0 as "no selection", not as a failure.
constexpr Int kCommandTableSlot = 73, kSelnSlot = 53, kSeleSlot = 54;
}  // namespace

void SELX78(Int IELT, Int ITYPX, Int IASELX, Int& PSELX, Int& IERR) {
  IERR = 0;
  PSELX = 0;
  const bool trace = safe.IPSW07() > 3;
  if (trace)
    writeMessage(" ENTERING SELX78" + intField(IELT, 8) + intField(ITYPX, 4) + intField(IASELX, 4));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM SELX78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELT =" + intField(IELT, 8) + "   ITYPX =" + intField(ITYPX, 4) +
                 "   IASELX =" + intField(IASELX, 4));
  };
  const Int b = mplcdStart(IELT);
  auto slot = [&](Int s) { return ICDR00(12, b + s - 1); };
  const Int ipmpar = slot(13), table = slot(kCommandTableSlot);
  const Int numbersArray = ITYPX == 1 ? 77 : 76, numbers = slot(numbersArray);
  if (safe.IERR() < 0) return fail(-1);
  if (table <= 0) return;
  std::array<Int, 3> ic{};
  // Entries are three words long and counted from 1, so slot 53 starts at table + 3 * 52 = table +
  // 156.
  Int ip = table + 3 * ((ITYPX == 1 ? kSelnSlot : kSeleSlot) - 1);
  NCDR01(kCommandTableSlot, ip, 3, ic.data());
  if (safe.IERR() < 0) return fail(-1);
  if (ic[2] <= 0) return;
  const Int count = ITYPX == 1 ? ICDR00(13, ipmpar) : elementEntryWord(IELT, 1);
  if (safe.IERR() < 0) return fail(-1);
  if (count < 1) return fail(-4);
  // PSELX is nonzero from here on, also when a later step fails, so only IERR tells whether the
  // flags are complete.
  PSELX = IACD03(IASELX, count);
  ip = PSELX;
  CDAC01(IASELX, ip, count, 0);
  if (safe.IERR() < 0) return fail(-1);
  std::vector<Int> table77(static_cast<std::size_t>(count));
  ip = numbers;
  NCDR01(numbersArray, ip, count, table77.data());
  if (safe.IERR() < 0) return fail(-1);
  const SelectionCards cards = selectionNumbers({ic[0], ic[1], ic[2]}, count);
  if (cards.flag != 0) return fail(cards.flag == -1 ? -1 : -2);
  for (const Real number : cards.numbers) {
    const Int r = nearestInt(number);
    // Zero entries name no item and are skipped; any other unknown number ends the whole selection
    // with -3.
    if (r == 0) continue;
    const auto hit = std::find(table77.begin(), table77.end(), r);
    if (hit == table77.end()) return fail(-3);
    // With numbers 10, 20, 30 in the list, card number 20 gives i = 2 and sets the flag at PSELX +
    // 1.
    const Int i = static_cast<Int>(hit - table77.begin()) + 1;
    if (i > count) return fail(-4);
    Int w = PSELX + i - 1;
    SCDW00(IASELX, w, 1);
  }
  if (safe.IERR() < 0) return fail(-1);
  // Done after the cards, so item 1 is flagged even if they name only other items.
  if (ICDR00(IASELX, PSELX) != 1) {
    Int w = PSELX;
    SCDW00(IASELX, w, 1);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW07() >= 5) {
    writeMessage(ITYPX == 1 ? " NODES (INTERNAL) SELECTED FOR RESULTS OUTPUT (SELN):"
                            : " ELEMENTS (INTERNAL) SELECTED FOR RESULTS OUTPUT (SELX):");
    std::string line;
    for (Int k = 0; k < count; ++k) {
      line += intField(ICDR00(IASELX, PSELX + k), 6);
      // Ten flags go on a line; the second condition writes the shorter last one, so 23 items give
      // lines of 10, 10 and 3.
      if (k % 10 == 9 || k + 1 == count) {
        writeMessage(line);
        line.clear();
      }
    }
  }
  if (trace) writeMessage(" LEAVING SELX78");
}

}  // namespace pelmox
