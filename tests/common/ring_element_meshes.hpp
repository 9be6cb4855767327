// Ring element meshes of the tests: unit squares of the r-z half-plane at mean radius 10
// (r 9.5..10.5) stacked along z, cut into elements of one ring type (AXCS, AXLQ, AXLS, AXQQ)
// with their nodes counter-clockwise, node 1 at the largest r and z; assembly of element
// matrices by shared node coordinates; the isotropic elasticity matrix in ring strain order.
#pragma once
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace pelmox::testing {

struct RingType {
  const char* name;
  int eltyp;  // 41 AXCS, 42 AXLQ, 43 AXLS, 44 AXQQ
  int nnod;
};
inline const std::array<RingType, 4>& ringTypes() {
  static const std::array<RingType, 4> t = {{{"AXCS", 41, 3}, {"AXLQ", 42, 4}, {"AXLS", 43, 6}, {"AXQQ", 44, 8}}};
  return t;
}

struct RingElement {
  std::vector<double> R, Z;
};

// The elements of type T covering NR x NZ unit squares r 9.5..9.5+NR, z 0..NZ (two triangles a
// square).
inline std::vector<RingElement> ringMesh(const RingType& t, int nz, int nr = 1) {
  std::vector<RingElement> out;
  auto withMidsides = [](RingElement e) {
    const std::size_t n = e.R.size();
    for (std::size_t k = 0; k < n; ++k) {
      e.R.push_back(0.5 * (e.R[k] + e.R[(k + 1) % n]));
      e.Z.push_back(0.5 * (e.Z[k] + e.Z[(k + 1) % n]));
    }
    return e;
  };
  for (int q = 0; q < nr * nz; ++q) {
    const double z0 = q % nz, z1 = z0 + 1.0, r0 = 9.5 + q / nz, r1 = r0 + 1.0;
    const double cr[4] = {r1, r0, r0, r1}, cz[4] = {z1, z1, z0, z0};
    if (t.nnod == 4 || t.nnod == 8) {
      RingElement e{{cr, cr + 4}, {cz, cz + 4}};
      out.push_back(t.nnod == 8 ? withMidsides(e) : e);
      continue;
    }
    for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
      RingElement e;
      for (int k : tri) e.R.push_back(cr[k]), e.Z.push_back(cz[k]);
      out.push_back(t.nnod == 6 ? withMidsides(e) : e);
    }
  }
  return out;
}

// Global node numbers of a mesh's nodes (shared coordinates share a number) and their count.
inline std::pair<std::vector<std::vector<int>>, int> ringNodeNumbers(const std::vector<RingElement>& mesh) {
  std::map<std::pair<long, long>, int> seen;
  std::vector<std::vector<int>> numbers;
  for (const auto& e : mesh) {
    std::vector<int> n;
    for (std::size_t i = 0; i < e.R.size(); ++i) {
      const auto key = std::make_pair(std::lround(e.R[i] * 1e6), std::lround(e.Z[i] * 1e6));
      auto it = seen.find(key);
      if (it == seen.end()) it = seen.emplace(key, static_cast<int>(seen.size())).first;
      n.push_back(it->second);
    }
    numbers.push_back(n);
  }
  return {numbers, static_cast<int>(seen.size())};
}

// The global matrix (3 freedoms a node) of the mesh's element matrices ELEMENT(e).
inline std::vector<double> ringAssemble(const std::vector<RingElement>& mesh,
                                        const std::function<std::vector<double>(const RingElement&)>& element,
                                        int& order) {
  const auto [numbers, nn] = ringNodeNumbers(mesh);
  order = 3 * nn;
  std::vector<double> K(static_cast<std::size_t>(order) * order, 0.0);
  for (std::size_t e = 0; e < mesh.size(); ++e) {
    const auto EK = element(mesh[e]);
    const int ne = 3 * static_cast<int>(numbers[e].size());
    for (int j = 0; j < ne; ++j)
      for (int i = 0; i < ne; ++i) {
        const int gi = 3 * numbers[e][i / 3] + i % 3, gj = 3 * numbers[e][j / 3] + j % 3;
        K[static_cast<std::size_t>(gi) + static_cast<std::size_t>(order) * gj] += EK[i + ne * j];
      }
  }
  return K;
}

// Global nodal values (3 a node) of the field U(r, z) (u_r, u_z, u_theta) over the mesh.
inline std::vector<double> ringField(const std::vector<RingElement>& mesh,
                                     const std::function<std::array<double, 3>(double, double)>& U) {
  const auto [numbers, nn] = ringNodeNumbers(mesh);
  std::vector<double> u(3 * static_cast<std::size_t>(nn), 0.0);
  for (std::size_t e = 0; e < mesh.size(); ++e)
    for (std::size_t i = 0; i < numbers[e].size(); ++i) {
      const auto v = U(mesh[e].R[i], mesh[e].Z[i]);
      for (int d = 0; d < 3; ++d) u[3 * numbers[e][i] + d] = v[d];
    }
  return u;
}

// Isotropic elasticity (6 x 6, column-major) in the order rr, zz, tt, rz, rt, zt.
inline std::array<double, 36> ringElasticity(double E, double nu) {
  std::array<double, 36> D{};
  const double c = E / ((1 + nu) * (1 - 2 * nu)), g = E / (2 * (1 + nu));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i + 6 * j] = c * (i == j ? 1 - nu : nu);
  for (int i = 3; i < 6; ++i) D[i + 6 * i] = g;
  return D;
}

}  // namespace pelmox::testing
