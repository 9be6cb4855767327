// The solver's parameter table: speeds blended into decades and read back by interpolation
// (values by hand from the blending rules), the file in the working folder written and read
// back, a missing file, a bad line, a full table, the decade of 9,999,999 and sizes below 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "platform/units.hpp"
#include "solver/calls/parameter_file.hpp"

namespace pelmox {
namespace {

// The parameter table and the unit table are global state shared by the tests, so both are reset
// before and after each one; otherwise entries or open units of one test would show up in the
// next.
class SolverParameterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    resetQfxParameters();
    resetUnits();
    UnitOpen spec;
    spec.file = (folder / "print.txt").string();
    spec.status = OpenStatus::Replace;
    ASSERT_EQ(openUnit(kUnit, spec), 0);
    // Word 50 names the unit that messages go to, which is how printed() gets to see them.
    info(50) = kUnit;
  }
  void TearDown() override {
    resetUnits();
    resetQfxParameters();
  }
  std::vector<std::string> printed() {
    // Lines still buffered in the unit would be missing when the file is opened a second time for
    // reading.
    flushUnit(kUnit);
    std::ifstream in(folder / "print.txt");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Option 3 averages a measurement into the table, whereas option 1 sets a value.
  void measure(const char* name, Int4 size, Real4 speed) {
    QFX_Parameter(name, 3, &size, &speed, &info);
  }
  Real4 speedAt(const char* name, Int4 size) {
    // Preset to -1 so that the 0 expected for an unknown name must come from the call.
    Real4 r = -1.0f;
    QFX_Parameter(name, 2, &size, &r, &info);
    return r;
  }
  // Matches by prefix and returns the first hit. The general entry comes first and holds the
  // measured size in IPAR, so a speed measured at exactly 1000 would hide the decade entry of
  // 1000.
  const QfxParameterEntry* entry(const char* name, Int4 ipar) {
    for (const auto& e : qfxParameters.entries)
      if (e.name.rfind(name, 0) == 0 && e.IPAR == ipar) return &e;
    return nullptr;
  }
  static constexpr int kUnit = 44;
  // Entered as the working folder, so the relative file names used by the tests land here.
  testing::TemporaryFolder folder{"pelmox_qfxpar_", testing::TemporaryFolder::Enter::Yes};
  QfxWords<100> info;
};

TEST_F(SolverParameterFile, SpeedsBlendIntoDecadesAndInterpolate) {
  measure("QFXFAC_CPU_Rate", 5000, 100.0f);
  EXPECT_EQ(qfxParameters.entries.size(), 1u);  // the first measurement: general entry only
  // The second measurement makes the general value (2*100+200)/3 = 133.333 and creates the entries
  // for 1000 and 10000, both starting at 200; the third then blends 50 into all three.
  measure("QFXFAC_CPU_Rate", 5000, 200.0f);
  measure("QFXFAC_CPU_Rate", 5000, 50.0f);
  ASSERT_EQ(qfxParameters.entries.size(), 3u);
  // w = 4 - log10(5000) = 0.30103; general (2*133.333+50)/3; decades (2*200+50w)/(2+w) and
  // (2*200+50(1-w))/(3-w); the get w*180.376 + (1-w)*161.154.
  EXPECT_NEAR(qfxParameters.entries[0].RPAR, 105.556, 1e-3);
  EXPECT_EQ(qfxParameters.entries[0].IPAR, 5000);
  ASSERT_NE(entry("QFXFAC_CPU_Rate", 1000), nullptr);
  ASSERT_NE(entry("QFXFAC_CPU_Rate", 10000), nullptr);
  EXPECT_NEAR(entry("QFXFAC_CPU_Rate", 1000)->RPAR, 180.376, 1e-3);
  EXPECT_NEAR(entry("QFXFAC_CPU_Rate", 10000)->RPAR, 161.154, 1e-3);
  EXPECT_NEAR(speedAt("QFXFAC_CPU_Rate", 5000), 166.940, 1e-3);
  // Only the general value without a size; an unknown name gives 0.
  Real4 general = 0;
  QFX_Parameter("QFXFAC_CPU_Rate", 2, nullptr, &general, &info);
  EXPECT_NEAR(general, 105.556, 1e-3);
  EXPECT_EQ(speedAt("QFXBSL_CPU_Rate", 5000), 0.0f);
}

TEST_F(SolverParameterFile, DecadesByIntegerComparisonAndSizesBelowOne) {
  measure("QFXFSL_Clock_Rate", 9999999, 10.0f);
  measure("QFXFSL_Clock_Rate", 9999999, 20.0f);
  // 9,999,999 lies between 10^6 and 10^7. Its logarithm rounds to 7 in single precision, which
  // would select 10^7 and 10^8 instead.
  EXPECT_NE(entry("QFXFSL_Clock_Rate", 1000000), nullptr);
  EXPECT_NE(entry("QFXFSL_Clock_Rate", 10000000), nullptr);
  EXPECT_EQ(entry("QFXFSL_Clock_Rate", 100000000), nullptr);
  const auto before = qfxParameters.entries.size();
  const Real4 generalBefore = qfxParameters.entries[0].RPAR;
  // A size below 1 has no decade: the call must neither alter a known name nor enter a new one.
  measure("QFXFSL_Clock_Rate", 0, 99.0f);
  measure("QFXASM_CPU_Rate", -3, 99.0f);
  EXPECT_EQ(qfxParameters.entries.size(), before);
  EXPECT_EQ(qfxParameters.entries[0].RPAR, generalBefore);
}

TEST_F(SolverParameterFile, FileInTheWorkingFolderRoundTrips) {
  Int4 i = 42;
  Real4 r = 2.5f;
  QFX_Parameter("IntegerOnly", 1, &i, nullptr, &info);
  QFX_Parameter("RealOnly", 1, nullptr, &r, &info);
  QFX_Parameter("NameAlone", 1, nullptr, nullptr, &info);
  measure("QFXBSL_CPU_Rate", 5000, 123.25f);
  // A blank name selects the default file, QFX_Parameter.DAT.
  QFX_Parameter(" ", 11, nullptr, nullptr, &info);
  EXPECT_TRUE(std::filesystem::exists(folder / "QFX_Parameter.DAT"));
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "QFX_Parameter.DAT"));
  int files = 0;
  for (const auto& f : std::filesystem::directory_iterator(folder.path())) (void)f, ++files;
  EXPECT_EQ(files, 2);  // the table and the print file; no temporary left
  // A copy, because the reset empties the table; what is compared afterwards can only have come
  // from the file.
  const auto written = qfxParameters.entries;
  resetQfxParameters();
  QFX_Parameter("", 12, nullptr, nullptr, &info);
  ASSERT_EQ(qfxParameters.entries.size(), written.size());
  for (std::size_t k = 0; k < written.size(); ++k) {
    EXPECT_EQ(qfxParameters.entries[k].name, written[k].name) << k;
    EXPECT_EQ(qfxParameters.entries[k].IPAR, written[k].IPAR) << k;
    // The tolerance grows with the value, to about 0.0012 for 123.25, since the reals pass through
    // text.
    EXPECT_NEAR(qfxParameters.entries[k].RPAR, written[k].RPAR, 1e-5 * (1 + written[k].RPAR));
  }
  // Without a control block nothing is read or written.
  QFX_Parameter("other.dat", 11, nullptr, nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder / "other.dat"));
}

TEST_F(SolverParameterFile, MissingFileIsHarmlessAndABadLineStopsTheRead) {
  measure("QFXFAC_CPU_Rate", 100, 5.0f);
  QFX_Parameter("absent.dat", 12, nullptr, nullptr, &info);
  // A file that cannot be opened leaves the table as it was.
  EXPECT_EQ(qfxParameters.entries.size(), 1u);
  {
    std::ofstream f(folder / "bad.dat");
    // Covers an integer alone, both values, and a real alone, which leaves IPAR at 0. The fourth
    // line cannot be decoded, so "After" is never entered.
    f << "First 3\nSecond 4 1.5\nThird, 2.0\nBroken x y\nAfter 1\n";
  }
  QFX_Parameter("bad.dat", 12, nullptr, nullptr, &info);
  // The earlier speed is gone as well: a file that opens replaces the table, so "First" is entry
  // 0.
  ASSERT_EQ(qfxParameters.entries.size(), 3u);
  EXPECT_EQ(qfxParameters.entries[1].IPAR, 4);
  EXPECT_EQ(qfxParameters.entries[1].RPAR, 1.5f);
  EXPECT_EQ(qfxParameters.entries[2].IPAR, 0);
  EXPECT_EQ(qfxParameters.entries[2].RPAR, 2.0f);
  Int4 bad = 0;
  QFX_Parameter("x", 7, &bad, nullptr, &info);
  const auto lines = printed();
  // Compares only the start of a line, as the IOSTAT number varies.
  auto has = [&](const std::string& prefix) {
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("   * Not able to read parameters from file :absent.dat IOSTAT="));
  EXPECT_TRUE(has("   * Error decoding parameter string :Broken x y"));
  EXPECT_TRUE(has("  ** Option value not recognized :7"));
}

TEST_F(SolverParameterFile, FullTableTakesNoNewNamesButStillAverages) {
  // Fills all 100 places, with P0 to P99 at the index of their number.
  for (int k = 0; k < 100; ++k) {
    Int4 v = k;
    QFX_Parameter("P" + std::to_string(k), 1, &v, nullptr, &info);
  }
  Int4 v = 7;
  QFX_Parameter("New", 1, &v, nullptr, &info);
  measure("Speed", 5000, 1.0f);
  EXPECT_EQ(qfxParameters.entries.size(), 100u);
  Int4 newer = 10;
  QFX_Parameter("P3", 3, &newer, nullptr, &info);
  // Integers take the plain mean, cut to a whole number: 13 / 2 gives 6.
  EXPECT_EQ(qfxParameters.entries[3].IPAR, 6);  // (3 + 10) / 2
}

}  // namespace
}  // namespace pelmox
