// Superelement hierarchy graph: see the header. The walks are one recursive routine each,
// the depth passed along; a shared node is walked once per link pass and search (walking it
// again for each reference would repeat the same work and could grow without bound).
#include "parallel/hierarchy_tree.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "control/line_helpers.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

std::string listed(std::string_view title, std::span<const Int> words) {
  std::string line = " " + std::string(title);
  for (Int w : words) line += intField(w, 8);
  return line;
}

// The graph being built: bounds-checked words of G, the next free word and the type table.
class Graph {
 public:
  Graph(std::span<Int> g, std::span<const Int> p, std::span<const Int> e) : g_(g), p_(p), e_(e) {
    // Every type of the table, as the subelement pairs name them.
    std::vector<Int> types;
    types.reserve(e.size());
    Int words = 64;  // the words of all nodes: room for their side data from the start
    for (Int t = 1; t < static_cast<Int>(p.size()); ++t) {
      const Int j = p[std::size_t(t - 1)], nsub = entry(t, 7);
      if (j >= 1 && j + 7 + std::max<Int>(0, nsub) <= static_cast<Int>(e.size())) {
        const Int* en = &e[std::size_t(j - 1)];
        types.push_back(en[0]);
        types.insert(types.end(), en + 8, en + 8 + std::max<Int>(0, nsub));
      } else {
        types.push_back(entry(t, 0));
        for (Int m = 1; m <= nsub; ++m) types.push_back(entry(t, 7 + m));
      }
      words += 2 * std::max<Int>(0, nsub) + 6;
    }
    pairsOfType_ = TypeKeyedValues<Candidate>(types);
    const auto room = static_cast<std::size_t>(std::min<Int>(words, static_cast<Int>(g_.size()) + 64));
    info_.resize(room);
    rankedNodes_.assign(room, 0);
  }

  // Word I of G; a scratch word outside it (and the graph is marked as overflowing).
  Int& at(Int i) {
    if (i < 1 || i > static_cast<Int>(g_.size())) {
      overflow_ = true;
      scratch_ = 0;
      return scratch_;
    }
    return g_[static_cast<std::size_t>(i - 1)];
  }
  // Word K (0-based) of the entry of type number T (position in the offset list).
  Int entry(Int t, Int k) const {
    const Int j = (t >= 1 && t < static_cast<Int>(p_.size())) ? p_[std::size_t(t - 1)] : 0;
    const Int i = j + k;
    return (j >= 1 && i >= 1 && i <= static_cast<Int>(e_.size())) ? e_[std::size_t(i - 1)] : 0;
  }
  std::vector<Int> entryWords(Int t, Int n) const {
    std::vector<Int> w;
    for (Int k = 0; k < n; ++k) w.push_back(entry(t, k));
    return w;
  }

  // Node of type number T at NEXT, under node X (0 for the top).
  void makeNode(Int t, Int x) {
    const Int y = next, nsub = entry(t, 7);
    const Int j = (t >= 1 && t < static_cast<Int>(p_.size())) ? p_[std::size_t(t - 1)] : 0;
    const Int words = 2 * std::max<Int>(0, nsub) + 6;
    if (y >= 1 && y - 1 + words <= static_cast<Int>(g_.size()) && j >= 1 &&
        j + 7 + std::max<Int>(0, nsub) <= static_cast<Int>(e_.size()) && x < y) {
      // The node and the entry lie whole in their areas: their words are moved directly.
      const Int* en = &e_[std::size_t(j - 1)];
      Int* node = &g_[std::size_t(y - 1)];
      node[0] = en[0];
      node[1] = en[1];
      node[2] = kGraphReserved;
      node[3] = x == 0 ? 0 : at(x);
      node[4] = x;
      node[5] = nsub;
      for (Int m = 0; m < nsub; ++m) {
        node[6 + 2 * m] = en[8 + m];
        node[7 + 2 * m] = 0;
      }
    } else {
      at(y) = entry(t, 0);
      at(y + 1) = entry(t, 1);
      at(y + 2) = kGraphReserved;
      at(y + 3) = x == 0 ? 0 : at(x);
      at(y + 4) = x;
      at(y + 5) = nsub;
      for (Int m = 1; m <= nsub; ++m) {
        at(y + 6 + 2 * (m - 1)) = entry(t, 7 + m);
        at(y + 7 + 2 * (m - 1)) = 0;
      }
    }
    next = y + 2 * nsub + 6;
    unresolved_ += std::max<Int>(0, nsub);
    // Where the insertion walk meets this node: its depth, and whether the walk looks at its
    // pairs (the top always; a child when its parent is looked at and its level is above 1).
    const NodeInfo up = x == 0 ? NodeInfo{-1, true} : info(x);
    const NodeInfo self{static_cast<std::int16_t>(std::min<Int>(up.depth + 1, INT16_MAX)),
                        x == 0 || (up.walked && at(y + 1) > 1)};
    info(y) = self;
    deepest_ = std::max<Int>(deepest_, self.depth);
    if (self.walked && self.depth < kGraphDepthLimit) {
      for (Int m = 1; m <= nsub; ++m) {
        Candidate* c = pairsOfType_.find(at(y + 6 + 2 * (m - 1)));
        if (c != nullptr && c->count++ == 0) *c = {y, m, 1};
      }
    }
  }

  // Links the first pair of type number T's type as the walk from the top would find it.
  // Where exactly one pair of that type lies in a node the walk looks at and no node lies as
  // deep as the depth limit, that pair is the walk's answer and is taken at once.
  bool insertType(Int t) {
    const Candidate* found = pairsOfType_.find(entry(t, 0));
    if (found != nullptr && found->count == 1 && deepest_ < kGraphDepthLimit) {
      const Int x = found->node, m = found->pair;
      at(x + 7 + 2 * (m - 1)) = next;
      --unresolved_;
      makeNode(t, x);
      return !overflow_;
    }
    return insert(t, 1, 0);
  }

  // Links the first pair in depth-first order whose type is that of type number T.
  bool insert(Int t, Int x, Int depth) {
    if (depth >= kGraphDepthLimit) {
      writeLine(7, " Insert14 Not yet implemented");
      const Int n = 2 * at(6) + 8;
      std::vector<Int> words;
      for (Int i = 1; i <= n && i <= static_cast<Int>(g_.size()); ++i) words.push_back(at(i));
      writeLine(7, listed("graph(insrt14):", words));
      writeLine(7, listed("rec(insrt14):", entryWords(t, entry(t, 7) + 8)));
      return false;
    }
    const Int type = entry(t, 0);
    for (Int m = 1; m <= at(x + 5) && !overflow_; ++m) {
      const Int pair = x + 6 + 2 * (m - 1);
      if (at(pair) == type) {
        at(pair + 1) = next;
        --unresolved_;
        makeNode(t, x);
        return !overflow_;
      }
      const Int child = at(pair + 1);
      if (child > 0 && at(child + 1) > 1 && insert(t, child, depth + 1)) return true;
    }
    return false;
  }

  // Records parent type P as a further parent of node Y.
  void backLink(Int p, Int y) {
    const Int field = at(y + 3);
    if (field > 0) {
      const Int l = next;
      at(l) = 3;
      at(l + 1) = field;
      at(l + 2) = p;
      at(y + 4) = 0;
      at(y + 3) = -l;
      next = l + kParentListWords;
      if (next - 1 > static_cast<Int>(g_.size())) overflow_ = true;
    } else if (field < 0) {
      const Int l = -field;
      const Int n = at(l);
      if (n >= kParentListWords) {
        writeLine(7, " Error from bcklnk, to many backward links");
        return;
      }
      at(l + n) = p;
      at(l) = n + 1;
    }
  }

  // Node of type C below X, recording P as its parent; 0 when not found.
  Int find(Int p, Int c, Int x, Int depth) {
    if (depth >= kGraphDepthLimit) {
      writeLine(6, " Find14 Not yet implemented,name" + intField(c, 8));
      return 0;
    }
    if (depth == 0) ++epoch_;
    for (Int m = 1; m <= at(x + 5) && !overflow_; ++m) {
      const Int pair = x + 6 + 2 * (m - 1), child = at(pair + 1);
      if (child == 0) continue;
      if (at(pair) == c) {
        backLink(p, child);
        return child;
      }
      if (at(child + 1) > 1 && mark(child)) {
        const Int found = find(p, c, child, depth + 1);
        if (found > 0) return found;
      }
    }
    return 0;
  }

  // Links every unresolved pair below X.
  bool rank(Int x, Int depth) {
    if (depth >= kGraphDepthLimit) {
      writeLine(6, " Ranku9 not yet implemented");
      return false;
    }
    const Int parent = at(x);
    for (Int m = 1; m <= at(x + 5) && !overflow_; ++m) {
      const Int pair = x + 6 + 2 * (m - 1);
      if (at(pair + 1) == 0) {
        const Int found = find(parent, at(pair), 1, 0);
        if (found == 0) {
          writeLine(7, " Cannot find      :" + intField(at(pair), 8));
          writeLine(7, " Referenced from  :" + intField(parent, 8));
          return false;
        }
        at(pair + 1) = found;
      }
    }
    for (Int m = 1; m <= at(x + 5) && !overflow_; ++m) {
      const Int child = at(x + 7 + 2 * (m - 1));
      if (child > 0 && at(child + 1) > 1 && !ranked(child) && !rank(child, depth + 1)) return false;
    }
    return !overflow_;
  }

  bool overflow() const { return overflow_; }
  // Whether the link pass has anything to do: with every pair linked by the insertion the
  // graph is a tree, and when no node lies as deep as the limit the pass would change nothing.
  bool needsRank() const { return unresolved_ > 0 || deepest_ >= kGraphDepthLimit || overflow_; }
  Int next = 0;

 private:
  // Whether node X is met for the first time in the current search.
  bool mark(Int x) {
    if (static_cast<std::size_t>(x) >= seen_.size()) seen_.resize(std::size_t(x) + 1, 0);
    auto& s = seen_[static_cast<std::size_t>(x)];
    if (s == epoch_) return false;
    s = epoch_;
    return true;
  }
  // Whether node X has been through the link pass already.
  bool ranked(Int x) {
    if (static_cast<std::size_t>(x) >= rankedNodes_.size()) rankedNodes_.resize(2 * std::size_t(x) + 1, 0);
    return std::exchange(rankedNodes_[static_cast<std::size_t>(x)], 1) != 0;
  }

  // Small, as there is one per word of the graph; depths beyond the walks' limit saturate.
  // Left unset when made room for: only the nodes made have their data read.
  struct NodeInfo {
    NodeInfo() {}  // deliberately no clearing
    NodeInfo(std::int16_t d, bool w) : depth(d), walked(w) {}
    std::int16_t depth;
    bool walked;
  };
  std::span<Int> g_;
  std::span<const Int> p_, e_;
  // Pairs of a type in the nodes the insertion walk looks at: the first (node, pair) and count.
  struct Candidate {
    Int node = 0, pair = 0, count = 0;
  };
  // Side data of node X, indexed by its first word.
  NodeInfo& info(Int x) {
    if (static_cast<std::size_t>(x) >= info_.size()) info_.resize(2 * std::size_t(x) + 64);
    return info_[static_cast<std::size_t>(x)];
  }
  std::vector<NodeInfo> info_;
  TypeKeyedValues<Candidate> pairsOfType_;
  Int deepest_ = 0;
  Int unresolved_ = 0;  // pairs the insertion has not linked
  std::vector<Int> seen_;
  std::vector<char> rankedNodes_;
  Int epoch_ = 0, scratch_ = 0;
  bool overflow_ = false;
};

}  // namespace

void AGRAPH(Int NTYP, std::span<const Int> P, std::span<const Int> E, std::span<const Int> ORDER,
            std::span<Int> G, Int& NEXT, Int& IERR) {
  if (NTYP < 1 || static_cast<Int>(ORDER.size()) < NTYP) {
    writeLine(6, " Insert failed");
    IERR = -1;
    return;
  }
  Graph graph(G, P, E);
  const Int top = ORDER[static_cast<std::size_t>(NTYP - 1)];
  graph.next = 1;
  graph.makeNode(top, 0);
  graph.next = 2 * graph.entry(top, 7) + 8;  // one spare word after the top node
  bool ok = !graph.overflow();
  for (Int i = NTYP - 1; i >= 1 && ok; --i) {
    ok = graph.insertType(ORDER[static_cast<std::size_t>(i - 1)]);
    if (!ok) writeLine(6, " Insert failed");
  }
  if (ok && graph.needsRank() && !graph.rank(1, 0)) {
    writeLine(6, " Rank update failed");
    ok = false;
  }
  NEXT = graph.next;
  if (!ok) IERR = -1;
}

namespace {

// Search of FIND: the node of type C below X, or 0.
Int findNode(std::span<const Int> g, Int c, Int x, Int depth, std::unordered_set<Int>& seen) {
  auto at = [&](Int i) {
    return (i >= 1 && i <= static_cast<Int>(g.size())) ? g[std::size_t(i - 1)] : Int(0);
  };
  if (depth >= kGraphDepthLimit) {
    writeLine(6, " Find14 Not yet implemented,name" + intField(c, 8));
    return 0;
  }
  for (Int m = 1; m <= at(x + 5); ++m) {
    const Int pair = x + 6 + 2 * (m - 1), child = at(pair + 1);
    if (child < 1 || child > static_cast<Int>(g.size())) continue;
    if (at(pair) == c) return child;
    if (at(child + 1) > 1 && seen.insert(child).second) {
      const Int found = findNode(g, c, child, depth + 1, seen);
      if (found > 0) return found;
    }
  }
  return 0;
}

// The walk of graphNodesByType below X; false when it meets the depth limit.
bool collectNodes(std::span<const Int> g, Int x, Int depth, std::vector<char>& seen,
                  TypeKeyedValues<Int>& nodes) {
  auto at = [&](Int i) {
    return (i >= 1 && i <= static_cast<Int>(g.size())) ? g[std::size_t(i - 1)] : Int(0);
  };
  if (depth >= kGraphDepthLimit) return false;
  bool complete = true;
  for (Int m = 1; m <= at(x + 5); ++m) {
    const Int pair = x + 6 + 2 * (m - 1), child = at(pair + 1);
    if (child < 1 || child > static_cast<Int>(g.size())) continue;
    if (Int* node = nodes.find(at(pair)); node != nullptr && *node == 0) *node = child;
    if (at(child + 1) > 1 && !std::exchange(seen[std::size_t(child)], 1))
      complete = collectNodes(g, child, depth + 1, seen, nodes) && complete;
  }
  return complete;
}

}  // namespace

bool graphNodesByType(std::span<const Int> G, TypeKeyedValues<Int>& NODES) {
  if (G.size() < 6) return false;
  if (Int* top = NODES.find(G[0])) *top = 1;
  std::vector<char> seen(G.size() + 1, 0);
  return collectNodes(G, 1, 0, seen, NODES);
}

bool FIND(std::span<const Int> REC, Int X, std::span<const Int> G, Int& PARENT, Int& WORD3,
          Int /*DIST*/) {
  if (REC.size() < 2 || G.size() < 6) return false;
  const Int type = REC[1];
  Int y = 0;
  if (X == 1 && G[0] == type) {
    y = 1;
  } else {
    std::unordered_set<Int> seen;
    y = findNode(G, type, X, 0, seen);
  }
  if (y < 1 || y + 3 > static_cast<Int>(G.size())) return false;
  PARENT = G[std::size_t(y + 2)];
  WORD3 = G[std::size_t(y + 1)];
  return true;
}

}  // namespace pelmox
