// Displacements read back from the matrix interface file, on a hand-made superelement of type 1
// with two nodes of six freedoms: node 1 in group 1 (specified), node 2 in group 2 (internal,
// types 1..6); NOGS = NOGI = 1, NSF = NIF = 6, no load cases. A Keldat file is written
// (M0.ZUN: the hand-made superelement is not in the table of superelements, so its type
// number reads 0) in a write cycle with the records of each case and read back in a read cycle: the values
// land in the displacement matrix (rows of node 2's internal freedoms), and every file that
// does not fit the model is refused with the check's text and flag. The checks on their own:
// FCHK80 node by node, RDCH80 on the totals, MAER80's messages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "control/file_names.hpp"
#include "matrixfile/displacement_read_back.hpp"
#include "matrixfile/matrix_interface_file.hpp"
#include "matrixfile/node_blocks_fixture.hpp"
#include "matrixfile/read_back_checks.hpp"
#include "results/record_access.hpp"

namespace pelmox::testing {
namespace {

class DisplacementReadBack : public NodeBlocksTest {
 protected:
  void SetUp() override {
    NodeBlocksTest::SetUp();
    if (HasFatalFailure()) return;
    EXPECT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6, 6}, 0);
    array(21, {1, 7, 13});
    array(22, {1, 2, 3});
    array(23, {1, 2});
    array(55, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6});
    mpar(5, 1);
    mpar(10, 1);
    mpar(11, 1);
    mpar(13, 6);
    mpar(14, 6);
    setSlot(146, MCDE03(4, 6, 6, 6, 6, 41, 42));  // the row pattern of the internal freedoms
    fnames.matrixKind = FNAMES::padTo("KELDAT", 72);
  }
  void TearDown() override {
    resetMatrixInterfaceFileState();
    resetFileNames();
    NodeBlocksTest::TearDown();
  }
  void mpar(Int w, Int value) { set(13, IPMPAR + w - 1, value); }
  // Lines of the print file that hold NEEDLE.
  std::size_t printed(const std::string& needle) {
    std::size_t n = 0;
    for (const auto& l : printLines()) n += l.find(needle) != std::string::npos;
    return n;
  }
  // Writes the Keldat file with the records GROUPS (name, reference sizes, records) alone.
  struct Group {
    const char* name;
    std::vector<Int> sizes;
    std::vector<std::vector<Real4>> records;
  };
  void writeGroups(const std::vector<Group>& groups) {
    std::filesystem::remove("M0.ZUN");
    Int ierl = 9;
    MINI68(IELT, "NEW    ", ierl);
    ASSERT_EQ(ierl, 0);
    for (const Group& g : groups) {
      Int st = 0;
      PTAB73(g.name, g.sizes.data(), static_cast<Int>(g.sizes.size()), st);
      EXPECT_GE(st, 0) << g.name;
      for (auto r : g.records) {
        Int n = static_cast<Int>(r.size());
        PRES73(g.name, n, r.data(), n, st);
        EXPECT_GE(st, 0) << g.name;
      }
    }
    MFIN68("NEW    ", ierl);
    ASSERT_EQ(ierl, 0);
  }
  // Writes the Keldat file with an AMATRIX record naming the matrix form (one node) and RECORDS as
  // AMDDISP records.
  void writeFile(const std::vector<std::vector<Real4>>& records) {
    std::filesystem::remove("M0.ZUN");  // a Keldat file is opened "NEW"
    Int ierl = 9;
    MINI68(IELT, "NEW    ", ierl);
    ASSERT_EQ(ierl, 0);
    Int st = 0;
    const Int one[1] = {1};
    PTAB73("AMATRIX", one, 1, st);
    std::vector<Real4> amatrix = {16, 1, 0, 1, 8, 0, 0, 0, 5, 1, 0, 0, 0, 0, 0, 0};
    Int n = 16;
    PRES73("AMATRIX", 16, amatrix.data(), n, st);
    ASSERT_EQ(st, 0);
    const Int table[3] = {1, 2, 2};
    PTAB73("AMDDISP", table, 3, st);
    for (auto r : records) {
      n = static_cast<Int>(r.size());
      PRES73("AMDDISP", nearestInt(r[0]), r.data(), n, st);
      EXPECT_GE(st, 0);
    }
    MFIN68("NEW    ", ierl);
    ASSERT_EQ(ierl, 0);
  }
  // Opens the file for reading and runs RDSP88; the file stays for the caller to close.
  Int readBack() {
    Int ierl = 9;
    MINI68(IELT, "OLD    ", ierl);
    EXPECT_EQ(ierl, 0);
    const Int matr[5] = {2, 0, 0, 0, 0};
    Int nnod = 0, ierd = 9;
    RDSP88(IELT, matr, nnod, ierd);
    EXPECT_EQ(nnod, 2);
    return ierd;
  }
};

// Node 2's six values (a record of the matrix form: NW, reference, node, case, count, values).
std::vector<Real4> nodeRecord(Real4 node, Real4 resultCase, std::vector<Real4> values) {
  std::vector<Real4> r = {Real4(values.size() + 5), 1, node, resultCase, Real4(values.size())};
  r.insert(r.end(), values.begin(), values.end());
  return r;
}

TEST_F(DisplacementReadBack, TheFilesValuesBecomeTheDisplacementMatrix) {
  writeFile({nodeRecord(2, 1, {1e-3f, -2e-3f, 2.7e-3f, 0, -1.35e-3f, 5e-4f})});
  ASSERT_EQ(readBack(), 0);
  Int nrow = 0, ncol = 0;
  ASSERT_GT(slot(142), 0);
  const std::vector<Real> x = dense(slot(142), nrow, ncol);
  ASSERT_EQ(nrow, 6);
  ASSERT_EQ(ncol, 1);
  const Real4 want[6] = {1e-3f, -2e-3f, 2.7e-3f, 0, -1.35e-3f, 5e-4f};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(x[std::size_t(r)], Real(want[r])) << "row " << r + 1;
  // One result case: its load control array and its 49-word reference record.
  EXPECT_EQ(ICDR00(61, slot(61)), 1);
  const Int table = slot(163);
  ASSERT_GT(table, 0);
  EXPECT_EQ(ICDR00(41, table + 5), 49);
  EXPECT_EQ(ICDR00(41, table + 6), 1);
  EXPECT_TRUE(contains(maintenanceLines(), " PILE DATA TRANSFERRED  ELEMENT TYPE:    1 CPU TIME:"));
  // The DATE record of the write cycle is kept with the superelement: directory words 7 to 9.
  EXPECT_GT(ICDR00(57, IP57 + 8), 5);
  Int ierl = 9;
  MFIN68("OLD    ", ierl);
  EXPECT_EQ(ierl, 0);
  EXPECT_FALSE(matrixInterfaceFileState.workingFileOpen);
}

// The result form (kind-5 group with storage code -1): a result case of a static calculation
// (RDRESREF, kept as the one record of the result-case table), node 2's values (RVNODDIS) and
// its six freedom types (RDNODRES), compared with the model's.
TEST_F(DisplacementReadBack, TheResultFormGivesTheSameMatrix) {
  const std::vector<Real4> values = {1e-3f, -2e-3f, 2.7e-3f, 0, -1.35e-3f, 5e-4f};
  std::vector<Real4> node = {11, 1, 2, 1, 0};
  node.insert(node.end(), values.begin(), values.end());
  writeGroups({{"AMATRIX", {1}, {{16, 1, 0, 1, 8, 0, 0, 0, 5, 1, -1, 0, 0, 0, 0, 0}}},
               {"RDRESREF", {1}, {{10, 1, 0, 1, 1, 0, 1, 10, 1, 0}}},
               {"RDNODRES", {1}, {{9, 1, 6, 1, 2, 3, 4, 5, 6}}},
               {"RVNODDIS", {1, 2}, {node}}});
  ASSERT_EQ(readBack(), 0);
  Int nrow = 0, ncol = 0;
  const std::vector<Real> x = dense(slot(142), nrow, ncol);
  ASSERT_EQ(nrow, 6);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(x[std::size_t(r)], Real(values[std::size_t(r)])) << "row " << r + 1;
  EXPECT_EQ(ICDR00(41, slot(163) + 6), 1);
  Int ierl = 9;
  MFIN68("OLD    ", ierl);
  EXPECT_EQ(ierl, 0);
}

// Records that do not fit the model: the check's text on the print file and RDSP88's flag; a
// result case that cannot be read leaves its column of zeros.
TEST_F(DisplacementReadBack, RecordsThatDoNotFitTheModelAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::vector<Real4>> records;
    Int flag;
    std::vector<std::string> lines;
  } cases[] = {
      {"too few values", {nodeRecord(2, 1, {1, 2, 3})}, -2,
       {" *** ERROR *** NO. OF INTERN. DEGR. OF FREEDOM NOT THE SAME IN 'PELMOX'",
        "               NO. OF FREEDOMS ON 'RDNODRES' RECORD:       3", "               THE ERROR WAS REPORTED FROM ROUTINE FCHK80"}},
      {"a node that does not exist", {nodeRecord(9, 1, {1, 2, 3, 4, 5, 6})}, -4,
       {" ** WARNING ** NODAL DISPLACEMENT VECTORS FROM REMOTE 'EQUATION SOLUTION'",
        "               INTERNAL NODE NO. I:       2", "               CALLED FROM RDSP88. STATUS FLAG =    7306"}},
      {"result case 1 missing", {nodeRecord(2, 2, {1, 2, 3, 4, 5, 6})}, -4,
       {"               INTERNAL NODE NO. I:       2", "               LOCAL LOADCASE NO.:       1"}},
      {"411 words", {nodeRecord(2, 1, std::vector<Real4>(406, 1.0f))}, -2,
       {" *** ERROR *** NO. OF DISP. VALUES ON 'RVNODDIS' RECORD IS LARGER",
        "               NO. OF DISP. VALUES ON 'RVNODDIS' RECORD:     406",
        "               BUFFER SIZE OF PROGRAM ARRAY 'REC':     410"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setSlot(142, 0);
    writeFile(c.records);
    EXPECT_EQ(readBack(), c.flag);
    for (const auto& l : c.lines) EXPECT_TRUE(contains(printLines(), l)) << l;
    EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM RDSP88"));
    if (slot(142) > 0) {
      Int nrow = 0, ncol = 0;
      for (Real v : dense(slot(142), nrow, ncol)) EXPECT_EQ(v, 0.0);
    }
    // The run would end here; the next case starts with the file closed.
    abandonMatrixInterfaceFile();
    safe.IERR() = 0;
  }
}

TEST_F(DisplacementReadBack, NodeChecksCompareCountsSumsAndFreedomTypes) {
  // Node 2 with specified freedoms 5 and 6 in the list (2, -5, -6): compared on four types.
  array(18, {2, -5, -6});
  mpar(2, 3);
  mpar(22, 30);
  struct Case {
    const char* what;
    Int node, nf, nfFile, sumI, sumG;
    std::vector<Int> types;
    Int flag;
    const char* line;  // on the print file ("" none)
  } cases[] = {
      {"the four free types", 2, 4, 4, 4, 0, {1, 2, 3, 4}, 0, ""},
      {"no types on file", 2, 6, 6, 6, 0, {}, 0, ""},
      {"a count that differs", 2, 4, 3, 3, 0, {1, 2, 3}, -1,
       " *** ERROR *** NO. OF INTERN. DEGR. OF FREEDOM NOT THE SAME IN 'PELMOX'"},
      {"a type that differs", 2, 4, 4, 4, 0, {1, 2, 4, 3}, -1,
       " *** ERROR *** TYPE OF DEGREE OF FREEDOM FOUND ON RESULTS TYPE FILE IS NOT"},
      {"more internal freedoms than the model", 2, 4, 4, 7, 0, {1, 2, 3, 4}, -1,
       " *** ERROR *** NO. OF INTERN. FREEDOMS FROM 'MIF' FILE IS LARGER"},
      {"more generalised freedoms than the model", 3, 20, 20, 6, 31, {}, -1,
       " *** ERROR *** NO. OF GENERALISED FREEDOMS FROM 'MIF' FILE IS LARGER"},
      {"a pseudo-node of 1001 freedoms", 3, 1001, 1001, 6, 20, {}, -2, ""},
  };
  for (const Case& c : cases) {
    const std::size_t boxes = printed(" *** ERROR ***");
    Int iselt = 0, f = 9;
    FCHK80(IELT, iselt, 1, c.node, c.nf, c.nfFile, c.sumI, c.sumG, c.types, f);
    EXPECT_EQ(f, c.flag) << c.what;
    EXPECT_EQ(iselt, 1) << c.what;
    if (*c.line) {
      EXPECT_EQ(printed(c.line), 1u) << c.what;
    }
    EXPECT_EQ(printed(" *** ERROR ***"), boxes + (c.flag == -1 ? 1 : 0)) << c.what;
  }
}

TEST_F(DisplacementReadBack, TotalsCompareFreedomsAndResultCases) {
  // Three load cases, two registered result cases.
  set(11, 5, 3);
  const Int lca[3] = {2, 0, 0};
  Int ip = ICDR00(12, E + 60);
  NCDW01(61, ip, 3, lca);
  struct Case {
    const char* what;
    Int nres, nifin;
    Int flag;
    std::vector<std::string> lines;
  } cases[] = {
      {"three result cases for two registered", 3, 0, -4,
       {"     The number of resultcases in MIF-file =         3 is not euqal to",
        "     the number of loadcases defined in PELMOX =     2"}},
      {"seven internal freedoms for six", 2, 7, -4,
       {"     The number of internal degrees of freedom in MIF-file =            7 is not euqal to",
        "     the number of internal degrees of freedom in PELMOX database =     6"}},
  };
  for (const Case& c : cases) {
    Int f = 9;
    RDCH80(IELT, c.nres, 0, c.nifin, 0, f);
    EXPECT_EQ(f, c.flag) << c.what;
    for (const auto& l : c.lines) EXPECT_TRUE(contains(printLines(), l)) << c.what << ": " << l;
    EXPECT_TRUE(contains(maintenanceLines(), "     NLT =    3 NRR =    2")) << c.what;
  }
}

TEST_F(DisplacementReadBack, UnusableResultCasesAreReportedByCode) {
  struct Case {
    Int code;
    std::vector<Int> values;
    Int after;
    const char* line;
  } cases[] = {
      {10, {12, 1, 1}, 0, " ** WARNING ** REMOTE CALC. OF DISPL. FROM A TORVA CALCULATION TYPE WITH"},
      {1, {0, 2, 1, 1}, 0, "               NO. OF COMPL. LOADCASES TILL NOW:       1"},
      {-11, {60, 49, 1, 1}, -11, " *** ERROR *** REMOTE CALC. OF DISPL. NO. OF VARIABLES ON 'RDRESREF'"},
  };
  for (const Case& c : cases) {
    const std::size_t errors = printed("               THE ERROR WAS REPORTED FROM ROUTINE RDSP88");
    Int code = c.code;
    MAER80(code, "RDSP88", c.values);
    EXPECT_EQ(code, c.after) << c.code;
    EXPECT_TRUE(contains(printLines(), c.line)) << c.code;
    EXPECT_EQ(printed("               THE ERROR WAS REPORTED FROM ROUTINE RDSP88"), errors + (c.code < 0 ? 1 : 0))
        << c.code;
  }
}

}  // namespace
}  // namespace pelmox::testing
