// The partition store of the multifrontal solver: the dense blocks of its large matrices
// (factor blocks, update matrices, load and solution blocks), 100 matrices of partitions
// numbered by index, each matrix a chain ordered by index. Partitions stay in memory up to a
// limit; past it, those handed back longest ago are written to the matrix-data file of their
// matrix (matrix number / 10) and freed, and read back when borrowed again. A matrix may get a
// preallocated chunk for many small partitions, written to file in one transfer. The headers of
// matrices 11-100 can be saved to control data with a superelement and restored later.
// Lookups try the last partition found and the two ends first, then an index table, so every
// access is constant-time; the oldest partition to page out is at the end of a recency list. A partition
// read back from file and handed back unchanged goes to that end at once: a sweep over a matrix
// larger than the limit (the factor in a solve) then pages out what it has just used rather
// than what it will use next, and what the limit holds stays for the sweeps to come.
// All messages go to IW of /SAFE/. Sizes and addresses are 8-byte; indices 4-byte.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// A matrix key: matrix number and file number (only the first word is read).
using MmfKey = std::array<Int4, 2>;

// The caller's view of a handed-out partition: its memory and extents; cleared on hand-back.
struct MmfBlock {
  Real* data = nullptr;
  Int4 rows = 0, cols = 0;
  bool zeroed = false;  // (MMFNEW) every word is known to be zero: memory never used before
  // (MMFNEW) the first word (from 1) from which every word is known to be zero; 0 none. A slice
  // that begins below the chunk's zero mark and reaches past it needs clearing only below it.
  Int zeroFrom = 0;
  bool associated() const { return data != nullptr; }
  void clear() { data = nullptr, rows = 0, cols = 0, zeroed = false, zeroFrom = 0; }
};

struct MmfLink {
  Int4 matrix = 0, index = 0, nrow = 0, ncol = 0, info = 0;
  Int chunkPos = 0;  // 1-based word in the matrix's chunk; 0: own block or none
  Int fileAddr = 0;  // 0 none; > 0 file block older than memory; < 0 file holds the data
  Int fileWords = 0;   // size of the file block
  // The file block belongs to a saved record (restored by MMFRST): never written or released
  // through this link, so that every later restore of the record reads what was saved.
  bool savedBlock = false;
  Int blockWords = 0;  // size of the own memory block as allocated
  Int blockCapacity = 0;  // words the own memory block holds (a reused block may hold more)
  // Words of the own block in front of the partition's: a read back from file that began at
  // a block boundary of the file (the block starts there).
  Int blockShift = 0;
  bool inArena = false;  // the own block lies in the store's arena of read-back blocks
  Int4 area = 0;       // 1-based kept area of a written chunk holding the memory; 0 none
  Int4 inUse = 0;      // -1 while handed out
  // Handed out as MMFGET read it from file: handed back unchanged, it goes to the old end.
  bool readBack = false;
  MmfLink *next = nullptr, *prev = nullptr;    // chain
  MmfLink *newer = nullptr, *older = nullptr;  // recency list
  bool inRecency = false;
  // A slice of a chunk whose words were never formed (MmfStore::unformedMatrix): its memory
  // and its file block hold no words of the matrix, and every read of it is refused (-827).
  bool unformed = false;
  Real* block = nullptr;
};

struct MmfChunk {
  Int size = 0;      // words
  Int nextFree = 0;  // first free word; 0: no chunk
  Int fileAddr = 0;  // file area of the chunk; 0 none
  Real* memory = nullptr;
  Int capacity = 0;  // words of MEMORY (at least SIZE when it came from the spare chunk)
  Int zeroFrom = 0;  // words from here on are zero (never handed out of fresh memory); 0 none
  // Words from the first that may be resident: those handed out or populated since the memory
  // was fresh or its pages were last given back (every word of a kept area).
  Int touched = 0;
  Int populated = 0;  // words from the first handed to the helper to be faulted in ahead
};

// The links of one matrix by partition index: open addressing with linear probing in one array
// (a power of two of slots, at most half of them taken), so that a lookup is a multiplication
// and, mostly, one slot read, and an insertion allocates nothing until the table doubles.
// Deletion shifts the following entries of the probe run back, leaving no markers behind.
class MmfIndexTable {
 public:
  // The link of partition IDX, or null.
  MmfLink* find(Int4 idx) const;
  // Enters or replaces IDX's link; false (the table unchanged) when it cannot grow.
  bool insert(Int4 idx, MmfLink* link);
  // Removes IDX when present.
  void erase(Int4 idx);
  // Removes every entry (the slots are kept for the next use of the matrix).
  void clear();
  // The link of IDX; throws std::out_of_range when there is none (for tests).
  MmfLink* at(Int4 idx) const;
  // Asks the cache for the slot where a lookup or insertion of IDX starts (no other effect).
  void prefetch(Int4 idx) const;
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    Int4 index = 0;
    MmfLink* link = nullptr;  // null: free
  };
  std::size_t home(Int4 idx) const {
    return std::size_t((std::uint64_t(std::uint32_t(idx)) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  bool grow();
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 64;
};

struct MmfMatrix {
  MmfLink head, tail;  // sentinels
  MmfLink* cursor = nullptr;
  // Every partition of the chain by index: a lookup away from the cursor and the ends (a
  // sweep in another order than the chain's) takes no walk along the chain.
  MmfIndexTable byIndex;
  Int4 lastIndex = 0;
  Int4 allocTable = 0;  // 0 free, +n used directly, -n handed out by MMFCRE
  MmfChunk chunk;
};

// The memory of a chunk that MMFWRI wrote and kept: its partitions still point into it.
struct MmfArea {
  Real* memory = nullptr;
  Int capacity = 0;  // words of MEMORY
  Int slices = 0;    // partitions still holding their words here; at 0 the memory goes
};

// Memory for partitions read back from file: large areas divided up best fit, a block given back
// merged with free neighbours. The areas come first from those the large-area allocator keeps
// (memory that a factorisation has touched), so that a solve paging its factor through memory
// reads into pages it need not fault in afresh; they are given back when the store is released.
struct MmfArena {
  std::vector<Real*> areas;
  std::map<Real*, Int> freeByPlace;      // free ranges: first word -> words
  std::set<std::pair<Int, Real*>> freeBySize;  // the same ranges by size
  Int words = 0;                          // words of all areas
};

// The memory of a partition that MMFSAV kept beside the record it saved, its file block (ADDR,
// WORDS words) holding the same words: the restore of that record takes the memory over instead
// of reading the words back. The memory fields are the link's as they were.
struct MmfSavedCopy {
  Int4 matrix = 0;
  Int addr = 0, words = 0;
  Real* block = nullptr;
  Int blockWords = 0, blockCapacity = 0, blockShift = 0;
  bool inArena = false;
  Int4 area = 0;
};

struct MmfStore {
  std::array<MmfMatrix, 100> matrices;
  MmfLink *newest = nullptr, *oldest = nullptr;
  Int memUsed = 0;
  Int memLimit = 1000000;
  bool limitWarned = false;
  bool initialised = false;
  // Test hook: a memory request of more words than this fails as if memory were short
  // (negative: no ceiling).
  Int allocationCeiling = -1;
  // Own blocks freed lately, with their sizes, for reuse (not counted in memUsed), and the
  // words they hold.
  std::vector<std::pair<Int, Real*>> spareBlocks;
  Int spareWords = 0;
  // The largest chunk area written lately, kept for the next chunk (not counted in memUsed):
  // a factorisation opens and writes chunks one after the other, and fresh memory for each
  // would be faulted in page by page.
  Real* spareChunk = nullptr;
  Int spareChunkWords = 0;
  MmfArena arena;
  // With KEEPWRITTENCHUNKS, a chunk that MMFWRI writes while the store is within its limit keeps
  // its memory: its partitions are handed out from memory (the file holds the same words) and,
  // until borrowed, are the first to go, without a write, when memory is needed. A solver that factorises in
  // memory thus never reads its own factor back from file. Kept areas are in AREAS.
  bool keepWrittenChunks = false;
  // Set by a factorisation whose memory limit holds its whole factor beside its stacks: the
  // chunks kept in memory are then never read from file in this run, and large ones are
  // written past the page cache (no copy into cache pages that nobody reads).
  bool keptChunksPassCache = false;
  // Set by a caller whose chunks, once kept in memory, are read from memory alone (the mass an
  // eigenvalue run merges, whose B-products use its sparse form): large kept chunks are then
  // written past the page cache whatever the assembly sets above, in the file areas they would
  // have had (copied page by page through the writer's bounce buffer). Their words filled some
  // 190,000 fresh page-cache pages for a 32^3 cube, which nobody read.
  bool mergedChunksPassCache = false;
  // Set by a factorisation that will fill its chunks from the front: a chunk of fresh memory
  // may be faulted in ahead of the filling by the large-area allocator's helper
  // (mmfPopulateChunk), as far ahead as the factorisation's memory allows.
  bool populateFreshChunks = false;
  // Set by a merge whose words nobody reads (the mass of an eigenvalue run whose B-products use
  // its sparse form): the chunks of this matrix get their file areas, their kept memory and
  // every count as if written, but no words are formed or transferred. Their partitions are
  // marked unformed and their file areas listed in UNFORMEDSPANS (file, first, last word) until
  // given back: every read of them is refused (-827), so that no caller takes zeros for them.
  Int4 unformedMatrix = 0;
  std::vector<std::array<Int, 3>> unformedSpans;
  std::vector<MmfArea> areas;
  // The copies the last MMFSAV kept for the restore of its record (control-data array
  // SAVEDARRAY from word SAVEDSTART), counted in memUsed. They hold while the watch counts of
  // their files (SAVEDWATCHES: file, count) and the watches' end count are what they were after
  // the save: no write has reached the span of their file blocks since. They go at the restore,
  // at the next save or factorisation, and first whenever memory is over the limit.
  std::vector<MmfSavedCopy> savedCopies;
  Int savedArray = 0, savedStart = 0, savedWatchEnds = 0;
  std::vector<std::pair<Int, Int>> savedWatches;
  // The record MMFRST restored last (array, first word; 0: none since the last clear): a clear
  // of every matrix keeps what is still as restored for the record's next restore.
  Int restoredArray = 0, restoredStart = 0;
  // Slabs of chain links and the free links among them.
  std::vector<std::unique_ptr<MmfLink[]>> linkSlabs;
  MmfLink* freeLinks = nullptr;
  MmfStore();
  MmfStore(const MmfStore&) = delete;
  MmfStore& operator=(const MmfStore&) = delete;
};
inline MmfStore mmfStore;

// Releases every partition, chunk and table of the store: the state of a process that has
// just started (not initialised, no ceiling).
void resetPartitionStore();

// Takes a matrix number of file group F (1..9) from 10F+9 down to 10F: KEY = (number, F).
// IERR -892 when the group is exhausted, when a number of the group is in direct use, or for
// F outside 1..9.
void MMFCRE(Int4 F, MmfKey& KEY, Int4& IERR);
// Gives the matrix a chunk of SIZE words (negative: 0) for the partitions from IDX0 on.
// IERR 812 (warning) when memory cannot be had or the matrix has a chunk already.
void MMFCNK(const MmfKey& KEY, Int4 IDX0, Int SIZE, Int4& IERR);
// True when matrix KEY holds no partition and no chunk and SIZE more words keep the store
// within its limit: a chunk of SIZE words could be given to it without displacing anything.
bool mmfChunkFits(const MmfKey& KEY, Int SIZE);
// Creates partition IDX (0: the one after the last index) of NROW x NCOL and hands it out in
// BLOCK; INFO is kept with it (default NROW). IERR 0; 801 it existed (handed out as it is), 803
// with other dimensions, -811 link, -812 memory. A chunk too small gives an own block.
void MMFNEW(const MmfKey& KEY, Int4 IDX, Int4 NROW, Int4 NCOL, MmfBlock& BLOCK, Int4& IERR,
            const Int4* INFO = nullptr);
// Keeps the resident words of the chunks of the N matrices KEYS (the update stacks of a
// factorisation) within WORDS: when the words they may hold resident (MmfChunk::touched) sum to
// more, the chunks give back whole 2 MiB pages above their last slices (mmfReleaseAbove) from
// their far ends, the one holding most above its last slice first, until the sum is within
// WORDS or nothing above a last slice is left. Returns the words they may hold resident then.
Int mmfTrimChunks(const MmfKey* KEYS, int N, Int WORDS);
// With populateFreshChunks, has the helper fault in matrix KEY's chunk of fresh memory up to
// AHEAD words past its last slice, in whole 2 MiB pages (the chunk's end excepted); words asked
// for before are not asked again, and a chunk of used memory is left alone. Returns the words
// asked for past the last slice (0 none).
Int mmfPopulateChunk(const MmfKey& KEY, Int AHEAD);
// Whether every page of matrix KEY's chunk may be resident already (memory used before, no page
// given back since): what the chunk holds then adds nothing to the process's resident words.
bool mmfChunkResident(const MmfKey& KEY);
// Gives back to the system the whole 2 MiB pages of matrix KEY's chunk above its last slice,
// from the page that holds word KEEP + 1 (counted from 0: KEEP words stay) when that is higher:
// they are no longer resident, read zero, and the slices handed out there next come zeroed.
void mmfReleaseAbove(const MmfKey& KEY, Int KEEP = 0);
// Gives back to the system the whole 2 MiB pages that lie within words FROM + 1 .. WORDS of
// partition IDX of matrix KEY when it is a slice of the chunk: a reader that has consumed those
// words (the extend-add of a child's update, deleted next) frees their memory as it goes. The
// words read zero afterwards; FROM moves behind the last page given back, where the reader's
// next call starts. Returns the words given back (0: none, or not a chunk slice).
Int mmfReleaseConsumed(const MmfKey& KEY, Int4 IDX, Int& FROM, Int WORDS);
// Words below the last slices of the chunks of the N matrices KEYS: what they hold live.
Int mmfLiveWords(const MmfKey* KEYS, int N);
// The empty part of matrix KEY's open chunk: its memory from the next free word when at least
// WORDS words are left there; null otherwise (no chunk open). The partitions made next are
// placed there one after the other, so a caller may fill their words ahead of making them.
Real* mmfEmptyChunk(const MmfKey& KEY, Int WORDS);
// Asks the cache for the index slot of partition IDX of matrix KEY ahead of a call that looks
// it up or makes it: a sweep knows the next supernode's index while the present one works.
// Nothing else changes.
void mmfPrefetchIndex(const MmfKey& KEY, Int4 IDX);
// Hands out partition IDX (0: the last index), reading it from file when paged out. IERR -800
// not found, -812 memory, -820 never stored, -824 read failure, -827 words never formed
// (unformedMatrix), 802 (warning) when BLOCK was still associated.
void MMFGET(const MmfKey& KEY, Int4 IDX, Int4& NROW, Int4& NCOL, MmfBlock& BLOCK, Int4& IERR,
            Int4* INFO = nullptr);
// Words FIRST .. FIRST + N - 1 (1-based) of partition IDX without handing it out: the result
// points at them in the partition's memory when the store holds it (the partition is then the
// most recently used), else they are read from its file block into SCRATCH (N words), the
// partition staying on file. A reader of a few columns of a paged-out partition thus reads only
// those. Null with IERR -800 not found, -803 words outside the partition, -820 never stored,
// -824 read failure, -827 words never formed.
const Real* mmfPartitionWords(const MmfKey& KEY, Int4 IDX, Int FIRST, Int N, Real* SCRATCH,
                              Int4& IERR);
// Hands partition IDX back as changed; NCOL below its columns keeps only the first NCOL
// columns. IERR 803 for other rows or more columns (unless AUTO; the hand-back still happens),
// -800 not found. May page out the oldest partitions when memory is over the limit.
void MMFPUT(const MmfKey& KEY, Int4 IDX, Int4 NROW, Int4 NCOL, MmfBlock& BLOCK, Int4& IERR,
            bool AUTO = false);
// Hands partition IDX back unchanged; IERR 803 when the dimensions differ, -800 not found.
void MMFREL(const MmfKey& KEY, Int4 IDX, Int4 NROW, Int4 NCOL, MmfBlock& BLOCK, Int4& IERR);
// Dimensions and info word of partition IDX (0: the last index), which becomes the cursor and,
// unless KEEP, the last index. IERR -800 when it does not exist.
void MMFINF(const MmfKey& KEY, Int4 IDX, Int4& NROW, Int4& NCOL, Int4& IERR,
            Int4* INFO = nullptr, bool KEEP = false);
// Deletes partition IDX (0: the last index, which then goes down by one) with its memory and
// file block, giving its dimensions and info. IERR -800, -821, -822, -823.
void MMFDEL(const MmfKey& KEY, Int4 IDX, Int4& NROW, Int4& NCOL, MmfBlock& BLOCK, Int4& IERR,
            Int4* INFO = nullptr);
// Writes the matrix's chunk to one file area and frees it (keeps it, with keepWrittenChunks,
// while the store is within its limit); each partition keeps the address of its own words in
// the area. The words are written behind (see awaitStoreWrites); a failed earlier write is
// reported here. N is not read. IERR -813, -831, -814, -822. For the matrix unformedMatrix
// names, everything happens but the transfer.
void MMFWRI(const MmfKey& KEY, Int4 IDX0, Int N, Int4& IERR);
// Waits until every chunk MMFWRI has written is on file; IERR -814 (after the failure line)
// when a write failed. A caller that reports success after MMFWRI calls it first.
void awaitStoreWrites(Int4& IERR);
// Reads the area written by MMFWRI back into a new chunk of SIZE words for the partitions from
// IDX0 on. IERR -800, -832, -831, -812, -824.
void MMFREA(const MmfKey& KEY, Int4 IDX0, Int SIZE, Int4& IERR);
// Clears matrix KEY(1) (MODE > 0) or all matrices (MODE 0: what is still as the last restore
// left it is kept for the next restore of that record, as MMFSAV keeps it), or deletes matrix |KEY(1)| and its
// number (MODE < 0; KEY(1) := 0 when MMFCRE gave it). The file blocks of the partitions cleared
// go back to their files, except a restored record's, which stay for its next restore. IERR
// -813.
void MMFCLR(MmfKey& KEY, Int4 MODE, Int4& IERR);
// Saves the headers of matrices 11-100 to control-data array IA from word IP on (IP moves past
// the record), writing every partition in memory to its file block first; the chains are left
// empty, the memory of their partitions kept for the record's restore while the store is within
// its limit (mmfKeepSavedCopies). BUFFER is scratch. IERR -820, -813, -814.
void MMFSAV(std::vector<Int>& BUFFER, Int IA, Int& IP, Int& IERR);
// Whether MMFSAV keeps the memory of the partitions it saves, within the store's limit, for the
// restore of its record (off: every restored partition is read from file when borrowed).
inline bool mmfKeepSavedCopies = true;
// Releases the copies MMFSAV kept (a factorisation about to start needs the memory).
void mmfDropSavedCopies();
// Restores headers saved by MMFSAV from array IA at word IP (a matrix that still holds partitions
// is cleared first); partitions are read from file when borrowed. The record stays valid: a restored partition handed back changed leaves its saved
// file block for a new one, and deleting or clearing it does not give the block back, so the
// same record can be restored again with what was saved. IERR -825 (also for a damaged
// record), -811, -819. A partition whose memory the save of this record kept gets it back, still
// a clean copy of its file block (the first to go when memory is needed).
void MMFRST(std::vector<Int>& BUFFER, Int IA, Int& IP, Int& IERR);
// Sets the memory limit (initialising the store first when needed, or always with RESET 1,
// which releases what the store held); N is not read.
void MMFLIM(Int LIMIT, Int N, Int4 RESET = 0);

// A sweep's step over partitions that the store holds in memory: one look-up of each partition
// instead of one in every call (MMFINF, MMFGET, then MMFREL or MMFPUT), leaving the store as
// those calls leave it -- cursor, last index, recency, paging -- and taking their long way, with
// every read and message, wherever a partition is not held in memory. A partition handed out
// keeps its link until it is handed back, so the hand-back needs no look-up.
struct MmfResident {
  MmfLink* link = nullptr;  // the partition looked up or handed out; null: the long way
  Int4 index = 0;
  Int4 rows = 0, cols = 0, info = 0;
};
// For tests: true sends every call below the long way (R never holds a link).
inline bool mmfResidentLongWay = false;
// As MMFINF with KEEP: R receives IDX's dimensions and info word, and its link when the store
// holds its words in memory and has not handed it out. IERR -800 when it does not exist.
void mmfLookResident(const MmfKey& KEY, Int4 IDX, MmfResident& R, Int4& IERR);
// R remembers partition IDX of matrix KEY that MMFNEW or MMFGET has just handed out in BLOCK
// (the matrix's cursor), for mmfGiveResident; R's link stays null when the cursor is not it.
void mmfRememberHanded(const MmfKey& KEY, Int4 IDX, const MmfBlock& BLOCK, MmfResident& R);
// As MMFGET of partition R.index (its dimensions and info word to R): without a look-up while R
// holds its link and it is still in memory, else by MMFGET; R then remembers what it handed out.
void mmfTakeResident(const MmfKey& KEY, MmfResident& R, MmfBlock& BLOCK, Int4& IERR);
// As MMFPUT (CHANGED) or MMFREL of partition R.index, without a look-up when R remembers it as
// handed out; R's link is cleared.
void mmfGiveResident(const MmfKey& KEY, MmfResident& R, Int4 NROW, Int4 NCOL, MmfBlock& BLOCK,
                     bool CHANGED, Int4& IERR);
// Asks the cache ahead for what mmfGiveResident of R reads and writes, for a sweep that hands
// back a run of partitions it remembers: R's link (NEIGHBOURS false) or, once that is in, the
// links of its neighbours in the recency list. Nothing changes; nothing when R holds no link.
void mmfPrefetchResident(const MmfResident& R, bool NEIGHBOURS);
// How many steps ahead a sweep's hand-back of the partitions it remembers asks for their links
// (and half as many ahead for the links' recency neighbours).
inline constexpr std::size_t kMmfHandBackAhead = 8;

}  // namespace pelmox
