// The host of the solver benchmarks: a clamped HEX8 cube (tests/common/hex8_cube.hpp) loaded
// into the solver state as the structure exchange leaves it (one host node per solver node,
// three internal freedoms each), a provider of element stiffness matrices through the host
// table (QFXE58 kind 1: a positive definite 24 x 24 matrix per brick, lower packed), and the
// METIS nested-dissection order of the QFX nodes put in place of the renumbering, so that the
// same order can be handed to a reference solver.
#pragma once
#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "../tests/common/hex8_cube.hpp"
#include "../tests/solver/symbolic_host_model.hpp"
#include "bench_storage.hpp"
#include "deps/metis_adapter.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox::bench {

// Every solver record back to the state of a fresh process.
inline void resetSolver() {
  resetQfxSolverState();
  resetQfxExchange();
  resetQfxPhaseTable();
  resetQfxHostTable();
}

// Ends the factor before as a run ends its solve (QFX_EndSolve gives the store's file blocks
// back), empties the partition store and drops the files' page cache: repetitions in one
// process then reuse the file's space instead of growing it by a whole factor each time (the
// 250 K cube's rows reached 34 GB), and each finds the file as a fresh run would.
inline void releaseSolverStore() {
  MmfKey key{0, 0};
  Int4 mmf = 0;
  MMFCLR(key, 0, mmf);
  resetPartitionStore();
  dropBenchFileCache();
}

// The cube as a host model: every solver node a host node of three internal freedoms.
inline testing::HostModel cubeHostModel(const testing::Hex8Cube& c) {
  testing::HostModel m;
  for (const auto& e : c.elements) m.elements.push_back(std::vector<Int4>(e.begin(), e.end()));
  m.freedoms.assign(std::size_t(c.nnode), 3);
  m.status.assign(std::size_t(3 * c.nnode), 1);
  return m;
}

// Element matrix of a brick with V freedoms (three per node): (the graph Laplacian of its nodes
// plus a small diagonal shift) times a full positive definite 3 x 3 coupling of the directions,
// lower packed by columns. Every entry is non-zero, so the matrix has full 3 x 3 node blocks
// like a solid's stiffness: a reference solver that drops structural zeros sees the same
// pattern as the multifrontal solver, not three uncoupled scalar problems.
inline void brickStiffness(Int V, Real* K) {
  const Int n = V / 3;
  constexpr Real B[3][3] = {{2.0, 0.5, 0.25}, {0.5, 2.0, 0.5}, {0.25, 0.5, 2.0}};
  Int p = 0;
  for (Int c = 0; c < V; ++c)
    for (Int r = c; r < V; ++r) {
      const Real l = r / 3 == c / 3 ? Real(n - 1) + 0.01 : -1.0;
      K[p++] = l * B[r % 3][c % 3];
    }
}

// Points the host table's QFXE58 at the cube: kind 1 gives the brick matrix and its freedoms.
inline void installCubeProvider(const testing::Hex8Cube& c) {
  qfxHost.QFXE58 = [&c](Int, Int kind, Int, Int* elements, Int* pos, Int* index, Real* values,
                        Int& nvec, Int& status) {
    status = 0;
    nvec = 0;
    if (kind != 1) {
      status = 1;
      return;
    }
    const auto& e = c.elements[std::size_t(elements[0] - 1)];
    Int k = pos[0];
    for (std::int32_t node : e)
      for (Int d = 0; d < 3; ++d) index[k++ - 1] = Int(3 * (node - 1) + d + 1);
    pos[1] = k;
    brickStiffness(Int(3 * e.size()), values);
  };
}

// The renumbering replaced by METIS's nested dissection of the QFX node graph (equation
// weights); LASTORDER receives the order for the reference.
inline void installMetisOrder(std::vector<Int4>* lastOrder = nullptr) {
  qfxPhases.QFXRNM = [lastOrder](QfxDataContext& d, QfxInfo& info, Int4& st) {
    const int n = int(info(6));
    const IntRef &X = d.parts[XELNOD], &L = d.parts[ELNOD], &XN = d.parts[XNODEL],
                 &NL = d.parts[NODEL], &XS = d.parts[XNODES];
    std::vector<idxtype> xadj{1}, adjncy, weight, perm(static_cast<std::size_t>(n)),
        iperm(static_cast<std::size_t>(n));
    std::vector<int> mark(static_cast<std::size_t>(n) + 1, 0);
    for (int v = 1; v <= n; ++v) {
      mark[std::size_t(v)] = v;
      for (Int a = XN(v); a < XN(v + 1); ++a)
        for (Int b = X(NL(a)); b < X(NL(a) + 1); ++b) {
          const int u = L(b);
          if (mark[std::size_t(u)] != v) mark[std::size_t(u)] = v, adjncy.push_back(u);
        }
      xadj.push_back(idxtype(adjncy.size() + 1));
      weight.push_back(idxtype(XS(v + 1) - XS(v)));
    }
    int nodes = n, numflag = 1, options[8] = {0};
    METIS_NodeWND(&nodes, xadj.data(), adjncy.data(), weight.data(), &numflag, options,
                  perm.data(), iperm.data());
    std::copy(perm.begin(), perm.end(), d.parts[PERM].data);
    if (lastOrder) lastOrder->assign(perm.begin(), perm.end());
    info(1) = 2;
    st = 0;
  };
}

}  // namespace pelmox::bench
