// Multilevel vertex separator (see the header). Coarse graphs, maps and sides of each level
// stay in the object between splits; vectors are only ever enlarged, so a dissection touches
// fresh memory only while its first, largest split runs.
#include "solver/ordering/multilevel_separator.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <limits>
#include <type_traits>

#include "solver/ordering/ordering_threads.hpp"

namespace pelmox {
namespace {

constexpr Int4 kCoarsenTo = 100;       // coarsening stops at this many vertices
constexpr double kSlowCoarsening = 0.95;  // ... or when a level keeps this share of them
constexpr int kInitialPasses = 10;     // refinement passes of a grown separator
constexpr int kLevelPasses = 10;       // refinement passes on each finer level
constexpr int kCutPasses = 4;
constexpr double kCutBalance = 1.05;   // a side of a bisection weighs at most this x half
// Graphs from this size get several separators. Below it the separators are short, give little
// of the factor's flops and the best of several is seldom much lighter: one separator each
// there pays for the longer climbs of the large graphs' refinement (below).
constexpr Int4 kRepeatFrom = 3000;
constexpr std::size_t kSharedLevels = 4;  // ... made below this many shared levels
constexpr std::size_t kSeparatorLevels = 1;  // levels above the graph where the cut turns separator
constexpr int kInitialTries = 4;       // separators grown on a coarsest graph          // edge-cut refinement passes of a grown bisection
// A separator refinement pass stops after twice the separator's count of moves in a row that
// bring nothing better, at least kIdleLeast, and at most kIdleMost on a graph of fewer than
// kLongClimbFrom vertices, kIdleMostLarge on a larger one. The top splits of a large 3-D mesh,
// whose separators of 500 nodes and more give most of the factor's flops, need the longer
// climb to reach a plane (300 leaves one half of the 125 K cube split by 714 nodes instead of
// 578); on the many smaller splits it finds little and costs time.
constexpr Int4 kIdleLeast = 25;
constexpr Int4 kIdleMost = 300;
constexpr Int4 kIdleMostLarge = 400;
constexpr Int4 kLongClimbFrom = 15000;

template <class V>
void ensure(V& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
}

Int4 totalWeight(const SeparatorGraph& g) {
  Int4 w = 0;
  for (Int4 v = 0; v < g.n; ++v) w += g.vwgt[v];
  return w;
}

Int4 largestDegree(const SeparatorGraph& g) {
  Int4 d = 0;
  for (Int4 v = 0; v < g.n; ++v) d = std::max(d, g.xadj[v + 1] - g.xadj[v]);
  return d;
}

// G's longest list: the one recorded with it, else found.
Int4 degreeBound(const SeparatorGraph& g) {
  return g.maxDegree >= 0 ? g.maxDegree : largestDegree(g);
}

// Indexed binary max-heap over vertex numbers; pos is -1 for vertices outside.
struct Heap {
  Int4* heap;
  Int4* pos;
  Int4* key;
  Int4 count = 0;

  bool empty() const { return count == 0; }
  bool holds(Int4 v) const { return pos[v] >= 0; }
  Int4 top() const { return heap[0]; }
  void place(Int4 i, Int4 v) {
    heap[i] = v;
    pos[v] = i;
  }
  // The moving vertex's key is read once: the stores into heap and pos cannot change it, but
  // the compiler, seeing three integer arrays, would fetch it again after each.
  void up(Int4 i) {
    const Int4 v = heap[i];
    const Int4 kv = key[v];
    while (i > 0) {
      const Int4 p = (i - 1) >> 1;
      const Int4 hp = heap[p];
      if (key[hp] >= kv) break;
      place(i, hp);
      i = p;
    }
    place(i, v);
  }
  void down(Int4 i) {
    const Int4 v = heap[i];
    const Int4 kv = key[v];
    for (;;) {
      Int4 c = 2 * i + 1;
      if (c >= count) break;
      Int4 hc = heap[c], kc = key[hc];
      if (c + 1 < count) {
        // The larger child, chosen without a branch (which is larger follows no pattern).
        const Int4 h1 = heap[c + 1], k1 = key[h1];
        const bool right = k1 > kc;
        c += right;
        hc = right ? h1 : hc;
        kc = right ? k1 : kc;
      }
      if (kc <= kv) break;
      place(i, hc);
      i = c;
    }
    place(i, v);
  }
  void insert(Int4 v, Int4 k) {
    key[v] = k;
    heap[count] = v;
    pos[v] = count;
    up(count++);
  }
  void update(Int4 v, Int4 k) {
    const Int4 old = key[v];
    key[v] = k;
    if (k > old) up(pos[v]);
    else if (k < old) down(pos[v]);
  }
  void remove(Int4 v) {
    const Int4 i = pos[v];
    pos[v] = -1;
    --count;
    if (i == count) return;
    const Int4 last = heap[count];
    place(i, last);
    up(i);
    down(pos[last]);
  }
  Int4 pop() {
    const Int4 v = heap[0];
    remove(v);
    return v;
  }
  void clear() {
    for (Int4 i = 0; i < count; ++i) pos[heap[i]] = -1;
    count = 0;
  }
};

// The best state of one refinement pass: the lowest value (cut or separator weight), then the
// smaller imbalance, and the swap count at which it was met. `met` records a state and says
// whether the pass goes on: false once `limit` swaps in a row brought nothing better.
struct PassBest {
  Int4 value, diff, swaps = 0, idle = 0;
  bool met(bool admissible, Int4 v, Int4 d, Int4 nswaps, Int4 limit) {
    if (admissible && (v < value || (v == value && d < diff))) {
      value = v;
      diff = d;
      swaps = nswaps;
      idle = 0;
      return true;
    }
    return ++idle <= limit;
  }
};

// The best separator of the runs of a split met so far: the lightest, then the best balanced,
// the earlier of equals.
struct BestRun {
  Int4 sep = 0, diff = 0;
  bool any = false;
  // Whether the separator WHERE of G is better than every one met before (it is then kept).
  bool better(const SeparatorGraph& g, const Int4* where) {
    Int4 pw[3] = {0, 0, 0};
    for (Int4 v = 0; v < g.n; ++v) pw[where[v]] += g.vwgt[v];
    const Int4 d = std::abs(pw[0] - pw[1]);
    if (any && (pw[2] > sep || (pw[2] == sep && d >= diff))) return false;
    any = true;
    sep = pw[2];
    diff = d;
    return true;
  }
};

}  // namespace

SeparatorGraph MultilevelSeparator::Level::view() const {
  return {n, xadj.data(), adjncy.data(), adjwgt.data(), vwgt.data(), maxDegree};
}

std::uint32_t MultilevelSeparator::random() {
  // xorshift64*: a fixed sequence from the seed of each split.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return static_cast<std::uint32_t>((state_ * 2685821657736338717ULL) >> 32);
}

Int4* MultilevelSeparator::whereAt(std::size_t depth, Int4* fine) {
  if (depth == 0) return fine;
  if (wheres_.size() <= depth) wheres_.resize(depth + 1);
  ensure(wheres_[depth], std::size_t(levelAt(depth - 1).n));
  return wheres_[depth].data();
}

SeparatorGraph MultilevelSeparator::graphAt(std::size_t depth, const SeparatorGraph& fine) const {
  return depth == 0 ? fine : levelAt(depth - 1).view();
}

std::size_t MultilevelSeparator::coarsenFrom(std::size_t depth, const SeparatorGraph& g,
                                             std::size_t maxLevels) {
  SeparatorGraph cur = graphAt(depth, g);
  for (std::size_t k = 0; k < maxLevels && cur.n > kCoarsenTo; ++k) {
    if (levels_.size() <= depth) levels_.resize(depth + 1), cmaps_.resize(depth + 1);
    const Int4 cn = coarsen(cur, cmaps_[depth], levels_[depth]);
    if (cn > kSlowCoarsening * cur.n) break;
    cur = levels_[depth].view();
    ++depth;
  }
  return depth;
}

void MultilevelSeparator::uncoarsenTo(std::size_t from, std::size_t to, const SeparatorGraph& g,
                                      Int4* where, bool separator) {
  for (std::size_t d = from; d-- > to;) {
    const SeparatorGraph fine = graphAt(d, g);
    const Int4* cmap = cmapAt(d).data();
    const Int4* coarse = whereAt(d + 1, where);
    Int4* w = whereAt(d, where);
    // A cut refined on the coarse level leaves its cut weights behind: a fine vertex whose
    // coarse vertex has no edge across has none either, and is not summed again.
    const Int4 coarseCount = levelAt(d).n;
    const bool known =
        !separator && positiveEdges_ && cutEdOf_ == coarse && cutEdCount_ == coarseCount;
    if (known) {
      ensure(coarseCrosses_, std::size_t(coarseCount));
      for (Int4 c = 0; c < coarseCount; ++c)
        coarseCrosses_[std::size_t(c)] = ed_[2 * std::size_t(c) + 1] > 0;
    }
    for (Int4 v = 0; v < fine.n; ++v) w[v] = coarse[cmap[v]];
    if (separator) {
      refine(fine, w, kLevelPasses);
    } else {
      const ProjectedCut projected{cmap, coarseCrosses_.data(),
                                   d == 0 ? nullptr : levelAt(d - 1).edgeWeightSum.data()};
      refineCut(fine, w, kCutPasses, known ? &projected : nullptr);
    }
  }
}

const MultilevelSeparator::Level& MultilevelSeparator::levelAt(std::size_t d) const {
  return d < sharedDepth_ ? parent_->levels_[d] : levels_[d];
}

const std::vector<Int4>& MultilevelSeparator::cmapAt(std::size_t d) const {
  return d < sharedDepth_ ? parent_->cmaps_[d] : cmaps_[d];
}

void MultilevelSeparator::finishRun(std::size_t bottom, std::size_t middle,
                                    const SeparatorGraph& g, Int4* where, const Int4* seeds) {
  const SeparatorGraph h = graphAt(middle, g);
  Int4* target = whereAt(middle, where);
  const std::size_t sepDepth = std::min(middle, kSeparatorLevels);
  initialBisection(graphAt(bottom, g), whereAt(bottom, where), seeds);
  uncoarsenTo(bottom, middle, g, where, false);
  if (bottom == middle) refineCut(h, target, kCutPasses);
  // The cut becomes a separator a level above the graph, refined on the way up.
  uncoarsenTo(middle, sepDepth, g, where, false);
  separatorFromCut(graphAt(sepDepth, g), whereAt(sepDepth, where));
  refine(graphAt(sepDepth, g), whereAt(sepDepth, where), kLevelPasses);
  uncoarsenTo(sepDepth, 0, g, where, true);
}

Int4 MultilevelSeparator::split(const SeparatorGraph& given, Int4* where, int threads) {
  state_ = control_.seed ? control_.seed : 1;
  cutEdOf_ = nullptr;
  sharedDepth_ = 0;
  if (given.n == 0) return 0;
  // The longest list, which sizes the refinements' lists of a vertex's neighbours, found once
  // here for the graph (each coarse level records its own as it is built).
  SeparatorGraph g = given;
  g.maxDegree = largestDegree(given);
  positiveEdges_ =
      !g.adjwgt || std::all_of(g.adjwgt, g.adjwgt + g.xadj[g.n], [](Int4 w) { return w > 0; });
  maxVertexWeight_ = Int4(1.5 * double(totalWeight(g)) / kCoarsenTo) + 1;

  // levels_[d] is the graph of depth d+1, cmaps_[d] maps depth d onto it. A large graph is
  // coarsened a few levels once; there several separators are made, each from a coarsening
  // of its own, and the smallest carried back up.
  std::size_t middle = 0;
  const int runs = g.n < kRepeatFrom ? 1 : std::max(1, control_.separatorsTried);
  if (runs > 1) middle = coarsenFrom(0, g, kSharedLevels);
  if (runs > 1 && threads > 1 && separatorRunsInThreads)
    return splitInThreads(g, where, middle, runs, threads);
  // Each run ends with a separator of G; the lightest (then the best balanced) is kept.
  BestRun best;
  if (runs > 1) ensure(finalBest_, std::size_t(g.n));
  for (int r = 0; r < runs; ++r) {
    const std::size_t bottom = coarsenFrom(middle, g, std::size_t(-1));
    finishRun(bottom, middle, g, where, nullptr);
    if (runs == 1) break;
    if (best.better(g, where)) std::copy(where, where + g.n, finalBest_.begin());
  }
  if (runs > 1) std::copy(finalBest_.begin(), finalBest_.begin() + g.n, where);
  Int4 sep = 0;
  for (Int4 v = 0; v < g.n; ++v)
    if (where[v] == 2) sep += g.vwgt[v];
  return sep;
}

Int4 MultilevelSeparator::splitInThreads(const SeparatorGraph& g, Int4* where,
                                         std::size_t middle, int runs, int threads) {
  // The generator is drawn from only by the coarsening and the seeds of the grown separators:
  // each run's coarsening and seeds are drawn here, in the order of the runs, by the separator
  // that makes the run (this one the first, a helper of its own each other), which then goes
  // on from them alone.
  while (int(helpers_.size()) < runs - 1) helpers_.push_back(std::make_unique<MultilevelSeparator>(control_));
  std::vector<std::size_t> bottoms(static_cast<std::size_t>(runs));
  std::vector<std::array<Int4, kInitialTries>> seeds(static_cast<std::size_t>(runs));
  for (int r = 0; r < runs; ++r) {
    MultilevelSeparator& m = r == 0 ? *this : *helpers_[std::size_t(r) - 1];
    if (r > 0) {
      m.parent_ = this;
      m.sharedDepth_ = middle;
      m.state_ = state_;
      m.cutEdOf_ = nullptr;
      m.positiveEdges_ = positiveEdges_;
      m.maxVertexWeight_ = maxVertexWeight_;
      if (m.levels_.size() < middle) m.levels_.resize(middle), m.cmaps_.resize(middle);
      ensure(m.runWhere_, std::size_t(g.n));
    }
    bottoms[std::size_t(r)] = m.coarsenFrom(middle, g, std::size_t(-1));
    const Int4 n = m.graphAt(bottoms[std::size_t(r)], g).n;
    for (Int4& seed : seeds[std::size_t(r)]) seed = Int4(m.random() % std::uint32_t(n));
    if (r > 0) state_ = m.state_;
  }
  std::atomic<int> next{0};
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(runs));
  auto work = [&] {
    for (int r; (r = next.fetch_add(1)) < runs;) {
      MultilevelSeparator& m = r == 0 ? *this : *helpers_[std::size_t(r) - 1];
      try {
        m.finishRun(bottoms[std::size_t(r)], middle, g, r == 0 ? where : m.runWhere_.data(),
                    seeds[std::size_t(r)].data());
      } catch (...) {
        failures[std::size_t(r)] = std::current_exception();
      }
    }
  };
  runOnThreads(std::min(threads, runs), work);
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
  // Chosen in the order of the runs, as one after the other.
  BestRun best;
  int chosen = 0;
  for (int r = 0; r < runs; ++r)
    if (best.better(g, r == 0 ? where : helpers_[std::size_t(r) - 1]->runWhere_.data())) chosen = r;
  if (chosen > 0) {
    const Int4* w = helpers_[std::size_t(chosen) - 1]->runWhere_.data();
    std::copy(w, w + g.n, where);
  }
  return best.sep;
}

Int4 MultilevelSeparator::coarsen(const SeparatorGraph& g, std::vector<Int4>& cmap,
                                  Level& coarse) {
  const Int4 n = g.n;
  ensure(order_, std::size_t(n));
  ensure(match_, std::size_t(n));
  ensure(cmap, std::size_t(n));
  // Visit order: a seeded shuffle, then stably by increasing degree, so that vertices with few
  // choices are matched first.
  // Each entry carries its vertex's degree (high word) beside the vertex, so that the sort
  // reads the shuffle in sequence.
  ensure(shuffled_, std::size_t(n));
  std::uint64_t* shuffled = shuffled_.data();
  Int4 maxDegree = 0;
  for (Int4 v = 0; v < n; ++v) {
    const Int4 degree = g.xadj[v + 1] - g.xadj[v];
    maxDegree = std::max(maxDegree, degree);
    shuffled[v] = std::uint64_t(degree) << 32 | std::uint32_t(v);
  }
  for (Int4 i = n - 1; i > 0; --i) std::swap(shuffled[i], shuffled[random() % std::uint32_t(i + 1)]);
  degreeCount_.assign(std::size_t(maxDegree) + 2, 0);
  for (Int4 i = 0; i < n; ++i) ++degreeCount_[std::size_t(shuffled[i] >> 32) + 1];
  for (Int4 d = 1; d <= maxDegree + 1; ++d) degreeCount_[std::size_t(d)] += degreeCount_[std::size_t(d) - 1];
  for (Int4 i = 0; i < n; ++i)
    order_[std::size_t(degreeCount_[shuffled[i] >> 32]++)] = Int4(shuffled[i] & 0xffffffffu);

  Int4* match = match_.data();
  for (Int4 v = 0; v < n; ++v) match[v] = -1;
  for (Int4 i = 0; i < n; ++i) {
    const Int4 v = order_[std::size_t(i)];
    if (match[v] >= 0) continue;
    Int4 best = v, bestWeight = -1;
    // Without edge weights every edge is equally heavy: the first free neighbour is taken.
    const bool firstFree = !control_.heavyEdge || !g.adjwgt;
    if (firstFree) {
      for (Int4 k = g.xadj[v]; k < g.xadj[v + 1]; ++k) {
        const Int4 u = g.adjncy[k];
        if (match[u] >= 0 || g.vwgt[v] + g.vwgt[u] > maxVertexWeight_) continue;
        const Int4 w = g.adjwgt ? g.adjwgt[k] : 1;
        if (w > bestWeight) {
          best = u;
          bestWeight = w;
          break;
        }
      }
    } else {
      // The heaviest edge to a free neighbour, the first of equals, chosen without a branch:
      // whether a neighbour is free and heavier follows no pattern.
      const Int4 wv = g.vwgt[v];
      for (Int4 k = g.xadj[v]; k < g.xadj[v + 1]; ++k) {
        const Int4 u = g.adjncy[k], w = g.adjwgt[k];
        const bool better =
            (match[u] < 0) & (wv + g.vwgt[u] <= maxVertexWeight_) & (w > bestWeight);
        best = better ? u : best;
        bestWeight = better ? w : bestWeight;
      }
    }
    match[v] = best;
    match[best] = v;
  }

  Int4 cn = 0;
  for (Int4 v = 0; v < n; ++v)
    if (match[v] >= v) cmap[std::size_t(v)] = cmap[std::size_t(match[v])] = cn++;
  if (cn > kSlowCoarsening * n) return cn;

  const Int4 edges = g.xadj[n];
  ensure(coarse.xadj, std::size_t(cn) + 1);
  ensure(coarse.vwgt, std::size_t(cn));
  ensure(coarse.adjncy, std::size_t(edges));
  ensure(coarse.adjwgt, std::size_t(edges));
  ensure(coarse.edgeWeightSum, std::size_t(cn));
  if (mark_.size() < std::size_t(cn)) mark_.resize(std::size_t(cn), -1);
  Int4* mark = mark_.data();
  Int4* cadj = coarse.adjncy.data();
  Int4* cwgt = coarse.adjwgt.data();
  const Int4* const xadj = g.xadj;
  const Int4* const adjncy = g.adjncy;
  const Int4* const adjwgt = g.adjwgt;
  Int4 top = 0, longest = 0;
  // The neighbours of fine vertex F join the list of coarse vertex C. The code is laid out once
  // for the first member of a pair and once for the second (MEMBER tells them apart): the first
  // one's neighbours are mostly new to the list, the second one's mostly in it already, and
  // each copy's test is then predicted on its own.
  // WEIGHTED says whether the graph has edge weights, so that the test is made once per graph.
  auto join = [&](auto member, auto weighted, Int4 c, Int4 f) {
    (void)member;
    for (Int4 k = xadj[f]; k < xadj[f + 1]; ++k) {
      const Int4 cu = cmap[std::size_t(adjncy[k])];
      if (cu == c) continue;
      const Int4 w = weighted ? adjwgt[k] : 1;
      if (mark[cu] < 0) {
        mark[cu] = top;
        cadj[top] = cu;
        cwgt[top++] = w;
      } else {
        cwgt[mark[cu]] += w;
      }
    }
  };
  auto build = [&](auto weighted) {
    for (Int4 v = 0; v < n; ++v) {
      if (match[v] < v) continue;
      const Int4 c = cmap[std::size_t(v)];
      coarse.xadj[std::size_t(c)] = top;
      Int4 weight = g.vwgt[v];
      join(std::integral_constant<int, 0>{}, weighted, c, v);
      if (match[v] != v) {
        weight += g.vwgt[match[v]];
        join(std::integral_constant<int, 1>{}, weighted, c, match[v]);
      }
      coarse.vwgt[std::size_t(c)] = weight;
      Int4 sum = 0;
      for (Int4 k = coarse.xadj[std::size_t(c)]; k < top; ++k) mark[cadj[k]] = -1, sum += cwgt[k];
      coarse.edgeWeightSum[std::size_t(c)] = sum;
      longest = std::max(longest, top - coarse.xadj[std::size_t(c)]);
    }
  };
  if (adjwgt) build(std::true_type{});
  else build(std::false_type{});
  coarse.xadj[std::size_t(cn)] = top;
  coarse.n = cn;
  coarse.maxDegree = longest;
  return cn;
}

void MultilevelSeparator::growSides(const SeparatorGraph& g, Int4 seed, Int4* where) {
  const Int4 n = g.n;
  ensure(queue_, std::size_t(n));
  Int4* queue = queue_.data();
  for (Int4 v = 0; v < n; ++v) where[v] = 1;
  const Int4 half = totalWeight(g) / 2;
  Int4 weight0 = 0, head = 0, tail = 0, scan = 0;
  auto take = [&](Int4 v) {
    where[v] = 0;
    weight0 += g.vwgt[v];
    queue[tail++] = v;
  };
  take(seed);
  while (weight0 < half) {
    if (head == tail) {  // the component is used up: go on from the next vertex left
      while (scan < n && where[scan] != 1) ++scan;
      if (scan == n) break;
      take(scan);
      continue;
    }
    const Int4 v = queue[head++];
    for (Int4 k = g.xadj[v]; k < g.xadj[v + 1] && weight0 < half; ++k)
      if (where[g.adjncy[k]] == 1) take(g.adjncy[k]);
  }
}

void MultilevelSeparator::separatorFromCut(const SeparatorGraph& g, Int4* where) {
  const Int4 n = g.n;
  // A vertex is on the boundary when an edge leaves its side; the cut weights of a refined cut
  // say so at once (every edge weighs something).
  const bool known = positiveEdges_ && cutEdOf_ == where && cutEdCount_ == n;
  cutEdOf_ = nullptr;  // the sides change without their cut weights
  ensure(onBoundary_, std::size_t(n));
  unsigned char* onBoundary = onBoundary_.data();
  // The lighter of the two boundaries becomes the separator.
  Int4 boundary[2] = {0, 0};
  for (Int4 v = 0; v < n; ++v) {
    bool crosses = false;
    if (known) {
      crosses = ed_[2 * std::size_t(v) + 1] > 0;
    } else {
      for (Int4 k = g.xadj[v]; k < g.xadj[v + 1] && !crosses; ++k)
        crosses = where[g.adjncy[k]] != where[v];
    }
    onBoundary[v] = crosses;
    if (crosses) boundary[where[v]] += g.vwgt[v];
  }
  const Int4 side = boundary[0] <= boundary[1] ? 0 : 1;
  for (Int4 v = 0; v < n; ++v)
    if (where[v] == side && onBoundary[v]) where[v] = 2;
}

Int4 MultilevelSeparator::refineCut(const SeparatorGraph& g, Int4* where, int passes,
                                    const ProjectedCut* projected) {
  return g.adjwgt ? refineCutWith<true>(g, where, passes, projected)
                  : refineCutWith<false>(g, where, passes, projected);
}

template <bool Weighted>
Int4 MultilevelSeparator::refineCutWith(const SeparatorGraph& g, Int4* where, int passes,
                                        const ProjectedCut* projected) {
  const Int4 n = g.n;
  ensure(ed_, 2 * std::size_t(n));
  for (int s = 0; s < 2; ++s) {
    ensure(heapKey_[s], std::size_t(n));
    ensure(heap_[s], std::size_t(n));
    if (heapPos_[s].size() < std::size_t(n)) heapPos_[s].resize(std::size_t(n), -1);
  }
  ensure(moved_, std::size_t(n));
  ensure(swaps_, std::size_t(n));
  // A moving vertex's edges by the side of the neighbour: each list at most a degree long.
  const Int4 maxDegree = degreeBound(g);
  ensure(neighbours_, 2 * std::size_t(maxDegree));
  Int4* const toSide = neighbours_.data();
  Int4* const fromSide = toSide + maxDegree;
  Heap q[2] = {{heap_[0].data(), heapPos_[0].data(), heapKey_[0].data()},
               {heap_[1].data(), heapPos_[1].data(), heapKey_[1].data()}};
  const Int4* vwgt = g.vwgt;
  const Int4* xadj = g.xadj;
  const Int4* adjncy = g.adjncy;
  const Int4* const adjwgt = g.adjwgt;
  auto edgeWeight = [adjwgt](Int4 k) { return Weighted ? adjwgt[k] : 1; };
  // ed_[2v] = weight of v's edges within its side, ed_[2v+1] across.
  Int4* ed = ed_.data();
  Int4* moved = moved_.data();
  Int4 pw[2] = {0, 0}, cut = 0;
  for (Int4 v = 0; v < n; ++v) {
    pw[where[v]] += vwgt[v];
    Int4 e[2] = {0, 0};  // by the neighbour's side
    if (projected && !projected->coarseCrosses[projected->cmap[v]]) {
      // Every neighbour lies on v's side.
      if (projected->edgeWeightSum) e[where[v]] = projected->edgeWeightSum[v];
      else if (!g.adjwgt) e[where[v]] = xadj[v + 1] - xadj[v];
      else for (Int4 k = xadj[v]; k < xadj[v + 1]; ++k) e[where[v]] += g.adjwgt[k];
    } else {
      // By side in registers, as in the separator refinement.
      Int4 e1 = 0, all = 0;
      for (Int4 k = xadj[v]; k < xadj[v + 1]; ++k) {
        const Int4 w = edgeWeight(k);
        all += w;
        e1 += w & -Int4(where[adjncy[k]] == 1);
      }
      e[0] = all - e1;
      e[1] = e1;
    }
    ed[2 * v] = e[where[v]];
    ed[2 * v + 1] = e[1 - where[v]];
    cut += e[1 - where[v]];
  }
  cut /= 2;
  const Int4 total = pw[0] + pw[1];
  const Int4 maxPart = std::max(Int4(kCutBalance * 0.5 * total), total / 2 + maxVertexWeight_);
  for (int pass = 0; pass < passes; ++pass) {
    ++pass_;
    const Int4 startCut = cut;
    for (Int4 v = 0; v < n; ++v)
      if (ed[2 * v + 1] > 0) q[where[v]].insert(v, ed[2 * v + 1] - ed[2 * v]);
    PassBest best{cut, std::abs(pw[0] - pw[1])};
    Int4 nswaps = 0;
    const Int4 limit = std::min<Int4>(std::max<Int4>(n / 100, 15), 100);
    for (;;) {
      const int from = pw[0] >= pw[1] ? 0 : 1;
      if (q[from].empty()) break;
      const Int4 v = q[from].pop();
      const int to = 1 - from;
      cut -= ed[2 * v + 1] - ed[2 * v];
      std::swap(ed[2 * v], ed[2 * v + 1]);
      where[v] = to;
      pw[from] -= vwgt[v];
      pw[to] += vwgt[v];
      moved[v] = pass_;
      swaps_[std::size_t(nswaps++)] = v;
      // The neighbours' sides follow no pattern: their edges are sorted by side into lists
      // without a branch. Each side's vertices live in that side's heap alone, so the two lists
      // worked one after the other, each in the neighbours' order, leave the heaps as one
      // walk in that order would.
      // Word-wide counts, so that no list index is widened at each edge.
      std::ptrdiff_t nto = 0, nfrom = 0;
      for (Int4 k = xadj[v], end = xadj[v + 1]; k < end; ++k) {
        const bool same = where[adjncy[k]] == to;
        toSide[nto] = k;
        fromSide[nfrom] = k;
        nto += same;
        nfrom += !same;
      }
      // W is added to a neighbour's weight within its side (so taken from across) by the
      // edges of the side V moved to, and taken from it by the others.
      auto follow = [&](const Int4* edges, std::ptrdiff_t count, int su, Int4 towardsOwn) {
        for (std::ptrdiff_t i = 0; i < count; ++i) {
          const Int4 k = edges[i];
          const Int4 u = adjncy[k];
          const Int4 w = edgeWeight(k) * towardsOwn;
          Int4* const eu = ed + 2 * std::ptrdiff_t(u);
          eu[0] += w;
          eu[1] -= w;
          if (moved[u] == pass_) continue;
          if (q[su].holds(u)) {
            if (eu[1] > 0) q[su].update(u, eu[1] - eu[0]);
            else q[su].remove(u);
          } else if (eu[1] > 0) {
            q[su].insert(u, eu[1] - eu[0]);
          }
        }
      };
      follow(toSide, nto, to, 1);
      follow(fromSide, nfrom, from, -1);
      const bool fits = std::max(pw[0], pw[1]) <= maxPart;
      if (!best.met(fits, cut, std::abs(pw[0] - pw[1]), nswaps, limit)) break;
    }
    q[0].clear();
    q[1].clear();
    while (nswaps > best.swaps) {
      const Int4 v = swaps_[std::size_t(--nswaps)];
      const int to = 1 - where[v];
      cut -= ed[2 * v + 1] - ed[2 * v];
      std::swap(ed[2 * v], ed[2 * v + 1]);
      pw[where[v]] -= vwgt[v];
      pw[to] += vwgt[v];
      where[v] = to;
      for (Int4 k = xadj[v]; k < xadj[v + 1]; ++k) {
        const Int4 u = adjncy[k];
        const Int4 w = edgeWeight(k);
        if (where[u] == to) ed[2 * u] += w, ed[2 * u + 1] -= w;
        else ed[2 * u] -= w, ed[2 * u + 1] += w;
      }
    }
    if (cut >= startCut) break;
  }
  cutEdOf_ = where;
  cutEdCount_ = n;
  return cut;
}

void MultilevelSeparator::initialBisection(const SeparatorGraph& g, Int4* where,
                                           const Int4* seeds) {
  const Int4 n = g.n;
  ensure(best_, std::size_t(n));
  ensure(trial_, std::size_t(n));
  Int4 bestCut = 0;
  for (int t = 0; t < kInitialTries; ++t) {
    const Int4 seed = seeds ? seeds[t] : Int4(random() % std::uint32_t(n));
    growSides(g, seed, trial_.data());
    const Int4 cut = refineCut(g, trial_.data(), kCutPasses);
    if (t == 0 || cut < bestCut) {
      bestCut = cut;
      std::copy(trial_.begin(), trial_.begin() + n, best_.begin());
    }
  }
  std::copy(best_.begin(), best_.begin() + n, where);
}

void MultilevelSeparator::refine(const SeparatorGraph& g, Int4* where, int passes) {
  cutEdOf_ = nullptr;  // ed_ takes separator weights
  if (g.n == 0) return;
  // The finest graph of a model whose nodes all carry the same freedoms has vertices of one
  // weight: its sweeps then add a constant instead of looking up each neighbour's weight.
  const Int4 common = g.vwgt[0];
  const bool equal = control_.equalWeights &&
                     std::all_of(g.vwgt, g.vwgt + g.n, [common](Int4 w) { return w == common; });
  if (equal) refineWith<true>(g, where, passes, common);
  else refineWith<false>(g, where, passes, common);
}

template <bool Equal>
void MultilevelSeparator::refineWith(const SeparatorGraph& g, Int4* where, int passes,
                                     Int4 common) {
  const Int4 n = g.n;
  ensure(ed_, 2 * std::size_t(n));
  for (int s = 0; s < 2; ++s) {
    ensure(heapKey_[s], std::size_t(n));
    ensure(heap_[s], std::size_t(n));
    if (heapPos_[s].size() < std::size_t(n)) heapPos_[s].resize(std::size_t(n), -1);
  }
  ensure(moved_, std::size_t(n));
  // A vertex leaves the separator at most once a pass and enters it at most twice.
  ensure(swaps_, 3 * std::size_t(n));
  ensure(swapFrom_, 3 * std::size_t(n));
  // Lists of a moving vertex's neighbours by side, and of the separator neighbours of one that
  // comes in: each at most a degree long.
  const Int4 maxDegree = degreeBound(g);
  ensure(neighbours_, 3 * std::size_t(maxDegree));
  Int4* const inSeparator = neighbours_.data();
  Int4* const onOther = inSeparator + maxDegree;
  Int4* const touched = onOther + maxDegree;
  Heap q[2] = {{heap_[0].data(), heapPos_[0].data(), heapKey_[0].data()},
               {heap_[1].data(), heapPos_[1].data(), heapKey_[1].data()}};
  Int4* ed = ed_.data();
  Int4* moved = moved_.data();
  const Int4* const vwgt = g.vwgt;
  const Int4* xadj = g.xadj;
  const Int4* adjncy = g.adjncy;
  auto weight = [vwgt, common](Int4 v) { return Equal ? common : vwgt[v]; };

  Int4 pw[3] = {0, 0, 0};
  for (Int4 v = 0; v < n; ++v) pw[where[v]] += weight(v);
  const Int4 maxPart = Int4(control_.balance * 0.5 * (pw[0] + pw[1] + pw[2]));
  // Sums by the neighbour's side, without a branch on it (the sides are unpredictable) and in
  // registers: an array indexed by the side would chain every addition through memory when
  // neighbours lie on one side, as most do.
  auto sideWeights = [&](Int4 v) {
    Int4 e0 = 0, e1 = 0;
    for (const Int4 *a = adjncy + xadj[v], *const end = adjncy + xadj[v + 1]; a != end; ++a) {
      const Int4 u = *a;
      const Int4 side = where[u];
      if constexpr (Equal) {  // counts, weighed once at the end
        e0 += side == 0;
        e1 += side & 1;
      } else {
        const Int4 w = vwgt[u];
        e0 += w & ((side - 1) >> 31);  // all ones for side 0 alone (sides are 0, 1 or 2)
        e1 += w & -(side & 1);
      }
    }
    ed[2 * v] = Equal ? e0 * common : e0;
    ed[2 * v + 1] = Equal ? e1 * common : e1;
  };

  for (int pass = 0; pass < passes; ++pass) {
    ++pass_;
    if (pass_ == std::numeric_limits<Int4>::max()) {
      std::fill(moved_.begin(), moved_.end(), 0);
      pass_ = 1;
    }
    const Int4 startSep = pw[2];
    Int4 nsep = 0;
    for (Int4 v = 0; v < n; ++v) {
      if (where[v] != 2) continue;
      ++nsep;
      sideWeights(v);
      q[0].insert(v, weight(v) - ed[2 * v + 1]);
      q[1].insert(v, weight(v) - ed[2 * v]);
    }
    const Int4 most = n >= kLongClimbFrom ? kIdleMostLarge : kIdleMost;
    const Int4 limit = std::min<Int4>(std::max<Int4>(2 * nsep, kIdleLeast), most);
    PassBest best{pw[2], pw[0] > pw[1] ? pw[0] - pw[1] : pw[1] - pw[0]};
    Int4 nswaps = 0;
    while (!q[0].empty() || !q[1].empty()) {
      int to;
      if (!control_.twoSided || std::max(pw[0], pw[1]) > maxPart) {
        to = pw[0] < pw[1] ? 0 : 1;
        if (q[to].empty()) break;
      } else if (q[0].empty()) {
        to = 1;
      } else if (q[1].empty()) {
        to = 0;
      } else {
        const Int4 g0 = q[0].key[q[0].top()], g1 = q[1].key[q[1].top()];
        to = g0 > g1 ? 0 : g1 > g0 ? 1 : (pw[0] < pw[1] ? 0 : 1);
        if (pw[to] + weight(q[to].top()) > maxPart) to = 1 - to;
      }
      const int other = 1 - to;
      const Int4 v = q[to].pop();
      if (q[other].holds(v)) q[other].remove(v);
      moved[v] = pass_;
      if (pw[to] + weight(v) > maxPart) continue;

      // v leaves the separator for side TO; its neighbours on the other side come in.
      where[v] = to;
      pw[2] -= weight(v);
      pw[to] += weight(v);
      swaps_[std::size_t(nswaps)] = v;
      swapFrom_[std::size_t(nswaps++)] = 2;
      // The neighbours' sides follow no pattern: they are sorted into lists without a branch,
      // and the lists worked through in the neighbours' order.
      // The counts are word-wide and the lists read through pointers, so that no index is
      // widened at each neighbour; edTo and edOther are ED shifted to the sides' words.
      Int4* const edTo = ed + to;
      Int4* const edOther = ed + other;
      std::ptrdiff_t nin = 0, non = 0;
      for (const Int4 *a = adjncy + xadj[v], *const end = adjncy + xadj[v + 1]; a != end; ++a) {
        const Int4 u = *a, su = where[u];
        inSeparator[nin] = u;
        onOther[non] = u;
        nin += su == 2;
        non += su == other;
      }
      for (std::ptrdiff_t i = 0; i < nin; ++i) {
        const Int4 u = inSeparator[i];
        Int4& e = edTo[2 * std::ptrdiff_t(u)];
        e += weight(v);
        if (q[other].holds(u)) q[other].update(u, weight(u) - e);
      }
      for (std::ptrdiff_t i = 0; i < non; ++i) {
        const Int4 u = onOther[i];
        if (where[u] != other) continue;  // listed twice: it came in already
        where[u] = 2;
        pw[other] -= weight(u);
        pw[2] += weight(u);
        swaps_[std::size_t(nswaps)] = u;
        swapFrom_[std::size_t(nswaps++)] = other;
        // Its side weights, and its separator neighbours, in one sweep (U is no neighbour of
        // its own: the graphs have no self loops).
        Int4 e0 = 0, e1 = 0;
        std::ptrdiff_t nt = 0;
        for (const Int4 *a = adjncy + xadj[u], *const end = adjncy + xadj[u + 1]; a != end;
             ++a) {
          const Int4 x = *a;
          const Int4 side = where[x];
          if constexpr (Equal) {
            e0 += side == 0;
            e1 += side & 1;
          } else {
            const Int4 w = vwgt[x];
            e0 += w & ((side - 1) >> 31);
            e1 += w & -(side & 1);
          }
          touched[nt] = x;
          nt += side >> 1;  // 1 for the separator alone (sides are 0, 1 or 2)
        }
        ed[2 * u] = Equal ? e0 * common : e0;
        ed[2 * u + 1] = Equal ? e1 * common : e1;
        if (moved[u] != pass_) q[to].insert(u, weight(u) - ed[2 * u + other]);
        for (std::ptrdiff_t t = 0; t < nt; ++t) {
          const Int4 x = touched[t];
          Int4& e = edOther[2 * std::ptrdiff_t(x)];
          e -= weight(u);
          if (q[to].holds(x)) q[to].update(x, weight(x) - e);
        }
      }
      const Int4 diff = pw[0] > pw[1] ? pw[0] - pw[1] : pw[1] - pw[0];
      if (!best.met(true, pw[2], diff, nswaps, limit)) break;
    }
    q[0].clear();
    q[1].clear();
    // Back to the best state met.
    while (nswaps > best.swaps) {
      --nswaps;
      const Int4 x = swaps_[std::size_t(nswaps)];
      pw[where[x]] -= weight(x);
      where[x] = swapFrom_[std::size_t(nswaps)];
      pw[where[x]] += weight(x);
    }
    if (pw[2] >= startSep) break;
  }
}

}  // namespace pelmox
