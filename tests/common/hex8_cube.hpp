// A cube of HEX8 solid elements for tests and benchmarks of the solver: EDGE elements along
// each side, the nodes of the face z = 0 clamped (they carry no equations and are left out of
// the solver's nodes), three equations on every other node. Solver nodes are numbered layer
// by layer from z = 1; the nodes of the face z = EDGE are listed as the retained face.
#pragma once
#include <cstdint>
#include <vector>

namespace pelmox::testing {

struct Hex8Cube {
  std::int32_t nnode = 0;                           // solver nodes
  std::vector<std::vector<std::int32_t>> elements;  // solver nodes of each element, 1-based
  std::vector<std::int32_t> equations;              // per solver node (3 each)
  std::vector<std::int32_t> retainedFace;           // solver nodes of the face z = EDGE
};

inline Hex8Cube makeHex8Cube(int edge) {
  Hex8Cube c;
  const int n = edge + 1;
  // Grid point (i, j, k) -> solver node, 0 for a clamped point.
  auto node = [n](int i, int j, int k) {
    return k == 0 ? 0 : static_cast<std::int32_t>(((k - 1) * n + j) * n + i + 1);
  };
  c.nnode = n * n * edge;
  c.equations.assign(c.nnode, 3);
  for (int k = 0; k < edge; ++k)
    for (int j = 0; j < edge; ++j)
      for (int i = 0; i < edge; ++i) {
        std::vector<std::int32_t> e;
        const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (const auto& d : corner) {
          const std::int32_t v = node(i + d[0], j + d[1], k + d[2]);
          if (v != 0) e.push_back(v);
        }
        c.elements.push_back(e);
      }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) c.retainedFace.push_back(node(i, j, edge));
  return c;
}

}  // namespace pelmox::testing
