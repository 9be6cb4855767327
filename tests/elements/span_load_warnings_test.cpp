// SpanLoadWarnings: BLDC80's report of each position code of the beam load kernel, its count in
// warning counter 15 and the limit of 20 printed warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "elements/element_warnings.hpp"
#include "elements/span_load_warnings.hpp"

namespace pelmox::testing {
namespace {

// Drives BLDC80 with chosen position codes and checks what it leaves in three places: the print
// file, the lines read by iwLines() and the shared counter warningCounters.WARNCT[14]. The
// counters outlive a single call, so the fixture clears them around each test, and the table test
// clears them again per case. Both outputs grow during a test, so a check on one call must first
// cut off what earlier calls wrote. report() keeps geometry and loads fixed and varies the code,
// the stiff ends and IOPT.
class SpanLoadWarnings : public DhsFixture {
 protected:
  // The counters are cleared after the base set-up; a count left by another test would shift the
  // limit of 20.
  void SetUp() override {
    DhsFixture::SetUp();
    resetWarningCounters();
  }
  // Undoes SetUp in reverse order, so the next test starts from zero counts.
  void TearDown() override {
    resetWarningCounters();
    DhsFixture::TearDown();
  }
  // A beam of length 2 along x; stiff ends of 0.1 at both nodes when OFFSET.
  static void report(Int code, bool offset = false, Int iopt = 0) {
    // D comes back in the output as L1 = 1.5 and L2 = 0.75; their sum 2.25 exceeds the length 2.
    const Real P[6] = {0, 0, 0, 0, -1, -1}, D[2] = {1.5, 0.75};
    const Real X[3] = {0, 2, 0}, Y[3] = {0, 0, 0}, Z[3] = {0, 0, 1};
    // The offsets point outwards along x, -0.1 at the first node and +0.1 at the second, printed
    // as SN1 = SN2 = 0.1.
    const Real xn[6] = {offset ? -0.1 : 0.0, 0, 0, offset ? 0.1 : 0.0, 0, 0};
    // The arguments 103 and 2 return in the header line as element and loadcase, so the expected
    // strings depend on them.
    BLDC80(code, kIwUnit, 3, 103, 2, 1, P, D, X, Y, Z, xn, iopt);
  }
};

TEST_F(SpanLoadWarnings, EachCodeGivesItsLines) {
  struct Case {
    Int code;
    bool offset;
    std::vector<std::string> lines;  // on the print file, in this order
  };
  const std::string header =
      " *** WARNING *** Load input is wrong in the T- or L-file for element    103 loadcase     2";
  const std::string lLine = "     L1 =  1.5000E+00 L2 =  7.5000E-01 IOPT =    0";
  const std::string beLine = "     The element length: BE =  2.0000E+00";
  const std::string zero = "     The load is set to zero";
  const std::string sn = "     Length of stiff ends: SN1 =   1.0000E-01 SN2 =   1.0000E-01";
  // The same L1 and L2 go with every code, so the text follows the code passed in, not the
  // geometry.
  const Case cases[] = {
      {10, false, {header, "     The sum of the distances to the load L1 and L2 is larger than the element length", lLine, beLine, zero}},
      {100, true, {header, "     The sum of the distances to the load L1 and L2 is too large.", "     The loaded element length is less than zero", lLine, beLine, "     The element has offset nodes", sn, zero, "     or eccentricity into account."}},
      {110, false, {header, "     L1 is too large. The load is outside the element.", "     L1 is larger than BE + SN1", lLine, beLine, zero}},
      {120, true, {"     L1 is larger than BE + SN1 + SN2", lLine, beLine, sn, zero}},
      {210, false, {"     L2 is too large. The load is outside the element.", "     L2 is larger than BE + SN2", lLine, beLine, zero}},
      {220, false, {"     L2 is larger than BE + SN1 + SN2", lLine, beLine, zero}},
      {311, true, {"     L1 is less than zero.", lLine, "     L1 is set to zero"}},
      {133, false, {header, "     Load position code   133 from the beam load kernel"}},
  };
  for (const Case& c : cases) {
    resetWarningCounters();
    // Only lines past this index belong to the current case.
    const auto before = printLines().size();
    report(c.code, c.offset);
    const auto all = printLines();
    std::vector<std::string> got(all.begin() + static_cast<long>(before), all.end());
    // The cursor is not reset between wanted lines, which enforces their order while allowing
    // other lines between them. After one miss it stands at the end, so the later lines of that
    // case fail too.
    std::size_t at = 0;
    for (const std::string& want : c.lines) {
      while (at < got.size() && got[at].find(want) == std::string::npos) ++at;
      EXPECT_LT(at, got.size()) << "code " << c.code << ": missing or out of order: " << want;
    }
    // Index 14 is counter 15; codes 311 and 133 count as well, though they do not zero the load.
    EXPECT_EQ(warningCounters.WARNCT[14], 1) << c.code;
    const bool zeroed = c.code == 10 || c.code == 100 || c.code == 110 || c.code == 120 ||
                        c.code == 210 || c.code == 220;
    EXPECT_EQ(anyContains(got, zero), zeroed) << c.code;
  }
  // These lines are sought in the output of all cases together; the flag 220 can only stem from
  // the case with that code.
  EXPECT_TRUE(anyContains(iwLines(), "     ERROR FLAG FROM BEAS33, IERD =   220"));
  EXPECT_TRUE(anyContains(iwLines(), "     ocurrance (JINTL)          =       1"));
}

TEST_F(SpanLoadWarnings, TwentyArePrintedThenPrintIsTurnedOff) {
  // Three calls more than the limit show that counting goes on to 23 after printing has stopped.
  for (int k = 1; k <= 23; ++k) report(10);
  EXPECT_EQ(warningCounters.WARNCT[14], 23);
  const auto print = printLines();
  int warnings = 0, off = 0;
  for (const auto& l : print) {
    warnings += l.find(" *** WARNING *** Load input is wrong") != std::string::npos;
    off += l.find(" *** The number of warnings exceeds 20. Print is turned off.") != std::string::npos;
  }
  EXPECT_EQ(warnings, 20);
  // The notice must appear once, not again for the calls 22 and 23.
  EXPECT_EQ(off, 1);
  EXPECT_TRUE(anyContains(iwLines(), " *** THE NO. OF WARNINGS EXCEEDS 20. PRINT IS TURNED OFF"));
}

TEST_F(SpanLoadWarnings, RefusedOptionIsAnErrorNotCounted) {
  // IOPT 2 lies outside the allowed 0 and 1, so an error is printed and the warning counter must
  // stay at 0.
  report(-2, false, 2);
  EXPECT_EQ(warningCounters.WARNCT[14], 0);
  const auto print = printLines();
  EXPECT_TRUE(anyContains(print, " *** ERROR *** Load input is wrong for element    103 loadcase     2"));
  EXPECT_TRUE(anyContains(print, "     IOPT =    2 in a BELOAD1 record in the T- orL-file."));
  EXPECT_TRUE(anyContains(print, "     Allowed values: 0 and 1."));
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR *** IOPT is wrong in BELOAD1 record with"));
}

}  // namespace
}  // namespace pelmox::testing
