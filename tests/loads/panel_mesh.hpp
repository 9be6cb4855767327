// Panel meshes of the added-mass tests: faces of a box split into quadrilaterals or triangles
// with their normals into the box, and an icosahedral sphere of triangles with normals into
// the sphere. Generated, never stored; vertices in the panel layouts X.., Y.., Z...
#pragma once
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/types.hpp"

namespace pelmox::testing {

using Point = std::array<Real, 3>;

struct PanelMesh {
  std::vector<Point> nodes;
  std::vector<std::vector<Int>> panels;  // node numbers from 1, 3 or 4 a panel
  // The panel's vertices in the layout X1..Xm, Y1..Ym, Z1..Zm.
  std::vector<Real> layout(std::size_t e) const {
    const auto& p = panels[e];
    const std::size_t m = p.size();
    std::vector<Real> v(3 * m);
    for (std::size_t k = 0; k < m; ++k) {
      for (std::size_t i = 0; i < 3; ++i) v[i * m + k] = nodes[p[k] - 1][i];
    }
    return v;
  }
};

// Box [0,LX] x [0,LY] x [0,LZ] shifted by SHIFT, each face cut DIV x DIV; quadrilaterals, or
// two triangles each when TRIANGLES. Nodes shared between faces; normals point into the box.
inline PanelMesh boxMesh(Real lx, Real ly, Real lz, int div, bool triangles,
                         Point shift = {0, 0, 0}) {
  PanelMesh mesh;
  std::map<std::array<long long, 3>, Int> index;
  auto node = [&](Point p) {
    const std::array<long long, 3> key{std::llround(p[0] * 1e6), std::llround(p[1] * 1e6),
                                       std::llround(p[2] * 1e6)};
    auto it = index.find(key);
    if (it != index.end()) return it->second;
    mesh.nodes.push_back({p[0] + shift[0], p[1] + shift[1], p[2] + shift[2]});
    return index[key] = static_cast<Int>(mesh.nodes.size());
  };
  // Faces: origin, U, V with U x V into the box.
  const std::array<std::array<Point, 3>, 6> faces{{
      {{{0, 0, 0}, {lx, 0, 0}, {0, ly, 0}}},
      {{{0, 0, lz}, {0, ly, 0}, {lx, 0, 0}}},
      {{{0, 0, 0}, {0, ly, 0}, {0, 0, lz}}},
      {{{lx, 0, 0}, {0, 0, lz}, {0, ly, 0}}},
      {{{0, 0, 0}, {0, 0, lz}, {lx, 0, 0}}},
      {{{0, ly, 0}, {lx, 0, 0}, {0, 0, lz}}},
  }};
  for (const auto& f : faces) {
    for (int i = 0; i < div; ++i) {
      for (int j = 0; j < div; ++j) {
        auto at = [&](int a, int b) {
          Point p{};
          for (int c = 0; c < 3; ++c)
            p[c] = f[0][c] + f[1][c] * a / div + f[2][c] * b / div;
          return node(p);
        };
        const Int n1 = at(i, j), n2 = at(i + 1, j), n3 = at(i + 1, j + 1), n4 = at(i, j + 1);
        if (triangles) {
          mesh.panels.push_back({n1, n2, n3});
          mesh.panels.push_back({n1, n3, n4});
        } else {
          mesh.panels.push_back({n1, n2, n3, n4});
        }
      }
    }
  }
  return mesh;
}

// Sphere of radius R about CENTRE: an icosahedron refined LEVELS times (20·4^LEVELS
// triangles), vertices projected onto the sphere, normals pointing to the centre.
inline PanelMesh sphereMesh(Real r, int levels, Point centre = {0, 0, 0}) {
  const Real t = (1 + std::sqrt(5.0)) / 2;
  std::vector<Point> v{{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                       {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<Int, 3>> f{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                    {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                    {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                    {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  auto unit = [](Point p) {
    const Real n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return Point{p[0] / n, p[1] / n, p[2] / n};
  };
  for (auto& p : v) p = unit(p);
  for (int l = 0; l < levels; ++l) {
    std::map<std::pair<Int, Int>, Int> mid;
    auto middle = [&](Int a, Int b) {
      const auto key = std::minmax(a, b);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      v.push_back(unit({(v[a][0] + v[b][0]) / 2, (v[a][1] + v[b][1]) / 2,
                        (v[a][2] + v[b][2]) / 2}));
      return mid[key] = static_cast<Int>(v.size() - 1);
    };
    std::vector<std::array<Int, 3>> g;
    for (const auto& tr : f) {
      const Int a = middle(tr[0], tr[1]), b = middle(tr[1], tr[2]), c = middle(tr[2], tr[0]);
      g.push_back({tr[0], a, c});
      g.push_back({tr[1], b, a});
      g.push_back({tr[2], c, b});
      g.push_back({a, b, c});
    }
    f = std::move(g);
  }
  PanelMesh mesh;
  for (const auto& p : v)
    mesh.nodes.push_back({centre[0] + r * p[0], centre[1] + r * p[1], centre[2] + r * p[2]});
  // The icosahedron's faces turn outwards: list each reversed so that normals point inwards.
  for (const auto& tr : f) mesh.panels.push_back({tr[0] + 1, tr[2] + 1, tr[1] + 1});
  return mesh;
}

// Sphere of radius R about CENTRE from a cube whose faces are cut DIV x DIV (6·DIV² panels,
// quadrilaterals or two triangles each) at equal angles, nodes projected onto the sphere;
// normals inwards. With an even DIV the cube's middle ring lands on the equator z = CENTRE z.
inline PanelMesh cubeSphereMesh(Real r, int div, bool triangles, Point centre = {0, 0, 0}) {
  PanelMesh mesh = boxMesh(2, 2, 2, div, triangles, {-1, -1, -1});
  for (auto& p : mesh.nodes) {
    for (Real& c : p) {
      if (std::abs(c) < 1 - 1e-12) c = std::tan(c * std::atan(1.0));
    }
    const Real n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int i = 0; i < 3; ++i) p[i] = centre[i] + r * p[i] / n;
  }
  return mesh;
}

// The panels of MESH whose nodes all satisfy KEEP, with the nodes they use renumbered.
template <class Keep>
PanelMesh subMesh(const PanelMesh& mesh, Keep keep) {
  PanelMesh out;
  std::vector<Int> number(mesh.nodes.size(), 0);
  for (const auto& p : mesh.panels) {
    bool all = true;
    for (Int n : p) all = all && keep(mesh.nodes[static_cast<std::size_t>(n - 1)]);
    if (!all) continue;
    std::vector<Int> q;
    for (Int n : p) {
      Int& k = number[static_cast<std::size_t>(n - 1)];
      if (k == 0) {
        out.nodes.push_back(mesh.nodes[static_cast<std::size_t>(n - 1)]);
        k = static_cast<Int>(out.nodes.size());
      }
      q.push_back(k);
    }
    out.panels.push_back(q);
  }
  return out;
}

// MESH and its mirror image in x = 0 (vertices reversed, so normals mirror too); nodes on the
// plane are shared.
inline PanelMesh mirroredInX(const PanelMesh& mesh) {
  PanelMesh out = mesh;
  std::vector<Int> image(mesh.nodes.size(), 0);
  for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
    const auto& p = mesh.nodes[n];
    if (p[0] == 0.0) {
      image[n] = static_cast<Int>(n + 1);
    } else {
      out.nodes.push_back({-p[0], p[1], p[2]});
      image[n] = static_cast<Int>(out.nodes.size());
    }
  }
  for (const auto& p : mesh.panels) {
    std::vector<Int> q;
    for (auto it = p.rbegin(); it != p.rend(); ++it) q.push_back(image[static_cast<std::size_t>(*it - 1)]);
    out.panels.push_back(q);
  }
  return out;
}

}  // namespace pelmox::testing
