// Free-area index of the allocation accounts: the chain of one file in memory with its orderings
// (free areas by start, the largest area under each node of a tree over the slots in
// chain order, the empty pairs and the blocks with room), and the register of the array-10 words
// the indexes hold, which every write of array 10 consults.
#include "datahandling/free_area_index.hpp"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

namespace pelmox {

FreeAreaIndex::FreeAreaIndex(Int file, Int first, Int firstWord, Int pairs)
    : file_(file), first_(first), firstWord_(firstWord), pairs_(std::max<Int>(pairs, 1)) {}

bool FreeAreaIndex::addBlock(Int at, Int next, Int count, const Int* words) {
  if (!blockByAt_.emplace(at, blocks()).second) return false;
  Block b;
  b.at = at;
  b.next = next;
  b.count = std::clamp<Int>(count, 0, pairs_);
  b.words.assign(static_cast<std::size_t>(2 * pairs_), 0);
  std::copy_n(words, 2 * b.count, b.words.begin());
  blocks_.push_back(std::move(b));
  return true;
}

bool FreeAreaIndex::finish() {
  Int after = 0;
  for (const auto& [at, k] : blockByAt_) {
    if (at < after || (firstWord_ >= at && firstWord_ < at + blockWords())) return false;
    after = at + blockWords();
  }
  growTree();
  for (Int k = 0; k < blocks(); ++k) {
    if (count(k) < pairs_) roomy_.insert(k);
    for (Int j = 0; j < count(k); ++j) enter(k * pairs_ + j);
  }
  if (broken_) return false;
  Int lastEnd = 0;
  for (const auto& [s, slot] : byStart_) {
    if (end(slot) <= s || s < lastEnd) return false;
    lastEnd = end(slot);
  }
  return true;
}

std::map<Int, Int>::iterator FreeAreaIndex::enter(Int slot) {
  auto at = byStart_.end();
  if (!inUse(slot)) return at;
  const Int s = start(slot);
  if (s < 1) {
    if (spareEmpty_.empty()) {
      empties_.insert(slot);
    } else {
      spareEmpty_.value() = slot;
      auto put = empties_.insert(std::move(spareEmpty_));
      if (!put.inserted) spareEmpty_ = std::move(put.node);
    }
  } else if (spareArea_.empty()) {
    bool fresh = false;
    std::tie(at, fresh) = byStart_.emplace(s, slot);
    broken_ |= !fresh;
  } else {
    spareArea_.key() = s;
    spareArea_.mapped() = slot;
    auto put = byStart_.insert(std::move(spareArea_));
    at = put.position;
    broken_ |= !put.inserted;
    if (!put.inserted) spareArea_ = std::move(put.node);
  }
  setLength(slot, s < 1 ? -1 : end(slot) - s);
  return at;
}

void FreeAreaIndex::leave(Int slot) {
  if (!inUse(slot)) return;
  const Int s = start(slot);
  // A node taken out is kept for the next one entered: a pair emptied by a merge is most often
  // filled again at once, and an area given a pair leaves the empty pairs.
  if (s < 1) {
    if (auto it = empties_.find(slot); it != empties_.end()) {
      if (spareEmpty_.empty()) spareEmpty_ = empties_.extract(it);
      else empties_.erase(it);
    }
  } else if (auto it = byStart_.find(s); it != byStart_.end() && it->second == slot) {
    if (spareArea_.empty()) spareArea_ = byStart_.extract(it);
    else byStart_.erase(it);
  }
  setLength(slot, -1);
}

bool FreeAreaIndex::overlaps(Int s, Int e) const {
  auto it = byStart_.lower_bound(e);
  if (it == byStart_.begin()) return false;
  return end(std::prev(it)->second) > s;
}

Int FreeAreaIndex::nextTouching(Int s0, Int e0, Int after) const {
  // The free areas of a usable index are not empty and never overlap: the one that ends at S0
  // is the one of highest start below S0, and the one that starts at E0 follows it in order of
  // starts where E0 is not below S0 and no area starts within S0..E0-1.
  Int best = kNoSlot;
  auto consider = [&](Int slot) {
    if (slot > after && (best == kNoSlot || slot < best)) best = slot;
  };
  auto it = byStart_.lower_bound(s0);
  if (it != byStart_.begin()) {
    if (const Int below = std::prev(it)->second; end(below) == s0) consider(below);
  }
  if (e0 < s0 || (it != byStart_.end() && it->first < e0)) it = byStart_.find(e0);
  if (it != byStart_.end() && it->first == e0) consider(it->second);
  return best;
}

Int FreeAreaIndex::firstEmpty() const { return empties_.empty() ? kNoSlot : *empties_.begin(); }

Int FreeAreaIndex::firstRoomyBlock() const { return roomy_.empty() ? kNoSlot : *roomy_.begin(); }

[[gnu::hot]] Int FreeAreaIndex::highest() const { return byStart_.empty() ? kNoSlot : byStart_.rbegin()->second; }

Int FreeAreaIndex::firstFit(Int R, Int IPLU) const {
  for (Int from = 0; from < leaves_;) {
    const Int slot = findFit(1, 0, leaves_, from, R);
    if (slot < 0) return kNoSlot;
    if (start(slot) >= IPLU || end(slot) - R >= IPLU) return slot;
    from = slot + 1;
  }
  return kNoSlot;
}

FreeAreaIndex::Around FreeAreaIndex::around(Int s, Int e) const {
  Around a;
  const auto it = byStart_.lower_bound(s);
  a.from = it;
  if (it != byStart_.begin()) {
    const auto b = std::prev(it);
    const Int below = end(b->second);
    if (below > s) {
      a.overlap = true;
    } else if (below == s) {
      a.below = b->second;
      a.beyond = b != byStart_.begin() && end(std::prev(b)->second) == b->first;
    }
  }
  if (it != byStart_.end()) {
    if (it->first < e) {
      a.overlap = true;
    } else if (it->first == e) {
      a.above = it->second;
      const auto n = std::next(it);
      a.beyond |= n != byStart_.end() && n->first == end(it->second);
    }
  }
  return a;
}

Int FreeAreaIndex::joinAround(const Around& a, Int s, Int e) {
  const bool hasBelow = a.below != kNoSlot, hasAbove = a.above != kNoSlot;
  auto keepsCount = [&](Int slot) { return slot == kNoSlot || slot % pairs_ != count(blockOf(slot)) - 1; };
  if (a.overlap || a.beyond || (!hasBelow && !hasAbove) || !keepsCount(a.below) || !keepsCount(a.above))
    return kNoSlot;
  const Int s0 = hasBelow ? start(a.below) : s, e0 = hasAbove ? end(a.above) : e;
  const Int first = !hasAbove ? a.below : !hasBelow ? a.above : std::min(a.below, a.above);
  // The emptied pairs join the empty ones: the first of them all takes the joined area.
  const bool fromEmpties = !empties_.empty() && *empties_.begin() < first;
  const Int to = fromEmpties ? *empties_.begin() : first;
  // Nothing starts within S..E-1: the first area from S on is ABOVE's, the one before BELOW's.
  // The joined area starts where BELOW does, or at S in ABOVE's place, and keeps the order.
  const auto it = byStart_.erase(a.from, a.from);
  if (hasBelow) {
    std::prev(it)->second = to;
    if (hasAbove) {
      if (spareArea_.empty()) spareArea_ = byStart_.extract(it);
      else byStart_.erase(it);
    }
  } else {
    const auto hint = std::next(it);
    auto node = byStart_.extract(it);
    node.key() = s;
    node.mapped() = to;
    byStart_.insert(hint, std::move(node));
  }
  // The node of the empty pair filled serves a pair emptied.
  std::set<Int>::node_type node;
  if (fromEmpties) node = empties_.extract(empties_.begin());
  for (const Int slot : {a.below, a.above}) {
    if (slot == kNoSlot || slot == to) continue;
    if (node.empty()) node = std::move(spareEmpty_);
    if (node.empty()) {
      empties_.insert(slot);
    } else {
      node.value() = slot;
      empties_.insert(std::move(node));
    }
    word(slot, 0) = 0;
    word(slot, 1) = 0;
    setLength(slot, -1);
  }
  if (!node.empty() && spareEmpty_.empty()) spareEmpty_ = std::move(node);
  word(to, 0) = s0;
  word(to, 1) = e0;
  setLength(to, e0 - s0);
  return to;
}

void FreeAreaIndex::growAround(const Around& a, Int slot, Int s, Int e) {
  // The area keeps its place among the others: BELOW keeps its start, ABOVE's start moves down
  // to S, where nothing else starts.
  auto it = byStart_.erase(a.from, a.from);
  if (slot == a.below) {
    --it;
  } else {
    const auto hint = std::next(it);
    auto node = byStart_.extract(it);
    node.key() = s;
    it = byStart_.insert(hint, std::move(node));
  }
  word(slot, 0) = s;
  word(slot, 1) = e;
  setLength(slot, e - s);
  if (!broken_) checkNeighbours(it, s, e);
}

bool FreeAreaIndex::refilledAt(Int slot) const {
  const Int k = blockOf(slot);
  // A pair before the last in use stays in use, empty: the first empty pair unless one comes
  // before it.
  if (slot % pairs_ != count(k) - 1) return empties_.empty() || *empties_.begin() > slot;
  // The last pair in use leaves the count, with every empty pair before it: with none, its
  // block has room again and takes the area as its next pair, unless an empty pair or a block
  // with room comes first.
  return empties_.empty() && (roomy_.empty() || *roomy_.begin() >= k);
}

Int FreeAreaIndex::findFit(Int node, Int lo, Int hi, Int from, Int R) const {
  if (hi <= from || tree_[static_cast<std::size_t>(node)] < R) return -1;
  if (node >= leaves_) return lo;
  const Int mid = (lo + hi) / 2;
  const Int left = findFit(2 * node, lo, mid, from, R);
  return left >= 0 ? left : findFit(2 * node + 1, mid, hi, from, R);
}

void FreeAreaIndex::setPair(Int slot, Int s, Int e) {
  const Int s0 = start(slot);
  if (inUse(slot) && s0 >= 1 && s >= 1) {
    // A free area that stays one (most often it shrinks at one end): the ordering by start is
    // redone only when the start moves, and the tree takes the new length in one walk. The key
    // ends as leave and enter would leave it: ours, or a duplicate of another slot's key marked
    // broken.
    auto at = byStart_.end();
    if (s0 != s) {
      if (auto it = byStart_.find(s0); it != byStart_.end() && it->second == slot) {
        // The area keeps its place among the others unless it now overlaps one (marked below):
        // its node goes back next to where it was.
        const auto hint = std::next(it);
        auto node = byStart_.extract(it);
        node.key() = s;
        at = byStart_.insert(hint, std::move(node));
        broken_ |= !node.empty();
      } else {
        bool fresh = false;
        std::tie(at, fresh) = byStart_.emplace(s, slot);
        broken_ |= !fresh;
      }
    } else if (at = byStart_.find(s); at == byStart_.end()) {
      at = byStart_.emplace(s, slot).first;
    } else {
      broken_ |= at->second != slot;
    }
    word(slot, 0) = s;
    word(slot, 1) = e;
    setLength(slot, e - s);
    if (!broken_) checkNeighbours(at, s, e);
  } else {
    leave(slot);
    word(slot, 0) = s;
    word(slot, 1) = e;
    auto at = enter(slot);
    if (at == byStart_.end() && s >= 1) at = byStart_.find(s);  // a pair not in use
    if (at != byStart_.end() && !broken_) checkNeighbours(at, s, e);
  }
}

void FreeAreaIndex::checkNeighbours(std::map<Int, Int>::iterator it, Int s, Int e) {
  // A free area that is empty or overlaps its neighbours leaves the index unable to answer.
  if (e <= s || (it != byStart_.begin() && end(std::prev(it)->second) > s) ||
      (std::next(it) != byStart_.end() && std::next(it)->first < e))
    broken_ = true;
}

bool FreeAreaIndex::lowerCount(Int slot, Int& c) {
  const Int k = blockOf(slot), j = slot % pairs_;
  Block& b = blocks_[static_cast<std::size_t>(k)];
  if (j != b.count - 1) return false;
  c = j;
  while (c > 0 && end(k * pairs_ + c - 1) == 0 && start(k * pairs_ + c - 1) < 1) --c;
  for (Int i = c; i < b.count; ++i) leave(k * pairs_ + i);
  b.count = c;
  roomy_.insert(k);
  return true;
}

Int FreeAreaIndex::appendPair(Int k, Int s, Int e) {
  Block& b = blocks_[static_cast<std::size_t>(k)];
  const Int slot = k * pairs_ + b.count;
  ++b.count;
  if (b.count >= pairs_) roomy_.erase(k);
  setPair(slot, s, e);
  return slot;
}

void FreeAreaIndex::appendBlock(Int at, Int s, Int e) {
  const Int k = blocks();
  auto [it, fresh] = blockByAt_.emplace(at, k);
  if (!fresh || (it != blockByAt_.begin() && std::prev(it)->first + blockWords() > at) ||
      (std::next(it) != blockByAt_.end() && at + blockWords() > std::next(it)->first) ||
      (firstWord_ >= at && firstWord_ < at + blockWords())) {
    broken_ = true;
    return;
  }
  if (!blocks_.empty()) blocks_.back().next = at;
  else first_ = at;
  Block b;
  b.at = at;
  b.words.assign(static_cast<std::size_t>(2 * pairs_), 0);
  blocks_.push_back(std::move(b));
  growTree();
  roomy_.insert(k);
  appendPair(k, s, e);
}

void FreeAreaIndex::growTree() {
  const Int needed = std::max<Int>(1, blocks() * pairs_);
  if (leaves_ >= needed) return;
  Int n = std::max<Int>(leaves_, 1);
  while (n < needed) n *= 2;
  leaves_ = n;
  tree_.assign(static_cast<std::size_t>(2 * n), -1);
  for (Int k = 0; k < blocks(); ++k)
    for (Int j = 0; j < count(k); ++j) {
      const Int slot = k * pairs_ + j;
      if (start(slot) >= 1) tree_[static_cast<std::size_t>(n + slot)] = end(slot) - start(slot);
    }
  for (Int i = n - 1; i >= 1; --i)
    tree_[static_cast<std::size_t>(i)] =
        std::max(tree_[static_cast<std::size_t>(2 * i)], tree_[static_cast<std::size_t>(2 * i + 1)]);
}

void FreeAreaIndex::setLength(Int slot, Int length) {
  std::size_t i = static_cast<std::size_t>(leaves_ + slot);
  if (tree_[i] == length) return;
  tree_[i] = length;
  // A node that keeps its value leaves every node above it as it was.
  for (i /= 2; i >= 1; i /= 2) {
    const Int most = std::max(tree_[2 * i], tree_[2 * i + 1]);
    if (tree_[i] == most) break;
    tree_[i] = most;
  }
}

// ---------------------------------------------------------------------------------------
// The register
// ---------------------------------------------------------------------------------------

void resetFreeAreaIndexes() {
  dropFreeAreaIndexes();
  // The count of array-10 writes only grows: what was known of the array before stays stale.
  const Int writes = freeAreaIndexes.accountWrites;
  freeAreaIndexes = FreeAreaIndexes{};
  freeAreaIndexes.accountWrites = writes;
}

void dropFreeAreaIndexes() {
  // The control-data store was cleared: array 10 counts as written.
  ++freeAreaIndexes.accountWrites;
  for (auto& [file, index] : freeAreaIndexes.files) index->drop();
  freeAreaIndexes.files.clear();
  freeAreaIndexes.watches.clear();
}

void dropFreeAreaIndex(Int file) {
  auto it = freeAreaIndexes.files.find(file);
  if (it == freeAreaIndexes.files.end()) return;
  FreeAreaIndex& index = *it->second;
  auto unwatch = [&](Int word) {
    auto w = freeAreaIndexes.watches.find(word);
    if (w != freeAreaIndexes.watches.end() && w->second.file == file) freeAreaIndexes.watches.erase(w);
  };
  unwatch(index.firstWord());
  for (Int k = 0; k < index.blocks(); ++k) unwatch(index.blockAt(k));
  index.drop();
  freeAreaIndexes.files.erase(it);
}

bool freeAreaWordsUnwatched(Int lo, Int hi) {
  auto it = freeAreaIndexes.watches.lower_bound(hi);
  return it == freeAreaIndexes.watches.begin() || std::prev(it)->second.end <= lo;
}

void keepFreeAreaIndex(std::shared_ptr<FreeAreaIndex> index) {
  const Int file = index->file();
  dropFreeAreaIndex(file);
  freeAreaIndexes.watches[index->firstWord()] = FreeAreaWatch{index->firstWord() + 1, file};
  for (Int k = 0; k < index->blocks(); ++k) watchFreeAreaBlock(*index, k);
  freeAreaIndexes.files[file] = std::move(index);
  ++freeAreaIndexes.builds;
}

void watchFreeAreaBlock(const FreeAreaIndex& index, Int k) {
  freeAreaIndexes.watches[index.blockAt(k)] = FreeAreaWatch{index.blockAt(k) + index.blockWords(), index.file()};
}

void noteWatchedWordsWritten(Int IP, Int NW) {
  // Watched ranges never overlap: those the write covers lie just below its end.
  std::vector<Int> hit;
  auto it = freeAreaIndexes.watches.lower_bound(IP + NW);
  while (it != freeAreaIndexes.watches.begin()) {
    --it;
    if (it->second.end <= IP) break;
    if (it->second.file == freeAreaIndexes.ownFile && it->first == freeAreaIndexes.ownWord) continue;
    hit.push_back(it->second.file);
  }
  for (Int file : hit) dropFreeAreaIndex(file);
}

}  // namespace pelmox
