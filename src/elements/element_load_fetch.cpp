// LPRE80 and FILI80 (see the header). A record's load case is checked against the load-case
// column table as well as against 1: the load routines use LLC and ILT2 as columns of the
// element's NEDOF x NLC block, so a case beyond the table would land in another element's words.
#include "elements/element_load_fetch.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/copy_table_windows.hpp"
#include "elements/loop_constant_words.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/matrix_trace_prints.hpp"

namespace pelmox {

namespace {

constexpr Int kCopyArray = 68, kColumnArray = 61, kFileTable = 58, kScratchFileWord = 31;
// The kinds of LCOP in the order of its six group pointers; BELOAD1 (47) has a block of its own
// there and is never delivered by FILI80.
constexpr Int kGroups[6] = {43, 76, 45, 46, -9, 63};
constexpr Int kTemperature = 63;
// Directory types of the accelerations: gravity, nodal accelerations, rigid-body accelerations.
constexpr Int kAccelerationTypes[3] = {61, 67, 113};
// 1 when a superelement's directory (base IP57) holds accelerations, kept for the element loop.
LoopKeptWords<Int> keptAccelerations;

// Words that FILI80 keeps: per group of the copy table a window of its list pointers and one of
// its lists, and the words last read behind a record's count word (an element's records, and
// those of its neighbours, often lie one behind the other, so that the next record is found
// among them without another transfer). They hold while an ElementLoadRecordScope is open: for
// the calls of one element, whose tables and records do not change meanwhile; and while the
// element loop's caches are on, from one element to the next, since the same turning on
// (GENERATION): neither the copy table nor the records change while the loop runs. Outside both
// nothing is kept. A window is read with up to kNearReach words, or up to its whole room where
// the read goes on from the words kept before (the records of the loop's elements lie one behind
// the other, so that one read serves the next elements as well, instead of a read every few).
constexpr Int kNearReach = 512;
struct RecordWindow {
  Int file = 0, first = 0, count = 0;  // words FIRST .. FIRST + COUNT - 1 of FILE
  std::array<Real, 2048> words{};
  // Whether a read of FILE from word START goes on from the words kept: it starts among them or
  // just behind them.
  bool continuedAt(Int FILE, Int START) const {
    return count > 0 && file == FILE && START >= first && START <= first + count;
  }
};
// What the last call found of a group for an element: its group head D, the records' file, the
// element's list pointer L and count.
struct KeptList {
  Int IPLCOP = -1, ISE = -1;
  Int D = 0, file = 0, L = 0, NLISE = 0;
};
// A group's head in the copy table of IPLCOP: its word D and the records' file (word D).
struct KeptHead {
  Int IPLCOP = -1;
  Int D = 0, file = 0;
};
struct KeptWords {
  int depth = 0;
  Int generation = -1;  // the loop caches' generation the words belong to; -1 none
  std::array<CopyTableWindow, 6> pointers, lists;  // by position in kGroups
  std::array<KeptHead, 6> heads;
  std::array<KeptList, 6> found;
  Int IPLOAD = -1, columns = 0;  // the real column count at IPLOAD of array 61
  RecordWindow window;
};
KeptWords kept;

void emptyKeptWords() {
  for (CopyTableWindow& w : kept.pointers) w.count = 0;
  for (CopyTableWindow& w : kept.lists) w.count = 0;
  kept.heads.fill(KeptHead{});
  kept.found.fill(KeptList{});
  kept.IPLOAD = -1;
  kept.window.count = 0;
  kept.generation = -1;
}

// Whether the words are kept from element to element: while the element loop's caches are on and
// no control-data or matrix-data trace is asked, whose lines every read prints.
bool loopKeeps() { return loopLookupCaches.on && safe.IPSWCD() <= 0 && safe.IPSWMD() <= 0; }

// True when the kept words may serve this call; empties those of another loop or scope first.
bool keptWordsServe() {
  if (loopKeeps()) {
    if (kept.generation != loopLookupCaches.generation) {
      emptyKeptWords();
      kept.generation = loopLookupCaches.generation;
    }
    return true;
  }
  if (kept.generation != -1) emptyKeptWords();
  return kept.depth > 0;
}

}  // namespace

[[gnu::hot]] ElementLoadRecordScope::ElementLoadRecordScope() {
  if (kept.depth++ == 0 && !loopKeeps()) emptyKeptWords();
}
[[gnu::hot]] ElementLoadRecordScope::~ElementLoadRecordScope() {
  if (--kept.depth == 0 && !loopKeeps()) emptyKeptWords();
}

namespace {

// A labelled integer of a message line: LABEL, then VALUE right-justified in WIDTH characters.
struct IntItem {
  const char* label;
  Int value;
  int width;
};
// Writes the line of ITEMS one after the other, then TAIL. Out of line: only trace and failure
// lines are written so, and one call in place of a chain of strings keeps each caller short.
[[gnu::noinline, gnu::cold]] void writeIntItems(std::initializer_list<IntItem> items, const char* tail = "") {
  std::string line;
  for (const IntItem& item : items) line.append(item.label).append(intField(item.value, item.width));
  writeMessage(line.append(tail));
}

// The inputs of one FILI80 call, for its trace and failure lines.
struct Fili80Inputs {
  Int ISE, IGROUP, ILISE, IPLCOP, IPLOAD, NOUT, IPSW;
};

void fili80InputLines(const Fili80Inputs& in) {
  writeIntItems({{"     ISE =", in.ISE, 8}, {" IGROUP =", in.IGROUP, 5}, {" ILISE =", in.ILISE, 6}});
  writeIntItems({{"     IPLCOP =", in.IPLCOP, 9}, {" IP61 =", in.IPLOAD, 9}, {" NOUT =", in.NOUT, 6},
                 {" IPSW =", in.IPSW, 4}});
}

// The failure lines of FILI80. Out of line, so that the calls that succeed keep their arguments
// in registers.
[[gnu::noinline, gnu::cold]] void fili80Failure(Int flag, const Fili80Inputs& in, Int& IERR) {
  IERR = flag;
  writeMessage(" *** ERROR RETURN FROM FILI80");
  writeIntItems({{"     ERROR FLAG =", IERR, 5}});
  writeMessage("     WITH INPUT PARAMETERS:");
  fili80InputLines(in);
}

// Reads words of FILE into WINDOW, the count word at ADDRESS among them. Where words are kept
// (KEEP) up to REACH words (at most the window's room) from START on (START, at most ADDRESS and in the count word's buffer
// frame, is where the element's list of the kind begins: its other records, which the element's
// routines read next, come along), to the end of that frame, and on into the next frame where the
// record itself runs into it (a frame the record's read takes anyway); else the record's NOUT + 1
// words from ADDRESS to the frame's end. Where the wide read answers nothing, the narrow one from
// ADDRESS is tried. FROM and IN_WINDOW tell where the count word lies and how many words were
// read from it on (0: none in a frame). False on a data-handling failure.
[[gnu::hot]] bool readRecordWindow(RecordWindow& window, Int file, Int start, Int address, Int NOUT, bool keep,
                      Int reach, const Real*& from, Int& inWindow) {
  window.count = 0;
  Real* words = window.words.data();
  const Int room = std::min(reach, static_cast<Int>(window.words.size()));
  const Int narrow = std::min(std::max<Int>(NOUT, 0) + 1, room);
  Int first = address, n = 0;
  if (keep) {
    if (start < address) {
      n = readItemsInFrame(file, start, room, words);
      if (n > address - start) first = start;
      else n = 0;
    }
    if (n == 0 && safe.IERR() >= 0) n = readItemsInFrame(file, address, room, words);
  }
  if (n == 0 && safe.IERR() >= 0 && (!keep || room > narrow))
    n = readItemsInFrame(file, address, narrow, words);
  if (safe.IERR() < 0) return false;
  const Int at = address - first;  // the count word's place among the words read
  if (keep && n > 0 && n < room) {
    // On into the next frame where the record's last word lies beyond the words read.
    const Real count = words[at];
    if (count >= 1.0 && count <= static_cast<Real>(NOUT) && at + static_cast<Int>(count) >= n) {
      n += readItemsInFrame(file, first + n, room - n, words + n);
      if (safe.IERR() < 0) return false;
    }
  }
  from = words + at;
  inWindow = n > 0 ? n - at : 0;
  if (keep && n > 0) window.file = file, window.first = first, window.count = n;
  return true;
}

// The columns of a complex record of load case LLC from the column table at IPLOAD (NR real
// columns): ILT2, the column of its imaginary part. False on a data-handling failure; BAD when
// the column lies outside those that the table hands out.
bool imaginaryColumn(Int IPLOAD, Int nr, Int llc, Int& ILT2, bool& bad) {
  std::vector<Int> table(static_cast<std::size_t>(nr));
  Int ip = IPLOAD + 1;
  NCDR01(kColumnArray, ip, nr, table.data());
  if (safe.IERR() < 0) return false;
  const Int imaginary =
      static_cast<Int>(std::count_if(table.begin(), table.end(), [](Int c) { return c != 0; }));
  ILT2 = table[static_cast<std::size_t>(llc - 1)];
  bad = ILT2 != 0 && (ILT2 <= nr || ILT2 > nr + imaginary);
  return true;
}

// The position of IGROUP in kGroups, -1 for a kind not served.
int groupPosition(Int IGROUP) {
  switch (IGROUP) {
    case 43: return 0;
    case 76: return 1;
    case 45: return 2;
    case 46: return 3;
    case 63: return 5;
    default: return -1;
  }
}

// Whether the kept words may answer a call: no trace asked (IPSW up to 3), no data-handling
// failure pending, the loop's words kept and current.
[[gnu::hot]] bool keptListServes(Int IPSW) {
  return IPSW <= 3 && safe.IERR() >= 0 && loopKeeps() && kept.generation == loopLookupCaches.generation;
}

// FILI80's count (ILISE 0 or less) of an element whose list was not found yet, while the element
// loop keeps the words and holds the group's head and, in its windows, the element's list pointer
// and count: the whole way would take each word from there, read nothing and answer so. True
// when the call is done so (the list kept as found); false, having written nothing, otherwise.
bool keptCount(Int ISE, int position, Int IPLCOP, Int& NLISE, Int IPSW, Int& IERR) {
  if (!keptListServes(IPSW)) return false;
  const auto at = static_cast<std::size_t>(position);
  const KeptHead& head = kept.heads[at];
  if (head.IPLCOP != IPLCOP) return false;
  Int L = 0, count = 0;
  if (head.D >= 1) {
    const CopyTableWindow& pointers = kept.pointers[at];
    const Int k = head.D + ISE - pointers.first;
    if (k < 0 || k >= pointers.count) return false;
    L = pointers.words[static_cast<std::size_t>(k)];
  }
  if (L >= 1) {
    const CopyTableWindow& lists = kept.lists[at];
    const Int k = L - lists.first;
    if (k < 0 || k >= lists.count) return false;
    count = lists.words[static_cast<std::size_t>(k)];
    if (count < 1) return false;  // refused (-3) the whole way
  }
  kept.found[at] = KeptList{IPLCOP, ISE, head.D, head.D >= 1 ? head.file : 0, L, count};
  NLISE = count;
  IERR = 0;
  return true;
}

// What a kept record of the list FOUND of element ISE is checked against, taken once for the
// records of one call: the list's window of record addresses, the record window, NOUT, the real
// column count where the column table kept is IPLOAD's (else 0: no record passes), the element.
struct KeptRecordBounds {
  const Int* addresses;
  Int L, listFirst, listCount;
  const Real* words;
  Int windowFirst, windowCount;
  Real most, columns, element;
  KeptRecordBounds(int position, const KeptList& found, Int ISE, Int IPLOAD, Int NOUT) {
    const CopyTableWindow& lists = kept.lists[static_cast<std::size_t>(position)];
    const RecordWindow& window = kept.window;
    addresses = lists.words.data();
    L = found.L, listFirst = lists.first, listCount = lists.count;
    words = window.words.data();
    windowFirst = window.first;
    windowCount = window.file == found.file ? window.count : 0;
    most = static_cast<Real>(NOUT);
    columns = kept.IPLOAD == IPLOAD ? static_cast<Real>(kept.columns) : 0.0;
    element = static_cast<Real>(ISE);
  }
};

// Record ILISE (1 .. FOUND.NLISE) of the list of B, where its count word and words all lie in the
// kept record window and it passes FILI80's checks: a real record of NOUT words at most whose load
// case lies in the column table at IPLOAD and which names the element. Its count word there (NW
// and LLC its word count and load case), else null.
[[gnu::always_inline]] inline const Real* keptRecord(const KeptRecordBounds& B, Int ILISE, Int& nw, Int& llc) {
  const Int k = B.L + ILISE - B.listFirst;
  if (k < 0 || k >= B.listCount) return nullptr;
  // The window's words start at a record's count word, an address of at least 1: an address in
  // the window is one too.
  const Int offset = B.addresses[k] - B.windowFirst;
  if (offset < 0 || offset >= B.windowCount) return nullptr;
  const Real* from = B.words + offset;
  // The count word and the load case (record word 1) as whole numbers within their bounds; a word
  // that is not a whole number is left to the whole way, which rounds it.
  const Real count = from[0];
  if (!(count >= 5.0 && count <= B.most)) return nullptr;
  nw = static_cast<Int>(count);
  if (static_cast<Real>(nw) != count || B.windowCount - offset <= nw) return nullptr;
  const Real loadCase = from[1];
  if (!(loadCase >= 1.0 && loadCase <= B.columns)) return nullptr;
  llc = static_cast<Int>(loadCase);
  // Record words 3 and 5: real (0) and the element.
  if (static_cast<Real>(llc) != loadCase || from[3] != 0.0 || from[5] != B.element) return nullptr;
  return from;
}

// FILI80 of an element whose list was found before, while the element loop keeps the words:
// the count, or a real record whose count word and words all lie in the kept record window and
// which passes the checks. True when the call is done so, outputs and IERR set as FILI80 sets
// them; false, having written nothing, for every other call (a trace asked, a read needed, a
// failure, an imaginary part, a word that is not a whole number where the checks compare it),
// which then takes the whole way. The record is checked in the window and copied last, so that
// nothing is held across the copy.
[[gnu::always_inline]] inline bool keptCall(Int ISE, int position, Int ILISE, Int IPLCOP, Int IPLOAD, Int NOUT, Int& ILT1,
                     Int& NLISE, Real* BUFFER, Int IPSW, Int& IERR) {
  // The first call for an element's kind finds another element's list: a count may still be
  // answered from the windows, anything else leaves.
  const KeptList& found = kept.found[static_cast<std::size_t>(position)];
  if (found.ISE != ISE || found.IPLCOP != IPLCOP)
    return ILISE <= 0 && keptCount(ISE, position, IPLCOP, NLISE, IPSW, IERR);
  if (!keptListServes(IPSW)) return false;
  if (found.L < 1) {
    IERR = 0;
    return true;
  }
  if (ILISE <= 0) {
    if (found.NLISE < 1) return false;
    NLISE = found.NLISE;
    IERR = 0;
    return true;
  }
  if (found.NLISE < ILISE) return false;
  Int nw = 0, llc = 0;
  const Real* from = keptRecord(KeptRecordBounds(position, found, ISE, IPLOAD, NOUT), ILISE, nw, llc);
  if (from == nullptr) return false;
  NLISE = found.NLISE;
  ILT1 = llc;
  IERR = 0;
  std::copy_n(from + 1, nw, BUFFER);
  return true;
}

// FILI80 the whole way, its outputs cleared: every call that keptCall does not answer.
[[gnu::noinline]] void fili80Whole(Int ISE, Int IGROUP, Int ILISE, Int IPLCOP, Int IPLOAD, Int NOUT,
                                   Int& ILT1, Int& ILT2, Int& NLISE, Real* BUFFER, Int IPSW, Int& IERR);

}  // namespace

// Flattened: the kept-words way goes in line, with the conversions of the record words.
[[gnu::hot, gnu::flatten]] void FILI80(Int ISE, Int IGROUP, Int ILISE, Int IPLCOP, Int IPLOAD, Int NOUT,
                             Int& ILT1, Int& ILT2, Int& NLISE, Real* BUFFER, Int IPSW, Int& IERR) {
  ILT1 = 0;
  ILT2 = 0;
  NLISE = 0;
  // Most calls of an element loop find every word kept.
  if (const int position = groupPosition(IGROUP);
      position >= 0 &&
      keptCall(ISE, position, ILISE, IPLCOP, IPLOAD, NOUT, ILT1, NLISE, BUFFER, IPSW, IERR))
    return;
  fili80Whole(ISE, IGROUP, ILISE, IPLCOP, IPLOAD, NOUT, ILT1, ILT2, NLISE, BUFFER, IPSW, IERR);
}

[[gnu::hot]] Int keptRecords(Int ISE, Int IGROUP, Int FIRST, Int IPLCOP, Int IPLOAD, Int NOUT, Int IPSW,
                KeptRecordRun& RUN) {
  RUN.first = FIRST;
  RUN.count = 0;
  const int position = groupPosition(IGROUP);
  if (position < 0 || FIRST < 1) return 0;
  const KeptList& found = kept.found[static_cast<std::size_t>(position)];
  if (found.ISE != ISE || found.IPLCOP != IPLCOP || !keptListServes(IPSW) || found.L < 1) return 0;
  const Int last = std::min(found.NLISE, FIRST + static_cast<Int>(RUN.words.size()) - 1);
  const KeptRecordBounds bounds(position, found, ISE, IPLOAD, NOUT);
  Int n = 0;
  for (Int i = FIRST; i <= last; ++i, ++n) {
    Int nw = 0, llc = 0;
    const Real* from = keptRecord(bounds, i, nw, llc);
    if (from == nullptr) break;
    const auto at = static_cast<std::size_t>(n);
    RUN.words[at] = from + 1;
    RUN.lengths[at] = nw;
    RUN.columns[at] = llc;
  }
  RUN.NLISE = found.NLISE;
  RUN.count = n;
  return n;
}

namespace {

[[gnu::hot]] void fili80Whole(Int ISE, Int IGROUP, Int ILISE, Int IPLCOP, Int IPLOAD, Int NOUT, Int& ILT1,
                 Int& ILT2, Int& NLISE, Real* BUFFER, Int IPSW, Int& IERR) {
  if (IPSW > 3) writeMessage(" ENTERING FILI80");
  if (IPSW > 4) {
    writeMessage("     WITH INPUT PARAMETERS:");
    fili80InputLines(Fili80Inputs{ISE, IGROUP, ILISE, IPLCOP, IPLOAD, NOUT, IPSW});
  }
  // The inputs for the failure lines, gathered only on a failure.
  const auto inputs = [=] { return Fili80Inputs{ISE, IGROUP, ILISE, IPLCOP, IPLOAD, NOUT, IPSW}; };
  const Int* at = std::find(std::begin(kGroups), std::end(kGroups), IGROUP);
  if (at == std::end(kGroups)) {
    IERR = 1;
    writeMessage(" *** WARNING FROM FILI80");
    writeIntItems({{"     ERROR FLAG =", IERR, 5}});
    writeIntItems({{"     IGROUP =", IGROUP, 5}}, " CANNOT BE FOUND BY THIS ROUTINE");
    return;
  }
  IERR = 0;
  const auto position = static_cast<std::size_t>(at - std::begin(kGroups));
  const bool keep = keptWordsServe();
  CopyTableWindow& pointers = kept.pointers[position];
  CopyTableWindow& lists = kept.lists[position];
  constexpr Int kSpan = static_cast<Int>(std::tuple_size_v<decltype(CopyTableWindow::words)>);
  // The group heads of the copy table are the superelement's, read once while the element loop
  // runs; the element's list pointer and list are its own. A word of the copy table comes from
  // the group's window where words are kept.
  Int D = 0, L = 0, file = 0;
  KeptList& found = kept.found[position];
  if (keep && found.IPLCOP == IPLCOP && found.ISE == ISE) {
    D = found.D, file = found.file, L = found.L, NLISE = found.NLISE;
  } else {
    // The group's head and file, kept with the other words for the next element.
    KeptHead& head = kept.heads[position];
    const bool known = keep && head.IPLCOP == IPLCOP;
    D = known ? head.D : loopConstantWord(kCopyArray, IPLCOP + static_cast<Int>(position));
    if (safe.IERR() < 0) return fili80Failure(-1, inputs(), IERR);
    if (D >= 1) file = known ? head.file : loopConstantWord(kCopyArray, D);
    if (keep && !known && safe.IERR() >= 0) head = KeptHead{IPLCOP, D, file};
    if (D >= 1) {
      L = keep ? copyTableWord(pointers, D + ISE, kSpan) : ICDR00(kCopyArray, D + ISE);
      if (safe.IERR() < 0) return fili80Failure(-1, inputs(), IERR);
    }
    if (L >= 1) {
      NLISE = keep ? copyTableWord(lists, L, kSpan) : ICDR00(kCopyArray, L);
      if (safe.IERR() < 0) return fili80Failure(-1, inputs(), IERR);
    }
    if (keep) found = KeptList{IPLCOP, ISE, D, file, L, NLISE};
  }
  if (L >= 1) {
    if (NLISE < 1) return fili80Failure(-3, inputs(), IERR);
    if (NLISE < ILISE) return fili80Failure(-2, inputs(), IERR);
  }
  if (L >= 1 && ILISE > 0) {
    const Int address =
        keep ? copyTableWord(lists, L + ILISE, kSpan) : ICDR00(kCopyArray, L + ILISE);
    if (safe.IERR() < 0) return fili80Failure(-1, inputs(), IERR);
    if (address < 1) return fili80Failure(-3, inputs(), IERR);
    // The count word and the record behind it from the words kept, or read in one transfer
    // where they lie in one buffer frame (where words are kept, on to the frame's end, at most
    // the window's words); the record is read on its own where it runs on.
    RecordWindow& window = kept.window;
    const Real* from = nullptr;  // the count word among the words read
    Int inWindow = 0;            // words read from the count word on
    if (keep && window.count > 0 && window.file == file && address >= window.first &&
        address < window.first + window.count) {
      from = window.words.data() + (address - window.first);
      inWindow = window.first + window.count - address;
    }
    // Where the window is read anew it starts at the element's first record of the kind when
    // that lies kept in the list's window, before the count word and in its buffer frame, with
    // room for the record behind it.
    Int start = address;
    if (keep && ILISE > 1 && safe.IPSWCD() <= 0) {
      const Int k = L + 1 - lists.first, nwr = storageControl.NWR();
      const Int s = k >= 0 && k < lists.count ? lists.words[static_cast<std::size_t>(k)] : 0;
      if (s >= 1 && s < address && nwr >= 1 && (s - 1) / nwr == (address - 1) / nwr &&
          address - s + std::max<Int>(NOUT, 0) + 1 <= kNearReach)
        start = s;
    }
    const Int reach = window.continuedAt(file, start) ? static_cast<Int>(window.words.size()) : kNearReach;
    bool fresh = false;  // the window read in this call
    if (from == nullptr) {
      if (!readRecordWindow(window, file, start, address, NOUT, keep, reach, from, inWindow))
        return fili80Failure(-1, inputs(), IERR);
      fresh = true;
    }
    Real head = 0.0;
    if (inWindow > 0) {
      head = from[0];
    } else {
      Int ip = address;
      MARD02(file, ip, 1, &head);
      if (safe.IERR() < 0) return fili80Failure(-1, inputs(), IERR);
    }
    const Int nw = nearestInt(head);
    if (nw > NOUT) {
      writeIntItems({{"     NOUT =", NOUT, 6}, {" IS LESS THAN THE NO. OF WORDS TO BE READ =", nw, 6}});
      return fili80Failure(-4, inputs(), IERR);
    }
    if (nw < 5) {
      PRRM30(&head, 1, 1, "INPU", IGROUP);
      return fili80Failure(-5, inputs(), IERR);
    }
    // A record that runs past the words kept is read anew from its count word on.
    if (inWindow > 0 && inWindow <= nw && !fresh &&
        !readRecordWindow(window, file, start, address, NOUT, keep, reach, from, inWindow))
      return fili80Failure(-1, inputs(), IERR);
    if (inWindow > nw) {
      std::copy_n(from + 1, nw, BUFFER);
    } else {
      Int ip = address + 1;
      MARD02(file, ip, nw, BUFFER);
      if (safe.IERR() < 0) return fili80Failure(-1, inputs(), IERR);
    }
    if (IPSW > 5) PRRM30(BUFFER, 1, nw, "INPU", IGROUP);
    const Int llc = nearestInt(BUFFER[0]);
    const Int complex = nearestInt(BUFFER[2]);
    bool bad = llc < 1 || nearestInt(BUFFER[4]) != ISE ||
               (IGROUP != kTemperature && complex != 0 && complex != 1);
    // The real column must lie in the column table, the imaginary one among the columns after
    // the real ones that the table hands out (one per load case with an imaginary part).
    Int nr = 0;
    if (!bad) {
      if (keep && kept.IPLOAD == IPLOAD) {
        nr = kept.columns;
      } else {
        nr = IPLOAD >= 1 ? loopConstantWord(kColumnArray, IPLOAD) : 0;
        if (safe.IERR() < 0) return fili80Failure(-1, inputs(), IERR);
        if (keep) kept.IPLOAD = IPLOAD, kept.columns = nr;
      }
      bad = llc > nr;
    }
    if (!bad && complex != 0 && !imaginaryColumn(IPLOAD, nr, llc, ILT2, bad))
      return fili80Failure(-1, inputs(), IERR);
    if (bad) {
      ILT2 = 0;
      PRRM30(BUFFER, 1, nw, "INPU", IGROUP);
      return fili80Failure(-5, inputs(), IERR);
    }
    ILT1 = llc;
  }
  if (IPSW > 3) writeMessage(" LEAVING FILI80");
  if (IPSW > 4) {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeIntItems({{"     ILT1 =", ILT1, 6}, {" ILT2 =", ILT2, 6}, {" NLISE =", NLISE, 6}});
  }
}

// The inputs of one LPRE80 call, for its trace and failure lines.
struct Lpre80Inputs {
  Int ISE, NEDOF, NBSV, NLC;
  const Int* ITYPEV;
  Int NTYPEV;
};

void lpre80InputLines(const Lpre80Inputs& in) {
  writeMessage("     ISE =" + intField(in.ISE, 8) + " NEDOF =" + intField(in.NEDOF, 5) +
               " NBSV =" + intField(in.NBSV, 5) + " NLC =" + intField(in.NLC, 6));
  if (in.NTYPEV > 0) PRIM80(in.ITYPEV, 1, in.NTYPEV, "ITYPEV", in.ISE);
}

// LPRE80's entry and leaving lines (trace above 2) and failure lines. Out of line, so that the calls that
// succeed keep their arguments in registers.
[[gnu::noinline, gnu::cold]] void lpre80EntryLines(const Lpre80Inputs& in) {
  writeMessage(" ENTERING LPRE80");
  writeMessage("     WITH INPUT PARAMETERS:");
  lpre80InputLines(in);
}
[[gnu::noinline, gnu::cold]] void lpre80LeavingLines(Int IELOA, Int INACC, Int IFMDSR, Int IPMDSR, Int IPMSRE,
                                                     Int IPMSAC) {
  writeMessage(" LEAVING LPRE80");
  writeMessage("     WITH OUTPUT PARAMETERS:");
  writeMessage("     IELOA =" + intField(IELOA, 3) + " INACC =" + intField(INACC, 3) +
               " IFMDSR =" + intField(IFMDSR, 4) + " IPMDSR =" + intField(IPMDSR, 10) +
               " IPMSRE =" + intField(IPMSRE, 10) + " IPMSAC =" + intField(IPMSAC, 10));
}
[[gnu::noinline, gnu::cold]] void lpre80Failure(Int flag, const Lpre80Inputs& in, Int& IERR) {
  IERR = flag;
  writeMessage(" *** ERROR RETURN FROM LPRE80");
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  lpre80InputLines(in);
}

}  // namespace

[[gnu::hot]] void LPRE80(Int ISE, Int NEDOF, Int NBSV, Int NLC, Int IP57, Int IPLOAD, Int IPLCOP,
                         const Int* ITYPEV, Int NTYPEV, Real* BUFFER, Int& IELOA, Int& INACC,
                         Int& IFMDSR, Int& IPMDSR, Int& IPMSRE, Int& IPMSAC, Int& IERR, Int* COUNTS) {
  IELOA = INACC = IFMDSR = IPMDSR = IPMSRE = IPMSAC = 0;
  IERR = 0;
  const Int trace = safe.IPSW08();
  // The inputs for the trace and failure lines, gathered only where they are written.
  const auto inputs = [=] { return Lpre80Inputs{ISE, NEDOF, NBSV, NLC, ITYPEV, NTYPEV}; };
  if (trace > 2) lpre80EntryLines(inputs());
  auto fail = [&](Int flag) { lpre80Failure(flag, inputs(), IERR); };
  bool temperature = false;
  for (Int k = 0; k < NTYPEV; ++k) {
    Int ilt1 = 0, ilt2 = 0, nlise = 0, e = 0;
    // FILI80's count, its kept-words way in line (the outputs are cleared as FILI80 clears them).
    if (const int position = groupPosition(ITYPEV[k]);
        position < 0 || !keptCall(ISE, position, 0, IPLCOP, IPLOAD, 1, ilt1, nlise, BUFFER, trace, e))
      FILI80(ISE, ITYPEV[k], 0, IPLCOP, IPLOAD, 1, ilt1, ilt2, nlise, BUFFER, trace, e);
    if (e < 0) {
      // No count of this kind and those after it.
      if (COUNTS != nullptr) std::fill(COUNTS + k, COUNTS + NTYPEV, Int{-1});
      return fail(-2);
    }
    // Each kind's count is set as its call answers (no count for a warning).
    if (COUNTS != nullptr) COUNTS[k] = e == 0 ? nlise : -1;
    if (e == 0 && nlise > 0) {
      IELOA = 1;
      if (ITYPEV[k] == kTemperature) temperature = true;
    }
  }
  // Whether the superelement has accelerations: the same for each of its elements.
  Int accelerations = 0;
  const bool read = keptAccelerations.get(IP57, accelerations, [IP57](Int& any) {
    any = 0;
    for (Int t : kAccelerationTypes)
      if (loopConstantWord(57, IP57 + 3 * t - 1) > 0) any = 1;
    return safe.IERR() >= 0;
  });
  if (!read || safe.IERR() < 0) return fail(-1);
  INACC = accelerations;
  if (IELOA == 1 || INACC == 1) {
    Int file = loopConstantWord(kFileTable, kScratchFileWord);
    if (safe.IERR() < 0) return fail(-1);
    const Int loads = NEDOF * NLC, strains = temperature ? NBSV * NLC : 0;
    const Int nw = loads + strains + (INACC == 1 ? loads : 0);
    const Int address = IAMD03(file, nw);
    if (safe.IERR() < 0) return fail(-1);
    IFMDSR = file;
    IPMDSR = address;
    if (temperature) IPMSRE = address + loads;
    if (INACC == 1) IPMSAC = address + loads + strains;
    // Cleared in memory and held there for the driver's steps where the file allows it.
    if (!holdZeroedMatrixDataArea(file, address, nw)) {
      Int ip = address;
      MDAC02(file, ip, nw, 0.0);
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  if (trace > 2) lpre80LeavingLines(IELOA, INACC, IFMDSR, IPMDSR, IPMSRE, IPMSAC);
}

}  // namespace pelmox
