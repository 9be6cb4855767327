// Mode selection EXEI80 with FFNO88 and UMOD80 on an eigen solution of 20 modes whose mode j
// has the frequency j Hz (eigenvalue (2 pi j)^2) and the vector whose entries are j + r/100 in
// row r: a selected range is recognised by its values and vector entries. The FRSP command data
// (NFR in D(3), FS1 and FS2 in D(11), D(12)) lie on an MD file as the command input leaves them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "eigen_test_support.hpp"
#include "shell/print_module.hpp"
#include "solution/eigen/mode_selection.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

constexpr Int kModes = 20, kRows = 30, kSub = 7;
constexpr int kPrintUnit = 74;

Real lambdaOf(Real hz) { return std::pow(2.0 * std::numbers::pi * hz, 2); }

class ModeSelection : public testing::EigenSupermatrixFixture {
 protected:
  Int ipom = 0, ipfi = 0, ipmadi = 0;

  void SetUp() override {
    testing::SupermatrixFixture::SetUp();
    openSystem({100000000, 100000000, 100000000, 100000000}, 80);
    safe.MAXSUB() = kSub;
    openPrintFile(kPrintUnit);
    // The file table: new matrices on MD file 3 (word 13, the cut) and 4 (word 16, a command).
    std::vector<Int> files(20, 0);
    files[12] = 3;
    files[15] = 4;
    Int at = IACD03(58, 20);
    NCDW01(58, at, 20, files.data());
    ipmadi = IACD03(56, 30);
    std::vector<Real> values(kModes), vectors(kRows * kModes);
    for (Int j = 1; j <= kModes; ++j) {
      values[j - 1] = lambdaOf(static_cast<Real>(j));
      for (Int r = 1; r <= kRows; ++r) vectors[(r - 1) + (j - 1) * kRows] = j + r / 100.0;
    }
    ipom = store(2, kModes, kModes, kSub, values);
    ipfi = store(5, kRows, kModes, kSub, vectors);
  }
  void TearDown() override {
    closeUnit(kPrintUnit);
    resetPrintModule();
    testing::SupermatrixFixture::TearDown();
  }
  // The FRSP data D (12 values) with NFR, FS1, FS2 written to MD file 1 and named by the words
  // IPMADI + 24..26 of array 56.
  void command(Real nfr, Real fs1, Real fs2) {
    std::vector<Real> d(12, 0.0);
    d[2] = nfr, d[10] = fs1, d[11] = fs2;
    Int file = 1;
    Int address = IAMD03(file, 12);
    const Int where[3] = {file, address, 12};
    MAWT02(file, address, 12, d.data());
    Int at = ipmadi + 24;
    NCDW01(56, at, 3, where);
    ASSERT_GE(safe.IERR(), 0);
  }
  std::vector<std::string> printLines() {
    flushUnit(kPrintUnit);
    std::vector<std::string> lines;
    std::ifstream in(dir / "print.txt");
    for (std::string s; std::getline(in, s);) {
      while (!s.empty() && s.back() == ' ') s.pop_back();
      lines.push_back(s);
    }
    return lines;
  }
  bool printed(const std::string& text) {
    for (const auto& l : printLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // The modes held by (IPOM, IPFI): FIRST..FIRST+COUNT-1 of the source, values and vectors.
  void expectModes(Int om, Int fi, Int first, Int count) {
    const auto w = dense(om, count, 1);
    const auto x = dense(fi, kRows, count);
    for (Int j = 0; j < count; ++j) {
      EXPECT_NEAR(w[j], lambdaOf(static_cast<Real>(first + j)), 1e-9) << "value " << j + 1;
      for (Int r = 1; r <= kRows; r += 7)
        EXPECT_EQ(x[(r - 1) + j * kRows], first + j + r / 100.0) << "vector " << j + 1;
    }
  }
};

// Selections by count, by mode numbers and by a frequency window; all modes hand the source
// back unchanged with the line that says so.
TEST_F(ModeSelection, CommandSelections) {
  const struct {
    const char* name;
    Real nfr, fs1, fs2;
    Int first, count, ierr;
    const char* line;
  } cases[] = {
      {"NFR 5", 5, 0, 0, 1, 5, 0, "     Frequencies of eigenvectors used:"},
      {"all, nothing given", 0, 0, 0, 1, 20, 0,
       "     All eigenvectors that are calculated are used in modal superposition."},
      {"mode numbers 3..7", 0, -3, -7, 3, 5, 0, "     Eigenvector no.  Frequency (Hertz)"},
      {"window 2.5..6.5 Hz", 0, 2.5, 6.5, 3, 4, 0, "     Frequencies of eigenvectors used:"},
      {"FS1 only, from 18 Hz", 0, 18, 0, 18, 3, 0, " NEITHER NFR NOR FS2 IS GIVEN A VALUE, ALL EIGENVECTORS"},
      {"NFR 30 of 20", 30, 0, 0, 1, 20, 1, " *** WARNING *** Only    20 eigenvectors are calculated."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    command(c.nfr, c.fs1, c.fs2);
    Int om = ipom, fi = ipfi, noms = kModes, ierr = -9;
    EXEI80(0, om, fi, noms, ipmadi, 56, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(noms, c.count);
    expectModes(om, fi, c.first, c.count);
    const bool whole = c.first == 1 && c.count == kModes;
    EXPECT_EQ(om == ipom && fi == ipfi, whole) << "new matrices exactly when a part is used";
    EXPECT_TRUE(printed(c.line));
  }
  // The table lists the frequencies of the modes used.
  EXPECT_TRUE(printed("                   3       3.000000E+00"));
}

// Selections that cannot be made: FS1 above the highest frequency, FS2 below the first mode
// selected; the user's lines go to the print file and EXEI80 reports its own failure.
TEST_F(ModeSelection, ImpossibleSelections) {
  const struct {
    const char* name;
    Real fs1, fs2;
    Int ffno;
    std::vector<const char*> lines;
  } cases[] = {
      {"FS1 above 20 Hz", 25, 0, -3,
       {" *** ERROR *** FS1 in FRSP command is specified  larger than",
        "     FS1 =  2.500000E+01 Hz", "     HNF =  2.000000E+01 Hz"}},
      {"FS2 below mode 5", 4.5, 3, -4,
       {" *** ERROR *** Specification of eigenvectors in FRSP command is wrong.",
        "     The lowest  eigenvector no. =     5 is greater than",
        "     the highest eigenvector no. =     3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    command(0, c.fs1, c.fs2);
    Int first = 0, last = 0, d10 = 0, ierr = 0;
    FFNO88(ipom, kModes, first, last, d10, ipmadi, 56, ierr);
    EXPECT_EQ(ierr, c.ffno);
    for (const char* l : c.lines) EXPECT_TRUE(printed(l)) << l;
    Int om = ipom, fi = ipfi, noms = kModes;
    EXEI80(0, om, fi, noms, ipmadi, 56, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM EXEI80"));
  }
}

// The cut after the subspace iteration: the first NOMS pairs in new matrices, the source itself
// when all are kept, and a cut beyond the stored pairs keeps what is stored (warning 1).
TEST_F(ModeSelection, CutToTheNumberWanted) {
  const struct {
    const char* name;
    Int noms, count, ierr;
    bool same;
  } cases[] = {
      {"4 of 20", 4, 4, 0, false},
      {"8 of 20, across partitions", 8, 8, 0, false},
      {"all 20", 20, 20, 0, true},
      {"25 of 20", 25, 20, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Int om = ipom, fi = ipfi, noms = c.noms, ierr = -9;
    EXEI80(0, om, fi, noms, 0, 0, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(noms, c.count);
    EXPECT_EQ(om == ipom && fi == ipfi, c.same);
    expectModes(om, fi, 1, c.count);
  }
  EXPECT_TRUE(printLines().empty() || !printed("Frequencies")) << "a cut prints nothing";
}

}  // namespace
}  // namespace pelmox
