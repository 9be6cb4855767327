// Stored-command lookups by name, identifier and slot, the list expansions POIN80 and SCIN80,
// and SCMP82. A lookup costs one table search, one read of a directory triple and one or two
// transfers from the command data file.
#include "control/command_lookups.hpp"

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <string>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"

namespace pelmox {

namespace {

// Slot k of the global directory takes words 3k-2 to 3k, because the lookups read this array with
// start word 1.
constexpr Int kDirectoryArray = 56;     // global command directory
// Holds several tables in one array, so a read needs the start word from superelementCommandTable
// before a slot can be addressed.
constexpr Int kBlockTableArray = 73;    // directories of the superelement types
// Word 1 is the number of pairs; pair k, counted from 0, has its type in word 2 + 2k and its table
// start in the next word. A negative type marks a pair already taken by SCMP82.
constexpr Int kIdtyArray = 72;          // IDTY directory: count, then pairs

using SlotSet = std::bitset<kCommandSlots + 1>;

// Ranges include both ends, so {6, 9} sets slots 6, 7, 8 and 9. The set has one bit more than
// there are slots, which lets a slot number serve as the bit index without a shift; bit 0 stays
// clear as long as ranges start at 1.
SlotSet slots(std::initializer_list<std::pair<int, int>> ranges) {
  SlotSet s;
  for (auto [a, b] : ranges)
    for (int k = a; k <= b; ++k) s.set(static_cast<std::size_t>(k));
  return s;
}

enum class Lookup { CARD, CARP, CARF, CARU };

// Slots accepted by each lookup in the global and the per-superelement table.
struct AcceptedSlots {
  // The two sets are indexed by the results of different functions, globalCommandSlot and
  // superelementCommandSlot, so a slot number from one must not be tested in the other.
  SlotSet global, superelement;
};

// The sets are built on the first call and live until the program ends, so the returned reference
// stays valid. CARF takes the CARP slots plus 24 in both tables. CARU takes the global CARP slots
// plus 65, but its superelement set is written out separately: it has 65 and lacks slot 31, so a
// change to carpSe does not reach it.
const AcceptedSlots& accepted(Lookup which) {
  static const SlotSet carpGlobal = slots({{1, 2}, {6, 10}, {15, 15}, {22, 22}, {25, 25},
                                           {27, 28}, {31, 31}, {33, 33}, {42, 42}, {49, 52},
                                           {64, 64}});
  static const SlotSet carpSe = slots({{4, 11}, {13, 13}, {31, 31}, {51, 51}, {53, 53},
                                       {64, 64}});
  static const AcceptedSlots card{
      slots({{1, 2}, {6, 9}, {11, 12}, {14, 15}, {21, 23}, {25, 28}, {31, 31}, {33, 33},
             {42, 42}, {49, 52}, {55, 55}, {64, 68}, {70, 70}}),
      slots({{4, 11}, {13, 13}, {27, 28}, {51, 51}, {53, 53}, {64, 68}, {70, 70}})};
  static const AcceptedSlots carp{carpGlobal, carpSe};
  static const AcceptedSlots carf{carpGlobal | slots({{24, 24}}), carpSe | slots({{24, 24}})};
  static const AcceptedSlots caru{carpGlobal | slots({{65, 65}}),
                                  slots({{4, 11}, {13, 13}, {51, 51}, {53, 53}, {64, 65}})};
  switch (which) {
    case Lookup::CARD: return card;
    case Lookup::CARP: return carp;
    case Lookup::CARF: return carf;
    // CARU leaves the switch and is served by the return below, which gives the function a result
    // on every path.
    case Lookup::CARU: break;
  }
  return caru;
}

struct Triple {
  Int file = 0, address = 0, length = 0;
};

// Used for message text only; the slot searches receive the name exactly as the caller gave it.
std::string name4(std::string_view name) {
  return padded(name.substr(0, std::min<std::size_t>(name.size(), 4)), 4);
}

// The lookups trace from level 4 upward, while POIN80, SCIN80 and SCMP82 write their entry and
// exit lines from level 2.
bool traceOn() { return safe.IPSW08() > 3; }

// Writes the error lines of a lookup.
void reportError(std::string_view routine, Int code, std::string_view parameters) {
  writeMessage("");
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(code, 5));
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage(parameters);
}

// The level is tested here, after the caller has already put PARAMETERS together. Callers on a hot
// path therefore test traceOn themselves first.
void traceEntry(std::string_view routine, std::string_view parameters) {
  if (!traceOn()) return;
  writeMessage("");
  writeMessage(" ENTERING " + std::string(routine));
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage(parameters);
}

void traceExit(std::string_view routine, std::string_view results) {
  if (!traceOn()) return;
  writeMessage(" LEAVING " + std::string(routine) + " ");
  writeMessage("     WITH OUTPUT PARAMETERS:");
  writeMessage(results);
}

// Reads the directory triple of SLOT from array IA, the directory starting at word START.
// False after a data-handling failure.
bool readTriple(Int IA, Int start, Int slot, Triple& t) {
  Int words[3] = {0, 0, 0};
  // Slots count from 1 and take three words each: with START 1 and slot 35 the triple lies in
  // words 103 to 105.
  Int ip = start + 3 * slot - 3;
  NCDR01(IA, ip, 3, words);
  // T is assigned only after a good read, so on failure it keeps what the caller put there.
  if (safe.IERR() < 0) return false;
  t = {words[0], words[1], words[2]};
  return true;
}

// Reads the one real at word IP of FILE; false after a data-handling failure.
bool readWord(Int file, Int ip, Real& value) {
  MARD02(file, ip, 1, &value);
  return safe.IERR() >= 0;
}

// Steps 3 to 5 of the name lookups: the directory triple of NAME for IELT. Returns 0 (T.length
// 0 when the command was not given; NOBLOCK set when the type of IELT has no block), or -1,
// -2, -3.
Int findCommand(Lookup which, std::string_view name, Int IELT, Triple& t, bool& noBlock) {
  // T and NOBLOCK are reset before any return, so a caller can rely on length 0 for each outcome
  // that did not read a triple.
  t = {};
  noBlock = false;
  if (IELT < 0) return -2;
  const AcceptedSlots& ok = accepted(which);
  if (IELT == 0) {
    const Int k = globalCommandSlot(name);
    // Slot 0 means an unknown name; it gets the same flag as a known name that this lookup does
    // not serve.
    if (k == 0 || !ok.global.test(static_cast<std::size_t>(k))) return -3;
    return readTriple(kDirectoryArray, 1, k, t) ? 0 : -1;
  }
  // The name is looked up before the table start is read, so an unknown name gives -3 even for a
  // type without a block.
  const Int k = superelementCommandSlot(name);
  if (k == 0) return -3;
  const Int start = superelementCommandTable(IELT);
  if (start < 0) return -1;
  // Without a block the answer is 0 with an empty triple, the same as a command not given. NOBLOCK
  // keeps the two apart for CARU80. The accepted set is tested only below, so a known but
  // unaccepted name also returns 0 here.
  if (start < 1) {
    noBlock = true;
    return 0;
  }
  if (!ok.superelement.test(static_cast<std::size_t>(k))) return -3;
  return readTriple(kBlockTableArray, start, k, t) ? 0 : -1;
}

// The count word of the instance at ADDRESS, checked against the words the area holds from
// there (LIMIT the first word after the area). -1 after a failure or a count that does not fit.
Int instanceCount(const Triple& t, Int address, Int limit) {
  Real count = 0.0;
  if (!readWord(t.file, address, count)) return -1;
  const Int n = nearestInt(count);
  // One word of the remaining area is the count itself. With ADDRESS 101 and a length of 13, LIMIT
  // is 114 and the largest count that fits is 12, its values in words 102 to 113.
  if (n < 0 || n > limit - address - 1) return -1;
  return n;
}

std::string nameLine(std::string_view label, std::string_view name, Int IELT,
                     std::string_view tail) {
  return "     " + std::string(label) + " =" + name4(name) + " IELT =" + intField(IELT, 6) +
         std::string(tail);
}

// Steps shared by CARP80, CARF80 and CARU80: the triple and the address of value IFIELD of the
// first instance (0 when the command was not given). Returns the flag.
Int findValue(Lookup which, std::string_view name, Int IELT, Int IFIELD, Triple& t,
              Int& address, bool& noBlock) {
  address = 0;
  Int code = findCommand(which, name, IELT, t, noBlock);
  // A command that was not given returns 0 with ADDRESS 0 before IFIELD is looked at, so an
  // out-of-range field is reported only when there is an instance to compare it with.
  if (code != 0 || t.length <= 0) return code;
  const Int n = instanceCount(t, t.address, t.address + t.length);
  if (n < 0) return -1;
  if (IFIELD < 1 || IFIELD > n) return -4;
  // The count lies at t.address, so value 1 is the word after it and IFIELD can be added without
  // subtracting 1.
  address = t.address + IFIELD;
  return 0;
}

// The value IFIELD of the first instance of NAME for CARP80 and CARF80 into VALUE (0 when the
// command was not given or the flag is not 0). Returns the flag: findValue's, or -1 after a
// failed read.
Int firstValue(Lookup which, std::string_view name, Int IELT, Int IFIELD, Real& value) {
  value = 0.0;
  Triple t;
  Int address = 0;
  bool noBlock = false;
  const Int code = findValue(which, name, IELT, IFIELD, t, address, noBlock);
  // ADDRESS 0 together with code 0 means there is nothing to read; VALUE then keeps the 0 set on
  // entry.
  if (code == 0 && address > 0 && !readWord(t.file, address, value)) {
    value = 0.0;
    return -1;
  }
  return code;
}

// The closing lines of CARI80 and CARO80: the warning of a record not found (flag 5 or 6) or
// the error lines of any other flag that is not 0.
void reportIdentified(std::string_view routine, Int code, std::string_view parameters) {
  // Flags 5 and 6 are warnings: the wording and the order of the lines differ from reportError,
  // and the caller still gets the flag.
  if (code == 5 || code == 6) {
    writeMessage("");
    writeMessage("     THE REFERENCED RECORD WAS NOT FOUND");
    writeMessage(" *** WARNING FROM " + std::string(routine));
    writeMessage("     ERROR FLAG =" + intField(code, 5));
    writeMessage(parameters);
  } else if (code != 0) {
    reportError(routine, code, parameters);
  }
}

// Identified commands: the list options of each accepted global slot.
struct IdentifiedOptions {
  // The kind selects the treatment in CARI80: List goes through POIN80, Scal through SCIN80, Whole
  // is copied as stored, and None means the name is refused. IOPP and IOPZ matter for List alone.
  enum Kind { None, List, Whole, Scal } kind = None;
  Int IOPP = 0, IOPZ = 0;
};

// An unknown name arrives as slot 0 and falls to the default, so callers need no separate test for
// it. Slots 38 and 39 pass IOPP 0 because their lists run on without a field to leave out at
// values 9, 17 and so on.
IdentifiedOptions identifiedGlobal(Int slot) {
  switch (slot) {
    case 35: return {IdentifiedOptions::List, 1, 1};   // LCOM
    case 36: return {IdentifiedOptions::Whole, 0, 0};  // HIST
    case 37: return {IdentifiedOptions::List, 1, 1};   // TOUT
    case 38: return {IdentifiedOptions::List, 0, 1};   // INDT
    case 39: return {IdentifiedOptions::List, 0, 1};   // SONO
    case 40: return {IdentifiedOptions::Scal, 0, 0};   // SCAL
    case 41: return {IdentifiedOptions::List, 1, 1};   // TILO
    case 46: return {IdentifiedOptions::Whole, 0, 0};  // SEAS
    case 47: return {IdentifiedOptions::List, 1, 1};   // FRLO
    case 69: return {IdentifiedOptions::Whole, 0, 0};  // WIND
    default: return {};
  }
}

// Walks the instances of T for the one whose value 1 rounds to IDNR; FIRST receives the five
// words count, value 1 to value 4 and ADDRESS its first word. Returns 0 found, 6 not found,
// -1 data handling or a damaged area.
Int findIdentified(const Triple& t, Int IDNR, Real (&first)[5], Int& address) {
  const Int end = t.address + t.length;
  Int a = t.address;
  // Five words are read at a time, so the walk goes on only while five remain; this keeps the read
  // inside the area.
  while (end - a >= 5) {
    Int ip = a;
    MARD02(t.file, ip, 5, first);
    if (safe.IERR() < 0) return -1;
    const Int count = nearestInt(first[0]);
    // The count is checked before it is used as a step: a damaged one would send the walk outside
    // the area.
    if (count < 0 || count > end - a - 1) return -1;
    // The first match ends the walk, so of several instances with the same identifier the earliest
    // stored one is used.
    if (nearestInt(first[1]) == IDNR) {
      address = a;
      return 0;
    }
    // The step covers the count word too: an instance of 12 values at word 201 is followed by one
    // at 214. Even a count of 0 moves on by one word, so the loop ends.
    a += count + 1;
  }
  return 6;
}

// Capacity of the caller's array.
Int capacity(Int NARR, std::span<Real> ARR) {
  // The smaller of the stated and the actual size counts, and a negative NARR gives 0. NARR 100
  // with a span of 40 gives 40.
  return std::max<Int>(0, std::min<Int>(NARR, static_cast<Int>(ARR.size())));
}

// Reads the COUNT values of IC into ARR; false after a failure.
bool readList(const std::array<Int, 3>& IC, std::span<Real> ARR) {
  // There is no bounds check here: the caller must have compared IC[2] with the capacity of ARR
  // first. A count of 0 transfers nothing.
  Int ip = IC[1];
  if (IC[2] > 0) MARD02(IC[0], ip, IC[2], ARR.data());
  return safe.IERR() >= 0;
}

// Copies values 4 onward of the instance in ARR to its front, leaving out values 9, 17, 25,
// ... (the first field of every continuation card of an 8-value command); returns the count.
Int compactList(std::span<Real> ARR, Int count) {
  // Copying in place works because the write position stays behind the read position. With 12
  // values, values 4 to 8 go to the first five places, value 9 is left out, values 10 to 12
  // follow, and the result is 8. Fewer than four values give 0.
  Int n = 0;
  for (Int v = 4; v <= count; ++v) {
    if (v >= 9 && (v - 1) % 8 == 0) continue;
    ARR[static_cast<std::size_t>(n++)] = ARR[static_cast<std::size_t>(v - 1)];
  }
  return n;
}

void reportListError(std::string_view routine, Int code, const std::array<Int, 3>& IC,
                     std::string_view options) {
  writeMessage("");
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("");
  writeMessage("     ERROR FLAG =" + intField(code, 4));
  writeMessage(" IC(1) =" + intField(IC[0], 4) + " IC(2) =" + intField(IC[1], 12) +
               " IC(3) =" + intField(IC[2], 8) + std::string(options));
}

}  // namespace

Int superelementCommandTable(Int IELT) {
  if (IELT < 1) return 0;
  // Two steps lead to the table: array 11 gives the start of the superelement's MPLCD block (for
  // IELT 3 from word 41), and word 73 of that block in array 12 holds the table start. A block
  // starting at 201 has it in word 273, the word SCMP82 writes.
  const Int mplcd = ICDR00(11, IELT * 14 - 1);
  if (safe.IERR() < 0) return -1;
  if (mplcd < 1) return 0;
  const Int start = ICDR00(12, mplcd + 72);
  if (safe.IERR() < 0) return -1;
  // A negative stored start is returned as 0, which keeps -1 for failed reads.
  return std::max<Int>(start, 0);
}

void CARD80(std::string_view CIDENT, Int IELT, Int NARR, std::span<Real> ARR, Int& IFOUND,
            Int& IERR) {
  const std::string parameters =
      "     CIDENT =" + name4(CIDENT) + " IELT =" + intField(IELT, 6) + " NARR =" +
      intField(NARR, 7);
  traceEntry("CARD80", parameters);
  IFOUND = 0;
  IERR = 0;
  Triple t;
  bool noBlock = false;
  IERR = findCommand(Lookup::CARD, CIDENT, IELT, t, noBlock);
  if (IERR == 0 && t.length > 0) {
    const Int n = instanceCount(t, t.address, t.address + t.length);
    const Int room = capacity(NARR, ARR);
    if (n < 0) {
      IERR = -1;
    } else {
      // Set before the size test, so that a caller refused with -4 learns the size it needs.
      IFOUND = n;
      if (room < n) {
        IERR = -4;
        if (room >= 1) ARR[0] = static_cast<Real>(n);
      } else if (n > 0) {
        // Skips the count word; ARR receives the values alone.
        Int ip = t.address + 1;
        MARD02(t.file, ip, n, ARR.data());
        if (safe.IERR() < 0) IERR = -1;
      }
    }
  }
  if (IERR != 0) reportError("CARD80", IERR, parameters);
  traceExit("CARD80", "     IFOUND =" + intField(IFOUND, 3) + " IERR =" + intField(IERR, 5));
}

// CARP80 and CARF80 run once or more for every element: their lines are only put together
// when they are written (a trace, or a flag that is not 0).
void CARP80(std::string_view ICHAR, Int IELT, Int IFIELD, Int& IPAR, Int& IERR) {
  auto parameters = [&] { return nameLine("ICHAR", ICHAR, IELT, " IFIELD =" + intField(IFIELD, 6)); };
  const bool trace = traceOn();
  if (trace) traceEntry("CARP80", parameters());
  Real value = 0.0;
  // On any flag other than 0 firstValue leaves VALUE at 0, so IPAR is then 0 as well.
  IERR = firstValue(Lookup::CARP, ICHAR, IELT, IFIELD, value);
  IPAR = nearestInt(value);
  if (IERR != 0) reportError("CARP80", IERR, parameters());
  if (trace) traceExit("CARP80", "     IPAR =" + intField(IPAR, 10) + " IERR =" + intField(IERR, 5));
}

void CARF80(std::string_view ICHAR, Int IELT, Int IFIELD, Real& PAR, Int& IERR) {
  auto parameters = [&] { return nameLine("ICHAR", ICHAR, IELT, " IFIELD =" + intField(IFIELD, 6)); };
  const bool trace = traceOn();
  if (trace) traceEntry("CARF80", parameters());
  IERR = firstValue(Lookup::CARF, ICHAR, IELT, IFIELD, PAR);
  if (IERR != 0) reportError("CARF80", IERR, parameters());
  if (trace) traceExit("CARF80", "     PAR =" + realField("(1PE12.4)", PAR) + " IERR =" + intField(IERR, 5));
}

void CARU80(std::string_view ICHAR, Int IELT, Int IFIELD, Real PAR, Int& IERR) {
  const std::string parameters = nameLine(
      "ICHAR", ICHAR, IELT, " IFIELD =" + intField(IFIELD, 6) + " PAR =" + realField("(1PE10.2)", PAR));
  traceEntry("CARU80", parameters);
  Triple t;
  Int address = 0;
  bool noBlock = false;
  IERR = findValue(Lookup::CARU, ICHAR, IELT, IFIELD, t, address, noBlock);
  // Having nothing to overwrite is an error here, unlike in the reading lookups. A type without a
  // block is exempt and returns 0 with nothing written; a block that exists but lacks the command
  // gets -5 like a global command.
  if (IERR == 0 && address == 0 && !noBlock) IERR = -5;
  if (IERR == 0 && address > 0) {
    // Just the one value is replaced on the file; the count word and the directory triple stay as
    // they are.
    MAWT02(t.file, address, 1, &PAR);
    if (safe.IERR() < 0) IERR = -1;
  }
  if (IERR != 0) reportError("CARU80", IERR, parameters);
  traceExit("CARU80", "     IERR =" + intField(IERR, 5));
}

void CARI80(std::string_view CIDENT, Int IDNR, Int IELT, Int NARR, std::span<Real> ARR,
            Int& LENGTH, Real& PAR, Int& IERR) {
  const std::string parameters = "     CIDENT =" + name4(CIDENT) + " IDNR =" + intField(IDNR, 3) +
                                 " IELT =" + intField(IELT, 6) + " NARR =" + intField(NARR, 7);
  traceEntry("CARI80", parameters);
  LENGTH = 0;
  PAR = 0.0;
  IERR = 0;
  Triple t;
  IdentifiedOptions options;
  Int slot = 0;
  Int start = 0;
  if (IELT > 0) {
    start = superelementCommandTable(IELT);
    if (start < 0) IERR = -1;
  }
  // A superelement with a block is served from that block alone, where slot 15 is the one command
  // accepted. With IELT 0, or a type without a block, the global table is searched instead; the
  // other lookups by name treat a missing block as a command not given.
  if (IERR == 0 && start > 0) {
    slot = superelementCommandSlot(CIDENT);
    if (slot == 15) {
      options = {IdentifiedOptions::List, 1, 1};
      if (!readTriple(kBlockTableArray, start, slot, t)) IERR = -1;
    } else {
      IERR = -3;
    }
  } else if (IERR == 0) {
    slot = globalCommandSlot(CIDENT);
    options = identifiedGlobal(slot);
    if (options.kind == IdentifiedOptions::None) {
      IERR = -3;
    } else if (!readTriple(kDirectoryArray, 1, slot, t)) {
      IERR = -1;
    }
  }
  Real first[5] = {0, 0, 0, 0, 0};
  Int address = 0;
  // An empty triple gives 5 without a read; otherwise the search decides between 0, 6 and -1.
  if (IERR == 0) IERR = t.length <= 0 ? 5 : findIdentified(t, IDNR, first, address);
  if (IERR == 0) {
    const Int count = nearestInt(first[0]);
    if (options.kind == IdentifiedOptions::Whole) {
      // The whole instance is returned, identifier included, so ARR must hold all COUNT values.
      if (capacity(NARR, ARR) < count) {
        IERR = -4;
      } else if (readList({t.file, address + 1, count}, ARR)) {
        LENGTH = count;
      } else {
        IERR = -1;
      }
    } else {
      PAR = first[2];
      const Int mode = nearestInt(first[3]);
      // The mode is tested before the expansion because every flag of POIN80 and SCIN80 becomes -2
      // below; -5 could not be told apart afterwards.
      if (mode != 1 && mode != 2) {
        IERR = -5;
      } else {
        // The expansion routines expect the address of value 1, hence the step over the count
        // word.
        std::array<Int, 3> IC = {t.file, address + 1, count};
        Int flag = 0;
        if (options.kind == IdentifiedOptions::Scal) {
          SCIN80(IC, ARR, NARR, flag);
        } else {
          // MDFILE 0 means the expanded list is not written to a file; CARI80 needs only ARR and
          // the length in IC[2].
          POIN80(IC, options.IOPP, options.IOPZ, 0, ARR, NARR, flag);
        }
        if (flag != 0) {
          IERR = -2;
        } else {
          // For Scal this can be -1, the sign of one factor for all load cases.
          LENGTH = IC[2];
          // For these two commands an empty list is reported as one value. If value 4 is 0 and the
          // last one, trimming leaves length 0, but ARR[0] still holds that 0 and LENGTH becomes
          // 1.
          if (LENGTH == 0 && (slot == 41 || (IELT > 0 && slot == 15))) LENGTH = 1;
        }
      }
    }
  }
  reportIdentified("CARI80", IERR, parameters);
  traceExit("CARI80", "     LENGTH =" + intField(LENGTH, 6) + " PAR =" + realField("(F5.0)", PAR) +
                          " IERR =" + intField(IERR, 3));
}

void CARO80(std::string_view CIDENT, Int IDNR, Int IFIELD, Real& PAR, Int& IERR) {
  const std::string parameters = "     CIDENT =" + name4(CIDENT) + " IDNR =" + intField(IDNR, 3) +
                                 " IFIELD =" + intField(IFIELD, 6);
  traceEntry("CARO80", parameters);
  PAR = 0.0;
  IERR = 0;
  const Int slot = globalCommandSlot(CIDENT);
  Triple t;
  // Slot 69 is refused here although CARI80 accepts it.
  if (identifiedGlobal(slot).kind == IdentifiedOptions::None || slot == 69) {
    IERR = -3;
  } else if (!readTriple(kDirectoryArray, 1, slot, t)) {
    IERR = -1;
  }
  Real first[5] = {0, 0, 0, 0, 0};
  Int address = 0;
  if (IERR == 0) IERR = t.length <= 0 ? 5 : findIdentified(t, IDNR, first, address);
  if (IERR == 0) {
    if (IFIELD < 1 || IFIELD > nearestInt(first[0])) {
      IERR = -4;
    } else if (!readWord(t.file, address + IFIELD, PAR)) {
      PAR = 0.0;
      IERR = -1;
    }
  }
  reportIdentified("CARO80", IERR, parameters);
  traceExit("CARO80", "     PAR =" + realField("(F5.0)", PAR) + " IERR =" + intField(IERR, 5));
}

void DIPS80(Int MADPOS, Int IFIELD, Int& IMARK, Int& IERR) {
  const std::string parameters = "     MADPOS =" + intField(MADPOS, 6) + " IFIELD =" + intField(IFIELD, 6);
  traceEntry("DIPS80", parameters);
  IMARK = 0;
  IERR = 0;
  bool seen = false;
  Triple t;
  // The range test must come first: the slot goes straight into the word position of the directory
  // read.
  if (MADPOS < 1 || MADPOS > kCommandSlots || !readTriple(kDirectoryArray, 1, MADPOS, t)) {
    IERR = -1;
  } else if (t.length > 0) {
    const Int end = t.address + t.length;
    // Each pass either moves to the next instance or sets IERR, so the loop ends. One instance too
    // short for IFIELD stops the whole summary with -4.
    for (Int a = t.address; a < end && IERR == 0;) {
      const Int count = instanceCount(t, a, end);
      Real value = 0.0;
      if (count < 0) {
        IERR = -1;
      } else if (IFIELD < 1 || IFIELD > count) {
        IERR = -4;
      } else if (!readWord(t.file, a + IFIELD, value)) {
        IERR = -1;
      } else {
        const Int v = nearestInt(value);
        // Signs are taken after rounding, so 0.3 counts as 0. A zero leaves IMARK alone, and the
        // last non-zero value decides: 2, 0, -1 gives -1.
        if (v > 0) IMARK = 1;
        if (v < 0) IMARK = -1;
        if (v >= 0) seen = true;
        a += count + 1;
      }
    }
  }
  // SEEN is set by values of 0 or more. With -1 and -3 alone it stays false and the result is -2,
  // the same as for a command not given.
  if (IERR == 0 && !seen) IMARK = -2;
  // The sign summary's error names the slot and field asked for; no flag line.
  if (IERR != 0) {
    writeMessage(" *** ERROR RETURN FROM DIPS80");
    writeMessage(parameters);
  }
  traceExit("DIPS80", "     IMARK =" + intField(IMARK, 3) + " IERR =" + intField(IERR, 5));
}

void DINP80(Int MADPOS, Int IFIELD, Int& IPAR, Int& IERR) {
  const std::string parameters = "     MADPOS =" + intField(MADPOS, 6) + " IFIELD =" + intField(IFIELD, 6);
  traceEntry("DINP80", parameters);
  IPAR = 0;
  IERR = 0;
  Triple t;
  // No accepted set applies to lookups by slot number; every slot from 1 to kCommandSlots can be
  // read.
  if (MADPOS < 1 || MADPOS > kCommandSlots || !readTriple(kDirectoryArray, 1, MADPOS, t)) {
    IERR = -1;
  } else if (t.length > 0) {
    const Int count = instanceCount(t, t.address, t.address + t.length);
    Real value = 0.0;
    if (count < 0) {
      IERR = -1;
    } else if (IFIELD < 1 || IFIELD > count) {
      IERR = -4;
    } else if (!readWord(t.file, t.address + IFIELD, value)) {
      IERR = -1;
    } else {
      IPAR = nearestInt(value);
    }
  }
  // The slot lookup's error is the error-return line alone.
  if (IERR != 0) writeMessage(" *** ERROR RETURN FROM DINP80");
  traceExit("DINP80", "     IPAR =" + intField(IPAR, 10) + " IERR =" + intField(IERR, 5));
}

// ARR first receives the raw instance and is then overwritten with the result. On success IC takes
// one of three forms: the part of the input that already is the list (mode 1, IOPP 0), the place
// on MDFILE where the list was written, or file and address 0 when the list is in ARR only. After
// an error IC is unchanged.
void POIN80(std::array<Int, 3>& IC, Int IOPP, Int IOPZ, Int MDFILE, std::span<Real> ARR,
            Int NARR, Int& IERR) {
  const std::array<Int, 3> input = IC;
  const std::string options = " IOPP =" + intField(IOPP, 3) + " IOPZ =" + intField(IOPZ, 3) +
                              " MDFILE =" + intField(MDFILE, 3) + " NARR =" + intField(NARR, 8);
  if (safe.IPSW08() > 1) writeMessage(" ENTERING SUBROUTINE POIN80");
  IERR = 0;
  const Int room = capacity(NARR, ARR);
  const Int count = IC[2];
  Int n = 0;
  Int mode = 0;
  bool generated = false;
  // ARR must hold the raw instance even when the result is shorter: 12 values in an array of 9
  // give -3.
  if (count < 0 || room < count) {
    IERR = -3;
  } else if (!readList(IC, ARR)) {
    IERR = -1;
  } else {
    // Fields beyond the count read as 0, so an instance of fewer than three values has mode 0 and
    // ends with -2, and a missing step or end falls back to the defaults below.
    auto value = [&](Int v) { return v <= count ? ARR[static_cast<std::size_t>(v - 1)] : 0.0; };
    mode = nearestInt(value(3));
    if (mode == 2) {
      // Start, step and end are copied out first because the series is written over them in ARR.
      const Real s = value(4);
      Real h = value(5);
      Real e = value(6);
      if (s < 0.0) {
        IERR = -2;
      } else {
        // An end below the start, or none given, yields the start value alone.
        e = std::max(e, s);
        if (h <= 0.0) h = 1.0;
        // The added tenth of a step keeps the end value when the division comes out slightly low.
        // From 1 to 2 by 0.25 gives 4.1 and so five values. An end up to a tenth of a step short
        // of the next value includes that value: 0 to 0.95 by 1 gives 0 and 1.
        const Real steps = (e - s) / h + static_cast<Real>(0.1f);
        // Compared as a real before the conversion, since a huge quotient would overflow Int. The
        // negated form also refuses a NaN.
        if (!(steps < static_cast<Real>(room))) {
          IERR = -3;
        } else {
          n = static_cast<Int>(steps) + 1;
          if (n > room) {
            IERR = -3;
          } else {
            // Each value is computed from the start instead of from its predecessor, so rounding
            // errors do not add up along the series.
            for (Int i = 1; i <= n; ++i) ARR[static_cast<std::size_t>(i - 1)] = s + static_cast<Real>(i - 1) * h;
            generated = true;
          }
        }
      }
    } else if (mode == 1) {
      if (IOPP <= 0) {
        n = std::max<Int>(0, count - 3);
        // The list is a plain shift by three places. It matches values 4 onward on the input file,
        // which is why IC can point there later.
        for (Int i = 0; i < n; ++i) ARR[static_cast<std::size_t>(i)] = ARR[static_cast<std::size_t>(i + 3)];
      } else {
        n = compactList(ARR, count);
        generated = true;
      }
      if (IOPZ > 0) {
        const Int limit = std::min<Int>(12, n);
        // At most 12 trailing values are dropped, so a list ending in 15 zeros keeps three of
        // them. A series from mode 2 is not trimmed and may consist of a single 0.
        for (Int dropped = 0; dropped < limit && n > 0 && !(ARR[static_cast<std::size_t>(n - 1)] > 0.0); ++dropped) --n;
      }
    } else {
      IERR = -2;
    }
  }
  if (IERR == 0) {
    if (mode == 1 && IOPP <= 0) {
      // No second copy is written even when MDFILE is given; the address moves on three words to
      // value 4, and N leaves out the trimmed values.
      IC = {input[0], input[1] + 3, n};
    } else if (MDFILE >= 1 && generated && n > 0) {
      Int file = MDFILE;
      Int address = IAMD03(file, n);
      Int ip = address;
      MAWT02(file, ip, n, ARR.data());
      if (safe.IERR() < 0) {
        IERR = -1;
      } else {
        IC = {file, address, n};
      }
    } else {
      IC = {0, 0, n};
    }
  }
  if (IERR != 0) reportListError("POIN80", IERR, input, options);
  if (safe.IPSW08() > 1) writeMessage(" LEAVING  SUBROUTINE POIN80");
}

void SCIN80(std::array<Int, 3>& IC, std::span<Real> ARR, Int NARR, Int& IERR) {
  const std::array<Int, 3> input = IC;
  if (safe.IPSW08() > 1) writeMessage(" ENTERING SUBROUTINE SCIN80");
  IERR = 0;
  const Int room = capacity(NARR, ARR);
  const Int count = IC[2];
  Int n = 0;
  if (count < 0 || room < count) {
    IERR = -3;
  } else if (!readList(IC, ARR)) {
    IERR = -1;
  } else {
    // Unlike POIN80 this reads ARR directly, so the count is checked before value 3 is touched,
    // and again before value 4 in mode 2.
    const Int mode = count >= 3 ? nearestInt(ARR[2]) : 0;
    if (mode == 1) {
      n = compactList(ARR, count);
      const Int limit = std::min<Int>(12, n);
      // Magnitude is tested, so negative factors at the end are kept, whereas POIN80 drops them.
      // The limit of 12 dropped values is the same.
      for (Int dropped = 0; dropped < limit && n > 0 && std::abs(ARR[static_cast<std::size_t>(n - 1)]) <= 1.0e-10; ++dropped) --n;
    } else if (mode == 2 && count >= 4) {
      ARR[0] = ARR[3];
      // The count -1 tells the caller that ARR[0] applies to all load cases; a list of one factor
      // has count 1.
      n = -1;
    } else {
      IERR = -2;
    }
  }
  if (IERR == 0) IC = {0, 0, n};
  if (IERR != 0) reportListError("SCIN80", IERR, input, " NARR =" + intField(NARR, 8));
  if (safe.IPSW08() > 1) writeMessage(" LEAVING  SUBROUTINE SCIN80");
}

Int idtyBlockOfType(Int ISELTY) {
  // A data-handling failure already flagged on entry gives -1, so it is not mistaken for a type
  // without a block.
  if (ISELTY < 1 || safe.IERR() < 0) return safe.IERR() < 0 ? -1 : 0;
  if (IACD03(kIdtyArray, 0) <= 1 || safe.IERR() < 0) return safe.IERR() < 0 ? -1 : 0;
  const Int pairs = ICDR00(kIdtyArray, 1);
  for (Int k = 0; k < pairs && safe.IERR() >= 0; ++k) {
    const Int word = 2 + 2 * k, type = ICDR00(kIdtyArray, word);
    // Both signs match, because SCMP82 negates the type of a pair it has taken. The third pair,
    // for example, has its type in word 6 and its start in word 7.
    if (type == ISELTY || type == -ISELTY) {
      const Int start = ICDR00(kIdtyArray, word + 1);
      return safe.IERR() < 0 ? -1 : start;
    }
  }
  return safe.IERR() < 0 ? -1 : 0;
}

void SCMP82(Int IPMPLC, Int ISELTY, Int& IERR) {
  if (safe.IPSW08() > 1) writeMessage(" ENTERING SUBROUTINE SCMP82");
  IERR = 0;
  Int position = 0;
  if (ISELTY > 0 && IACD03(kIdtyArray, 0) > 1 && safe.IERR() >= 0) {
    const Int pairs = ICDR00(kIdtyArray, 1);
    for (Int k = 0; k < pairs && safe.IERR() >= 0; ++k) {
      const Int word = 2 + 2 * k;
      // Only a positive type matches, so a taken pair is passed over. With two pairs of type 4,
      // the first call takes the first pair, the second call the other, and a third call finds
      // none.
      if (ICDR00(kIdtyArray, word) == ISELTY) {
        // The start is read before the pair is marked as taken; the break then limits each call to
        // one pair.
        position = ICDR00(kIdtyArray, word + 1);
        Int ip = word;
        SCDW00(kIdtyArray, ip, -ISELTY);
        break;
      }
    }
  }
  Int ip = IPMPLC + 72;
  // The word is written in every case, with 0 when no pair was found, so superelementCommandTable
  // does not pick up an old value there.
  SCDW00(12, ip, position);
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM SCMP82");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage(" IPMPLC =" + intField(IPMPLC, 10) + " ISELTY =" + intField(ISELTY, 8));
  }
  if (safe.IPSW08() > 1) writeMessage(" LEAVING  SUBROUTINE SCMP82");
}

}  // namespace pelmox
