// Tests of the point-mass matrix: the diagonal read back against the masses placed by hand on
// the nodes' rows, two records of one node adding up, a node split over two row partitions,
// masses beyond a node's freedoms dropped, and bad records refused.
#include <gtest/gtest.h>

#include <vector>

#include "load_fixture.hpp"
#include "loads/point_masses.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox::testing {
namespace {

class PointMasses : public LoadFixture {
 protected:
  // Superelement 1 with nodes of 3, 3 and 6 freedoms (rows 1-3, 4-6, 7-12); MAXSUB 4 puts
  // node 2's rows 4-6 across two row partitions.
  void SetUp() override {
    LoadFixture::SetUp();
    safe.MAXSUB() = 4;
    if (safe.NWORK() < 1000) safe.NWORK() = 1000;
    element(1, 1, 0);
    put(13, 1, 3);
    put(12, mplcd(1) + 14, 1);
    const Int f[4] = {1, 4, 7, 13};
    Int ip = 1;
    NCDW01(15, ip, 4, f);
    put(58, 6, 2);
  }
  static std::vector<Real> diagonal() {
    const Int mdi = word(12, mplcd(1) + 126);
    std::vector<Real> d(12, -1.0), wsub(16);
    Int ierr = 0;
    TRAM82(d.data(), 41, mdi, 1, 1, 12, 1, wsub, -1, ierr);
    EXPECT_GE(ierr, 0);
    return d;
  }
};

TEST_F(PointMasses, DiagonalOfThePointMasses) {
  group(1, 48, {{2, 3, 10, 20, 30},   // node 2 across partitions 1 and 2
                {3, 2, 5, 6},         // node 3: two of six masses
                {2, 3, 1, 2, 3},      // node 2 again: adds
                {1, 4, 7, 7, 7, 99}}); // four masses on three freedoms: the fourth dropped
  Int ierr = 9;
  PMAS80(1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(diagonal(), (std::vector<Real>{7, 7, 7, 11, 22, 33, 5, 6, 0, 0, 0, 0}));
}

TEST_F(PointMasses, NoRecordsAndBadRecords) {
  Int ierr = 9;
  PMAS80(1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(word(12, mplcd(1) + 126), 0);  // slot 127 untouched
  struct Case {
    std::vector<Real> words;  // count words included
  };
  const Case cases[] = {
      {{3, 4, 1, 5}},          // node 4 of 3
      {{3, 0, 1, 5}},          // node 0
      {{0, 1, 1, 5}},          // count 0
      {{5, 1, 3, 1, 1}},       // reaching past the group
  };
  for (const Case& c : cases) {
    rawGroup(1, 48, c.words);
    PMAS80(1, ierr);
    EXPECT_EQ(ierr, -1) << c.words[0] << " " << c.words[1];
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM PMAS80"));
}

}  // namespace
}  // namespace pelmox::testing
