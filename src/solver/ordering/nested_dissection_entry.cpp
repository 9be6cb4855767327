// Nested-dissection ordering entry (see the header). The caller's graph is copied into
// 0-based arrays once (self-loops dropped), so that XADJ and ADJNCY are never touched; each
// level of the recursion builds the two parts' graphs from its own and releases its own before
// it descends.
#include "solver/ordering/nested_dissection_entry.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "deps/metis_adapter.hpp"
#include "platform/units.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {
namespace {

constexpr const char* kDebugFile = "IND_DebugInfo.txt";

struct Graph {
  std::vector<idxtype> xadj{0}, adjncy, vwgt;
  std::vector<Int4> label;  // the caller's node (from 0) of each vertex
  Int4 size() const { return Int4(label.size()); }
};

class Dissection {
 public:
  Dissection(Int4* invp, Int4* isep, int mdSize, int debug, const VertexSeparatorControl& c)
      : invp_(invp), isep_(isep), mdSize_(mdSize), debug_(debug), control_(c) {}

  // Orders G into the positions below L (counted from 0); always bisects when TOP.
  Int4 order(Graph& g, Int4 L, bool top) {
    const Int4 n = g.size();
    if (n == 0) return 0;
    if ((!top && n <= mdSize_) || n < 3 || g.adjncy.empty()) return orderSmall(g, L);
    std::vector<idxtype> part(std::size_t(n), 0);
    idxtype sepsize = 0;
    if (METIS_NodeComputeSeparator(n, g.xadj.data(), g.adjncy.data(), g.vwgt.data(), control_,
                                   &sepsize, part.data()) != 0)
      return fail();
    Int4 nsep = 0, n0 = 0;
    for (idxtype p : part) nsep += p == 2, n0 += p == 0;
    const Int4 n1 = n - nsep - n0;
    // No progress (nothing separated and one side empty): order the graph as one part.
    if (nsep == 0 && (n0 == 0 || n1 == 0)) return orderSmall(g, L);
    Int4 next = L - 1;
    for (Int4 v = 0; v < n; ++v) {
      if (part[std::size_t(v)] != 2) continue;
      const Int4 node = g.label[std::size_t(v)];
      invp_[node] = next--;
      isep_[node + 1] = L;
    }
    if (debug_ > 0) {
      char line[64];
      std::snprintf(line, sizeof line, "Separator start [%5d] and stop [%3d] nodes ", int(L),
                    int(L - nsep));
      const Int unit = qfxState.INFO(50);
      if (unit > 0) writeLine(int(unit), line);
    }
    Graph first = subgraph(g, part, 0), second = subgraph(g, part, 1);
    g = Graph{};
    if (Int4 rc = order(second, L - nsep, false); rc != 0) return rc;
    second = Graph{};
    return order(first, L - nsep - n1, false);
  }

 private:
  // The vertices of side SIDE and the edges between them.
  static Graph subgraph(const Graph& g, const std::vector<idxtype>& part, idxtype side) {
    const Int4 n = g.size();
    std::vector<idxtype> local(std::size_t(n), -1);
    Graph s;
    for (Int4 v = 0; v < n; ++v) {
      if (part[std::size_t(v)] != side) continue;
      local[std::size_t(v)] = idxtype(s.label.size());
      s.label.push_back(g.label[std::size_t(v)]);
      s.vwgt.push_back(g.vwgt[std::size_t(v)]);
    }
    s.xadj.reserve(s.label.size() + 1);
    for (Int4 v = 0; v < n; ++v) {
      if (part[std::size_t(v)] != side) continue;
      for (idxtype k = g.xadj[std::size_t(v)]; k < g.xadj[std::size_t(v) + 1]; ++k) {
        const idxtype w = local[std::size_t(g.adjncy[std::size_t(k)])];
        if (w >= 0) s.adjncy.push_back(w);
      }
      s.xadj.push_back(idxtype(s.adjncy.size()));
    }
    return s;
  }

  // Orders a small part by METIS's fill-reducing ordering into the positions L-n .. L-1.
  Int4 orderSmall(Graph& g, Int4 L) {
    const Int4 n = g.size();
    if (n == 1 || g.adjncy.empty()) {
      for (Int4 v = 0; v < n; ++v) invp_[g.label[std::size_t(v)]] = L - n + v;
      return 0;
    }
    std::vector<idxtype> perm(static_cast<std::size_t>(n)), iperm(static_cast<std::size_t>(n));
    int nv = n, numflag = 0, options[8] = {0};
    if (METIS_NodeWND(&nv, g.xadj.data(), g.adjncy.data(), g.vwgt.data(), &numflag, options,
                      perm.data(), iperm.data()) != 0)
      return fail();
    for (Int4 k = 0; k < n; ++k) invp_[g.label[std::size_t(perm[std::size_t(k)])]] = L - n + k;
    return 0;
  }

  static Int4 fail() {
    const Int unit = qfxState.INFO(50);
    if (unit > 0) writeLine(int(unit), " *** ERROR QFX_WINND Graph partitioning failed.");
    return -3;
  }

  Int4* invp_;
  Int4* isep_;
  int mdSize_, debug_;
  VertexSeparatorControl control_;
};

}  // namespace

Int4 QFX_WINND(Int4 N, Int4* XADJ, Int4* ADJNCY, Int4* VWGT, Int4 NUMFLAG, const Int4* OPTIONS,
               Int4* PERM, Int4* INVP, Int4* ISEP) {
  if (N < 0 || (N > 0 && (!XADJ || !PERM || !INVP || !ISEP))) return -2;
  if (N == 0) return 0;
  const Int4 base = NUMFLAG == 1 ? 1 : 0;
  // Options: word 0 = 0 takes the defaults.
  Int4 opt[9] = {0, 3, 1, 2, 0, 1, 200, 0, 1};
  if (OPTIONS && OPTIONS[0] != 0)
    for (int k = 1; k < 9; ++k) opt[k] = OPTIONS[k];
  const int debug = opt[4];

  // Copy and check the graph.
  Graph g;
  if (XADJ[0] != base) return -2;
  g.xadj.reserve(std::size_t(N) + 1);
  g.label.resize(std::size_t(N));
  g.vwgt.resize(std::size_t(N), 1);
  for (Int4 v = 0; v < N; ++v) {
    g.label[std::size_t(v)] = v;
    if (VWGT) g.vwgt[std::size_t(v)] = VWGT[v] > 0 ? VWGT[v] : 1;
    if (XADJ[v + 1] < XADJ[v]) return -2;
    for (Int4 k = XADJ[v] - base; k < XADJ[v + 1] - base; ++k) {
      const Int4 w = ADJNCY[k] - base;
      if (w < 0 || w >= N) return -2;
      if (w != v) g.adjncy.push_back(w);
    }
    g.xadj.push_back(idxtype(g.adjncy.size()));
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

  VertexSeparatorControl control;
  control.matching = opt[1];
  control.refinement = opt[3];
  control.separatorsTried = opt[5] > 0 ? opt[5] : 1;
  control.compress = opt[8] != 0;
  control.seed = 4321;
  control.balance = 300;  // parts of at most 1.3 times the half
  for (Int4 v = 0; v < N; ++v) INVP[v] = v;
  Dissection dissection(INVP, ISEP, opt[6], debug, control);
  const Int4 rc = dissection.order(g, N, true);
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

}  // namespace pelmox
