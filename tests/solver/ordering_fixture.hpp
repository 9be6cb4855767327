// Test support of the solver's ordering tests: element-node lists built from plain element
// lists (as the symbolic analysis leaves them), small random meshes of solids, shells and
// beams, a brute-force symbolic elimination of a node graph as independent truth, and a
// capture of a print unit's lines.
#pragma once
#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../common/temporary_folder.hpp"
#include "platform/units.hpp"
#include "solver/ordering/ordering_work.hpp"
#include "solver/ordering/renumbering_dispatch.hpp"

namespace pelmox::testing {

// A superelement's elements (1-based node numbers) and the equations of each node.
struct Mesh {
  Int4 nnode = 0;
  std::vector<std::vector<Int4>> elements;
  std::vector<Int4> equations;  // per node; empty means 1 each
};

// The element-node lists of a mesh: XELNOD/ELNOD as given, XNODEL/NODEL their transpose
// (each node's elements ascending), XNODES from the equation counts.
struct Lists {
  std::vector<Int4> XELNOD, ELNOD, XNODEL, NODEL, XNODES;
  Int4 nelem = 0, nnode = 0, nelnod = 0, neq = 0;

  ElementNodeLists view() const {
    return {nelem, nnode, nelnod, XELNOD.data(), ELNOD.data(), XNODEL.data(), NODEL.data(),
            XNODES.data()};
  }
};

inline Lists makeLists(const Mesh& m) {
  Lists l;
  l.nnode = m.nnode;
  l.nelem = static_cast<Int4>(m.elements.size());
  l.XELNOD.push_back(1);
  for (const auto& e : m.elements) {
    for (Int4 v : e) l.ELNOD.push_back(v);
    l.XELNOD.push_back(static_cast<Int4>(l.ELNOD.size()) + 1);
  }
  l.nelnod = static_cast<Int4>(l.ELNOD.size());
  std::vector<std::vector<Int4>> of(m.nnode + 1);
  for (Int4 e = 1; e <= l.nelem; ++e)
    for (Int4 v : m.elements[e - 1]) of[v].push_back(e);
  l.XNODEL.push_back(1);
  for (Int4 n = 1; n <= m.nnode; ++n) {
    for (Int4 e : of[n]) l.NODEL.push_back(e);
    l.XNODEL.push_back(static_cast<Int4>(l.NODEL.size()) + 1);
  }
  l.XNODES.push_back(1);
  for (Int4 n = 1; n <= m.nnode; ++n) {
    const Int4 q = m.equations.empty() ? 1 : m.equations[n - 1];
    l.XNODES.push_back(l.XNODES.back() + q);
  }
  l.neq = l.XNODES.back() - 1;
  // Non-empty arrays, so that data() is valid for zero counts.
  l.ELNOD.push_back(0);
  l.NODEL.push_back(0);
  return l;
}

// A renumbering request over LISTS (INFO(19) = NELEM) with the arrays and work given.
inline RenumberingRequest requestFor(Lists& lists, std::vector<Int4>& perm,
                                     std::vector<Int4>& nodsep, std::vector<Int4>& iw, Int iwlen) {
  RenumberingRequest r;
  r.NELEM = lists.nelem;
  r.NNODE = lists.nnode;
  r.NELNOD = lists.nelnod;
  r.NEQ = lists.neq;
  r.INFO19 = lists.nelem;
  r.NSEPN = std::count_if(nodsep.begin(), nodsep.end(), [](Int4 v) { return v > 0; });
  r.XELNOD = lists.XELNOD.data();
  r.XNODEL = lists.XNODEL.data();
  r.XNODES = lists.XNODES.data();
  r.PERM = perm.data();
  r.ELNOD = lists.ELNOD.data();
  r.NODEL = lists.NODEL.data();
  r.NODSEP = nodsep.data();
  r.IW = iw.data();
  r.IWLEN = iwlen;
  return r;
}

// Node adjacency of a mesh as sets (no self entries).
inline std::vector<std::set<Int4>> adjacency(const Mesh& m) {
  std::vector<std::set<Int4>> adj(m.nnode + 1);
  for (const auto& e : m.elements)
    for (Int4 a : e)
      for (Int4 b : e)
        if (a != b) adj[a].insert(b);
  return adj;
}

// Symbolic Cholesky of the graph ADJ (nodes 1..n) in the order PERM (position -> node):
// parent of each position, column and row counts (diagonal included), as independent truth.
struct Symbolic {
  std::vector<Int4> parent, colcnt, rowcnt;
  long long nnz = 0;
};
inline Symbolic symbolicFactor(const std::vector<std::set<Int4>>& adj,
                               const std::vector<Int4>& perm) {
  const Int4 n = static_cast<Int4>(perm.size());
  std::vector<Int4> invp(n + 1);
  for (Int4 k = 1; k <= n; ++k) invp[perm[k - 1]] = k;
  std::vector<std::vector<char>> L(n + 1, std::vector<char>(n + 1, 0));
  for (Int4 k = 1; k <= n; ++k)
    for (Int4 v : adj[perm[k - 1]]) L[std::max(k, invp[v])][std::min(k, invp[v])] = 1;
  Symbolic s;
  s.parent.assign(n + 1, 0);
  s.colcnt.assign(n + 1, 1);
  s.rowcnt.assign(n + 1, 1);
  for (Int4 k = 1; k <= n; ++k) {
    std::vector<Int4> below;
    for (Int4 i = k + 1; i <= n; ++i)
      if (L[i][k]) below.push_back(i);
    for (Int4 a : below)
      for (Int4 b : below)
        if (a > b) L[a][b] = 1;
    if (!below.empty()) s.parent[k] = below.front();
    s.colcnt[k] += static_cast<Int4>(below.size());
    for (Int4 i : below) ++s.rowcnt[i];
  }
  for (Int4 k = 1; k <= n; ++k) s.nnz += s.colcnt[k];
  return s;
}

// Fill entries of the order PERM: factor entries that the graph does not have.
inline long long fillOf(const Mesh& m, const std::vector<Int4>& perm) {
  const auto adj = adjacency(m);
  long long edges = 0;
  for (Int4 v = 1; v <= m.nnode; ++v) edges += static_cast<long long>(adj[v].size());
  return symbolicFactor(adj, perm).nnz - m.nnode - edges / 2;
}

// Whether PERM is a permutation of 1..n and INVP its inverse (INVP may be empty).
inline bool isPermutationWithInverse(const std::vector<Int4>& perm,
                                     const std::vector<Int4>& invp) {
  const Int4 n = static_cast<Int4>(perm.size());
  std::vector<char> seen(n + 1, 0);
  for (Int4 k = 1; k <= n; ++k) {
    const Int4 v = perm[k - 1];
    if (v < 1 || v > n || seen[v]) return false;
    seen[v] = 1;
    if (!invp.empty() && invp[v - 1] != k) return false;
  }
  return true;
}

// Random meshes with randomly numbered nodes and 1..6 equations a node.
enum class MeshKind { Solid, Shell, Beam };
inline Mesh randomMesh(MeshKind kind, std::mt19937& rng, bool weighted = true) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Mesh m;
  const int a = pick(1, 4), b = pick(1, 4), c = kind == MeshKind::Solid ? pick(1, 3) : 1;
  std::vector<Int4> id;
  auto grid = [&](int i, int j, int k) { return id[(k * (b + 1) + j) * (a + 1) + i]; };
  if (kind == MeshKind::Beam) {
    const int n = pick(2, 25);
    m.nnode = n;
    id.resize(n);
    std::iota(id.begin(), id.end(), 1);
    std::shuffle(id.begin(), id.end(), rng);
    for (int v = 1; v < n; ++v) m.elements.push_back({id[pick(0, v - 1)], id[v]});  // a tree
  } else {
    const int layers = kind == MeshKind::Solid ? c + 1 : 1;
    m.nnode = (a + 1) * (b + 1) * layers;
    id.resize(m.nnode);
    std::iota(id.begin(), id.end(), 1);
    std::shuffle(id.begin(), id.end(), rng);
    for (int k = 0; k < (kind == MeshKind::Solid ? c : 1); ++k)
      for (int j = 0; j < b; ++j)
        for (int i = 0; i < a; ++i) {
          std::vector<Int4> e{grid(i, j, k), grid(i + 1, j, k), grid(i + 1, j + 1, k),
                              grid(i, j + 1, k)};
          if (kind == MeshKind::Solid)
            for (int t = 0; t < 4; ++t) e.push_back(grid(i + (t == 1 || t == 2), j + (t >= 2), k + 1));
          m.elements.push_back(e);
        }
  }
  std::shuffle(m.elements.begin(), m.elements.end(), rng);
  for (Int4 v = 1; v <= m.nnode; ++v) m.equations.push_back(weighted ? pick(1, 6) : 1);
  return m;
}

// Lines written to a print unit: the unit is connected to a file of a temporary folder.
class PrintCapture {
 public:
  explicit PrintCapture(int unit) : unit_(unit), folder_("pelmox-ordering-") {
    UnitOpen spec;
    spec.file = (std::filesystem::path(folder_.path()) / "print.lis").string();
    spec.status = OpenStatus::Replace;
    openUnit(unit_, spec);
  }
  ~PrintCapture() { closeUnit(unit_); }
  std::vector<std::string> lines() {
    flushUnit(unit_);
    std::ifstream in((std::filesystem::path(folder_.path()) / "print.lis").string());
    std::vector<std::string> out;
    for (std::string s; std::getline(in, s);) out.push_back(s);
    return out;
  }
  int unit() const { return unit_; }

 private:
  int unit_;
  TemporaryFolder folder_;
};

}  // namespace pelmox::testing
