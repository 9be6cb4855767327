// Multilevel vertex separator of a node graph, the splitting step of the solver's nested
// dissection. The graph is coarsened by heavy-edge matching (vertices visited by increasing
// degree, ties in a seeded shuffle), the coarsest graph split by several separators grown
// breadth first from different seeds, each improved by two-sided boundary moves (FM with
// hill climbing and rollback to the best state), and the best kept; the separator is then
// projected back level by level and improved again on each. All work areas belong to the
// object and only grow, so that the many splits of one dissection reuse the same memory.
// The same graph and seed always give the same separator.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// A graph in compressed form, numbered from 0: the neighbours of v are
// adjncy[xadj[v] .. xadj[v+1]-1] (no self loops, every edge in both lists), with edge
// weights adjwgt (null: every edge weighs 1) and vertex weights vwgt (all positive).
struct SeparatorGraph {
  Int4 n = 0;
  const Int4* xadj = nullptr;
  const Int4* adjncy = nullptr;
  const Int4* adjwgt = nullptr;
  const Int4* vwgt = nullptr;
  Int4 maxDegree = -1;  // the longest list, -1: not known (split finds it for its graph)
};

// Controls of the separator search.
struct SeparatorControl {
  int separatorsTried = 4;  // separators made of a large graph, the smallest kept
  bool heavyEdge = true;    // heavy-edge matching; false: first free neighbour (random)
  bool twoSided = true;     // moves towards both sides; false: towards the lighter side only
  double balance = 1.3;     // a side weighs at most balance x half the graph's weight
  bool equalWeights = true; // a graph whose vertices weigh the same is refined without
                            // reading their weights; false: as any other (the same sides)
  std::uint64_t seed = 4321;
};

// Whether a split that tries several separators makes them side by side on the threads it is
// given: each run's coarsening and seeds are drawn in the order of the runs, the rest of a run
// depends on its own words alone and the lightest is chosen as one after the other would be,
// so the separator is the same; false: one run after the other on the caller.
inline bool separatorRunsInThreads = true;

class MultilevelSeparator {
 public:
  explicit MultilevelSeparator(const SeparatorControl& control) : control_(control) {}

  // Splits G: where[v] = 0 or 1 for the two sides, 2 for the separator (where holds G.n
  // words). No edge joins side 0 and side 1 afterwards. Returns the separator's weight.
  // THREADS: threads the separators tried may take (the same separator at every count).
  Int4 split(const SeparatorGraph& g, Int4* where, int threads = 1);

 private:
  struct Level {
    std::vector<Int4> xadj, adjncy, adjwgt, vwgt;
    std::vector<Int4> edgeWeightSum;  // the weight of each vertex's edges
    Int4 n = 0;
    Int4 maxDegree = 0;  // the longest list, found while the level is built
    SeparatorGraph view() const;
  };

  // The level of depth D+1 and the map onto it: a helper's own, or its parent's above the
  // shared depth.
  const Level& levelAt(std::size_t d) const;
  const std::vector<Int4>& cmapAt(std::size_t d) const;
  // A run of a split from its coarsest level BOTTOM on: the grown separators (from SEEDS, or
  // drawn when null), carried back up to the graph G, into WHERE.
  void finishRun(std::size_t bottom, std::size_t middle, const SeparatorGraph& g, Int4* where,
                 const Int4* seeds);
  // The runs of a split on up to THREADS threads, the levels down to MIDDLE shared.
  Int4 splitInThreads(const SeparatorGraph& g, Int4* where, std::size_t middle, int runs,
                      int threads);
  Int4 coarsen(const SeparatorGraph& g, std::vector<Int4>& cmap, Level& coarse);
  std::size_t coarsenFrom(std::size_t depth, const SeparatorGraph& g, std::size_t maxLevels);
  void uncoarsenTo(std::size_t from, std::size_t to, const SeparatorGraph& g, Int4* where,
                   bool separator);
  Int4* whereAt(std::size_t depth, Int4* fine);
  SeparatorGraph graphAt(std::size_t depth, const SeparatorGraph& fine) const;
  void initialBisection(const SeparatorGraph& g, Int4* where, const Int4* seeds);
  void separatorFromCut(const SeparatorGraph& g, Int4* where);
  void growSides(const SeparatorGraph& g, Int4 seed, Int4* where);
  // A cut projected from the coarser level: the map onto it, whether each coarse vertex has
  // an edge across the cut there, and each fine vertex's edge weight sum (null: summed here).
  struct ProjectedCut {
    const Int4* cmap;
    const unsigned char* coarseCrosses;
    const Int4* edgeWeightSum;
  };
  Int4 refineCut(const SeparatorGraph& g, Int4* where, int passes,
                 const ProjectedCut* projected = nullptr);
  // refineCut for a graph with (WEIGHTED) or without edge weights.
  template <bool Weighted>
  Int4 refineCutWith(const SeparatorGraph& g, Int4* where, int passes,
                     const ProjectedCut* projected);
  void refine(const SeparatorGraph& g, Int4* where, int passes);
  // refine for a graph whose vertices all weigh COMMON (EQUAL) or weigh as vwgt says.
  template <bool Equal>
  void refineWith(const SeparatorGraph& g, Int4* where, int passes, Int4 common);
  std::uint32_t random();

  SeparatorControl control_;
  std::uint64_t state_ = 0;
  std::vector<Level> levels_;
  std::vector<std::vector<Int4>> cmaps_, wheres_;
  // Work areas of the steps (sized to the largest graph met).
  std::vector<Int4> finalBest_;
  std::vector<Int4> order_, match_, mark_, degreeCount_, queue_, best_, trial_;
  std::vector<Int4> ed_;            // weights of a separator vertex's neighbours on sides 0, 1
  // The sides whose cut weights ed_ holds (the last refined cut, while nothing else wrote ed_),
  // and its vertex count; the coarse level's crossing flags of a projection.
  const Int4* cutEdOf_ = nullptr;
  Int4 cutEdCount_ = 0;
  std::vector<unsigned char> coarseCrosses_, onBoundary_;
  bool positiveEdges_ = true;  // every edge of the graph being split weighs more than 0
  std::vector<std::uint64_t> shuffled_;  // degree and vertex of the coarsening's visit order
  std::vector<Int4> heapKey_[2], heapPos_[2], heap_[2];
  std::vector<Int4> moved_, swaps_, swapFrom_;
  std::vector<Int4> neighbours_;  // a moving vertex's neighbours by side (both refinements)
  Int4 pass_ = 0;
  Int4 maxVertexWeight_ = 0;  // heaviest coarse vertex a match may form
  // Runs made on other threads: a helper each, which reads the levels above sharedDepth_ from
  // its parent and leaves its separator in runWhere_.
  std::vector<std::unique_ptr<MultilevelSeparator>> helpers_;
  const MultilevelSeparator* parent_ = nullptr;
  std::size_t sharedDepth_ = 0;
  std::vector<Int4> runWhere_;
};

}  // namespace pelmox
