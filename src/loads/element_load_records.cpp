// Element load records of a superelement (see the header). Every section of LCOP is written
// from the first free word of array 68 on and claimed in one piece when the table is complete.
#include "loads/element_load_records.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/beam_load_records.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/load_records.hpp"
#include "loads/result_selection.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Builds a table in control array 68 that leads from an element number straight to the file
// addresses of its load records, and releases stored load records. LCOP80 takes the load kinds in
// the order of kKinds, whose position is also the header word of the kind, and lets writeSection
// or LCOP81 append a section at the running end Q. writeSection reads its group twice, first to
// count records per element and then to fill in addresses, with array 3 as scratch for the next
// free slots. RLMD80 does not use the table: it works on the group directory, freeing file space
// and clearing entries.
constexpr Int kKinds[6] = {43, 76, 45, 46, 47, 63};
constexpr Int kBeuslo = 43;
constexpr Int kBeload1 = 47;

// The input-error lines of a bad element-load record of data type G (FULL: also the print-file
// lines), and the record's first 30 words on IW.
void badLoadRecord(Int g, Int count, const std::vector<Real>& d, Int element, Int NSE,
                   bool full) {
  // The load case is data word 1, so these lines need at least one data word; the dump below is
  // written in either case.
  if (full && count >= 1) {
    CHGLIN(1);
    WRLINE(std::string_view(" *** ERROR in input in T- or L-file"));
    WRLINE("     Error in " + groupName(g) + " record for loadcase " + intField(nearestInt(d[0]), 9));
    if (element < 1) {
      WRLINE(std::string_view(
          "     The element number in a load record is less than or equal to zero."));
    } else {
      WRLINE("     The element number     =" + intField(element, 9) + "  is greater than");
      WRLINE("     the number of elements =" + intField(NSE, 9));
    }
  }
  writeMessageBlanks(1);
  writeMessage("     DATA ON THE INTERFACE NOT RECOGNIZED");
  std::vector<Real> words{static_cast<Real>(count)};
  // The count itself is the first word dumped, so at most 29 data words follow it, as many as the
  // callers ask the walker for.
  for (std::size_t k = 0; k < d.size() && words.size() < 30; ++k) words.push_back(d[k]);
  PRRM30(words.data(), 1, static_cast<Int>(words.size()), "INPU", g);
}

// Whether a record of data type G with load type TYPE is left out of the table (side
// definitions of surface loads).
bool leftOut(Int g, Int type) { return g == kBeuslo && (type == 3 || type == -3); }

// Writes the section of data type G (group GROUP) at word Q of array 68; LENGTH its words.
Int writeSection(Int g, const GroupEntry& group, Int NSE, Int Q, Int& length) {
  length = 0;
  // Section layout: the file number at Q, one word per element at Q+1 to Q+NSE, then the lists.
  // With Q = 101 and NSE = 3 the element words are 102-104 and the first list starts at 105.
  storeWord(68, Q, group.file);
  Int ip = Q + 1;
  // The element words must start at 0: the first pass counts in them, and an element whose word
  // stays 0 has no list.
  if (NSE > 0 && safe.IERR() >= 0) CDAC01(68, ip, NSE, 0);
  if (safe.IERR() < 0) return -1;
  // First pass: a counter per element. A record must hold the five data words read and lie
  // inside its group.
  {
    RecordWalker walker(group);
    Int count = 0;
    std::vector<Real> d;
    while (walker.next(count, d, 29)) {
      const Int e = nearestInt(d[4]);
      if (count < 5 || !recordInsideGroup(walker, count, group) || e < 1 || e > NSE) {
        badLoadRecord(g, count, d, e, NSE, true);
        return -3;
      }
      if (leftOut(g, nearestInt(d[1]))) continue;
      const Int at = Q + e;
      storeWord(68, at, ICDR00(68, at) + 1);
      if (safe.IERR() < 0) return -1;
    }
    if (walker.failed()) return -1;
  }
  // Lists: counters become list starts, array 3 word e the next free slot of element e.
  Int L = Q + NSE + 1;
  // At least 1, so that the loop advances even when NIWORK is 0.
  const Int piece = std::max<Int>(1, std::min<Int>(safe.NIWORK(), 100000));
  std::vector<Int> counters, slots;
  for (Int first = 1; first <= NSE; first += piece) {
    const Int n = std::min(piece, NSE - first + 1);
    counters.assign(static_cast<std::size_t>(n), 0);
    slots.assign(static_cast<std::size_t>(n), 0);
    if (!readControlWords(68, Q + first, n, counters.data())) return -1;
    for (Int k = 0; k < n; ++k) {
      Int& c = counters[static_cast<std::size_t>(k)];
      // An element without records keeps 0 as its list start and takes no list space.
      if (c <= 0) continue;
      storeWord(68, L, c);
      slots[static_cast<std::size_t>(k)] = L + 1;
      const Int start = L;
      // A list is its count followed by that many addresses. With lists from 105 and counts 2, 0,
      // 1, element 1 gets 105-107 (first slot 106) and element 3 gets 108-109 (slot 109); L ends
      // at 110.
      L += c + 1;
      c = start;
    }
    ip = Q + first;
    NCDW01(68, ip, n, counters.data());
    ip = first;
    // Words 1 to NSE of array 3 are overwritten here, so they must hold nothing the caller still
    // needs.
    NCDW01(3, ip, n, slots.data());
    if (safe.IERR() < 0) return -1;
  }
  // Second pass: the addresses, in the order of the records in the group.
  {
    RecordWalker walker(group);
    Int count = 0;
    std::vector<Real> d;
    while (walker.next(count, d, 29)) {
      const Int e = nearestInt(d[4]);
      // The first pass has already accepted the group, so this catches a group that reads
      // differently the second time; without it, e could address a word outside the slots.
      if (count < 5 || e < 1 || e > NSE) {
        badLoadRecord(g, count, d, e, NSE, false);
        return -4;
      }
      // The same records must be left out here as in the first pass, or the addresses would run
      // past the space counted for the element into the next list.
      if (leftOut(g, nearestInt(d[1]))) continue;
      const Int slot = ICDR00(3, e);
      storeWord(68, slot, walker.recordAddress());
      // Moving the slot on keeps several records of one element in file order; after the last one
      // it stands just past the element's list.
      storeWord(3, e, slot + 1);
      if (safe.IERR() < 0) return -1;
    }
    if (walker.failed()) return -1;
  }
  length = L - Q;
  if (safe.IPSW08() >= 5) {
    const Int n = std::min<Int>(length, 500);
    std::vector<Int> words(static_cast<std::size_t>(n));
    if (readControlWords(68, Q, n, words.data())) PRIM80(words.data(), 1, n, "LCOP", g);
  }
  return 0;
}

}  // namespace

void LCOP80(Int IELT, Int& IERR) {
  IERR = 0;
  Real clock = 0.0, cpu = 0.0, channel = 0.0;
  if (safe.IPSW08() > 2) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING LCOP80");
    TIMR00(clock, cpu, channel, 0);
  }
  if (safe.IPSW08() > 3) {
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT=" + intField(IELT, 9));
  }
  SuperelementWords se;
  Int ip57 = 0, ip61 = 0, ipmgla = 0, IPLCOP = 0, Q = 0;
  // Captures by reference, so it prints the values at the time of the call; they are still 0 when
  // the superelement words could not be read.
  auto parameterLines = [&] {
    writeMessage("     NSE=" + intField(se.NSE, 9) + " NLC=" + intField(se.NLT, 9));
    writeMessage("     IPMLAD=" + intField(ip57, 9) + " IP61=" + intField(ip61, 9) +
                 " IPLCOP=" + intField(IPLCOP, 9) + " IPMGLA=" + intField(ipmgla, 9));
  };
  if (!se.read(IELT)) {
    IERR = -1;
  } else {
    ip57 = se.slot(57);
    ip61 = se.slot(61);
    ipmgla = se.slot(67);
    // A claim of zero words only asks for the first free word. The table is written there
    // unclaimed, so nothing else may claim words of array 68 before the end of this routine.
    IPLCOP = IACD03(68, 0);
    // The pointer is stored before the sections exist, so IERR has to be consulted before the
    // table behind it is used.
    storeWord(12, se.E + 67, IPLCOP);
    Int ip = IPLCOP;
    // Clears the six header words; a kind skipped in the loop below keeps 0.
    if (safe.IERR() >= 0) CDAC01(68, ip, 6, 0);
    if (safe.IERR() < 0) IERR = -1;
    if (safe.IPSW08() > 3) parameterLines();
  }
  Q = IPLCOP + 6;
  for (Int k = 1; k <= 6 && IERR == 0; ++k) {
    const Int g = kKinds[k - 1];
    const GroupEntry group = mladiGroup(ip57, g);
    if (safe.IERR() < 0) {
      IERR = -1;
      break;
    }
    Int length = 0;
    // This kind can have records in two groups, the stored one and the one described by words
    // 25-27 of the MGLADI block. Its section is needed as soon as either has words, and LCOP81
    // merges both.
    if (g == kBeload1) {
      std::array<Int, 3> second{0, 0, 0};
      if (ipmgla > 0 && !readControlWords(67, ipmgla + 24, 3, second.data())) {
        IERR = -1;
        break;
      }
      if (group.words <= 0 && second[2] <= 0) continue;
      storeWord(68, IPLCOP + k - 1, Q);
      Int f = 0;
      LCOP81(se.NSE, se.NLT, {group.file, group.address, group.words, second[0], second[1],
             second[2]}, ip61, Q, length, f);
      if (f < 0) IERR = -2;
    } else {
      if (group.words < 1) continue;
      storeWord(68, IPLCOP + k - 1, Q);
      IERR = writeSection(g, group, se.NSE, Q, length);
    }
    Q += length;
  }
  const Int NWLCOP = Q - IPLCOP;
  if (IERR == 0) {
    // The claim must return the address the table was built on; another address means the words
    // written are not the words claimed, and the result is -1.
    const Int claimed = IACD03(68, NWLCOP);
    if (safe.IERR() < 0 || claimed != IPLCOP) IERR = -1;
  }
  if (IERR < 0) {
    loadErrorBlock("LCOP80", IERR);
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT=" + intField(IELT, 9));
    parameterLines();
  }
  if (safe.IPSW08() >= 3) {
    TIMR00(clock, cpu, channel, 3);
    writeMessage(" LEAVING LCOP80");
  }
  if (safe.IPSW08() >= 4) {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     NWLCOP=" + intField(NWLCOP, 9));
  }
}

void RLMD80(Int IELT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 2) {
    writeMessage(" ENTERING RLMD80");
    writeMessage("     IELT = " + intField(IELT, 5));
  }
  SuperelementWords se;
  Int ip57 = 0;
  bool inertiaRelief = false;
  if (!se.read(IELT)) {
    IERR = -1;
  } else {
    ip57 = se.slot(57);
    inertiaRelief = globalCommand(1, globalCommandSlot("INRF")).length > 0;
    if (safe.IERR() < 0) IERR = -1;
  }
  Int keep = 0;
  if (IERR == 0) {
    Int f = 0;
    RSEL78(IELT, 8, keep, f);
    if (f < 0) IERR = -2;
  }
  // A nonzero keep leaves every group as it is, with IERR 0.
  if (IERR == 0 && keep == 0 && ip57 > 0) {
    std::vector<Int> types = {41, 43, 44, 45, 46, 61, 63, 65, 66, 67, 76, 77, 112};
    // With inertia relief these three groups stay stored; PINR80, for one, still reads group 113
    // as the input accelerations.
    if (!inertiaRelief) types.insert(types.end(), {42, 51, 113});
    std::sort(types.begin(), types.end());
    for (Int g : types) {
      const GroupEntry entry = mladiGroup(ip57, g);
      if (safe.IERR() < 0) break;
      // An entry already cleared is skipped, so a repeated call does not release the same space
      // twice.
      if (entry.words == 0) continue;
      REMD03(entry.file, entry.address, entry.words);
      // A positive flag is dropped and the release goes on. A negative one stays, ends the loop
      // before the next group and becomes IERR -1.
      if (safe.IERR() > 0) safe.IERR() = 0;
      // The entry is cleared so that later readers find an empty group instead of an address in
      // released space.
      writeMladiGroup(ip57, g, GroupEntry{});
    }
    if (safe.IERR() < 0) IERR = -1;
  }
  if (IERR < 0) {
    loadErrorBlock("RLMD80", IERR);
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT = " + intField(IELT, 5));
  }
  if (safe.IPSW08() >= 3) {
    writeMessage(" LEAVING  RLMD80");
    writeMessage("     IERR =" + intField(IERR, 4));
  }
}

}  // namespace pelmox
