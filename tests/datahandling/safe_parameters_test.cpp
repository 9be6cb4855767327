// Tests of the data handling system's parameters: IDHS00 sets and gets every named value with
// its confirmation line on the print unit IW, rejects names as the records demand, traces
// itself when IPSWAL is above 2; the initial contents and their reset; MEMR00; the version text.
#include "datahandling/safe_parameters.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/work_arrays.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

constexpr int kPrintUnit = 17;

class SafeParametersTest : public testing::PrintFolderTest {
 protected:
  SafeParametersTest() : PrintFolderTest("pelmox_safe_", kPrintUnit, "print.lis") {}
  void TearDown() override {
    closeUnit(9);
    PrintFolderTest::TearDown();
  }

  void openPrint(int unit, const std::string& name) {
    testing::openReplacing(unit, folder_ / name);
  }

  // The lines written so far on UNIT's file NAME (the unit is closed and opened again empty).
  std::vector<std::string> lines(int unit = kPrintUnit, const std::string& name = "print.lis") {
    return takeLines(unit, name);
  }
};

// Every settable name: the value is stored where the records keep it, comes back through a
// get, and the storage sizes print their confirmation line (the texts and number widths of the system).
TEST_F(SafeParametersTest, SetThenGetEveryNameWithItsConfirmationLine) {
  struct Case {
    const char* name;
    Int value;
    Int safeWord;      // word of /SAFE/ that holds it, 0 when kept elsewhere
    const char* line;  // confirmation line, "" for none
  };
  const Case cases[] = {
      {"IERR", 5, 1, "     ERROR Flag =  5"},
      {"MAXSUB", 42, 3, "     Submatrix size:    MAXSUB =    42"},
      {"NWORK", 1000000, 4, "     Real work area:    NWORK  = 1000000"},
      {"NIWORK", 2500000, 8, "     Integer work area: NIWORK = 2500000"},
      {"IPSW01", 1, 11, ""}, {"IPSW05", 2, 15, ""}, {"IPSW09", 3, 19, ""},
      {"IPSWCD", -1, 20, ""}, {"IPSWMD", 2, 21, ""}, {"IPSWAL", 1, 22, ""},
      {"IPSWSA", 4, 23, ""},
      {"LENGT", 3000000, 0, "     Buffer area:       LENGT  =     3000000"},
      {"NWR", 2048, 0, "     Buffer size:       NWR    =  2048"},
      {"NWS", 3, 0, ""}, {"NIPRL", 2, 0, ""}, {"NBYIN", 4, 0, ""}, {"IZERO", 7, 0, ""},
      {"FSAVE", 1, 0, ""}, {"NSPI", 1, 0, ""}, {"MEMA", 123456, 0, ""}, {"MEMH", 11, 0, ""},
      {"MEMR", 12, 0, ""}, {"MEMP", 13, 0, ""}, {"MEMV", 654321, 0, ""},
      {"LENEXT", 800000, 0, "     Extended buffer:   LENEXT =      800000"},
      {"DIRTRA", 8000, 0, "     Direct transfer:   IDRTRA =  8000"},
      {"LMASY", 1, 0, ""}, {"LASY", 1, 0, ""},
  };
  for (const Case& c : cases) {
    resetSafeParameters();
    safe.IW() = kPrintUnit;
    Int value = c.value;
    IDHS00(c.name, value, 1);
    const std::vector<std::string> printed = lines();
    if (c.line[0] == '\0') {
      EXPECT_TRUE(printed.empty()) << c.name << ": printed " << printed.size() << " lines";
    } else {
      ASSERT_EQ(printed.size(), 1u) << c.name;
      EXPECT_EQ(printed[0], c.line) << c.name;
    }
    if (c.safeWord > 0) {
      EXPECT_EQ(safe.word(c.safeWord), c.value) << c.name << " in /SAFE/";
    }
    Int back = -999;
    IDHS00(c.name, back, 2);
    EXPECT_EQ(back, c.value) << c.name << " read back";
    EXPECT_TRUE(lines().empty()) << c.name << ": a get prints nothing";
  }
  // The records themselves hold the stored values.
  resetSafeParameters();
  safe.IW() = kPrintUnit;
  IDHS00("LENGT", 3000000, 1);
  IDHS00("NWR", 2048, 1);
  IDHS00("DIRTRA", 8000, 1);
  EXPECT_EQ(storageControl.LENGT(), 3000000);
  EXPECT_EQ(storageControl.field(4), 2048);
  EXPECT_EQ(dhsParameters.DIRTRA, 8000);
}

TEST_F(SafeParametersTest, InitialContentsAndReset) {
  // Get of every value in its initial state (before the analysis driver changes anything).
  struct Case {
    const char* name;
    Int expected;
  };
  const Case cases[] = {
      {"IERR", 0},   {"MAXSUB", 36},  {"NWORK", 1000000}, {"NIWORK", 1000000},
      {"LENGT", 1000000}, {"NWR", 1024}, {"NWS", 1},       {"DIRTRA", 16000},
      {"LENEXT", 0}, {"NBYIN", 8},    {"NIPRL", 1},       {"LMASY", 0},
      {"LASY", 0},   {"LZERO", 1},    {"IZERO", 0},       {"NSPI", 2},
      {"FSAVE", 0},  {"MEMA", 0},     {"MEMV", 0},        {"NMDF", 0},
      {"NSF", 0},    {"NCDF", 0},     {"NCDA", 0},        {"IPSWAL", 0},
  };
  // Change everything first, then reset.
  for (const Case& c : cases) IDHS00(c.name, 77, 1);
  safe.NCDA() = 5;
  storageControl.NMDF() = 3;
  safe.lastElementNumber() = 99;
  resetSafeParameters();
  EXPECT_EQ(safe.IW(), 6);
  EXPECT_EQ(safe.NMPCD(), 14);
  EXPECT_EQ(safe.NMPAR(), 36);
  EXPECT_EQ(safe.NMACD(), 15);
  EXPECT_EQ(safe.NMPMAR(), 6);
  EXPECT_EQ(safe.lastElementNumber(), 0);
  safe.IW() = kPrintUnit;
  for (const Case& c : cases) {
    Int v = -999;
    IDHS00(c.name, v, 2);
    EXPECT_EQ(v, c.expected) << c.name;
  }
}

// The work arrays take their size when their limits are set: a routine that lowers NWORK or
// NIWORK before the arrays' first use (to keep buffers above the lowered limit) still finds
// the words above it.
TEST_F(SafeParametersTest, WorkArraysAreSizedWhenTheirLimitsAreSet) {
  resetWorkArrays();
  IDHS00("NWORK", 5000, 1);
  IDHS00("NIWORK", 3000, 1);
  safe.NWORK() = 100;
  safe.NIWORK() = 50;
  WORK();
  EXPECT_GE(workArrays.WORK.size(), 5000u);
  iworkWord(3000) = 7;
  EXPECT_EQ(iworkWord(3000), 7) << "a word above the lowered NIWORK";
  resetWorkArrays();
  resetSafeParameters();
}

TEST_F(SafeParametersTest, PrintUnitChangeConfirmsOnTheNewUnit) {
  openPrint(9, "unit9.lis");
  IDHS00("IW", 9, 1);
  EXPECT_EQ(safe.IW(), 9);
  EXPECT_TRUE(lines().empty()) << "nothing on the old unit";
  const std::vector<std::string> on9 = lines(9, "unit9.lis");
  ASSERT_EQ(on9.size(), 1u);
  EXPECT_EQ(on9[0], "     Print unit:        IW     =     9");
}

TEST_F(SafeParametersTest, RejectedNamesPrintTheirLinesAndChangeNothing) {
  const std::string errorLine = " *** ERROR return from IDHS00 ***";
  struct Case {
    const char* name;
    Int iop;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"NCDA", 1, {"", "     Not allowed to change parameter: NCDA", "", "", errorLine}},
      {"NMDF", 1, {"", "     Not allowed to change parameter: NMDF", "", "", errorLine}},
      {"NMPCD", 1, {"", "     Not allowed to change parameter: NMPCD", "", "", errorLine}},
      {"XYZ", 2, {"", "     Parameter name not recognized :XYZ", "", "", errorLine}},
      {"MAXSUB", 3, {"", "     Option value not recognized :         3"}},
      {"MAXSUB", 0, {"", "     Option value not recognized :         0"}},
  };
  safe.NCDA() = 4;
  storageControl.NMDF() = 2;
  for (const Case& c : cases) {
    Int value = 1234;
    IDHS00(c.name, value, c.iop);
    EXPECT_EQ(lines(), c.expected) << c.name << " IOP " << c.iop;
    EXPECT_EQ(value, 1234) << c.name << ": IPAR untouched";
    EXPECT_EQ(safe.IERR(), 0) << c.name << ": IERR untouched";
  }
  EXPECT_EQ(safe.NCDA(), 4);
  EXPECT_EQ(storageControl.NMDF(), 2);
  EXPECT_EQ(safe.NMPCD(), 14);
  EXPECT_EQ(safe.MAXSUB(), 36);
  // The values that cannot be set are still readable.
  Int v = 0;
  IDHS00("NCDA", v, 2);
  EXPECT_EQ(v, 4);
  IDHS00("NMDF", v, 2);
  EXPECT_EQ(v, 2);
}

TEST_F(SafeParametersTest, SwitchesAndLogicals) {
  // LZERO: 2 changes nothing and prints nothing; 0 and 1 store and confirm.
  Int v = 0;
  IDHS00("LZERO", v, 2);
  EXPECT_EQ(v, 1) << "LZERO starts true";
  IDHS00("LZERO", 2, 1);
  EXPECT_TRUE(lines().empty());
  EXPECT_TRUE(dhsParameters.LZERO);
  IDHS00("LZERO", 0, 1);
  EXPECT_EQ(lines(), std::vector<std::string>{"     Files Not cleared: LZERO  =       F"});
  IDHS00("LZERO", v, 2);
  EXPECT_EQ(v, 0);
  IDHS00("IZERO", 3, 1);
  IDHS00("LZERO", 1, 1);
  EXPECT_EQ(lines(), std::vector<std::string>{"     Zeroing of files:  IZERO  =     3"});
  EXPECT_TRUE(dhsParameters.LZERO);

  // LMASY and LASY: only 0 and 1 store.
  IDHS00("LASY", 1, 1);
  IDHS00("LASY", 7, 1);
  EXPECT_TRUE(dhsParameters.LASY) << "7 changes nothing";
  IDHS00("LASY", 0, 1);
  EXPECT_FALSE(dhsParameters.LASY);

  // An IPSW name that is none of the thirteen: ignored silently in both directions.
  IDHS00("IPSW10", 5, 1);
  v = 321;
  IDHS00("IPSW10", v, 2);
  EXPECT_EQ(v, 321);
  EXPECT_TRUE(lines().empty());
  for (Int w = 1; w <= SAFE::kWords; ++w)
    EXPECT_EQ(safe.word(w), SAFE::initialWords()[w - 1] + (w == 2 ? kPrintUnit - 6 : 0))
        << "word " << w;

  // Trailing blanks of the name are ignored.
  IDHS00("MAXSUB    ", 48, 1);
  EXPECT_EQ(safe.MAXSUB(), 48);
  EXPECT_EQ(lines(), std::vector<std::string>{"     Submatrix size:    MAXSUB =    48"});
}

TEST_F(SafeParametersTest, TracesFollowIpswalAboveTwo) {
  // The store of IPSWAL 3 prints the leaving trace of that very call, not its entering one.
  IDHS00("IPSWAL", 3, 1);
  EXPECT_EQ(lines(), std::vector<std::string>{
                         "     Leaving IDHS00: CPAR=IPSWAL IPAR=         3 IOP=   1"});
  Int v = 0;
  IDHS00("MAXSUB", v, 2);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "", "     Entering IDHS00: CPAR=MAXSUB IPAR=         0 IOP=   2",
                         "     Leaving IDHS00: CPAR=MAXSUB IPAR=        36 IOP=   2"}));
  // A rejected name returns without the leaving trace.
  IDHS00("NSF", 1, 1);
  const std::vector<std::string> rejected = lines();
  ASSERT_FALSE(rejected.empty());
  EXPECT_EQ(rejected.back(), " *** ERROR return from IDHS00 ***");
  EXPECT_EQ(rejected[1], "     Entering IDHS00: CPAR=NSF IPAR=         1 IOP=   1");
  // Lowering IPSWAL suppresses the leaving trace of the same call.
  IDHS00("IPSWAL", 0, 1);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "", "     Entering IDHS00: CPAR=IPSWAL IPAR=         0 IOP=   1"}));
}

TEST_F(SafeParametersTest, MemoryReportInWords) {
  Int avail = 0, total = 0, page = -1, space = 0;
  IDHS00("IPSWCD", -1, 1);
  MEMR00(avail, total, page, space);
  EXPECT_TRUE(lines().empty()) << "IPSWCD -1 prints nothing";
  EXPECT_GT(total, 0);
  EXPECT_GT(avail, 0);
  EXPECT_LE(avail, total);
  EXPECT_GT(space, 0);

  // A fixed memory status, in bytes, comes back in words of NBYIN bytes.
  {
    struct Restore {
      ~Restore() { overrideMemoryStatus(std::nullopt); }
    } restore;
    overrideMemoryStatus(MemoryStatus{8000, 16000, 800, 80000});
    Int a = 0, t = 0, p = 0, s = 0;
    MEMR00(a, t, p, s);
    EXPECT_EQ((std::vector<Int>{a, t, p, s}), (std::vector<Int>{1000, 2000, 100, 10000}));
    IDHS00("NBYIN", 4, 1);
    MEMR00(a, t, p, s);
    EXPECT_EQ((std::vector<Int>{a, t, p, s}), (std::vector<Int>{2000, 4000, 200, 20000}));
    IDHS00("NBYIN", 8, 1);
  }

  // Half the bytes per word: twice the words (the total memory does not change between calls).
  IDHS00("NBYIN", 4, 1);
  Int avail4 = 0, total4 = 0, page4 = 0, space4 = 0;
  MEMR00(avail4, total4, page4, space4);
  EXPECT_TRUE(total4 == 2 * total || total4 == 2 * total + 1) << total4 << " vs " << total;

  IDHS00("IPSWCD", 0, 1);
  MEMR00(avail, total, page, space);
  const std::vector<std::string> printed = lines();
  ASSERT_EQ(printed.size(), 4u);
  auto field = [](Int v, int width) {
    std::string s = std::to_string(v);
    return std::string(width - static_cast<int>(s.size()), ' ') + s;
  };
  EXPECT_EQ(printed[0], "     Total physical memory     =" + field(total, 12) + " Numbers");
  // Available memory and address space move between readings; check the frame of the lines.
  EXPECT_EQ(printed[1].substr(0, 32), "     Physical memory available =");
  EXPECT_EQ(printed[1].size(), 32u + 12u + 8u);
  EXPECT_EQ(printed[1].substr(44), "    \"   ");
  EXPECT_EQ(printed[2], "     Pagefile size             =" + field(page, 12) + "    \"   ");
  EXPECT_EQ(printed[3].substr(0, 30), "     Address space available =");
  EXPECT_EQ(printed[3].size(), 30u + 14u + 8u);
  EXPECT_EQ(printed[3].substr(44), "    \"   ");
}

TEST_F(SafeParametersTest, VersionRecordAndText) {
  std::string name(10, 'x'), title, vers(3, 'x'), update, extra, date(11, 'x');
  KELVER(name, title, vers, update, extra, date);
  EXPECT_EQ(name, "KELDAT    ");
  EXPECT_EQ(title, "Zoziraz Adezev Ozuziri Vorerir");
  EXPECT_EQ(vers, "8.4") << "cut to the caller's length";
  EXPECT_EQ(update, " ");
  EXPECT_EQ(extra, " ");
  EXPECT_EQ(date, "20-NOV-2008");
  EXPECT_EQ(LVER00(), "KELDAT 8.4-01 /20-NOV-2008/SP ");
  EXPECT_EQ(LVER00().size(), 30u);
}

TEST_F(SafeParametersTest, WordNumbersOutsideTheRecordsAreHarmless) {
  safe.word(0) = 5;
  safe.word(51) = 6;
  storageControl.field(9) = 7;
  EXPECT_EQ(safe.word(0), 0);
  EXPECT_EQ(safe.word(51), 0);
  EXPECT_EQ(storageControl.field(-1), 0);
  const SAFE& constSafe = safe;
  EXPECT_EQ(constSafe.word(100), 0);
  SAFE expected;
  expected.IW() = kPrintUnit;
  EXPECT_EQ(safe.words, expected.words) << "no word changed";
  EXPECT_EQ(safe.IPSW(9), 0);
  safe.IPSW(9) = 2;
  EXPECT_EQ(safe.word(19), 2);

  Int ierr = -3, maxmem = 77, status = 9;
  SBLK00(ierr, maxmem, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(maxmem, 77);
}

}  // namespace
}  // namespace pelmox
