// Tests of the reference index and the direct index: entry order and first match through the
// property lookup, the warning for an older directory without MGMASS, bad records, and the
// direct index read back through EREF80.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "elements/membrane_material.hpp"
#include "load_fixture.hpp"
#include "loads/reference_index.hpp"

namespace pelmox::testing {
namespace {

class ReferenceIndex : public LoadFixture {
 protected:
  // FREF80 of element 1: IDTYPE and the first N words found.
  static std::pair<Int, std::vector<Real>> lookup(Int irefty, Int irefno, Int n = 3) {
    std::vector<Real> arr(static_cast<std::size_t>(n), -7.0);
    Int idtype = -1, ierr = 9;
    FREF80(1, irefty, irefno, n, arr, idtype, ierr);
    EXPECT_EQ(ierr, 0) << irefty << " " << irefno;
    return {idtype, arr};
  }
};

TEST_F(ReferenceIndex, EntriesByReferenceTypeFirstMatchWins) {
  element(1, 2, 0);
  group(1, 18, {{5, 210000, 0.3}, {5, 70000, 0.33}, {7, 1000, 0.2}});  // MISOSEL
  group(1, 25, {{5, 1, 2}});                                          // MORSSEL, also 5
  std::vector<Real> misopl(11, 0.0);
  misopl[0] = 9, misopl[9] = 300, misopl[10] = 4;
  group(1, 19, {misopl});                                             // MISOPL
  group(1, 108, {{3, 9, 9, 9}});                                      // GECC
  group(1, 55, {{3, 0, 0.1, 0}});                                     // GECCEN
  Int ierr = 9;
  CREF80(1, ierr);
  ASSERT_EQ(ierr, 0);
  const Int R = word(12, mplcd(1) + 62);
  ASSERT_GT(R, 0);
  const auto index = words(63, R, 45);
  // Material: MISOSEL (3 records), MISOPL, MORSSEL in table order; eccentricity: GECCEN first.
  EXPECT_EQ(index[0], 63);
  EXPECT_EQ(index[1], R + 45);
  EXPECT_EQ(index[2], 15);
  EXPECT_EQ((std::vector<Int>{index[3], index[4], index[5]}), (std::vector<Int>{63, 0, 0}));
  EXPECT_EQ((std::vector<Int>{index[9], index[10], index[11]}), (std::vector<Int>{63, 0, 0}));
  EXPECT_EQ(index[20], 6);
  const auto materials = words(63, index[1], 15);
  EXPECT_EQ((std::vector<Int>{materials[0], materials[2], materials[3], materials[12], materials[14]}),
            (std::vector<Int>{5, 18, 5, 5, 25}));
  const auto eccentricities = words(63, index[19], 6);
  EXPECT_EQ(eccentricities[2], 55);
  EXPECT_EQ(eccentricities[5], 108);
  auto [type, arr] = lookup(1, 5);
  EXPECT_EQ(type, 18);
  EXPECT_EQ(arr[1], 210000);                    // the first MISOSEL 5
  EXPECT_EQ(lookup(7, 3, 4).first, 55);         // GECCEN before GECC
  auto [plType, plArr] = lookup(1, 9, 2);
  EXPECT_EQ(plType, 18);                        // MISOPL read as MISOSEL
  EXPECT_EQ(plArr[1], 75.0);                    // word 10 / word 11
  auto [none, untouched] = lookup(1, 8);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(untouched[0], -7.0);
  EXPECT_EQ(lookup(2, 5).first, 0);             // type 2 holds nothing
  // A superelement without property records: fifteen empty triplets.
  element(2, 0, 0);
  CREF80(2, ierr);
  ASSERT_EQ(ierr, 0);
  const auto empty = words(63, word(12, mplcd(2) + 62), 45);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(empty[3 * k + 2], 0) << k;
}

// An MLADI from an older save file whose MGMASS words are not a group: warning, flag 1, and an
// index of the other records.
TEST_F(ReferenceIndex, OlderDirectoryWithoutMgmassWarns) {
  element(1, 1, 0);
  group(1, 87, {{4, 1}});
  rawGroup(1, 86, {0, 0, 0});   // not a group: a count word of 0
  Int ierr = 0;
  CREF80(1, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_TRUE(anyEquals(iwLines(), "     Data type 86 in MLADI is not saved."));
  EXPECT_TRUE(anyEquals(iwLines(), "     with 5.2 save files."));
  EXPECT_EQ(lookup(1, 4).first, 87);
}

// Bad records stop the build; the flag of IPNO80 by case, and CREF80 keeps MPLCD word 63.
TEST_F(ReferenceIndex, BadRecordsStopTheBuild) {
  struct Case {
    std::vector<Real> words;  // count words included
    Int expected;
    const char* line;
  };
  const Case cases[] = {
      {{2, 5, 1, 0, 6}, -3, nullptr},       // second record's count 0
      {{2, 0, 1}, -4, " *** Illegal reference number on interface file record:  GELTH"},
      {{2, 5, 1, 3, 6}, -5, nullptr},       // second record reaches past the group
  };
  for (const Case& c : cases) {
    element(1, 1, 0);
    rawGroup(1, 9, c.words);
    Int pos = 500, ierr = 0;
    IPNO80(57, mladi(1), 9, 9, 63, pos, 0, ierr);
    EXPECT_EQ(ierr, c.expected) << c.expected;
    if (c.line) {
      EXPECT_TRUE(anyContains(iwLines(), c.line));
    }
    put(12, mplcd(1) + 62, 77);
    CREF80(1, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_EQ(word(12, mplcd(1) + 62), 77);
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM CREF80"));
}

// Direct index: the last record of an element wins across MTRSOL, MTRMEL, MTRSEL; EREF80 finds
// it through the index; element NSE is accepted, NSE+1 refused; no subelements, no index.
TEST_F(ReferenceIndex, DirectIndexByElement) {
  element(1, 3, 0);
  const Int a69 = group(1, 69, {{1, 11}, {3, 13}});
  const Int a71 = group(1, 71, {{1, 3, 0, 0, 0}});
  Int ierr = 9;
  DREF80(1, ierr);
  ASSERT_EQ(ierr, 0);
  const Int D = word(12, mplcd(1) + 63);
  EXPECT_EQ(words(64, D, 3), (std::vector<Int>{a71 + 1, 0, a69 + 4}));
  std::array<Real, 4> arr{};
  Int ipdat = 0;
  EREF80(1, 3, 69, 4, arr, ipdat, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(arr[1], 13);
  element(1, 3, 0);
  group(1, 70, {{4, 0}});
  DREF80(1, ierr);
  EXPECT_EQ(ierr, -3);
  element(1, 0, 0);
  group(1, 69, {{1, 0}});
  put(12, mplcd(1) + 63, 0);
  DREF80(1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(word(12, mplcd(1) + 63), 0);
}

}  // namespace
}  // namespace pelmox::testing
