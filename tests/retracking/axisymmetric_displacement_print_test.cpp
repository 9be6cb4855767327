// AxisymmetricDisplacementPrint: three harmonic passes (n = 0, 1, 2) of a two-node
// superelement (R, Z, TH at each node) whose vectors a scripted recovery writes. The set kept
// after the last pass holds sum_n u_n cos(n theta) in R and Z and sum_n u_n sin(n theta) in TH
// at each of the four stations; only the last pass prints, one table per station. The release
// of the retracking data after the last pass gives the set back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "elements/axisymmetric_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "retracking/axisymmetric_displacement_print.hpp"
#include "retracking/node_vector_table.hpp"
#include "retracking/retracking_data_release.hpp"
#include "solution/dynamic_case_fixture.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

class AxisymmetricDisplacementPrint : public DynamicCaseFixture {
 protected:
  void SetUp() override {
    DynamicCaseFixture::SetUp();
    if (HasFatalFailure()) return;
    saved = axma;
    makeSuperelement({3, 3}, 1);
    set(13, IPMPAR + 13, 6);  // six internal freedoms
    const Int p77 = IACD03(77, 2);
    put(77, p77, {10, 20});
    setSlot(77, p77);
    const Int used = IACD03(58, 0) - 1;
    if (used < 36) IACD03(58, 36 - used);
    file = ICDR00(58, 4);
    set(58, 19, file);
    set(58, 36, file);
    // Node coordinates: a count of 4, the node, R, Z, TH.
    const auto nodes = fileList({4, 10, 1.5, 0.25, 0, 4, 20, 2.5, 0.25, 0});
    set(57, IP57 + 15, nodes[0]);
    set(57, IP57 + 16, nodes[1]);
    // The retrack entry of the structure (element 1, load pointer 7) and its MACD record.
    macdAt = IACD03(retrackArray::MACD, safe.NMACD());
    put(retrackArray::MACD, macdAt, std::vector<Int>(static_cast<std::size_t>(safe.NMACD()), 0));
    set(retrackArray::MACD, macdAt, 1);
    set(retrackArray::MACD, macdAt + 12, 99);
    const Int column = IACD03(retrackArray::MARS, 1);
    set(retrackArray::MARS, column, macdAt);
    const Int entry = IACD03(retrackArray::MPMARS, safe.NMPMAR());
    put(retrackArray::MPMARS, entry, std::vector<Int>(static_cast<std::size_t>(safe.NMPMAR()), 0));
    put(retrackArray::MPMARS, entry, {1, kIpl, column});
    safe.NMARS() = 1;
    responseVectorRecovery = [this](Int*, Int IFILE, Int& IPROUT, Int& NRH, Int& IERR) {
      NRH = 1;
      const std::vector<Real> v = vector(axma.NFH);
      IPROUT = IAMD03(IFILE, 6);
      Int at = IPROUT;
      MAWT02(IFILE, at, 6, v.data());
      IERR = 0;
    };
    axma.NWAXSY = 7;
    axma.NSTPC = 4;
  }
  void TearDown() override {
    responseVectorRecovery = nullptr;
    safe.NMARS() = 0;
    axma = saved;
    DynamicCaseFixture::TearDown();
  }
  // Harmonic N's vector: 1 + N/10 + x/100 in freedom x (1 to 6).
  static std::vector<Real> vector(Int n) {
    std::vector<Real> v;
    for (Int x = 1; x <= 6; ++x) v.push_back(1.0 + 0.1 * static_cast<Real>(n) + 0.01 * static_cast<Real>(x));
    return v;
  }
  void pass(Int iharm, Int nfh, bool last) {
    axma.IHARM = iharm;
    axma.NFH = nfh;
    axma.IPRT = last ? 1 : 0;
    Int ierr = 0;
    PRIA78(1, kIpl, macd.data(), 0, 1, 0, 5, 0, ierr);
    ASSERT_EQ(ierr, 0) << "pass " << iharm;
  }
  Int stations() {
    Int n = 0;
    for (const auto& l : printLines())
      if (l.find("POINT ALONG THE CIRCUMFERENCE  WITH THETA =") != std::string::npos) ++n;
    return n;
  }

  static constexpr Int kIpl = 7;
  AXMA saved{};
  Int file = 0, macdAt = 0;
  std::array<Int, 16> macd{1};
};

TEST_F(AxisymmetricDisplacementPrint, ThreePassesSumTheHarmonicsAtEachStation) {
  pass(1, 0, false);
  EXPECT_EQ(stations(), 0);
  const Int desc = macd[9];
  ASSERT_GT(desc, 0);
  // The descriptor, and its place in the structure's MACD entry (word 13 cleared).
  EXPECT_EQ(words(41, desc, 7)[2], 105);
  EXPECT_EQ(words(41, desc, 7)[5], 4 * 6);
  EXPECT_EQ(words(retrackArray::MACD, macdAt + 9, 1)[0], desc);
  EXPECT_EQ(words(retrackArray::MACD, macdAt + 12, 1)[0], 0);
  pass(2, 1, false);
  EXPECT_EQ(stations(), 0);
  pass(3, 2, true);
  EXPECT_EQ(stations(), 4);

  const Int base = words(41, desc, 7)[4];
  for (Int k = 1; k <= 4; ++k) {
    std::vector<Real> got(6);
    Int at = base + 6 * (k - 1);
    MARD02(file, at, 6, got.data());
    const double theta = 2 * kPi * static_cast<double>(k - 1) / 4;
    for (Int r = 0; r < 6; ++r) {
      double want = 0;
      for (Int n = 0; n <= 2; ++n) {
        const double f = r % 3 == 2 ? std::sin(static_cast<double>(n) * theta) : std::cos(static_cast<double>(n) * theta);
        want += vector(n)[static_cast<std::size_t>(r)] * f;
      }
      EXPECT_NEAR(got[static_cast<std::size_t>(r)], want, 1e-12) << "station " << k << " freedom " << r + 1;
    }
  }
  // The heads of the tables, and the first station's values of node 10 as printed.
  const auto lis = printLines();
  for (const char* head :
       {"      DISPLACEMENTS AT NODES OF THE STRUCTURE",
        "      THE DISPLACEMENTS ARE REFERRED TO THE GLOBAL COORDINATE SYSTEM WHERE NO TRANSFORMATION IS SPECIFIED.",
        "      THE   2  POINT ALONG THE CIRCUMFERENCE  WITH THETA =   90  DEGREES",
        "    NODE     CYLINDRICAL COORDINATES             NODAL DISPLACEMENTS",
        "      10    1.500E+00  2.500E-01  0.000E+00",
        "LOADCASE    1    3.33000E+00  3.36000E+00  0.00000E+00"}) {
    bool found = false;
    for (const auto& l : lis) found = found || l.find(head) != std::string::npos;
    EXPECT_TRUE(found) << head;
  }
}

// The summed set lives until the retracking data of the superelement are released after the
// last pass: with ODIS value 6 at 1, RMAC78 gives back the set's supermatrix (word 10 of the
// MACD entry) with the entry itself and clears the array-39 word that pointed to it.
TEST_F(AxisymmetricDisplacementPrint, ReleaseAfterTheLastPassGivesTheSetBack) {
  pass(1, 0, false);
  pass(2, 1, false);
  pass(3, 2, true);
  const Int desc = macd[9];
  ASSERT_GT(desc, 0);
  const Int column = ICDR00(retrackArray::MPMARS, 3);
  ASSERT_EQ(ICDR00(retrackArray::MARS, column), macdAt);
  // The global command table: ODIS, and no RTYP (words 148-150) to restrict the result types.
  const Int used = IACD03(56, 0) - 1;
  if (used < 150) IACD03(56, 150 - used);
  put(56, 148, {0, 0, 0});
  const auto odis = fileList({10, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0});
  Int ip = 1 + 3 * (globalCommandSlot("ODIS") - 1);
  NCDW01(56, ip, 3, odis.data());
  Int ierr = 9;
  RMAC78(1, 1, 0, 1, ierr);
  EXPECT_GE(ierr, 0);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(ICDR00(retrackArray::MARS, column), 0);
  // The set's descriptor is given back: releasing it once more is refused.
  RESM03(41, desc);
  EXPECT_LT(safe.IERR(), 0);
  safe.IERR() = 0;
}

TEST_F(AxisymmetricDisplacementPrint, OneStationPrintsEachPassOwnValues) {
  axma.NSTPC = 1;
  pass(1, 0, false);
  pass(2, 2, true);
  const auto lis = printLines();
  bool found = false;
  for (const auto& l : lis)
    found = found || l.find("LOADCASE    1    1.21000E+00  1.22000E+00  1.23000E+00") != std::string::npos;
  EXPECT_TRUE(found);
  EXPECT_EQ(stations(), 0);
}

}  // namespace
}  // namespace pelmox::testing
