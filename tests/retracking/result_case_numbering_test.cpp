// Tests of the numbering of result cases: the result-type selection (RTYP78), the analysis kind
// (ITER78), and RESC74 with its writers: numbering lists, "RDRESREF" and "RDMLFACT" records and
// the pointer tables of the result data groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "control/element_control_data.hpp"
#include "control/program_parameters.hpp"
#include "retracking/result_case_records.hpp"
#include "retracking/result_type.hpp"
#include "retracking/retracking_results_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox {
namespace {

class ResultCaseNumbering : public testing::RetrackingResultsFixture {
 protected:
  void SetUp() override {
    RetrackingResultsFixture::SetUp();
    put(59, 1, std::vector<Int>(40, 0));
  }
  static void put(Int ia, Int ip, std::vector<Int> w) { NCDW01(ia, ip, static_cast<Int>(w.size()), w.data()); }
  // Stores the selection record VALUES on file 2 and points words 148-150 of array 56 at it.
  void select(std::vector<Real> values) {
    put(56, 148, {2, store(values), static_cast<Int>(values.size())});
  }
  std::vector<std::string> iwLines() { return lines("iw.txt"); }
  // Element 1, the top: NIG nodes, NIGSD of them with specified freedoms, NELEM elements.
  void top(Int nig, Int nigsd, Int nelem = 2) {
    testing::createElementType(1, 7, 1, nelem);
    testing::setMparWord(1, mparWord::NIG, nig);
    testing::setMparWord(1, mparWord::NIGSD, nigsd);
  }
  // The numbering list of entry J (its count word, the NLR entries and the closing 1).
  std::vector<Int> numbering(Int j) { return words(80, entryWord(j, 8), entryWord(j, 4) + 2); }
  // A prototype "RDRESREF" record of N words: case number LC, complex flag, one time triplet.
  static std::vector<Real> prototype(Int lc, Int complex, Int n = 10) {
    std::vector<Real> r = {static_cast<Real>(n), 0, 0, static_cast<Real>(lc), 0, static_cast<Real>(complex), 1, 2, 1, 0.5};
    r.resize(static_cast<std::size_t>(n), 0.0);
    return r;
  }
};

TEST_F(ResultCaseNumbering, ResultTypeSelection) {
  Int icorr = 9, ierr = 0;
  RTYP78(3, 7, icorr, ierr);
  EXPECT_EQ(icorr, 0) << "no selection: every case is taken";
  select({0.0, 0.0, 2.0, 0.0});
  struct Case { Int id1, id2, icorr; };
  for (const Case& c : {Case{3, 7, -1}, Case{3, 1, 1}, Case{3, 21, 1}, Case{3, 5, -1}}) {
    RTYP78(c.id1, c.id2, icorr, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(icorr, c.icorr) << "ID2 " << c.id2 << " against wanted kind 2 (mode shapes)";
  }
  // Wanted run identification 4 as well; a record of three values leaves it 0.
  select({0.0, 0.0, 1.0, 4.0});
  RTYP78(4, 5, icorr, ierr);
  EXPECT_EQ(icorr, 1);
  RTYP78(3, 5, icorr, ierr);
  EXPECT_EQ(icorr, -1);
  select({0.0, 0.0, 1.0});
  RTYP78(3, 5, icorr, ierr);
  EXPECT_EQ(icorr, 1) << "no run identification in a three-value record";
}

TEST_F(ResultCaseNumbering, AnalysisKindTheSecondDescriptorDecides) {
  put(30, 1, {-1, 1});
  Int kind = -9, ierr = 0;
  ITER78(kind, ierr);
  EXPECT_EQ(kind, 0);
  put(59, 34, {30, 1, 1, 30, 2, 1});
  ITER78(kind, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(kind, 2) << "first descriptor -1 (geometric stiffness), second +1";
  const std::vector<std::string> lines = iwLines();
  auto has = [&](const std::string& t) {
    for (const std::string& l : lines)
      if (l == t) return true;
    return false;
  };
  EXPECT_TRUE(has("     ILOANA from ITER78 =  2"));
  EXPECT_TRUE(has("     Buckling modes."));
  put(59, 37, {0, 0, 0});
  ITER78(kind, ierr);
  EXPECT_EQ(kind, 1);
}

TEST_F(ResultCaseNumbering, StaticAndFrequencyResponseSetsCopyTheirPrototypes) {
  struct Case {
    const char* what;
    Int nlr, id2, slot;
    std::vector<std::vector<Real>> prototypes;
    std::vector<Int> list;
  } cases[] = {
      {"static, three load cases", 3, 4, 163, {prototype(11, 0), prototype(12, 0), prototype(13, 0)}, {3, 1, 2, 3, 1}},
      {"frequency response, NLR 8, complex cases",
       8, 2, 162,
       {prototype(1, 1), prototype(2, 1), prototype(3, 1), prototype(4, 1)},
       {4, 1, -1, 2, -2, 3, -3, 4, -4, 1}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    top(3, 0);
    recordTable(1, c.slot, c.prototypes, 12);
    const Int j = setEntry(1, c.nlr, 1, c.id2);
    Int ierr = -9;
    RESC74(1, 1, 0, ierr);
    ASSERT_EQ(ierr, 0) << c.what;
    EXPECT_EQ(numbering(j), c.list) << c.what;
    for (Int r = 1; r <= static_cast<Int>(c.prototypes.size()); ++r) {
      // Words 2 and 3 are the result case and the set; the rest is the prototype's.
      std::vector<Real4> want(c.prototypes[static_cast<std::size_t>(r - 1)].begin(),
                              c.prototypes[static_cast<std::size_t>(r - 1)].end());
      want[1] = static_cast<Real4>(r);
      want[2] = static_cast<Real4>(j);
      EXPECT_EQ(record("RDRESREF", {r}), want) << c.what << ", case " << r;
    }
    // Displacement tables by default; no supports: no reaction tables.
    EXPECT_TRUE(hasTable("RVNODDIS")) << c.what;
    EXPECT_TRUE(hasTable("TDRESREF")) << c.what;
    EXPECT_FALSE(hasTable("RVNODREA")) << c.what;
    EXPECT_FALSE(hasTable("RSUMREAC")) << c.what;
    EXPECT_FALSE(hasTable("RVELNFOR")) << c.what << ": element nodal forces are not stored by default";
  }
}

TEST_F(ResultCaseNumbering, EigenvalueSetWithModalLoadFactors) {
  top(3, 1);
  diagonal(1, {4.0, 9.0, -1.0}, 2);  // two row partitions
  // Modal load factors: 3 modes by 6 columns, factor (i, c) = 10 i + c.
  std::vector<Real> factors(18);
  for (Int c = 1; c <= 6; ++c)
    for (Int i = 1; i <= 3; ++i) factors[static_cast<std::size_t>((c - 1) * 3 + i - 1)] = 10.0 * i + c;
  testing::setSlot(1, 161, testing::writeSupermatrix(5, {1, 3, 4}, {1, 7}, factors, 2));
  const Int j = setEntry(1, 3, 1, 1);
  Int ierr = -9;
  RESC74(1, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(numbering(j), (std::vector<Int>{3, 1, 2, 3, 1}));
  // Square roots of the eigenvalues (0 for a negative one), modes counted from 1.
  EXPECT_EQ(record("RDRESREF", {1}), (std::vector<Real4>{10, 1, 1, 1, 1, 0, 1, 1, 1, 2}));
  EXPECT_EQ(record("RDRESREF", {2}), (std::vector<Real4>{10, 2, 1, 1, 1, 0, 1, 1, 2, 3}));
  EXPECT_EQ(record("RDRESREF", {3}), (std::vector<Real4>{10, 3, 1, 1, 1, 0, 1, 1, 3, 0}));
  EXPECT_EQ(record("RDMLFACT", {3}), (std::vector<Real4>{9, 3, 6, 31, 32, 33, 34, 35, 36}));
  EXPECT_TRUE(hasTable("RVNODREA")) << "node with specified freedoms";
  EXPECT_TRUE(hasTable("RSUMREAC"));
}

// A nonlinear set whose results the sibling nonlinear program stored (program kind 2, its data
// directory in words 46-48 of array 56): its four interface entries are entered in order, each
// saying so on the maintenance unit, and the set ends with -2, no result case numbered. Under
// any other program kind none is entered and the steps are numbered.
TEST_F(ResultCaseNumbering, NonlinearSetEntersTheSiblingProgramsEntries) {
  const char* entries[] = {"CONSAV", "CONFCD", "OUT", "FROMCD"};
  for (const Int kind : {2, 0}) {
    TearDown();
    SetUp();
    top(3, 0);
    programParameterBlock.IPROG = kind;
    put(56, 46, {2, store({2.0, 7.0}), 2});
    put(61, 1, {1, 0});  // one step of one result case (a nonlinear set's list holds one)
    const Int j = setEntry(1, 3, 1, 25, 1);
    Int ires = 0, ierr = 9;
    NLRC74(j, 1, 1, entryWord(j, 8) > 0 ? entryWord(j, 8) : 1, ires, ierr);
    for (const char* e : entries) {
      const std::string line = std::string(" *** DUMMY KORMIN ROUTINE ENTERED !!! ") + e + " ***";
      EXPECT_EQ(maintenanceHas(line), kind == 2) << "kind " << kind << ": " << line;
    }
    if (kind == 2) {
      EXPECT_EQ(ierr, -2);
      EXPECT_EQ(ires, 0) << "no result case numbered";
      EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM NLRC74"));
    } else {
      EXPECT_EQ(ierr, 0);
      EXPECT_EQ(ires, 1) << "the step's result case";
    }
    programParameterBlock.IPROG = 0;
    safe.IERR() = 0;
  }
}

TEST_F(ResultCaseNumbering, RefusedSets) {
  struct Case {
    const char* what;
    Int nlr, id2, ielts;
    std::vector<std::vector<Real>> prototypes;
    std::vector<Real> eigenvalues;
    Int ierr;
    std::vector<std::string> lines;
  } cases[] = {
      {"a prototype of 50 words", 1, 4, 1, {prototype(1, 0, 50)}, {}, -2,
       {" *** ERROR RETURN FROM RREF74", "     ERROR FLAG =   -5", "RESF"}},
      {"complex prototypes past the load columns", 2, 4, 1, {prototype(1, 1), prototype(2, 1)}, {}, -2,
       {" *** ERROR RETURN FROM RREF74", "     ERROR FLAG =   -5"}},
      {"more eigenvalues than load columns", 2, 1, 1, {}, {1.0, 4.0, 9.0}, -2,
       {" *** ERROR RETURN FROM EIGC74", "     ERROR FLAG =   -5"}},
      {"prototypes fewer than the load cases", 3, 4, 1, {prototype(1, 0)}, {}, -5,
       {"     IRES =    1 IRESIN =    0 NRR =    3"}},
      {"only a set of another top", 1, 4, 2, {prototype(1, 0)}, {}, -6,
       {" Results for different top structure skipped", " for IELTS =       2 and IMARS =  1"}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    top(3, 0);
    if (!c.prototypes.empty()) recordTable(1, 163, c.prototypes, 50);
    if (!c.eigenvalues.empty()) diagonal(1, c.eigenvalues, 3);
    const Int j = setEntry(c.ielts, c.nlr, 1, c.id2);
    Int ierr = 0;
    RESC74(1, 1, 0, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    for (const std::string& l : c.lines) EXPECT_TRUE(maintenanceHas(l)) << c.what << ": " << l;
    // The list ends at its last word: the word behind it is untouched.
    if (c.ielts == 1) { EXPECT_EQ(ICDR00(80, entryWord(j, 8) + c.nlr + 2), 0) << c.what; }
    safe.IERR() = 0;
  }
  // No retrack set at all.
  TearDown();
  SetUp();
  top(3, 0);
  Int ierr = 0;
  RESC74(1, 1, 0, ierr);
  EXPECT_EQ(ierr, -6);
}

}  // namespace
}  // namespace pelmox
