// Tests of the retracking control array: registering solutions in MPMARS (new, the same again,
// a replacement with another L*-matrix, bad identifications) and completing an entry with its
// number of vectors from the retracking data of the structure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "superelement/retrack_store.hpp"
#include "solution/retracking_control.hpp"

namespace pelmox {
namespace {

class RetrackingControl : public testing::DhsFixture {
 protected:
  void SetUp() override {
    DhsFixture::SetUp();
    testing::resetOpeningRecords();
    const Int mnws[1] = {1}, mmdfu[1] = {0};
    openControlData(200000, 64, 45, 1, mnws, mmdfu, "NEW");
    safe.NMPMAR() = 8;
    safe.NMARS() = 0;
    safe.NMPCD() = 14;
    // Element entries of structures 1 to 3, each with an empty MPLCD, so that releasing an
    // entry finds no retrack table and no L*-matrix of the structure's own.
    std::vector<Int> entries(42, 0), mplcd(750, 0);
    for (Int e = 0; e < 3; ++e) entries[static_cast<std::size_t>(14 * e + 12)] = 250 * e + 1;
    put(12, 1, mplcd);
    put(11, 1, entries);
  }
  void TearDown() override {
    safe.IERR() = 0;
    DhsFixture::TearDown();
  }
  static std::vector<Int> entry(Int ip) {
    std::vector<Int> w(8);
    NCDR01(38, ip, 8, w.data());
    return w;
  }
  static void put(Int ia, Int ip, std::vector<Int> words) { NCDW01(ia, ip, static_cast<Int>(words.size()), words.data()); }
  bool iwHas(const std::string& text) {
    for (const std::string& l : takeIw())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> takeIw() {
    closeUnit(testing::kIwUnit);
    std::vector<std::string> l = testing::readLines(dir / "iw.txt");
    testing::openReplacing(testing::kIwUnit, dir / "iw.txt");
    return l;
  }
};

TEST_F(RetrackingControl, RegisterKeepReplaceAndRefuse) {
  Int ip = 0, ierr = -9;
  MPMA70(3, 41, 7, 5, 61, ip, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ip, 1);
  EXPECT_EQ(safe.NMARS(), 1);
  EXPECT_EQ(entry(1), (std::vector<Int>{3, 41, 0, 0, 7, 5, 61, 0}));
  EXPECT_TRUE(iwHas(" NEW MPMARS GENERATED."));
  MPMA70(3, 77, 8, 1, 0, ip, ierr);  // a second solution, another identification
  EXPECT_EQ(ip, 9);
  // The same four values again: nothing new.
  MPMA70(3, 41, 7, 5, 61, ip, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ip, 1);
  EXPECT_EQ(safe.NMARS(), 2);
  EXPECT_TRUE(iwHas(" NEW RETRACKING IS NOT INITIATED. "));
  // Another L*-matrix: the old entry goes (the later one moves down), the new one is appended.
  MPMA70(3, 99, 7, 5, 61, ip, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(safe.NMARS(), 2);
  EXPECT_EQ(ip, 9);
  EXPECT_EQ(entry(1)[1], 77);
  EXPECT_EQ(entry(9)[1], 99);
  EXPECT_TRUE(iwHas(" RELEASED,  MPMARS NO.   0"));
  // Bad identifications change nothing.
  for (Int id1 : {100, -1}) {
    MPMA70(3, 41, id1, 5, 0, ip, ierr);
    EXPECT_EQ(ierr, -3) << "ID1 " << id1;
  }
  MPMA70(0, 41, 1, 5, 0, ip, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(safe.NMARS(), 2);
}

TEST_F(RetrackingControl, NumberOfVectorsFromTheChosenSolutionMatrix) {
  // Structure 2: element entry word 13 -> MPLCD block at word 1 of array 12, whose slot 13
  // points to word 1 of array 13; flags 13, 14, 15 = 1, 0, 0.
  put(11, 15, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 20});
  std::vector<Int> mplcd(20, 0);
  mplcd[12] = 1;
  put(12, 1, mplcd);
  std::vector<Int> mpar(36, 0);
  mpar[12] = 1;
  put(13, 1, mpar);
  // Two supermatrices: at word 1 three columns in one partition, at word 30 five columns in
  // two partitions (boundaries 1, 3, 6).
  put(41, 1, {0, 0, 5, 42, 1, 1, 1, 1, 7, 1, 4});
  put(41, 30, {0, 0, 5, 42, 1, 1, 2, 1, 7, 1, 3, 6});
  // MARS record of structure 2 at word 5 of array 40: word 3 -> matrix 1, word 10 -> matrix 30.
  put(40, 5, {2, 0, 1, 0, 0, 0, 0, 0, 0, 30});
  put(39, 4, {5});
  Int ip = 0, ierr = 0;
  MPMA70(2, 41, 1, 5, 0, ip, ierr);
  Int ipw = ip + 2;
  SCDW00(38, ipw, 4);
  MPNR70(ip, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(entry(ip)[3], 5) << "word 10 replaces word 3";
  const std::vector<std::string> lines = takeIw();
  bool block = false;
  for (const std::string& l : lines) block |= l == "     Number of vectors in retracking    NLR          5";
  EXPECT_TRUE(block);
  // Without word 10 the matrix of word 3 (three columns) is taken.
  put(40, 14, {0});
  MPNR70(ip, ierr);
  EXPECT_EQ(entry(ip)[3], 3);
  // Retracking data of another structure: -4.
  put(40, 5, {9});
  MPNR70(ip, ierr);
  EXPECT_EQ(ierr, -4);
}

TEST_F(RetrackingControl, ReleasingAnEntryMovesTheLaterOnesDown) {
  Int ip = 0, ierr = 0;
  for (Int k = 1; k <= 3; ++k) MPMA70(k, 10 * k, 0, 5, 0, ip, ierr);
  RMAR03(9);
  // The test's L*-matrix numbers name no stored matrix: the entry goes with the warning.
  EXPECT_EQ(safe.IERR(), 2);
  EXPECT_TRUE(iwHas(" Failure to release data."));
  safe.IERR() = 0;
  EXPECT_EQ(safe.NMARS(), 2);
  EXPECT_EQ(entry(9)[0], 3);
  EXPECT_EQ(entry(17)[0], 0);
  RMAR03(5);
  EXPECT_EQ(safe.IERR(), -2) << "not the first word of an entry";
  safe.IERR() = 0;
}

}  // namespace
}  // namespace pelmox
