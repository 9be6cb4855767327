// Control-matrix preparation (PREM51): classes, output groups and their numbering, fixed
// partitions, the submatrix status table with fill-in and its map, and the stored records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/line_helpers.hpp"

#include "results/matrix_legend.hpp"
#include "superelement/control_matrix_preparation.hpp"
#include "superelement/matrix_table_print.hpp"
#include "superelement/supermatrix_allocation.hpp"
#include "superelement/ordering_variants.hpp"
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

// Each subelement marks every pair of the partitions its groups touch, whatever the order of its
// groups; a pair no subelement has stays 0 unless it is fill-in (-1). Hand-marked from the
// groups: partitions 1, 2, 3 hold the internal groups 1, 2, 3 (MAXSUB 42), 4 and 5 the retained.
TEST_F(ControlMatrices, StatusMarksThePartitionPairsOfEverySubelement) {
  struct Case {
    const char* name;
    std::vector<std::vector<Int>> groups;
    std::vector<Int> status;  // (1,1) (1,2) (2,2) (1,3) (2,3) (3,3)
  };
  const Case cases[] = {
      {"groups in descending order", {{3, 1}, {3, 2}}, {1, 0, 1, 1, 1, 1}},
      {"one subelement over all three", {{2, 3, 1}}, {1, 1, 1, 1, 1, 1}},
      {"a chain: no fill-in at (1,3)", {{1, 2}, {2, 3}}, {1, 1, 1, 0, 1, 1}},
      {"a star: fill-in at (2,3)", {{3, 1}, {1, 2}}, {1, 1, 1, 1, -1, 1}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on a data handling system of its own.
    if (!first) TearDown(), SetUp();
    first = false;
    safe.MAXSUB() = 42;
    const Int se = superelement({1, 43, 85, 101, 143, 144}, c.groups, {}, {4, 5});
    EXPECT_EQ(prepare(se), 2) << "warning: untouched retained partitions";
    std::vector<Int> status = c.status;
    status.insert(status.end(), 9, 0);
    EXPECT_EQ(controlArray(se, mplcdSlot::STATUS, 15), status);
  }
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

TEST_F(ControlMatrices, ControlMatrixTablesAndPages) {
  // 45 subelements: subelement k connects input groups 1 and 2 (k odd) or 2 and 3 (k even).
  safe.MAXSUB() = 4;
  std::vector<std::vector<Int>> groups;
  for (Int k = 1; k <= 45; ++k) groups.push_back(k % 2 ? std::vector<Int>{1, 2} : std::vector<Int>{2, 3});
  const Int se = superelement({1, 3, 5, 8}, groups, {}, {3});
  EXPECT_EQ(prepare(se), 0);
  const std::size_t before = iwLines().size();
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(se, ip, ip2, ip3);
  MSPR50(se, 3, ip, ip2, ip3);
  auto all = iwLines();
  const std::vector<std::string> lines(all.begin() + Int(before), all.end());
  const std::vector<std::string> expected[] = {
      {"1INPUT CONTROL MATRICES"},
      {"MSFIG", "       1       3       5       8"},
      {" SUBELEMENT MSETN MPIGC  MIGC", "         1     1     1     1     2",
       "         2     1     3     2     3"},
      {"1OUTPUT CONTROL MATRICES"},
      {" INPUT GROUP    MPIOGC MIOGC", "           1         1     1",
       "           2         2     2", "           3         3     3",
       "                     4"},
      {"MSFOG", "       1       3       5       8"},
      {" SUBELEMENT MSETN MPOGC  MOGC", "         1     1     1     1     2"},
  };
  for (const auto& run : expected) {
    bool found = false;
    for (std::size_t k = 0; k + run.size() <= lines.size() && !found; ++k) {
      found = true;
      for (std::size_t j = 0; j < run.size() && found; ++j)
        found = lines[k + j].rfind(run[j], 0) == 0;
    }
    EXPECT_TRUE(found) << run.front();
  }
  // The end pointer of the 45 subelements, and the table continued on a new page.
  EXPECT_TRUE(anyEquals(lines, "                    91"));
  EXPECT_TRUE(anyContains(lines, "1SUBELEMENT MSETN MPIGC  MIGCCONTINUED"));
  // No page holds more than 40 lines.
  std::size_t onPage = 0;
  for (const auto& l : lines) {
    onPage = !l.empty() && l[0] == '1' ? 1 : onPage + 1;
    EXPECT_LE(onPage, 40u) << l;
  }
  // A basic element kind: the head, MPCD and MPLCD only.
  CDIN50(1, ip, ip2, ip3);
  const std::size_t mark = iwLines().size();
  MSPR50(1, 3, ip, ip2, ip3);
  all = iwLines();
  const std::vector<std::string> basic(all.begin() + Int(mark), all.end());
  EXPECT_TRUE(anyEquals(basic, "MPLCD"));
  EXPECT_FALSE(anyEquals(basic, " MPAR"));
  EXPECT_FALSE(anyContains(basic, "CONTROL MATRICES "));
}

TEST_F(ControlMatrices, MatrixTableOfStoredAndAllocatedWords) {
  // Basic type 1: stiffness 4 x 4 in partitions {1,3,5} (three blocks of 4 words, all stored)
  // and one listed matrix, 2 x 2 ("sig"). Superelement 2: NIF 4, NRF 2 in one partition each,
  // stiffness allocated but not yet written (ii 16, ir 8, rr 4 words reserved, none stored).
  safe.MAXSUB() = 4;
  createElementType(1, 0, 0);
  setMpcdWord(1, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 3, 5}, {}, spdMatrix(4, 3)));
  setSlot(1, 4, 1);
  setSlot(1, 5, writeSupermatrix(5, {1, 3}, {1, 3}, randomMatrix(2, 2, 4)));
  createElementType(2, 7, 1, 1);
  setControlArray(2, mplcdSlot::MSETN, {1});
  prepareClasses(2, 0, 4, 2, 0, 1, 1, {1, 1, 1}, {});
  Int ierr = 0;
  KALL51(2, 1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  Int flag = 9;
  BEMS05(2, flag);
  EXPECT_EQ(flag, 0);
  // Columns: 5 blanks, the code in 4, the 40-character legend, stored in 10, 4 blanks,
  // allocated in 10.
  const std::string kii = "      107  Kii   Assembly stiffness matrix                0            16";
  const std::string kir = "      109  Kir   Assembly stiffness matrix                0             8";
  const std::string basic =
      "                 Basic element matrices                  16            16";
  const std::string total = "     SUPERELEMENT TOTAL SIZE             16            44";
  auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, "     Supermatrix Description              Variables stored     "
                               "Allocated          Pointer"));
  EXPECT_TRUE(anyContains(lines, kii));
  EXPECT_TRUE(anyContains(lines, kir));
  EXPECT_TRUE(anyEquals(lines, basic));
  EXPECT_TRUE(anyEquals(lines, total));
  // The basic kind itself: its reduced stiffness and its listed matrix.
  BEMS05(1, flag);
  lines = iwLines();
  EXPECT_TRUE(anyContains(lines, "        6  k     Reduced stiffness matrix                12            12"));
  EXPECT_TRUE(anyContains(lines, "      101  sig   Element stress matrix                    4             4"));
  EXPECT_EQ(lines.back(), "     SUPERELEMENT TOTAL SIZE             16            16");
  // An element type beyond the table: a warning, the flag and IERR as they were.
  BEMS05(50, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_TRUE(anyEquals(iwLines(), " *** WARNING RETURN FROM BEMS05"));
}

// The solver's answers for the ordering variants lie in IWORK behind the work copy.
struct SolverLists {
  Int ip = 1, ip2 = 0, ip3 = 0, free = 0;
  explicit SolverLists(Int ielt) {
    CDIN50(ielt, ip, ip2, ip3);
    free = ip3 + 36;
  }
  // Places VALUES in IWORK and returns their first position.
  Int put(const std::vector<Int>& values) {
    const Int at = free;
    for (Int v : values) iworkWord(free++) = v;
    return at;
  }
};

TEST_F(ControlMatrices, SolverOrderRenumbersOutputGroupLists) {
  // One specified output group; the solver renumbers the non-specified ones. Subelement 2 is
  // given one number fewer than it has non-specified groups: the rest of its list is dropped.
  struct Case {
    Int nogs;
    std::vector<Int> p, l, mpogc, mogc;
  };
  const Case cases[] = {
      {1, {1, 3, 5}, {2, 1, 3, 1}, {1, 4, 7}, {1, 3, 2, 4, 1, 2}},
      {1, {1, 3, 4}, {2, 1, 3}, {1, 4, 6}, {1, 3, 2, 4, 1}},
      {0, {1, 2, 4}, {5, 6, 7}, {1, 2, 4}, {5, 6, 7}},
  };
  createElementType(1, 0, 0);
  for (const Case& c : cases) {
    for (Int routine = 0; routine < 2; ++routine) {
      const Int ptr = routine == 0 ? mplcdSlot::MPOGC : mplcdSlot::MPIOGC;
      const Int list = routine == 0 ? mplcdSlot::MOGC : mplcdSlot::MIOGC;
      createElementType(2, 40, 1, 2);
      setControlArray(2, ptr, {1, 4, 7});
      setControlArray(2, list, {1, 2, 3, 3, 1, 4});
      setMparWord(2, mparWord::NOGS, c.nogs);
      SolverLists s(2);
      const Int p = s.put(c.p), l = s.put(c.l);
      Int e = 9;
      if (routine == 0) ROGC51(2, Int(c.l.size()), p, l, s.ip3, s.ip2, e);
      else RIGC51(2, Int(c.l.size()), p, l, s.ip3, s.ip2, e);
      EXPECT_EQ(e, 0) << "NOGS " << c.nogs << " routine " << routine;
      EXPECT_EQ(controlArray(2, ptr, 3), c.mpogc) << "NOGS " << c.nogs << " routine " << routine;
      EXPECT_EQ(controlArray(2, list, Int(c.mogc.size())), c.mogc)
          << "NOGS " << c.nogs << " routine " << routine;
    }
  }
}

TEST_F(ControlMatrices, SolverStartsAndPartitions) {
  createElementType(1, 40, 1, 1);
  // NSF 2 (one specified group), internal groups of 2 and 3, retained of 2 and 1.
  setMparWord(1, mparWord::NOGS, 1);
  setMparWord(1, mparWord::NSF, 2);
  setMparWord(1, mparWord::NIF, 5);
  setMparWord(1, mparWord::NRF, 3);
  setControlArray(1, mplcdSlot::MSFOG, {1, 3, 0, 0, 0, 0});
  {
    SolverLists s(1);
    const Int at = s.put({1, 3, 6, 8, 9});
    SHPT51(42, 4, at, s.ip3, s.ip2);
    PECD51(1, s.ip, s.ip2, s.ip3);
  }
  EXPECT_EQ(controlArray(1, mplcdSlot::MSFOG, 6), (std::vector<Int>{1, 3, 5, 8, 10, 11}));
  EXPECT_EQ(mparWordOf(1, mparWord::NOG), 5);
  EXPECT_EQ(mparWordOf(1, mparWord::NOGI), 2);
  EXPECT_EQ(mparWordOf(1, mparWord::NOGR), 2);

  // PART51: (MAXSUB, NSF, NIF, NRF, relative group starts) -> partition starts and counts.
  struct Case {
    Int maxsub, nsf, nif, nrf;
    std::vector<Int> s, starts;
    Int npks, npki, npkr;
  };
  const Case cases[] = {
      // An internal group of 100 in pieces of 33, 34, 33; a retained one of 43 in 22 and 21.
      {42, 0, 100, 43, {1, 101, 144}, {1, 34, 68, 101, 123, 144}, 0, 3, 2},
      // Five specified freedoms in pieces of 3 and 2; internal groups of 1 and 3; retained 2.
      {3, 5, 4, 2, {1, 2, 5, 7}, {1, 4, 6, 7, 10, 12}, 2, 2, 1},
  };
  for (const Case& c : cases) {
    createElementType(2, 41, 1, 1);
    setMparWord(2, mparWord::NSF, c.nsf);
    setMparWord(2, mparWord::NIF, c.nif);
    setMparWord(2, mparWord::NRF, c.nrf);
    SolverLists s(2);
    iworkWord(s.ip2 + 4) = IACD03(5, 0);
    const Int at = s.put(c.s);
    PART51(c.maxsub, Int(c.s.size()) - 1, at, s.ip3, s.ip2);
    EXPECT_EQ(RCDW51(5, 1, s.ip2), 1);
    std::vector<Int> starts(c.starts.size());
    RCDB51(5, 1, Int(starts.size()), starts.data(), s.ip2);
    EXPECT_EQ(starts, c.starts) << "MAXSUB " << c.maxsub;
    EXPECT_EQ(iworkWord(s.ip3 + mparWord::NPKS - 1), c.npks) << "MAXSUB " << c.maxsub;
    EXPECT_EQ(iworkWord(s.ip3 + mparWord::NPKI - 1), c.npki) << "MAXSUB " << c.maxsub;
    EXPECT_EQ(iworkWord(s.ip3 + mparWord::NPKR - 1), c.npkr) << "MAXSUB " << c.maxsub;
  }
}

}  // namespace
}  // namespace pelmox::testing
