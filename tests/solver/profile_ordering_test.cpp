// Profile ordering: end nodes of a chain with a branch, bandwidths of scrambled paths and
// grids, isolated nodes first, the work check, the composition with the PERM given, the
// restored marks, and the insertion sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "ordering_fixture.hpp"
#include "solver/ordering/profile_level_structures.hpp"
#include "solver/ordering/profile_numbering.hpp"
#include "solver/ordering/profile_ordering.hpp"

namespace pelmox {
namespace {

using testing::Lists;
using testing::makeLists;
using testing::Mesh;

struct ProfileRun {
  Lists lists;
  std::vector<Int4> perm, neword, newnum, work;
  Int4 flag = 99;
};

// MA56RD on MESH with PERM given (identity when empty) and LWORK words (7N+1 when negative).
ProfileRun profile(const Mesh& m, std::vector<Int4> perm = {}, Int4 lwork = -1) {
  ProfileRun r{makeLists(m), {}, {}, {}, {}, 99};
  const Int4 n = m.nnode;
  if (perm.empty()) {
    perm.resize(n);
    std::iota(perm.begin(), perm.end(), 1);
  }
  r.perm = perm;
  r.neword.assign(n + 1, -7);
  r.newnum.assign(n + 1, -7);
  if (lwork < 0) lwork = 7 * n + 1;
  r.work.assign(lwork + 1, -7);
  MA56RD(r.lists.nelem, n, n, r.lists.nelnod, r.lists.XELNOD.data(), r.lists.ELNOD.data(),
         r.lists.XNODEL.data(), r.lists.NODEL.data(), r.perm.data(), r.neword.data(),
         r.newnum.data(), r.work.data(), lwork, r.flag);
  return r;
}

// Largest difference of new numbers over the elements' node pairs.
Int4 bandwidth(const Mesh& m, const std::vector<Int4>& perm) {
  std::vector<Int4> pos(m.nnode + 1);
  for (Int4 k = 1; k <= m.nnode; ++k) pos[perm[k - 1]] = k;
  Int4 b = 0;
  for (const auto& e : m.elements)
    for (Int4 a : e)
      for (Int4 c : e) b = std::max(b, pos[a] - pos[c]);
  return b;
}

TEST(OrderingMethod, ProfileEndNodesOfAChainWithABranch) {
  // Chain a-b-c-d-e (nodes 2..6) and x (node 1, the lowest of degree 1) hanging on c: the
  // search starts at x, moves to a chain end and ends with both chain ends.
  const Mesh m{6, {{2, 3}, {3, 4}, {4, 5}, {5, 6}, {1, 4}}, {}};
  Lists l = makeLists(m);
  const Int4 n = 6;
  std::vector<Int4> deg(n, 0), width(n, 0), newnum(n, 0), neword(n, 0), lst(n), ptr(n + 1);
  QFX_NODE_DEGREES(n, l.XELNOD.data(), l.ELNOD.data(), l.XNODEL.data(), l.NODEL.data(),
                   width.data(), deg.data());
  EXPECT_EQ(deg, (std::vector<Int4>{1, 1, 2, 3, 2, 1}));
  Int4 U = 0, V = 0, M = 0, WU = 0, WV = 0, DEPTH = 0;
  QFX_GPS_ENDPOINTS(l.nelem, n, l.nelnod, U, V, M, WU, WV, DEPTH, l.XELNOD.data(), l.ELNOD.data(),
                    l.XNODEL.data(), l.NODEL.data(), deg.data(), newnum.data(), neword.data(),
                    lst.data(), ptr.data());
  EXPECT_EQ(U, 2);
  EXPECT_EQ(V, 6);
  EXPECT_EQ(DEPTH, 5);
  EXPECT_EQ(M, 6);
  EXPECT_EQ(WU, 2);
  EXPECT_EQ(WV, 2);
  // Levels from U: a=1, b=2, c=3, {d, x}=4, e=5; from V reversed the same for the chain.
  EXPECT_EQ(newnum, (std::vector<Int4>{4, 1, 2, 3, 4, 5}));
  EXPECT_EQ(neword, (std::vector<Int4>{2, 1, 2, 3, 4, 5}));
  EXPECT_EQ(l.XELNOD, makeLists(m).XELNOD) << "element marks restored";
}

TEST(OrderingMethod, ProfileEndNodesOfTwoNodes) {
  const Mesh m{2, {{2, 1}}, {}};
  Lists l = makeLists(m);
  std::vector<Int4> deg{1, 1}, newnum(2, 0), neword(2, 0), lst(2), ptr(3);
  Int4 U = 0, V = 0, M = 0, WU = 0, WV = 0, DEPTH = 0;
  QFX_GPS_ENDPOINTS(l.nelem, 2, l.nelnod, U, V, M, WU, WV, DEPTH, l.XELNOD.data(), l.ELNOD.data(),
                    l.XNODEL.data(), l.NODEL.data(), deg.data(), newnum.data(), neword.data(),
                    lst.data(), ptr.data());
  EXPECT_EQ((std::vector<Int4>{U, V, M, WU, WV, DEPTH}), (std::vector<Int4>{1, 2, 2, 1, 1, 2}));
  EXPECT_EQ(newnum, (std::vector<Int4>{1, 2}));
  EXPECT_EQ(neword, (std::vector<Int4>{1, 2}));
}

TEST(OrderingMethod, ProfileScrambledPathGetsBandwidthOne) {
  std::mt19937 rng(1000);
  for (int trial = 0; trial < 10; ++trial) {
    const Int4 n = 2 + trial * 3;
    std::vector<Int4> id(n);
    std::iota(id.begin(), id.end(), 1);
    std::shuffle(id.begin(), id.end(), rng);
    Mesh m{n, {}, {}};
    for (Int4 i = 0; i + 1 < n; ++i) m.elements.push_back({id[i], id[i + 1]});
    std::shuffle(m.elements.begin(), m.elements.end(), rng);
    const auto r = profile(m);
    ASSERT_EQ(r.flag, 0) << "trial " << trial;
    EXPECT_EQ(bandwidth(m, r.perm), 1) << "trial " << trial;
  }
}

TEST(OrderingMethod, ProfileNumbersIsolatedNodesFirst) {
  // Nodes 2 and 5 share no element with another node.
  const Mesh m{6, {{1, 3}, {2}, {3, 4}, {4, 6}, {5}}, {}};
  const auto r = profile(m);
  ASSERT_EQ(r.flag, 0);
  EXPECT_EQ(r.perm[0], 2);
  EXPECT_EQ(r.perm[1], 5);
  EXPECT_EQ(bandwidth(m, r.perm), 1);
  // All nodes isolated: the order given stands.
  const auto alone = profile(Mesh{3, {{1}, {2}, {3}}, {}}, {3, 1, 2});
  EXPECT_EQ(alone.flag, 0);
  EXPECT_EQ(std::vector<Int4>(alone.perm.begin(), alone.perm.end()), (std::vector<Int4>{3, 1, 2}));
}

TEST(OrderingMethod, ProfileWorkCheck) {
  const Mesh m{3, {{1, 2}, {2, 3}}, {}};
  const auto shortWork = profile(m, {2, 3, 1}, 7 * 3);
  EXPECT_EQ(shortWork.flag, kProfileWorkTooShort);
  EXPECT_EQ(shortWork.perm, (std::vector<Int4>{2, 3, 1})) << "PERM untouched";
  EXPECT_EQ(profile(m, {}, 7 * 3 + 1).flag, 0);
}

TEST(OrderingMethod, ProfileComposesWithThePermGivenAndRestoresMarks) {
  std::mt19937 rng(56);
  for (int trial = 0; trial < 30; ++trial) {
    const Mesh m = testing::randomMesh(static_cast<testing::MeshKind>(trial % 3), rng, false);
    std::vector<Int4> given(m.nnode);
    std::iota(given.begin(), given.end(), 1);
    std::shuffle(given.begin(), given.end(), rng);
    const auto r = profile(m, given);
    ASSERT_EQ(r.flag, 0) << "trial " << trial;
    const Lists fresh = makeLists(m);
    EXPECT_EQ(r.lists.XELNOD, fresh.XELNOD) << "trial " << trial;
    EXPECT_EQ(r.lists.XNODEL, fresh.XNODEL) << "trial " << trial;
    std::vector<Int4> neword(r.neword.begin(), r.neword.begin() + m.nnode);
    EXPECT_TRUE(testing::isPermutationWithInverse(neword, {})) << "trial " << trial;
    for (Int4 k = 0; k < m.nnode; ++k)
      EXPECT_EQ(r.perm[k], given[neword[k] - 1]) << "trial " << trial << " k " << k + 1;
  }
}

TEST(OrderingMethod, ProfileGridBandwidthFollowsTheShortSide) {
  // A scrambled 4 x 12 grid of quads (5 x 13 nodes): levels across the short side.
  std::mt19937 rng(4);
  const int a = 4, b = 12;
  std::vector<Int4> id((a + 1) * (b + 1));
  std::iota(id.begin(), id.end(), 1);
  std::shuffle(id.begin(), id.end(), rng);
  Mesh m{(a + 1) * (b + 1), {}, {}};
  for (int j = 0; j < b; ++j)
    for (int i = 0; i < a; ++i) {
      auto g = [&](int x, int y) { return id[y * (a + 1) + x]; };
      m.elements.push_back({g(i, j), g(i + 1, j), g(i + 1, j + 1), g(i, j + 1)});
    }
  const auto r = profile(m);
  ASSERT_EQ(r.flag, 0);
  EXPECT_LE(bandwidth(m, r.perm), a + 2);
}

TEST(OrderingMethod, InsertionSortsAreStableAndFlagTheirCount) {
  const std::vector<Int4> key{5, 3, 5, 1, 3};  // keys of items 1..5
  std::vector<Int4> up{1, 2, 3, 4, 5}, down{1, 2, 3, 4, 5}, byKey{1, 2, 3, 4, 5};
  Int4 flag = 9;
  QFX_ISORT_UP(5, up.data(), key.data(), flag);
  EXPECT_EQ(up, (std::vector<Int4>{4, 2, 5, 1, 3}));
  EXPECT_EQ(flag, 0);
  QFX_ISORT_DOWN(5, down.data(), key.data(), flag);
  EXPECT_EQ(down, (std::vector<Int4>{1, 3, 2, 5, 4}));
  QFX_ISORT_KEY(5, byKey.data(), key.data());
  EXPECT_EQ(byKey, (std::vector<Int4>{4, 2, 5, 1, 3}));
  flag = 9;
  QFX_ISORT_UP(1, up.data(), key.data(), flag);
  EXPECT_EQ(flag, 9);
  QFX_ISORT_UP(0, up.data(), key.data(), flag);
  EXPECT_EQ(flag, 1);
}

}  // namespace
}  // namespace pelmox
