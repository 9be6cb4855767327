// Control-matrix preparation (PREM51): classes, output groups and their numbering, fixed
// partitions, the submatrix status table with fill-in and its map, and the stored records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/line_helpers.hpp"

#include "results/matrix_legend.hpp"
#include "superelement/control_matrix_preparation.hpp"
#include "superelement/size_estimates.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class ControlMatrices : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.IPSW05() = 0;
  }
  // Superelement 2 over input groups with first freedoms MSFIG, subelements (all of basic type 1)
  // connecting the input groups GROUPS, specified list MIGS and retained list MIGR.
  Int superelement(const std::vector<Int>& msfig, const std::vector<std::vector<Int>>& groups,
                   const std::vector<Int>& migs, const std::vector<Int>& migr) {
    createElementType(1, 0, 0);
    const Int nse = static_cast<Int>(groups.size());
    createElementType(2, 40, 1, nse);
    std::vector<Int> mpigc{1}, migc, msetn;
    for (const auto& g : groups) {
      migc.insert(migc.end(), g.begin(), g.end());
      mpigc.push_back(static_cast<Int>(migc.size()) + 1);
      msetn.push_back(1);
    }
    setControlArray(2, mplcdSlot::MSETN, msetn);
    setControlArray(2, mplcdSlot::MSFIG, msfig);
    setControlArray(2, mplcdSlot::MPIGC, mpigc);
    setControlArray(2, mplcdSlot::MIGC, migc);
    setControlArray(2, mplcdSlot::MIGS, migs.empty() ? std::vector<Int>{0} : migs);
    setControlArray(2, mplcdSlot::MIGR, migr.empty() ? std::vector<Int>{0} : migr);
    setControlArray(2, mplcdSlot::MIGT, {0});
    setMparWord(2, mparWord::NIG, static_cast<Int>(msfig.size()) - 1);
    setMparWord(2, mparWord::NIGSD, static_cast<Int>(migs.size()));
    setMparWord(2, mparWord::NIGRD, static_cast<Int>(migr.size()));
    return 2;
  }
  Int prepare(Int ielt) {
    Int ip = 1, ip2 = 0, ip3 = 0;
    CDIN50(ielt, ip, ip2, ip3);
    EXPECT_EQ(safe.IERR(), 0);
    Int ierr = 0;
    PREM51(ielt, ip, ierr);
    return ierr;
  }
};

TEST_F(ControlMatrices, PartitionsStatusAndFillIn) {
  // MAXSUB 42: internal groups of 42, 42 and 16 freedoms, retained groups of 42 and 1.
  safe.MAXSUB() = 42;
  const Int se = superelement({1, 43, 85, 101, 143, 144}, {{1, 2}, {1, 3}}, {}, {4, 5});
  EXPECT_EQ(prepare(se), 2) << "warning: untouched retained partitions";
  EXPECT_EQ(mparWordOf(se, mparWord::NSF), 0);
  EXPECT_EQ(mparWordOf(se, mparWord::NIF), 100);
  EXPECT_EQ(mparWordOf(se, mparWord::NRF), 43);
  EXPECT_EQ(mparWordOf(se, mparWord::NPKS), 0);
  EXPECT_EQ(mparWordOf(se, mparWord::NPKI), 3);
  EXPECT_EQ(mparWordOf(se, mparWord::NPKR), 2);
  EXPECT_EQ(mpcdWordOf(se, mpcdWord::NRF), 43);
  EXPECT_EQ(mpcdWordOf(se, mpcdWord::NLEVEL), 1);
  // Status: (1,1) (1,2) (2,2) (1,3) (2,3)=-1 (3,3), then columns 4 and 5 all zero; the
  // partition starts behind it.
  EXPECT_EQ(controlArray(se, mplcdSlot::STATUS, 21),
            (std::vector<Int>{1, 1, 1, 1, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                              1, 43, 85, 101, 143, 144}));
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, "     ZERO DIAGONAL SUBMATRIX NO.       4"));
  EXPECT_TRUE(anyEquals(lines, "     ZERO DIAGONAL SUBMATRIX NO.       5"));
  EXPECT_FALSE(anyContains(lines, "ZERO DIAGONAL SUBMATRIX NO.       3"));

  // The map marks the fill-in with " -".
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(se, ip, ip2, ip3);
  MSPR50(se, 0, ip, ip2, ip3);
  const auto map = iwLines();
  EXPECT_TRUE(anyEquals(map, "    2 I     1 -"));
  EXPECT_TRUE(anyEquals(map, "    1 I   1 1 1"));
}

TEST_F(ControlMatrices, ClassesMakeOutputGroupsNumberedClassByClass) {
  // Group 1 (3 freedoms) specified as a whole; group 2 (4 freedoms) retains freedoms 2 and 3.
  safe.MAXSUB() = 2;
  const Int se = superelement({1, 4, 8}, {{1, 2}}, {1}, {2, -2, -3});
  EXPECT_EQ(prepare(se), 0);
  EXPECT_EQ(mparWordOf(se, mparWord::NOG), 4);
  EXPECT_EQ(mparWordOf(se, mparWord::NOGS), 1);
  EXPECT_EQ(mparWordOf(se, mparWord::NOGI), 2);
  EXPECT_EQ(mparWordOf(se, mparWord::NOGR), 1);
  EXPECT_EQ(mparWordOf(se, mparWord::NSF), 3);
  EXPECT_EQ(mparWordOf(se, mparWord::NIF), 2);
  EXPECT_EQ(mparWordOf(se, mparWord::NRF), 2);
  EXPECT_EQ(controlArray(se, mplcdSlot::MSFOG, 5), (std::vector<Int>{1, 4, 5, 6, 8}));
  EXPECT_EQ(controlArray(se, mplcdSlot::MIOGC, 4), (std::vector<Int>{1, 2, 4, 3}));
  EXPECT_EQ(controlArray(se, mplcdSlot::MPIOGC, 3), (std::vector<Int>{1, 2, 5}));
  EXPECT_EQ(controlArray(se, mplcdSlot::MOGC, 4), (std::vector<Int>{1, 2, 4, 3}));
  // Partitions of at most 2: specified 2+1, internal 2, retained 2.
  EXPECT_EQ(mparWordOf(se, mparWord::NPKS), 2);
  EXPECT_EQ(mparWordOf(se, mparWord::NPKI), 1);
  EXPECT_EQ(mparWordOf(se, mparWord::NPKR), 1);
}

TEST_F(ControlMatrices, WrongFreedomNumbersAreAnError) {
  safe.MAXSUB() = 4;
  const Int se = superelement({1, 4}, {{1}}, {}, {1, -7});
  EXPECT_EQ(prepare(se), -1);
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, "          1  WRONG FREEDOM NUMBERS"));
  EXPECT_TRUE(anyEquals(lines, "     IN ARRAY MIGR"));
  EXPECT_TRUE(anyEquals(lines, " *** ERROR RETURN FROM PREM51 ***"));
}

TEST_F(ControlMatrices, MatrixLegend) {
  struct Case {
    Int code, type;
    const char *name, *text;
  };
  const Case cases[] = {{109, 1, "Kir", "Assembly stiffness matrix"},
                        {101, 0, "sig", "Element stress matrix"},
                        {101, -1, "T", "Transformation matrix"},
                        {-3, 1, "V*s", "Displacements"},
                        {6, 0, "k", "Reduced stiffness matrix"},
                        {5, 1, "", ""},
                        {50, 1, "", ""},
                        {133, 1, "Csr", "Assembly damping matrix"},
                        {232, 1, "K_g", "Geometrical stiffness matrix"},
                        {300, 1, "", ""}};
  for (const Case& c : cases) {
    std::string name(8, 'x'), text(72, 'x');
    MTXT50(c.code, c.type, name, text);
    EXPECT_EQ(name, padded(c.name, 8)) << c.code;
    EXPECT_EQ(text, padded(c.text, 72)) << c.code;
  }
  for (Int code : {0, 100}) {
    std::string name = "keep", text = "keep";
    MTXT50(code, 1, name, text);
    EXPECT_EQ(name + text, "keepkeep") << code;
  }
}

TEST_F(ControlMatrices, SizeEstimateOfFullStatus) {
  // NSF 6, NIF 12, NRF 0 in one partition each, every submatrix filled: ss 36, si 72, ii 144.
  safe.MAXSUB() = 12;
  createElementType(1, 3, 1, 1);
  setMparWord(1, mparWord::NSF, 6);
  setMparWord(1, mparWord::NIF, 12);
  setMparWord(1, mparWord::NPKS, 1);
  setMparWord(1, mparWord::NPKI, 1);
  setControlArray(1, mplcdSlot::STATUS, {1, 1, 1, 1, 7, 19});
  Int result[4] = {9, 9, 9, 9}, ierr = 0;
  PRSE50(1, 1, result, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<Int>(result, result + 4), (std::vector<Int>{252, 252, 216, 12}));
  EXPECT_TRUE(anyContains(iwLines(), "  Kii   Assembly stiffness matrix        Estimated size,"));
}

}  // namespace
}  // namespace pelmox::testing
