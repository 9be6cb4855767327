// The partition store (see the header). Own blocks and chunks are allocated without throwing;
// a failed allocation becomes the operation's error code. mem_used counts the sizes as
// allocated, so shrinking a partition never lets it drift.
#include "solver/calls/partition_store.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "platform/io_status.hpp"
#include "platform/large_memory.hpp"
#include "platform/units.hpp"
#include "shell/direct_access_files.hpp"

namespace pelmox {
namespace {

constexpr Int4 kHeadIndex = -2147483646, kTailIndex = 2147483646;

MmfStore& S() { return mmfStore; }

// ---- Messages -------------------------------------------------------------------------------

void say(std::string_view text, std::initializer_list<Int> values = {}) {
  std::string line(text);
  char field[32];
  for (Int v : values) {
    std::snprintf(field, sizeof field, "%10lld", static_cast<long long>(v));
    line += field;
  }
  writeLine(int(safe.IW()), line);
}

void statusLine(int status) {
  std::string text(131, ' ');
  IOSTXT(Int4(status), text);
  writeLine(int(safe.IW()), "       " + text);
}

void notFound(Int4 idx) { say(" *** ERROR MMFINF Requested partition does not exist.", {idx}); }

void notReturned(std::string_view who, const MmfLink& p) {
  char line[160];
  std::snprintf(line, sizeof line, " *** WARNING %s A partition of matrix%4d has not been returned to MMF.",
                std::string(who).c_str(), int(p.matrix));
  writeLine(int(safe.IW()), line);
  say("                 Index:", {p.index});
  say(" Dimensions:", {p.nrow, p.ncol});
}

// ---- Memory ---------------------------------------------------------------------------------

Real* allocateWords(Int n) {
  if (n < 0 || (S().allocationCeiling >= 0 && n > S().allocationCeiling)) return nullptr;
  return allocateReals(std::size_t(n > 0 ? n : 1));
}

// An own partition block of at least N words, its size in CAPACITY: the smallest spare block
// that holds N and is at most twice as large, else a new one. The spare blocks are memory that
// has been touched before: a factorisation creates and deletes update matrices of every size
// one after the other, and fresh memory for each would be faulted in page by page.
Real* takeBlock(Int n, Int& capacity) {
  MmfStore& s = S();
  auto& spare = s.spareBlocks;
  const Int need = n > 0 ? n : 1;
  std::size_t best = spare.size();
  for (std::size_t k = 0; k < spare.size(); ++k)
    if (spare[k].first >= need && spare[k].first / 2 <= need &&
        (best == spare.size() || spare[k].first < spare[best].first))
      best = k;
  if (best < spare.size() && (s.allocationCeiling < 0 || n <= s.allocationCeiling)) {
    Real* block = spare[best].second;
    capacity = spare[best].first;
    s.spareWords -= capacity;
    spare.erase(spare.begin() + long(best));
    return block;
  }
  capacity = need;
  return allocateWords(n);
}
// A chunk area of at least N words: the spare chunk when it is large enough, else one from
// the large-area allocator (ZEROED true when it comes zero from the operating system); CAPACITY
// gets its words.
Real* takeChunk(Int n, Int& capacity, bool& zeroed) {
  MmfStore& s = S();
  zeroed = false;
  if (n < 0 || (s.allocationCeiling >= 0 && n > s.allocationCeiling)) return nullptr;
  if (s.spareChunk && s.spareChunkWords >= n) {
    Real* memory = s.spareChunk;
    capacity = s.spareChunkWords;
    s.spareChunk = nullptr, s.spareChunkWords = 0;
    return memory;
  }
  capacity = n > 0 ? n : 1;
  return takeReals(std::size_t(capacity), zeroed);
}
// Keeps the larger of MEMORY and the spare chunk for the next chunk.
void giveChunk(Real* memory, Int capacity) {
  MmfStore& s = S();
  if (capacity > s.spareChunkWords) {
    releaseReals(s.spareChunk);
    s.spareChunk = memory, s.spareChunkWords = capacity;
  } else {
    releaseReals(memory);
  }
}
// Keeps BLOCK of CAPACITY words for reuse; the oldest spare blocks go when there are more than
// kSpareBlocks or more than kSpareWords words of them.
constexpr std::size_t kSpareBlocks = 64;
constexpr Int kSpareWords = Int{1} << 26;
void giveBlock(Real* block, Int capacity) {
  MmfStore& s = S();
  auto& spare = s.spareBlocks;
  if (capacity > kSpareWords) {
    releaseReals(block);
    return;
  }
  spare.emplace_back(capacity, block);
  s.spareWords += capacity;
  std::size_t drop = 0;
  for (Int words = s.spareWords; spare.size() - drop > kSpareBlocks || words > kSpareWords; ++drop) {
    words -= spare[drop].first;
    releaseReals(spare[drop].second);
  }
  for (std::size_t k = 0; k < drop; ++k) s.spareWords -= spare[k].first;
  spare.erase(spare.begin(), spare.begin() + long(drop));
}

// Blocks of the arena start on 64-byte lines: sizes are taken in multiples of this many words.
constexpr Int kArenaGrain = 8;

// Enters the free range AT (WORDS) in both indexes; a range that cannot be entered stays unused
// until the arena is released.
void arenaFree(Real* at, Int words) {
  MmfArena& a = S().arena;
  try {
    const auto placed = a.freeByPlace.emplace(at, words).first;
    try {
      a.freeBySize.emplace(words, at);
    } catch (...) {
      a.freeByPlace.erase(placed);
    }
  } catch (...) {
  }
}

// An arena block of at least N words, CAPACITY its words: the smallest free range that holds
// them (the rest stays free), a new area when none does. Null when memory cannot be had.
Real* arenaTake(Int n, Int& capacity) {
  MmfStore& s = S();
  if (n < 0 || (s.allocationCeiling >= 0 && n > s.allocationCeiling)) return nullptr;
  MmfArena& a = s.arena;
  const Int need = (std::max<Int>(n, 1) + kArenaGrain - 1) / kArenaGrain * kArenaGrain;
  auto it = a.freeBySize.lower_bound({need, nullptr});
  if (it == a.freeBySize.end()) {
    std::size_t words = 0;
    Real* area = takeLargeArea(std::size_t(need), words);
    if (!area) return nullptr;
    try {
      a.areas.push_back(area);
    } catch (...) {
      releaseReals(area);
      return nullptr;
    }
    const Int usable = Int(words) / kArenaGrain * kArenaGrain;
    a.words += usable;
    arenaFree(area, usable);
    it = a.freeBySize.lower_bound({need, nullptr});
    if (it == a.freeBySize.end()) return nullptr;
  }
  const auto [size, at] = *it;
  a.freeBySize.erase(it);
  a.freeByPlace.erase(at);
  if (size > need) arenaFree(at + need, size - need);
  capacity = need;
  return at;
}

// Gives arena block BLOCK of CAPACITY words back, merged with the free ranges on either side.
void arenaGive(Real* block, Int capacity) {
  MmfArena& a = S().arena;
  auto after = a.freeByPlace.lower_bound(block);
  if (after != a.freeByPlace.end() && after->first == block + capacity) {
    capacity += after->second;
    a.freeBySize.erase({after->second, after->first});
    after = a.freeByPlace.erase(after);
  }
  if (after != a.freeByPlace.begin()) {
    const auto before = std::prev(after);
    if (before->first + before->second == block) {
      block = before->first;
      capacity += before->second;
      a.freeBySize.erase({before->second, before->first});
      a.freeByPlace.erase(before);
    }
  }
  arenaFree(block, capacity);
}

// Gives every area of the arena back.
void releaseArena() {
  MmfArena& a = S().arena;
  for (Real* area : a.areas) releaseReals(area);
  a.areas.clear();
  a.freeByPlace.clear();
  a.freeBySize.clear();
  a.words = 0;
}

bool dhsFailed() { return safe.IERR() < 0; }

// Whether a chunk of N words is written behind: large areas only, whose memory the large-area
// allocator keeps for reuse once the writer releases it.
bool writtenBehind(Int n) { return n > 0 && std::size_t(n) * sizeof(Real) >= kLargeAreaBytes; }

// Words of a page of memory and of file.
constexpr Int kPageWords = 512;
// Words from file address ADDR to the first address whose word lies in its page where MEMORY's
// first word lies in its page (file word a is byte (a - 1) * 8 of the file).
Int pageShift(const Real* memory, Int addr) {
  const Int memoryWord = Int(reinterpret_cast<std::uintptr_t>(memory) / sizeof(Real)) % kPageWords;
  return ((memoryWord - (addr - 1)) % kPageWords + kPageWords) % kPageWords;
}
// Gives back the SHIFT words in front of the USED words placed at ADDR + SHIFT in an area of
// USED + SLACK words, and the words behind them; false when the data handling system fails.
bool giveBackSlack(Int file, Int addr, Int shift, Int used, Int slack) {
  const Int pieces[2][2] = {{addr, shift}, {addr + shift + used, slack - shift}};
  for (const auto& piece : pieces) {
    if (piece[1] <= 0) continue;
    REMD03(file, piece[0], piece[1]);
    if (safe.IERR() == 1) safe.IERR() = 0;
    if (dhsFailed()) return false;
  }
  return true;
}

// The failure of a chunk written behind: the write's line with the file and the error number.
void writeFailed(Int errnum, Int file) {
  say("");
  say("");
  say(" *** ERROR MMFWRI Error when writing to file.", {file, errnum});
}

// ---- Chain links ----------------------------------------------------------------------------

// Links come from slabs of 1024, handed out in address order, so that partitions created one
// after the other lie next to each other in memory and a sweep over them runs through memory.
constexpr std::size_t kSlabLinks = 1024;
// Asks for the words of the link at P (if any) ahead of their use, to be read (WRITE 0) or
// written (1): a sweep up or down the chain looks up the cursor's neighbour next, after the
// kernels have streamed the factor through the cache.
template <int WRITE = 0>
[[gnu::always_inline]] inline void prefetchLink(const void* p) {
  if (!p) return;
  const char* a = static_cast<const char*>(p);
  for (std::size_t k = 0; k < sizeof(MmfLink); k += 64) __builtin_prefetch(a + k, WRITE, 3);
}

// How many links along the chain a look-up that found its partition beside the cursor asks for
// ahead (findPartition).
constexpr std::size_t kSweepAheadLinks = 6;

MmfLink* newLink() {
  MmfStore& s = S();
  if (!s.freeLinks) {
    std::unique_ptr<MmfLink[]> slab(new (std::nothrow) MmfLink[kSlabLinks]);
    if (!slab) return nullptr;
    for (std::size_t k = kSlabLinks; k-- > 0;) {
      slab[k].next = s.freeLinks;
      s.freeLinks = &slab[k];
    }
    s.linkSlabs.push_back(std::move(slab));
  }
  MmfLink* p = s.freeLinks;
  s.freeLinks = p->next;
  *p = MmfLink{};
  // The next link handed out asked for ahead: a sweep makes one partition a supernode, and the
  // free links, last touched a sweep before, have long left the cache.
  prefetchLink<1>(s.freeLinks);
  return p;
}
void freeLink(MmfLink* p) {
  p->next = S().freeLinks;
  S().freeLinks = p;
}

// ---- Store set-up ---------------------------------------------------------------------------

void emptyMatrix(MmfMatrix& m) {
  m.head.index = kHeadIndex;
  m.tail.index = kTailIndex;
  m.head.next = &m.tail;
  m.head.prev = nullptr;
  m.tail.prev = &m.head;
  m.tail.next = nullptr;
  m.cursor = &m.tail;
  m.byIndex.clear();
}

void dropSavedCopies();

void releaseAll() {
  MmfStore& s = S();
  awaitQueuedWrites(false);  // written chunks' memory may still be read by the writer
  dropSavedCopies();
  for (MmfMatrix& m : s.matrices) {
    if (m.head.next) {
      for (MmfLink* p = m.head.next; p && p != &m.tail;) {
        MmfLink* next = p->next;
        if (p->block && p->chunkPos == 0 && p->area == 0 && !p->inArena)
          releaseReals(p->block - p->blockShift);
        p = next;
      }
    }
    releaseReals(m.chunk.memory);
    m.chunk = MmfChunk{};
    m.lastIndex = 0;
    m.allocTable = 0;
    emptyMatrix(m);
  }
  s.linkSlabs.clear();
  s.freeLinks = nullptr;
  for (auto& [n, block] : s.spareBlocks) releaseReals(block);
  s.spareBlocks.clear();
  s.spareWords = 0;
  releaseReals(s.spareChunk);
  s.spareChunk = nullptr;
  s.spareChunkWords = 0;
  for (MmfArea& a : s.areas) releaseReals(a.memory);
  s.areas.clear();
  releaseArena();
  s.newest = s.oldest = nullptr;
  s.unformedSpans.clear();
  s.memUsed = 0;
  s.memLimit = 1000000;
  s.limitWarned = false;
}

void initialise() {
  releaseAll();
  S().initialised = true;
}

void ensureInitialised() {
  if (!S().initialised) initialise();
}

MmfMatrix* matrixOf(Int4 number) {
  if (number < 1 || number > 100) return nullptr;
  return &S().matrices[std::size_t(number - 1)];
}

// ---- Recency list ---------------------------------------------------------------------------

void leaveRecency(MmfLink* p) {
  if (!p->inRecency) return;
  MmfStore& s = S();
  if (p->newer) p->newer->older = p->older; else s.newest = p->older;
  if (p->older) p->older->newer = p->newer; else s.oldest = p->newer;
  p->newer = p->older = nullptr;
  p->inRecency = false;
}

void toFront(MmfLink* p) {
  leaveRecency(p);
  MmfStore& s = S();
  p->older = s.newest;
  p->newer = nullptr;
  if (s.newest) s.newest->newer = p; else s.oldest = p;
  s.newest = p;
  p->inRecency = true;
}

// Puts P at the old end: the first to go when memory is needed.
void toBack(MmfLink* p) {
  leaveRecency(p);
  MmfStore& s = S();
  p->newer = s.oldest;
  p->older = nullptr;
  if (s.oldest) s.oldest->older = p; else s.newest = p;
  s.oldest = p;
  p->inRecency = true;
}

// ---- Chain ----------------------------------------------------------------------------------

MmfLink* lastLink(MmfMatrix& m) { return m.tail.prev; }
MmfLink* firstLink(MmfMatrix& m) { return m.head.next; }

// Finds partition IDX (0: the last index); records IDX as the last index when RECORD. Null
// (after the not-found message unless QUIET) when there is none; the link found is the cursor.
MmfLink* findPartition(MmfMatrix& m, Int4 idx, bool record, bool quiet = false) {
  if (idx == 0)
    idx = m.lastIndex;
  else if (record)
    m.lastIndex = idx;
  MmfLink* found = nullptr;
  MmfLink* c = m.cursor;
  // The cursor's neighbours before the chain's ends: a sweep up or down the chain finds its
  // partition there, and the ends' links, which the sweep has not touched for long, are then
  // not read from memory for nothing.
  int step = 0;  // +1: found after the cursor, -1: before it
  if (c != &m.tail && c != &m.head && c->index == idx) found = c;
  else if (c != &m.tail && c->next != &m.tail && c->next->index == idx) found = c->next, step = 1;
  else if (c != &m.head && c->prev != &m.head && c->prev && c->prev->index == idx) found = c->prev, step = -1;
  else if (lastLink(m) != &m.head && lastLink(m)->index == idx) found = lastLink(m);
  else if (firstLink(m) != &m.tail && firstLink(m)->index == idx) found = firstLink(m);
  else found = m.byIndex.find(idx);
  if (!found) {
    if (!quiet) notFound(idx);
    return nullptr;
  }
  m.cursor = found;
  prefetchLink(found->prev);
  prefetchLink(found->next);
  // A sweep along the chain: the link kSweepAheadLinks further on asked for too, where a chain
  // made in index order lies (slabs hand links out in address order). Its neighbour alone comes
  // too late: between two look-ups a sweep's bookkeeping takes less than a read from memory.
  // A prefetch of a word the chain does not hold has no effect.
  if (step != 0) {
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(found) +
                                 std::uintptr_t(std::intptr_t(step) * std::intptr_t(kSweepAheadLinks * sizeof(MmfLink)));
    prefetchLink(reinterpret_cast<const void*>(ahead));
  }
  return found;
}

// The partition IDX of matrix KEY(1) (M its matrix), or null with IERR -800 and the message.
MmfLink* locate(const MmfKey& KEY, Int4 IDX, bool record, MmfMatrix*& M, Int4& IERR) {
  M = matrixOf(KEY[0]);
  MmfLink* p = M ? findPartition(*M, IDX, record) : nullptr;
  if (!p) {
    if (!M) notFound(IDX);
    IERR = -800;
  }
  return p;
}

// Enters link P as partition IDX in M's index table; false (the table unchanged) when the
// table cannot grow.
bool indexLink(MmfMatrix& m, MmfLink* p, Int4 idx) { return m.byIndex.insert(idx, p); }

// Takes P out of the chain (the cursor moves on to its successor), leaving the index table.
void detachFromChain(MmfMatrix& m, MmfLink* p) {
  if (m.cursor == p) m.cursor = p->next;
  p->prev->next = p->next;
  p->next->prev = p->prev;
}

void unlinkFromChain(MmfMatrix& m, MmfLink* p) {
  m.byIndex.erase(p->index);
  detachFromChain(m, p);
}

// Frees the memory of P: an own block is released and uncounted, a chunk slice detached (the
// chunk's tail given back when the slice ends at it).
void dropMemory(MmfMatrix& m, MmfLink* p) {
  if (!p->block) return;
  if (p->chunkPos > 0) {
    if (p->chunkPos + Int(p->nrow) * p->ncol == m.chunk.nextFree) m.chunk.nextFree = p->chunkPos;
  } else if (p->area > 0) {
    // A slice of a kept area: the area goes with its last slice.
    MmfArea& a = S().areas[std::size_t(p->area - 1)];
    S().memUsed -= p->blockWords;
    p->blockWords = 0;
    p->area = 0;
    if (--a.slices == 0) {
      if (writtenBehind(a.capacity)) {
        // Its chunk's write may still be reading it: the writer releases it after.
        releaseAfterQueuedWrites(a.memory);
      } else {
        giveChunk(a.memory, a.capacity);
      }
      a = MmfArea{};
    }
  } else {
    if (p->inArena) arenaGive(p->block - p->blockShift, p->blockCapacity);
    else giveBlock(p->block - p->blockShift, p->blockCapacity);
    S().memUsed -= p->blockWords;
    p->blockWords = p->blockCapacity = p->blockShift = 0;
    p->inArena = false;
  }
  p->block = nullptr;
  p->chunkPos = 0;
}

Int fileOf(const MmfLink& p) { return p.matrix / 10; }

// ---- Words never formed ---------------------------------------------------------------------

// Whether a read of P would take words that were never formed: P is a slice of an unformed
// chunk, or its file block lies in an area such a chunk was given (a record restored since).
bool unformedWords(const MmfLink& p) {
  if (p.unformed) return true;
  const MmfStore& s = S();
  if (s.unformedSpans.empty() || p.fileAddr == 0) return false;
  const Int file = fileOf(p), first = p.fileAddr < 0 ? -p.fileAddr : p.fileAddr;
  const Int last = first + std::max<Int>(Int(p.nrow) * p.ncol, 1) - 1;
  for (const std::array<Int, 3>& span : s.unformedSpans)
    if (span[0] == file && first <= span[2] && last >= span[1]) return true;
  return false;
}

// True (IERR -827 after the line) when a read of P would take words never formed.
bool refusedUnformed(const MmfLink& p, Int4& IERR) {
  if (!unformedWords(p)) return false;
  say(" *** ERROR MMFGET Partition words were never formed.", {p.index});
  IERR = -827;
  return true;
}

// Gives P's file block back to its file; the spans of words never formed that it meets are
// forgotten (the area may hold real words next). The caller checks the data handling's status.
void releaseFileBlock(const MmfLink& p) {
  const Int file = fileOf(p), first = p.fileAddr < 0 ? -p.fileAddr : p.fileAddr;
  const Int words = p.fileWords > 0 ? p.fileWords : Int(p.nrow) * p.ncol;
  REMD03(file, first, words);
  const Int last = first + std::max<Int>(words, 1) - 1;
  std::erase_if(S().unformedSpans, [&](const std::array<Int, 3>& span) {
    return span[0] == file && first <= span[2] && last >= span[1];
  });
}

// ---- Copies kept by a save for its restore --------------------------------------------------

// Releases every copy MMFSAV kept, as dropMemory releases a link's memory.
void dropSavedCopies() {
  MmfStore& s = S();
  MmfMatrix none;
  for (const MmfSavedCopy& c : s.savedCopies) {
    MmfLink held;
    held.matrix = c.matrix;
    held.block = c.block;
    held.blockWords = c.blockWords, held.blockCapacity = c.blockCapacity;
    held.blockShift = c.blockShift, held.inArena = c.inArena, held.area = c.area;
    dropMemory(none, &held);
  }
  s.savedCopies.clear();
  s.savedWatches.clear();
}

// Keeps the memory of P, whose file block holds its words, as a copy for the restore of the
// record being saved; P is left without memory. False (nothing changed) when the copy cannot
// be entered.
bool keepSavedCopy(MmfLink* p) {
  MmfSavedCopy c;
  c.matrix = p->matrix;
  c.addr = -p->fileAddr;
  c.words = Int(p->nrow) * p->ncol;
  c.block = p->block;
  c.blockWords = p->blockWords, c.blockCapacity = p->blockCapacity;
  c.blockShift = p->blockShift, c.inArena = p->inArena, c.area = p->area;
  try {
    S().savedCopies.push_back(c);
  } catch (...) {
    return false;
  }
  p->block = nullptr;
  p->blockWords = p->blockCapacity = p->blockShift = 0;
  p->inArena = false;
  p->area = 0;
  return true;
}

// Watches the file blocks of the copies kept by the save of the record at word START of array
// IA: a write within their span from now on shows in their files' watch counts.
void watchSavedCopies(Int IA, Int start) {
  MmfStore& s = S();
  s.savedArray = IA, s.savedStart = start;
  std::map<Int, std::pair<Int, Int>> spans;
  for (const MmfSavedCopy& c : s.savedCopies) {
    const Int file = c.matrix / 10, last = c.addr + std::max<Int>(c.words, 1) - 1;
    auto [at, fresh] = spans.emplace(file, std::make_pair(c.addr, last));
    if (!fresh) at->second = {std::min(at->second.first, c.addr), std::max(at->second.second, last)};
  }
  try {
    for (const auto& [file, span] : spans) {
      watchMatrixDataItems(file, span.first, span.second);
      s.savedWatches.emplace_back(file, matrixDataWatchCount(file));
    }
  } catch (...) {
    dropSavedCopies();
  }
  s.savedWatchEnds = matrixDataWatchEnds();
}

// Before every matrix is cleared: within the store's limit, the memory of the partitions of
// the record restored last that are still as restored (clean copies of its file blocks) is
// kept for the next restore of that record.
void keepRestoredCopies() {
  MmfStore& s = S();
  const Int IA = s.restoredArray, start = s.restoredStart;
  s.restoredArray = s.restoredStart = 0;
  if (IA == 0) return;
  dropSavedCopies();
  if (!mmfKeepSavedCopies || s.memUsed > s.memLimit) return;
  for (MmfMatrix& m : s.matrices)
    for (MmfLink* p = firstLink(m); p && p != &m.tail; p = p->next)
      if (p->block && p->savedBlock && p->fileAddr < 0 && p->chunkPos == 0 && p->inUse == 0 &&
          fileOf(*p) > 0 && keepSavedCopy(p))
        leaveRecency(p);
  if (!s.savedCopies.empty()) watchSavedCopies(IA, start);
}

// Whether the copies kept still hold the words of the record at word START of array IA.
bool savedCopiesHold(Int IA, Int start) {
  const MmfStore& s = S();
  if (s.savedCopies.empty() || s.savedArray != IA || s.savedStart != start) return false;
  if (matrixDataWatchEnds() != s.savedWatchEnds) return false;
  for (const auto& [file, count] : s.savedWatches)
    if (matrixDataWatchCount(file) != count) return false;
  return true;
}

// ---- Reads from file ------------------------------------------------------------------------
// The data handling system reads a transfer past its buffer frames only when the transfer
// starts at a block boundary of the file and is long enough (DIRTRA words); the words before
// the first boundary and after the last go through frames, which then stand in the file's
// chain, and every later look-up of a block whose hash entry is shared walks that chain. So
// the store reads a large paged-out partition from the block boundary before it to the one
// after it, into its own block together with the words around it: one transfer, no frame.

// Words to a block boundary of matrix-data file FILE (0: reads go as asked, word for word),
// the least words a read spans for the words around the partition to cost little, and the
// words on file.
struct ReadGeometry {
  Int align = 0, least = 0, end = 0;
};

Int roundUp(Int n, Int align) { return (n + align - 1) / align * align; }

ReadGeometry readGeometry(Int file) {
  ReadGeometry g;
  // Traced transfers stay the ones the caller asked for.
  if (safe.IERR() < 0 || safe.IPSWMD() > 0 || safe.IPSWAL() >= 2) return g;
  if (file < 1 || file > storageControl.NMDF()) return g;
  const Int nwr = storageControl.NWR(), dirtra = dhsParameters.DIRTRA;
  if (nwr < 1 || dirtra < 0 || MDPR02(file) != 1) return g;
  const Int sector = NWSI02(file);  // 1 for a file read through frames of NWR words
  if (sector < 1) return g;
  const Int align = sector > 1 ? std::lcm(nwr, sector) : nwr;
  const Int end = IFNW03(file, 1);
  if (dhsFailed()) return g;
  g.align = align, g.least = 2 * roundUp(std::max(dirtra, nwr), align), g.end = end;
  return g;
}

// Reads the WORDS words of P from its file block into a new own block; false (nothing
// changed, IERR of the caller -812 or -824 after the lines) when memory or the read fails.
bool readPartition(MmfLink* p, Int words, Int4& IERR) {
  const Int file = fileOf(*p);
  const Int a0 = (p->fileAddr < 0 ? -p->fileAddr : p->fileAddr) - 1;
  // The read: LEAD words in front of the partition's, SPAN words in all.
  Int lead = 0, span = words;
  const ReadGeometry g = words > 0 ? readGeometry(file) : ReadGeometry{};
  if (g.align > 0 && a0 + words <= g.end) {
    const Int r0 = a0 - a0 % g.align, r1 = std::min(roundUp(a0 + words, g.align), g.end);
    const Int ceiling = S().allocationCeiling;
    if (r1 - r0 > g.least && (ceiling < 0 || r1 - r0 <= ceiling)) lead = a0 - r0, span = r1 - r0;
  }
  Int capacity = 0;
  Real* block = arenaTake(span, capacity);
  const bool inArena = block != nullptr;
  if (!block) block = takeBlock(span, capacity);
  if (!block) {
    say(" *** ERROR MMFGET Error in allocation of memory block.", {p->index});
    statusLine(ios::kNoMemory);
    IERR = -812;
    return false;
  }
  bool read = true;
  if (span > 0) {
    Int at = a0 + 1 - lead;
    MARD02(file, at, span, block);
    read = !dhsFailed();
  }
  MmfStore& s = S();
  if (!read) {
    if (inArena) arenaGive(block, capacity);
    else giveBlock(block, capacity);
    say(" *** ERROR MMFGET Error when reading from file.", {p->index});
    IERR = -824;
    return false;
  }
  p->block = block + lead;
  p->blockShift = lead;
  p->blockWords = words;
  p->blockCapacity = capacity;
  p->inArena = inArena;
  p->chunkPos = 0;
  s.memUsed += words;
  return true;
}

// ---- Paging ---------------------------------------------------------------------------------

// Writes P's memory to its file block (allocating one when it has none) unless the file
// already holds the data. False after the failure message WHO gives.
bool writeToFile(MmfLink* p, std::string_view who, Int4* code = nullptr) {
  const Int words = Int(p->nrow) * p->ncol;
  Int file = fileOf(*p);
  if (p->fileAddr == 0) {
    const Int addr = IAMD03(file, words > 0 ? words : 1);
    if (dhsFailed() || addr <= 0) {
      say(std::string(" *** ERROR ") + std::string(who) + " Error in allocation of file block.",
          {std::string_view(who) == "MMFOUT" ? fileOf(*p) : Int(p->matrix), words});
      if (code) *code = -813;
      return false;
    }
    p->fileAddr = addr;
    p->fileWords = words > 0 ? words : 1;
  }
  if (p->fileAddr > 0) {
    Int at = p->fileAddr;
    if (words > 0) MAWT02(file, at, words, p->block);
    if (dhsFailed()) {
      say(std::string(" *** ERROR ") + std::string(who) + " Error when writing to file.",
          {fileOf(*p)});
      if (code) *code = -814;
      return false;
    }
    p->fileAddr = -p->fileAddr;
  }
  return true;
}

void MMFOUT() {
  MmfStore& s = S();
  if (!s.savedCopies.empty() && s.memUsed > s.memLimit) dropSavedCopies();
  for (MmfLink* p = s.oldest; p && s.memUsed > s.memLimit;) {
    MmfLink* newer = p->newer;
    // Matrices 1-9 have no file to page to: they stay in memory.
    if (p->inUse == 0 && p->chunkPos == 0 && p->block && fileOf(*p) > 0) {
      if (!writeToFile(p, "MMFOUT")) return;
      MmfMatrix& m = *matrixOf(p->matrix);
      dropMemory(m, p);
      leaveRecency(p);
    }
    p = newer;
  }
  if (s.memUsed > s.memLimit && !s.limitWarned) {
    say("   * MMF Memory limit exceeded.", {s.memUsed, s.memLimit});
    s.limitWarned = true;
  }
}

// The hand-back of partition P of matrix M once it is found (the cursor, IDX the last index).
void handBackFound(MmfMatrix* m, MmfLink* p, Int4 NROW, Int4 NCOL, MmfBlock& BLOCK, Int4& IERR,
                   bool changed, bool check) {
  p->inUse = 0;
  BLOCK.clear();
  if (changed) {
    if (p->savedBlock) {
      // The saved record keeps its block; the new values go to a block of their own.
      p->savedBlock = false;
      p->fileAddr = p->fileWords = 0;
    }
    p->fileAddr = p->fileAddr < 0 ? -p->fileAddr : p->fileAddr;
    if (check && (NROW != p->nrow || NCOL > p->ncol)) {
      say(" *** ERROR MMF Error in block dimensions.", {p->index});
      IERR = 803;
    } else if (NCOL >= 0 && NCOL < p->ncol) {
      if (p->chunkPos > 0 && p->chunkPos + Int(p->nrow) * p->ncol == m->chunk.nextFree)
        m->chunk.nextFree = p->chunkPos + Int(p->nrow) * NCOL;
      p->ncol = NCOL;
    }
  } else if (NROW != p->nrow || NCOL != p->ncol) {
    say(" *** ERROR MMFREL Error in block dimensions.", {p->index});
    IERR = 803;
  }
  // Read from file for this use and unchanged: the first to go, without a write.
  if (p->readBack && !changed) toBack(p);
  else toFront(p);
  p->readBack = false;
  if (S().memUsed > S().memLimit && p->matrix > 10) MMFOUT();
}

// The common hand-back of MMFPUT, MMFREL and MMFNEW's automatic one.
void handBack(const MmfKey& KEY, Int4 IDX, Int4 NROW, Int4 NCOL, MmfBlock& BLOCK, Int4& IERR,
              bool changed, bool check) {
  MmfMatrix* m = nullptr;
  MmfLink* p = locate(KEY, IDX, true, m, IERR);
  if (p) handBackFound(m, p, NROW, NCOL, BLOCK, IERR, changed, check);
}

// How many links below the one it clears clearMatrix asks for ahead, and how many below it is
// the link whose recency neighbours it asks for.
constexpr std::size_t kClearAheadLinks = 8;
constexpr std::size_t kClearRecencyAhead = 4;

// Clears one matrix's chain; RELEASE gives the file blocks of its partitions back, except those
// of a restored record (nothing else refers to a block once its link is gone). Returns 0 or the
// failure code. The index table is emptied once at the end rather than link by link (each
// erase would shift its probe run for nothing); a failure leaves it indexing the links left.
Int4 clearMatrix(MmfMatrix& m, bool release) {
  // The link kClearRecencyAhead steps down the chain from the one cleared (null: none left),
  // whose recency neighbours are asked for.
  const MmfLink* recencyAhead = lastLink(m);
  for (std::size_t k = 0; k < kClearRecencyAhead && recencyAhead != &m.head; ++k) recencyAhead = recencyAhead->prev;
  for (MmfLink* p = lastLink(m); p != &m.head;) {
    MmfLink* prev = p->prev;
    // The walk reads each link and writes its neighbours in the recency list, all long out of
    // the cache after a sweep: the links a few steps down the chain, which partitions created
    // one after the other hold at the addresses below (slabs hand links out in address order),
    // and the recency neighbours of the link some steps down (read from it, which the first
    // request has brought in by then) are asked for ahead, so that the misses overlap: the
    // neighbours of a sweep's partitions lie anywhere (the partitions of another matrix handed
    // back between them). A prefetch of a word the chain does not hold has no effect.
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(p) - (kClearAheadLinks + 1) * sizeof(MmfLink);
    prefetchLink<1>(reinterpret_cast<const void*>(ahead));
    if (recencyAhead != &m.head) {
      if (recencyAhead->newer) __builtin_prefetch(recencyAhead->newer, 1, 3);
      if (recencyAhead->older) __builtin_prefetch(recencyAhead->older, 1, 3);
      recencyAhead = recencyAhead->prev;
    }
    p->inUse = 0;
    dropMemory(m, p);
    if (release && p->fileAddr != 0 && !p->savedBlock && fileOf(*p) > 0) {
      releaseFileBlock(*p);
      if (safe.IERR() == 1) safe.IERR() = 0;
      if (dhsFailed()) {
        say(" *** ERROR MMFCLR Error in allocation of file block.", {p->matrix});
        m.byIndex.clear();
        for (MmfLink* q = firstLink(m); q != &m.tail; q = q->next) m.byIndex.insert(q->index, q);
        return -813;
      }
    }
    leaveRecency(p);
    detachFromChain(m, p);
    freeLink(p);
    p = prev;
  }
  m.byIndex.clear();
  m.cursor = &m.tail;
  return 0;
}

}  // namespace

MmfLink* MmfIndexTable::find(Int4 idx) const {
  if (count_ == 0) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = home(idx);; k = (k + 1) & mask) {
    const Slot& s = slots_[k];
    if (!s.link) return nullptr;
    if (s.index == idx) return s.link;
  }
}

bool MmfIndexTable::grow() {
  const std::size_t size = slots_.empty() ? 64 : 2 * slots_.size();
  std::vector<Slot> old;
  try {
    old.assign(size, Slot{});
  } catch (const std::exception&) {
    return false;
  }
  old.swap(slots_);
  shift_ = 64;
  for (std::size_t n = size; n > 1; n >>= 1) --shift_;
  const std::size_t mask = size - 1;
  for (const Slot& s : old) {
    if (!s.link) continue;
    std::size_t k = home(s.index);
    while (slots_[k].link) k = (k + 1) & mask;
    slots_[k] = s;
  }
  return true;
}

bool MmfIndexTable::insert(Int4 idx, MmfLink* link) {
  if (!link) return false;
  if (2 * (count_ + 1) > slots_.size() && !grow()) {
    // Full for a new entry, yet a present one may still be replaced.
    if (slots_.empty()) return false;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t k = home(idx);
  for (; slots_[k].link; k = (k + 1) & mask) {
    if (slots_[k].index == idx) {
      slots_[k].link = link;
      return true;
    }
  }
  if (2 * (count_ + 1) > slots_.size()) return false;
  slots_[k] = Slot{idx, link};
  ++count_;
  return true;
}

void MmfIndexTable::erase(Int4 idx) {
  if (count_ == 0) return;
  const std::size_t mask = slots_.size() - 1;
  std::size_t k = home(idx);
  for (; slots_[k].link; k = (k + 1) & mask)
    if (slots_[k].index == idx) break;
  if (!slots_[k].link) return;
  // Backward shift: an entry further along the run moves into the hole when its home slot does
  // not lie (cyclically) between the hole and itself.
  std::size_t hole = k;
  for (std::size_t j = (hole + 1) & mask; slots_[j].link; j = (j + 1) & mask) {
    const std::size_t h = home(slots_[j].index);
    const bool between = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
    if (!between) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = Slot{};
  --count_;
}

void MmfIndexTable::clear() {
  if (count_ == 0) return;
  std::fill(slots_.begin(), slots_.end(), Slot{});
  count_ = 0;
}

MmfLink* MmfIndexTable::at(Int4 idx) const {
  MmfLink* p = find(idx);
  if (!p) throw std::out_of_range("no partition with this index");
  return p;
}

void MmfIndexTable::prefetch(Int4 idx) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[home(idx)], 0, 3);
}

MmfStore::MmfStore() {
  for (MmfMatrix& m : matrices) emptyMatrix(m);
}

void resetPartitionStore() {
  releaseAll();
  S().initialised = false;
  S().allocationCeiling = -1;
  S().keepWrittenChunks = false;
  S().keptChunksPassCache = false;
  S().mergedChunksPassCache = false;
  S().populateFreshChunks = false;
  S().unformedMatrix = 0;
  mmfKeepSavedCopies = true;
  setLargeAreaCacheCeiling(std::size_t(-1));
}

void MMFCRE(Int4 F, MmfKey& KEY, Int4& IERR) {
  ensureInitialised();
  if (F >= 1 && F <= 9) {
    for (Int4 n = 10 * F + 9; n >= 10 * F; --n) {
      Int4& entry = matrixOf(n)->allocTable;
      if (entry > 0) break;
      if (entry < 0) continue;
      KEY = {n, F};
      entry = -n;
      return;
    }
  }
  IERR = -892;
  say(" *** ERROR MMFCRE Allocation table exhausted.", {IERR});
}

void MMFCNK(const MmfKey& KEY, Int4 IDX0, Int SIZE, Int4& IERR) {
  ensureInitialised();
  MmfMatrix* m = matrixOf(KEY[0]);
  if (SIZE < 0) SIZE = 0;
  Real* memory = nullptr;
  bool zeroed = false;
  if (m && m->chunk.nextFree > 0)
    say("   * WARNING MMFCNK Memory area already allocated.", {KEY[0], IDX0});
  else if (m)
    memory = takeChunk(SIZE, m->chunk.capacity, zeroed);
  if (!memory) {
    say("  ** Warning MMFCNK Allocation of memory block failed.", {KEY[0], SIZE, ios::kNoMemory});
    statusLine(ios::kNoMemory);
    IERR = 812;
    return;
  }
  m->chunk.memory = memory;
  m->chunk.size = SIZE;
  m->chunk.nextFree = 1;
  m->chunk.fileAddr = 0;
  m->chunk.zeroFrom = zeroed ? 1 : 0;
  m->chunk.touched = zeroed ? 0 : m->chunk.capacity;
  m->chunk.populated = 0;
  S().memUsed += SIZE;
}

bool mmfChunkFits(const MmfKey& KEY, Int SIZE) {
  ensureInitialised();
  const MmfMatrix* m = matrixOf(KEY[0]);
  return m && SIZE > 0 && m->chunk.nextFree == 0 && !m->chunk.memory && m->head.next == &m->tail &&
         S().memUsed + SIZE <= S().memLimit;
}

void mmfReleaseAbove(const MmfKey& KEY, Int KEEP) {
  ensureInitialised();
  MmfMatrix* m = matrixOf(KEY[0]);
  if (!m || !m->chunk.memory || m->chunk.nextFree < 1) return;
  MmfChunk& c = m->chunk;
  // The first word at a 2 MiB boundary at or above the free part and at or below word KEEP
  // when that is higher: huge pages are given back whole, never split.
  const auto base = reinterpret_cast<std::uintptr_t>(c.memory);
  const auto address = reinterpret_cast<std::uintptr_t>(c.memory + (c.nextFree - 1));
  const std::uintptr_t kept = (base + std::uintptr_t(std::max<Int>(KEEP, 0)) * sizeof(Real)) / kLargeAreaBytes * kLargeAreaBytes;
  const std::uintptr_t boundary =
      std::max((address + kLargeAreaBytes - 1) / kLargeAreaBytes * kLargeAreaBytes, kept);
  const Int from = c.nextFree - 1 + Int((boundary - address) / sizeof(Real));  // 0-based
  const Int end = std::max(c.size, c.capacity);
  if (from >= std::min(c.touched, end)) return;
  const Int released = Int(releaseWholePages(c.memory + from, std::size_t(end - from)));
  if (released < 1) return;
  // Words past the last whole page that may hold values are cleared, so that everything from
  // FROM on reads zero.
  if (from + released < c.touched) std::fill(c.memory + from + released, c.memory + std::min(c.touched, end), 0.0);
  c.zeroFrom = from + 1;
  c.touched = from;
}

Int mmfReleaseConsumed(const MmfKey& KEY, Int4 IDX, Int& FROM, Int WORDS) {
  ensureInitialised();
  MmfMatrix* m = matrixOf(KEY[0]);
  MmfLink* p = m ? findPartition(*m, IDX, false) : nullptr;
  if (!p || !p->block || p->chunkPos < 1 || !m->chunk.memory) return 0;
  WORDS = std::min(WORDS, Int(p->nrow) * p->ncol);
  // Whole 2 MiB pages only: the slices beside this one may share its first and last pages.
  const auto address = reinterpret_cast<std::uintptr_t>(p->block);
  const std::uintptr_t first =
      (address + std::uintptr_t(std::max<Int>(FROM, 0)) * sizeof(Real) + kLargeAreaBytes - 1) /
      kLargeAreaBytes * kLargeAreaBytes;
  const std::uintptr_t end = (address + std::uintptr_t(std::max<Int>(WORDS, 0)) * sizeof(Real)) /
                             kLargeAreaBytes * kLargeAreaBytes;
  if (end <= first) return 0;
  const Int given = Int(releaseWholePages(reinterpret_cast<Real*>(first), (end - first) / sizeof(Real)));
  if (given > 0) FROM = Int((first - address) / sizeof(Real)) + given;
  return given;
}

Int mmfLiveWords(const MmfKey* KEYS, int N) {
  ensureInitialised();
  Int sum = 0;
  for (int k = 0; k < N; ++k)
    if (const MmfMatrix* m = matrixOf(KEYS[k][0]); m && m->chunk.memory && m->chunk.nextFree >= 1)
      sum += m->chunk.nextFree - 1;
  return sum;
}

Int mmfTrimChunks(const MmfKey* KEYS, int N, Int WORDS) {
  ensureInitialised();
  const auto touched = [&] {
    Int sum = 0;
    for (int k = 0; k < N; ++k)
      if (const MmfMatrix* m = matrixOf(KEYS[k][0]); m && m->chunk.memory) sum += m->chunk.touched;
    return sum;
  };
  // Only as many pages as bring the sum within WORDS go, from the far ends of the chunks, those
  // holding the most above their live tops first: the pages just above a live top are the next
  // to be used again, and each page given back costs a fresh one later.
  Int excess = touched() - WORDS;
  if (excess <= 0) return touched();
  std::vector<std::pair<Int, int>> spare;
  for (int k = 0; k < N; ++k)
    if (const MmfMatrix* m = matrixOf(KEYS[k][0]); m && m->chunk.memory && m->chunk.nextFree >= 1)
      spare.push_back({m->chunk.nextFree - 1 - m->chunk.touched, k});
  std::sort(spare.begin(), spare.end());
  for (const auto& [negative, k] : spare) {
    if (excess <= 0) break;
    const MmfChunk& c = matrixOf(KEYS[k][0])->chunk;
    const Int before = c.touched;
    mmfReleaseAbove(KEYS[k], before - excess);
    excess -= before - c.touched;
  }
  return touched();
}

Int mmfPopulateChunk(const MmfKey& KEY, Int AHEAD) {
  ensureInitialised();
  MmfMatrix* m = matrixOf(KEY[0]);
  if (!m || !m->chunk.memory || m->chunk.nextFree < 1) return 0;
  MmfChunk& c = m->chunk;
  const auto asked = [&c] { return std::max<Int>(0, c.populated - (c.nextFree - 1)); };
  if (!S().populateFreshChunks || AHEAD < 0 || c.zeroFrom < 1) return asked();
  Int to = std::min(c.size, c.nextFree - 1 + AHEAD);
  if (to < c.size) {
    // Down to a 2 MiB boundary: the next piece then starts on one and no page is split.
    const auto base = reinterpret_cast<std::uintptr_t>(c.memory);
    const std::uintptr_t end = (base + std::uintptr_t(to) * sizeof(Real)) / kLargeAreaBytes * kLargeAreaBytes;
    to = end > base ? Int((end - base) / sizeof(Real)) : 0;
  }
  if (to > c.populated) {
    populateAhead(c.memory + c.populated, std::size_t(to - c.populated), c.memory);
    c.populated = to;
    c.touched = std::max(c.touched, to);
  }
  return asked();
}

bool mmfChunkResident(const MmfKey& KEY) {
  ensureInitialised();
  const MmfMatrix* m = matrixOf(KEY[0]);
  return m && m->chunk.memory && m->chunk.nextFree >= 1 && m->chunk.touched >= std::max(m->chunk.size, m->chunk.capacity);
}

void mmfPrefetchIndex(const MmfKey& KEY, Int4 IDX) {
  if (const MmfMatrix* m = matrixOf(KEY[0])) m->byIndex.prefetch(IDX);
}

Real* mmfEmptyChunk(const MmfKey& KEY, Int WORDS) {
  ensureInitialised();
  const MmfMatrix* m = matrixOf(KEY[0]);
  if (!m || !m->chunk.memory || m->chunk.nextFree < 1) return nullptr;
  return m->chunk.size - (m->chunk.nextFree - 1) >= WORDS ? m->chunk.memory + (m->chunk.nextFree - 1) : nullptr;
}

void MMFNEW(const MmfKey& KEY, Int4 IDX, Int4 NROW, Int4 NCOL, MmfBlock& BLOCK, Int4& IERR,
            const Int4* INFO) {
  IERR = 0;
  ensureInitialised();
  MmfMatrix* mp = matrixOf(KEY[0]);
  if (!mp || NROW < 0 || NCOL < 0) {
    say(" *** ERROR MMFNEW Error allocating header chainlink.", {IDX, -811});
    statusLine(ios::kNoMemory);
    IERR = -811;
    return;
  }
  MmfMatrix& m = *mp;
  if (m.allocTable == 0) m.allocTable = KEY[0];
  if (IDX == 0) {
    const Int4 last = m.lastIndex;
    if (last > 0) {
      Int4 ignored = 0;
      MmfBlock none;
      handBack(KEY, last, NROW, NCOL, none, ignored, true, false);
    } else {
      clearMatrix(m, false);
    }
    IDX = last + 1;
  }
  m.lastIndex = IDX;
  const Int words = Int(NROW) * NCOL;

  // The place of IDX: search from the nearer end or from the cursor.
  MmfLink* at;  // the first link with an index not below IDX
  if (IDX >= lastLink(m)->index || lastLink(m) == &m.head) {
    at = &m.tail;
    while (at->prev != &m.head && at->prev->index >= IDX) at = at->prev;
  } else if (IDX <= firstLink(m)->index) {
    at = firstLink(m);
  } else {
    at = m.cursor;
    if (IDX <= at->index)
      while (at->prev != &m.head && at->prev->index >= IDX) at = at->prev;
    else
      while (at != &m.tail && at->index < IDX) at = at->next;
  }

  if (at != &m.tail && at->index == IDX) {
    MmfLink* p = at;
    p->inUse = -1;
    if (!p->block) {
      const Int own = Int(p->nrow) * p->ncol;
      p->block = takeBlock(own, p->blockCapacity);
      if (!p->block) {
        say(" *** ERROR MMFNEW Error in allocation of memory block.", {IDX, -812});
        statusLine(ios::kNoMemory);
        IERR = -812;
        return;
      }
      p->blockWords = own;
      p->chunkPos = 0;
      S().memUsed += own;
    }
    m.cursor = p;
    BLOCK.data = p->block, BLOCK.rows = p->nrow, BLOCK.cols = p->ncol;
    BLOCK.zeroed = false, BLOCK.zeroFrom = 0;
    say(" *** WARNING MMFNEW partition already exists.", {IDX});
    IERR = 801;
    if (p->nrow != NROW || p->ncol != NCOL) {
      say(" *** ERROR MMFNEW Error in block dimensions.", {IDX});
      IERR = 803;
    }
    return;
  }

  MmfLink* p = newLink();
  if (!p || !indexLink(m, p, IDX)) {
    if (p) freeLink(p);
    say(" *** ERROR MMFNEW Error allocating header chainlink.", {IDX, -811});
    statusLine(ios::kNoMemory);
    IERR = -811;
    return;
  }
  // Memory: a slice of the chunk when it has room, otherwise an own block.
  bool zeroed = false;
  Int zeroFrom = 0;
  if (m.chunk.nextFree > 0 && m.chunk.nextFree + words - 1 <= m.chunk.size) {
    p->block = m.chunk.memory + (m.chunk.nextFree - 1);
    p->chunkPos = m.chunk.nextFree;
    m.chunk.nextFree += words;
    // Words below the mark may have been handed out before (a deleted last slice gives its
    // words back); those above it never were.
    MmfChunk& c = m.chunk;
    zeroed = c.zeroFrom > 0 && p->chunkPos >= c.zeroFrom;
    if (c.zeroFrom > 0 && c.zeroFrom < c.nextFree) zeroFrom = std::max<Int>(1, c.zeroFrom - p->chunkPos + 1);
    if (c.zeroFrom > 0) c.zeroFrom = std::max(c.zeroFrom, c.nextFree);
    c.touched = std::max(c.touched, c.nextFree - 1);
  } else {
    if (m.chunk.nextFree > 0)
      say("   *  MMFNEW Preallocated Area size not sufficient.",
          {KEY[0], m.chunk.nextFree + words - 1, m.chunk.size});
    p->block = takeBlock(words, p->blockCapacity);
    if (!p->block) {
      m.byIndex.erase(IDX);
      freeLink(p);
      say(" *** ERROR MMFNEW Error in allocation of memory block.", {IDX, -812});
      statusLine(ios::kNoMemory);
      IERR = -812;
      return;
    }
    p->blockWords = words;
    S().memUsed += words;
  }
  p->matrix = KEY[0];
  p->index = IDX;
  p->nrow = NROW;
  p->ncol = NCOL;
  p->info = INFO ? *INFO : NROW;
  p->inUse = -1;
  p->next = at;
  p->prev = at->prev;
  at->prev->next = p;
  at->prev = p;
  m.cursor = p;
  BLOCK.data = p->block, BLOCK.rows = NROW, BLOCK.cols = NCOL;
  BLOCK.zeroed = zeroed;
  BLOCK.zeroFrom = zeroed ? 1 : zeroFrom;
}

void MMFGET(const MmfKey& KEY, Int4 IDX, Int4& NROW, Int4& NCOL, MmfBlock& BLOCK, Int4& IERR,
            Int4* INFO) {
  MmfMatrix* m = nullptr;
  MmfLink* p = locate(KEY, IDX, true, m, IERR);
  if (!p) return;
  if (BLOCK.associated()) {
    say("   * WARNING MMFGET Memory block is already associated.");
    char line[80];
    std::snprintf(line, sizeof line, "                    Matrix%4d file%4d", int(KEY[0]),
                  int(KEY[1]));
    writeLine(int(safe.IW()), line);
    say("                    Dimensions:", {BLOCK.rows, BLOCK.cols});
    IERR = 802;
    BLOCK.clear();
  }
  if (refusedUnformed(*p, IERR)) return;
  if (!p->block) {
    if (p->fileAddr == 0) {
      say(" *** ERROR MMFGET Partition has not been stored.", {p->index});
      IERR = -820;
      return;
    }
    if (!readPartition(p, Int(p->nrow) * p->ncol, IERR)) return;
    p->readBack = true;
  } else {
    p->readBack = false;
  }
  p->inUse = -1;
  NROW = p->nrow;
  NCOL = p->ncol;
  if (INFO) *INFO = p->info;
  BLOCK.data = p->block, BLOCK.rows = p->nrow, BLOCK.cols = p->ncol;
  BLOCK.zeroed = false, BLOCK.zeroFrom = 0;
}

const Real* mmfPartitionWords(const MmfKey& KEY, Int4 IDX, Int FIRST, Int N, Real* SCRATCH,
                              Int4& IERR) {
  MmfMatrix* m = nullptr;
  MmfLink* p = locate(KEY, IDX, true, m, IERR);
  if (!p) return nullptr;
  const Int words = Int(p->nrow) * p->ncol;
  if (FIRST < 1 || N < 0 || FIRST - 1 + N > words) {
    say(" *** ERROR MMF Error in block dimensions.", {p->index});
    IERR = -803;
    return nullptr;
  }
  if (refusedUnformed(*p, IERR)) return nullptr;
  if (p->block) {
    if (p->inUse == 0) toFront(p);
    return p->block + (FIRST - 1);
  }
  if (p->fileAddr == 0) {
    say(" *** ERROR MMFGET Partition has not been stored.", {p->index});
    IERR = -820;
    return nullptr;
  }
  Int at = (p->fileAddr < 0 ? -p->fileAddr : p->fileAddr) + (FIRST - 1);
  if (N > 0) MARD02(fileOf(*p), at, N, SCRATCH);
  if (dhsFailed()) {
    say(" *** ERROR MMFGET Error when reading from file.", {p->index});
    IERR = -824;
    return nullptr;
  }
  return SCRATCH;
}

void MMFPUT(const MmfKey& KEY, Int4 IDX, Int4 NROW, Int4 NCOL, MmfBlock& BLOCK, Int4& IERR,
            bool AUTO) {
  handBack(KEY, IDX, NROW, NCOL, BLOCK, IERR, true, !AUTO);
}

void MMFREL(const MmfKey& KEY, Int4 IDX, Int4 NROW, Int4 NCOL, MmfBlock& BLOCK, Int4& IERR) {
  handBack(KEY, IDX, NROW, NCOL, BLOCK, IERR, false, true);
}

void MMFINF(const MmfKey& KEY, Int4 IDX, Int4& NROW, Int4& NCOL, Int4& IERR, Int4* INFO,
            bool KEEP) {
  MmfMatrix* m = nullptr;
  MmfLink* p = locate(KEY, IDX, !KEEP, m, IERR);
  if (!p) return;
  NROW = p->nrow;
  NCOL = p->ncol;
  if (INFO) *INFO = p->info;
}

void MMFDEL(const MmfKey& KEY, Int4 IDX, Int4& NROW, Int4& NCOL, MmfBlock& BLOCK, Int4& IERR,
            Int4* INFO) {
  MmfMatrix* m = nullptr;
  MmfLink* p = locate(KEY, IDX, IDX != 0, m, IERR);
  if (!p) return;
  if (IDX == 0) --m->lastIndex;
  NROW = p->nrow;
  NCOL = p->ncol;
  if (INFO) *INFO = p->info;
  dropMemory(*m, p);
  if (p->fileAddr != 0 && !p->savedBlock) {
    releaseFileBlock(*p);
    if (safe.IERR() == 1) safe.IERR() = 0;
    if (dhsFailed()) {
      say(" *** ERROR MMFDEL Error in release of file block.", {p->index});
      IERR = -823;
      return;
    }
  }
  leaveRecency(p);
  unlinkFromChain(*m, p);
  freeLink(p);
  BLOCK.clear();
}

void MMFWRI(const MmfKey& KEY, Int4 IDX0, Int /*N*/, Int4& IERR) {
  MmfMatrix* mp = matrixOf(KEY[0]);
  if (!mp || mp->chunk.nextFree == 0) return;
  MmfMatrix& m = *mp;
  MmfChunk& c = m.chunk;
  const Int file = KEY[0] / 10;
  const Int used = c.nextFree - 1;
  MmfStore& st = S();
  // Whether the chunk's words stay in memory as clean copies once written (see below). They
  // pass the page cache on their way to file only where the store's user says that kept chunks
  // stay: their readers find them in memory, while the words of a chunk that leaves memory are
  // read back from the cache the write fills.
  const bool kept = st.keepWrittenChunks && st.memUsed <= st.memLimit;
  const bool passCache = kept && (st.keptChunksPassCache || st.mergedChunksPassCache) && writtenBehind(used);
  // A chunk whose words were never formed gets its area and keeps its memory as a written one
  // would; nothing goes to file.
  const bool unformed = st.unformedMatrix != 0 && KEY[0] == st.unformedMatrix;
  if (c.fileAddr == 0 && used > 0) {
    // Such a chunk of a factorisation lies page for page with its file area, so that the writer
    // moves it to file without a copy: the area is taken a page longer and the words before and
    // behind the place chosen are given back. A merged chunk keeps the file's layout as it
    // was (its pages go to file through the writer's bounce buffer).
    const Int slack = passCache && st.keptChunksPassCache ? kPageWords - 1 : 0;
    Int f = file;
    const Int addr = IAMD03(f, used + slack);
    if (dhsFailed() || addr <= 0) {
      say("");
      say("");
      say(" *** ERROR MMFWRI Error in allocation of file area.", {KEY[0]});
      IERR = -813;
      return;
    }
    const Int shift = slack > 0 ? pageShift(c.memory, addr) : 0;
    if (!giveBackSlack(file, addr, shift, used, slack)) {
      say("");
      say("");
      say(" *** ERROR MMFWRI Error in allocation of file area.", {KEY[0]});
      IERR = -813;
      return;
    }
    c.fileAddr = addr + shift;
  }
  // Every slice of the chunk takes part (a slice left behind would point into freed memory);
  // each keeps the address of its own words in the area.
  auto isSlice = [](const MmfLink* p) { return p->chunkPos > 0 && p->block; };
  // Detaches the slices before STOP from the chunk's memory.
  auto detach = [&](const MmfLink* stop) {
    for (MmfLink* p = firstLink(m); p != stop; p = p->next) {
      if (!isSlice(p)) continue;
      p->chunkPos = 0;
      p->block = nullptr;
      leaveRecency(p);
    }
  };
  bool changed = false;
  Int sum = 0, slices = 0;
  for (MmfLink* p = firstLink(m); p != &m.tail; p = p->next) {
    if (!isSlice(p)) continue;
    if (p->inUse != 0) {
      if (p->index != IDX0) notReturned("MMFWRI", *p);
      p->inUse = 0;
    }
    const Int own = c.fileAddr + p->chunkPos - 1;
    if (p->fileAddr == 0) {
      p->fileAddr = -own;
    } else if ((p->fileAddr < 0 ? -p->fileAddr : p->fileAddr) != own) {
      detach(p);
      say("");
      say("");
      say(" *** ERROR MMFWRI File Pointers not matching.", {KEY[0], p->fileAddr, c.fileAddr});
      IERR = -831;
      return;
    } else if (p->fileAddr > 0) {
      changed = true;
      p->fileAddr = -p->fileAddr;
    }
    p->fileWords = Int(p->nrow) * p->ncol;
    sum += p->fileWords;
    ++slices;
  }
  if (used != sum) say("   *  MMFWRI Area sizes not matching.", {KEY[0], used, sum});
  if (unformed) {
    try {
      if (used > 0) st.unformedSpans.push_back({file, c.fileAddr, c.fileAddr + used - 1});
    } catch (const std::exception&) {
      detach(&m.tail);
      say(" *** ERROR MMFWRI Error in allocation of memory block.", {KEY[0]});
      IERR = -812;
      return;
    }
    for (MmfLink* p = firstLink(m); p != &m.tail; p = p->next)
      if (isSlice(p)) p->unformed = true;
  }
  // The chunk's words go to file behind the caller's back (the data handling system's direct
  // writes of whole blocks are queued to a writer thread), so that the factorisation goes on
  // while they are written: the chunk's memory stays unchanged until then (a kept area waits
  // for the writes before it is given back; otherwise the writer releases it). A failed
  // earlier write is reported here or by awaitStoreWrites. A small chunk (below a large area
  // of the allocator) is written at once and its memory kept as the spare chunk.
  const bool writeBehind = !unformed && writtenBehind(used);
  WriteBehindScope behind(c.memory, writeBehind ? used : 0, passCache);
  if (const Int e = failedQueuedWrite(); e != 0) {
    detach(&m.tail);
    writeFailed(e, file);
    IERR = -814;
    return;
  }
  // An unformed chunk writes its area's last word only: the file then reaches as far, and
  // counts the words used, as after the whole chunk. The area before it, whose words every
  // reader is refused, is not cleared on file (LZERO) either.
  const Real unformedWord = 0.0;
  if (used > 0 && (c.fileAddr > 0 || changed)) {
    Int at = unformed ? c.fileAddr + used - 1 : c.fileAddr;
    const bool clearing = dhsParameters.LZERO;
    if (unformed) dhsParameters.LZERO = false;
    MAWT02(file, at, unformed ? 1 : used, unformed ? &unformedWord : c.memory);
    dhsParameters.LZERO = clearing;
    if (dhsFailed()) {
      detach(&m.tail);
      awaitQueuedWrites(false);  // the memory goes to the spare chunk: nothing may read it then
      say("");
      say("");
      say(" *** ERROR MMFWRI Error when writing to file.", {file});
      IERR = -814;
      return;
    }
  }
  // Kept: the slices stay in memory as clean copies of their file words, put where paging
  // starts, so that memory that other partitions need is given up by them first, without a
  // write.
  Int4 area = 0;
  if (kept && slices > 0) {
    for (std::size_t k = 0; k < st.areas.size() && area == 0; ++k)
      if (!st.areas[k].memory) area = Int4(k + 1);
    if (area == 0) {
      try {
        st.areas.emplace_back();
        area = Int4(st.areas.size());
      } catch (const std::exception&) {
        area = 0;
      }
    }
  }
  if (area > 0) {
    st.areas[std::size_t(area - 1)] = MmfArea{c.memory, c.capacity, slices};
    for (MmfLink* p = firstLink(m); p != &m.tail; p = p->next) {
      if (!isSlice(p)) continue;
      p->chunkPos = 0;
      p->area = area;
      p->blockWords = p->fileWords;
      p->blockCapacity = 0;
      toBack(p);
    }
    st.memUsed += sum;
  } else {
    detach(&m.tail);
    if (writeBehind) behind.releaseAfter(c.memory);
    else giveChunk(c.memory, c.capacity);
  }
  st.memUsed -= c.size;
  c = MmfChunk{};
}

void awaitStoreWrites(Int4& IERR) {
  if (const Int e = awaitQueuedWrites(); e != 0) {
    writeFailed(e, 0);
    IERR = -814;
  }
}

void MMFREA(const MmfKey& KEY, Int4 IDX0, Int SIZE, Int4& IERR) {
  MmfMatrix* mp = matrixOf(KEY[0]);
  MmfLink* first = mp ? findPartition(*mp, IDX0, false, true) : nullptr;
  if (!first) {
    say(" *** ERROR MMFREA Requested partition does not exist.", {IDX0});
    IERR = -800;
    return;
  }
  MmfMatrix& m = *mp;
  if (first->fileAddr == 0 || m.chunk.nextFree > 0) {
    say(" *** ERROR MMFREA File Pointers not matching.", {KEY[0], first->fileAddr, m.chunk.fileAddr});
    IERR = -831;
    return;
  }
  if (refusedUnformed(*first, IERR)) return;
  if (SIZE < 0) SIZE = 0;
  const Int area = first->fileAddr < 0 ? -first->fileAddr : first->fileAddr;
  // The partitions from IDX0 on that lie in the area, in order.
  Int extent = 0;
  for (MmfLink* p = first; p != &m.tail; p = p->next) {
    const Int addr = p->fileAddr < 0 ? -p->fileAddr : p->fileAddr;
    const Int words = Int(p->nrow) * p->ncol;
    if (p->fileAddr == 0 || addr < area || addr - area + words > SIZE) break;
    if (p->chunkPos > 0) {
      char line[120];
      std::snprintf(line, sizeof line, " *** WARNING MMFREA Chunk pointer for matrix%4d is already set.", int(KEY[0]));
      writeLine(int(safe.IW()), line);
      say("                 Index:", {p->index});
      say(" Dimensions:", {p->nrow, p->ncol});
      IERR = -832;
      return;
    }
    extent = std::max(extent, addr - area + words);
  }
  if (extent != SIZE) say("   *  MMF Area sizes not matching.", {KEY[0], SIZE, extent});
  // A partition of the area held in memory by itself goes back to its words of the area first
  // (when changed), so that the area read next holds its latest values.
  for (MmfLink* p = first; p != &m.tail; p = p->next) {
    const Int addr = p->fileAddr < 0 ? -p->fileAddr : p->fileAddr;
    const Int words = Int(p->nrow) * p->ncol;
    if (p->fileAddr == 0 || addr < area || addr - area + words > SIZE) break;
    if (!p->block) continue;
    Int4 code = 0;
    if (!writeToFile(p, "MMFREA", &code)) {
      IERR = code;
      return;
    }
    dropMemory(m, p);
    leaveRecency(p);
  }
  Real* memory = allocateWords(SIZE);
  if (!memory) {
    say(" *** ERROR MMFREA Error in allocation of memory block.", {IDX0, -812});
    statusLine(ios::kNoMemory);
    IERR = -812;
    return;
  }
  Int at = area;
  if (extent > 0) MARD02(KEY[0] / 10, at, extent, memory);
  if (dhsFailed()) {
    releaseReals(memory);
    say(" *** ERROR MMFREA Error when reading from file.", {Int(KEY[0] / 10)});
    IERR = -824;
    return;
  }
  m.chunk.memory = memory;
  m.chunk.size = SIZE;
  m.chunk.nextFree = extent + 1;
  m.chunk.fileAddr = area;
  S().memUsed += SIZE;
  for (MmfLink* p = first; p != &m.tail; p = p->next) {
    const Int addr = p->fileAddr < 0 ? -p->fileAddr : p->fileAddr;
    const Int words = Int(p->nrow) * p->ncol;
    if (p->fileAddr == 0 || addr < area || addr - area + words > SIZE) break;
    if (p->inUse != 0) {
      notReturned("MMFREA", *p);
      p->inUse = 0;
    }
    p->chunkPos = addr - area + 1;
    p->block = memory + (p->chunkPos - 1);
  }
}

void MMFCLR(MmfKey& KEY, Int4 MODE, Int4& IERR) {
  if (!S().initialised) return;
  if (MODE == 0) {
    keepRestoredCopies();
    for (MmfMatrix& m : S().matrices)
      if (Int4 rc = clearMatrix(m, true); rc != 0) {
        IERR = rc;
        return;
      }
    return;
  }
  const Int4 number = MODE > 0 ? KEY[0] : (KEY[0] < 0 ? -KEY[0] : KEY[0]);
  MmfMatrix* m = matrixOf(number);
  if (!m) return;
  if (MODE > 0) {
    if (Int4 rc = clearMatrix(*m, true); rc != 0) IERR = rc;
    return;
  }
  if (Int4 rc = clearMatrix(*m, true); rc != 0) {
    IERR = rc;
    return;
  }
  releaseReals(m->chunk.memory);
  S().memUsed -= m->chunk.size;
  m->chunk = MmfChunk{};
  if (m->allocTable < 0) KEY[0] = 0;
  m->allocTable = 0;
  m->lastIndex = 0;
}

void MMFSAV(std::vector<Int>& BUFFER, Int IA, Int& IP, Int& IERR) {
  try {
    BUFFER.assign(10000, 0);
  } catch (const std::exception&) {
    try {
      BUFFER.assign(100, 0);
    } catch (const std::exception&) {
      say(" *** ERROR MMFSAV Error in allocation of memory block.", {100, ios::kNoMemory});
      statusLine(ios::kNoMemory);
      IERR = -820;
      return;
    }
  }
  ensureInitialised();
  dropSavedCopies();
  S().restoredArray = S().restoredStart = 0;
  // Within its limit the store keeps what it holds of the record for the record's restore.
  const bool keep = mmfKeepSavedCopies && S().memUsed <= S().memLimit;
  const Int cap = Int(BUFFER.size());
  const Int start = IP;
  Int wp = IP + 1;  // next word of the array to write
  Int fill = 0;     // words in the buffer
  auto flush = [&]() -> bool {
    if (fill > 0) NCDW01(IA, wp, fill, BUFFER.data());
    fill = 0;
    if (dhsFailed()) {
      say(" *** ERROR MMFSAV Error when writing to file.", {IA});
      IERR = -814;
      return false;
    }
    return true;
  };
  for (Int4 number = 11; number <= 100; ++number) {
    MmfMatrix& m = *matrixOf(number);
    if (firstLink(m) == &m.tail) continue;
    Int n = 0;
    for (MmfLink* p = firstLink(m); p != &m.tail; p = p->next) ++n;
    if (fill > cap - 7 && !flush()) return;
    BUFFER[std::size_t(fill++)] = number;
    BUFFER[std::size_t(fill++)] = 1 + 5 * n;
    for (MmfLink* p = lastLink(m); p != &m.head;) {
      MmfLink* prev = p->prev;
      if (p->inUse != 0) {
        notReturned("MMF", *p);
        p->inUse = 0;
      }
      if (p->block) {
        Int4 code = 0;
        if (!writeToFile(p, "MMFSAV", &code)) {
          IERR = code;
          return;
        }
        if (!(keep && p->chunkPos == 0 && p->fileAddr < 0 && fileOf(*p) > 0 && keepSavedCopy(p)))
          dropMemory(m, p);
      }
      if (fill > cap - 5 && !flush()) return;
      const Int group[5] = {p->index, p->nrow, p->ncol, p->fileAddr, p->info};
      for (Int w : group) BUFFER[std::size_t(fill++)] = w;
      leaveRecency(p);
      unlinkFromChain(m, p);
      freeLink(p);
      p = prev;
    }
    m.cursor = &m.tail;
    if (!flush()) return;
  }
  Int total = wp - start, ip = start;
  NCDW01(IA, ip, 1, &total);
  if (dhsFailed()) {
    say(" *** ERROR MMFSAV Error when writing to file.", {IA});
    IERR = -814;
    return;
  }
  IP = start + total;
  for (Int4 number = 11; number <= 100; ++number) {
    Int4& entry = matrixOf(number)->allocTable;
    if (entry > 0) entry = 0;
  }
  if (!S().savedCopies.empty()) watchSavedCopies(IA, start);
}

void mmfDropSavedCopies() { dropSavedCopies(); }

void MMFRST(std::vector<Int>& BUFFER, Int IA, Int& IP, Int& IERR) {
  ensureInitialised();
  auto damaged = [&](Int at) {
    say(" *** ERROR MMFRST Error when reading header from file.", {IA, at});
    IERR = -825;
    BUFFER.clear();
  };
  Int total = 0;
  Int at = IP;
  // The copies the save of this record kept, by matrix and file block; others are released.
  std::map<std::pair<Int4, Int>, std::size_t> copies;
  if (savedCopiesHold(IA, IP)) {
    const auto& kept = S().savedCopies;
    for (std::size_t k = 0; k < kept.size(); ++k) copies.emplace(std::make_pair(kept[k].matrix, kept[k].addr), k);
  } else {
    dropSavedCopies();
  }
  S().restoredArray = S().restoredStart = 0;
  const Int start = IP;
  // Kept copies that no restored partition takes go when the restore ends, whichever way.
  struct Leftovers {
    ~Leftovers() { dropSavedCopies(); }
  } leftovers;
  NCDR01(IA, IP, 1, &total);
  if (dhsFailed() || total < 1) return damaged(at);
  Int consumed = 1;
  while (consumed < total) {
    Int head[2] = {0, 0};
    at = IP;
    NCDR01(IA, IP, 2, head);
    const Int number = head[0], length = head[1];
    if (dhsFailed() || number < 11 || number > 100 || length < 1 || (length - 1) % 5 != 0 ||
        consumed + 1 + length > total)
      return damaged(at);
    MmfMatrix& m = *matrixOf(Int4(number));
    if (m.allocTable == 0) m.allocTable = Int4(number);
    if (firstLink(m) != &m.tail) {
      say(" *** WARNING MMFRST Chain containing remaining data.", {number, lastLink(m)->index});
      if (Int4 rc = clearMatrix(m, true); rc != 0) {
        say(" *** ERROR MMFRST Error deleting obsolete chainlink.", {number, rc});
        IERR = -819;
        return;
      }
    }
    try {
      BUFFER.assign(std::size_t(length - 1), 0);
    } catch (const std::exception&) {
      say(" *** ERROR MMFRST Error allocating header chainlink.", {ios::kNoMemory});
      statusLine(ios::kNoMemory);
      IERR = -811;
      return;
    }
    at = IP;
    if (length > 1) NCDR01(IA, IP, length - 1, BUFFER.data());
    if (dhsFailed()) return damaged(at);
    // Groups come from the highest index down; each is put before the one put just before it.
    MmfLink* before = &m.tail;
    for (Int g = 0; g + 5 <= length - 1; g += 5) {
      const Int* w = BUFFER.data() + g;
      if (w[1] < 0 || w[2] < 0 || w[0] >= before->index || w[0] <= kHeadIndex ||
          w[1] > 2147483647 || w[2] > 2147483647)
        return damaged(at);
      MmfLink* p = newLink();
      if (!p || !indexLink(m, p, Int4(w[0]))) {
        if (p) freeLink(p);
        say(" *** ERROR MMFRST Error allocating header chainlink.", {ios::kNoMemory});
        statusLine(ios::kNoMemory);
        IERR = -811;
        return;
      }
      p->matrix = Int4(number);
      p->index = Int4(w[0]);
      p->nrow = Int4(w[1]);
      p->ncol = Int4(w[2]);
      p->fileAddr = w[3];
      p->fileWords = p->nrow * Int(p->ncol);
      p->info = Int4(w[4]);
      p->savedBlock = p->fileAddr != 0;
      if (p->fileAddr < 0 && !copies.empty()) {
        const auto found = copies.find({p->matrix, -p->fileAddr});
        if (found != copies.end()) {
          MmfSavedCopy& c = S().savedCopies[found->second];
          if (c.block && c.words == p->fileWords) {
            p->block = c.block;
            p->blockWords = c.blockWords, p->blockCapacity = c.blockCapacity;
            p->blockShift = c.blockShift, p->inArena = c.inArena, p->area = c.area;
            c.block = nullptr, c.blockWords = 0, c.area = 0;
            toBack(p);
          }
        }
      }
      p->next = before;
      p->prev = before->prev;
      before->prev->next = p;
      before->prev = p;
      before = p;
    }
    m.cursor = &m.tail;
    consumed += 1 + length;
  }
  BUFFER.clear();
  BUFFER.shrink_to_fit();
  S().restoredArray = IA, S().restoredStart = start;
}

void MMFLIM(Int LIMIT, Int /*N*/, Int4 RESET) {
  if (!S().initialised || RESET == 1) initialise();
  S().memLimit = LIMIT;
  S().limitWarned = false;
}

// ---- One look-up a step for a sweep over partitions held in memory --------------------------

void mmfLookResident(const MmfKey& KEY, Int4 IDX, MmfResident& R, Int4& IERR) {
  R = MmfResident{};
  R.index = IDX;
  MmfMatrix* m = nullptr;
  MmfLink* p = locate(KEY, IDX, false, m, IERR);
  if (!p) return;
  R.rows = p->nrow, R.cols = p->ncol, R.info = p->info;
  if (p->block && p->inUse == 0 && IDX != 0 && !mmfResidentLongWay) R.link = p;
}

void mmfRememberHanded(const MmfKey& KEY, Int4 IDX, const MmfBlock& BLOCK, MmfResident& R) {
  R.link = nullptr;
  R.index = IDX;
  MmfMatrix* m = matrixOf(KEY[0]);
  if (!m || mmfResidentLongWay || !BLOCK.associated() || IDX == 0) return;
  MmfLink* p = m->cursor;
  if (p != &m->head && p != &m->tail && p->index == IDX && p->block == BLOCK.data && p->inUse == -1)
    R.link = p;
}

void mmfTakeResident(const MmfKey& KEY, MmfResident& R, MmfBlock& BLOCK, Int4& IERR) {
  MmfLink* p = R.link;
  if (!p && R.index != 0 && !mmfResidentLongWay) {
    // Not looked up: found as MMFGET's look-up finds it (a sweep along the chain finds its next
    // partition beside the cursor there), quietly: a partition not found takes the long way,
    // which says so.
    if (MmfMatrix* m = matrixOf(KEY[0])) p = findPartition(*m, R.index, false, true);
  }
  if (!p || !p->block || p->inUse != 0 || BLOCK.associated() || unformedWords(*p)) {
    // Not held in memory, or paged out since the look-up, or a block still associated: the
    // long way, with its reads and messages.
    MMFGET(KEY, R.index, R.rows, R.cols, BLOCK, IERR, &R.info);
    if (IERR >= 0) mmfRememberHanded(KEY, R.index, BLOCK, R);
    else R.link = nullptr;
    return;
  }
  // As MMFGET leaves a partition it holds in memory: the cursor and the last index, in use.
  MmfMatrix& m = *matrixOf(p->matrix);
  m.lastIndex = p->index;
  m.cursor = p;
  p->readBack = false;
  p->inUse = -1;
  R.rows = p->nrow, R.cols = p->ncol, R.info = p->info;
  BLOCK.data = p->block, BLOCK.rows = p->nrow, BLOCK.cols = p->ncol;
  BLOCK.zeroed = false, BLOCK.zeroFrom = 0;
}

void mmfGiveResident(const MmfKey& KEY, MmfResident& R, Int4 NROW, Int4 NCOL, MmfBlock& BLOCK,
                     bool CHANGED, Int4& IERR) {
  MmfLink* p = R.link;
  R.link = nullptr;
  if (!p || p->inUse != -1) return handBack(KEY, R.index, NROW, NCOL, BLOCK, IERR, CHANGED, true);
  // As the long way's look-up leaves the matrix: the cursor and the last index.
  MmfMatrix* m = matrixOf(p->matrix);
  m->lastIndex = p->index;
  m->cursor = p;
  handBackFound(m, p, NROW, NCOL, BLOCK, IERR, CHANGED, true);
}

void mmfPrefetchResident(const MmfResident& R, bool NEIGHBOURS) {
  const MmfLink* p = R.link;
  if (!p) return;
  if (!NEIGHBOURS) return prefetchLink<1>(p);
  prefetchLink<1>(p->newer);
  prefetchLink<1>(p->older);
}

}  // namespace pelmox
