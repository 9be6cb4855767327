// Superelement topology on the cantilever. Node transformations, with a BNDOF record for
// node 2 with a BNDOF record for node 2: the block from the
// direction cosines (1,0,0, 1,1,0, 0,0,1) is the Gram-Schmidt rotation of M' (by hand: columns
// (1,1,0)/sqrt2, (-1,1,0)/sqrt2, (0,0,1)), GNTR80 gives it back, TRAN80 turns a load (1,0,0) at
// node 2 into R'(1,0,0) = (0.7071, -0.7071, 0); collinear cosines are refused with the node.
#include <algorithm>
#include <cmath>
#include <utility>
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
#include "model/superelement_coupling.hpp"
#include "model/superelement_paths.hpp"
#include "model/trans_elements.hpp"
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
  // The cantilever with node 2 transformed by reference 5 (both parts), its cosines C and the
  // cards EXTRA, read
  // and given its input groups and the index of its BNTRCOS record; the IELT, 0 on failure.
  Int transformedCantilever(const std::vector<double>& c, const std::string& extra = "") {
    std::vector<double> cos = {5};
    cos.insert(cos.end(), c.begin(), c.end());
    std::string text = cantileverText();
    text.insert(text.find("IEND"), cards("BNDOF", {2, 5, 5, 0}) + cards("BNTRCOS", cos) + extra);
    const Int ielt = generate(text, "");
    if (ielt == 0) return 0;
    propertyIndex.clear();
    propertyIndex.file = ICDR00(kMdfiTable, 20);
    propertyIndex.address = IAMD03(propertyIndex.file, 100);
    propertyIndex.add({10, 5, 40, cos}, ielt);
    return ielt;
  }
  // Two levels: the cantilever without its clamp as superelement type 1, its nodes SUPER
  // retaining the freedoms CODES, placed with the matrix A (column by column) over the nodes
  // NODES of a level-2 superelement of type 2 (nodes of six freedoms). Both are read and given
  // their input groups; SUB and TOP their IELT (0 on a failure).
  void twoLevels(const std::vector<int>& super, const std::vector<double>& codes, const std::vector<double>& A,
                 const std::vector<int>& nodes, Int& sub, Int& top) {
    sub = top = 0;
    std::string t1 = cantileverText();
    const auto b = t1.find("BNBCD");
    t1.erase(b, t1.find("MISOSEL") - b);
    for (int n : super) {
      std::vector<double> w = {double(n), double(codes.size())};
      w.insert(w.end(), codes.begin(), codes.end());
      t1.insert(t1.find("MISOSEL"), cards("BNBCD", w));
    }
    write("T1.FEM", t1);
    std::string t2 = cards("IDENT", {2, 2, 1, 0});
    const int highest = *std::max_element(nodes.begin(), nodes.end());
    for (int n = 1; n <= highest; ++n) t2 += cards("GNODE", {double(100 + n), double(n), 6, 0});
    for (int n = 1; n <= highest; ++n) t2 += cards("GCOORD", {double(n), double(n), 0, 0});
    std::vector<double> w(17, 0.0);
    w[0] = 1, w[2] = 1;
    for (int k = 0; k < 9; ++k) w[static_cast<std::size_t>(4 + k)] = A[static_cast<std::size_t>(k)];
    w[16] = double(nodes.size());
    for (int n : nodes) w.push_back(n);
    t2 += cards("GELMNT2", w) + "IEND\n";
    write("T2.FEM", t2);
    readTwoLevels(sub, top);
  }
  // Reads the files T2.FEM (type 2, level 2) and T1.FEM (type 1) of the folder and gives both
  // their input groups; SUB and TOP their IELT (0 on a failure).
  void readTwoLevels(Int& sub, Int& top) {
    sub = top = 0;
    if (readCommands("Z\n") != 0) return;
    Int ierr = 0;
    FLES80(2, std::string(75, ' '), 0, 0, ipmadi, ierr);
    if (ierr != 0) return;
    Int type1 = 1, type2 = 2, s = 0, t = 0;
    NSNO00('S', type1, s);
    NSNO00('S', type2, t);
    for (auto [ielt, level] : {std::pair<Int, Int>{s, 1}, {t, 2}}) {
      MIGC80(ielt, level, ierr);
      if (ierr == 0) MIGR80(ielt, ierr);
      if (ierr == 0) MSFG80(ielt, ierr);
      if (ierr != 0) return;
    }
    sub = s, top = t;
  }
};

const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::vector<double> kMirror = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::vector<double> kAllRetained = {4, 4, 4, 4, 4, 4};

// The coupling of the level-2 superelement to the cantilever: each case its fault and the line
// that names it on the print file.
TEST_F(ModelTopology, CouplingToTheLevelAboveIsChecked) {
  struct Case {
    const char* name;
    std::vector<int> super;
    std::vector<double> codes, A;
    std::vector<int> nodes;
    Int expected;
    std::vector<std::string> lines;
  } cases[] = {
      {"3 supernodes, 4 nodes", {1, 2, 3}, kAllRetained, kIdentity, {1, 2, 3, 4}, -3,
       {"     The number of supernodes =       3 for superelement type       1 is less",
        "     than the number of nodes =       4"}},
      {"3 supernodes, 2 nodes", {1, 2, 3}, kAllRetained, kIdentity, {1, 2}, -3,
       {"     is greater than the number of nodes =       2"}},
      {"3 of 6 freedoms retained", {2, 3}, {4, 4, 4, 0, 0, 0}, kIdentity, {1, 2}, -3,
       {"     Totally        2 wrong nodes were found.", "     The first erroneous node found is node       2",
        "     which has got  3 super dofs.", "     This node has  6 dofs on the level above."}},
      {"mirrored, 2 retained", {2, 3}, {4, 4, 0, 0, 0, 0}, kMirror, {1, 2}, -3,
       {"     can only have 3 or 6 superdofs (3 translations, 3 rotations). "}},
      {"mirrored, six retained", {1, 2, 3}, kAllRetained, kMirror, {1, 2, 3}, 0, {}},
      {"diag(1, 1, 1.0000000000001) is the identity", {2, 3}, {4, 4, 0, 0, 0, 0},
       {1, 0, 0, 0, 1, 0, 0, 0, 1.0000000000001}, {1, 2}, -3,
       {"     which has got  2 super dofs."}},
  };
  for (const auto& c : cases) {
    Int sub = 0, top = 0;
    twoLevels(c.super, c.codes, c.A, c.nodes, sub, top);
    ASSERT_GT(top, 0) << c.name;
    Int ierr = 9;
    COCH80(top, 2, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    const auto print = printLines();
    EXPECT_EQ(contains(print, " *** ERROR *** in superelement coupling "), c.expected < 0) << c.name;
    for (const auto& l : c.lines) EXPECT_TRUE(contains(print, l)) << c.name << ": " << l;
    if (std::string(c.name).find("identity") != std::string::npos) {
      EXPECT_FALSE(contains(print, " is rotated or mirrored.")) << c.name;
    }
    TearDown();
    SetUp();
  }
}

// IROT80 against its table, the tolerance 1.0E-12 on both sides.
TEST_F(ModelTopology, RotationMatricesAreClassified) {
  struct Case {
    std::vector<double> A;
    Int irot, itype;
  } cases[] = {{{0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 5},
               {kIdentity, 0, 5},
               {{1, 0, 0, 0, 1, 0, 0, 0, 1.0000000000001}, 0, 5},
               {{1, 0, 0, 0, 1, 0, 0, 0, 1.00001}, 1, 2},
               {kMirror, 1, 2},
               {{0, 1, 0, -1, 0, 0, 0, 0, 1}, 1, 5}};
  for (const auto& c : cases) {
    Int irot = 9, itype = 9;
    IROT80(c.A.data(), irot, itype);
    EXPECT_EQ(irot, c.irot) << c.A[0] << " " << c.A[8];
    EXPECT_EQ(itype, c.itype) << c.A[0] << " " << c.A[8];
  }
}

// The paths of the level-2 superelement over the cantilever's three supernodes, placed on its
// nodes 3, 1, 2: each node gets the cantilever's external number and the one path record
// (type 1, 0, length 1, position 1); node 4, reached by no supernode, gets zeros.
TEST_F(ModelTopology, PathsLeadDownToTheFirstLevel) {
  Int sub = 0, top = 0;
  twoLevels({1, 2, 3}, kAllRetained, kIdentity, {3, 1, 2, 4}, sub, top);
  ASSERT_GT(top, 0);
  Int ierr = 9;
  PATH80(top, ierr);
  ASSERT_EQ(ierr, 0);
  const Int ipmplc = ICDR00(11, 14 * (top - 1) + 13);
  const Int p84 = ICDR00(12, ipmplc + 83), p85 = ICDR00(12, ipmplc + 84);
  std::vector<Int> path(7), nof(8);
  ASSERT_TRUE(readControlWords(84, p84, 7, path.data()));
  ASSERT_TRUE(readControlWords(85, p85, 8, nof.data()));
  EXPECT_EQ(path, (std::vector<Int>{1, 1, 5, 1, 0, 1, 1}));
  // Node 1 here is the cantilever's node 2 (external 2), node 2 its node 3, node 3 its node 1.
  EXPECT_EQ(nof, (std::vector<Int>{2, 1, 3, 1, 1, 1, 0, 0}));
}

// Trans elements for the cantilever's three six-freedom supernodes placed under the level-2
// superelement: none for the identity; mirrored by diag(-1, 1, 1) (det -1) each supernode gets
// the diagonal (-1, 1, 1, 1, -1, -1); rotated 90 degrees about the third axis (det 1) each gets
// A in both 3x3 diagonal blocks. The trans element takes the subelement's MSETN word and an
// IAS entry (-1, NEW, 1, -sub, 0).
TEST_F(ModelTopology, RotatedSubelementsGetTransElements) {
  const std::vector<double> turn = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  struct Case {
    const char* name;
    std::vector<double> A;
    bool trans;
    Int type;  // the type of the transformation supermatrix
  } cases[] = {{"identity", kIdentity, false, 0}, {"mirrored", kMirror, true, 2}, {"rotated", turn, true, 5}};
  for (const auto& c : cases) {
    Int sub = 0, top = 0;
    twoLevels({1, 2, 3}, kAllRetained, c.A, {1, 2, 3}, sub, top);
    ASSERT_GT(top, 0) << c.name;
    const Int before = safe.lastElementNumber(), nias = iselty.NIAS;
    const Int ipmplc = ICDR00(11, 14 * (top - 1) + 13);
    const Int msetn = ICDR00(12, ipmplc + 13);
    Int ierr = 9;
    TREL80(top, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    if (!c.trans) {
      EXPECT_EQ(safe.lastElementNumber(), before) << c.name;
      EXPECT_EQ(ICDR00(14, msetn), sub) << c.name;
      EXPECT_FALSE(contains(maintenanceLines(), "A TRANS ELEMENT IS GENERATED")) << c.name;
    } else {
      const Int NEW = before + 1;
      EXPECT_EQ(safe.lastElementNumber(), NEW) << c.name;
      EXPECT_EQ(ICDR00(14, msetn), NEW) << c.name;
      EXPECT_EQ(iselty.NIAS, nias + 1) << c.name;
      std::vector<Int> ias(5);
      ASSERT_TRUE(readControlWords(51, 5 * nias + 1, 5, ias.data()));
      EXPECT_EQ(ias, (std::vector<Int>{-1, NEW, 1, -sub, 0})) << c.name;
      EXPECT_EQ(ICDR00(11, 14 * (NEW - 1) + 1), -sub) << c.name;
      EXPECT_EQ(ICDR00(11, 14 * (NEW - 1) + 2), 2) << c.name;
      const Int mdi = ICDR00(12, ICDR00(11, 14 * (NEW - 1) + 13) + 12);
      ASSERT_GT(mdi, 0) << c.name;
      EXPECT_EQ(ICDR00(41, mdi + 2), c.type) << c.name;
      std::vector<double> wsub(36 * 36);
      if (c.type == 2) {
        std::vector<double> d(18, 0.0);
        TRAM82(d.data(), 41, mdi, 1, 1, 18, 1, wsub, -1, ierr);
        ASSERT_GE(ierr, 0);
        for (int n = 0; n < 3; ++n)
          EXPECT_EQ((std::vector<double>(d.begin() + 6 * n, d.begin() + 6 * n + 6)),
                    (std::vector<double>{-1, 1, 1, 1, -1, -1})) << c.name << " supernode " << n + 1;
      } else {
        std::vector<double> r(18 * 18, 9.0), expected(18 * 18, 0.0);
        TRAM82(r.data(), 41, mdi, 1, 1, 18, 18, wsub, -1, ierr);
        ASSERT_GE(ierr, 0);
        for (int b = 0; b < 6; ++b)
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) expected[(3 * b + j) * 18 + 3 * b + i] = c.A[3 * j + i];
        EXPECT_EQ(r, expected) << c.name;
      }
    }
    TearDown();
    SetUp();
  }
}

// A subelement whose node 3 has its first freedom dependent (code 3) on node 2's first freedom
// with coefficient 0.5: not rotated, it gets a trans element with L alone: 18 rows (MIGR) by
// 17 columns (MIGRO), the identity on the retained freedoms and 0.5 at (row 13, column 7).
TEST_F(ModelTopology, DependentFreedomsGiveTheDependencyMatrix) {
  struct Case {
    const char* name;
    std::vector<double> bldep;
    Int expected;
  } cases[] = {{"NDEP 1", {3, 2, 0, 1, 1, 1, 0.5, 0}, 0}};
  for (const auto& c : cases) {
    Int sub = 0, top = 0;
    std::string text = cantileverText();
    const auto b = text.find("BNBCD");
    text.erase(b, text.find("MISOSEL") - b);
    text.insert(text.find("MISOSEL"), cards("BNBCD", {1, 6, 4, 4, 4, 4, 4, 4}) +
                                          cards("BNBCD", {2, 6, 4, 4, 4, 4, 4, 4}) +
                                          cards("BNBCD", {3, 6, 3, 4, 4, 4, 4, 4}) + cards("BLDEP", c.bldep));
    write("T1.FEM", text);
    std::vector<double> w(17, 0.0);
    w[0] = 1, w[2] = 1, w[4] = 1, w[8] = 1, w[12] = 1, w[16] = 3;
    for (int n : {1, 2, 3}) w.push_back(n);
    std::string t2 = cards("IDENT", {2, 2, 1, 0});
    for (int n = 1; n <= 3; ++n) t2 += cards("GNODE", {double(100 + n), double(n), 6, 0});
    for (int n = 1; n <= 3; ++n) t2 += cards("GCOORD", {double(n), double(n), 0, 0});
    write("T2.FEM", t2 + cards("GELMNT2", w) + "IEND\n");
    readTwoLevels(sub, top);
    ASSERT_GT(top, 0) << c.name;
    Int ierr = 0;
    const Int before = safe.lastElementNumber();
    TREL80(top, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    if (c.expected == 0) {
      const Int mdi = ICDR00(12, ICDR00(11, 14 * before + 13) + 12);
      ASSERT_GT(mdi, 0);
      std::vector<double> L(18 * 17, 9.0), expected(18 * 17, 0.0), wsub(36 * 36);
      TRAM82(L.data(), 41, mdi, 1, 1, 18, 17, wsub, -1, ierr);
      ASSERT_GE(ierr, 0);
      for (int j = 0; j < 12; ++j) expected[j * 18 + j] = 1;      // nodes 1 and 2
      for (int j = 12; j < 17; ++j) expected[j * 18 + j + 1] = 1;  // node 3, freedoms 2 to 6
      expected[6 * 18 + 12] = 0.5;
      EXPECT_EQ(L, expected);
    }
    TearDown();
    SetUp();
  }
}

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

// A retained node with a transformation is worth a warning, since the superelements coupled to
// it must use the same one; a retained node without one is not.
TEST_F(ModelTopology, RetainedNodesWithTransformationsWarn) {
  struct Case {
    const char* name;
    double retainedNode;
    bool warns;
  } cases[] = {{"node 2, transformed, retained", 2, true}, {"node 3 retained only", 3, false}};
  for (const auto& c : cases) {
    const Int ielt = transformedCantilever({1, 0, 0, 0, 1, 0, 0, 0, 1},
                                           cards("BNBCD", {c.retainedNode, 6, 4, 4, 4, 4, 4, 4}));
    ASSERT_GT(ielt, 0) << c.name;
    Int ierr = 9;
    MIGT80(ielt, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    TRCH80(ielt, 1, 2, ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    const auto print = printLines();
    EXPECT_EQ(contains(print, " *** WARNING from data check of superelement        1 on level  2"), c.warns) << c.name;
    EXPECT_EQ(contains(print, "     The superelement has got supernodes with transformations."), c.warns) << c.name;
    TearDown();
    SetUp();
  }
}

// Node 3 (codes 2 on freedoms 1-4) and node 2 (codes 2 on 1-2) with BNDISPL records of the kinds
// each case gives: DISP80 builds one nodal matrix per kind present (MPLCD 223 displacements, 224
// velocities, 225 accelerations) over all 18 freedoms, and none for a kind that is absent. By
// hand: displacements (0.1, 0.2, 0.3, 0.4) in rows 13-16, velocities (5, 6) in rows 7-8,
// accelerations (1, 2) in rows 7-8.
TEST_F(ModelTopology, PrescribedMotionMatricesPerKind) {
  const std::string displacement = cards("BNDISPL", {1, 1, 0, 0, 3, 4, 0.1, 0.2, 0.3, 0.4});
  const std::string velocity = cards("BNDISPL", {1, 2, 0, 0, 2, 2, 5, 6});
  const std::string acceleration = cards("BNDISPL", {1, 3, 0, 0, 2, 2, 1, 2});
  std::vector<double> d(18, 0.0), v(18, 0.0), a(18, 0.0);
  d[12] = 0.1, d[13] = 0.2, d[14] = 0.3, d[15] = 0.4;
  v[6] = 5, v[7] = 6;
  a[6] = 1, a[7] = 2;
  struct Case {
    const char* name;
    std::string records;
    bool kinds[3];  // displacements, velocities, accelerations
  } cases[] = {{"no records", "", {false, false, false}},
               {"displacements", displacement, {true, false, false}},
               {"accelerations", acceleration, {false, false, true}},
               {"all three kinds", displacement + velocity + acceleration, {true, true, true}}};
  for (const auto& c : cases) {
    std::string text = cantileverText();
    text.insert(text.find("MISOSEL"), cards("BNBCD", {3, 6, 2, 2, 2, 2, 0, 0}) +
                                          cards("BNBCD", {2, 6, 2, 2, 0, 0, 0, 0}) + c.records);
    const Int ielt = generate(text, "");
    ASSERT_GT(ielt, 0) << c.name;
    Int ip = 14 * (ielt - 1) + 5;
    const Int one = 1;
    NCDW01(11, ip, 1, &one);
    Int ierr = 9;
    DISP80(ielt, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    const Int ipmplc = ICDR00(11, 14 * (ielt - 1) + 13);
    const std::vector<double>* expected[3] = {&d, &v, &a};
    for (int k = 0; k < 3; ++k) {
      const Int mdi = ICDR00(12, ipmplc + 222 + k);
      EXPECT_EQ(mdi > 0, c.kinds[k]) << c.name << " kind " << k + 1;
      if (mdi <= 0) continue;
      std::vector<double> col(18, -1.0), wsub(36 * 36);
      TRAM82(col.data(), 41, mdi, 1, 1, 18, 1, wsub, -1, ierr);
      ASSERT_GE(ierr, 0);
      EXPECT_EQ(col, *expected[k]) << c.name << " kind " << k + 1;
    }
    TearDown();
    SetUp();
  }
}

// MDIS80 builds the matrices over the specified freedoms only for a frequency response (EIGA
// given, FRSP field 1 of 1 or 3). Node 3 with codes 1 2 0 2 and displacements 0.1-0.4: rows 7-9
// (after node 1's six clamped freedoms) hold 0, 0.2, 0.4, as PDIS80 builds them.
TEST_F(ModelTopology, FrequencyResponseMotionsOverTheSpecifiedFreedoms) {
  struct Case {
    const char* name;
    std::string commands;
    bool built;
  } cases[] = {{"no EIGA", "FRSP     1.0\n", false},
               {"EIGA, FRSP 1", "EIGA     1.0\nFRSP     1.0\n", true},
               {"EIGA, FRSP 2", "EIGA     1.0\nFRSP     2.0\n", false},
               {"EIGA, no FRSP", "EIGA     1.0\n", false}};
  for (const auto& c : cases) {
    std::string text = cantileverText();
    text.insert(text.find("MISOSEL"), cards("BNBCD", {3, 6, 1, 2, 0, 2, 0, 0}) +
                                          cards("BNDISPL", {1, 1, 0, 0, 3, 4, 0.1, 0.2, 0.3, 0.4}));
    const Int ielt = generate(text, c.commands);
    ASSERT_GT(ielt, 0) << c.name;
    Int ip = 14 * (ielt - 1) + 5;
    const Int one = 1;
    NCDW01(11, ip, 1, &one);
    const Int cases61[2] = {1, 0};
    const Int ip61 = IACD03(61, 2);
    ip = ip61;
    NCDW01(61, ip, 2, cases61);
    const Int ipmplc = ICDR00(11, 14 * (ielt - 1) + 13);
    ip = ipmplc + 60;
    NCDW01(12, ip, 1, &ip61);
    Int ierr = 9;
    MDIS80(ielt, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    const Int mdi = ICDR00(12, ipmplc + 103);
    EXPECT_EQ(mdi > 0, c.built) << c.name;
    if (mdi > 0) {
      std::vector<double> col(9, -1.0), wsub(36 * 36);
      TRAM82(col.data(), 41, mdi, 1, 1, 9, 1, wsub, -1, ierr);
      ASSERT_GE(ierr, 0);
      EXPECT_EQ(col, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0.2, 0.4})) << c.name;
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
    if (*c.present) { EXPECT_TRUE(contains(print, c.present)) << c.name; }
    if (*c.absent) { EXPECT_FALSE(contains(print, c.absent)) << c.name; }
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
