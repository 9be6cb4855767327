// The matrix dump of configuration 1000 (sections of element stiffness and loads, the integer
// formats by magnitude, an empty section, the capacity checks of both send routines) and the
// numeric-model report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/calls/harwell_boeing_dump.hpp"
#include "solver/calls/numeric_model_report.hpp"
#include "unit_capture.hpp"

namespace pelmox {
namespace {

// Sends element arrays into the global hwbStore, saves them as a section and compares the text
// line by line. The usual path is descriptor, one send per element, HWB_SAVE, then dump.fresh()
// for the lines on unit 23; messages are captured on unit 48. Because the store outlives a test,
// it is reset both before and after. Element lists are passed as a pair of pointers counting from
// 1 into the shared array lists: first covers entries 1 to 3 (nodes 1 2 3), second entries 4 and 5
// (nodes 3 4).
class HarwellBoeingDump : public ::testing::Test {
 protected:
  void SetUp() override {
    resetHwbStore();
    inst.word(inst::kConfiguration) = 1000;
    inst.word(inst::kElement) = 12;
    inst.word(inst::kUnit) = 48;
    Int ierr = -1;
    HWB_INIT(inst, ierr);
    ASSERT_EQ(ierr, 0);
    // Drops what the set-up wrote, so a test sees its own messages alone.
    messages.fresh();
  }
  void TearDown() override { resetHwbStore(); }
  PslDescriptor descriptor(Int code, Int shape, Int layout, Int count2 = 0) {
    PslDescriptor d;
    d.word(ides::kKind) = 8;
    d.word(ides::kCode) = code;
    d.word(ides::kShape) = shape;
    d.word(ides::kLayout) = layout;
    d.word(ides::kCount2) = Int4(count2);
    return d;
  }
  PslControl inst;
  testing::UnitCapture dump{23};
  testing::UnitCapture messages{48};
  const std::vector<Int> lists{1, 2, 3, 3, 4};
  const Int first[2] = {1, 4}, second[2] = {4, 6};
};

TEST_F(HarwellBoeingDump, ElementStiffnessSection) {
  // One triangle of a symmetric matrix per element: 3 x 4 / 2 = 6 values for three nodes, 2 x 3 /
  // 2 = 3 for two.
  std::vector<Real> k1{1, 2, 3, 4, 5, 6}, k2{7, 8, 9};
  PslDescriptor d = descriptor(0, 1, 3);
  Int ierr = 0;
  HWB_SENDDDATA(d, first, lists.data(), k1.data(), inst, ierr);
  HWB_SENDDDATA(d, second, lists.data(), k2.data(), inst, ierr);
  HWB_SAVE(d, inst, ierr);
  ASSERT_EQ(ierr, 0);
  const auto lines = dump.fresh();
  ASSERT_EQ(lines.size(), 7u);
  // Counts by hand: 1 pointer line, 1 index line, ceil(9 / 6) value lines.
  EXPECT_EQ(lines[0], "             4             1             1             2             0");
  // Largest node 4, 2 elements, 5 list entries and 6 + 3 = 9 values.
  EXPECT_EQ(lines[1], "RSE   Ke12                 4             2             5             9" +
                          std::string(10, ' '));
  EXPECT_EQ(lines[2], "(20I4)          (20I4)          (1P,6E22.14)        " + std::string(20, ' '));
  // The pointers of both arrays are joined: 1 4 from the first, then the end 6 of the second.
  EXPECT_EQ(lines[3], "   1   4   6");
  EXPECT_EQ(lines[4], "   1   2   3   3   4");
  EXPECT_EQ(lines[5].substr(0, 22), "  1.00000000000000E+00");
  // The store is empty again: a save with nothing sent reports 2.
  HWB_SAVE(d, inst, ierr);
  EXPECT_EQ(ierr, 2);
}

TEST_F(HarwellBoeingDump, LoadSectionIsRectangularWithItsColumns) {
  // Three columns per element: 3 nodes x 3 = 9 values, 2 nodes x 3 = 6.
  std::vector<Real> r1(9, 1.0), r2(6, 2.0);
  PslDescriptor d = descriptor(210, 0, 4, 3);
  Int ierr = 0;
  HWB_SENDDDATA(d, first, lists.data(), r1.data(), inst, ierr);
  HWB_SENDDDATA(d, second, lists.data(), r2.data(), inst, ierr);
  HWB_SAVE(d, inst, ierr);
  const auto lines = dump.fresh();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, 14), "RRE   Re12    ");
  EXPECT_EQ(lines[1].substr(56, 14), "            15");  // NELTVL = 3 x 5 indices
  EXPECT_EQ(lines[1].substr(70), "         3");
}

TEST_F(HarwellBoeingDump, CoordinatesAndIntegerArraysGetTheirOwnSections) {
  PslDescriptor geo = descriptor(430, 0, 6, 2);
  // 3 x 2 gives the six values of xyz; the section has no element lists, hence the null pointers
  // in the send.
  geo.word(ides::kCount1) = 3;
  const std::vector<Real> xyz{0, 0, 0, 1, 2, 3};
  Int ierr = 0;
  HWB_SENDDDATA(geo, nullptr, nullptr, xyz.data(), inst, ierr);
  HWB_SAVE(geo, inst, ierr);
  auto lines = dump.fresh();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "geo            r             3             2");
  EXPECT_EQ(lines[1], "(1P,6E22.14)        ");
  // Values are 22 wide, so the sixth starts at 5 x 22 = 110.
  EXPECT_EQ(lines[2].substr(110), "  3.00000000000000E+00");
  PslDescriptor codes = descriptor(420, 0, 6, 1);
  codes.word(ides::kKind) = 4;
  codes.word(ides::kCount1) = 4;
  const std::vector<Int> freedomCodes{1, 1, 0, 2};
  HWB_SENDIDATA(codes, nullptr, nullptr, freedomCodes.data(), inst, ierr);
  HWB_SAVE(codes, inst, ierr);
  lines = dump.fresh();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "avl            i             4             1");
  EXPECT_EQ(lines[1], "    (10I8)          ");
  EXPECT_EQ(lines[2], "       1       1       0       2");
  EXPECT_EQ(ierr, 0);
}

TEST_F(HarwellBoeingDump, PointerFormatFollowsTheLargestPointer) {
  // The last pointer is nnz + 1. For 998 it is 999, three digits and a blank in I4; for 999 it is
  // 1000, which needs I5, and an 80-column line then holds 16 numbers instead of 20.
  for (const auto& [nnz, format] : {std::pair<Int, const char*>{998, "(20I4)"}, {999, "(16I5)"}}) {
    HwbStore pattern;
    pattern.valuesFlag = 0;
    pattern.assembly = 0;
    const std::vector<Int4> colptr{1, Int4(nnz + 1)};
    // Row numbers stay at 1, so the pointers alone decide the format under test.
    const std::vector<Int4> rowind(std::size_t(nnz), 1);
    HWB_WRITE_MATRIX(pattern, "", "", "", 1, 1, nnz, colptr.data(), rowind.data(), nullptr,
                     "", nullptr, "");
    const auto lines = dump.fresh();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, 16), std::string(format) + std::string(10, ' ')) << nnz;
    EXPECT_EQ(lines[1].substr(0, 3), "PSA");
  }
}

TEST_F(HarwellBoeingDump, BothSendRoutinesRefuseWhatDoesNotFit) {
  struct Case {
    const char* what;
    Int npmax, nimax, dmat;
    Int expected;
    const char* message;
  };
  // Each limit lets the first array in and stops the second. The first brings 3 indices and 6
  // values; the second would make 5 indices against 4, or 9 values against 8.
  const Case cases[] = {
      {"pointer area full", 1, 100, 100, -7, "Pointer Array to small."},
      {"index area full", 10, 4, 100, -8, "Index Array to small."},
      {"value store full", 10, 100, 8, -9, "Data Array to small."},
  };
  const std::vector<Int> ints{1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<Real> reals(9, 1.0);
  for (bool integer : {false, true}) {
    for (const Case& c : cases) {
      // Clears the array kept by the previous case before the new limits are set.
      resetHwbStore();
      hwbStore.NPMAX = c.npmax;
      hwbStore.NIMAX = c.nimax;
      // The value limit is the size of DMAT itself, for integer and real sends alike.
      hwbStore.DMAT.resize(std::size_t(c.dmat));
      PslDescriptor d = descriptor(0, 1, 3);
      Int ierr = 0;
      if (integer) {
        HWB_SENDIDATA(d, first, lists.data(), ints.data(), inst, ierr);
        HWB_SENDIDATA(d, second, lists.data(), ints.data(), inst, ierr);
      } else {
        HWB_SENDDDATA(d, first, lists.data(), reals.data(), inst, ierr);
        HWB_SENDDDATA(d, second, lists.data(), reals.data(), inst, ierr);
      }
      EXPECT_EQ(ierr, c.expected) << c.what << (integer ? " integer" : " real");
      EXPECT_EQ(hwbStore.NMAT, 1) << c.what;  // the first array stays, the second is refused
      const auto lines = messages.fresh();
      // Must stop the test here, since back() on an empty vector is undefined.
      ASSERT_FALSE(lines.empty()) << c.what;
      EXPECT_NE(lines.back().find(c.message), std::string::npos) << c.what;
    }
  }
}

TEST_F(HarwellBoeingDump, OtherConfigurationsAreLeftAlone) {
  // Changed after HWB_INIT ran with 1000, so the test shows that the later calls look at this word
  // themselves.
  inst.word(inst::kConfiguration) = 1002;
  PslDescriptor d = descriptor(0, 1, 3);
  Int ierr = 0;
  std::vector<Real> k1(6, 1.0);
  HWB_SENDDDATA(d, first, lists.data(), k1.data(), inst, ierr);
  HWB_SAVE(d, inst, ierr);
  EXPECT_EQ(hwbStore.NMAT, 0);
  EXPECT_TRUE(dump.fresh().empty());
}

TEST_F(HarwellBoeingDump, NumericModelReport) {
  numericModelReport(48);
  const auto lines = messages.fresh();
  // Returns the first line that begins with the prefix, or an empty string, so a missing line
  // fails as a plain mismatch.
  auto find = [&](const std::string& prefix) -> std::string {
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) return l;
    return "";
  };
  // 2^24: above it a single precision real no longer holds every integer.
  EXPECT_EQ(find("     Accurate int(real): "), "     Accurate int(real):   16777216");
  // A three-digit exponent takes the place of the letter E, as Fortran writes it.
  EXPECT_EQ(find("     HUGE(xd)        : "), "     HUGE(xd)        :   1.79769+308");
  EXPECT_EQ(find("     EPSILON(x)      : "), "     EPSILON(x)      :   1.19209E-07");
  EXPECT_EQ(find("     RANGE(x)        : "), "     RANGE(x)        :         37");
  EXPECT_EQ(find("     HUGE(id)"), "     HUGE(id) 9223372036854775807");
  EXPECT_EQ(lines.back(), "     VALUE 9*10**18 : 9000000000000000000");
  EXPECT_EQ(lines.front(), "     ");
}

}  // namespace
}  // namespace pelmox
