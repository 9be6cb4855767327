// Reading, checking and registering a superelement's interface files: FLES80 with ALMD81,
// FECH80 and MINT80 on the cantilever model and on small variants of it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>

#include "control/element_control_data.hpp"
#include "model/interface_file_reading.hpp"
#include "model/interface_files.hpp"
#include "model/model_input_fixture.hpp"
#include "platform/io_status.hpp"
#include "results/data_group_table.hpp"

namespace pelmox::testing {
namespace {

// Passed as the name to each FLES80 call here. The type number then picks the file, T1.FEM for
// type 1.
const std::string kDef(75, ' ');
// CMAS field 5 is left out, so stress stiffening is off and a hierarchy may use one type more than
// once.
const std::string kCommands = "CMAS    0    1\nITOP    1\nRETR    3\nZ\n";

// Element entry of the superelement registered first: IAS entry 1.
std::vector<Int> iasEntry(Int k) {
  // Entries have five words, so entry k starts at word 5 * (k - 1) + 1. Word 2 is the element
  // number that the tests go on with.
  std::vector<Int> w(5);
  EXPECT_TRUE(readControlWords(iselty.IAIAS, 5 * (k - 1) + 1, 5, w.data()));
  return w;
}

Int ip57Of(Int ielt) {
  const Int ipmplc = ICDR00(kMpcdArray, 14 * (ielt - 1) + 13);
  // Slot 57 of MPLCD gives the start of the superelement's group table, the address that mladi and
  // records take.
  return ICDR00(kMplcdArray, ipmplc + 56);
}

Int mparWord(Int ielt, Int k) {
  const Int ipmplc = ICDR00(kMpcdArray, 14 * (ielt - 1) + 13);
  return ICDR00(kMparArray, ICDR00(kMplcdArray, ipmplc + 12) + k - 1);
}

// Without a decimal point the last eight digits are decimals, so 12345E2 is 0.00012345 * 100 =
// 0.012345. Blanks are skipped wherever they stand, a blank field is 0, and a sign alone can start
// the exponent, as in -2.0-01.
TEST_F(ModelInput, CardNumberFieldsReadAsE16Point8) {
  struct Case {
    const char* field;
    int status;
    double value;
  } cases[] = {
      {"              1.", 0, 1.0},         {"               1", 0, 1.0e-8},
      {"        12345678", 0, 0.12345678},  {"                ", 0, 0.0},
      {"  1.50000000E+03", 0, 1500.0},      {"        -2.0-01 ", 0, -0.2},
      {"         1.5D2  ", 0, 150.0},       {"       12345E2  ", 0, 12345e-6},
      {"   1 . 2 5      ", 0, 1.25},        {"           1.0x ", ios::kInvalidNumber, 0.0},
      {"        E5      ", ios::kInvalidNumber, 0.0},
  };
  for (const Case& c : cases) {
    // The start value -99 shows that a blank field is really set to 0 and not left alone.
    Real v = -99.0;
    EXPECT_EQ(readCardNumber(c.field, v), c.status) << c.field;
    if (c.status == 0) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.field;
    }
  }
  // Every field as the preprocessors write it reads exactly as strtod reads the same text
  // (the correctly rounded value), across magnitudes from 1E-300 to 1E+300.
  std::uint64_t seed = 12345;
  // The seed is fixed, so each run tests the same 20,000 fields. The unsigned product wraps around
  // by definition, which the generator relies on.
  for (int k = 0; k < 20000; ++k) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The upper 53 bits divided by 2 to the 53rd give a number from 0 up to but not including 1,
    // without rounding; minus 0.5 makes both signs occur.
    const double mantissa = static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5;
    const double v = mantissa * std::pow(10.0, static_cast<int>((seed >> 3) % 601) - 300);
    char field[64];
    // A negative number with a three-digit exponent, such as -1.23456789E-300, fills the 16
    // columns exactly. The point is always written, so the rule of implied decimals does not come
    // into play and strtod reads the same value.
    std::snprintf(field, sizeof field, "%16.8E", v);
    Real got = 0.0;
    ASSERT_EQ(readCardNumber(field, got), 0) << field;
    // Compared for equality, not nearness, since one wrong last bit would change model data.
    // ASSERT stops at the first bad field instead of reporting thousands.
    ASSERT_EQ(got, std::strtod(field, nullptr)) << field;
  }
}

TEST_F(ModelInput, CantileverIsReadCheckedAndRegistered) {
  write("T1.FEM", cantileverText());
  ASSERT_EQ(readCommands(kCommands), 0);
  Int ierr = -99;
  FLES80(1, kDef, 0, 0, ipmadi, ierr);
  // The maintenance lines are printed before the ASSERT ends the test, as they tell which step
  // refused the model.
  if (ierr != 0)
    for (const auto& l : maintenanceLines()) std::cerr << l << "\n";
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(iselty.NIAS, 1);
  const std::vector<Int> ias = iasEntry(1);
  const Int ielt = ias[1];
  EXPECT_EQ(ias, (std::vector<Int>{1, ielt, 1, 0, 0}));
  EXPECT_EQ(ICDR00(kMpcdArray, 14 * (ielt - 1) + 2), 1) << "MPCD level";
  EXPECT_EQ(mparWord(ielt, 5), 1);
  EXPECT_EQ(mparWord(ielt, 32), 600);
  // Words of every group: records of n data words take n + 1.
  const std::vector<Int> m = mladi(ip57Of(ielt));
  // GNODE, for example, has three records of four words, 3 * (4 + 1) = 15, and BNLOAD one record
  // of twelve, 12 + 1 = 13.
  std::map<Int, Int> expected;
  for (const auto& [name, words] : std::map<std::string, Int>{
           {"IDENT", 5}, {"GNODE", 15}, {"GCOORD", 15}, {"GELMNT1", 18}, {"GELREF1", 26},
           {"BNBCD", 9}, {"MISOSEL", 9}, {"GBEAMG", 17}, {"GUNIVEC", 5}, {"BNLOAD", 13}})
    expected[dataGroupType(name)] = words;
  // All 200 group numbers are checked, so a record stored under a wrong group shows up as words
  // where 0 is expected.
  for (Int g = 1; g <= 200; ++g) {
    const auto it = expected.find(g);
    EXPECT_EQ(groupEntry(m.data(), g).words, it == expected.end() ? 0 : it->second)
        << groupName(g);
  }
  const auto load = records(ip57Of(ielt), grp::BNLOAD);
  ASSERT_EQ(load.size(), 1u);
  EXPECT_EQ(load[0], (std::vector<Real>{1, 0, 0, 0, 3, 6, 0, 0, -1000, 0, 0, 0}));
  const auto print = printLines();
  EXPECT_TRUE(contains(print, " INPUT INTERFACE FILES : "));
  EXPECT_TRUE(contains(print, "    T1.FEM"));
  EXPECT_TRUE(contains(maintenanceLines(), " SUPER ELEMENT CONTROL ARRAY FROM FLES80 (MSUP):"));
}

TEST_F(ModelInput, UnformattedTwinGivesTheSameWords) {
  write("T1.FEM", unformattedTwin(cantileverText()));
  ASSERT_EQ(readCommands(kCommands), 0);
  // The kind is a blank-padded field of 12 characters and must be set before FLES80 opens the
  // file.
  fnames.inputKind = FNAMES::padTo("UNFORMATTED", 12);
  Int ierr = -99;
  FLES80(1, kDef, 0, 0, ipmadi, ierr);
  ASSERT_EQ(ierr, 0);
  const Int ielt = iasEntry(1)[1];
  const auto gbeamg = records(ip57Of(ielt), 10);
  ASSERT_EQ(gbeamg.size(), 1u);
  EXPECT_EQ(gbeamg[0].size(), 16u);
  // The file holds 4-byte reals, so the expected value is rounded to float first; the double
  // 1.406e-5 differs from it by far more than the comparison allows.
  EXPECT_DOUBLE_EQ(gbeamg[0][3], static_cast<Real>(1.406e-5f)) << "widened 4-byte real";
  const auto gnode = records(ip57Of(ielt), grp::GNODE);
  ASSERT_EQ(gnode.size(), 3u);
  EXPECT_EQ(gnode[2], (std::vector<Real>{3, 3, 6, 123456}));
}

// The first word decides whether a record is stored: -0.6 is dropped and -0.5 kept. A continuation
// card shares the fate of its record, or it would be added to the wrong one. Names are
// case-sensitive, so gnode is unknown.
TEST_F(ModelInput, CardKindsDecideWhatIsStored) {
  const std::string text = cards("IDENT", {2, 9, 1, 0}) + cards("GNODE", {-0.6, 1, 6, 0, 7, 7, 7, 7}) +
                           cards("GNODE", {-0.5, 2, 6, 0, 1, 1, 1, 1}) +
                           cards("gnode", {1, 1, 6, 0}) + cards("gnode", {2, 2, 6, 0, 5, 5, 5, 5}) +
                           cards("GCOORD", {1, 0, 0, 0});  // no IEND
  // The file opens with a blank card, which has no record to continue; the read must still succeed
  // and find IDENT.
  const Read r = readFiles(*this, "        " + std::string(64, ' ') + "\n" + text);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.level, 2);
  EXPECT_EQ(r.isetyp, 9);
  const auto gnode = records(r.ip57, grp::GNODE);
  ASSERT_EQ(gnode.size(), 1u) << "-0.6 dropped with its continuation, -0.5 kept";
  EXPECT_EQ(gnode[0][0], -0.5);
  EXPECT_EQ(gnode[0].size(), 8u) << "the continuation card belongs to the -0.5 record";
  // Two gnode records and their continuation give one message, so a long unknown group does not
  // flood the file.
  EXPECT_EQ(count(maintenanceLines(), "UNKNOWN RECORD IDENTIFICATION:     gnode"), 1);
  EXPECT_EQ(records(r.ip57, grp::GCOORD).size(), 1u) << "a file without IEND is read whole";
}

TEST_F(ModelInput, LetterInAFieldIsAReadErrorWithItsLine) {
  const Read r = readFiles(*this, cards("IDENT", {1, 9, 1, 0}) + "GNODE           1.0x\n");
  EXPECT_EQ(r.ierr, -7);
  const auto print = printLines();
  EXPECT_TRUE(contains(print, " *** ERROR *** Reading Input Interface File failed "));
  EXPECT_TRUE(contains(print, "     for superelement type      9 on line        2"));
  EXPECT_TRUE(contains(maintenanceLines(), "IOSTAT =   616"));
}

TEST_F(ModelInput, LoadFileRecordsFollowTheTFilesAndLevelsMustAgree) {
  // The record with 99 stands after IEND and would show up as a third load if reading went on.
  const std::string t = cards("IDENT", {1, 9, 1, 0}) + cards("BNLOAD", {1, 0, 0, 0}) + "IEND\n" +
                        cards("BNLOAD", {99, 0, 0, 0});
  Read r = readFiles(*this, t, cards("IDENT", {1, 9, 1, 0}) + cards("BNLOAD", {2, 0, 0, 0}));
  ASSERT_EQ(r.ierr, 0);
  const auto loads = records(r.ip57, grp::BNLOAD);
  ASSERT_EQ(loads.size(), 2u) << "cards after IEND are never read";
  EXPECT_EQ(loads[0][0], 1.0);
  EXPECT_EQ(loads[1][0], 2.0);
  EXPECT_EQ(records(r.ip57, grp::IDENT).size(), 2u);
  // The T-file has level 1 and this load file level 2, which ends the read with -6.
  r = readFiles(*this, t, cards("IDENT", {2, 9, 1, 0}));
  EXPECT_EQ(r.ierr, -6);
  EXPECT_TRUE(contains(printLines(), "     There are load files not belonging to this model."));
}

TEST_F(ModelInput, TextRecordsArePackedInFourByteWords) {
  const std::string line72 = std::string("A DATE LINE") + std::string(61, '.');
  // DATE announces one line of 72 characters. TEXT announces none, so the next card must be read
  // as GNODE and not as text.
  const std::string t = cards("IDENT", {1, 9, 1, 0}) + cards("DATE", {1, 0, 1, 72}) + line72 + "\n" +
                        cards("TEXT", {1, 0, 0, 0}) + cards("GNODE", {1, 1, 6, 0});
  const Read r = readFiles(*this, t);
  ASSERT_EQ(r.ierr, 0);
  const std::vector<Int> m = mladi(r.ip57);
  // The first 5 are the length word and the four numbers. 72 characters fill 18 words of four
  // bytes, and a header word makes 19.
  EXPECT_EQ(groupEntry(m.data(), grp::DATE).words, 5 + 19);
  EXPECT_EQ(groupEntry(m.data(), grp::TEXT).words, 5);
  EXPECT_EQ(groupEntry(m.data(), grp::GNODE).words, 5) << "the card after a text record is read";
  // The DATE record: length 23 as a 4-byte real, then the numbers, then the packed line.
  const GroupEntry e = groupEntry(m.data(), grp::DATE);
  std::vector<float> w(static_cast<std::size_t>(e.words));
  Int ip = e.address;
  MARS02(e.file, ip, e.words, w.data());
  EXPECT_EQ(w[0], 23.0f);
  EXPECT_EQ(w[3], 1.0f);
  Int4 header;
  // The header is an integer stored in the place of a real, so its bytes are copied; converting
  // the float would give another number. It holds 72 characters and 19 words as 72 * 256 + 19.
  std::memcpy(&header, &w[5], 4);
  EXPECT_EQ(header, 72 * 256 + 19);
  EXPECT_TRUE(contains(printLines(), "A DATE LINE"));
}

TEST_F(ModelInput, WaveLoadsBecomeLoadRecords) {
  // BNWALO F1..F4 = 3, 5, 0, 6 with six values; BEWALO1 nP 0, nS 3 (stations 0, 0, 2 of an
  // element of length 2: the first segment has length 0 and is dropped).
  const std::string t = cards("IDENT", {1, 9, 1, 0}) + cards("BNWALO", {3, 5, 0, 6}) +
                        cards("", {1, 2, 3, 4, 5, 6}) + cards("BEWALO1", {4, 7, 0, 3}) +
                        cards("", {2, 0, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const Read r = readFiles(*this, t);
  ASSERT_EQ(r.ierr, 0);
  const auto bnload = records(r.ip57, grp::BNLOAD);
  ASSERT_EQ(bnload.size(), 1u);
  // F1 becomes word 1, F2 word 5 and F4, the number of values, word 6, with the six values behind
  // it.
  EXPECT_EQ(bnload[0], (std::vector<Real>{3, 0, 0, 0, 5, 6, 1, 2, 3, 4, 5, 6}));
  const std::vector<Int> m = mladi(r.ip57);
  const GroupEntry e = groupEntry(m.data(), grp::BELOAD1);
  // One record of 16 words and its length. Had the segment of length 0 been kept there would be
  // two, 34 words.
  ASSERT_EQ(e.words, 17);
  std::vector<float> w(17);
  Int ip = e.address;
  MARS02(e.file, ip, 17, w.data());
  // The kept segment runs from station 0 to 2, so both distances from the element ends are 0. Its
  // loads are those of the second and third stations, 4 5 6 and 7 8 9; the first station's 1 2 3
  // go with the dropped segment.
  const std::vector<float> expected = {16, 4, 1, 0, 1, 7, 0, 0, 6, 0, 4, 5, 6, 7, 8, 9, 0};
  EXPECT_EQ(w, expected);
}

// A count or option that is not accepted, such as -2 lines, gives -9. A valid count that the file
// cannot fill, three lines with one present or six values with four, runs into the end of the file
// and gives -7.
TEST_F(ModelInput, CountsOnCardsThatCannotBeMetAreRefused) {
  struct Case {
    std::string text;
    Int ierr;
  } cases[] = {
      {cards("TEXT", {1, 0, -2, 0}), -9},
      {cards("BNWALO", {1, 1, 2, 6}), -9},
      {cards("BEWALO1", {1, 1, 2, 3}), -9},
      {cards("TEXT", {1, 0, 3, 0}) + "only one line\n", -7},
      {cards("BNWALO", {1, 1, 0, 6}) + cards("", {1, 2, 3, 4}), -7},
  };
  for (const Case& c : cases) {
    const Read r = readFiles(*this, cards("IDENT", {1, 9, 1, 0}) + c.text);
    EXPECT_EQ(r.ierr, c.ierr) << c.text;
  }
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// A level-2 superelement of type TYPE whose subelements are the types SUBS (one node each).
std::string higherLevel(Int type, Int level, const std::vector<Int>& subs) {
  std::string t = cards("IDENT", {double(level), double(type), 1, 0}) + cards("GNODE", {1, 1, 6, 0}) +
                  cards("GCOORD", {1, 0, 0, 0});
  for (std::size_t k = 0; k < subs.size(); ++k) {
    // Subelements are numbered from 1 in the order of SUBS, and each is attached to the
    // superelement's only node.
    std::vector<double> w(18, 0.0);
    w[0] = double(k + 1);
    w[2] = double(subs[k]);
    w[17] = 1;
    t += cards("GELMNT2", w);
  }
  return t + "IEND\n";
}

// The cantilever with another type number on its IDENT record.
std::string cantileverOfType(Int type) {
  std::string t = cantileverText();
  // The first line is replaced as a whole, so IDENT must stay the first card of the cantilever
  // text and fit on one line.
  return cards("IDENT", {1, double(type), 1, 0}) + t.substr(t.find('\n') + 1);
}

TEST_F(ModelInput, FileNamesAndTypesMustAgree) {
  write("T2.FEM", cantileverText());  // holds type 1
  ASSERT_EQ(readCommands(kCommands), 0);
  Int ierr = 0;
  FLES80(2, kDef, 0, 0, ipmadi, ierr);
  EXPECT_EQ(ierr, -4);
  const auto print = printLines();
  EXPECT_TRUE(contains(print, "     The superelement type number in the Input File name =      2"));
  EXPECT_TRUE(contains(print, "     is different from the type no. on the IDENT record  =      1"));
}

// Type 1 is read successfully first, so that a type number left over from it would be seen in the
// message for T4.FEM.
TEST_F(ModelInput, FileWithoutIdentIsReportedWithTypeZero) {
  write("T1.FEM", cantileverText());
  write("T4.FEM", cards("GNODE", {1, 1, 6, 0}) + "IEND\n");
  ASSERT_EQ(readCommands(kCommands), 0);
  Int ierr = 0;
  FLES80(1, kDef, 0, 0, ipmadi, ierr);
  ASSERT_EQ(ierr, 0);
  FLES80(4, kDef, 0, 0, ipmadi, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_TRUE(contains(printLines(), "     is different from the type no. on the IDENT record  =      0"))
      << "never the type of the superelement read before";
}

TEST_F(ModelInput, MissingTypeIsAWarningWithItsNumber) {
  ASSERT_EQ(readCommands(kCommands), 0);
  Int ierr = 0;
  FLES80(7, kDef, 0, 0, ipmadi, ierr);
  // A positive flag carries the missing type number itself, unlike the negative flags of files
  // that exist but do not fit.
  EXPECT_EQ(ierr, 7);
  EXPECT_TRUE(contains(printLines(), " *** WARNING SUPERELEMENT TYPE     7 IS NOT FOUND."));
  EXPECT_EQ(iselty.NIAS, 0);
}

TEST_F(ModelInput, LoadFileFormIsProbedAndRetried) {
  write("T1.FEM", cantileverText());
  // The load file is written unformatted while loadKind says FORMATTED, so the first attempt must
  // fail and the second succeed.
  write("L1.FEM", unformattedTwin(cards("IDENT", {1, 1, 1, 0}) + cards("BNLOAD", {2, 0, 0, 0, 3, 6, 1, 0}) +
                                  "IEND\n"));
  fnames.loadKind = FNAMES::padTo("FORMATTED", 12);
  ASSERT_EQ(readCommands(kCommands), 0);
  Int ierr = 0;
  FLES80(1, kDef, 0, 0, ipmadi, ierr);
  ASSERT_EQ(ierr, 0);
  const auto iw = maintenanceLines();
  EXPECT_TRUE(contains(iw, "    The load file is not FORMATTED"));
  EXPECT_TRUE(contains(iw, "    Trying UNFORMATTED  instead."));
  const auto loads = records(ip57Of(iasEntry(1)[1]), grp::BNLOAD);
  ASSERT_EQ(loads.size(), 2u) << "the load file's first record is read too";
  // The cantilever's own load comes first and the load file's second, in the order in which the
  // files are read.
  EXPECT_EQ(loads[1][0], 2.0);
}

TEST_F(ModelInput, UnreadableLoadFileGivesTwo) {
  write("T1.FEM", cantileverText());
  // The escape \x02 ends at the g because g is no hex digit. Text starting with a to f would
  // become part of it.
  write("L1.FEM", std::string("\x01\x02garbage that is neither form\x7f\n"));
  ASSERT_EQ(readCommands(kCommands), 0);
  Int ierr = 0;
  FLES80(1, kDef, 0, 0, ipmadi, ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_TRUE(contains(printLines(), "     Failed to read the load file"));
  EXPECT_EQ(iselty.NIAS, 0) << "the superelement is not registered";
}

TEST_F(ModelInput, LoadFileOfAnotherLevelEndsTheRead) {
  write("T1.FEM", cantileverText());
  write("L1.FEM", cards("IDENT", {2, 1, 1, 0}) + "IEND\n");
  fnames.loadKind = FNAMES::padTo("FORMATTED", 12);
  ASSERT_EQ(readCommands(kCommands), 0);
  Int ierr = 0;
  FLES80(1, kDef, 0, 0, ipmadi, ierr);
  // FLES80 returns its own -1; the -6 of ALMD81 is found only in the maintenance lines.
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(contains(printLines(), "     There are load files not belonging to this model."));
  EXPECT_TRUE(contains(maintenanceLines(), "     ERROR FLAG =  -6"));
}

// Type 5 uses types 1 and 2, and both use type 3. The second use of type 3 must point to the
// element registered for the first.
TEST_F(ModelInput, RepeatedTypeIsReadOnceAndRefusedForStressStiffening) {
  write("T5.FEM", higherLevel(5, 3, {1, 2}));
  write("T1.FEM", higherLevel(1, 2, {3}));
  write("T2.FEM", higherLevel(2, 2, {3}));
  write("T3.FEM", cantileverOfType(3));
  ASSERT_EQ(readCommands(kCommands), 0);
  Int ierr = 0;
  FLES80(5, kDef, 0, 0, ipmadi, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(iselty.NIAS, 4) << "type 3 registered once";
  // MSUP: 5 entries (5; 1, 2; 3 under 1, 3 under 2), the first 3 with negative level and IELT.
  const Int first = IACD03(kMsupArray, 0) - 25;
  std::vector<Int> msup(25);
  ASSERT_TRUE(readControlWords(kMsupArray, first, 25, msup.data()));
  EXPECT_EQ(msup[0], 5);
  // This is entry 4, type 3 below entry 2, which is type 1. The entry after it has the same type
  // below entry 3, and its positive signs mark the repeat.
  EXPECT_EQ((std::vector<Int>(msup.begin() + 15, msup.begin() + 20)),
            (std::vector<Int>{2, 3, 0, -1, -4}));
  EXPECT_EQ((std::vector<Int>(msup.begin() + 20, msup.begin() + 25)),
            (std::vector<Int>{3, 3, 0, 1, 4}));

  // The same hierarchy with STIF = 2 (CMAS field 5) in a fresh data handling system.
  TearDown();
  SetUp();
  write("T5.FEM", higherLevel(5, 3, {1, 2}));
  write("T1.FEM", higherLevel(1, 2, {3}));
  write("T2.FEM", higherLevel(2, 2, {3}));
  write("T3.FEM", cantileverOfType(3));
  ASSERT_EQ(readCommands("CMAS    0    1    0    0    2\nZ\n"), 0);
  FLES80(5, kDef, 0, 0, ipmadi, ierr);
  EXPECT_EQ(ierr, -3);
  const auto print = printLines();
  // Type 3 occurs twice in the hierarchy but is reported once, at its repetition.
  EXPECT_EQ(count(print, "     Superelement        3 is repeated."), 1);
  EXPECT_TRUE(contains(print, "     Repeated superelements are not allowed for stress stiffening."));
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

TEST_F(ModelInput, LoadFileAloneIsCheckedAgainstTheSuperelementsOwnLevel) {
  const Int ielt = readCantilever();
  ASSERT_GT(ielt, 0);
  struct Case {
    double level;
    Int ierr;
  } cases[] = {{1, 0}, {2, -6}};
  // The accepted file comes first; the refused one then meets a superelement whose loads have
  // already been replaced.
  for (const Case& c : cases) {
    write("L1.FEM", cards("IDENT", {c.level, 1, 1, 0}) + cards("BNLOAD", {3, 0, 0, 0}) + "IEND\n");
    Int4 st = 0;
    OPNOLD(2, "", "L1", ".FEM", "OLD", "FORMATTED", st);
    ASSERT_EQ(st, 0);
    // Level starts at 7, a value that neither file holds, so the 1 checked below must have been
    // set by ALMD81.
    Int isetyp = 0, level = 7, ip57 = 0, ifin = 0, ierr = 0;
    ALMD81(0, "FORMATTED", 2, "FORMATTED", true, ielt, isetyp, level, ip57, ifin, ierr);
    // The unit is closed in each pass, before the next one writes L1.FEM again and opens it on the
    // same unit.
    closeUnit(2);
    EXPECT_EQ(ierr, c.ierr) << c.level;
    EXPECT_EQ(level, 1) << "the level of the superelement's IAS entry";
    if (c.ierr == 0) {
      EXPECT_EQ(isetyp, 1);
      const auto loads = records(ip57, grp::BNLOAD);
      ASSERT_EQ(loads.size(), 1u) << "the new load file replaces the group";
      // The cantilever's own load record begins with 1, so 3 proves that the record came from the
      // new file.
      EXPECT_EQ(loads[0][0], 3.0);
      EXPECT_EQ(records(ip57, grp::GNODE).size(), 3u) << "groups the file lacks are kept";
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
