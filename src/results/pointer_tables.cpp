// Pointer tables of direct-access interface files: establishing, extending and completing
// them, their header records, and the record space handed out in chunks.
#include "results/pointer_tables.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/packed_text_order.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "results/data_group_table.hpp"
#include "results/record_layer_state.hpp"
#include "shell/text_packing.hpp"
#include "results/unit_slot_table.hpp"

namespace pelmox {

namespace {

// Keeps the tables that lead from reference values to record addresses. A table of known size goes
// straight to the output file behind a header; one of unknown size collects addresses in a scratch
// array until PTCL73 moves it to the file. The state is shared through recordLayer: the directory
// words of each entry, the reserved scratch arrays, the chunks of record space, and runs of slots
// kept in memory. Slot writes pass through keptSlotsWritten so that the kept runs match the file.
// completeOpenTables closes the tables that are still temporary.
constexpr Int kMaxTableSlots = 2147300000;
constexpr Int kCopyBlock = 300;

// Directory word n of an entry. Word 1 is the scratch array (0 for a table on file), 2 the base
// that slot numbers are added to, 6 the file, 7 the type code and 10 the header's address. Words
// 3, 13 and 14 hold the extents in use, and 4, 15 and 16 the allocated sizes. A negative word 4
// marks a temporary table, whose word 5 counts the addresses collected so far.
Int& W(Int IDGR, Int n) { return recordLayer.word(IDGR, n); }

// An answer left at 0 is possible, so callers that divide by the value raise it to at least 1
// first.
Int dhsParameter(std::string_view name) {
  Int v = 0;
  IDHS00(name, v, 2);
  return v;
}

// Where a table lives: a control-data array (ARRAY > 0) or a matrix-data file.
struct TableLoc {
  Int array = 0;
  Int file = 0;
};

// Slots that one read from a buffer frame may give.
constexpr Int kSlotsInFrame = 512;

// Reads n slots from item first on, from the array if there is one, else from the file. A location
// with neither fails, while a request for no slots succeeds without touching out.
bool readSlots(const TableLoc& loc, Int first, Int n, Int* out) {
  if (n <= 0) return true;
  Int ip = first;
  if (loc.array <= 0 && loc.file > 0 && n <= kSlotsInFrame) {
    // Slots that lie written in one buffer frame come straight from it: 8-byte integers as
    // they are, 4-byte ones widened with their sign.
    Int got = 0;
    if (holdsFourByteIntegers(loc.file)) {
      std::array<Int4, kSlotsInFrame> values;
      got = readValuesInFrame(loc.file, first, n, values.data());
      for (Int k = 0; k < got; ++k) out[k] = values[static_cast<std::size_t>(k)];
    } else {
      std::array<Real, kSlotsInFrame> words;
      got = readItemsInFrame(loc.file, first, n, words.data());
      std::memcpy(out, words.data(), static_cast<std::size_t>(std::max<Int>(got, 0)) * 8);
    }
    if (safe.IERR() < 0) return false;
    if (got == n) return true;
    // The rest lies beyond the frame and is asked for again: of 20 slots with 12 given, the call
    // repeats for 8, starting 12 further on. Each round takes at least one slot, so the recursion
    // ends. With none given, the ordinary transfer below does the work.
    if (got > 0) return readSlots(loc, first + got, n - got, out + got);
  }
  if (loc.array > 0) NCDR01(loc.array, ip, n, out);
  else if (loc.file > 0) MARI02(loc.file, ip, n, out);
  else return false;
  return safe.IERR() >= 0;
}

// The runs of slots kept learn the N slots IN written from file item FIRST on of FILE (WRITTEN
// false: the write failed, and every run is forgotten).
void keptSlotsWritten(Int file, Int first, Int n, const Int* in, bool written) {
  KeptSlots& k = recordLayer.keptSlots;
  // Runs belong to one file, so a write to another file cannot make them stale.
  if (k.used == 0 || file != k.file) return;
  if (!written) {
    k.used = 0;
    return;
  }
  // The slot the writer looked up last, else every run.
  KeptSlotRun& last = k.runs[static_cast<std::size_t>(k.last)];
  // Runs do not overlap, so a single slot found in the run used last can be in no other, and the
  // search can stop here.
  if (n == 1 && k.last < k.used && first >= last.first && first < last.first + last.count) {
    last.slots[static_cast<std::size_t>(first - last.first)] = in[0];
    return;
  }
  for (Int i = 0; i < k.used; ++i) {
    KeptSlotRun& r = k.runs[static_cast<std::size_t>(i)];
    // The overlap of the write with the run: a write of 20 slots from 150 on, against a run of 64
    // from 100 on, updates 150 to 163. With no overlap hi is not above lo and nothing is copied.
    const Int lo = std::max(first, r.first), hi = std::min(first + n, r.first + r.count);
    for (Int a = lo; a < hi; ++a) r.slots[static_cast<std::size_t>(a - r.first)] = in[a - first];
  }
}

// Stores n slots and keeps the kept runs in step with the file. The frame route counts only when
// it took all n slots; otherwise the ordinary transfer writes the whole range again from first.
bool writeSlots(const TableLoc& loc, Int first, Int n, const Int* in) {
  if (n <= 0) return true;
  Int ip = first;
  // Slots of 8-byte integers whose block is in the buffer pool go straight into its frame.
  if (loc.array <= 0 && loc.file > 0 && !holdsFourByteIntegers(loc.file) &&
      writeItemsInFrame(loc.file, first, n, in) == n) {
    keptSlotsWritten(loc.file, first, n, in, true);
    return true;
  }
  if (loc.array > 0) NCDW01(loc.array, ip, n, in);
  else if (loc.file > 0) MAWI02(loc.file, ip, n, in);
  else return false;
  // Kept runs mirror file slots, so writes to a scratch array are not reported. A failed file
  // write is reported as such, because the content of the file is then unknown.
  if (loc.array <= 0) keptSlotsWritten(loc.file, first, n, in, safe.IERR() >= 0);
  return safe.IERR() >= 0;
}

// Copies N slots from FROM (word FIRST on) to TO (word TARGET on) in blocks of 300.
bool copySlots(const TableLoc& from, Int first, const TableLoc& to, Int target, Int n) {
  Int buf[kCopyBlock];
  // 650 slots go as 300, 300 and 50. The first failing block ends the copy, with the blocks before
  // it already written.
  for (Int done = 0; done < n; done += kCopyBlock) {
    const Int c = std::min(kCopyBlock, n - done);
    if (!readSlots(from, first + done, c, buf)) return false;
    if (!writeSlots(to, target + done, c, buf)) return false;
  }
  return true;
}

// Both words are passed on, and the array wins where both are set. That lets a temporary table
// carry its output file in word 6 while its slots are still in scratch.
TableLoc locOf(Int IDGR) { return TableLoc{W(IDGR, 1), W(IDGR, 6)}; }

std::string sizesText(const Int* ITAB, Int n) {
  std::string s;
  for (Int k = 0; k < n; ++k) s += fmtInt(ITAB[k], 10);
  return s;
}

// Type code as the header record keeps it: the hundreds digit dropped when it is 1.
Int storedCode(Int code) { return code / 100 == 1 ? code % 100 : code; }

// The extents of the header block (words nw+4 on) of entry IDGR in form L.
void headerExtents(Int IDGR, Int NREF, Int L, std::array<Int, 9>& block) {
  const Int w3 = W(IDGR, 3), w4 = W(IDGR, 4), w13 = W(IDGR, 13), w14 = W(IDGR, 14),
            w15 = W(IDGR, 15), w16 = W(IDGR, 16);
  // Index 3 of the block is header word nw+4, the place of the first extent in use. PHED73
  // rewrites by these positions, so the layouts here and there must change together.
  if (NREF <= 1) {
    block[3] = w3;
    block[4] = w4;
  } else if (L == 5 && NREF == 2) {
    // In form 5 one word holds both extents: 12 rows and 345 columns in use become 1200345. The
    // second extent must stay below 100000, or it would run into the first.
    block[3] = w3 * 100000 + w13;
    block[4] = w4 * 100000 + w15;
  } else if (L == 5) {
    // Three extents share the word with three digits each for the second and third: 2, 30 and 4
    // become 2030004.
    block[3] = w3 * 1000000 + w13 * 1000 + w14;
    block[4] = w4 * 1000000 + w15 * 1000 + w16;
  } else {
    // The expanded forms give each extent a word of its own, with the extent in use followed by
    // its allocated size for each reference in turn.
    block[3] = w3;
    block[4] = w4;
    block[5] = w13;
    block[6] = w15;
    if (NREF == 3) {
      block[7] = w14;
      block[8] = w16;
    }
  }
}

// PHED73's short way for a header it checked before (CHECKED, for entry IDGR of NAME at address
// HEADER), while the directory has not changed since: the header's first six words, as they
// were read then, and its first extent go back in one copy into the buffer frame that holds
// them, as the check's read and the extent's write would leave the frame. False, having changed
// nothing, where the header was not checked so, the table is not on file in the compatible form
// with NREF (0 to 3) references, or the words do not lie in one frame: the full way then.
bool rewriteCheckedHeader(const CheckedHeader& checked, const std::string& name, Int IDGR, Int NREF, Int header) {
  const Int file = W(IDGR, 6);
  // The kept words may be reused only for the same header, file and name under an unchanged
  // directory generation. A negative word 4 with two or more references is refused too, since
  // PHED73 writes nothing for it.
  if (checked.generation != recordLayer.directoryGeneration || header <= 0 || checked.address != header ||
      checked.file != file || file <= 0 || W(IDGR, 1) != 0 || NREF < 0 || NREF > 3 ||
      (NREF >= 2 && W(IDGR, 4) < 0) || checked.name != name || holdsFourByteIntegers(file))
    return false;
  // A checked header has a 3-word name, so six words cover the name, L, the type code and the
  // table's base. The seventh is header word nw+4, which alone takes a new value here.
  std::array<Int, 7> words{};
  std::copy(checked.words.begin(), checked.words.end(), words.begin());
  if (NREF <= 1) {
    words[6] = W(IDGR, 3);
  } else {
    std::array<Int, 9> block{};
    headerExtents(IDGR, NREF, 5, block);
    words[6] = block[3];
  }
  return writeItemsInFrame(file, header, 7, words.data()) == 7;
}

void phedError(Int& ISTAT, Int status) {
  ISTAT = status;
  printLayerErrorReturn("PHED73", ISTAT);
}

// ISTAT after a failed write of a pointer table: -7319 when the file refuses writing, else
// -7314 with the lines HEAD and the flag, then "Error writing to pointer table.".
void tableWriteFailed(std::string_view head, Int& ISTAT) {
  if (writingRefused()) {
    ISTAT = -7319;
    return;
  }
  ISTAT = -7314;
  layerPrint(std::string(head) + fmtInt(ISTAT, 6));
  layerPrint("     Error writing to pointer table.");
}

// ISTAT -7313 after a failed allocation of a table by PTAB73, with its two lines.
void tableAllocationFailed(Int& ISTAT) {
  ISTAT = -7313;
  layerPrint(" *** ERROR PTAB73, FLAG=" + fmtInt(ISTAT, 6) + " DHS ERROR FLAG=" + fmtInt(safe.IERR(), 6));
  layerPrint("     Error in allocation of pointer table.");
}

// A free reserved scratch array for the temporary table of entry K (0 when all are busy).
Int takeReservedScratch(Int k) {
  // The sign shows whether a reserved array is in use: 41 becomes -41 when taken, and
  // releaseScratchArray turns it back. The entry number is stored beside it so that
  // completeOpenTables can find the table.
  RecordLayerState& L = recordLayer;
  for (Int i = 0; i < L.scratchCount && i < 5; ++i) {
    Int& a = L.scratchArray[static_cast<std::size_t>(i)];
    if (a > 0) {
      const Int array = a;
      a = -a;
      L.scratchEntry[static_cast<std::size_t>(i)] = k;
      return array;
    }
  }
  return 0;
}

}  // namespace

// True means that -7319 has been set and the message printed, so the caller can just return. With
// no output file, or a file that may be written, ISTAT is left alone.
bool outputIsReadOnly(std::string_view ROUTINE, Int& ISTAT) {
  const Int file = outputFile();
  if (file <= 0 || ISWP00(0, file) <= 0) return false;
  ISTAT = -7319;
  layerPrint("     Writing is not allowed on this file.");
  printLayerErrorReturn(ROUTINE, ISTAT);
  return true;
}

// Word 7 is 100 times the precision plus the class and reference digits, so 213 gives 2. A code
// whose hundreds digit was dropped, such as 13, gives 0 here and is raised to 1.
Int groupPrecision(Int IDGR) { return std::max<Int>(W(IDGR, 7) / 100, 1); }

// Number of slots allocated, without slot 0. The negative size of a temporary table counts as 0,
// so range tests against this result refuse its slots.
Int tableSlots(Int IDGR) {
  const Int nref = W(IDGR, 7) % 10;
  if (nref <= 1) return std::max<Int>(W(IDGR, 4), 0);
  if (nref == 2) return std::max<Int>(W(IDGR, 4), 0) * std::max<Int>(W(IDGR, 15), 0);
  return std::max<Int>(W(IDGR, 4), 0) * std::max<Int>(W(IDGR, 15), 0) * std::max<Int>(W(IDGR, 16), 0);
}

// Slots count from 1 at the base plus S. Slot 0 is a word of its own at the base, which is why
// tables are allocated and cleared with one item more than tableSlots gives.
bool readTableSlot(Int IDGR, Int S, Int& P) {
  P = 0;
  return readSlots(locOf(IDGR), W(IDGR, 2) + S, 1, &P);
}

bool readTableSlots(Int IDGR, Int S, Int N, Int* OUT) { return readSlots(locOf(IDGR), W(IDGR, 2) + S, N, OUT); }

// The writer stores a slot with every record: the slot's helpers of this file are taken in line.
[[gnu::flatten]] bool writeTableSlot(Int IDGR, Int S, Int P) { return writeSlots(locOf(IDGR), W(IDGR, 2) + S, 1, &P); }

// Writes slot S and the N values through the buffer frame in one step. A result of 0 means that
// nothing was written this way, as for a table in a scratch array, and the caller must use another
// route. From 1 up the slot is on file, so the kept runs learn it.
Int writeTableSlotAndValuesInFrame(Int IDGR, Int S, Int P, Int N, const Real4* values) {
  const TableLoc loc = locOf(IDGR);
  if (loc.array > 0 || loc.file <= 0) return 0;
  const Int first = W(IDGR, 2) + S;
  const Int got = writeItemAndValuesInFrame(loc.file, first, P, P, N, values);
  if (got >= 1) keptSlotsWritten(loc.file, first, 1, &P, true);
  return got;
}

namespace {

// keptSlotsStand for the runs of FILE.
bool keptSlotsStandOn(Int file) {
  // The runs stand while file, directory generation and both watch counts are as recorded, and no
  // data handling error or switch is set. Any difference drops them all, so the next lookup reads
  // the file again.
  KeptSlots& k = recordLayer.keptSlots;
  if (k.used == 0) return false;
  if (k.file == file && k.generation == recordLayer.directoryGeneration && matrixDataWatchCount(file) == k.watch &&
      matrixDataWatchEnds() == k.watchEnds && safe.IERR() >= 0 && safe.IPSWMD() == 0 && safe.IPSWCD() == 0)
    return true;
  k.used = 0;
  return false;
}

}  // namespace

// Asked with every record the writer stores: keptSlotsStandOn and tableSlots are taken in line.
[[gnu::flatten]] bool keptSlotsStand() { return keptSlotsStandOn(outputFile()); }

// Takes the present watch counts as the new baseline, so that changes counted up to now do not
// void the runs. Call it only when the runs are known to match the file. A changed directory or a
// pending error drops them instead.
void confirmKeptSlots() {
  KeptSlots& k = recordLayer.keptSlots;
  if (k.used == 0) return;
  if (k.generation != recordLayer.directoryGeneration || safe.IERR() < 0) {
    k.used = 0;
    return;
  }
  k.watch = matrixDataWatchCount(k.file);
  k.watchEnds = matrixDataWatchEnds();
}

void forgetKeptSlots() { recordLayer.keptSlots.used = 0; }

// Looks a slot up in memory without reading the file. It does not test whether the runs are still
// valid; the caller does that first with keptSlotsStand or keptSlotsStandOn. The run that answers
// becomes k.last, which keptSlotsWritten tries first.
[[gnu::flatten]] bool keptTableSlot(Int IDGR, Int S, Int& P, Int* hint) {
  KeptSlots& k = recordLayer.keptSlots;
  if (k.used == 0 || W(IDGR, 1) != 0 || W(IDGR, 6) != k.file || S < 1 || S > tableSlots(IDGR)) return false;
  const Int at = W(IDGR, 2) + S;
  auto holds = [&](Int i) {
    const KeptSlotRun& r = k.runs[static_cast<std::size_t>(i)];
    if (at < r.first || at >= r.first + r.count) return false;
    P = r.slots[static_cast<std::size_t>(at - r.first)];
    k.last = i;
    return true;
  };
  // The run the caller's hint names first: a writer walks a few rows of slots element by element.
  if (hint != nullptr && *hint >= 0 && *hint < k.used && holds(*hint)) return true;
  // The hint was missing or wrong, which costs just this search. The run found is stored in it for
  // the next call.
  for (Int i = 0; i < k.used; ++i)
    if (holds(i)) {
      if (hint != nullptr) *hint = i;
      return true;
    }
  return false;
}

// Answers from the kept runs, or reads a run of slots starting at S and keeps it. Tables in
// scratch arrays, files of 4-byte integers and pending errors or switches take the plain read, and
// nothing is kept.
bool readTableSlotKeeping(Int IDGR, Int S, Int& P, Int* hint) {
  if (keptTableSlot(IDGR, S, P, hint)) return true;
  const Int file = W(IDGR, 6);
  // The run may not pass the table's last slot: S 990 of 1000 leaves at most 11.
  const Int n = std::min(kKeptRunSlots, tableSlots(IDGR) - S + 1);
  if (W(IDGR, 1) != 0 || file <= 0 || S < 1 || n < 1 || safe.IERR() < 0 || safe.IPSWMD() != 0 ||
      safe.IPSWCD() != 0 || holdsFourByteIntegers(file))
    return readTableSlot(IDGR, S, P);
  KeptSlots& k = recordLayer.keptSlots;
  // All runs share one file and one set of watch counts, so a new file has to start from an empty
  // set.
  if (k.used > 0 && k.file != file) k.used = 0;
  // The slots from S on that lie written in the frame of slot S: the frame a read of slot S
  // alone takes, in the same transfer.
  const Int at = W(IDGR, 2) + S;
  std::array<Real, kKeptRunSlots> words;
  const Int got = readItemsInFrame(file, at, n, words.data());
  // Runs do not overlap: this one ends where a run kept begins.
  Int count = got;
  // Slot S itself is in no run, so only runs that begin after it matter. With 64 slots read from
  // 100 on and a kept run beginning at 140, the new run stops after 40.
  for (Int i = 0; i < k.used; ++i) {
    const Int begins = k.runs[static_cast<std::size_t>(i)].first;
    if (begins > at) count = std::min(count, begins - at);
  }
  if (safe.IERR() < 0) return false;
  if (got < 1) return readTableSlot(IDGR, S, P);
  // The first run of a set records what keptSlotsStandOn will compare later; further runs share
  // that record.
  if (k.used == 0) {
    k.next = 0;
    k.file = file;
    k.generation = recordLayer.directoryGeneration;
    k.watch = matrixDataWatchCount(file);
    k.watchEnds = matrixDataWatchEnds();
  }
  // Runs are replaced in rotation, so with all places taken the oldest run is overwritten. A hint
  // that still names that place does no harm, since the address range is checked on use.
  KeptSlotRun& r = k.runs[static_cast<std::size_t>(k.next)];
  k.next = k.next + 1 == kKeptSlotRuns ? 0 : k.next + 1;
  k.used = std::min(k.used + 1, kKeptSlotRuns);
  r.slots.resize(static_cast<std::size_t>(kKeptRunSlots));
  std::memcpy(r.slots.data(), words.data(), static_cast<std::size_t>(count) * 8);
  r.first = at;
  r.count = count;
  k.last = &r - k.runs.data();
  if (hint != nullptr) *hint = k.last;
  // Registers the items just kept, so that changes made to them by other routes can show in the
  // watch counts.
  watchMatrixDataItems(file, at, at + count - 1);
  P = r.slots[0];
  return true;
}

bool readTableSlotForReading(Int IDGR, Int S, Int& P, Int* hint) {
  const KeptSlots& k = recordLayer.keptSlots;
  const Int file = W(IDGR, 6);
  // A reader of another file than the writer's leaves the writer's runs alone.
  if (k.used > 0 && k.file != file) return readTableSlot(IDGR, S, P);
  // The result is not needed: the call matters because it drops runs that no longer hold, and the
  // lookup below then reads the file.
  keptSlotsStandOn(file);
  return readTableSlotKeeping(IDGR, S, P, hint);
}

// Gives the place where a reader's run hint is kept, chosen by entry and the low two bits of ROW:
// entry 2 and row 5 give 9, taken modulo the table's length. Rows that share a place just spoil
// each other's hint, not the result.
Int* readerRunHint(Int IDGR, Int ROW) {
  auto& runs = recordLayer.keptSlots.readerRuns;
  const auto at = static_cast<std::size_t>(4 * entryOf(IDGR) + (ROW & 3)) % runs.size();
  return &runs[at];
}

// A link is one file integer wide, counted in 4-byte words.
Int linkWords(Int FILE) { return MDIP02(FILE) >= 2 ? 2 : 1; }

// Follows the links from P until one is zero or negative and gives the last record in LAST. A
// record without a link gives P itself. Reaching LIMIT steps counts as failure, which stops a
// chain that loops; a chain may thus have at most LIMIT - 1 links.
bool lastInChain(Int FILE, Int P, bool twice, Int LIMIT, Int& LAST) {
  LAST = P;
  Int steps = 0;
  for (Int link = readLinkWord(FILE, LAST, twice); link > 0 && steps < LIMIT; ++steps) {
    LAST = link;
    link = readLinkWord(FILE, LAST, twice);
  }
  return steps < LIMIT && safe.IERR() >= 0;
}

// The link lies directly before the record. In double precision it is a Real at item P - 1 holding
// the address as a number, hence the rounding; otherwise it is an integer in the one or two 4-byte
// words that end at P - 1.
Int readLinkWord(Int FILE, Int P, bool twice) {
  if (twice) {
    Real v = 0.0;
    Int ip = P - 1;
    MARD02(FILE, ip, 1, &v);
    return nearest(v);
  }
  const Int n = linkWords(FILE);
  Int4 w[2] = {0, 0};
  Int ip = P - n;
  MARS02(FILE, ip, n, w);
  if (n == 1) return w[0];
  std::int64_t v;
  std::memcpy(&v, w, 8);
  return v;
}

// Mirror of readLinkWord; both must agree on place and form or chains cannot be followed. With two
// words the 8-byte value is copied bit for bit, with one it is narrowed to 4 bytes.
void writeLinkWord(Int FILE, Int P, bool twice, Int VALUE) {
  if (twice) {
    const Real v = static_cast<Real>(VALUE);
    Int ip = P - 1;
    MAWT02(FILE, ip, 1, &v);
    return;
  }
  const Int n = linkWords(FILE);
  Int4 w[2] = {static_cast<Int4>(VALUE), 0};
  if (n == 2) std::memcpy(w, &VALUE, 8);
  Int ip = P - n;
  MAWS02(FILE, ip, n, w);
}

void printCorruptEntry(std::string_view NAME, Int IDGR) {
  layerPrint("     Pointer table is empty or corrupted, IDGR:" + name8(NAME));
  static const char* names[8] = {"IATAB", "IPTAB", "NWTAB", "NWALL", "IDSEQ", "IFTAB", "NRTAB", "IPSEQ"};
  for (Int n = 1; n <= 8; ++n) layerPrint(std::string("         ") + names[n - 1] + fmtInt(W(IDGR, n), 14));
}

// Gives back the array in word 1, so that word must still name it when this is called. A reserved
// array is found by its negative sign and made free again; any other goes back through FRUS00.
bool releaseScratchArray(Int IDGR) {
  RecordLayerState& L = recordLayer;
  const Int array = W(IDGR, 1);
  for (Int i = 0; i < 5; ++i) {
    Int& a = L.scratchArray[static_cast<std::size_t>(i)];
    if (a != 0 && a == -array) {
      a = array;
      L.scratchEntry[static_cast<std::size_t>(i)] = 0;
      return true;
    }
  }
  Int st = 0;
  FRUS00(array, st);
  return st >= 0;
}

// ---------------------------------------------------------------------------------------
// Record space in chunks
// ---------------------------------------------------------------------------------------

namespace {

// Failure of the allocator while handing out record space.
void chunkFailure(std::string_view CNAME, Int IFILE, Int NW, Int& ISTAT) {
  // This flag becomes -7319 and is cleared, so later data handling calls are not stopped by it.
  // Other flags stay set, and are printed before the caller sees -7318.
  if (safe.IERR() == -319) {
    ISTAT = -7319;
    safe.IERR() = 0;
    layerPrint("     Writing is not allowed on this file.");
    return;
  }
  ISTAT = -7318;
  layerPrint(" *** ERROR CHNK73, FLAG=" + fmtInt(ISTAT, 6) + " DHS ERROR FLAG=" + fmtInt(safe.IERR(), 6));
  layerPrint("     Error in allocation of result file record. " + name8(CNAME) + fmtInt(IFILE, 4) +
             fmtInt(NW, 10));
}

// Opens chunk C (0-based) anew on the chunk file, aligned so that it does not cross a multiple
// of the chunk size. False when the allocator fails.
bool openChunk(ChunkTable& t, std::size_t c) {
  Int file = t.file;
  const Int a = IAMS03(file, t.size);
  if (safe.IERR() < 0) return false;
  // With a size of 512 and space at 700, r is 188: the chunk keeps the 325 words from 700 to 1024,
  // and the last 187 go back. Space at 513 gives r 1 and keeps all 512.
  const Int r = a % t.size;
  t.next[c] = a;
  if (r <= 1) {
    t.left[c] = t.size;
  } else {
    t.left[c] = t.size - r + 1;
    REMS03(t.file, a + t.left[c], r - 1);
    // A positive flag is no failure here; clearing it keeps it from being met by later tests.
    if (safe.IERR() > 0) safe.IERR() = 0;
  }
  return safe.IERR() >= 0;
}

}  // namespace

// Hands out NW words of record space, mostly carved from chunks so that records with the same
// NCHNK lie together. IFILE 0 returns what is left of the chunks and resets the table; a negative
// IFILE does nothing. NW below 1 opens the chunks but hands out no space and leaves IPT alone.
void CHNK73(std::string_view CNAME, Int NCHNK, Int ITYPE, Int IFILE, Int& IPT, Int NW, Int& ISTAT) {
  ISTAT = 0;
  ChunkTable& t = recordLayer.chunks;
  if (IFILE < 0) return;
  if (IFILE == 0) {
    if (t.file != 0) {
      for (Int c = 0; c < std::min<Int>(t.count, 50); ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        if (t.left[i] > 0) REMS03(t.file, t.next[i], t.left[i]);
        if (safe.IERR() > 0) safe.IERR() = 0;
        t.next[i] = t.left[i] = 0;
      }
    }
    t = ChunkTable{};
    if (safe.IERR() < 0) chunkFailure(CNAME, IFILE, NW, ISTAT);
    return;
  }
  // The first call after a reset makes its file the chunk file. Others are served directly by the
  // allocator until a call with IFILE 0.
  if (t.file == 0 && blankText(t.owner)) {
    t = ChunkTable{};
    t.owner = name8(CNAME);
    t.file = IFILE;
    t.nspi = std::max<Int>(dhsParameter("NSPI"), 1);
    // The chunk size is counted in 4-byte words, like NW and the addresses: NWR integers of NSPI
    // words each.
    t.size = std::max<Int>(dhsParameter("NWR"), 1) * t.nspi;
  }
  if (IFILE != t.file) {
    if (NW >= 1) {
      Int file = IFILE;
      IPT = IAMS03(file, NW);
      if (safe.IERR() < 0) chunkFailure(CNAME, IFILE, NW, ISTAT);
    }
    return;
  }
  const Int nchnk = std::max<Int>(NCHNK, 1);
  // A larger NCHNK than seen before opens the chunks that are still lacking. At most 50 exist, but
  // the count keeps the full number asked for, because the mapping below scales by it.
  if (nchnk > t.count) {
    for (Int c = t.count; c < std::min<Int>(nchnk, 50); ++c)
      if (!openChunk(t, static_cast<std::size_t>(c))) {
        chunkFailure(CNAME, IFILE, NW, ISTAT);
        return;
      }
    t.count = nchnk;
  }
  if (NW < 1) return;
  // A record as large as a chunk would not gain from one and gets space of its own.
  if (NW >= t.size) {
    Int file = IFILE;
    IPT = IAMS03(file, NW);
    if (safe.IERR() < 0) chunkFailure(CNAME, IFILE, NW, ISTAT);
    return;
  }
  // Above 50 the numbers are spread evenly over the 50 chunks: number 101 of 200 gives 5000 / 200
  // + 1 = 26, which is index 25. Neighbouring numbers then share a chunk.
  const Int c = (t.count <= 50 ? nchnk : (nchnk * 50 - 50) / t.count + 1) - 1;
  const std::size_t i = static_cast<std::size_t>(std::clamp<Int>(c, 0, 49));
  // Rounded up to whole file integers, so 7 words with NSPI 2 take 8 and the next record begins on
  // an integer boundary.
  const Int request = (NW + t.nspi - 1) / t.nspi * t.nspi;
  // A fresh chunk aligned at its start always holds a request below the chunk size; the bound
  // only guards against an allocator that keeps handing out misaligned space.
  for (int tries = 0; t.left[i] < request; ++tries) {
    if (tries == 4) {
      Int file = IFILE;
      IPT = IAMS03(file, NW);
      if (safe.IERR() < 0) chunkFailure(CNAME, IFILE, NW, ISTAT);
      return;
    }
    if (!openChunk(t, i)) {
      chunkFailure(CNAME, IFILE, NW, ISTAT);
      return;
    }
  }
  IPT = t.next[i];
  t.next[i] += request;
  t.left[i] -= request;
}

// ---------------------------------------------------------------------------------------
// Header records
// ---------------------------------------------------------------------------------------

bool rewriteHeaderExtents(const std::string& NAME, Int IDGR, Int NREF) {
  const CheckedHeader& checked = recordLayer.checkedHeaders[static_cast<std::size_t>(entryOf(IDGR) - 1)];
  return rewriteCheckedHeader(checked, NAME, IDGR, NREF, W(IDGR, 10));
}

// Brings a table's header on file up to date, or creates it along with the table's space. For an
// existing header it checks the name and rewrites just the extents in use. A missing header is
// allocated, which also sets words 10 and 2. ISTAT stays 0 on success.
void PHED73(std::string_view NAME, Int IDGR, Int NREF, Int& ISTAT) {
  ISTAT = 0;
  if (outputForm() != "KELDAT") {
    layerPrint("     Impossible file type.");
    phedError(ISTAT, -7308);
    return;
  }
  const std::string name = name8(NAME);
  const Int file = W(IDGR, 6);
  const Int width = file > 0 ? MDIP02(file) : 1;
  const bool fourByte = width < 2;
  Int4 packed[kPackedTextWords] = {};
  Int nw = 3, L = 0;
  const Int header = W(IDGR, 10);
  CheckedHeader& checked = recordLayer.checkedHeaders[static_cast<std::size_t>(entryOf(IDGR) - 1)];
  // Must come before any reading: a header that passed the checks under this directory generation
  // needs neither the read nor the name test again.
  if (rewriteCheckedHeader(checked, name, IDGR, NREF, header)) return;
  if (header == 0) {
    if (blankText(name)) {
      printCorruptEntry(name, IDGR);
      phedError(ISTAT, -7337);
      return;
    }
    nw = packText(name, packed);
  } else {
    Int ip = header;
    if (fourByte) {
      MARS02(file, ip, 6, packed);
    } else {
      // The header's words straight from the buffer frame that holds them when it does; the
      // data handling read for what that does not give.
      Int six[6];
      Real words[6];
      const Int got = std::max<Int>(readItemsInFrame(file, ip, 6, words), 0);
      std::memcpy(six, words, static_cast<std::size_t>(got) * 8);
      // The frame gave fewer than six items, so the read goes on behind those already in hand.
      if (got < 6) {
        ip += got;
        MARI02(file, ip, 6 - got, six + got);
      }
      for (int i = 0; i < 6; ++i) packed[i] = static_cast<Int4>(six[i]);
      // The old mark is removed before its words are replaced. It is set again below only if the
      // name and form prove right, so a header that fails is not taken as checked.
      checked.generation = 0;
      std::copy(six, six + 6, checked.words.begin());
    }
    if (safe.IERR() < 0) {
      layerPrint("     Error reading from to pointer table.");
      phedError(ISTAT, -7324);
      return;
    }
    // The low byte of the first word gives the length of the packed name in words. At most 5
    // leaves the word after the name, L, inside the six words read.
    nw = packed[0] % 256;
    if (nw < 2 || nw > 5) {
      printCorruptEntry(name, IDGR);
      phedError(ISTAT, -7337);
      return;
    }
    BSWP73(file, packed, nw);
    const std::string onFile = unpackText(packed, 8);
    // A different name means that the directory points at something else. Writing extents there
    // would damage another record, so the call ends with the entry's words printed.
    if (blankText(onFile) || onFile != name) {
      printCorruptEntry(name, IDGR);
      phedError(ISTAT, -7337);
      return;
    }
    L = packed[nw];
    // A header of an eight-character name in the compatible form, found as it should be on a
    // file of 8-byte integers, is taken as checked until the directory changes.
    if (!fourByte && nw == 3 && L == 5 && W(IDGR, 1) == 0) {
      checked.generation = recordLayer.directoryGeneration;
      checked.file = file;
      checked.address = header;
      checked.name = name;
    }
  }

  // A failed write of the header: -7319 when the file refuses writing, else -7314.
  auto writeFailure = [&] {
    if (writingRefused()) return phedError(ISTAT, -7319);
    layerPrint("     Error writing to pointer table.");
    phedError(ISTAT, -7314);
  };

  // Header words count from 1, so word nw+4 of a 3-word name lies at header + 6. On failure the
  // lambda has already set ISTAT.
  auto writeWord = [&](Int j, Int value) {
    if (!writeSlots(TableLoc{0, file}, header + j - 1, 1, &value)) {
      writeFailure();
      return false;
    }
    return true;
  };

  auto create = [&]() {
    Int form = 5;
    // Both extents must fit one 4-byte integer when packed: 21473 * 100000 + 99999 is 2147399999,
    // still below 2147483647, while 21474 with the same second extent would pass it.
    if (NREF == 2 && !(W(IDGR, 4) < 21474 && W(IDGR, 15) < 100000)) form = 7;
    if (NREF == 3 && !(W(IDGR, 4) < 2148 && W(IDGR, 15) < 1000 && W(IDGR, 16) < 1000)) form = 9;
    if (recordLayer.printSwitch > 0 || (NREF == 3 && form == 9 && recordLayer.printSwitch >= -1)) {
      if (form == 5 && recordLayer.printSwitch > 0)
        layerPrint("     Pointer table for " + name + " in compatible form on file.");
      else if (form > 5)
        layerPrint("     Pointer table for " + name + " in expanded format on file.");
    }
    const Int size = tableSlots(IDGR);
    Int f = file;
    // One block holds the header, slot 0 and the slots. With a 3-word name, form 5 and 100 slots
    // that is 109 items.
    const Int a = IAMI03(f, nw + form + 1 + size);
    if (safe.IERR() < 0) {
      if (writingRefused()) return phedError(ISTAT, -7319);
      layerPrint(" *** ERROR PHED73, FLAG=" + fmtInt(-7313, 6) + " DHS ERROR FLAG=" + fmtInt(safe.IERR(), 6));
      layerPrint("     Error in allocation of pointer table." + fmtInt(IDGR, 6) + fmtInt(W(IDGR, 1), 6) +
                 fmtInt(W(IDGR, 2), 12) + fmtInt(W(IDGR, 3), 10));
      return phedError(ISTAT, -7313);
    }
    W(IDGR, 10) = a;
    // The base is the item right after the header, a + 8 for a 3-word name in form 5, so slot 1 is
    // a + 9. A base that is already set is kept.
    if (W(IDGR, 2) == 0) W(IDGR, 2) = a + nw + form;
    std::array<Int, 9> block{};
    block[0] = form;
    block[1] = storedCode(W(IDGR, 7));
    block[2] = W(IDGR, 2);
    headerExtents(IDGR, NREF, form, block);
    Int ip = a;
    if (fourByte) {
      MAWS02(file, ip, nw, packed);
    } else {
      // On a file of 8-byte integers each packed word takes an item of its own, as the header read
      // above expects.
      Int wide[kPackedTextWords];
      for (Int i = 0; i < nw; ++i) wide[i] = packed[i];
      MAWI02(file, ip, nw, wide);
    }
    ip = a + nw;
    MAWI02(file, ip, form, block.data());
    if (safe.IERR() < 0) return writeFailure();
  };

  const bool onFile = W(IDGR, 1) == 0;
  if (NREF <= 1 && NREF >= 0) {
    if (file <= 0) return;
    if (onFile) {
      if (header > 0) {
        // Tables with at most one reference are created in form 5, so any other length means the
        // header cannot be theirs.
        if (L != 5) {
          layerPrint("     Error in pointer table header on file.");
          if (safe.IERR() < 0) safe.IERR() = 0;
          return phedError(ISTAT, -7399);
        }
        writeWord(nw + 4, W(IDGR, 3));
      } else {
        create();
      }
    } else if (header == 0) {
      create();
    }
    return;
  }
  if (NREF != 2 && NREF != 3) return;
  if (W(IDGR, 4) < 0) return;
  if (onFile) {
    if (file <= 0) return;
    if (header > 0) {
      // The form on file decides, not the present sizes: form 5 takes all extents in one word, the
      // expanded forms take them in words nw+4, nw+6 and nw+8.
      if (L == 5) {
        std::array<Int, 9> block{};
        headerExtents(IDGR, NREF, 5, block);
        writeWord(nw + 4, block[3]);
      } else {
        if (!writeWord(nw + 4, W(IDGR, 3))) return;
        if (!writeWord(nw + 6, W(IDGR, 13))) return;
        if (NREF == 3) writeWord(nw + 8, W(IDGR, 14));
      }
    } else {
      create();
    }
    return;
  }
  // A table still in scratch gets its header just once; its extents are not rewritten until it is
  // on file.
  if (file <= 0 || header > 0) return;
  create();
}

// ---------------------------------------------------------------------------------------
// Establishing and extending tables
// ---------------------------------------------------------------------------------------

void establishPointerTable(std::string_view NAME, const Int* ITAB, Int NTAB, Int& ISTAT) {
  RecordLayerState& Lr = recordLayer;
  const std::string name = name8(NAME);
  Int IDGR = 0, NREF = 0, IREC = 0;
  IDGW73(name, IDGR, NREF, IREC, ISTAT);
  std::array<Int, kEntryWords + 1> old{};
  bool extending = false;
  Int precision = 1;
  const Int nk = std::clamp<Int>(NREF, 1, 3);
  if (IDGR > 0) {
    // A temporary table has no sizes to compare with, so it is completed first and then treated
    // like any table on file.
    if (W(IDGR, 4) < 0) {
      PTCL73(name, ISTAT);
      if (ISTAT < 0) return;
    }
    ISTAT = 7310;
    if (Lr.printSwitch > 0) layerPrint("Pointer table already exists. IDGR: " + name);
    precision = IREC == 4 ? 1 : groupPrecision(IDGR);
    const Int inUse[3] = {W(IDGR, 3), W(IDGR, 13), W(IDGR, 14)};
    const Int sizes[3] = {W(IDGR, 4), W(IDGR, 15), W(IDGR, 16)};
    // With 50 in use, asking for 40 leaves the table as it is and gives 7333, which is a warning
    // and not a failure. Extents of 0 are unknown and not tested.
    for (Int k = 0; k < nk; ++k)
      if (ITAB[k] > 0 && ITAB[k] < inUse[k]) {
        ISTAT = 7333;
        if (Lr.printSwitch >= 0) {
          layerPrint("     WARNING PTAB73, IDGR: " + name);
          layerPrint("     Attempt to reduce pointer table size is ignored.");
        }
        return;
      }
    bool same = true;
    for (Int k = 0; k < nk; ++k) same = same && ITAB[k] == sizes[k];
    if (same) {
      if (Lr.printSwitch > 0) layerPrint("     Pointer table already has requested size. IDGR: " + name);
      return;
    }
    // The entry's words are cleared further down, and the copy is then the one way back to the old
    // table's place and sizes.
    for (Int n = 1; n <= kEntryWords; ++n) old[static_cast<std::size_t>(n)] = W(IDGR, n);
    extending = true;
  } else {
    // 7331 takes the class and reference count from NTAB: 213 means precision 2, class 1 and three
    // references. 7309 keeps those the lookup gave. Any other status is refused.
    if (ISTAT == 7331) {
      IREC = (NTAB % 100) / 10;
      NREF = NTAB % 10;
    } else if (ISTAT != 7309) {
      ISTAT = -7312;
      layerPrint(" *** ERROR PTAB73, FLAG=" + fmtInt(ISTAT, 6) + " Failure to create pointer table. IDGR: " +
                 name + fmtInt(NTAB, 6));
      return;
    }
    precision = std::max<Int>(NTAB / 100, 1);
    if (Lr.directoryCount + 1 > kDirectoryEntries) {
      ISTAT = -7334;
      layerPrint(" *** ERROR PTAB73, ERROR FLAG=" + fmtInt(ISTAT, 6) + " NGROUP:" + fmtInt(kDirectoryEntries + 1, 4));
      layerPrint("     Too many pointer tables. IDGR: " + name);
      return;
    }
    ISTAT = 0;
    const Int k = ++Lr.directoryCount;
    Lr.name(k) = name;
    IDGR = idgrOf(k);
    for (Int n = 1; n <= kEntryWords; ++n) W(IDGR, n) = 0;
    forgetLookups();
    if (Lr.printSwitch > 2)
      layerPrint("     Pointer table to be created. IDGR: " + name + " IND:" + fmtInt(IDGR, 5) + "     NTAB:" +
                 fmtInt(NTAB, 5) + " NREF:" + fmtInt(NREF, 2) + " IREC:" + fmtInt(IREC, 2) + " ITAB:" +
                 sizesText(ITAB, std::clamp<Int>(NREF, 1, 3)));
  }
  if (NREF < 0 || NREF > 3) {
    ISTAT = -7312;
    layerPrint(" *** ERROR PTAB73, FLAG=" + fmtInt(ISTAT, 6) + " Failure to create pointer table. IDGR: " + name +
               fmtInt(NTAB, 6) + sizesText(ITAB, 1));
    return;
  }
  const Int nr = std::clamp<Int>(NREF, 1, 3);
  // A table can go straight to the file only if all its extents are at least 1. The loop stops
  // once the product passes the limit, before further factors could overflow it.
  bool known = true;
  Int product = 1;
  for (Int k = 0; k < nr; ++k) {
    known = known && ITAB[k] >= 1;
    product *= std::max<Int>(ITAB[k], 1);
    if (product > kMaxTableSlots) break;
  }
  if (NREF >= 2 && known && product > kMaxTableSlots) {
    ISTAT = -7335;
    layerPrint(" *** ERROR PTAB73, ERROR FLAG=" + fmtInt(ISTAT, 6));
    layerPrint("     Maximum reference value exceeded. IDGR: " + name + " NTAB:" + fmtInt(NTAB, 6) + " ITAB:" +
               sizesText(ITAB, nr));
    return;
  }
  const Int k = entryOf(IDGR);
  const Int code = 100 * precision + 10 * IREC + NREF;
  // Word 11 is where the header's address is recorded on file. It must outlive the clearing, or
  // the last step here could not point that record to the new table.
  const Int keep11 = W(IDGR, 11), keep12 = W(IDGR, 12);
  for (Int n = 1; n <= kEntryWords; ++n) W(IDGR, n) = 0;
  W(IDGR, 11) = keep11;
  W(IDGR, 12) = keep12;
  W(IDGR, 6) = outputFile();
  W(IDGR, 7) = code;
  W(IDGR, 9) = Lr.defaultOrder;
  forgetLookups();
  if (known) {
    W(IDGR, 4) = ITAB[0];
    if (NREF >= 2) W(IDGR, 15) = ITAB[1];
    if (NREF == 3) W(IDGR, 16) = ITAB[2];
    W(IDGR, 5) = NREF == 2 ? 1 : 0;
    Int st = 0;
    PHED73(name, IDGR, NREF, st);
    // A status from the header replaces the 7310 set for an existing table.
    if (st != 0) ISTAT = st;
    if (st < 0) return;  // no table space: nothing more can be written
    if (W(IDGR, 2) > 0) {
      Int ip = W(IDGR, 2);
      // Slot 0 and all the others start at zero, because a zero slot stands for a reference
      // without a record.
      MDCI02(W(IDGR, 6), ip, tableSlots(IDGR) + 1, 0);
      if (safe.IERR() < 0) return tableWriteFailed(" *** ERROR PTAB73, ERROR FLAG=", ISTAT);
    }
    if (NREF == 2 && IREC == 0 && precision == 1) {
      Int ipt = 0, cst = 0;
      // The request for 0 words just opens the chunks, one for each first reference up to 50,
      // before records ask for space.
      CHNK73(name, ITAB[0], 0, W(IDGR, 6), ipt, 0, cst);
      if (cst < 0) ISTAT = cst;
    }
  } else if (NREF >= 2 && IREC == 1) {
    Int p = 1;
    for (Int j = 0; j < nr; ++j) p *= std::max<Int>(ITAB[j], 0);
    const Int base = Lr.scratchBase;
    const Int first = IACD03(base, p + 1);
    Int ip = first;
    CDAC01(base, ip, p + 1, 0);
    if (safe.IERR() < 0) return tableAllocationFailed(ISTAT);
    W(IDGR, 1) = base;
    W(IDGR, 2) = first;
    if (NREF == 2) {
      W(IDGR, 4) = ITAB[0] * 100000 + ITAB[1];
      W(IDGR, 5) = 100000;
    } else {
      W(IDGR, 4) = ITAB[0];
      W(IDGR, 15) = ITAB[1];
      W(IDGR, 16) = ITAB[2];
    }
  } else {
    // The size is unknown, so the table starts in scratch. A reserved array is tried first and a
    // newly allocated one after that.
    Int array = takeReservedScratch(k);
    if (array == 0) {
      Int st = 0;
      ALUS00("PTAB73", "POINTER TABLE " + name, array, st);
      if (st < 0) array = 0;
    }
    if (array == 0) {
      ISTAT = -7311;
      layerPrint(" *** ERROR PTAB73, FLAG=" + fmtInt(ISTAT, 6) + " Scratch array not available.");
      return;
    }
    W(IDGR, 1) = array;
    W(IDGR, 2) = IACD03(array, 0);
    if (NREF <= 1) {
      Int ip = W(IDGR, 2);
      SCDW00(array, ip, 0);
    }
    // Marks the table as temporary; PTCL73 gives it its real sizes and its place on file.
    W(IDGR, 4) = -1;
    if (safe.IERR() < 0) return tableAllocationFailed(ISTAT);
  }

  if (extending && old[2] >= 1) {
    const TableLoc from{old[1], old[6]};
    const TableLoc to = locOf(IDGR);
    bool ok = true;
    if (W(IDGR, 4) < 0) {
      // A temporary table takes the old slots unchanged.
      const Int n = old[4] > 0 ? (NREF <= 1 ? old[4] : old[4] * std::max<Int>(old[15], 1) *
                                                           (NREF == 3 ? std::max<Int>(old[16], 1) : 1))
                               : old[3];
      ok = copySlots(from, old[2], to, W(IDGR, 2), n + 1);
    } else if (NREF <= 1) {
      // Slot 0 goes along with the slots in use, hence one more than old[3].
      ok = copySlots(from, old[2], to, W(IDGR, 2), old[3] + 1);
    } else if (NREF == 2) {
      // Rows are copied one by one because their width changes: going from 10 to 20 columns, row 2
      // moves from slot 11 to slot 21. One copy of the whole table would put its records under
      // wrong references.
      for (Int r1 = 1; ok && r1 <= old[3]; ++r1)
        ok = copySlots(from, old[2] + (r1 - 1) * old[15] + 1, to, W(IDGR, 2) + (r1 - 1) * W(IDGR, 15) + 1,
                       old[13]);
    } else {
      // With three references both the second and third sizes may grow, so each pair of first and
      // second reference is copied as its own row of old[14] slots.
      for (Int r1 = 1; ok && r1 <= old[3]; ++r1)
        for (Int r2 = 1; ok && r2 <= old[13]; ++r2)
          ok = copySlots(from, old[2] + ((r1 - 1) * old[15] + r2 - 1) * old[16] + 1, to,
                         W(IDGR, 2) + ((r1 - 1) * W(IDGR, 15) + r2 - 1) * W(IDGR, 16) + 1, old[14]);
    }
    if (!ok) return tableWriteFailed(" *** ERROR PTAB73, ERROR FLAG=", ISTAT);
    W(IDGR, 3) = old[3];
    W(IDGR, 13) = old[13];
    W(IDGR, 14) = old[14];
    W(IDGR, 5) = old[5];
    W(IDGR, 17) = old[17];
    W(IDGR, 18) = old[18];
    W(IDGR, 9) = old[9];
    // The header was created while the extents in use were still zero, so it is written again now
    // that they are restored.
    if (W(IDGR, 1) == 0 && W(IDGR, 10) > 0) {
      Int st = 0;
      PHED73(name, IDGR, NREF, st);
      if (st < 0) ISTAT = st;
    }
    // The old table's space goes back.
    if (old[4] > 0) {
      Int oldSize = old[4];
      if (NREF >= 2) oldSize *= std::max<Int>(old[15], 1);
      if (NREF == 3) oldSize *= std::max<Int>(old[16], 1);
      if (old[1] > 0) {
        RECD03(old[1], old[2], oldSize + 1);
      } else if (old[6] > 0) {
        // Header and slots were allocated as one block and go back as one: header 1001, base 1009
        // and 100 slots return 109 items. Without a header, the release starts at the base.
        const Int first = old[10] > 0 ? old[10] : old[2];
        REMI03(old[6], first, old[2] + oldSize + 1 - first);
      }
      if (safe.IERR() > 0) safe.IERR() = 0;
      if (safe.IERR() < 0) {
        ISTAT = -7322;
        layerPrint(" *** ERROR PTAB73, ERROR FLAG=" + fmtInt(ISTAT, 6));
        layerPrint("     Error releasing pointer table.");
        return;
      }
    } else if (old[4] < 0) {
      std::array<Int, kEntryWords + 1> now{};
      for (Int n = 1; n <= kEntryWords; ++n) now[static_cast<std::size_t>(n)] = W(IDGR, n);
      // releaseScratchArray takes the array from word 1, so the old one is put there for the call
      // and the new value restored after it.
      W(IDGR, 1) = old[1];
      const bool freed = releaseScratchArray(IDGR);
      W(IDGR, 1) = now[1];
      if (!freed) {
        ISTAT = -7311;
        layerPrint(" *** ERROR PTAB73, FLAG=" + fmtInt(ISTAT, 6) + " Scratch array not available.");
        return;
      }
    }
  }
  if (Lr.printSwitch > 1 && (NREF <= 1 || extending))
    layerPrint("     Pointer table created. IDGR: " + name + " IND:" + fmtInt(IDGR, 5) + "     NREF:" +
               fmtInt(NREF, 2) + "ITAB:" + sizesText(ITAB, nr));
  // Records the new header's address in the item that points to this table, or 0 while the table
  // is in scratch. Without this step the file would still lead to the old header.
  if (name != "PTAB    " && W(IDGR, 11) > 0) {
    Int ip = W(IDGR, 11);
    const Int v = W(IDGR, 1) > 0 ? 0 : W(IDGR, 10);
    MAWI02(W(IDGR, 6), ip, 1, &v);
  }
}

// ---------------------------------------------------------------------------------------
// Completing temporary tables
// ---------------------------------------------------------------------------------------

namespace {

// Reads the reference values of the record at P of entry IDGR (class IREC, NREF values).
bool recordReferences(Int IDGR, Int IREC, Int NREF, Int P, Int* refs) {
  // The count covers the references and the class: class 5 with two references reads six values,
  // so that v[5], its second reference, is among them.
  const Int n = std::max(NREF, IREC) + 1;
  const Int file = W(IDGR, 6);
  Real v[8] = {};
  if (groupPrecision(IDGR) >= 2) {
    Int ip = P;
    MARD02(file, ip, n, v);
  } else {
    Real4 f[8] = {};
    Int ip = P;
    MARS02(file, ip, n, f);
    for (Int i = 0; i < n; ++i) v[i] = f[i];
  }
  if (safe.IERR() < 0) return false;
  refs[0] = nearest(v[1]);
  refs[1] = IREC == 5 && NREF == 2 ? nearest(v[5]) : nearest(v[2]);
  refs[2] = nearest(v[3]);
  return true;
}

}  // namespace

// Moves a temporary table to the output file. With one reference the slots are copied as they
// stand; with more, scratch holds a plain list of record addresses, and each record is read to
// find its slot. Tables that are not temporary are left alone.
void PTCL73(std::string_view NAME, Int& ISTAT) {
  if (outputForm() != "KELDAT") return;
  const std::string name = name8(NAME);
  Int IDGR = 0, NREF = 0, IREC = 0;
  IDGW73(name, IDGR, NREF, IREC, ISTAT);
  if (IDGR == 0 || W(IDGR, 4) >= 0) return;
  const TableLoc scratch = locOf(IDGR);
  // Base and count must be taken now, because words 2 and 5 are about to describe the table on
  // file.
  const Int scratchBase = W(IDGR, 2);
  const Int entries = W(IDGR, 5);
  const bool twice = groupPrecision(IDGR) >= 2;
  recordLayer.lastClosedScratch = scratch.array;
  auto readError = [&] {
    ISTAT = -7324;
    layerPrint(" *** ERROR FROM PTCL73, ERROR FLAG=" + fmtInt(ISTAT, 6));
    layerPrint("     Error reading from pointer table.");
  };
  auto writeError = [&] { tableWriteFailed(" *** ERROR FROM PTCL73, ERROR FLAG=", ISTAT); };
  // The table goes to the output file with the sizes in use; its header first.
  W(IDGR, 4) = W(IDGR, 3);
  if (NREF > 1) {
    W(IDGR, 15) = W(IDGR, 13);
    W(IDGR, 16) = NREF == 3 ? W(IDGR, 14) : 0;
  }
  W(IDGR, 6) = outputFile();
  // With no header and no base, PHED73 allocates both anew. Word 1 still names the scratch array
  // at this point.
  W(IDGR, 2) = W(IDGR, 10) = 0;
  Int st = 0;
  PHED73(name, IDGR, NREF, st);
  if (st < 0) {
    ISTAT = st;
    return;
  }
  if (NREF <= 1) {
    if (!copySlots(scratch, scratchBase, TableLoc{0, W(IDGR, 6)}, W(IDGR, 2), W(IDGR, 3) + 1)) {
      writeError();
      return;
    }
    W(IDGR, 5) = 0;
  } else {
    Int ip = W(IDGR, 2);
    MDCI02(W(IDGR, 6), ip, tableSlots(IDGR) + 1, 0);
    if (safe.IERR() < 0) {
      writeError();
      return;
    }
    W(IDGR, 1) = 0;  // slots now go to the file
    const Int file = W(IDGR, 6);
    // One more than the number of records, since lastInChain fails on reaching its limit. A longer
    // chain would have to loop.
    const Int limit = std::max<Int>(entries, 0) + 1;
    Int buf[kCopyBlock];
    for (Int s0 = 1; s0 <= entries; s0 += kCopyBlock) {
      const Int c = std::min(kCopyBlock, entries - s0 + 1);
      if (!readSlots(scratch, scratchBase + s0, c, buf)) {
        readError();
        return;
      }
      for (Int j = 0; j < c; ++j) {
        const Int P = buf[j];
        if (P == 0) continue;
        Int refs[3];
        if (!recordReferences(IDGR, IREC, NREF, P, refs)) {
          readError();
          return;
        }
        const Int s1 = W(IDGR, 4), s2 = W(IDGR, 15), s3 = W(IDGR, 16);
        // Such a record has no slot. It is reported and left out, and the others are still placed.
        if (refs[0] < 1 || refs[0] > s1 || refs[1] < 1 || refs[1] > s2 ||
            (NREF == 3 && (refs[2] < 1 || refs[2] > s3))) {
          layerPrint("     Reference is zero or negative. IDGR:" + name + "  NREF:" + fmtInt(NREF, 2) + "  IREF:" +
                     fmtInt(refs[0], 8) + fmtInt(refs[1], 8));
          continue;
        }
        // Slots run with the last reference fastest. With s2 10, references 3 and 4 give slot 24;
        // with s3 5 as well, references 3, 4 and 2 give (24 - 1) * 5 + 2 = 117.
        const Int slot = NREF == 2 ? (refs[0] - 1) * s2 + refs[1] : ((refs[0] - 1) * s2 + refs[1] - 1) * s3 + refs[2];
        Int cur = 0;
        if (!readTableSlot(IDGR, slot, cur)) {
          readError();
          return;
        }
        if (cur == 0) {
          if (!writeTableSlot(IDGR, slot, P)) {
            writeError();
            return;
          }
          // Word 8 keeps the address last written, here the slot and in a chain the link word.
          W(IDGR, 8) = W(IDGR, 2) + slot;
        } else if (NREF == 2 && IREC == 5) {
          // Append P to the chain that starts at the slot's record.
          Int at = cur;
          if (!lastInChain(file, cur, twice, limit, at)) {
            ISTAT = -7399;
            layerPrint(" *** ERROR FROM PTCL73, ERROR FLAG=" + fmtInt(ISTAT, 6));
            layerPrint("     Error in chaining of records. IDGR:" + name);
            return;
          }
          // P is joined behind the last record and its own link set to 0, so the chain ends there
          // whatever that word held before.
          writeLinkWord(file, at, twice, P);
          writeLinkWord(file, P, twice, 0);
          W(IDGR, 8) = at - (twice ? 1 : linkWords(file));
        } else {
          // Outside chained records a slot takes one record: the first stays, the later one is not
          // entered, and 7307 tells the caller.
          ISTAT = 7307;
          if (recordLayer.printSwitch > 0) {
            layerPrint("     Record is already established. IDGR:" + name + fmtInt(NREF, 3) + fmtInt(refs[0], 8) +
                       fmtInt(refs[1], 8));
            layerPrint(fmtInt(IDGR, 10) + fmtInt(W(IDGR, 1), 6) + fmtInt(W(IDGR, 6), 6) +
                       fmtInt(W(IDGR, 2) + slot, 12) + fmtInt(cur, 12));
          }
        }
      }
    }
    W(IDGR, 1) = scratch.array;  // for the release below
  }
  W(IDGR, 5) = 0;
  if (!releaseScratchArray(IDGR)) {
    ISTAT = -7311;
    layerPrint(" *** ERROR PTCL73, FLAG=" + fmtInt(ISTAT, 6) + " Scratch array not available.");
  }
  // Cleared after the release, which needs the array's number; from here on slot access goes to
  // the file.
  W(IDGR, 1) = 0;
  if (name != "PTAB    " && W(IDGR, 11) > 0) {
    Int ip = W(IDGR, 11);
    const Int v = W(IDGR, 10);
    MAWI02(W(IDGR, 6), ip, 1, &v);
  }
  if (recordLayer.printSwitch > 1) layerPrint("     Pointer table completed. IDGR: " + name + fmtInt(W(IDGR, 3), 10));
}

// Completes the temporary tables in two passes, first those in reserved scratch arrays and then
// the entries on either file that are still temporary. Tables completed in the first pass no
// longer have a negative word 4 and are passed over. The status of each table is dropped, so one
// failure does not keep the rest from being tried.
void completeOpenTables(Int IIN, Int IOUT) {
  RecordLayerState& L = recordLayer;
  for (Int i = 0; i < 5; ++i) {
    const Int entry = L.scratchEntry[static_cast<std::size_t>(i)];
    if (L.scratchArray[static_cast<std::size_t>(i)] < 0 && entry >= 1 && entry <= kDirectoryEntries) {
      Int st = 0;
      L.lastClosedScratch = -L.scratchArray[static_cast<std::size_t>(i)];
      PTCL73(L.name(entry), st);
    }
  }
  for (Int k = 1; k <= std::min<Int>(L.directoryCount, kDirectoryEntries); ++k) {
    const Int idgr = idgrOf(k);
    const Int f = W(idgr, 6);
    if ((f == IIN || f == IOUT) && W(idgr, 4) < 0 && !blankText(L.name(k))) {
      Int st = 0;
      PTCL73(L.name(k), st);
    }
  }
}

}  // namespace pelmox
