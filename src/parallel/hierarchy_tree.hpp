// Superelement hierarchy graph of a split run's pool creation: one node per superelement type
// with its subelement pairs (type, node index) and its parent, a shared type (referenced more
// than once) having one node and a list of its parents. The graph lives in a caller's integer
// area G addressed from word 1 and never runs beyond it. Walks descend at most 13 steps below
// the top; the member for depth 14 reports and fails, so hierarchies whose top has level 15 or
// less always fit.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Values keyed by superelement type number, for the types given at construction: one slot per
// number when the numbers are compact, else the sorted numbers searched by halves. A pool of a
// thousand types looks its types up many times; a node-based map would allocate for each.
template <class V>
class TypeKeyedValues {
 public:
  TypeKeyedValues() = default;
  explicit TypeKeyedValues(std::span<const Int> types) {
    if (types.empty()) return;
    const auto [lo, hi] = std::minmax_element(types.begin(), types.end());
    *this = TypeKeyedValues(types, *lo, *hi);
  }
  // The same for a caller that knows the smallest and largest of TYPES (not empty).
  TypeKeyedValues(std::span<const Int> types, Int lowest, Int highest) {
    if (types.empty()) return;
    low_ = lowest;
    // The distance is taken unsigned: numbers from a damaged pool may lie any distance apart.
    const std::uint64_t span = static_cast<std::uint64_t>(highest) - static_cast<std::uint64_t>(lowest) + 1;
    dense_ = span != 0 && span <= 8 * static_cast<std::uint64_t>(types.size()) + 1024;
    if (dense_) {
      values_.assign(static_cast<std::size_t>(span), V{});
      present_.assign(static_cast<std::size_t>(span), 0);
      for (Int t : types) present_[static_cast<std::size_t>(static_cast<std::uint64_t>(t) - static_cast<std::uint64_t>(low_))] = 1;
    } else {
      keys_.assign(types.begin(), types.end());
      std::sort(keys_.begin(), keys_.end());
      keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
      values_.assign(keys_.size(), V{});
    }
  }
  // The value of TYPE, null when TYPE was not given.
  V* find(Int type) {
    if (dense_) {
      const std::uint64_t i = static_cast<std::uint64_t>(type) - static_cast<std::uint64_t>(low_);
      return i < present_.size() && present_[static_cast<std::size_t>(i)]
                 ? &values_[static_cast<std::size_t>(i)]
                 : nullptr;
    }
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), type);
    return at != keys_.end() && *at == type ? &values_[static_cast<std::size_t>(at - keys_.begin())] : nullptr;
  }
  // Sets the value of every type to VALUE.
  void fill(const V& value) { std::fill(values_.begin(), values_.end(), value); }

 private:
  bool dense_ = true;
  Int low_ = 0;
  std::vector<Int> keys_;
  std::vector<char> present_;
  std::vector<V> values_;
};

inline constexpr Int kGraphDepthLimit = 14;  // depth whose walk reports and fails
inline constexpr Int kParentListWords = 50;  // words of a parent list (at most 49 parents)
inline constexpr Int kGraphReserved = -77;   // word 3 of every node

// Builds the graph in G from the type table (offset list P(1..NTYP+1), entries E, an entry of
// offset j starting at E(j): type, level, ..., NSUB at word 8, subelement types from word 9)
// and the type order ORDER(1..NTYP) (ascending level, the top type last). NEXT out: the next
// free word of G. IERR -1 after "Insert failed" or "Rank update failed" (unit 6), also when G
// is too small; else left as the caller set it.
void AGRAPH(Int NTYP, std::span<const Int> P, std::span<const Int> E, std::span<const Int> ORDER,
            std::span<Int> G, Int& NEXT, Int& IERR);

// Looks for the type of task record REC (word 2) in the graph from node X (the top, 1):
// true with PARENT = the node's parent field (a type, 0 for the top, -L for a parent list at
// L) and WORD3 = its reserved word. DIST is the number of nodes whose reserved words make up
// WORD3; only 1 is supported (the one node found).
bool FIND(std::span<const Int> REC, Int X, std::span<const Int> G, Int& PARENT, Int& WORD3,
          Int DIST);

// The node of every type that FIND reaches from the top of G, found in one walk in FIND's own
// order (NODES: type -> node index, 0 where the walk did not reach the type; NODES holds the
// types asked about). False when the walk meets the depth limit: there FIND itself must be
// asked, as it reports what it meets.
bool graphNodesByType(std::span<const Int> G, TypeKeyedValues<Int>& NODES);

}  // namespace pelmox
