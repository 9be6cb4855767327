// File-space allocation accounts of the matrix-data files in control-data array 10: taking
// space (cached free area, free-area blocks, end of the file, other files of equal sector
// size and precision), giving it back with merging of neighbouring free areas, the opening
// of the accounts for a new or restarted run, the precision setting and the small queries.
#include "datahandling/allocation_accounts.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/free_area_index.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

void resetAllocationAccounts() {
  allocationState = AllocationState{};
  resetFreeAreaIndexes();
}

void endOfFileReserve(bool on) {
  settleEndReserve();
  allocationState.endReserveOn = on;
}

namespace {

inline Int& P(Int k) { return cdPagePool.word(k); }
inline Int absv(Int v) { return v < 0 ? -v : v; }
constexpr Int A10 = kAccountArray;
// Words of the piece reserved at the end of a file (endOfFileReserve).
constexpr Int kEndReserveWords = 8192;

Int nmdf() { return storageControl.NMDF(); }
bool fileInRange(Int f) {
  return f >= 1 && f <= nmdf() && kBlockSpacing * f + 1 <= cdPagePool.length();
}
Int blockOf(Int f) { return kBlockSpacing * f; }
bool accountsExist() { return safe.NCDA() >= 10; }
Int accountStart(Int f) { return 10 * f + 1; }

// The ten words of file F's account; false when the read failed.
// Accounts are read and written for every piece of space taken: in place in their page where
// it is in memory, else through NCDR01/NCDW01.
bool readAccount(Int f, Int* w) {
  controlData.MODECD = 2;
  Int ip = accountStart(f);
  if (const Int* at = controlWordsInPage(A10, ip, 10, false)) {
    std::copy_n(at, 10, w);
    return true;
  }
  NCDR01(A10, ip, 10, w);
  return safe.IERR() >= 0;
}
// Writes N words of W into file F's account from its word I (0-based). A piece reserved at the
// end of F follows the cached free area written.
bool writeAccountWords(Int f, Int i, Int n, const Int* w) {
  if (EndReserve& r = allocationState.endReserve; r.file == f) {
    for (Int k = 0; k < n; ++k) {
      if (i + k == kAccIPSL1) r.IPSL1 = w[k];
      if (i + k == kAccIPSL2) r.IPSL2 = w[k];
    }
  }
  Int ip = accountStart(f) + i;
  if (Int* at = controlWordsInPage(A10, ip, n, true)) {
    std::copy_n(w, n, at);
    return true;
  }
  NCDW01(A10, ip, n, w);
  return safe.IERR() >= 0;
}
bool writeAccountWord(Int f, Int i, Int v) { return writeAccountWords(f, i, 1, &v); }

// Writes the emptied cached free area of a deferred take (DeferredCachedTake) as the single
// take left it.
void settleDeferredTake() {
  DeferredCachedTake& d = allocationState.deferredTake;
  if (d.file == 0) return;
  const Int f = d.file;
  d = DeferredCachedTake{};
  const Int keep = safe.IERR();
  if (keep < 0 || !accountsExist()) return;
  safe.IERR() = 0;
  const Int empty[2] = {0, 0};
  writeAccountWords(f, kAccIPSL1, 2, empty);
  if (safe.IERR() >= 0) safe.IERR() = keep;
}
// settleDeferredTake where a call on file F reads or writes its cached free area or blocks (F
// negative: any file).
void settleDeferredTakeOn(Int f) {
  const Int d = allocationState.deferredTake.file;
  if (d != 0 && (f < 0 || f == d)) settleDeferredTake();
}

// Gives the unused part of the piece reserved at a file's end back.
void settlePiece();
bool writeArrayWords(Int ip, Int n, const Int* w) {
  NCDW01(A10, ip, n, w);
  return safe.IERR() >= 0;
}
bool readArrayWords(Int ip, Int n, Int* w) {
  controlData.MODECD = 2;
  NCDR01(A10, ip, n, w);
  return safe.IERR() >= 0;
}

// Length of a free-area block and the most pairs it holds.
Int blockLength() { return storageControl.NWR() - 3; }
Int pairsPerBlock() { return (storageControl.NWR() - 5) / 2; }
// Most blocks a walk of the chain visits.
Int chainGuard() { return 1 + (cdPagePool.length() / std::max<Int>(blockLength(), 1)) * 64; }

// A free-area block read into memory: its first word, next block, pairs in use and pairs.
struct FreeBlock {
  Int at = 0;
  Int next = 0;
  Int count = 0;
  std::vector<Int> pairs;  // START, END, ... (the first COUNT pairs)
  bool read(Int b) {
    at = b;
    Int head[2] = {0, 0};
    if (!readArrayWords(b, 2, head)) return false;
    next = head[0];
    count = std::clamp<Int>(head[1], 0, pairsPerBlock());
    // Only the first COUNT pairs are used, each read below: the area only grows, unzeroed.
    if (pairs.size() < static_cast<std::size_t>(2 * count))
      pairs.resize(static_cast<std::size_t>(2 * count));
    if (count > 0 && !readArrayWords(b + 2, 2 * count, pairs.data())) return false;
    return true;
  }
  Int& start(Int j) { return pairs[static_cast<std::size_t>(2 * j)]; }
  Int& end(Int j) { return pairs[static_cast<std::size_t>(2 * j + 1)]; }
  bool writePair(Int j) { return writeArrayWords(at + 2 + 2 * j, 2, &pairs[static_cast<std::size_t>(2 * j)]); }
  // After pair J was emptied: when it was the last pair in use, the count drops past every
  // empty pair at the end.
  bool lowerCount(Int j) {
    if (j != count - 1) return true;
    Int c = j;
    while (c > 0 && end(c - 1) == 0 && start(c - 1) < 1) --c;
    count = c;
    return writeArrayWords(at + 1, 1, &count);
  }
};

// Walks the chain of free-area blocks of an account from FIRST, reading each block into the
// one SLOT() gives and calling VISIT(block) until it answers true; at most as many blocks as
// array 10 can hold. False when a read failed.
template <typename Slot, typename Visit>
bool walkChain(Int first, Slot slot, Visit visit) {
  Int b = first;
  const Int guard = chainGuard();
  for (Int n = 0; b > 0 && n < guard; ++n) {
    FreeBlock& blk = slot();
    if (!blk.read(b)) return false;
    if (visit(blk)) return true;
    if (blk.next == b) break;
    b = blk.next;
  }
  return true;
}

// walkChain with one block at a time, its pair area reused.
template <typename Visit>
bool walkBlocks(Int first, Visit visit) {
  FreeBlock blk;
  return walkChain(first, [&]() -> FreeBlock& { return blk; }, visit);
}

// The free-area blocks of one account as a release walks them, kept in chain order for the
// release's later steps (the merge with touching areas, the placing of the result), which
// would otherwise read every block again: a release is linear in the free areas, and a run
// that gives back many separate areas makes many releases. Changes go to array 10 and to the
// kept copy alike. One scratch chain serves the release and GTFA03, one walk at a time, and
// is reused from call to call.
struct FreeChain {
  std::vector<FreeBlock> blocks;
  std::size_t used = 0;
  // Walks from FIRST as walkBlocks does, keeping every block read (all of them unless VISIT
  // stopped the walk); USED counts the kept blocks, the one being visited included. False when
  // a read failed.
  template <typename Visit>
  bool walk(Int first, Visit visit) {
    used = 0;
    return walkChain(
        first,
        [&]() -> FreeBlock& {
          if (used == blocks.size()) blocks.emplace_back();
          return blocks[used++];
        },
        visit);
  }
  // Visits the kept blocks in chain order until VISIT answers true.
  template <typename Visit>
  void each(Visit visit) {
    for (std::size_t k = 0; k < used; ++k)
      if (visit(blocks[k])) return;
  }
};
FreeChain& releaseChain() {
  static FreeChain chain;
  return chain;
}

// The free-area index of file F, whose account's first-block word holds FIRST, as the kept
// share of it: the one kept, or one set up from the chain and kept. nullptr where the walk
// serves: the indexes are switched off, a trace or a warning is pending (the walk's reads print
// their lines then, and the transfer statistics count its pages), or the chain is one the index
// cannot answer for as the walk does (a cycle, a read the walk would refuse, free areas that
// overlap, words another index holds). Without BUILD only the one kept serves: nothing is
// dropped, set up or read.
const std::shared_ptr<FreeAreaIndex>* keptUsableIndex(Int f, Int first, bool build = true) {
  FreeAreaIndexes& r = freeAreaIndexes;
  if (!r.enabled || safe.IERR() != 0 || safe.IPSWCD() != 0 || safe.IPSWMD() != 0) return nullptr;
  const Int ppb = pairsPerBlock();
  if (ppb < 1) return nullptr;
  if (auto it = r.files.find(f); it != r.files.end()) {
    const FreeAreaIndex& kept = *it->second;
    if (kept.usable() && kept.first() == first && kept.pairsPerBlock() == ppb) return &it->second;
    if (!build) return nullptr;
    dropFreeAreaIndex(f);
  }
  if (!build) return nullptr;
  auto index = std::make_shared<FreeAreaIndex>(f, first, accountStart(f) + kAccIPRFI, ppb);
  const Int length = controlDataLength(A10), guard = chainGuard();
  std::vector<Int> words;
  Int b = first, n = 0;
  for (; b > 0 && n < guard; ++n) {
    Int head[2] = {0, 0};
    if (b + 1 > length || !readArrayWords(b, 2, head)) return nullptr;
    const Int count = std::clamp<Int>(head[1], 0, ppb);
    words.resize(static_cast<std::size_t>(2 * count));
    if (count > 0 && (b + 1 + 2 * count > length || !readArrayWords(b + 2, 2 * count, words.data())))
      return nullptr;
    if (!index->addBlock(b, head[0], count, words.data())) return nullptr;
    if (head[0] == b) break;
    b = head[0];
  }
  if ((b > 0 && n >= guard) || !index->finish()) return nullptr;
  if (!freeAreaWordsUnwatched(index->firstWord(), index->firstWord() + 1)) return nullptr;
  for (Int k = 0; k < index->blocks(); ++k)
    if (!freeAreaWordsUnwatched(index->blockAt(k), index->blockAt(k) + index->blockWords())) return nullptr;
  keepFreeAreaIndex(index);
  return &freeAreaIndexes.files.find(f)->second;
}

// usableIndex's answer, shared: the index stays alive while the caller writes through it, even
// where a write drops it from the kept ones.
std::shared_ptr<FreeAreaIndex> usableIndex(Int f, Int first) {
  const std::shared_ptr<FreeAreaIndex>* kept = keptUsableIndex(f, first);
  return kept != nullptr ? *kept : nullptr;
}

// Pair SLOT of the chain becomes S, E, in array 10 and in INDEX alike. False (the index dropped)
// when the write failed.
bool writeIndexedPair(FreeAreaIndex& index, Int slot, Int s, Int e) {
  const Int pair[2] = {s, e};
  index.setPair(slot, s, e);
  OwnIndexWrite own(index, index.blockAt(index.blockOf(slot)));
  if (writeArrayWords(index.pairWord(slot), 2, pair)) return true;
  dropFreeAreaIndex(index.file());
  return false;
}

// After pair SLOT was emptied, the block's count as FreeBlock::lowerCount leaves it.
bool lowerIndexedCount(FreeAreaIndex& index, Int slot) {
  Int c = 0;
  if (!index.lowerCount(slot, c)) return true;
  const Int at = index.blockAt(index.blockOf(slot));
  OwnIndexWrite own(index, at);
  if (writeArrayWords(at + 1, 1, &c)) return true;
  dropFreeAreaIndex(index.file());
  return false;
}

// Takes a new free-area block from array 10 and writes it with START, END as its one pair; its
// first word, or 0 when taking or writing it failed.
Int writeNewBlock(Int START, Int END) {
  const Int len = blockLength();
  const Int b = IACD03(A10, len);
  if (safe.IERR() < 0) return 0;
  std::vector<Int> blk(static_cast<std::size_t>(len), 0);
  blk[1] = 1;
  blk[2] = START;
  blk[3] = END;
  return writeArrayWords(b, len, blk.data()) ? b : 0;
}

// putFreeArea through the index of file IFILE: the first empty pair, else the first block with
// room, else a new block from array 10 linked behind the last.
void putIndexed(FreeAreaIndex& index, Int IFILE, Int START, Int END) {
  const Int pair[2] = {START, END};
  if (const Int slot = index.firstEmpty(); slot != kNoSlot) {
    writeIndexedPair(index, slot, START, END);
    return;
  }
  if (const Int k = index.firstRoomyBlock(); k != kNoSlot) {
    const Int at = index.blockAt(k), c = index.count(k) + 1;
    const Int slot = index.appendPair(k, START, END);
    OwnIndexWrite own(index, at);
    if (!writeArrayWords(index.pairWord(slot), 2, pair) || !writeArrayWords(at + 1, 1, &c))
      dropFreeAreaIndex(IFILE);
    return;
  }
  Int b = 0;
  {
    // The new block is no watched range of this index: a write that covers one drops it.
    OwnIndexWrite own(index, 0);
    b = writeNewBlock(START, END);
  }
  if (b == 0) return dropFreeAreaIndex(IFILE);
  const Int last = index.lastBlockAt();
  bool written = false;
  const bool kept = index.usable();
  {
    OwnIndexWrite own(index, kept ? (last > 0 ? last : index.firstWord()) : 0);
    written = last > 0 ? writeArrayWords(last, 1, &b) : writeAccountWord(IFILE, kAccIPRFI, b);
  }
  if (!kept) return;
  index.appendBlock(b, START, END);
  if (written && index.usable()) watchFreeAreaBlock(index, index.blocks() - 1);
  else dropFreeAreaIndex(IFILE);
}

// The release's merge through the index: the free areas that touch S0..E0-1 join it, each met
// in chain order after the one joined before, as the walk meets them.
bool mergeIndexed(FreeAreaIndex& index, Int& s0, Int& e0) {
  for (Int after = kNoSlot;;) {
    const Int slot = index.nextTouching(s0, e0, after);
    if (slot == kNoSlot) return true;
    if (index.end(slot) == s0) s0 = index.start(slot);
    else e0 = index.end(slot);
    if (!writeIndexedPair(index, slot, 0, 0) || !lowerIndexedCount(index, slot)) return false;
    after = slot;
  }
}

void putFreeArea(Int IFILE, Int START, Int END, FreeChain* chain);

// How a release below the cached free area IPSL1 went through the index: not at all (the plain
// way follows), done, or a write of array 10 failed (the index dropped).
enum class InPlace { No, Done, Failed };

// The release of START..END-1 below the cached free area IPSL1 through INDEX, where the free
// areas around it (AROUND) make its merge and the placing of the result simple
// (releaseGrowsAreaInPlace). An area that joins none and does not reach the cached area is
// placed as putFreeArea places it, without reading the account again. An area that joins one
// free area, where putFreeArea would place the result in the pair the merge empties, turns that
// pair into the result at once: the pair is written, and the block's count, which the merge and
// the placing lower and raise again, where the pair is the block's last. An area that joins one
// or two, none in the last pair of its block, has the index changed in one step and array 10
// written as the merge and putFreeArea write it. Nothing else comes here: the result reaching
// the cached area, a third area touching it. Array 10, the index and the order in which the
// pages were last used end as the plain way leaves them.
InPlace releaseInPlace(FreeAreaIndex& index, const FreeAreaIndex::Around& around, Int IFILE, Int START,
                       Int END, Int IPSL1) {
  const Int below = around.below, above = around.above;
  if (below == kNoSlot && above == kNoSlot) {
    if (END == IPSL1) return InPlace::No;
    putIndexed(index, IFILE, START, END);
    return safe.IERR() < 0 ? InPlace::Failed : InPlace::Done;
  }
  const Int s = below != kNoSlot ? index.start(below) : START;
  const Int e = above != kNoSlot ? index.end(above) : END;
  if (around.beyond || e == IPSL1) return InPlace::No;
  auto written = [&](Int at, Int n, const Int* w) {
    if (writeArrayWords(at, n, w)) return true;
    dropFreeAreaIndex(IFILE);
    return false;
  };
  if (const Int slot = below == kNoSlot ? above : below; (below == kNoSlot || above == kNoSlot) && index.refilledAt(slot)) {
    const Int k = index.blockOf(slot), at = index.blockAt(k), c = index.count(k);
    const bool last = slot % index.pairsPerBlock() == c - 1;
    index.growAround(around, slot, s, e);
    OwnIndexWrite own(index, at);
    const Int pair[2] = {s, e};
    return written(index.pairWord(slot), 2, pair) && (!last || written(at + 1, 1, &c)) ? InPlace::Done
                                                                                        : InPlace::Failed;
  }
  const Int to = index.joinAround(around, START, END);
  if (to == kNoSlot) return InPlace::No;
  // The merge empties the pairs in chain order; putFreeArea reads the account, then fills the pair.
  const Int empty[2] = {0, 0}, pair[2] = {s, e};
  for (const Int slot : {std::min(below, above), std::max(below, above)}) {
    if (slot == kNoSlot) continue;
    OwnIndexWrite own(index, index.blockAt(index.blockOf(slot)));
    if (!written(index.pairWord(slot), 2, empty)) return InPlace::Failed;
  }
  if (Int w[10]; !readAccount(IFILE, w)) {
    dropFreeAreaIndex(IFILE);
    return InPlace::Failed;
  }
  OwnIndexWrite own(index, index.blockAt(index.blockOf(to)));
  return written(index.pairWord(to), 2, pair) ? InPlace::Done : InPlace::Failed;
}

void errorLines(const char* routine, Int code, int emptyLines) {
  dhsBlankLines(emptyLines);
  dhsPrint(std::string(" *** ERROR RETURN FROM ") + routine + " ***");
  dhsPrint("     ERROR FLAG =" + dhsInt(code, 5));
}

// A / B, B at least 1: a shift where A is not negative and B a power of two (precisions and
// sector sizes usually are), which gives the same quotient without a division on every take.
Int quotient(Int a, Int b) {
  const auto u = static_cast<std::uint64_t>(b);
  return a >= 0 && (u & (u - 1)) == 0 ? a >> std::countr_zero(u) : a / b;
}

// Real precision of file F, 0 counting as 1.
Int precisionOf(Int f) {
  const Int p = P(blockOf(f) + kFcbPrecision) % 1000;
  return p < 1 ? 1 : p;
}

// Sector size in values of a file of real precision PRECISION (precisionOf) whose control
// block is at pool word INDX, without the checks of NWSI02.
Int sectorValuesAt(Int indx, Int precision) {
  if (P(indx + kFcbKMAX) == 0) return 0;
  const Int s = P(indx + kFcbBlockMode);
  Int v = quotient(s, precision);
  if (v == 0) v = s < 0 ? -1 : 1;
  return v;
}

// Sector size of file F in values without the checks of NWSI02.
Int sectorValues(Int f) { return sectorValuesAt(blockOf(f), precisionOf(f)); }

const char* precisionName(Int l) {
  switch (l) {
    case 0:
    case 1: return "SINGLE";
    case 2: return "DOUBLE";
    case 3: return "TRIPLE";
    default: return " OTHER";
  }
}

// ---------------------------------------------------------------------------------------
// Taking space
// ---------------------------------------------------------------------------------------

enum class Space { Real, Single, Integer };

const char* takeName(Space sp) {
  return sp == Space::Real ? "IAMD03" : sp == Space::Single ? "IAMS03" : "IAMI03";
}
const char* giveName(Space sp) {
  return sp == Space::Real ? "REMD03" : sp == Space::Single ? "REMS03" : "REMI03";
}

Int nspi() { return dhsParameters.NSPI < 1 ? 1 : dhsParameters.NSPI; }

// Words of a request of NW values on a file of real precision PRECISION and sector size
// SECTOR values (whole sectors of |SECTOR| words).
Int requestWordsOf(Space sp, Int precision, Int sector, Int NW) {
  Int s = absv(sector);
  if (s < 1) s = 1;
  Int words = 0;
  switch (sp) {
    case Space::Real: words = NW * precision; break;
    case Space::Single: words = (NW + nspi() - 1) / nspi(); break;
    case Space::Integer: words = NW; break;
  }
  return s * quotient(words + s - 1, s);
}

// Words of a request of NW values on file F. The file's control block is read once for its
// precision and sector size: a request is sized for every take and release.
Int requestWords(Space sp, Int f, Int NW) {
  const Int precision = precisionOf(f);
  return requestWordsOf(sp, precision, sectorValuesAt(blockOf(f), precision), NW);
}

// The address of space SP at file word A of a file of real precision PRECISION.
Int addressWith(Space sp, Int precision, Int A) {
  switch (sp) {
    case Space::Real: return quotient(A - 1, precision) + 1;
    case Space::Single: return nspi() * (A - 1) + 1;
    case Space::Integer: return A;
  }
  return A;
}
Int addressOf(Space sp, Int f, Int A) { return addressWith(sp, precisionOf(f), A); }

// Outcome of one attempt on one file.
enum class Try { Done, NoRoom, Failed };

// Tries to take R words on file F (with REDUCE the limit is 8/10 of the account's); A gets
// the first word. KIND and LIMIT report what the account held.
Try tryFile(Int f, Int R, bool reduce, Int& A, Int& kind, Int& limit, bool endOnly,
            bool mayReserve = false, bool singleSpace = false) {
  kind = 0;
  limit = 0;
  if (!accountsExist()) return Try::NoRoom;
  Int w[10];
  if (!readAccount(f, w)) return Try::Failed;
  kind = w[kAccKind];
  limit = w[kAccIPL2];
  if (kind < 1 || kind == 3) return Try::NoRoom;
  if (safe.IPSWAL() > 3) DMPA03(f);
  const Int IPLU = w[kAccIPLU];
  Int IPL2 = w[kAccIPL2];
  Int IPSL1 = w[kAccIPSL1], IPSL2 = w[kAccIPSL2];
  if (reduce) IPL2 = (IPL2 / 10) * 8;
  if (!endOnly) {
    // The cached free area.
    if (IPSL2 - IPSL1 >= R) {
      bool took = false;
      if (IPSL1 >= IPLU) {
        A = IPSL1;
        IPSL1 += R;
        took = true;
      } else if (IPSL2 - R >= IPLU) {
        A = IPSL2 - R;
        IPSL2 = A;
        took = true;
      }
      if (took) {
        // Emptied, with no free area to refill it from: written when the account is needed.
        if (IPSL2 - IPSL1 < 1 && mayReserve && allocationState.deferredTake.file == 0) {
          // Only asked, not written through: the kept index itself, without a share of it.
          if (const auto* index = keptUsableIndex(f, w[kAccIPRFI]); index && (*index)->highest() == kNoSlot) {
            EndReserve& r = allocationState.endReserve;
            allocationState.deferredTake = DeferredCachedTake{f, A, A + R, r.file == f ? r.next : w[kAccIPL1]};
            if (r.file == f) r.IPSL1 = r.IPSL2 = 0;
            RepeatedTake& m = allocationState.repeatedTake;
            m = RepeatedTake{f, 0, 0, 0, A, A + R, w[kAccIPL1], w[kAccIPRFI], freeAreaIndexes.accountWrites,
                             false, m.served, *index};
            return Try::Done;
          }
        }
        const Int pair[2] = {IPSL1, IPSL2};
        if (!writeAccountWords(f, kAccIPSL1, 2, pair)) return Try::Failed;
        if (IPSL2 - IPSL1 < 1) {
          GTFA03(f);
          if (safe.IERR() < 0) return Try::Failed;
        }
        return Try::Done;
      }
    }
    // The free-area blocks.
    if (IPSL1 > IPLU) {
      if (const auto index = usableIndex(f, w[kAccIPRFI])) {
        const Int slot = index->firstFit(R, IPLU);
        if (slot != kNoSlot) {
          Int s = index->start(slot), e = index->end(slot);
          if (s >= IPLU) {
            A = s;
            s += R;
          } else {
            A = e - R;
            e = A;
          }
          if (e - s < 1) s = e = 0;
          if (!writeIndexedPair(*index, slot, s, e) || (s == 0 && !lowerIndexedCount(*index, slot)))
            return Try::Failed;
          return Try::Done;
        }
      } else {
        bool found = false, failed = false;
        const bool ok = walkBlocks(w[kAccIPRFI], [&](FreeBlock& blk) {
          for (Int j = 0; j < blk.count; ++j) {
            Int& s = blk.start(j);
            Int& e = blk.end(j);
            if (s < 1 || e - s < R) continue;
            if (s >= IPLU) {
              A = s;
              s += R;
            } else if (e - R >= IPLU) {
              A = e - R;
              e = A;
            } else {
              continue;
            }
            if (e - s < 1) s = e = 0;
            if (!blk.writePair(j) || (s == 0 && !blk.lowerCount(j))) failed = true;
            found = true;
            return true;
          }
          return false;
        });
        if (!ok || failed) return Try::Failed;
        if (found) return Try::Done;
      }
    }
  }
  // The end of the file.
  Int IPL1 = w[kAccIPL1];
  if (IPL2 - R < IPL1) return Try::NoRoom;
  if (IPL1 < IPLU) {
    if (IPL2 - R < IPLU) return Try::NoRoom;
    if (IPSL1 > 0) {
      PTFA03(f, IPSL1, IPSL2);
      if (safe.IERR() < 0) return Try::Failed;
    }
    const Int pair[2] = {IPL1, IPLU};
    if (!writeAccountWords(f, kAccIPSL1, 2, pair)) return Try::Failed;
    IPL1 = IPLU;
  }
  A = IPL1;
  Int take = R;
  // A piece for the requests that follow, where every one that fits in it would come from
  // the end as this one does (no free-area search; the cached area is checked per request).
  if (mayReserve && !reduce && !endOnly && R < kEndReserveWords && w[kAccIPL1] >= IPLU && IPSL1 <= IPLU &&
      IPSL2 - IPSL1 < R && IPL2 - kEndReserveWords >= IPL1) {
    take = kEndReserveWords;
    // A piece standing on another file goes back first: one piece at a time, the latest.
    if (allocationState.endReserve.file != 0) {
      settlePiece();
      if (safe.IERR() < 0) return Try::Failed;
    }
    allocationState.endReserve = EndReserve{f, A + R, A + take, IPSL1, IPSL2, IPLU, singleSpace};
  }
  IPL1 += take;
  if (!writeAccountWord(f, kAccIPL1, IPL1)) {
    allocationState.endReserve = EndReserve{};
    return Try::Failed;
  }
  return Try::Done;
}

// Serves a request of NW values of space SP on file IFILE from the reserved piece as a single
// take would serve it; false (nothing changed) when a single take would go elsewhere (the
// cached free area large enough, or one above the lowest address handed out, which sends a
// take to the free-area blocks first), it does not fit or the piece was reserved for the other
// space.
// R is the request's words on the piece's file, PRECISION that file's real precision.
bool takeFromEndReserve(Space sp, Int IFILE, Int NW, Int R, Int precision, Int& address) {
  EndReserve& r = allocationState.endReserve;
  if (r.file == 0 || IFILE != r.file || r.single != (sp == Space::Single) || NW < 1 || safe.IPSWAL() > 2)
    return false;
  if (r.IPSL2 - r.IPSL1 >= R || r.IPSL1 > r.IPLU || R > r.end - r.next) return false;
  address = addressWith(sp, precision, r.next);
  r.next += R;
  return true;
}

// Whether a take of NW values of space SP on file IFILE leaves the reserved piece as it is: a
// take on another file (a named one: a take that may go to any file could reach the piece's),
// or one that the cached free area of the piece's file serves, which reads and writes neither
// the end of the file nor the free-area blocks. Traced takes print the account: they settle.
// R is the request's words on the piece's file.
bool takeLeavesEndReserve(Int IFILE, Int NW, Int R) {
  const EndReserve& r = allocationState.endReserve;
  if (r.file == 0) return true;
  if (IFILE < 0 || safe.IPSWAL() > 2) return false;
  if (IFILE != r.file) return true;
  if (NW < 1) return false;
  return r.IPSL2 - r.IPSL1 >= R && (r.IPSL1 >= r.IPLU || r.IPSL2 - R >= r.IPLU);
}

// Whether giving back the words START .. END-1 of file IFILE leaves the reserved piece as it
// is: another file, or an area that ends below where single takes leave the file's end (the
// release then neither reaches nor moves the end).
bool giveBackLeavesEndReserve(Int IFILE, Int END) {
  const EndReserve& r = allocationState.endReserve;
  if (r.file == 0) return true;
  if (safe.IPSWAL() > 2) return false;
  return IFILE != r.file || END < r.next;
}

void failedTransfer(const char* routine, Int f) {
  safe.IERR() = -1;
  errorLines(routine, -1, 2);
  dhsPrint("     DUMP OF ALLOCATION ACCOUNT OF FILE" + dhsInt(f, 3) + " IS ATTEMPTED");
  DMPA03(f);
}

// Serves a take of NW values of space SP on file IFILE as the last deferred take was served,
// where it asks the same and the account stands as that take read it (RepeatedTake): the
// area comes from the cached free area, whose emptying waits again. False (nothing changed)
// otherwise, and wherever tryFile would not defer the take.
[[gnu::hot]] bool takeRepeated(Space sp, Int IFILE, Int NW, Int& address) {
  RepeatedTake& m = allocationState.repeatedTake;
  if (!m.restored || m.file != IFILE || m.space != static_cast<Int>(sp) || m.NW != NW ||
      m.writes != freeAreaIndexes.accountWrites || allocationState.repeatedTakeOff ||
      !allocationState.endReserveOn || allocationState.deferredTake.file != 0 || safe.IPSWAL() > 2)
    return false;
  // Only the index the take found, still kept as keptUsableIndex would answer without building
  // one (building one reads array 10): a kept index is the file's while it is not dropped.
  const FreeAreaIndexes& kept = freeAreaIndexes;
  const FreeAreaIndex* index = m.index.get();
  if (index == nullptr || !kept.enabled || safe.IERR() != 0 || safe.IPSWCD() != 0 ||
      safe.IPSWMD() != 0 || !index->usable() || index->first() != m.IPRFI ||
      index->pairsPerBlock() != pairsPerBlock() || pairsPerBlock() < 1 || index->highest() != kNoSlot)
    return false;
  // The account's page is used as reading the account uses it (its place in the chain, the
  // stamp that orders the frames' reuse).
  controlData.MODECD = 2;
  if (controlWordsInPage(A10, accountStart(IFILE), 10, false) == nullptr) return false;
  EndReserve& r = allocationState.endReserve;
  allocationState.deferredTake = DeferredCachedTake{IFILE, m.start, m.end, r.file == IFILE ? r.next : m.IPL1};
  if (r.file == IFILE) r.IPSL1 = r.IPSL2 = 0;
  m.restored = false;
  ++m.served;
  address = m.address;
  return true;
}

Int takeSpace(Space sp, Int& IFILE, Int NW) {
  const char* name = takeName(sp);
  if (safe.IERR() < 0) return 0;
  if (safe.IERR() > 0) safe.IERR() = 0;
  if (Int adr = 0; takeRepeated(sp, IFILE, NW, adr)) return adr;
  const bool reservable = sp == Space::Real || sp == Space::Single;
  // The request's words on the file of a piece reserved at an end, where it names that file.
  // The file's control block is read once for the request's size and its address.
  const Int pieceFile = allocationState.endReserve.file;
  const bool onPiece = pieceFile != 0 && IFILE == pieceFile && NW >= 1;
  const Int piecePrecision = onPiece ? precisionOf(pieceFile) : 0;
  const Int pieceSector = onPiece ? sectorValuesAt(blockOf(pieceFile), piecePrecision) : 0;
  const Int Rpiece = onPiece ? requestWordsOf(sp, piecePrecision, pieceSector, NW) : 0;
  if (onPiece && sp == Space::Real) {
    // Kept for the next requests on the piece (takeRealFromPiece).
    EndReserve& r = allocationState.endReserve;
    const Int indx = blockOf(pieceFile);
    r.sizedPrecision = piecePrecision, r.sizedSector = pieceSector;
    r.sizedPrecisionWord = P(indx + kFcbPrecision), r.sizedBlockWord = P(indx + kFcbBlockMode);
    r.sizedOpen = P(indx + kFcbKMAX) != 0;
  }
  if (Int adr = 0; reservable && takeFromEndReserve(sp, IFILE, NW, Rpiece, piecePrecision, adr)) return adr;
  if (!takeLeavesEndReserve(IFILE, NW, Rpiece)) settleEndReserve();
  else settleDeferredTakeOn(IFILE);
  if (safe.IERR() < 0) return 0;
  if (safe.IPSWAL() > 2) {
    dhsPrint("");
    dhsPrint(std::string("     ENTERING ") + name + " : IFILE=" + dhsInt(IFILE, 5) + " NW=" +
             dhsInt(NW, 8));
  }
  if (IFILE == 0 || absv(IFILE) > nmdf() || !fileInRange(absv(IFILE)) || NW < 1) {
    safe.IERR() = -2;
    errorLines(name, -2, 2);
    dhsPrint("     IFILE=" + dhsInt(IFILE, 5) + "  NW=" + dhsInt(NW, 10));
    return 0;
  }
  if (sp == Space::Integer && P(blockOf(absv(IFILE)) + kFcbPrecision) / 1000 == 1 &&
      dhsParameters.NSPI != 1)
    return takeSpace(Space::Single, IFILE, NW);
  const Int first = absv(IFILE);
  const bool anyFile = IFILE < 0;
  // The sector size and precision that another file must share, for a take that may go to any.
  const Int s0 = anyFile ? sectorValues(first) : 0;
  const Int p0 = anyFile ? precisionOf(first) : 0;
  Int f = first;
  Int A = 0, kind = 0, limit = 0;
  Int R = Rpiece > 0 && f == pieceFile ? Rpiece : requestWords(sp, f, NW);
  const bool mayReserve = allocationState.endReserveOn && reservable && !anyFile && safe.IPSWAL() <= 2;
  Try t = tryFile(f, R, anyFile, A, kind, limit, false, mayReserve, sp == Space::Single);
  const Int kind0 = kind, limit0 = limit;
  while (t == Try::NoRoom && anyFile) {
    // Another file of the same sector size and precision.
    Int g = f + 1;
    while (g <= nmdf() && !(sectorValues(g) == s0 && precisionOf(g) == p0)) ++g;
    if (g > nmdf()) break;
    f = g;
    R = requestWords(sp, f, NW);
    t = tryFile(f, R, true, A, kind, limit, false);
  }
  if (t == Try::NoRoom && anyFile) {
    safe.IERR() = 3;
    if (!allocationState.smallSpaceWarned) {
      allocationState.smallSpaceWarned = true;
      dhsPrint(std::string("   * WARNING from ") + name + " * Remaining space in MD-file" +
               dhsInt(first, 3) + " is small.");
    }
    f = first;
    R = requestWords(sp, f, NW);
    t = tryFile(f, R, false, A, kind, limit, true);
    if (t == Try::Done) {
      // The space came from the reserve of the first file: the warning stays in IERR.
      if (safe.IPSWAL() > 3) DMPA03(f);
      IFILE = f;
      const Int adr = addressOf(sp, f, A);
      safe.IERR() = 3;
      if (safe.IPSWAL() > 2)
        dhsPrint(std::string("     LEAVING ") + name + " : " + name + "=" + dhsInt(adr, 15) +
                 " IFILE=" + dhsInt(IFILE, 4));
      return adr;
    }
  }
  if (t == Try::Failed) {
    failedTransfer(name, f);
    return 0;
  }
  if (t == Try::NoRoom) {
    f = first;
    if (kind0 == 3 || limit0 < 0) {
      safe.IERR() = -319;
      dhsPrint(std::string(" *** ERROR RETURN FROM ") + name + " ***");
      const std::string line = "     File is protected against writing. IFILE=" + dhsInt(first, 4);
      dhsPrint(line);
      WRLINE(std::string_view(line));
      return 0;
    }
    safe.IERR() = -3;
    if (safe.IPSWAL() >= 0) {
      errorLines(name, -3, 2);
      dhsPrint("     IFILE=" + dhsInt(IFILE, 5) + "  NW=" + dhsInt(NW, 10));
      const std::string what =
          "     Allocation not possible or space not available in file" + dhsInt(first, 3);
      dhsPrint(what);
      WRLINE(std::string_view(""));
      WRLINE(std::string_view(" *** Error in DHS file area allocation."));
      WRLINE(std::string_view(what));
      Int ipl1 = 0, iplu = 0;
      if (accountsExist()) {
        Int w[10];
        const Int keep = safe.IERR();
        safe.IERR() = 0;
        if (readAccount(first, w)) {
          ipl1 = w[kAccIPL1];
          iplu = w[kAccIPLU];
        }
        safe.IERR() = keep;
      }
      const Int Rf = requestWords(sp, first, NW);
      if (limit0 - Rf < iplu || limit0 - Rf < ipl1)
        WRLINE(std::string_view("     Previous allocation plus the present request will exceed"));
      const Int gb = ((limit0 / 1024 + 1) / 1048576) * dhsParameters.NBYIN;
      WRLINE(std::string_view("     allocation limit" + dhsInt(limit0, 20) + " corresponding to" +
                              dhsInt(gb, 10) +
                              (sp == Space::Single ? "GByte file size." : "GB file size.")));
      WRLINE(std::string_view("     Largest integer pointer is" + dhsInt(INT64_MAX, 20) +
                              (sp == Space::Single ? " on the current version."
                                                   : " on the current processor.")));
      const Int keep = safe.IERR();
      safe.IERR() = 0;
      dhsPrint("     Dump of allocation account of file" + dhsInt(first, 3) + " is attempted");
      DMPA03(first);
      safe.IERR() = keep;
    }
    return 0;
  }
  if (safe.IPSWAL() > 3) DMPA03(f);
  IFILE = f;
  const Int adr = addressOf(sp, f, A);
  // A take that tryFile just deferred (NW still 0): what a repeat of it needs.
  if (RepeatedTake& m = allocationState.repeatedTake; m.file == f && m.NW == 0) {
    m.space = static_cast<Int>(sp);
    m.NW = NW;
    m.address = adr;
  }
  if (safe.IPSWAL() > 2)
    dhsPrint(std::string("     LEAVING ") + name + " : " + name + "=" + dhsInt(adr, 15) +
             " IFILE=" + dhsInt(IFILE, 4));
  return adr;
}

// ---------------------------------------------------------------------------------------
// Giving space back
// ---------------------------------------------------------------------------------------

// Gives back, unwritten, the area of the take that waits to be written where it is the last
// deferred take's own (RepeatedTake: the same file, space, address and values), as giveBack
// does from the area's words; false (nothing changed) otherwise, or where the area reaches the
// end single takes leave.
[[gnu::hot]] bool giveRepeatedBack(Space sp, Int IFILE, Int IP, Int NW) {
  RepeatedTake& m = allocationState.repeatedTake;
  DeferredCachedTake& d = allocationState.deferredTake;
  if (m.file != IFILE || m.NW != NW || m.address != IP || m.space != static_cast<Int>(sp) || m.restored ||
      d.file != IFILE || d.start != m.start || d.end != m.end || allocationState.repeatedTakeOff ||
      safe.IPSWAL() > 2)
    return false;
  EndReserve& r = allocationState.endReserve;
  if (m.end == (r.file == IFILE ? r.next : d.IPL1)) return false;
  d = DeferredCachedTake{};
  if (r.file == IFILE) r.IPSL1 = m.start, r.IPSL2 = m.end;
  m.restored = m.writes == freeAreaIndexes.accountWrites;
  return true;
}

void giveBack(Space sp, Int IFILE, Int IP, Int NW) {
  const char* name = giveName(sp);
  if (safe.IERR() < 0) return;
  if (safe.IERR() > 0) safe.IERR() = 0;
  if (giveRepeatedBack(sp, IFILE, IP, NW)) return;
  // A release that reaches the piece's file's end gives the piece back first (below, once the
  // area is known); traced releases print accounts and settle here.
  if (safe.IPSWAL() > 2) settleEndReserve();
  if (safe.IERR() < 0) return;
  if (safe.IPSWAL() > 2) {
    dhsPrint("");
    dhsPrint(std::string("     ENTERING ") + name + " : IFILE=" + dhsInt(IFILE, 5) + " IP=" +
             dhsInt(IP, 15) + " NW=" + dhsInt(NW, 10));
  }
  auto leave = [&]() {
    if (safe.IPSWAL() > 2) dhsPrint(std::string("     LEAVING ") + name);
  };
  auto argError = [&]() {
    safe.IERR() = -2;
    errorLines(name, -2, 2);
    dhsPrint("     IFILE=" + dhsInt(IFILE, 5) + " IP=" + dhsInt(IP, 15) + " NW=" + dhsInt(NW, 10));
  };
  auto statusLine = [&](Int flag) {
    dhsPrint("     STATUS FLAG =" + dhsInt(flag, 4) + " IFILE=" + dhsInt(IFILE, 5) + " IP=" +
             dhsInt(IP, 15) + " NW=" + dhsInt(NW, 10));
  };
  if (!fileInRange(IFILE)) {
    argError();
    return;
  }
  if (sp == Space::Integer && P(blockOf(IFILE) + kFcbPrecision) / 1000 == 1 &&
      dhsParameters.NSPI != 1) {
    giveBack(Space::Single, IFILE, IP, NW);
    return;
  }
  const Int precision = precisionOf(IFILE);
  const Int sv = sectorValuesAt(blockOf(IFILE), precision);
  if (sv == 0 && sp == Space::Real) {
    dhsBlankLines(2);
    dhsPrint(" *** WARNING FROM REMD03 ***");
    dhsPrint("     Attempt to release area on file that was not open.");
    statusLine(0);
    safe.IERR() = 0;
    return;
  }
  const Int s = std::max<Int>(absv(sv), 1);
  if (IP < 1 || NW < 1) {
    argError();
    return;
  }
  Int START = 0;
  switch (sp) {
    case Space::Real: START = (IP - 1) * precision + 1; break;
    case Space::Single: START = (IP - 1) / nspi() + 1; break;
    case Space::Integer: START = IP; break;
  }
  const Int END = START + requestWordsOf(sp, precision, sv, NW);
  if (START - 1 - s * quotient(START - 1, s) != 0) {  // (START - 1) mod s
    argError();
    return;
  }
  if (DeferredCachedTake& d = allocationState.deferredTake; d.file == IFILE) {
    // The deferred take's area back before anything needed the account: the account shows
    // the cached area single takes would write back, unless the area reaches the file's end.
    EndReserve& r = allocationState.endReserve;
    const Int end = r.file == IFILE ? r.next : d.IPL1;
    if (START == d.start && END == d.end && END != end) {
      d = DeferredCachedTake{};
      if (r.file == IFILE) r.IPSL1 = START, r.IPSL2 = END;
      // The account stands again as the take read it.
      if (RepeatedTake& m = allocationState.repeatedTake;
          m.file == IFILE && m.start == START && m.end == END && m.writes == freeAreaIndexes.accountWrites)
        m.restored = true;
      leave();
      return;
    }
    settleDeferredTake();
    if (safe.IERR() < 0) return;
  }
  if (!giveBackLeavesEndReserve(IFILE, END)) {
    settleEndReserve();
    if (safe.IERR() < 0) return;
  }
  Int w[10] = {};
  if (accountsExist() && !readAccount(IFILE, w)) {
    failedTransfer(name, IFILE);
    return;
  }
  if (safe.IPSWAL() > 3) DMPA03(IFILE);
  const Int kind = accountsExist() ? w[kAccKind] : 0;
  if (kind < 1 && sp != Space::Real) {
    argError();
    return;
  }
  if (kind == 0) {
    safe.IERR() = 2;
    dhsBlankLines(2);
    dhsPrint(" *** WARNING FROM REMD03 ***");
    dhsPrint("     Attempt to release area on file without allocation.");
    statusLine(2);
    return;
  }
  if (kind < 0) {
    argError();
    return;
  }
  auto warning = [&]() {
    safe.IERR() = 1;
    if (safe.IPSWAL() >= 0) {
      dhsBlankLines(2);
      dhsPrint(std::string(" *** WARNING FROM ") + name + " ***");
      dhsPrint("     Attempt to release area that was not allocated.");
      dhsPrint("     ERROR FLAG =" + dhsInt(1, 4) + " IFILE=" + dhsInt(IFILE, 5) + " IP=" +
               dhsInt(START, 15) + " NW=" + dhsInt(NW, 10));
    }
    if (safe.IPSWAL() > 3) {
      DMPA03(IFILE);
      ERTR00();
    }
    leave();
  };
  const Int IPSL1 = w[kAccIPSL1], IPSL2 = w[kAccIPSL2], IPL1 = w[kAccIPL1];
  // Nothing changes before the area is known to overlap no free area: the cached area, the
  // space not yet handed out, and every pair of the blocks.
  if (END > IPL1) return warning();
  if (IPSL1 > 0 && START < IPSL2 && END > IPSL1) return warning();
  bool overlap = false, touching = false;
  FreeChain& chain = releaseChain();
  // Through the index where it serves; else the walk, whose blocks the steps below keep.
  const auto index = usableIndex(IFILE, w[kAccIPRFI]);
  FreeChain* kept = index ? nullptr : &chain;
  FreeAreaIndex::Around around;
  if (index && releaseGrowsAreaInPlace) {
    around = index->around(START, END);
    overlap = around.overlap;
  } else if (index) {
    overlap = index->overlaps(START, END);
  } else if (!chain.walk(w[kAccIPRFI], [&](FreeBlock& blk) {
        for (Int j = 0; j < blk.count; ++j) {
          const Int ps = blk.start(j), pe = blk.end(j);
          if (ps < 1) continue;
          overlap |= START < pe && END > ps;
          touching |= pe == START || ps == END;
        }
        return overlap;
      })) {
    failedTransfer(name, IFILE);
    return;
  }
  if (overlap) return warning();
  // No overlap: the walk went through the whole chain, which the steps below read from here.

  if (IPSL1 > 0 && END <= IPSL1) {
    // Below the cached area: merge with the pairs that touch it (none can join when none
    // touches the area itself, and the walk is skipped).
    if (index && releaseGrowsAreaInPlace) {
      const InPlace done = releaseInPlace(*index, around, IFILE, START, END, IPSL1);
      if (done == InPlace::Failed) return failedTransfer(name, IFILE);
      if (done == InPlace::Done) return leave();
    }
    Int s0 = START, e0 = END;
    bool failed = index && !mergeIndexed(*index, s0, e0);
    if (!index && touching) chain.each([&](FreeBlock& blk) {
      for (Int j = 0; j < blk.count; ++j) {
        Int& ps = blk.start(j);
        Int& pe = blk.end(j);
        if (ps < 1) continue;
        if (pe == s0 || ps == e0) {
          if (pe == s0) s0 = ps;
          else e0 = pe;
          ps = pe = 0;
          if (!blk.writePair(j) || !blk.lowerCount(j)) {
            failed = true;
            return true;
          }
        }
      }
      return false;
    });
    if (failed) {
      failedTransfer(name, IFILE);
      return;
    }
    if (e0 == IPSL1) {
      if (!writeAccountWord(IFILE, kAccIPSL1, s0)) return failedTransfer(name, IFILE);
    } else {
      putFreeArea(IFILE, s0, e0, kept);
      if (safe.IERR() < 0) return failedTransfer(name, IFILE);
    }
  } else if (IPSL1 > 0 && START == IPSL2) {
    if (END == IPL1) {
      if (!writeAccountWord(IFILE, kAccIPL1, IPSL1)) return failedTransfer(name, IFILE);
      const Int empty[2] = {0, 0};
      if (!writeAccountWords(IFILE, kAccIPSL1, 2, empty)) return failedTransfer(name, IFILE);
      GTFA03(IFILE);
      if (safe.IERR() < 0) return failedTransfer(name, IFILE);
    } else {
      if (!writeAccountWord(IFILE, kAccIPSL2, END)) return failedTransfer(name, IFILE);
    }
  } else {
    if (END == IPL1) {
      if (!writeAccountWord(IFILE, kAccIPL1, START)) return failedTransfer(name, IFILE);
    } else {
      if (IPSL1 > 0) {
        putFreeArea(IFILE, IPSL1, IPSL2, kept);
        if (safe.IERR() < 0) return failedTransfer(name, IFILE);
      }
      const Int pair[2] = {START, END};
      if (!writeAccountWords(IFILE, kAccIPSL1, 2, pair)) return failedTransfer(name, IFILE);
    }
  }
  leave();
}

}  // namespace

namespace {

// takeSpace of NW real values on IFILE where the piece at the end of IFILE serves it, sized with
// the precision and sector size kept from its last request while the file's control block
// reads as it did then (they are not read and worked out anew). False, with nothing changed,
// wherever takeSpace might do anything else (a flag set, a repeat of the scratch take that may
// serve, a trace, the cached free area or the room left), which then takes the whole way.
bool takeRealFromPiece(Int IFILE, Int NW, Int& address) {
  EndReserve& r = allocationState.endReserve;
  if (r.file == 0 || IFILE != r.file || r.sizedPrecision == 0 || NW < 1 || r.single ||
      safe.IERR() != 0 || safe.IPSWAL() > 2 || allocationState.repeatedTake.restored)
    return false;
  const Int indx = blockOf(IFILE);
  if (P(indx + kFcbPrecision) != r.sizedPrecisionWord || P(indx + kFcbBlockMode) != r.sizedBlockWord ||
      (P(indx + kFcbKMAX) != 0) != r.sizedOpen)
    return false;
  // Words of one value in sectors of one word, the usual file: a request is its values.
  const bool plain = r.sizedPrecision == 1 && r.sizedSector == 1;
  const Int R = plain ? NW : requestWordsOf(Space::Real, r.sizedPrecision, r.sizedSector, NW);
  if (r.IPSL2 - r.IPSL1 >= R || r.IPSL1 > r.IPLU || R > r.end - r.next) return false;
  address = plain ? r.next : addressWith(Space::Real, r.sizedPrecision, r.next);
  r.next += R;
  return true;
}

// takeSpace of NW real values on IFILE where the piece did not serve them: a repeat of the last
// deferred take served as takeSpace serves it first while no flag is set, without its set-up.
[[gnu::hot, gnu::noinline]] Int takeRealBeyondPiece(Int& IFILE, Int NW) {
  if (Int adr = 0; allocationState.repeatedTake.restored && safe.IERR() == 0 &&
                   takeRepeated(Space::Real, IFILE, NW, adr))
    return adr;
  return takeSpace(Space::Real, IFILE, NW);
}

}  // namespace

[[gnu::hot]] Int IAMD03(Int& IFILE, Int NW) {
  if (Int adr = 0; takeRealFromPiece(IFILE, NW, adr)) return adr;
  return takeRealBeyondPiece(IFILE, NW);
}
Int IAMS03(Int& IFILE, Int NW) { return takeSpace(Space::Single, IFILE, NW); }
Int IAMI03(Int& IFILE, Int NW) { return takeSpace(Space::Integer, IFILE, NW); }
[[gnu::hot]] void REMD03(Int IFILE, Int IP, Int NW) {
  // The scratch area of a repeated take goes back as giveBack gives it back first while no flag
  // is set, without its set-up.
  if (safe.IERR() == 0 && giveRepeatedBack(Space::Real, IFILE, IP, NW)) return;
  giveBack(Space::Real, IFILE, IP, NW);
}
void REMS03(Int IFILE, Int IP, Int NW) { giveBack(Space::Single, IFILE, IP, NW); }
void REMI03(Int IFILE, Int IP, Int NW) { giveBack(Space::Integer, IFILE, IP, NW); }

// ---------------------------------------------------------------------------------------
// Free areas
// ---------------------------------------------------------------------------------------

namespace {
// PTFA03; CHAIN, when given, is the account's whole chain as kept by the release that calls it
// (read from there instead of array 10); else the index serves where it can.
void putFreeArea(Int IFILE, Int START, Int END, FreeChain* chain) {
  if (!fileInRange(IFILE) || !accountsExist()) return;
  Int w[10];
  const Int keep = safe.IERR();
  if (keep < 0) return;
  if (!readAccount(IFILE, w)) return;
  if (w[kAccIPSL1] < 1) {
    const Int pair[2] = {START, END};
    writeAccountWords(IFILE, kAccIPSL1, 2, pair);
    return;
  }
  if (!chain) {
    if (const auto index = usableIndex(IFILE, w[kAccIPRFI])) return putIndexed(*index, IFILE, START, END);
  }
  auto walk = [&](auto visit) {
    if (!chain) return walkBlocks(w[kAccIPRFI], visit);
    chain->each(visit);
    return true;
  };
  // The first emptied pair, else the first block with room.
  bool placed = false;
  Int last = 0;
  if (!walk([&](FreeBlock& blk) {
        last = blk.at;
        for (Int j = 0; j < blk.count; ++j) {
          if (blk.start(j) < 1) {
            blk.start(j) = START;
            blk.end(j) = END;
            blk.writePair(j);
            placed = true;
            return true;
          }
        }
        return false;
      }))
    return;
  if (placed || safe.IERR() < 0) return;
  if (!walk([&](FreeBlock& blk) {
        if (blk.count < pairsPerBlock()) {
          const Int pair[2] = {START, END};
          const Int c = blk.count + 1;
          writeArrayWords(blk.at + 2 + 2 * blk.count, 2, pair);
          writeArrayWords(blk.at + 1, 1, &c);
          placed = true;
          return true;
        }
        return false;
      }))
    return;
  if (placed || safe.IERR() < 0) return;
  // A new block from array 10, linked behind the last one (or as the first).
  const Int b = writeNewBlock(START, END);
  if (b == 0) return;
  if (last > 0) writeArrayWords(last, 1, &b);
  else writeAccountWord(IFILE, kAccIPRFI, b);
}
}  // namespace

// PTFA03 and GTFA03 change free areas only, never a file's end: a reserved piece stays (it
// follows the cached free area they write).
void PTFA03(Int IFILE, Int START, Int END) {
  settleDeferredTakeOn(IFILE);
  putFreeArea(IFILE, START, END, nullptr);
}

void GTFA03(Int IFILE) {
  settleDeferredTakeOn(IFILE);
  if (!fileInRange(IFILE) || !accountsExist() || safe.IERR() < 0) return;
  Int w[10];
  if (!readAccount(IFILE, w)) return;
  if (const auto index = usableIndex(IFILE, w[kAccIPRFI])) {
    const Int slot = index->highest();
    Int pair[2] = {0, 0};
    if (slot != kNoSlot) {
      pair[0] = index->start(slot);
      pair[1] = index->end(slot);
      if (!writeIndexedPair(*index, slot, 0, 0) || !lowerIndexedCount(*index, slot)) return;
    }
    writeAccountWords(IFILE, kAccIPSL1, 2, pair);
    return;
  }
  // The blocks are kept as walked, so the one holding the chosen pair is not read again.
  FreeChain& chain = releaseChain();
  std::size_t best = 0;  // 1 + index of the kept block holding the chosen pair
  Int bestPair = -1, bestStart = 0, bestEnd = 0;
  if (!chain.walk(w[kAccIPRFI], [&](FreeBlock& blk) {
        for (Int j = 0; j < blk.count; ++j)
          if (blk.start(j) > 0 && blk.start(j) > bestStart) {
            bestStart = blk.start(j);
            bestEnd = blk.end(j);
            best = chain.used;
            bestPair = j;
          }
        return false;
      }))
    return;
  if (best > 0) {
    FreeBlock& blk = chain.blocks[best - 1];
    blk.start(bestPair) = 0;
    blk.end(bestPair) = 0;
    if (!blk.writePair(bestPair) || !blk.lowerCount(bestPair)) return;
  }
  const Int pair[2] = {bestStart, bestEnd};
  writeAccountWords(IFILE, kAccIPSL1, 2, pair);
}

void DMPA03(Int IFILE) {
  settleEndReserve();
  dhsPrint("");
  dhsPrint("     Dump of allocation account of file" + dhsInt(IFILE, 3));
  if (safe.IERR() < 0) {
    dhsPrint("     Dump is prohibited by the error flag");
    return;
  }
  if (!fileInRange(IFILE) || !accountsExist()) {
    dhsPrint("     This is a Non-Allocation file");
    return;
  }
  Int w[10];
  if (!readAccount(IFILE, w)) return;
  if (w[kAccKind] < 1) {
    dhsPrint("     This is a Non-Allocation file");
    return;
  }
  dhsPrint("     Main parameters: ISAV=" + dhsInt(w[kAccISAV], 15) + " IPSL1=" +
           dhsInt(w[kAccIPSL1], 15) + " IPSL2=" + dhsInt(w[kAccIPSL2], 15));
  dhsPrint("                      IPL1 =" + dhsInt(w[kAccIPL1], 15) + " IPL2 =" +
           dhsInt(w[kAccIPL2], 15));
  dhsPrint("                      IPLU=" + dhsInt(w[kAccIPLU], 15) + " IPRFI=" +
           dhsInt(w[kAccIPRFI], 15));
  dhsPrint("     Internal free areas:   START      LENGTH    DISTANCE");
  Int total = 0, areas = 0, empty = 0, prevEnd = 0;
  const Int cap = safe.IPSWAL() > 2 ? INT64_MAX : 999;
  if (w[kAccIPSL2] - w[kAccIPSL1] > 0 && w[kAccIPSL1] > 0) {
    dhsPrint("                      " + dhsInt(w[kAccIPSL1], 12) +
             dhsInt(w[kAccIPSL2] - w[kAccIPSL1], 12));
    total += w[kAccIPSL2] - w[kAccIPSL1];
    prevEnd = w[kAccIPSL2];
    ++areas;
  }
  walkBlocks(w[kAccIPRFI], [&](FreeBlock& blk) {
    for (Int j = 0; j < blk.count; ++j) {
      if (blk.start(j) < 1) {
        ++empty;
        continue;
      }
      const Int len = blk.end(j) - blk.start(j);
      if (areas < cap)
        dhsPrint("                      " + dhsInt(blk.start(j), 12) + dhsInt(len, 12) +
                 dhsInt(blk.start(j) - prevEnd, 12));
      prevEnd = blk.end(j);
      total += len;
      ++areas;
    }
    return false;
  });
  if (areas == 0) {
    dhsPrint("     None");
  } else {
    dhsPrint("     Internal free areas total length:" + dhsInt(total, 15));
    dhsPrint("     Number of empty entries" + dhsInt(empty, 10));
  }
}

// ---------------------------------------------------------------------------------------
// Opening of the accounts and precision
// ---------------------------------------------------------------------------------------

void ALOP03(Int NWR, const Int* IFLAGS, const Int* ISIZES) {
  settleEndReserve();
  if (safe.IERR() < 0 || !accountsExist()) return;
  const Int n = nmdf();
  const Int ncda = safe.NCDA();
  const Int len = NWR - 3;
  auto fail = [&]() {
    safe.IERR() = -1;
    errorLines("ALOP03", -1, 3);
  };
  if (len < 7) return fail();
  const Int B = 10 * n + 11;
  Int header[10] = {NWR, len, 0, 0, 0, 0, 0, 0, 0, B};
  if (!writeArrayWords(1, 10, header)) return fail();
  Int block = ((ncda + 9 + 10 * n) / len) * len + NWR - 2;
  Int blocks = 0;
  const Int firstBlock = block;
  for (Int k = 1; k <= n; ++k) {
    Int w[10] = {};
    if (IFLAGS[k - 1] > 0) {
      w[kAccKind] = 1;
      w[kAccIPRFI] = block;
      block += len;
      ++blocks;
    }
    w[kAccIPL1] = w[kAccIPLU] = NWR + 1;
    w[kAccIPL2] = ISIZES[k - 1] + 1;
    if (!writeAccountWords(k, 0, 10, w)) return fail();
  }
  std::vector<Int> ones(static_cast<std::size_t>(ncda), 1);
  if (!writeArrayWords(B, ncda, ones.data())) return fail();
  if (blocks > 0) {
    Int ip = firstBlock;
    CDAC01(A10, ip, blocks * len, 0);
    if (safe.IERR() < 0) return fail();
  }
  const Int after = firstBlock + blocks * len;
  if (!writeArrayWords(B + 9, 1, &after)) return fail();
  if (safe.IPSWAL() >= 0) {
    dhsPrint("     ALLOCATION ACCOUNT OPENED FOR" + dhsInt(ncda, 5) + " CD-ARRAYS");
    for (Int k = 1; k <= n; ++k)
      if (IFLAGS[k - 1] > 0) dhsPrint("     ALLOCATION ACCOUNT OPENED FOR MD-FILE NO." + dhsInt(k, 3));
  }
}

void ALRE03(Int NWR, const Int* IFLAGS, const Int* ISIZES) {
  settleEndReserve();
  if (safe.IERR() < 0 || !accountsExist()) return;
  auto fail = [&]() {
    safe.IERR() = -1;
    errorLines("ALRE03", -1, 3);
  };
  const Int len = NWR - 3;
  if (len < 1 || !writeArrayWords(len, 1, &len)) return fail();
  for (Int k = 1; k <= nmdf(); ++k) {
    if (IFLAGS[k - 1] > 0 && ISIZES[k - 1] > 0) {
      if (!writeAccountWord(k, kAccIPL2, ISIZES[k - 1] / precisionOf(k) + 1)) return fail();
    }
  }
  if (safe.IPSWAL() >= 0)
    for (Int k = 1; k <= nmdf(); ++k)
      if (IFLAGS[k - 1] > 0) dhsPrint("     ALLOCATION ACCOUNT MODIFIED FOR MD-FILE NO." + dhsInt(k, 3));
}

void MDPR00(Int N, const Int* IFILES, const Int* IPREC) {
  settleEndReserve();
  if (safe.IERR() < 0) return;
  auto fail = [&](Int code) {
    safe.IERR() = code;
    errorLines("MDPR00", code, 3);
  };
  if (N > nmdf()) return fail(-1);
  for (Int j = 0; j < N; ++j) {
    const Int k = IFILES[j];
    if (!fileInRange(k)) return fail(-2);
    const Int indx = blockOf(k);
    P(indx + kFcbPrecision) = IPREC[j];
    Int l = std::min<Int>(IPREC[j] % 1000, 4);
    if (l < 1) l = 1;
    const Int kmax = P(indx + kFcbKMAX);
    // A file not yet open has no size limit to store; its account keeps the one it has.
    if (accountsExist() && kmax > 0) {
      if (!writeAccountWord(k, kAccIPL2, kmax / l)) return fail(-1);
    }
    if (safe.IPSWMD() >= 0) {
      const Int s = P(indx + kFcbBlockMode);
      std::string line = "     MD-FILE" + dhsInt(k, 3) + " IS SET TO " + precisionName(l) + " PRECISION";
      if (s == 1) line += " WORD ADDRESSABLE DATA TRANSFER";
      else if (s >= 2) line += "   BUFFERED DATA TRANSFER WITH SECTOR SIZE" + dhsInt(s / l, 7) + " VARIABLES";
      else if (s < 0) line += " UNBUFFERED DATA TRANSFER WITH SECTOR SIZE" + dhsInt(-s / l, 7) + " VARIABLES";
      dhsPrint(line);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------

namespace {
void queryError(const char* routine, Int IFILE, bool withFile) {
  safe.IERR() = -1;
  errorLines(routine, -1, 3);
  if (withFile) dhsPrint("     IFILE=" + dhsInt(IFILE, 5));
}
}  // namespace

Int MDPR02(Int IFILE) {
  if (safe.IERR() < 0) return 0;
  if (!fileInRange(IFILE)) {
    queryError("MDPR02", IFILE, false);
    return 0;
  }
  return P(blockOf(IFILE) + kFcbPrecision) % 1000;
}

Int MDIP02(Int IFILE) {
  if (safe.IERR() < 0) return 0;
  if (!fileInRange(IFILE)) {
    queryError("MDIP02", IFILE, false);
    return 0;
  }
  return P(blockOf(IFILE) + kFcbPrecision) / 1000;
}

Int NWSI02(Int IFILE) {
  if (safe.IERR() < 0) return 0;
  if (!fileInRange(IFILE)) {
    queryError("NWSI02", IFILE, true);
    return 0;
  }
  return sectorValues(IFILE);
}

Int IFNW03(Int IFA, Int IOP) {
  if (safe.IERR() < 0) return 0;
  if (safe.IPSWAL() >= 2)
    dhsPrint("     ENTERING IFNW03 : IFA =" + dhsInt(IFA, 5) + " IOP =" + dhsInt(IOP, 3));
  auto fail = [&](Int code) {
    safe.IERR() = code;
    errorLines("IFNW03", code, 3);
    dhsPrint("     ENTERING IFNW03 : IFA =" + dhsInt(IFA, 5) + " IOP =" + dhsInt(IOP, 3));
    return Int(0);
  };
  Int len = 0;
  const Int nmd = nmdf(), nsf = storageControl.NSF();
  if (IOP == 1) {
    if (IFA < 1 || IFA > nmd) return fail(-1);
    len = P(blockOf(IFA) + kFcbMRC);
  } else if (IOP == 2) {
    if (IFA < 1 || IFA > nsf) return fail(-1);
    len = P(blockOf(nmd + IFA) + kFcbMRC);
  } else if (IOP == 3) {
    const Int indx = IFA == 1 ? controlData.IFMAST : IFA == 2 ? controlData.IFCDAT : 0;
    if (indx < kBlockSpacing || indx + 1 > cdPagePool.length()) return fail(-1);
    len = P(indx + kFcbMRC);
  } else if (IOP >= 4) {
    const Int cd = controlData.IFCDAT;
    if (IFA < 1 || IFA > safe.NCDA() || cd < kBlockSpacing || cd + 4 * IFA + 1 > cdPagePool.length())
      return fail(-1);
    len = P(cd + 4 * IFA + 1);
  } else {
    return fail(-1);
  }
  if (len < 0) return fail(-2);
  if (safe.IPSWAL() >= 2) dhsPrint("     LEAVING IFNW03 : IFNW03 =" + dhsInt(len, 15));
  return len;
}

std::string GCFN06(Int NUM) {
  static const char* letters = "EFGHI";
  if (NUM == 0) return "C";
  if (NUM == -1) return "R";
  if (NUM == -2) return "S";
  if (NUM >= 1 && NUM <= 5) return std::string(1, letters[NUM - 1]);
  safe.IERR() = -1;
  if (NUM < -2) {
    dhsPrint("     SAVE file requested is larger than");
    dhsPrint("     number of SAVE files initialized,");
    dhsPrint("     MDFNO    = " + dhsInt(NUM, 6));
    dhsPrint("     NSFD     = " + dhsInt(3, 6));
  } else {
    dhsPrint("     MD file requested is larger than");
    dhsPrint("     number of MD files initialized,");
    dhsPrint("     MDFNO    = " + dhsInt(NUM, 6));
    dhsPrint("     NMDF     = " + dhsInt(5, 6));
  }
  dhsPrint("");
  dhsPrint(" *** ERROR RETURN FROM GCFN06 *** ");
  return " ";
}

void settleEndReserve() {
  allocationState.repeatedTake.file = 0;
  settleDeferredTake();
  settlePiece();
}

namespace {
void settlePiece() {
  const EndReserve r = allocationState.endReserve;
  if (r.file == 0) return;
  allocationState.endReserve = EndReserve{};
  // A deferred take on the file sees the end where single takes leave it.
  if (DeferredCachedTake& d = allocationState.deferredTake; d.file == r.file) d.IPL1 = r.next;
  // With an error pending nothing is written: the run stops, the piece stays taken.
  const Int keep = safe.IERR();
  if (keep < 0 || !accountsExist()) return;
  safe.IERR() = 0;
  Int w[10];
  if (readAccount(r.file, w) && w[kAccIPL1] == r.end) writeAccountWord(r.file, kAccIPL1, r.next);
  if (safe.IERR() >= 0) safe.IERR() = keep;
}
}  // namespace

}  // namespace pelmox
