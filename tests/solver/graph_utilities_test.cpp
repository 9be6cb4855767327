// Graph, sort and permutation utilities of the solver: sorting against std::sort on tables of
// vectors, the node-element transpose and neighbour count of a hand-drawn mesh, the inverse
// permutation and the connectivity dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "platform/units.hpp"
#include "solver/ordering/graph_and_sort_utilities.hpp"

namespace pelmox {
namespace {

// Checks the ordering utilities on small inputs, against std::sort or against lists worked out by
// hand. Both sort tests take their keys from sortCases, whose generator has a fixed seed, so a
// failure can be repeated with the same tables. Nodes, elements and list pointers count from 1:
// the nodes of element e stand in elnod from position xelnod[e-1] to xelnod[e]-1. The transpose
// has to run before the neighbour count, which reads the xnodel and nodel it fills.
std::vector<std::vector<Int4>> sortCases() {
  std::mt19937 rng(7);
  std::vector<std::vector<Int4>> cases = {
      {5, 3, 9, 1, 7},                 // below 10: insertion alone
      {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},  // all equal
      {},
  };
  std::vector<Int4> up(1000), down(1000), random(5000), fewKeys(3000);
  std::iota(up.begin(), up.end(), -500);
  // Filled from the back, so the vector descends from 999 to 0.
  std::iota(down.rbegin(), down.rend(), 0);
  // The cast comes before the subtraction because rng() is unsigned; the keys then run from -50000
  // to 49999.
  for (auto& v : random) v = Int4(rng() % 100000) - 50000;
  for (auto& v : fewKeys) v = Int4(rng() % 3);
  cases.push_back(up), cases.push_back(down), cases.push_back(random), cases.push_back(fewKeys);
  return cases;
}

TEST(NestedDissection, QFXT48SortsAscending) {
  for (std::vector<Int4> v : sortCases()) {
    if (v.empty()) continue;
    std::vector<Int4> expected = v;
    std::sort(expected.begin(), expected.end());
    // Starts at a value that is not success, so the 0 checked below must come from the routine.
    Int4 ierr = 99;
    QFXT48(Int4(v.size()), v.data(), ierr);
    EXPECT_EQ(ierr, 0) << "size " << v.size();
    EXPECT_EQ(v, expected) << "size " << v.size();
  }
  Int4 one = 42, ierr = 5;
  QFXT48(1, &one, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(one, 42);
  QFXT48(0, &one, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST(NestedDissection, SortByKeyOrdersTheIndexVector) {
  for (const std::vector<Int4>& keys : sortCases()) {
    if (keys.empty()) continue;
    std::vector<Int4> idx(keys.size());
    std::iota(idx.begin(), idx.end(), 1);
    // The numbers start as n..1, so even ascending keys need the vector rearranged.
    std::reverse(idx.begin(), idx.end());
    QFX_SORT_BY_KEY(Int4(idx.size()), idx.data(), keys.data());
    std::vector<Int4> seen = idx;
    std::sort(seen.begin(), seen.end());
    // The result must still hold 1..n once each; this also keeps the key lookups below in range.
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], Int4(i + 1));
    // Equal keys may come in any order: the check asks for non-descending keys, not for a stable
    // sort.
    for (std::size_t i = 1; i < idx.size(); ++i)
      ASSERT_LE(keys[std::size_t(idx[i - 1] - 1)], keys[std::size_t(idx[i] - 1)])
          << "size " << keys.size() << " at " << i;
  }
}

// Three elements over five nodes, node 5 in no element:
//   element 1: 1 2 3, element 2: 3 4, element 3: 4 2
struct SmallMesh {
  std::vector<Int4> xelnod{1, 4, 6, 8}, elnod{1, 2, 3, 3, 4, 4, 2};
  Int4 nelem = 3, nnode = 5, nelnod = 7;
};

TEST(NestedDissection, TransposeAndNeighbourCount) {
  SmallMesh m;
  std::vector<Int4> xnodel(6), nodel(7), work(5);
  QFX_TRANSPOSE_LISTS(m.xelnod.data(), m.elnod.data(), xnodel.data(), nodel.data(), m.nelem,
                      m.nnode, m.nelnod, work.data());
  // Nodes 1 to 5 occur 1, 2, 2, 2 and 0 times; summed up from 1 this gives the pointers. The equal
  // last two mark node 5 as empty.
  EXPECT_EQ(xnodel, (std::vector<Int4>{1, 2, 4, 6, 8, 8}));
  EXPECT_EQ(nodel, (std::vector<Int4>{1, 1, 3, 1, 2, 2, 3}));  // ascending per node
  // Neighbours by hand: 1:{2,3} 2:{1,3,4} 3:{1,2,4} 4:{3,2} 5:{} -> 2+3+3+2+0.
  Int4 nadj = -1;
  std::vector<Int4> mark(5);
  QFX_COUNT_NEIGHBOURS(m.nnode, m.nelem, m.nelnod, m.xelnod.data(), m.elnod.data(),
                       xnodel.data(), nodel.data(), nadj, mark.data());
  EXPECT_EQ(nadj, 10);
  QFX_COUNT_NEIGHBOURS(0, m.nelem, m.nelnod, m.xelnod.data(), m.elnod.data(), xnodel.data(),
                       nodel.data(), nadj, mark.data());
  EXPECT_EQ(nadj, 0);
  // A node number outside 1..NB is skipped, not written out of bounds.
  std::vector<Int4> bad{1, 9, 2}, xbad{1, 4}, xb(3), lb(3, -7), w(2);
  QFX_TRANSPOSE_LISTS(xbad.data(), bad.data(), xb.data(), lb.data(), 1, 2, 3, w.data());
  EXPECT_EQ(xb, (std::vector<Int4>{1, 2, 3}));
  // A nonzero start shows that the call with no nodes really writes the 0.
  xb[0] = 5;
  QFX_TRANSPOSE_LISTS(xbad.data(), bad.data(), xb.data(), lb.data(), 1, 0, 3, w.data());
  EXPECT_EQ(xb[0], 0);
}

TEST(NestedDissection, InversePermutation) {
  const std::vector<Int4> perm{3, 1, 4, 2};
  std::vector<Int4> invp(4);
  // invp[perm[i]-1] = i+1: perm[0] = 3 puts 1 into invp[2].
  QFX_INVERSE_PERM(4, perm.data(), invp.data());
  EXPECT_EQ(invp, (std::vector<Int4>{2, 4, 1, 3}));
}

TEST(NestedDissection, ConnectivityDump) {
  testing::TemporaryFolder folder("pelmox_outeln_");
  SmallMesh m;
  UnitOpen spec;
  spec.file = (folder / "conn.txt").string();
  spec.status = OpenStatus::Replace;
  ASSERT_EQ(openUnit(31, spec), 0);
  OUTELN(m.nnode, m.nelem, m.nelnod, m.xelnod.data(), m.elnod.data(), 31);
  // Closed before it is opened again for reading, with the same unit number.
  closeUnit(31);
  UnitOpen in;
  in.file = spec.file;
  in.status = OpenStatus::Old;
  ASSERT_EQ(openUnit(31, in), 0);
  std::vector<std::string> lines;
  std::string line;
  while (readLine(31, line) == 0) lines.push_back(line);
  closeUnit(31);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "         5         3         7");
  EXPECT_EQ(lines[1], "         1         4         6         8");
  EXPECT_EQ(lines[2], "         1         2         3         3         4         4         2");
}

}  // namespace
}  // namespace pelmox
