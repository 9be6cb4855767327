// Nested-dissection ordering entry (see the header). The caller's graph is copied into
// 0-based arrays once (self-loops dropped), so that XADJ and ADJNCY are never touched. Each
// level of the recursion splits its graph with the solver's own multilevel separator and
// extracts the two sides' graphs before it descends; graphs, separator work and the
// minimum-degree work of the small parts come from pools that only grow, so the dissection
// reuses its memory from split to split. A small part is ordered by minimum degree together
// with its border, the separator nodes next to it that are numbered after it: they stay
// frozen, but their weight counts in the degrees of the part's nodes, so that the nodes next
// to the border, whose elimination joins the border's separators, go last.
#include "solver/ordering/nested_dissection_entry.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/units.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/ordering/minimum_degree.hpp"
#include "solver/ordering/multilevel_separator.hpp"
#include "solver/ordering/ordering_threads.hpp"

namespace pelmox {
namespace {

constexpr const char* kDebugFile = "IND_DebugInfo.txt";
constexpr Int4 kMaxint = 2147483647;

template <class V>
void ensure(V& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
}

// A graph of the recursion, numbered from 0; its arrays only grow (n and the edge count say
// how much of them is in use).
struct Graph {
  std::vector<Int4> xadj, adjncy, vwgt;
  std::vector<Int4> label;  // the caller's node (from 0) of each vertex
  Int4 n = 0;
  Int4 edges() const { return xadj[std::size_t(n)]; }
};

// Orders the vertices of a small graph by multiple minimum degree on its quotient graph, every
// vertex weighing its equations. The edges are held as node adjacency, each vertex's list in
// the order its edges would take as two-node elements, which gives the order of that form.
class SmallPartOrdering {
 public:
  // PERM(k) (k from 1) = vertex (from 1) at position k. Vertices from FROZEN on (0-based) are
  // never eliminated: they take the last positions, and count only in their neighbours' degrees.
  void order(const Graph& g, Int4* perm, Int4 frozen) {
    const Int4 n = g.n, nadj = g.edges();
    ensure(xadj_, std::size_t(n) + 1);
    ensure(adj_, 2 * std::size_t(nadj) + 1);
    ensure(xnodes_, std::size_t(n) + 1);
    ensure(fill_, std::size_t(n));
    // Every edge once (from its lower end), so that a list holding a neighbour twice or
    // missing its partner's entry still gives consistent lists: edge (v, u) with u > v is
    // listed at v and at u in the order the edges are formed, v ascending.
    Int4 neq = 0;
    xnodes_[0] = 1;
    for (Int4 v = 0; v < n; ++v) {
      neq += g.vwgt[std::size_t(v)];
      xnodes_[std::size_t(v) + 1] = 1 + neq;
      fill_[std::size_t(v)] = 0;
    }
    for (Int4 v = 0; v < n; ++v)
      for (Int4 k = g.xadj[std::size_t(v)]; k < g.xadj[std::size_t(v) + 1]; ++k) {
        const Int4 u = g.adjncy[std::size_t(k)];
        if (u > v) ++fill_[std::size_t(v)], ++fill_[std::size_t(u)];
      }
    xadj_[0] = 1;
    for (Int4 v = 0; v < n; ++v) {
      xadj_[std::size_t(v) + 1] = xadj_[std::size_t(v)] + fill_[std::size_t(v)];
      fill_[std::size_t(v)] = xadj_[std::size_t(v)] - 1;
    }
    for (Int4 v = 0; v < n; ++v) {
      for (Int4 k = g.xadj[std::size_t(v)]; k < g.xadj[std::size_t(v) + 1]; ++k) {
        const Int4 u = g.adjncy[std::size_t(k)];
        if (u <= v) continue;
        adj_[std::size_t(fill_[std::size_t(v)]++)] = u + 1;
        adj_[std::size_t(fill_[std::size_t(u)]++)] = v + 1;
      }
    }
    const Int4 entries = xadj_[std::size_t(n)] - 1;
    const NodeAdjacency adjacency{n, entries, xadj_.data(), adj_.data(), xnodes_.data()};
    // The elements formed never hold more than the lists' entries and a count word a node,
    // with the one being formed beside them; as much room again spares the store most of its
    // compressions as the elements grow.
    const Int4 room = entries + n + 1;
    ensure(work_, std::size_t(orderingWorkLength(n, n, entries, neq, room)));
    const OrderingWork w = carveOrderingWork(work_.data(), n, n, entries, neq, room);
    ensure(nedge_, std::size_t(n));
    if (frozen >= n) {
      orderAdjacencyByMinimumDegree(adjacency, neq, kMaxint, perm, w, nedge_.data(), nullptr);
      return;
    }
    ensure(nodsep_, std::size_t(n));
    for (Int4 v = 0; v < n; ++v) nodsep_[std::size_t(v)] = v >= frozen ? 1 : 0;
    orderAdjacencyByMinimumDegree(adjacency, neq, kMaxint, perm, w, nedge_.data(),
                                  nodsep_.data());
  }

 private:
  std::vector<Int4> xadj_, adj_, xnodes_, fill_, work_, nedge_, nodsep_;
};

// The graphs of a dissection, taken from and handed back to one pool whose arrays only grow;
// the workers of a dissection in threads share it.
class GraphPool {
 public:
  Graph* take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (free_.empty()) {
      all_.push_back(std::make_unique<Graph>());
      return all_.back().get();
    }
    Graph* g = free_.back();
    free_.pop_back();
    return g;
  }
  void release(Graph* g) {
    const std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(g);
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Graph>> all_;
  std::vector<Graph*> free_;
};

// What the workers of one dissection share: the results (each worker writes the words of its
// own subgraphs' nodes alone), the options, the whole graph and the pool of graphs.
struct DissectionShared {
  Int4* invp;
  Int4* isep;
  int mdSize, debug;
  // False: the parts between separators keep their own order (a caller that orders them
  // again needs the separators and their positions alone).
  bool orderParts;
  SeparatorControl control;
  const Graph* root = nullptr;  // the whole graph, whose nodes are the labels, kept unchanged
  GraphPool graphs;
};

// One worker of a dissection: its separator, minimum degree and work areas are its own, and
// each subgraph's split depends on that subgraph alone (every split starts its generator from
// the seed), so a subgraph is ordered alike by whichever worker takes it.
class Dissection {
 public:
  explicit Dissection(DissectionShared& s) : s_(s), separator_(s.control) {}

  // What one step on a graph left to do.
  enum class Step { Done, Small, Split };

  // Splits G, whose positions end below L (counted from 0; always split when TOP): the
  // separator takes the highest of them, SECOND and FIRST (from the pool) hold the two sides,
  // to be ordered below SECONDEND and FIRSTEND. Small: G is to be ordered as one part.
  // THREADS: the threads the split may take for its separators.
  Step step(Graph& g, Int4 L, bool top, Graph*& first, Graph*& second, Int4& secondEnd,
            Int4& firstEnd, int threads = 1) {
    const Int4 n = g.n;
    if (n == 0) return Step::Done;
    if ((!top && n <= s_.mdSize) || n < 3 || g.edges() == 0) return Step::Small;
    ensure(part_, std::size_t(n));
    const SeparatorGraph view{n, g.xadj.data(), g.adjncy.data(), nullptr, g.vwgt.data()};
    separator_.split(view, part_.data(), threads);
    Int4 nsep = 0, n0 = 0;
    for (Int4 v = 0; v < n; ++v) nsep += part_[std::size_t(v)] == 2, n0 += part_[std::size_t(v)] == 0;
    const Int4 n1 = n - nsep - n0;
    // No progress (nothing separated and one side empty): order the graph as one part.
    if (nsep == 0 && (n0 == 0 || n1 == 0)) return Step::Small;
    Int4 next = L - 1;
    for (Int4 v = 0; v < n; ++v) {
      if (part_[std::size_t(v)] != 2) continue;
      const Int4 node = g.label[std::size_t(v)];
      s_.invp[node] = next--;
      s_.isep[node + 1] = L;
    }
    if (s_.debug > 0) {
      char line[64];
      std::snprintf(line, sizeof line, "Separator start [%5d] and stop [%3d] nodes ", int(L),
                    int(L - nsep));
      const Int unit = qfxState.INFO(50);
      if (unit > 0) writeLine(int(unit), line);
    }
    first = s_.graphs.take();
    second = s_.graphs.take();
    extract(g, 0, *first);
    extract(g, 1, *second);
    secondEnd = L - nsep;
    firstEnd = L - nsep - n1;
    return Step::Split;
  }

  // Orders G into the positions below L (counted from 0) by recursion on the caller; always
  // bisects when TOP.
  Int4 order(Graph& g, Int4 L, bool top) {
    Graph *first = nullptr, *second = nullptr;
    Int4 secondEnd = 0, firstEnd = 0;
    const Step st = step(g, L, top, first, second, secondEnd, firstEnd);
    if (st == Step::Done) return 0;
    if (st == Step::Small) return orderSmall(g, L);
    Int4 rc = order(*second, secondEnd, false);
    s_.graphs.release(second);
    if (rc == 0) rc = order(*first, firstEnd, false);
    s_.graphs.release(first);
    return rc;
  }

  // Orders a small part by minimum degree into the positions L-n .. L-1, its border frozen
  // beside it (none for the whole graph).
  Int4 orderSmall(Graph& g, Int4 L) {
    const Int4 n = g.n;
    if (n == 1 || g.edges() == 0 || !s_.orderParts) {
      for (Int4 v = 0; v < n; ++v) s_.invp[g.label[std::size_t(v)]] = L - n + v;
      return 0;
    }
    const Graph& part = s_.root && s_.root != &g ? withBorder(g) : g;
    ensure(smallPerm_, std::size_t(part.n));
    small_.order(part, smallPerm_.data(), n);
    for (Int4 k = 0; k < n; ++k)
      s_.invp[g.label[std::size_t(smallPerm_[std::size_t(k)] - 1)]] = L - n + k;
    return 0;
  }

 private:
  // The vertices of side SIDE of the last split of G and the edges between them, into S.
  void extract(const Graph& g, Int4 side, Graph& s) {
    const Int4 n = g.n;
    ensure(local_, std::size_t(n));
    Int4 count = 0, edges = 0;
    for (Int4 v = 0; v < n; ++v) {
      if (part_[std::size_t(v)] != side) continue;
      local_[std::size_t(v)] = count++;
      edges += g.xadj[std::size_t(v) + 1] - g.xadj[std::size_t(v)];
    }
    ensure(s.xadj, std::size_t(count) + 1);
    ensure(s.label, std::size_t(count));
    ensure(s.vwgt, std::size_t(count));
    ensure(s.adjncy, std::size_t(edges));
    // Through pointers and a word-wide list end, so that no index is widened at each edge.
    const Int4* const part = part_.data();
    const Int4* const local = local_.data();
    const Int4* const xadj = g.xadj.data();
    const Int4* const adjncy = g.adjncy.data();
    Int4* out = s.adjncy.data();
    Int4* const outStart = out;
    Int4 c = 0;
    s.xadj[0] = 0;
    for (Int4 v = 0; v < n; ++v) {
      if (part[v] != side) continue;
      s.label[std::size_t(c)] = g.label[std::size_t(v)];
      s.vwgt[std::size_t(c)] = g.vwgt[std::size_t(v)];
      for (const Int4 *a = adjncy + xadj[v], *const end = adjncy + xadj[v + 1]; a != end; ++a) {
        const Int4 u = *a;
        if (part[u] == side) *out++ = local[u];
      }
      s.xadj[std::size_t(++c)] = Int4(out - outStart);
    }
    s.n = count;
  }

  // G followed by its border: the nodes of the whole graph next to G's and outside it (all in
  // separators numbered after G), with their edges to G. Edges between border nodes are left
  // out: they join no node of G, so no degree of G's nodes depends on them. A border node's
  // own list stays empty: the minimum degree forms every edge once, from its lower end, and
  // G's nodes come first, so each edge to the border is formed from G's side alone; the
  // border's lists, which would lie scattered over the whole graph, are never walked.
  const Graph& withBorder(const Graph& g) {
    const Graph& r = *s_.root;
    ensure(localOf_, std::size_t(r.n));
    if (localOfSize_ < r.n) {
      std::fill(localOf_.begin() + localOfSize_, localOf_.begin() + r.n, -1);
      localOfSize_ = r.n;
    }
    const Int4 n = g.n;
    for (Int4 v = 0; v < n; ++v) localOf_[std::size_t(g.label[std::size_t(v)])] = v;
    Graph& b = border_;
    ensure(b.xadj, std::size_t(n) + 1);
    ensure(b.label, std::size_t(n));
    ensure(b.vwgt, std::size_t(n));
    ensure(b.adjncy, std::size_t(g.edges()));
    Int4 count = n;
    std::size_t top = 0;
    b.xadj[0] = 0;
    for (Int4 v = 0; v < n; ++v) {
      const Int4 node = g.label[std::size_t(v)];
      b.label[std::size_t(v)] = node;
      b.vwgt[std::size_t(v)] = r.vwgt[std::size_t(node)];
      const Int4 degree = r.xadj[std::size_t(node) + 1] - r.xadj[std::size_t(node)];
      ensure(b.adjncy, top + std::size_t(degree));
      for (Int4 k = r.xadj[std::size_t(node)]; k < r.xadj[std::size_t(node) + 1]; ++k) {
        const Int4 u = r.adjncy[std::size_t(k)];
        Int4 at = localOf_[std::size_t(u)];
        if (at < 0) {
          at = localOf_[std::size_t(u)] = count++;
          ensure(b.label, std::size_t(count));
          b.label[std::size_t(at)] = u;
        }
        b.adjncy[top++] = at;
      }
      b.xadj[std::size_t(v) + 1] = Int4(top);
    }
    ensure(b.xadj, std::size_t(count) + 1);
    ensure(b.vwgt, std::size_t(count));
    for (Int4 v = n; v < count; ++v) {
      b.vwgt[std::size_t(v)] = r.vwgt[std::size_t(b.label[std::size_t(v)])];
      b.xadj[std::size_t(v) + 1] = Int4(top);
    }
    b.n = count;
    for (Int4 v = 0; v < count; ++v) localOf_[std::size_t(b.label[std::size_t(v)])] = -1;
    return b;
  }

  DissectionShared& s_;
  MultilevelSeparator separator_;
  SmallPartOrdering small_;
  std::vector<Int4> part_, local_, smallPerm_;
  Graph border_;               // a small part with its border
  std::vector<Int4> localOf_;  // a node's vertex in border_, -1 outside (every node at rest)
  Int4 localOfSize_ = 0;
};

// Orders the whole graph of S (positions below N) on THREADS workers, the caller one of them.
// Every split hands its two sides on as tasks; a worker takes the split put last, so that one
// worker goes through the graphs in the order of the recursion, and the memory held stays
// that of a few paths down the tree. The splits near the top, which leave workers idle, make
// their separators on threads of their own: THREADS at the top, half as many a level down.
// The small parts wait until every split is made: then one worker calls SEPARATORSREADY
// (when given) while the others order the parts.
Int4 orderInThreads(DissectionShared& s, Graph& whole, Int4 N, int threads,
                    const std::function<void()>& separatorsReady) {
  struct Task {
    Graph* g;
    Int4 L;
    bool top;
    int depth;  // splits above it
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Task> splits{{&whole, N, true, 0}}, parts;
  Int4 splitting = 0;  // splits being made
  bool failed = false, readyCalled = !separatorsReady;
  Int4 rc = 0;
  std::exception_ptr failure;
  auto work = [&] {
    std::unique_ptr<Dissection> d;
    std::unique_lock<std::mutex> lock(mutex);
    auto fail = [&](std::exception_ptr caught, Int4 r) {
      if (caught && !failure) failure = caught;
      if (rc == 0) rc = r;
      failed = true;
      wake.notify_all();
    };
    for (;;) {
      wake.wait(lock, [&] { return failed || !splits.empty() || splitting == 0; });
      if (failed) break;
      std::exception_ptr caught;
      if (!splits.empty()) {
        const Task t = splits.back();
        splits.pop_back();
        ++splitting;
        lock.unlock();
        Graph *first = nullptr, *second = nullptr;
        Int4 secondEnd = 0, firstEnd = 0;
        Dissection::Step st = Dissection::Step::Done;
        try {
          if (!d) d = std::make_unique<Dissection>(s);
          const int splitThreads = t.depth < 8 ? std::max(1, threads >> t.depth) : 1;
          st = d->step(*t.g, t.L, t.top, first, second, secondEnd, firstEnd, splitThreads);
          if (st != Dissection::Step::Small && t.g != s.root) s.graphs.release(t.g);
        } catch (...) {
          caught = std::current_exception();
        }
        lock.lock();
        --splitting;
        if (caught) {
          fail(caught, 0);
          break;
        }
        if (st == Dissection::Step::Split) {
          splits.push_back({first, firstEnd, false, t.depth + 1});
          splits.push_back({second, secondEnd, false, t.depth + 1});
        } else if (st == Dissection::Step::Small) {
          parts.push_back(t);
        }
        wake.notify_all();
        continue;
      }
      // Every split is made: the separators are final.
      if (!readyCalled) {
        readyCalled = true;
        lock.unlock();
        try {
          separatorsReady();
        } catch (...) {
          caught = std::current_exception();
        }
        lock.lock();
        if (caught) {
          fail(caught, 0);
          break;
        }
        continue;
      }
      if (parts.empty()) break;  // what is left is being ordered by others
      const Task t = parts.back();
      parts.pop_back();
      lock.unlock();
      Int4 r = 0;
      try {
        if (!d) d = std::make_unique<Dissection>(s);
        r = d->orderSmall(*t.g, t.L);
        if (t.g != s.root) s.graphs.release(t.g);
      } catch (...) {
        caught = std::current_exception();
      }
      lock.lock();
      if (caught || r != 0) {
        fail(caught, r);
        break;
      }
    }
  };
  runOnThreads(threads, work);
  if (failure) std::rethrow_exception(failure);
  return rc;
}

// QFX_WINND, the parts between separators ordered by minimum degree when ORDERPARTS, and
// SEPARATORSREADY (when given) called once every separator is made.
Int4 dissect(Int4 N, Int4* XADJ, Int4* ADJNCY, Int4* VWGT, Int4 NUMFLAG, const Int4* OPTIONS,
             Int4* PERM, Int4* INVP, Int4* ISEP, bool orderParts,
             const std::function<void()>& separatorsReady = {}) {
  if (N < 0 || (N > 0 && (!XADJ || !PERM || !INVP || !ISEP))) return -2;
  if (N == 0) return 0;
  const Int4 base = NUMFLAG == 1 ? 1 : 0;
  // Options: word 0 = 0 takes the defaults.
  Int4 opt[9] = {0, 3, 1, 2, 0, 1, 200, 0, 1};
  if (OPTIONS && OPTIONS[0] != 0)
    for (int k = 1; k < 9; ++k) opt[k] = OPTIONS[k];
  const int debug = opt[4];

  // Check the graph, then copy it without self-loops.
  if (XADJ[0] != base) return -2;
  for (Int4 v = 0; v < N; ++v) {
    if (XADJ[v + 1] < XADJ[v]) return -2;
    for (Int4 k = XADJ[v] - base; k < XADJ[v + 1] - base; ++k)
      if (ADJNCY[k] - base < 0 || ADJNCY[k] - base >= N) return -2;
  }
  std::FILE* debugFile = nullptr;
  if (OPTIONS && OPTIONS[0] != 0 && debug > 0) {
    debugFile = std::fopen(kDebugFile, "w");
    if (!debugFile) {
      const Int unit = qfxState.INFO(50);
      if (unit > 0) writeLine(int(unit), std::string("Failed to open file ") + kDebugFile);
      return -1;
    }
    std::fprintf(debugFile, "== Debug out QFX_WINND ==\n# nodes = %d\n", int(N));
  }

  // Words 1, 3 and 5: matching, refinement and separators made of each large graph.
  SeparatorControl control;
  control.heavyEdge = opt[1] != 1;
  control.twoSided = opt[3] != 1;
  control.separatorsTried = opt[5] > 0 ? opt[5] : 1;
  control.seed = 4321;
  control.balance = 1.3;  // parts of at most 1.3 times the half
  for (Int4 v = 0; v < N; ++v) INVP[v] = v;
  DissectionShared shared{INVP, ISEP, opt[6], debug, orderParts, control, nullptr, {}};
  Graph& g = *shared.graphs.take();
  g.n = N;
  g.xadj.resize(std::size_t(N) + 1);
  g.label.resize(std::size_t(N));
  g.vwgt.resize(std::size_t(N));
  g.adjncy.resize(std::size_t(XADJ[N] - XADJ[0]));
  Int4 top = 0;
  g.xadj[0] = 0;
  for (Int4 v = 0; v < N; ++v) {
    g.label[std::size_t(v)] = v;
    g.vwgt[std::size_t(v)] = VWGT && VWGT[v] > 0 ? VWGT[v] : 1;
    for (Int4 k = XADJ[v] - base; k < XADJ[v + 1] - base; ++k)
      if (ADJNCY[k] - base != v) g.adjncy[std::size_t(top++)] = ADJNCY[k] - base;
    g.xadj[std::size_t(v) + 1] = top;
  }
  shared.root = &g;
  // The separator lines of the debug output come in the order of the recursion.
  Int4 rc = 0;
  if (dissectionInThreads && debug <= 0) {
    rc = orderInThreads(shared, g, N, orderingThreads(), separatorsReady);
  } else {
    rc = Dissection(shared).order(g, N, true);
    if (rc == 0 && separatorsReady) separatorsReady();
  }
  if (rc == 0) {
    for (Int4 v = 0; v < N; ++v) PERM[INVP[v]] = v;
    if (debugFile && debug > 2) {
      std::fprintf(debugFile, "The final permutation vector perm\n");
      for (Int4 k = 0; k < N; ++k) std::fprintf(debugFile, "perm[%d] = %d\n", int(k), int(PERM[k]));
    }
    for (Int4 v = 0; v < N; ++v) PERM[v] += base, INVP[v] += base;
  }
  if (debugFile) std::fclose(debugFile);
  return rc;
}

}  // namespace

Int4 QFX_WINND(Int4 N, Int4* XADJ, Int4* ADJNCY, Int4* VWGT, Int4 NUMFLAG, const Int4* OPTIONS,
               Int4* PERM, Int4* INVP, Int4* ISEP) {
  return dissect(N, XADJ, ADJNCY, VWGT, NUMFLAG, OPTIONS, PERM, INVP, ISEP, true);
}

Int4 nestedDissectionSeparators(Int4 N, Int4* XADJ, Int4* ADJNCY, Int4* VWGT, Int4 NUMFLAG,
                                const Int4* OPTIONS, Int4* PERM, Int4* INVP, Int4* ISEP) {
  return dissect(N, XADJ, ADJNCY, VWGT, NUMFLAG, OPTIONS, PERM, INVP, ISEP, false);
}

Int4 dissectionWithSeparatorsFirst(Int4 N, Int4* XADJ, Int4* ADJNCY, Int4* VWGT, Int4 NUMFLAG,
                                   const Int4* OPTIONS, Int4* PERM, Int4* INVP, Int4* ISEP,
                                   const std::function<void()>& separatorsReady) {
  return dissect(N, XADJ, ADJNCY, VWGT, NUMFLAG, OPTIONS, PERM, INVP, ISEP, true,
                 separatorsReady);
}

}  // namespace pelmox
