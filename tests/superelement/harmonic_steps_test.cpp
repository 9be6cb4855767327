// HarmonicSteps: the steps that repeat an axisymmetric reduction per harmonic, on the hand-made
// superelement of the loads fixture. The freedom table of the harmonic-0 pass against tables
// built by hand, the refusals of AXMA80 and AXMG80, the stored NSTPC of AXRS80 (in the record of
// its own superelement only) and the KCTR segments that CLRM91 requests again.
#include <array>
#include <string>
#include <vector>

#include "elements/axisymmetric_control.hpp"
#include "loads/loads_fixture.hpp"
#include "superelement/axisymmetric_steps.hpp"

namespace pelmox::testing {
namespace {

class HarmonicSteps : public LoadsTest {
 protected:
  void SetUp() override {
    LoadsTest::SetUp();
    resetAxma();
  }
  void TearDown() override {
    resetAxma();
    LoadsTest::TearDown();
  }
  // Words N of control-data array IA from IP.
  static std::vector<Int> words(Int ia, Int ip, Int n) {
    std::vector<Int> w(static_cast<std::size_t>(n));
    NCDR01(ia, ip, n, w.data());
    return w;
  }
  // A fresh area of array IA holding W; its first word.
  static Int area(Int ia, const std::vector<Int>& w) {
    const Int at = IACD03(ia, static_cast<Int>(w.size()));
    Int ip = at;
    NCDW01(ia, ip, static_cast<Int>(w.size()), w.data());
    return at;
  }
};

TEST_F(HarmonicSteps, FreedomTableOfTheHarmonicClass) {
  // Three input groups of three freedoms. Specified: group 1 whole, freedom 2 of group 2.
  const std::vector<Int> migs{1, 2, -2};
  struct Case {
    const char* what;
    Int LD;
    std::vector<Int> migr;
    std::array<Int, 12> table;  // by hand: group, -1, -2, -3 per group
  };
  const Case cases[] = {
      {"LD 1, nothing retained", 1, {}, {1, -1, -2, -3, 2, 0, -2, -3, 3, 0, 0, -3}},
      {"LD 1, u_theta of group 3 retained", 1, {3, -3}, {1, -1, -2, -3, 2, 0, -2, -3, 0, 0, 0, 0}},
      {"LD 1, group 3 retained whole", 1, {3}, {1, -1, -2, -3, 2, 0, -2, -3, 3, 0, 0, -3}},
      {"LD 2, u_r of group 3 retained", 2, {2, 3, -1}, {1, -1, -2, -3, 2, -1, -2, 0, 3, 0, -2, 0}},
      {"LD 2, u_r and u_z of groups 2 and 3 retained", 2, {2, -1, -2, 3, -2, -1},
       {1, -1, -2, -3, 2, 0, -2, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::array<Int, 12> table{};
    table.fill(99);
    harmonicFreedomTable(3, migs.data(), 3, c.migr.data(), static_cast<Int>(c.migr.size()), c.LD,
                         table.data());
    EXPECT_EQ(table, c.table) << c.what;
  }
}

TEST_F(HarmonicSteps, Axma80SkipsOtherElementsAndRefusesLongDefinitions) {
  struct Case {
    const char* what;
    Int words;  // definition words of the one element (type 21, an LHEX)
    Int ierr;
    const char* line;
  };
  const Case cases[] = {
      {"an LHEX among the rings", 12, 1, "   ELTYP =    21  FOR ISE =     1IS NOT IMPLEMENTED AS AN AXISYMMETRIC ELEMENT"},
      {"a definition of 101 words", 101, -3, "     ***  ERROR RETURN FROM AXMA80"},
  };
  for (const Case& c : cases) {
    makeSuperelement({3, 3}, 1, -1, {}, 1);
    std::vector<Real> definition(static_cast<std::size_t>(c.words + 1), 0.0);
    definition[0] = static_cast<Real>(c.words);
    definition[1] = 1, definition[2] = 1, definition[3] = 21;
    const std::vector<Real> reference{2, 1, 1};
    Int file = ICDR00(58, 4);
    const Int d = IAMD03(file, c.words + 1), r = IAMD03(file, 3);
    Int ip = d;
    MAWT02(file, ip, c.words + 1, definition.data());
    ip = r;
    MAWT02(file, ip, 3, reference.data());
    const Int groups[6] = {file, d, c.words + 1, file, r, 3};
    ip = IP57 + 18;
    NCDW01(57, ip, 6, groups);
    const Int lctr = area(7, {0, 0, 0, 0});
    const Int axsy[3] = {7, lctr, 4};
    Int ierr = 9;
    AXMA80(IELT, axsy, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    EXPECT_TRUE(contains(maintenanceLines(), c.line)) << c.what;
    // Stiffness and load requested and, after the elements, marked done; untouched on an error.
    const std::vector<Int> want = c.ierr > 0 ? std::vector<Int>{1, 0, 0, 1} : std::vector<Int>{0, 0, 0, 0};
    EXPECT_EQ(words(7, lctr, 4), want) << c.what;
  }
}

TEST_F(HarmonicSteps, Axmg80ListsTheClassFreedomsAndRefusesLongLists) {
  makeSuperelement({3, 3}, 1);
  axma.LD = 1;
  // NIGSD 2001: refused before anything is read.
  set(13, IPMPAR + 1, 2001);
  setSlot(18, area(18, {1}));
  Int ierr = 9;
  AXMG80(IELT, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM AXMG80"));
  // A transformed superelement (entry word 1 negative) is left alone.
  set(11, 1, -1);
  ierr = 9;
  AXMG80(IELT, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST_F(HarmonicSteps, Axrs80StoresNstpcOnce) {
  makeSuperelement({3}, 1);
  const Int p67 = IACD03(67, 45);
  Int ip = p67;
  CDAC01(67, ip, 45, 0);
  setSlot(67, p67);
  // A second superelement (element 2) with its own MPLCD block and array-67 record.
  const Int e2 = IACD03(12, 250);
  ip = e2;
  CDAC01(12, ip, 250, 0);
  const Int other67 = IACD03(67, 45);
  ip = other67;
  CDAC01(67, ip, 45, 0);
  set(12, e2 + 66, other67);
  const Int used11 = IACD03(11, 0) - 1;
  if (used11 < 28) IACD03(11, 28 - used11);
  set(11, 14 + 13, e2);
  Int ierr = 9;
  AXRS80(IELT, 4, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(words(67, other67 + 30, 3), (std::vector<Int>{0, 0, 0})) << "the second superelement's record";
  const std::vector<Int> w = words(67, p67 + 30, 3);
  EXPECT_EQ(w[0], 1);
  EXPECT_EQ(w[2], 1);
  Real stored = 0.0;
  Int at = w[1];
  MARD02(w[0], at, 1, &stored);
  EXPECT_EQ(stored, 4.0);
  // No array-67 record: refused with the message.
  setSlot(67, 0);
  AXRS80(IELT, 4, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM SUBROUTINE AXRS80"));
}

TEST_F(HarmonicSteps, Clrm91RequestsStiffnessAndLoadAgain) {
  struct Case {
    const char* what;
    Int reductionWords;
  };
  for (const Case c : {Case{"with a reduction segment", 4}, Case{"without one", 0}}) {
    const Int s1 = area(7, {1, 1, 1, 1}), s2 = area(7, {1, 1, 1, 1, 1, 1});
    const Int s3 = area(7, {1, 1, 1, 1, 1, 1, 1, 1}), s4 = area(7, {1, 1, 1, 1});
    const Int kctr = area(60, {7, s1, 4, 7, s2, 6, 7, s3, 8, 7, s4, c.reductionWords});
    CLRM91(kctr, 12);
    ASSERT_GE(safe.IERR(), 0) << c.what;
    EXPECT_EQ(words(7, s1, 4), (std::vector<Int>{-1, 0, 0, -1})) << c.what;
    EXPECT_EQ(words(7, s2, 6), (std::vector<Int>{-1, 0, 0, 0, 0, -1})) << c.what;
    EXPECT_EQ(words(7, s3, 8), (std::vector<Int>{-1, 0, 0, 0, 0, 0, 0, -1})) << c.what;
    const std::vector<Int> reduction =
        c.reductionWords ? std::vector<Int>{-1, 0, 0, -1} : std::vector<Int>{1, 1, 1, 1};
    EXPECT_EQ(words(7, s4, 4), reduction) << c.what;
  }
}

}  // namespace
}  // namespace pelmox::testing
