// Readers of the stored commands and of the superelement control words (see the header).
#include "control/stored_commands.hpp"

#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

namespace {

// A failed read gives the same all-zero triple as a command that was not given; only IERR tells
// the two apart.
CommandTriple readTripleAt(Int IA, Int ip) {
  Int w[3] = {0, 0, 0};
  NCDR01(IA, ip, 3, w);
  if (safe.IERR() < 0) return {};
  return {w[0], w[1], w[2]};
}

}  // namespace

CommandTriple globalCommand(Int IPMADI, Int SLOT) {
  if (SLOT < 1 || SLOT > kCommandSlots || IPMADI < 1) return {};
  // Three words per slot: with IPMADI 101, slot 3 starts at word 107.
  return readTripleAt(56, IPMADI + 3 * (SLOT - 1));
}

CommandTriple superelementCommand(Int START, Int SLOT) {
  if (SLOT < 1 || SLOT > kCommandSlots || START < 1) return {};
  return readTripleAt(73, START + 3 * (SLOT - 1));
}

// A command that was not given returns true with AREA empty, so true alone does not mean there are
// values.
bool readCommandArea(const CommandTriple& T, std::vector<Real>& AREA) {
  AREA.clear();
  if (T.length <= 0) return true;
  AREA.assign(static_cast<std::size_t>(T.length), 0.0);
  Int ip = T.address;
  MARD02(T.file, ip, T.length, AREA.data());
  if (safe.IERR() < 0) {
    AREA.clear();
    return false;
  }
  return true;
}

Int firstInstanceCount(const std::vector<Real>& AREA) {
  if (AREA.empty()) return 0;
  const Int n = nearestInt(AREA[0]);
  const Int held = static_cast<Int>(AREA.size()) - 1;
  // The stored count is held to the words present: an area of 4 words that starts with 9 gives 3,
  // which keeps the index in firstInstanceValue inside AREA.
  return n < 0 ? 0 : (n > held ? held : n);
}

Int firstInstanceValue(const std::vector<Real>& AREA, Int K) {
  if (K < 1 || K > firstInstanceCount(AREA)) return 0;
  return nearestInt(AREA[static_cast<std::size_t>(K)]);
}

// With 14 words per entry, element type 3 starts at word 29.
Int elementEntryStart(Int IELT) { return (IELT - 1) * safe.NMPCD() + 1; }

Int elementEntryWord(Int IELT, Int W) {
  if (IELT < 1 || W < 1) return 0;
  return ICDR00(11, elementEntryStart(IELT) + W - 1);
}

Int mplcdStart(Int IELT) { return elementEntryWord(IELT, 13); }

Int readMplcdSlot(Int E, Int K) {
  if (E < 1 || K < 1) return 0;
  return ICDR00(12, E + K - 1);
}

// Two reads: slot 13 gives the block's first word in array 13, and a slot below 1 ends the lookup
// with 0.
Int readMpcdWord(Int E, Int K) {
  const Int m = readMplcdSlot(E, 13);
  if (m < 1 || K < 1) return 0;
  return ICDR00(13, m + K - 1);
}

Int masterElement(Int IELT) {
  const Int nielt = safe.lastElementNumber();
  Int e = IELT;
  // A chain without repeats visits at most nielt entries, so running out of steps means a cycle.
  for (Int step = 0; step <= nielt; ++step) {
    if (e < 1 || e > nielt) return 0;
    const Int w1 = elementEntryWord(e, 1);
    // Tested before w1 is used, so a word from a failed read is taken neither as a master nor as a
    // link.
    if (safe.IERR() < 0) return 0;
    if (w1 >= 0) return e;
    // A word 1 of -7 leads on to element 7.
    e = -w1;
  }
  return 0;
}

}  // namespace pelmox
