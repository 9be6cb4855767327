// Input groups and freedoms (MIGC80, MIGR80, MSFG80 with SOGL80, SOBC80, MPIB81) of a
// registered superelement, and the integer print PRII81.
#include "control/element_control_data.hpp"
#include "model/datagen_prints.hpp"
#include "model/input_groups.hpp"
#include "model/interface_file_reading.hpp"
#include "model/interface_files.hpp"
#include "model/model_input_fixture.hpp"

namespace pelmox::testing {
namespace {

// Reads TEXT as the T-file of a superelement and registers it; its IELT (0 on failure).
Int registerModel(ModelInput& t, const std::string& text) {
  // Each call overwrites the same T9.FEM, so the text is never told apart by file name; type and
  // level come from its IDENT record.
  t.write("T9.FEM", text);
  Int4 st = 0;
  OPNOLD(4, "", "T9", ".FEM", "OLD", "FORMATTED", st);
  Int isetyp = 0, level = 0, ip57 = 0, ifin = 0, ierr = 0, ielt = 0;
  // Unit 0 in the second place means that no load file is read with the T-file.
  ALMD81(4, "FORMATTED", 0, "UNFORMATTED", false, 0, isetyp, level, ip57, ifin, ierr);
  closeUnit(4);
  if (ierr != 0) return 0;
  MINT80(isetyp, level, ip57, t.ipmadi, ielt, 0, ierr);
  return ierr == 0 ? ielt : 0;
}

// Words of control array IA of IELT (its MPLCD slot) with the length in MPAR word LENGTH.
std::vector<Int> controlList(Int ielt, Int ia, Int n) {
  // An MPCD entry has 14 words and its word 13 points to the element's MPLCD. For IELT 2 that is
  // word 14 * 1 + 13 = 27.
  const Int ipmplc = ICDR00(kMpcdArray, 14 * (ielt - 1) + 13);
  const Int first = ICDR00(kMplcdArray, ipmplc + ia - 1);
  std::vector<Int> w(static_cast<std::size_t>(n));
  // A length of 0 reads nothing and gives an empty list, which is what the cases below compare
  // with {} when a list has no words.
  if (n > 0) {
    EXPECT_TRUE(readControlWords(ia, first, n, w.data()));
  }
  return w;
}
Int mpar(Int ielt, Int k) {
  const Int ipmplc = ICDR00(kMpcdArray, 14 * (ielt - 1) + 13);
  return ICDR00(kMparArray, ICDR00(kMplcdArray, ipmplc + 12) + k - 1);
}

// The cantilever with BNBCD codes CODES on node 1 and, when BLDEP, a dependency record.
std::string cantileverWith(const std::vector<double>& codes, bool bldep, const std::string& extra = "") {
  // The cards from the first BNBCD up to MISOSEL are cut out and one new record is put in their
  // place, so this relies on that order of groups in the cantilever text. Additional cards must go
  // in before IEND, since cards after it are not read.
  std::string t = cantileverText();
  const std::size_t at = t.find("BNBCD");
  const std::size_t end = t.find("MISOSEL");
  std::vector<double> w = {1, 6};
  w.insert(w.end(), codes.begin(), codes.end());
  t = t.substr(0, at) + cards("BNBCD", w) + t.substr(end);
  t.insert(t.find("IEND"), (bldep ? cards("BLDEP", {1, 2, 1, 1, 5, 5, 1, 0}) : "") + extra);
  return t;
}

// Runs the three routines on the plain cantilever: two beams on nodes 1-2 and 2-3, six freedoms a
// node, node 1 fully fixed. The flag starts at -9 so that a routine that never sets it fails the
// check.
TEST_F(ModelInput, CantileverInputGroupsAndFreedoms) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  const Int ielt = registerModel(*this, cantileverText());
  ASSERT_GT(ielt, 0);
  Int ierr = -9;
  MIGC80(ielt, 1, ierr);
  ASSERT_EQ(ierr, 0);
  MIGR80(ielt, ierr);
  ASSERT_EQ(ierr, 0);
  MSFG80(ielt, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ICDR00(kMpcdArray, 14 * (ielt - 1) + 1), 2) << "NIG: two basic elements";
  EXPECT_EQ(controlList(ielt, kMsetnArray, 2), (std::vector<Int>{ielt + 1, ielt + 2}));
  // Start positions in the node list checked next, with one past the end as last word: beam 2
  // starts at 3, and words 3 and 4 of {1, 2, 2, 3} are its nodes 2 and 3.
  EXPECT_EQ(controlList(ielt, kMpigcArray, 3), (std::vector<Int>{1, 3, 5}));
  EXPECT_EQ(controlList(ielt, kMigcArray, 4), (std::vector<Int>{1, 2, 2, 3}));
  // Three nodes of six freedoms start at 1, 7 and 13; 19 is one past the last of the 18 freedoms.
  EXPECT_EQ(controlList(ielt, kMsfigArray, 4), (std::vector<Int>{1, 7, 13, 19}));
  // A node number stands positive, followed by its freedoms as negative numbers, so the list needs
  // no counts. MPAR word 2 holds its length, here 1 + 6 = 7.
  EXPECT_EQ(controlList(ielt, kMigsArray, 7), (std::vector<Int>{1, -1, -2, -3, -4, -5, -6}));
  EXPECT_EQ(mpar(ielt, 1), 3);
  EXPECT_EQ(mpar(ielt, 2), 7);
  EXPECT_EQ(mpar(ielt, 13), 6);
  EXPECT_EQ(mpar(ielt, 14), 12);
  EXPECT_EQ(mpar(ielt, 15), 0);
  EXPECT_EQ(controlList(ielt, kMtdiArray, 6), (std::vector<Int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(controlList(ielt, kExternalNodeArray, 3), (std::vector<Int>{1, 2, 3}));
  // A basic element's entry: MPLCD of 10 words, word 4 = 6.
  const Int ipmplc = ICDR00(kMpcdArray, 14 * ielt + 13);
  // 14 * ielt, without the usual minus 1, is the entry after the superelement's own, which belongs
  // to its first beam.
  EXPECT_EQ(ICDR00(kMpcdArray, 14 * ielt + 14), 10);
  EXPECT_EQ(ICDR00(kMplcdArray, ipmplc + 3), 6);
}

// In the first case code 1 puts freedom 1 in MIGS, while code 4 on freedoms 3 and 4 and code 3 on
// freedom 5 go to MIGR; MIGRO leaves out the dependent freedom 5. With SOLM word 2 = 1 the
// dependent freedom moves to MIGS and both other lists are empty.
TEST_F(ModelInput, BoundaryCodesSortIntoSpecifiedAndRetainedFreedoms) {
  struct Case {
    const char* what;
    const char* commands;
    std::vector<double> codes;
    bool bldep;
    Int ierr;
    std::vector<Int> migs, migr, migro;
  } cases[] = {
      {"1 0 4 4 3 0 with BLDEP", "Z\n", {1, 0, 4, 4, 3, 0}, true, 0, {1, -1}, {1, -3, -4, -5}, {1, -3, -4}},
      {"the same with SOLM word 2 = 1", "SOLM    0    1\nZ\n", {1, 0, 4, 4, 3, 0}, true, 0,
       {1, -1, -5}, {}, {}},
      {"code 3 without BLDEP", "Z\n", {1, 0, 0, 0, 3, 0}, false, -2, {}, {}, {}},
      {"code 7", "Z\n", {1, 0, 7, 0, 0, 0}, false, 1, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // The fixture is rebuilt for each case, because the commands and the registered superelements
    // would otherwise carry over to the next one.
    TearDown();
    SetUp();
    ASSERT_EQ(readCommands(c.commands), 0) << c.what;
    const Int ielt = registerModel(*this, cantileverWith(c.codes, c.bldep));
    ASSERT_GT(ielt, 0) << c.what;
    Int ierr = -9;
    MIGR80(ielt, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    // After a negative flag the lists are not looked at. Code 7 returns 1 and goes on, so its
    // three lengths must be 0, even though freedom 1 has code 1.
    if (c.ierr < 0) continue;
    EXPECT_EQ(mpar(ielt, 2), static_cast<Int>(c.migs.size())) << c.what;
    EXPECT_EQ(mpar(ielt, 3), static_cast<Int>(c.migr.size())) << c.what;
    EXPECT_EQ(mpar(ielt, 24), static_cast<Int>(c.migro.size())) << c.what;
    EXPECT_EQ(controlList(ielt, kMigsArray, mpar(ielt, 2)), c.migs) << c.what;
    EXPECT_EQ(controlList(ielt, kMigrArray, mpar(ielt, 3)), c.migr) << c.what;
    EXPECT_EQ(controlList(ielt, kMigroArray, mpar(ielt, 24)), c.migro) << c.what;
  }
  // Code 7 is the last case, so the lines read here include those of its run. A case added after
  // it would rebuild the fixture first.
  const auto iw = maintenanceLines();
  EXPECT_TRUE(contains(iw, " *** ERROR *** UNKNOWN BOUNDARY CONDTION TYPE:     7 FOR NODE         1"));
}

// Code 3 on BNBCD needs a BLDEP record beside it. The counts in the message tell which of the two
// was found.
TEST_F(ModelInput, DependentFreedomsWithoutBldepAreRefused) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  const Int ielt = registerModel(*this, cantileverWith({1, 0, 0, 0, 3, 0}, false));
  Int ierr = 0;
  MIGR80(ielt, ierr);
  EXPECT_EQ(ierr, -2);
  const auto iw = maintenanceLines();
  EXPECT_TRUE(contains(iw, "     LINEAR DEPENDENT DOFS ARE GIVEN ONLY ON BLDEP- OR ONLY ON BNBCD- RECORDS"));
  EXPECT_TRUE(contains(iw, "     IBNBCD :  1 IBLDEP :  0"));
}

TEST_F(ModelInput, SortsRefuseWhatTheyCannotPlace) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  struct Case {
    const char* what;
    std::string extra;
    Int sort;
  } cases[] = {
      {"two records of one node", cards("BNBCD", {1, 6, 1, 1, 1, 1, 1, 1}), -5},
      {"a record of more than 8 data words", cards("BNBCD", {2, 6, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}), -4},
      {"a node below 1", cards("BNBCD", {0, 6, 1, 1, 1, 1, 1, 1}), -4},
      {"records out of node order", cards("BNBCD", {3, 6, 1, 0, 0, 0, 0, 0}) +
                                        cards("BNBCD", {2, 6, 1, 0, 0, 0, 0, 0}), 0},
  };
  for (const Case& c : cases) {
    const Int ielt = registerModel(*this, cantileverWith({1, 1, 1, 1, 1, 1}, false, c.extra));
    ASSERT_GT(ielt, 0) << c.what;
    const Int ipmplc = ICDR00(kMpcdArray, 14 * (ielt - 1) + 13);
    std::array<Int, 3> e{};
    // MLADI has three words per group, so 3 * 35 skips groups 1 to 35. The entry is passed to
    // SOBC80 directly, which tests the sort without the rest of MIGR80.
    ASSERT_TRUE(readControlWords(kMladiArray, ICDR00(kMplcdArray, ipmplc + 56) + 3 * 35, 3, e.data()));
    Int ierr = 9;
    SOBC80(e, ierr);
    EXPECT_EQ(ierr, c.sort) << c.what;
    if (c.sort == 0) {
      Int ip57 = ICDR00(kMplcdArray, ipmplc + 56);
      // The records are read back from the store, which shows that the sort rewrote the group
      // itself: nodes 1, 3, 2 have become 1, 2, 3.
      const auto bc = records(ip57, grp::BNBCD);
      ASSERT_EQ(bc.size(), 3u);
      EXPECT_EQ(bc[0][0], 1.0);
      EXPECT_EQ(bc[1][0], 2.0);
      EXPECT_EQ(bc[2][0], 3.0);
    }
  }
}

// Each digit of the code names one freedom, so 456 gives 4, 5, 6, and code 0 stands for 1 up to
// the number of freedoms. Digit 7 and the counts -1 and 11 are refused with -2.
TEST_F(ModelInput, FreedomTypesComeFromTheCodeDigits) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  struct Case {
    double ndof, code;
    Int ierr;
    std::vector<Int> types;
  } cases[] = {
      {3, 456, 0, {4, 5, 6}}, {6, 123456, 0, {1, 2, 3, 4, 5, 6}}, {3, 0, 0, {1, 2, 3}},
      {3, 457, -2, {}},       {-1, 0, -2, {}},                    {11, 0, -2, {}},
  };
  for (const Case& c : cases) {
    const std::string t = cards("IDENT", {2, 9, 1, 0}) + cards("GNODE", {5, 1, c.ndof, c.code});
    const Int ielt = registerModel(*this, t);
    ASSERT_GT(ielt, 0);
    Int ierr = 9;
    MSFG80(ielt, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.code;
    if (c.ierr == 0) {
      EXPECT_EQ(controlList(ielt, kMtdiArray, static_cast<Int>(c.types.size())), c.types) << c.code;
    }
  }
}

TEST_F(ModelInput, SubelementsAreTakenInSubelementOrder) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  // Three lower superelements of types 21, 22, 23, then a level-2 superelement whose GELMNT2
  // records stand as subelements 3, 1, 2.
  for (double type : {21, 22, 23})
    ASSERT_GT(registerModel(*this, cards("IDENT", {1, type, 1, 0})), 0);
  // The subelement number is word 1 of the record, its type word 3 and its single node word 18.
  auto sub = [](double k, double type, double node) {
    std::vector<double> w(18, 0.0);
    w[0] = k, w[2] = type, w[17] = node;
    return cards("GELMNT2", w);
  };
  const Int ielt = registerModel(*this, cards("IDENT", {2, 30, 1, 0}) + sub(3, 23, 3) + sub(1, 21, 1) +
                                            sub(2, 22, 2));
  Int ierr = 9;
  MIGC80(ielt, 2, ierr);
  ASSERT_EQ(ierr, 0);
  // Types 21, 22, 23 were registered first and hold elements 1, 2, 3. Taken in record order the
  // list would be 3, 1, 2.
  EXPECT_EQ(controlList(ielt, kMsetnArray, 3), (std::vector<Int>{1, 2, 3}));
  EXPECT_EQ(controlList(ielt, kMigcArray, 3), (std::vector<Int>{1, 2, 3}));
  // Records 1, 2, 4: subelements are missing.
  const Int bad = registerModel(*this, cards("IDENT", {2, 31, 1, 0}) + sub(1, 21, 1) + sub(2, 22, 2) +
                                           sub(4, 23, 3));
  MIGC80(bad, 2, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(contains(maintenanceLines(),
                       "     SUBELEMENTS ARE MISSING ON GELMNT2-RECORDS FOR SUPERELEMENT       23"));
}

TEST_F(ModelInput, IntegerPrintLinesAndRefusals) {
  std::vector<Int> words(23);
  for (Int k = 0; k < 23; ++k) words[static_cast<std::size_t>(k)] = 100 + k;
  const Int first = IACD03(20, 23);
  // The write gets a copy of the address, so that first still points at word 1 for the prints.
  Int ip = first;
  NCDW01(20, ip, 23, words.data());
  PRII81(20, first, 23, 5);
  PRII81(20, first, 0, 5);
  PRII81(20, first, 23, 0);
  const auto iw = maintenanceLines();
  for (const char* start : {"     1:", "     6:", "    11:", "    16:", "    21:"})
    EXPECT_TRUE(contains(iw, start)) << start;
  // 23 words at five a line leave three for the fifth line, which starts at word 21 with the value
  // 100 + 20.
  EXPECT_TRUE(contains(iw, "    21:       120       121       122"));
  EXPECT_FALSE(contains(iw, "    26:"));
  EXPECT_TRUE(contains(iw, " NO PRINT FROM PRII81 SINCE NWL IS LESS THAN 1"));
}

}  // namespace
}  // namespace pelmox::testing
