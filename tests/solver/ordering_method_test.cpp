// Minimum-degree and minimum-fill orderings: set-up buckets against hand-computed scores,
// the numbering of isolated nodes and separators, tag wrap-around, the fill-limit message,
// orders without fill where one exists, and permutations on random meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "deps/metis_adapter.hpp"
#include "ordering_fixture.hpp"
#include "solver/ordering/minimum_degree.hpp"
#include "solver/ordering/minimum_fill.hpp"

namespace pelmox {
namespace {

using testing::Lists;
using testing::makeLists;
using testing::Mesh;

constexpr Int4 kMaxint = 2147483647;

// The twelve work segments and PERM/INVP of one ordering run.
struct MethodRun {
  Lists lists;
  std::vector<Int4> IW, PERM;
  OrderingWork work;
  // ROOM words of the element store beyond its packed lists.
  explicit MethodRun(const Mesh& m, Int4 room = 0) : lists(makeLists(m)) {
    IW.assign(orderingWorkLength(lists.nelem, lists.nnode, lists.nelnod, lists.neq, room) + 1, -7);
    PERM.assign(std::max<Int4>(lists.nnode, 1), -7);
    work = carveOrderingWork(IW.data(), lists.nelem, lists.nnode, lists.nelnod, lists.neq, room);
  }
  std::vector<Int4> perm() const { return {PERM.begin(), PERM.begin() + lists.nnode}; }
  std::vector<Int4> invp() const { return {work.INVP, work.INVP + lists.nnode}; }
};

// The methods by the option that the renumbering calls them for (weighted when WEIGHTED).
enum class Method { MMD, SepMMD, SepAMF, SepMMF, MinfillApprox, MinfillExact };
const Method kAllMethods[] = {Method::MMD,    Method::SepMMD,        Method::SepAMF,
                              Method::SepMMF, Method::MinfillApprox, Method::MinfillExact};

void order(Method method, MethodRun& r, Int4 WEIGHTED, const std::vector<Int4>& nodsep = {},
           Int4 NSEP = 0, int unit = 0, Int4 MAXINT = kMaxint, Int4 NBUCKET = -1) {
  const ElementNodeLists g = r.lists.view();
  std::vector<Int4> sep = nodsep;
  sep.resize(std::max<Int4>(g.NNODE, 1), 0);
  Int4 NSEPN = 0;
  for (Int4 n = 0; n < g.NNODE; ++n) NSEPN += sep[n] > 0;
  if (NBUCKET < 0) NBUCKET = r.lists.neq + 1;
  switch (method) {
    case Method::MMD:
      QFX_MMD(g, r.lists.neq, MAXINT, 0, WEIGHTED, r.PERM.data(), r.work, unit);
      break;
    case Method::SepMMD:
      QFX_SEP_MMD(g, r.lists.neq, MAXINT, 0, WEIGHTED, r.PERM.data(), r.work, 0, NSEPN, NSEP,
                  sep.data(), unit);
      break;
    case Method::SepAMF:
      QFX_SEP_AMF(g, MAXINT, 0, WEIGHTED, r.PERM.data(), r.work, 0, NSEPN, NSEP, sep.data(),
                  unit, NBUCKET, 2);
      break;
    case Method::SepMMF:
      QFX_SEP_MMF(g, MAXINT, 0, WEIGHTED, r.PERM.data(), r.work, NSEPN, NSEP, sep.data(), unit,
                  NBUCKET);
      break;
    case Method::MinfillApprox:
      QFX_MINFILL_APPROX(g, MAXINT, 0, WEIGHTED, r.PERM.data(), r.work, unit, NBUCKET, 2);
      break;
    case Method::MinfillExact:
      QFX_MINFILL_EXACT(g, MAXINT, 0, WEIGHTED, r.PERM.data(), r.work, unit, NBUCKET, 1);
      break;
  }
}

const char* nameOf(Method m) {
  switch (m) {
    case Method::MMD: return "QFX_MMD";
    case Method::SepMMD: return "QFX_SEP_MMD";
    case Method::SepAMF: return "QFX_SEP_AMF";
    case Method::SepMMF: return "QFX_SEP_MMF";
    case Method::MinfillApprox: return "QFX_MINFILL_APPROX";
    case Method::MinfillExact: return "QFX_MINFILL_EXACT";
  }
  return "";
}

// The bucket that node X waits in after a set-up (following the backward links).
Int4 bucketOf(const QuotientGraph& q, Int4 x) {
  while (q.PERM(x) > 0) x = q.PERM(x);
  return -q.PERM(x);
}

// Set-up kinds of the bucket table.
enum class SetUp { Mmd, SepAmf, MinfillApprox, MinfillExact };

struct BucketCase {
  const char* what;
  SetUp setUp;
  Mesh mesh;
  Int4 weighted;
  Int4 node;
  Int4 nbucket;  // -1: NEQ + 1
  Int4 expected;
};

TEST(OrderingMethod, SetUpBucketsMatchHandComputedScores) {
  // Star of node 1 with three neighbours of 6 equations: external degree 1+3 or 1+18.
  const Mesh star{4, {{1, 2}, {1, 3}, {1, 4}}, {1, 6, 6, 6}};
  // 200 separate two-node elements around node 1.
  Mesh fan{201, {}, {}};
  for (Int4 v = 2; v <= 201; ++v) fan.elements.push_back({1, v});
  const BucketCase cases[] = {
      {"MMD unweighted star (1 + 3 neighbours)", SetUp::Mmd, star, 0, 1, -1, 4},
      {"MMD weighted star (1 + 3*6 equations)", SetUp::Mmd, star, -1, 1, -1, 19},
      // T = 4, D = 3, N = 3, M = 2, F = 3 - 1 = 2.
      {"SEP_AMF one element of 4 nodes", SetUp::SepAmf, Mesh{4, {{1, 2, 3, 4}}, {}}, 0, 1, -1, 2},
      // T = 4, D = 2, N = 3, M = 1, F = 3.
      {"SEP_AMF elements {n,a,b} {n,b,c}", SetUp::SepAmf, Mesh{4, {{1, 2, 3}, {1, 3, 4}}, {}}, 0,
       1, -1, 3},
      // Weight 3 with one neighbour of 6: T = 7, D = 6, N = 4, M = 3, F = 6 - 3 = 3, 3 / 3.
      {"SEP_AMF weighted 3 with neighbour 6", SetUp::SepAmf, Mesh{2, {{1, 2}}, {3, 6}}, -1, 1, -1,
       1},
      // N = 200, M = 0, F = 19900 clamped to NBUCKET 300.
      {"SEP_AMF 200 two-node elements, NBUCKET 300", SetUp::SepAmf, fan, 0, 1, 300, 300},
      // V = 7, W = 3, N = 6, M = 2, F = 15 - 1 = 14.
      {"MINFILL_APPROX two 4-node elements", SetUp::MinfillApprox,
       Mesh{7, {{1, 2, 3, 4}, {1, 5, 6, 7}}, {}}, 0, 1, 100, 14},
      // Weight 3, neighbours 6 + 6: V = 13, W = 6, N = 10, M = 3, F = 45 - 3 = 42, 42 / 3.
      {"MINFILL_APPROX weighted 3 with 6 + 6", SetUp::MinfillApprox,
       Mesh{3, {{1, 2}, {1, 3}}, {3, 6, 6}}, -1, 1, -1, 14},
      // Two 3-node elements sharing node 1: fill 2*2 = 4, trunc(sqrt 4) + 1.
      {"MINFILL_EXACT two 3-node elements", SetUp::MinfillExact,
       Mesh{5, {{1, 2, 3}, {1, 4, 5}}, {}}, 0, 1, -1, 3},
      // The same with 2 equations a node: fill 4*2*2 = 16, sqrt 4 + 1.
      {"MINFILL_EXACT weighted, 2 equations a node", SetUp::MinfillExact,
       Mesh{5, {{1, 2, 3}, {1, 4, 5}}, {2, 2, 2, 2, 2}}, -1, 1, -1, 5},
  };
  for (const auto& c : cases) {
    MethodRun r(c.mesh);
    const ElementNodeLists g = r.lists.view();
    const Int4 nbucket = c.nbucket < 0 ? r.lists.neq + 1 : c.nbucket;
    if (nbucket > r.lists.neq + 1) {  // a bigger bucket segment than the driver's
      r.IW.resize(r.IW.size() + nbucket);
      r.work = carveOrderingWork(r.IW.data(), g.NELEM, g.NNODE, g.NELNOD, nbucket - 1);
    }
    QuotientGraph q = makeQuotientGraph(g, kMaxint, 0, nbucket, r.PERM.data(), r.work);
    switch (c.setUp) {
      case SetUp::Mmd: QFX_MMD_SETUP(q, g, c.weighted); break;
      case SetUp::SepAmf: {
        const std::vector<Int4> none(g.NNODE, 0);
        QFX_SEP_AMF_INIT(q, g, c.weighted, none.data());
        break;
      }
      case SetUp::MinfillApprox: QFX_MINFILL_APPROX_INIT(q, g, c.weighted); break;
      case SetUp::MinfillExact: QFX_MINFILL_EXACT_INIT(q, g, c.weighted); break;
    }
    EXPECT_EQ(bucketOf(q, c.node), c.expected) << c.what;
  }
}

TEST(OrderingMethod, OneElementGivesItsLastNodeFirstAndTheRestAscending) {
  // Every node scores alike; the last pushed (node 4) is eliminated first and takes the others
  // with it, which follow in ascending order.
  for (Method m : kAllMethods) {
    MethodRun r(Mesh{4, {{1, 2, 3, 4}}, {}});
    order(m, r, 0);
    EXPECT_EQ(r.perm(), (std::vector<Int4>{4, 1, 2, 3})) << nameOf(m);
  }
}

TEST(OrderingMethod, AllNodesIsolatedAreNumberedFromTheLast) {
  Mesh m{5, {{1}, {2}, {3}, {4}, {5}}, {}};
  for (Method method : kAllMethods) {
    MethodRun r(m);
    order(method, r, -1);
    EXPECT_EQ(r.perm(), (std::vector<Int4>{5, 4, 3, 2, 1})) << nameOf(method);
    EXPECT_EQ(r.invp(), (std::vector<Int4>{5, 4, 3, 2, 1})) << nameOf(method);
  }
}

TEST(OrderingMethod, SeparatorsComeLastHighestNumberFirstLeaderFirst) {
  // A 3x3 grid of quads (16 nodes); separator 1 = nodes 9, 3, 7 (numbered last), separator 2 =
  // nodes 14, 5 (before it). Leaders are the lowest node of each.
  Mesh m{16, {}, {}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const Int4 a = j * 4 + i + 1;
      m.elements.push_back({a, a + 1, a + 5, a + 4});
    }
  std::vector<Int4> nodsep(16, 0);
  nodsep[9 - 1] = 1;
  nodsep[3 - 1] = 1;
  nodsep[7 - 1] = 1;
  nodsep[14 - 1] = 2;
  nodsep[5 - 1] = 2;
  for (Method method : {Method::SepMMD, Method::SepAMF, Method::SepMMF}) {
    for (Int4 weighted : {0, -1}) {
      MethodRun r(m);
      order(method, r, weighted, nodsep, 2);
      const auto p = r.perm();
      EXPECT_TRUE(testing::isPermutationWithInverse(p, r.invp())) << nameOf(method);
      EXPECT_EQ(std::vector<Int4>(p.end() - 5, p.end()), (std::vector<Int4>{5, 14, 3, 7, 9}))
          << nameOf(method);
    }
  }
}

TEST(OrderingMethod, EveryNodeFrozenLeavesPermUntouched) {
  for (Method method : {Method::SepMMD, Method::SepAMF, Method::SepMMF}) {
    MethodRun r(Mesh{3, {{1, 2, 3}}, {}});
    order(method, r, 0, {1, 1, 1}, 1);
    EXPECT_EQ(r.perm(), (std::vector<Int4>{-7, -7, -7})) << nameOf(method);
  }
}

TEST(OrderingMethod, TagWrapAroundGivesTheSameOrder) {
  // 30 nodes of a 4x5 quad grid: far more than 50 visits, so a MAXINT of 50 wraps the tag.
  Mesh m{30, {}, {}};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) {
      const Int4 a = j * 6 + i + 1;
      m.elements.push_back({a, a + 1, a + 7, a + 6});
    }
  for (Method method : kAllMethods) {
    MethodRun wide(m), narrow(m);
    order(method, wide, 0);
    order(method, narrow, 0, {}, 0, 0, 50);
    EXPECT_EQ(narrow.perm(), wide.perm()) << nameOf(method);
  }
}

TEST(OrderingMethod, FillAboveTheTopBucketIsReportedOncePerNode) {
  // A ring of 8 two-node elements with a single bucket: after the first sweep the nodes 1, 3,
  // 5, 7 form a ring of new elements, each with two neighbours that share no element (fill 1,
  // bucket 2 > 1); the set-up clamps silently, the update reports each of the four once.
  Mesh ring{8, {}, {}};
  for (Int4 v = 1; v <= 8; ++v) ring.elements.push_back({v, v % 8 + 1});
  testing::PrintCapture out(16);
  MethodRun r(ring);
  order(Method::SepMMF, r, 0, {}, 0, out.unit(), kMaxint, 1);
  int reports = 0;
  for (const auto& line : out.lines())
    if (line.find("Fill-In greater than MAXFIL") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 4);
  EXPECT_TRUE(testing::isPermutationWithInverse(r.perm(), r.invp()));
}

TEST(OrderingMethod, OrdersWithoutFillWhereOneExists) {
  // A path and a star of two-node elements can be eliminated without fill (checked by a
  // symbolic elimination of the node graph).
  Mesh path{9, {}, {}};
  for (Int4 v = 1; v < 9; ++v) path.elements.push_back({v, v + 1});
  Mesh star{9, {}, {}};
  for (Int4 v = 2; v <= 9; ++v) star.elements.push_back({1, v});
  for (Method method : {Method::MMD, Method::MinfillExact}) {
    MethodRun r(path);
    order(method, r, 0);
    EXPECT_EQ(testing::fillOf(path, r.perm()), 0) << "path " << nameOf(method);
  }
  for (Method method : {Method::MMD, Method::MinfillApprox, Method::MinfillExact}) {
    MethodRun r(star);
    order(method, r, 0);
    EXPECT_EQ(testing::fillOf(star, r.perm()), 0) << "star " << nameOf(method);
  }
}

// The fill of METIS's nested dissection of the node graph of M, as a reference for the fill of
// the methods' orders on the same mesh.
long long metisFill(const Mesh& m) {
  const auto adj = testing::adjacency(m);
  std::vector<idxtype> xadj{0}, adjncy;
  for (Int4 v = 1; v <= m.nnode; ++v) {
    for (Int4 w : adj[v])
      if (w != v) adjncy.push_back(w - 1);
    xadj.push_back(idxtype(adjncy.size()));
  }
  int n = m.nnode, numflag = 0, options[8] = {0};
  std::vector<idxtype> perm(static_cast<std::size_t>(n)), iperm(static_cast<std::size_t>(n));
  if (METIS_NodeND(&n, xadj.data(), adjncy.data(), &numflag, options, perm.data(), iperm.data()) != 0)
    return -1;
  std::vector<Int4> order;
  for (idxtype p : perm) order.push_back(p + 1);
  return testing::fillOf(m, order);
}

// Every method gives a permutation with its inverse; without frozen separators and weights,
// its fill on the node graph (by an independent symbolic elimination) is within 1.5 times
// METIS's on the same mesh, plus 5 entries for the tiny meshes, where the approximate scores
// miss by a few: the identity order of these shuffled meshes fails it on 20 of the 31.
TEST(OrderingMethod, RandomMeshesGiveAPermutationAndItsInverse) {
  std::mt19937 rng(20261214);
  for (int trial = 0; trial < 60; ++trial) {
    const auto kind = static_cast<testing::MeshKind>(trial % 3);
    const Mesh m = testing::randomMesh(kind, rng);
    std::vector<Int4> nodsep(m.nnode, 0);
    Int4 nsep = 0;
    if (trial % 2 == 1) {  // a few labelled nodes in up to three separators
      nsep = 1 + trial % 3;
      for (Int4 g = 1; g <= nsep; ++g) nodsep[(g * 7 + trial) % m.nnode] = g;
      for (Int4 g = 1; g <= nsep; ++g)
        if (std::find(nodsep.begin(), nodsep.end(), g) == nodsep.end()) nsep = g - 1;
    }
    for (Method method : kAllMethods)
      for (Int4 weighted : {0, -1}) {
        MethodRun r(m);
        order(method, r, weighted, nodsep, nsep);
        const bool allFrozen = std::count(nodsep.begin(), nodsep.end(), 0) == 0;
        if (allFrozen) continue;
        EXPECT_TRUE(testing::isPermutationWithInverse(r.perm(), r.invp()))
            << nameOf(method) << " trial " << trial << " weighted " << weighted;
        if (nsep == 0 && weighted == 0) {
          const long long reference = metisFill(m);
          ASSERT_GE(reference, 0) << "METIS trial " << trial;
          EXPECT_LE(testing::fillOf(m, r.perm()), (3 * reference) / 2 + 5)
              << nameOf(method) << " trial " << trial << ", METIS fill " << reference;
        }
      }
  }
}

// Room beyond the element store's packed lists (which the nested dissection gives its small
// parts) only spares compressions: every method gives word for word the order and inverse it
// gives without it, on random meshes with and without frozen separator nodes, and on a graph
// of two-node elements (the dissection's small parts) with a frozen border.
TEST(OrderingMethod, RoomBeyondTheElementStoreChangesNoOrder) {
  std::mt19937 rng(20261220);
  std::vector<std::pair<Mesh, std::vector<Int4>>> cases;
  for (int trial = 0; trial < 24; ++trial) {
    const Mesh m = testing::randomMesh(static_cast<testing::MeshKind>(trial % 3), rng);
    std::vector<Int4> nodsep(m.nnode, 0);
    if (trial % 2 == 1)
      for (Int4 n = trial % 5; n < m.nnode; n += 6) nodsep[n] = 1;
    cases.emplace_back(m, nodsep);
  }
  {  // a 12 x 12 grid's edges as two-node elements, its last two rows frozen
    Mesh g{144, {}, std::vector<Int4>(144, 3)};
    for (Int4 v = 1; v <= 144; ++v) {
      if (v % 12 != 0) g.elements.push_back({v, v + 1});
      if (v + 12 <= 144) g.elements.push_back({v, v + 12});
      if (v % 12 != 0 && v + 13 <= 144) g.elements.push_back({v, v + 13});
    }
    std::vector<Int4> border(144, 0);
    for (Int4 v = 120; v < 144; ++v) border[v] = 1;
    cases.emplace_back(g, std::vector<Int4>(144, 0));
    cases.emplace_back(g, border);
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const auto& [mesh, nodsep] = cases[c];
    const Int4 nsep = std::count(nodsep.begin(), nodsep.end(), 0) < mesh.nnode ? 1 : 0;
    for (Method method : kAllMethods)
      for (Int4 weighted : {0, -1}) {
        MethodRun packed(mesh), roomy(mesh, 3 * (mesh.nnode + 7));
        order(method, packed, weighted, nodsep, nsep);
        order(method, roomy, weighted, nodsep, nsep);
        EXPECT_EQ(roomy.perm(), packed.perm())
            << nameOf(method) << " case " << c << " weighted " << weighted;
        EXPECT_EQ(roomy.invp(), packed.invp())
            << nameOf(method) << " case " << c << " weighted " << weighted;
      }
  }
}

}  // namespace
}  // namespace pelmox

namespace pelmox {
namespace {

TEST(OrderingMethod, ScoresDoNotWrapForLargeNeighbourhoods) {
  // A weighted external degree of 50000 gives N(N-1)/2 = 1,249,975,000 pairs, beyond what a
  // 4-byte N(N-1) holds; formed in 8 bytes the score stays positive and is then clamped.
  EXPECT_EQ(approximateDeficiencyBucket(50001, 1, 1), 1249975000);
  EXPECT_EQ(approximateDeficiencyBucket(100001, 1, 1), Int{100000} * 99999 / 2);
  // A node without equations divides as weight 1: N = 4, M = 1, F = 6.
  EXPECT_EQ(approximateDeficiencyBucket(4, 1, 0), 6);
  // Exact fill: sqrt in single precision, + 1.
  EXPECT_EQ(exactFillBucket(15), 4);
  EXPECT_EQ(exactFillBucket(16), 5);
  EXPECT_EQ(exactFillBucket(Int{3000000000}), 54772 + 1);  // sqrt = 54772.26
  // Pushed into the buckets, every score is clamped to 1..NBUCKET.
  Mesh m{2, {{1, 2}}, {}};
  MethodRun r(m);
  QuotientGraph q = makeQuotientGraph(r.lists.view(), kMaxint, 0, 3, r.PERM.data(), r.work);
  for (Int4 s = 1; s <= 3; ++s) q.BUCKET(s) = 0;
  pushBucket(q, 1, Int{1} << 40);
  pushBucket(q, 2, -5);
  EXPECT_EQ(q.BUCKET(3), 1);
  EXPECT_EQ(q.BUCKET(1), 2);
}

TEST(OrderingMethod, UnconnectedNodesAreNumberedWithoutAnElement) {
  // Node 3 lies in no element, node 6 has no equations; with and without separators.
  const Mesh m{6, {{1, 2}, {2, 4}, {4, 5, 6}}, {1, 2, 3, 1, 2, 0}};
  for (Method method : kAllMethods)
    for (Int4 weighted : {0, -1})
      for (bool labelled : {false, true}) {
        MethodRun r(m);
        const std::vector<Int4> nodsep =
            labelled ? std::vector<Int4>{0, 0, 0, 1, 0, 0} : std::vector<Int4>{};
        order(method, r, weighted, nodsep, labelled ? 1 : 0);
        EXPECT_TRUE(testing::isPermutationWithInverse(r.perm(), r.invp()))
            << nameOf(method) << " weighted " << weighted << " labelled " << labelled;
        if (labelled && method != Method::MMD && method != Method::MinfillApprox &&
            method != Method::MinfillExact) {
          EXPECT_EQ(r.perm().back(), 4) << nameOf(method);
        }
      }
}

}  // namespace
}  // namespace pelmox

namespace pelmox {
namespace {

TEST(OrderingMethod, CompressionMovesTheExistingListsTogetherInOrder) {
  // Element 1 at 1 (2 nodes, one stale word behind), element 2 absorbed, element 3 at 8.
  std::vector<Int4> store{2, 7, 8, 9, 3, 4, 5, 1, 6, -1, -1};
  std::vector<Int4> start{1, 0, 8};
  const Int4 top =
      QFX_MMD_COMPRESS(3, I4View{start.data()}, I4View{store.data()}, 9);
  EXPECT_EQ(top, 6);
  EXPECT_EQ(start, (std::vector<Int4>{1, 0, 4}));
  EXPECT_EQ(std::vector<Int4>(store.begin(), store.begin() + 5),
            (std::vector<Int4>{2, 7, 8, 1, 6}));
}

TEST(OrderingMethod, NodesOfTheSameElementsAreNumberedAsOneGroup) {
  // Nodes 3 and 13 lie in exactly the same elements of a 3 x 2 grid of quads: one is merged
  // into the other (or eliminated with it), so the nodes numbered after the first of them up
  // to the second are the group's other members in ascending order.
  Mesh m{13, {}, {}};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      const Int4 a = j * 4 + i + 1;
      m.elements.push_back({a, a + 1, a + 5, a + 4});
    }
  for (auto& e : m.elements)
    if (std::find(e.begin(), e.end(), 3) != e.end()) e.push_back(13);
  for (Method method : kAllMethods)
    for (Int4 weighted : {0, -1}) {
      MethodRun r(m);
      order(method, r, weighted);
      const auto inv = r.invp();
      const auto perm = r.perm();
      const Int4 a = std::min(inv[3 - 1], inv[13 - 1]), b = std::max(inv[3 - 1], inv[13 - 1]);
      for (Int4 k = a + 1; k < b; ++k)
        EXPECT_LT(perm[k - 1], perm[k]) << nameOf(method) << " " << weighted << " position " << k;
    }
}

// A graph's edges held as node adjacency give word for word the order and inverse that the
// edges as two-node elements give (QFX_MMD, and QFX_SEP_MMD with one separator), on the edges
// of random meshes listed in random order, some twice, some frozen nodes, now and then an
// isolated node, and no room beyond the store's bound, so that the element store is
// compressed again and again.
TEST(OrderingMethod, EdgesAsNodeAdjacencyOrderAsTwoNodeElements) {
  std::mt19937 rng(20261221);
  for (int trial = 0; trial < 36; ++trial) {
    const Mesh m = testing::randomMesh(static_cast<testing::MeshKind>(trial % 3), rng);
    const auto adj = testing::adjacency(m);
    // Every fourth mesh gets a last node without edges.
    const bool isolated = trial % 4 == 0;
    Mesh edges{m.nnode + isolated, {}, m.equations};
    if (isolated) edges.equations.push_back(3);
    for (Int4 v = 1; v <= m.nnode; ++v)
      for (Int4 u : adj[v])
        if (u > v) {
          edges.elements.push_back({v, u});
          if (rng() % 7 == 0) edges.elements.push_back({u, v});
        }
    std::shuffle(edges.elements.begin(), edges.elements.end(), rng);
    // Each node's list in the order of its elements.
    std::vector<std::vector<Int4>> lists(edges.nnode + 1);
    for (const auto& e : edges.elements) {
      lists[e[0]].push_back(e[1]);
      lists[e[1]].push_back(e[0]);
    }
    std::vector<Int4> XADJ{1}, ADJ;
    for (Int4 v = 1; v <= edges.nnode; ++v) {
      ADJ.insert(ADJ.end(), lists[v].begin(), lists[v].end());
      XADJ.push_back(static_cast<Int4>(ADJ.size()) + 1);
    }
    ADJ.push_back(0);
    std::vector<Int4> nodsep(edges.nnode, 0);
    if (trial % 2 == 1)
      for (Int4 n = trial % 4; n < edges.nnode; n += 5) nodsep[n] = 1;
    const bool frozen = std::count(nodsep.begin(), nodsep.end(), 1) > 0;

    MethodRun elements(edges);
    order(frozen ? Method::SepMMD : Method::MMD, elements, 1, nodsep, 1);
    const Lists& l = elements.lists;
    const Int4 nadj = XADJ.back() - 1;
    std::vector<Int4> IW(orderingWorkLength(l.nnode, l.nnode, nadj, l.neq, l.nnode + 1), -7);
    std::vector<Int4> NEDGE(l.nnode, -7), PERM(l.nnode, -7);
    const OrderingWork w =
        carveOrderingWork(IW.data(), l.nnode, l.nnode, nadj, l.neq, l.nnode + 1);
    const NodeAdjacency g{l.nnode, nadj, XADJ.data(), ADJ.data(), l.XNODES.data()};
    orderAdjacencyByMinimumDegree(g, l.neq, kMaxint, PERM.data(), w, NEDGE.data(),
                                  frozen ? nodsep.data() : nullptr);
    EXPECT_EQ(PERM, elements.perm()) << "trial " << trial;
    EXPECT_EQ(std::vector<Int4>(w.INVP, w.INVP + l.nnode), elements.invp()) << "trial " << trial;
  }
}

}  // namespace
}  // namespace pelmox
