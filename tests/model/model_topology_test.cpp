// Superelement topology on the cantilever. Node transformations, with a BNDOF record for
// node 2 with a BNDOF record for node 2: the block from the
// direction cosines (1,0,0, 1,1,0, 0,0,1) is the Gram-Schmidt rotation of M' (by hand: columns
// (1,1,0)/sqrt2, (-1,1,0)/sqrt2, (0,0,1)), GNTR80 gives it back, TRAN80 turns a load (1,0,0) at
// node 2 into R'(1,0,0) = (0.7071, -0.7071, 0); collinear cosines are refused with the node.
#include <cmath>
#include <string>
#include <vector>

#include "common/property_index.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/initial_conditions.hpp"
#include "model/input_group_matrix.hpp"
#include "model/input_groups.hpp"
#include "model/model_input_fixture.hpp"
#include "model/node_transformations.hpp"
#include "model/prescribed_displacements.hpp"
#include "model/top_level_checks.hpp"
#include "model/type_checks.hpp"

namespace pelmox::testing {
namespace {

class ModelTopology : public ModelInput {
 protected:
  void TearDown() override {
    propertyIndex.clear();
    ModelInput::TearDown();
  }
  // Reads the T-file TEXT with the commands COMMANDS and builds its input groups and freedoms;
  // the superelement's IELT, 0 on a failure.
  Int generate(const std::string& text, const std::string& commands) {
    write("T1.FEM", text);
    if (readCommands(commands + "Z\n") != 0) return 0;
    Int ierr = 0;
    FLES80(1, std::string(75, ' '), 0, 0, ipmadi, ierr);
    if (ierr != 0) return 0;
    const Int ielt = ICDR00(iselty.IAIAS, 2);
    MIGC80(ielt, 1, ierr);
    if (ierr == 0) MIGR80(ielt, ierr);
    if (ierr == 0) MSFG80(ielt, ierr);
    return ierr == 0 ? ielt : 0;
  }
  // The cantilever with node 2 transformed by reference 5 (both parts), its cosines C, read
  // and given its input groups and the index of its BNTRCOS record; the IELT, 0 on failure.
  Int transformedCantilever(const std::vector<double>& c) {
    std::vector<double> cos = {5};
    cos.insert(cos.end(), c.begin(), c.end());
    std::string text = cantileverText();
    text.insert(text.find("IEND"), cards("BNDOF", {2, 5, 5, 0}) + cards("BNTRCOS", cos));
    const Int ielt = generate(text, "");
    if (ielt == 0) return 0;
    propertyIndex.clear();
    propertyIndex.file = ICDR00(kMdfiTable, 20);
    propertyIndex.address = IAMD03(propertyIndex.file, 100);
    propertyIndex.add({10, 5, 40, cos}, ielt);
    return ielt;
  }
};

TEST_F(ModelTopology, DirectionCosinesGiveAnOrthonormalBlockAndTurnALoad) {
  const Int ielt = transformedCantilever({1, 0, 0, 1, 1, 0, 0, 0, 1});
  ASSERT_GT(ielt, 0);
  Int ierr = 9;
  MIGT80(ielt, ierr);
  ASSERT_EQ(ierr, 0);
  const double h = std::sqrt(0.5);
  const double R[9] = {h, h, 0, -h, h, 0, 0, 0, 1};
  std::vector<Int> buffer(8);
  Int itrans = 0;
  double T[9];
  GNTR80(ielt, 2, buffer.data(), 8, itrans, T, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(itrans, 1);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(T[k], R[k], 1e-12) << k;
  GNTR80(ielt, 1, buffer.data(), 8, itrans, T, ierr);
  EXPECT_EQ(itrans, 0) << "node 1 has no transformation";
  EXPECT_EQ(T[0] + T[4] + T[8], 3.0);

  // A load column of 18 rows stored as a vector: (1, 0, 0) in node 2's translations.
  const Int mdi = MCDE03(2, 18, 1, 36, 36, 41, 42);
  ASSERT_GT(mdi, 0);
  Int file = ICDR00(kMdfiTable, 4);
  ALSM03(41, mdi, file);
  std::vector<double> v(18, 0.0), wsub(36 * 36 + 36);
  v[6] = 1.0;
  TRAM82(v.data(), 41, mdi, 1, 1, 18, 1, wsub, 1, ierr);
  ASSERT_GE(ierr, 0);
  TRAN80(ielt, -mdi, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ICDR00(41, mdi + 2), 5) << "the vector became a one-column matrix";
  TRAM82(v.data(), 41, mdi, 1, 1, 18, 1, wsub, -1, ierr);
  ASSERT_GE(ierr, 0);
  EXPECT_NEAR(v[6], h, 1e-12);
  EXPECT_NEAR(v[7], -h, 1e-12);
  EXPECT_NEAR(v[8], 0.0, 1e-12);
  for (int k : {0, 1, 2, 9, 10, 11, 12, 17}) EXPECT_EQ(v[k], 0.0) << k;
}

TEST_F(ModelTopology, CollinearCosinesAreRefusedNamingTheNode) {
  const Int ielt = transformedCantilever({1, 1, 0, 0, 0, 0, 0, 0, 1});
  ASSERT_GT(ielt, 0);
  Int ierr = 9;
  MIGT80(ielt, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(contains(printLines(), " *** ERROR *** Generation of node transformation failed"));
  EXPECT_TRUE(contains(printLines(), "     for superelement number       1 node number       2"));
  // Nearly collinear (dependent within 1.0E-10 relative) is refused too.
  const Int again = transformedCantilever({1, 1, 0, 1, 1 + 1e-13, 0, 0, 0, 1});
  ASSERT_GT(again, 0);
  MIGT80(again, ierr);
  EXPECT_EQ(ierr, -1);
}

// The cantilever with a fourth node that no element connects: a warning without boundary
// conditions anywhere, an input error when other nodes have them and this one has not.
TEST_F(ModelTopology, UnconnectedNodeWarnsOrIsAnInputError) {
  struct Case {
    const char* name;
    std::string bnbcd;  // the BNBCD cards of the deck
    Int expected;
    const char* heading;
  } cases[] = {
      {"no boundary conditions at all", "", 1, " *** WARNING ***"},
      {"node 1 clamped only", cards("BNBCD", {1, 6, 1, 1, 1, 1, 1, 1}), -3,
       " *** ERROR in input on Input Interface File (T-file) "},
      {"node 4 clamped too", cards("BNBCD", {1, 6, 1, 1, 1, 1, 1, 1}) + cards("BNBCD", {4, 6, 1, 1, 1, 1, 1, 1}), 1,
       " *** WARNING ***"},
  };
  for (const auto& c : cases) {
    std::string text = cantileverText();
    const auto b = text.find("BNBCD");
    text.erase(b, text.find("MISOSEL") - b);
    text.insert(text.find("GCOORD"), cards("GNODE", {44, 4, 6, 0}));
    text.insert(text.find("GELMNT1"), cards("GCOORD", {4, 3, 0, 0}));
    text.insert(text.find("MISOSEL"), c.bnbcd);
    const Int ielt = generate(text, "");
    ASSERT_GT(ielt, 0) << c.name;
    Int ierr = 0;
    LNCH80(ielt, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    const auto print = printLines();
    EXPECT_TRUE(contains(print, c.heading)) << c.name;
    EXPECT_TRUE(contains(print, "     There are     1 nodes in the superelement")) << c.name;
    EXPECT_TRUE(contains(print, "              44")) << c.name << ": node 4 by its external number";
    EXPECT_EQ(contains(print, "     and do not have any boundary conditions."), c.expected < 0) << c.name;
    TearDown();
    SetUp();
  }
}

// The cantilever has no supernodes: accepted as the top (NLEV 1), refused below it (NLEV 2).
TEST_F(ModelTopology, SupernodesAreNeededBelowTheTop) {
  const Int ielt = transformedCantilever({1, 0, 0, 0, 1, 0, 0, 0, 1});
  ASSERT_GT(ielt, 0);
  const Int counts[50] = {};
  const Int ip53 = IACD03(53, 50);
  Int ip = ip53;
  NCDW01(53, ip, 50, counts);
  ip = ICDR00(11, 14 * (ielt - 1) + 13) + 52;
  NCDW01(12, ip, 1, &ip53);
  Int ierr = 9;
  TYCH80(ielt, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(contains(printLines(), " *** INPUT ERROR *** "));
  TYCH80(ielt, 2, ierr);
  EXPECT_EQ(ierr, -8);
  EXPECT_TRUE(contains(printLines(), " *** INPUT ERROR *** "));
  EXPECT_TRUE(contains(printLines(), "     with type number =      1"));
}

// Node 3 with codes 1 2 0 2 and a displacement record of 0.1, 0.2, 0.3, 0.4: after node 1's
// six clamped freedoms, its rows 7 to 9 hold 0 (code 1), 0.2 and 0.4.
TEST_F(ModelTopology, PrescribedDisplacementsOverTheSpecifiedFreedoms) {
  std::string text = cantileverText();
  text.insert(text.find("MISOSEL"), cards("BNBCD", {3, 6, 1, 2, 0, 2, 0, 0}) +
                                        cards("BNDISPL", {1, 1, 0, 0, 3, 4, 0.1, 0.2, 0.3, 0.4}));
  const Int ielt = generate(text, "");
  ASSERT_GT(ielt, 0);
  Int ierr = 0;
  // One load case, as the load preparation records it.
  Int ip = 14 * (ielt - 1) + 5;
  const Int one = 1;
  NCDW01(11, ip, 1, &one);
  const Int cases[2] = {1, 0};
  const Int ip61 = IACD03(61, 2);
  ip = ip61;
  NCDW01(61, ip, 2, cases);
  const Int ipmplc = ICDR00(11, 14 * (ielt - 1) + 13);
  ip = ipmplc + 60;
  NCDW01(12, ip, 1, &ip61);
  PDIS80(ielt, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const Int mdi = ICDR00(12, ipmplc + 103);
  ASSERT_GT(mdi, 0);
  std::vector<double> v(9, -1.0), wsub(36 * 36);
  TRAM82(v.data(), 41, mdi, 1, 1, 9, 1, wsub, -1, ierr);
  ASSERT_GE(ierr, 0);
  EXPECT_EQ(v, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0.2, 0.4}));
  // A kind outside 1 to 3.
  PDIS80(ielt, 4, ierr);
  EXPECT_EQ(ierr, -5);
}

// BNINCO records (load case, kind, -, -, node, count, values) on the cantilever (three nodes of
// six freedoms, 18 rows). Kind 1: case 1 node 2 (1, 2, 3), case 5 node 3 (4, 5) and again
// (10), which adds; kind 2: case 2 node 1 (1..6). Both matrices get 5 columns (the largest case
// of all records), by hand:
//   kind 1: rows 7-9 of column 1 = 1, 2, 3; rows 13-14 of column 5 = 14, 5;
//   kind 2: rows 1-6 of column 2 = 1..6; all else 0.
// The same with partitions of 4 (node 2's rows straddle two row partitions, case 5 lies in the
// second column partition), in core and block by block (NWORK too small for the whole).
TEST_F(ModelTopology, InitialConditionsGiveOneColumnPerLoadCase) {
  const std::string records = cards("BNINCO", {1, 1, 0, 0, 2, 3, 1, 2, 3}) +
                              cards("BNINCO", {5, 1, 0, 0, 3, 2, 4, 5}) +
                              cards("BNINCO", {2, 2, 0, 0, 1, 6, 1, 2, 3, 4, 5, 6}) +
                              cards("BNINCO", {5, 1, 0, 0, 3, 1, 10});
  std::vector<double> kind1(18 * 5, 0.0), kind2(18 * 5, 0.0);
  kind1[6] = 1, kind1[7] = 2, kind1[8] = 3, kind1[4 * 18 + 12] = 14, kind1[4 * 18 + 13] = 5;
  for (int r = 0; r < 6; ++r) kind2[18 + r] = r + 1;
  struct Case {
    const char* name;
    Int maxsub, nwork;  // nwork 0: as the run sets it
  } cases[] = {{"one partition, in core", 36, 0},
               {"partitions of 4, in core", 4, 0},
               {"partitions of 4, block by block", 4, 30}};
  for (const auto& c : cases) {
    std::string text = cantileverText();
    text.insert(text.find("MISOSEL"), records);
    const Int ielt = generate(text, "");
    ASSERT_GT(ielt, 0) << c.name;
    safe.MAXSUB() = c.maxsub;
    if (c.nwork > 0) safe.NWORK() = c.nwork;
    Int ierr = 9;
    INCO80(ielt, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    safe.NWORK() = 1000000;
    const Int ipmplc = ICDR00(11, 14 * (ielt - 1) + 13);
    for (Int kind : {1, 2}) {
      const Int mdi = ICDR00(12, ipmplc + 219 + kind - 1);
      ASSERT_GT(mdi, 0) << c.name << " kind " << kind;
      EXPECT_EQ(ICDR00(41, mdi + 2), 5) << c.name;
      std::vector<double> q(18 * 5, -1.0), wsub(36 * 36);
      TRAM82(q.data(), 41, mdi, 1, 1, 18, 5, wsub, -1, ierr);
      ASSERT_GE(ierr, 0) << c.name;
      EXPECT_EQ(q, kind == 1 ? kind1 : kind2) << c.name << " kind " << kind;
    }
    if (c.maxsub == 4 && c.nwork == 0) {
      // Block (1, 1) of kind 1 holds no entry: its space stays reserved and unwritten.
      const Int mdi = ICDR00(12, ipmplc + 219);
      Int flag = 0;
      const Int pos = INDX29(1, 1, ICDR00(41, mdi + 5), ICDR00(41, mdi + 6), 5, 1, flag);
      EXPECT_LT(ICDR00(ICDR00(41, mdi + 3), ICDR00(41, mdi + 4) + 1 + pos), 0) << c.name;
    }
    TearDown();
    SetUp();
  }
}

// Records INCO80 refuses before reading by them, and a superelement without BNINCO records.
TEST_F(ModelTopology, InitialConditionRecordsAreChecked) {
  struct Case {
    const char* name;
    std::string records;
    Int expected;
  } cases[] = {{"no records", "", 0},
               {"7 values for a node of 6 freedoms", cards("BNINCO", {1, 1, 0, 0, 2, 7, 1, 2, 3, 4, 5, 6, 7}), -3},
               {"input group beyond the nodes", cards("BNINCO", {1, 1, 0, 0, 4, 1, 1}), -3},
               {"negative value count", cards("BNINCO", {1, 2, 0, 0, 1, -1, 1}), -3}};
  for (const auto& c : cases) {
    std::string text = cantileverText();
    text.insert(text.find("MISOSEL"), c.records);
    const Int ielt = generate(text, "");
    ASSERT_GT(ielt, 0) << c.name;
    Int ierr = 9;
    INCO80(ielt, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    const Int ipmplc = ICDR00(11, 14 * (ielt - 1) + 13);
    EXPECT_EQ(ICDR00(12, ipmplc + 219), 0) << c.name << ": no matrix";
    EXPECT_EQ(contains(maintenanceLines(), " *** ERROR RETURN FROM INCO80"), c.expected < 0) << c.name;
    TearDown();
    SetUp();
  }
}

// XEST85 called with an administration block of its own: one entry of node 2 (6 values on the
// values file) for 5 load cases; the faults of the block and of the arguments it refuses.
TEST_F(ModelTopology, QMatrixBuilderRefusesABadBlock) {
  struct Case {
    const char* name;
    Int nadmar, midqWord, lc, nlt, ixtype;
    Int expected;
    const char* line;
  } cases[] = {
      {"good entry", 3, 34, 5, 5, 3, 0, ""},
      {"load case beyond NLT", 3, 34, 6, 5, 3, -2, "     LOADCASE=  6  INPUT GROUP=  2  POINTER="},
      {"header of 2 words", 2, 34, 1, 5, 3, -2, "     LENGTH OF ADM. ARRAY=   2"},
      {"values file 0", 3, 0, 1, 5, 3, -2, "NO. OF MD-FILE CONTAINING LOADS, MIDQ ="},
      {"kind 0", 3, 34, 1, 5, 0, -1, "     INPUT ARGUMENTS:"},
  };
  for (const auto& c : cases) {
    const Int ielt = generate(cantileverText(), "");
    ASSERT_GT(ielt, 0) << c.name;
    Int midq = c.midqWord > 0 ? ICDR00(kMdfiTable, c.midqWord) : 0;
    const Int file = ICDR00(kMdfiTable, 34);
    Int f = file;
    const Int ptr = IAMD03(f, 6);
    const double values[6] = {1, 2, 3, 4, 5, 6};
    Int at = ptr;
    MAWT02(file, at, 6, values);
    const Int block[6] = {c.nadmar, 1, midq, c.lc, 2, ptr};
    const Int p = IACD03(6, 6);
    Int ip = p;
    NCDW01(6, ip, 6, block);
    // A header of 2 words puts the entry one word earlier.
    if (c.nadmar == 2) {
      ip = p + 2;
      const Int moved[3] = {c.lc, 2, ptr};
      NCDW01(6, ip, 3, moved);
    }
    Int ifq = ICDR00(kMdfiTable, 4), ierr = 9;
    XEST85(ielt, 6, p, ifq, c.nlt, c.ixtype, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    const Int ipmplc = ICDR00(11, 14 * (ielt - 1) + 13);
    if (c.expected == 0) {
      const Int mdi = ICDR00(12, ipmplc + 221);
      ASSERT_GT(mdi, 0) << "kind 3 goes to MPLCD word 222";
      std::vector<double> col(18, -1.0), wsub(36 * 36);
      TRAM82(col.data(), 41, mdi, 1, 5, 18, 1, wsub, -1, ierr);
      EXPECT_EQ(col, (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}));
      EXPECT_EQ(ifq, ICDR00(kMdfiTable, 4)) << "the file that holds it";
    } else {
      EXPECT_EQ(ICDR00(12, ipmplc + 221), 0) << c.name << ": no matrix";
      const auto mnt = maintenanceLines();
      EXPECT_TRUE(contains(mnt, " *** ERROR RETURN FROM XEST85 ***")) << c.name;
      EXPECT_TRUE(contains(mnt, c.line)) << c.name;
    }
    TearDown();
    SetUp();
  }
}

// The cantilever as the top superelement: without load cases a static analysis has no loads;
// with EIGC and NWORK 1,000,000, 577 internal freedoms pass (3 x 577^2 = 998,787) and 578 do
// not (1,002,252).
TEST_F(ModelTopology, TopLevelChecks) {
  struct Case {
    const char* name;
    std::string commands;
    Int nlc, nif;
    Int ierus;
    const char* present;  // a line on the print file, "" for none
    const char* absent;
  } cases[] = {
      {"static, no loads", "", 0, 12, -1, " Loads are not given ", ""},
      {"static, loads", "", 1, 12, 0, "", " Loads are not given "},
      {"data check stage", "CMAS     1.0\n", 0, 12, 0, "", " Loads are not given "},
      {"EIGC, NIF 577", "EIGC    10.0\n", 0, 577, -1, "", " Cfr PELMOX USERS MANUAL "},
      {"EIGC, NIF 578", "EIGC    10.0\n", 0, 578, -1, " Cfr PELMOX USERS MANUAL ", ""},
  };
  for (const auto& c : cases) {
    const Int ielt = generate(cantileverText(), c.commands);
    ASSERT_GT(ielt, 0) << c.name;
    Int ierr = 0;
    Int ip = 14 * (ielt - 1) + 5;
    NCDW01(11, ip, 1, &c.nlc);
    ip = ICDR00(12, ICDR00(11, 14 * (ielt - 1) + 13) + 12) + 13;
    NCDW01(13, ip, 1, &c.nif);
    Int ierus = 9;
    TOCH80(ielt, 1, ierus, ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(ierus, c.ierus) << c.name;
    const auto print = printLines();
    if (*c.present) EXPECT_TRUE(contains(print, c.present)) << c.name;
    if (*c.absent) EXPECT_FALSE(contains(print, c.absent)) << c.name;
    // Without mass the eigenvalue analysis is refused as well, and that finding turns the
    // command-name line off.
    if (c.nif > 500) {
      EXPECT_TRUE(contains(print, " Dynamic analysis. Mass is not given.")) << c.name;
      EXPECT_FALSE(contains(print, "     Input error in EIGC command:")) << c.name;
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace pelmox::testing
