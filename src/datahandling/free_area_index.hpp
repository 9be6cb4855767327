// Free-area index of the allocation accounts: one file's chain of free-area blocks (control-data
// array 10) held in memory in chain order, with the orderings that answer the allocation's
// questions without walking the chain: the free areas by address (does an area to give back
// overlap one, which ones does it join), the first pair in chain order that holds a request, the
// first empty pair, the first block with room and the highest free area. Every answer is the one
// the walk in chain order gives. Array 10 stays the record: the allocation writes every change it
// makes through an index there too, and any other write that covers a word an index holds (the
// account's first-block word, a block) drops that index, so that its next use reads the chain
// again. Words outside them (the allocation pointers of the arrays, the other account words) are
// no index's business.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// No slot, block or area: the answer of a query that finds none.
inline constexpr Int kNoSlot = -1;

// One file's chain. A slot is a pair's place in chain order: block position × pairs a block + pair.
class FreeAreaIndex {
 public:
  // An empty chain of FILE starting at FIRST (its account's first-block word FIRSTWORD holds it),
  // blocks of PAIRS pairs.
  FreeAreaIndex(Int file, Int first, Int firstWord, Int pairs);

  // Appends a block read from the chain: its word AT, next block NEXT, COUNT pairs in use (already
  // within 0..pairs) and their 2·COUNT words. False when AT is already in the chain (a cycle).
  bool addBlock(Int at, Int next, Int count, const Int* words);
  // Sets up the orderings once every block is in. False when the index cannot answer as the walk
  // does: a free area that is empty or overlaps another, blocks that overlap each other or the
  // first-block word.
  bool finish();

  Int file() const { return file_; }
  Int first() const { return first_; }
  Int firstWord() const { return firstWord_; }
  Int pairsPerBlock() const { return pairs_; }
  Int blocks() const { return static_cast<Int>(blocks_.size()); }
  // Words of array 10 the index holds for block K: from its first word, the next and count words
  // and every pair.
  Int blockAt(Int k) const { return blocks_[static_cast<std::size_t>(k)].at; }
  Int blockWords() const { return 2 + 2 * pairs_; }
  Int count(Int k) const { return blocks_[static_cast<std::size_t>(k)].count; }
  Int lastBlockAt() const { return blocks_.empty() ? 0 : blocks_.back().at; }
  Int blockOf(Int slot) const { return slot / pairs_; }
  Int start(Int slot) const { return word(slot, 0); }
  Int end(Int slot) const { return word(slot, 1); }
  // Array-10 word of the pair of SLOT.
  Int pairWord(Int slot) const { return blockAt(blockOf(slot)) + 2 + 2 * (slot % pairs_); }

  // Whether the index answers: not dropped, no change made it unable to.
  bool usable() const { return valid_ && !broken_; }
  // Marks the index as no longer the chain's (its watched words were written).
  void drop() { valid_ = false; }

  // Whether a free area overlaps START..END-1.
  bool overlaps(Int start, Int end) const;
  // The first slot after AFTER in chain order whose free area ends at S0 or starts at E0.
  Int nextTouching(Int s0, Int e0, Int after) const;
  // The first empty pair in use, in chain order.
  Int firstEmpty() const;
  // The first block with fewer pairs in use than it holds.
  Int firstRoomyBlock() const;
  // The free area of highest start.
  Int highest() const;
  // The first free area in chain order of at least R words that leaves R words from IPLU on.
  Int firstFit(Int R, Int IPLU) const;
  // The free areas around START..END-1, from one search of the ordering by start: whether one
  // overlaps it (as overlaps answers), the one that ends at START and the one that starts at END
  // (kNoSlot: none), and whether another free area touches the area these join.
  struct Around {
    bool overlap = false;
    Int below = kNoSlot, above = kNoSlot;
    bool beyond = false;
    std::map<Int, Int>::const_iterator from;  // the first area from START on (for the changes below)
  };
  Around around(Int start, Int end) const;
  // The free area of SLOT, BELOW or ABOVE of A (around, nothing changed since), becomes START,
  // END, joined with the release: as setPair leaves the index, without searching it again.
  void growAround(const Around& a, Int slot, Int start, Int end);
  // The release of START..END-1 that joins the free areas A found (around), as emptying their
  // pairs in chain order and placing the joined area in the first empty pair then leave the
  // index; the slot of that pair. Only where A overlaps nothing and joins one or two areas,
  // nothing beyond, none in the last pair in use of its block (no count changes): kNoSlot and
  // nothing changed otherwise.
  Int joinAround(const Around& a, Int start, Int end);
  // Whether an area placed as the release places one (the first empty pair, else a new pair of
  // the first block with room) right after the free area of SLOT was emptied, its pair's count
  // lowered, would go into SLOT again.
  bool refilledAt(Int slot) const;

  // Pair SLOT (of a pair in use) becomes START, END.
  void setPair(Int slot, Int start, Int end);
  // After pair SLOT was emptied: when it was the last pair in use, the count drops past every
  // empty pair at the end; true (and COUNT the new count) when the count word is to be written.
  bool lowerCount(Int slot, Int& count);
  // Block K takes START, END as its next pair; the slot.
  Int appendPair(Int k, Int start, Int end);
  // A new block at AT holding START, END, linked behind the last one.
  void appendBlock(Int at, Int start, Int end);

 private:
  struct Block {
    Int at = 0, next = 0, count = 0;
    std::vector<Int> words;  // START, END for every pair of the block
  };
  Int word(Int slot, Int i) const {
    return blocks_[static_cast<std::size_t>(slot / pairs_)].words[static_cast<std::size_t>(2 * (slot % pairs_) + i)];
  }
  Int& word(Int slot, Int i) {
    return blocks_[static_cast<std::size_t>(slot / pairs_)].words[static_cast<std::size_t>(2 * (slot % pairs_) + i)];
  }
  bool inUse(Int slot) const { return slot % pairs_ < count(blockOf(slot)); }
  // Enters slot SLOT's present state into the orderings (its place by start, or end()), or
  // takes it out.
  std::map<Int, Int>::iterator enter(Int slot);
  void leave(Int slot);
  // Marks the index broken where the area START, END at IT (by start) is empty or overlaps a
  // neighbour.
  void checkNeighbours(std::map<Int, Int>::iterator it, Int start, Int end);
  // Room for every slot of the blocks in the tree of largest areas.
  void growTree();
  // The tree's leaf of SLOT becomes LENGTH (-1: no free area), and the nodes above it follow.
  void setLength(Int slot, Int length);
  Int findFit(Int node, Int lo, Int hi, Int from, Int R) const;

  Int file_, first_, firstWord_, pairs_;
  bool valid_ = true, broken_ = false;
  std::vector<Block> blocks_;
  // The free areas in use by start -> slot. Ends need no ordering of their own: the areas of a
  // usable index never overlap, so the one that ends at an address is the one of highest start
  // below it.
  std::map<Int, Int> byStart_;
  std::map<Int, Int> blockByAt_;        // block word -> block position
  std::set<Int> empties_;               // slots of the empty pairs in use
  std::set<Int> roomy_;                 // positions of the blocks with room
  // A node of each ordering taken out and not yet entered again (empty: none).
  std::map<Int, Int>::node_type spareArea_;
  std::set<Int>::node_type spareEmpty_;
  std::vector<Int> tree_;               // largest END - START below each node; -1 none
  Int leaves_ = 0;
};

// Where a write of array 10 falls: the watched words of the indexes, by first word.
struct FreeAreaWatch {
  Int end = 0;   // first word after
  Int file = 0;  // the index that holds them
};

// The indexes of the run and the words they watch.
struct FreeAreaIndexes {
  bool enabled = true;  // false keeps every step on the walk of the chain (tests compare both)
  std::map<Int, std::shared_ptr<FreeAreaIndex>> files;
  std::map<Int, FreeAreaWatch> watches;
  // While the allocation writes through the index of OWNFILE, the watched range that starts at
  // OWNWORD is the one it keeps up to date itself (0: none).
  Int ownFile = 0, ownWord = 0;
  Int builds = 0;  // indexes set up so far (tests see when one was dropped)
  Int accountWrites = 0;  // writes of array 10 so far (a count that only grows)
};
inline FreeAreaIndexes freeAreaIndexes;

// Back to the start: no index, the indexes switched on.
void resetFreeAreaIndexes();
// Drops every index (the control-data store was cleared or reset); the switch stays and
// array 10 counts as written.
void dropFreeAreaIndexes();
// Drops the index of FILE and frees its watched words.
void dropFreeAreaIndex(Int file);
// Whether no index watches a word of LO..HI-1.
bool freeAreaWordsUnwatched(Int lo, Int hi);
// Registers INDEX (already finished, its words unwatched) for its file.
void keepFreeAreaIndex(std::shared_ptr<FreeAreaIndex> index);
// Block K of INDEX (just appended) becomes watched.
void watchFreeAreaBlock(const FreeAreaIndex& index, Int k);
// Drops the indexes that hold any of the words IP..IP+NW-1 of array 10.
void noteWatchedWordsWritten(Int IP, Int NW);
// Called by every write of words IP..IP+NW-1 of array 10: counts the write and drops the
// indexes that hold any of the words.
inline void noteAccountWordsWritten(Int IP, Int NW) {
  ++freeAreaIndexes.accountWrites;
  if (!freeAreaIndexes.watches.empty() && NW > 0) noteWatchedWordsWritten(IP, NW);
}

// While it lives, writes of array 10 into the watched range of INDEX that starts at WORD (0: none)
// are the allocation's own, which it enters into the index itself.
class OwnIndexWrite {
 public:
  OwnIndexWrite(const FreeAreaIndex& index, Int word)
      : file_(freeAreaIndexes.ownFile), word_(freeAreaIndexes.ownWord) {
    freeAreaIndexes.ownFile = index.file();
    freeAreaIndexes.ownWord = word;
  }
  ~OwnIndexWrite() {
    freeAreaIndexes.ownFile = file_;
    freeAreaIndexes.ownWord = word_;
  }
  OwnIndexWrite(const OwnIndexWrite&) = delete;
  OwnIndexWrite& operator=(const OwnIndexWrite&) = delete;

 private:
  Int file_, word_;
};

}  // namespace pelmox
