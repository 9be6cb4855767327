// Tests of the displacement print: the nodal records that the recovery stores are read back and
// printed node by node, each value in the column of its component, with the layout of the kind
// of result cases; node selection, transformed nodes, store options and refused records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/command_tables.hpp"
#include "retracking/displacement_print.hpp"
#include "retracking/nodal_displacement_records.hpp"
#include "retracking/retracking_results_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox {
namespace {

class DisplacementPrint : public testing::RetrackingResultsFixture {
 protected:
  // Element 1 with four nodes (external 10, 20, 30, 40): nodes 1-3 of six freedoms, node 4 of
  // the rotations 4, 5, 6 only; coordinates (m, 0, 0) of node m.
  void SetUp() override {
    RetrackingResultsFixture::SetUp();
    safe.IPSW07() = 0;
    testing::createElementType(1, 7, 1, 2);
    testing::setMparWord(1, mparWord::NIG, 4);
    testing::setControlArray(1, 15, {1, 7, 13, 19, 22});
    testing::setControlArray(1, 55, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 4, 5, 6});
    testing::setControlArray(1, 77, {10, 20, 30, 40});
    commands = testing::setControlArray(1, 73, std::vector<Int>(3 * 60, 0));
    std::vector<Real> coords;
    for (Int m = 1; m <= 4; ++m) coords.insert(coords.end(), {4, static_cast<Real>(m), static_cast<Real>(m), 0, 0});
    coordinates = store(coords);
    std::vector<Int> directory(600, 0);
    directory[15] = 2;
    directory[16] = coordinates;
    testing::setControlArray(1, 57, directory);
    std::vector<Int> files(20, 0);
    files[18] = 2;
    Int ip = 1;
    NCDW01(58, ip, 20, files.data());
    // The recovery's records as the nodal record writer stores them: count, case, node,
    // components, transformation, values.
    nodalRecordWriter = [this](Int ires, Int inod, Int, Int nd, Int iarb, Int itrans, const Real* v, Int,
                               Int& e) {
      std::vector<Real4> rec = {0, static_cast<Real4>(ires), static_cast<Real4>(inod),
                                static_cast<Real4>(inod == badNode ? nd + 1 : nd), static_cast<Real4>(itrans)};
      for (Int k = 0; k < nd; ++k) rec.push_back(static_cast<Real4>(v[k]));
      rec[0] = static_cast<Real4>(rec.size());
      Int n = static_cast<Int>(rec.size()), st = 0;
      PRES73(iarb == 2 ? "RVNODVEL" : "RVNODDIS", n, rec.data(), n, st);
      e = st < 0 ? -1 : 0;
    };
  }
  void TearDown() override {
    resetNodalRecordWriter();
    RetrackingResultsFixture::TearDown();
  }
  // NRES result cases 1.. of the superelement, each with a result-case record of its own: a
  // load case (KIND 0) or a time (KIND 2, time 0.5 k).
  Int cases(Int nres, Int kind, std::string_view group, bool complex = false) {
    std::vector<Int> block = {nres};
    for (Int k = 1; k <= nres; ++k) block.push_back(k);
    block.push_back(1);
    const Int ipmres = IACD03(80, static_cast<Int>(block.size()));
    Int ip = ipmres;
    NCDW01(80, ip, static_cast<Int>(block.size()), block.data());
    Int st = 0;
    const Int one[1] = {nres}, two[2] = {nres, 4};
    PTAB73("RDRESREF", one, 1, st);
    PTAB73(group, two, 2, st);
    for (Int k = 1; k <= nres; ++k) {
      std::vector<Real4> rec = {10, static_cast<Real4>(k), 1, static_cast<Real4>(k), 0, complex ? 1.0f : 0.0f, 1,
                                static_cast<Real4>(kind), 0, 0.5f * static_cast<Real4>(k)};
      Int n = 10;
      PRES73("RDRESREF", n, rec.data(), n, st);
    }
    return ipmres;
  }
  // The displacement matrix (21 freedoms by NRH columns) as the retracking's stored result.
  void result(const std::vector<Real>& column, Int nrh) {
    std::vector<Real> a;
    for (Int c = 0; c < nrh; ++c) a.insert(a.end(), column.begin(), column.end());
    macd[9] = testing::writeSupermatrix(5, {1, 22}, {1, nrh + 1}, a, 2);
  }
  static std::vector<Real> xDisplacements() {
    std::vector<Real> v(21, 0.0);
    v[6] = 0.01;   // node 2, DX
    v[12] = 0.03;  // node 3, DX
    v[18] = 0.1, v[19] = 0.2, v[20] = 0.3;  // node 4, RX..RZ
    return v;
  }
  // The print lines that hold TEXT.
  std::vector<std::string> linesWith(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& l : printLines())
      if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  // The 12-character value slot of component C (1..6) of a printed value line.
  static std::string slot(const std::string& line, int c) {
    const std::size_t at = 43 + 13 * static_cast<std::size_t>(c - 1);
    return line.size() >= at + 12 ? line.substr(at, 12) : std::string(12, ' ');
  }
  Int commands = 0, coordinates = 0, badNode = 0;
  Int macd[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(DisplacementPrint, LoadCaseValuesStandUnderTheirComponents) {
  const Int ipmres = cases(1, 0, "RVNODDIS");
  result(xDisplacements(), 1);
  Int ierr = -9;
  PRID78(1, 1, macd, 0, 1, 1, 5, 0, ipmres, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(linesWith("    NODE      CARTESIAN COORDINATES              NODAL DISPLACEMENTS").size(), 1u);
  const std::vector<std::string> values = linesWith(" LOADCASE    1");
  ASSERT_EQ(values.size(), 4u) << "one value line per node";
  EXPECT_EQ(slot(values[0], 1), " 0.00000E+00");
  EXPECT_EQ(slot(values[1], 1), " 1.00000E-02");
  EXPECT_EQ(slot(values[2], 1), " 3.00000E-02");
  // Node 4 has only rotations: DX to DZ blank, RX to RZ its values.
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(slot(values[3], c), std::string(12, ' ')) << "component " << c;
  EXPECT_EQ(slot(values[3], 4), " 1.00000E-01");
  EXPECT_EQ(slot(values[3], 6), " 3.00000E-01");
  // Node lines: external number and coordinates.
  EXPECT_EQ(linesWith("       30    3.000E+00  0.000E+00  0.000E+00").size(), 1u);
}

TEST_F(DisplacementPrint, SelectedAndTransformedNodes) {
  // SELN 30: node 20 is left out (node 1 is always taken).
  const std::vector<Real> card = {8, 0, 0, 1, 30, 0, 0, 0, 0};
  const Int address = store(card);
  Int ip = commands + 3 * (superelementCommandSlot("SELN") - 1);
  const Int triple[3] = {2, address, 9};
  NCDW01(73, ip, 3, triple);
  // Node 3 is transformed: Rz(90 degrees), one 3x3 block.
  nodeTransformation(1, 3, {0, 1, 0, -1, 0, 0, 0, 0, 1});
  const Int ipmres = cases(1, 0, "RVNODDIS");
  result(xDisplacements(), 1);
  Int ierr = -9;
  PRID78(1, 1, macd, 0, 1, 1, 5, 0, ipmres, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(linesWith("       20    2.000E+00").empty()) << "node 20 is not selected";
  EXPECT_EQ(linesWith(" LOADCASE    1").size(), 2u) << "nodes 10 and 30";
  EXPECT_EQ(linesWith("     LOCAL SYSTEM  T=  0.00  1.00  0.00 -1.00  0.00  0.00  0.00  0.00  1.00").size(), 1u);
  EXPECT_TRUE(record("RVNODDIS", {1, 2}).empty()) << "no record of an unselected node";
}

TEST_F(DisplacementPrint, TimeResponseVelocitiesCountAfterTheDisplacements) {
  const Int ipmres = cases(10, 2, "RVNODVEL");
  result(xDisplacements(), 10);
  Int ierr = -9;
  PRID78(1, 1, macd, 0, 1, 1, 4, 2, ipmres, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(linesWith("    NODE      CARTESIAN COORDINATES                    NODAL VELOCITIES").size(), 1u);
  const std::vector<std::string> first = linesWith("       LOAD HIST    1      TIME     0.500");
  ASSERT_EQ(first.size(), 4u);
  // DDVECTOR in columns 122-127: vector 1 after NRH = 10 displacement vectors.
  EXPECT_EQ(first[0].substr(122, 6), "    11");
  EXPECT_EQ(linesWith("      TIME     5.000").front().substr(122, 6), "    20");
}

// A complex load case (a real and an imaginary column of the displacement matrix, stored as one
// record of value pairs by the recovery's own writer): the real parts stand on the case's
// "REAL" line and the imaginary parts, here twice the real ones, on the "IMAG" line below it.
TEST_F(DisplacementPrint, ComplexLoadCasePrintsRealAndImaginaryLines) {
  resetNodalRecordWriter();
  cases(1, 0, "RVNODDIS", true);
  // The result-case table: one case, then its two columns (case 1, its imaginary part negative).
  const std::vector<Int> table = {1, 1, -1};
  const Int ipmres = IACD03(80, static_cast<Int>(table.size()));
  Int at = ipmres;
  NCDW01(80, at, static_cast<Int>(table.size()), table.data());
  std::vector<Real> a = xDisplacements();
  for (Real v : xDisplacements()) a.push_back(2 * v);
  macd[9] = testing::writeSupermatrix(5, {1, 22}, {1, 3}, a, 2);
  Int ierr = -9;
  PRID78(1, 1, macd, 0, 1, 1, 5, 0, ipmres, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<std::string> real = linesWith(" LOADCASE    1 REAL");
  const std::vector<std::string> imag = linesWith("                                     IMAG");
  ASSERT_EQ(real.size(), 4u) << "one real line per node";
  ASSERT_EQ(imag.size(), 4u) << "one imaginary line per node";
  EXPECT_EQ(slot(real[1], 1), " 1.00000E-02");
  EXPECT_EQ(slot(imag[1], 1), " 2.00000E-02");
  EXPECT_EQ(slot(real[2], 1), " 3.00000E-02");
  EXPECT_EQ(slot(imag[2], 1), " 6.00000E-02");
  EXPECT_EQ(slot(imag[3], 1), std::string(12, ' ')) << "node 4 has no DX";
  EXPECT_EQ(slot(real[3], 6), " 3.00000E-01");
  EXPECT_EQ(slot(imag[3], 6), " 6.00000E-01");
}

// The values written straight into their slots against each value's own text (the switch off):
// the same print lines, character for character, for values that round up a decade, that lie
// at the ends of the single precision range or are signed zeros, in each layout (load cases,
// a complex case, a time response of velocities) and on a transformed node's line.
TEST_F(DisplacementPrint, FieldsWrittenInPlaceAreThoseOfTheirOwnTexts) {
  std::vector<Real> values(21, 0.0);
  const Real samples[] = {9.999995e-3, -9.999996e-3, 1.0e-38, -3.0e38, 3.4e38, -0.0, 0.0,
                          1.5e-45, 123456.7, -0.5, 1.0e10, 9.9999949e-1, 2.5e-7, -7.0e-20};
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = samples[k % std::size(samples)];
  struct Layout {
    const char* name;
    Int iloop, iarb, nres, kind;
    bool complex;
  };
  const Layout layouts[] = {{"load case", 5, 0, 1, 0, false},
                            {"complex load case", 5, 0, 1, 0, true},
                            {"time response", 4, 2, 3, 2, false}};
  for (const Layout& l : layouts) {
    auto printed = [&](bool inPlace) {
      TearDown();
      SetUp();
      displacementFieldsInPlace = inPlace;
      nodeTransformation(1, 3, {0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1});
      Int ipmres = 0;
      if (l.complex) {
        resetNodalRecordWriter();
        cases(1, 0, "RVNODDIS", true);
        const std::vector<Int> table = {1, 1, -1};
        ipmres = IACD03(80, static_cast<Int>(table.size()));
        Int at = ipmres;
        NCDW01(80, at, static_cast<Int>(table.size()), table.data());
        std::vector<Real> a = values;
        for (Real v : values) a.push_back(-0.25 * v);
        macd[9] = testing::writeSupermatrix(5, {1, 22}, {1, 3}, a, 2);
      } else {
        ipmres = cases(l.nres, l.kind, l.iarb == 2 ? "RVNODVEL" : "RVNODDIS");
        result(values, l.nres);
      }
      Int ierr = -9;
      PRID78(1, 1, macd, 0, 1, 1, l.iloop, l.iarb, ipmres, ierr);
      displacementFieldsInPlace = true;
      EXPECT_EQ(ierr, 0) << l.name;
      return printLines();
    };
    const std::vector<std::string> plain = printed(false), inPlace = printed(true);
    ASSERT_EQ(inPlace.size(), plain.size()) << l.name;
    EXPECT_GT(plain.size(), 8u) << l.name;
    for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(inPlace[k], plain[k]) << l.name << ", line " << k;
  }
}

TEST_F(DisplacementPrint, StoreOptionsAndRefusals) {
  const Int ipmres = cases(1, 0, "RVNODDIS");
  result(xDisplacements(), 1);
  // Neither print nor store: nothing written.
  Int ierr = -9;
  PRID78(1, 1, macd, 0, 0, 0, 5, 0, ipmres, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(record("RVNODDIS", {1, 1}).empty());
  // RSEL stores no displacements, but the print asks: the records are written and printed.
  const Int address = store({8, 0, -1});
  Int ip = commands + 3 * (superelementCommandSlot("RSEL") - 1);
  const Int triple[3] = {2, address, 3};
  NCDW01(73, ip, 3, triple);
  PRID78(1, 1, macd, 0, 1, 1, 5, 0, ipmres, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(record("RVNODDIS", {1, 2}).size(), 11u);
  EXPECT_EQ(linesWith(" LOADCASE    1").size(), 4u);
  // A record of another component count than the node's freedoms: -7. The error block names it.
  TearDown();
  SetUp();
  const Int again = cases(1, 0, "RVNODDIS");
  result(xDisplacements(), 1);
  badNode = 3;
  PRID78(1, 1, macd, 0, 1, 1, 5, 0, again, ierr);
  EXPECT_EQ(ierr, -7);
  EXPECT_TRUE(maintenanceHas(" *** ERROR Return from PRID78     ERROR FLAG =  -7"));
  // A superelement entry word 1 not positive: nothing to do.
  testing::setMpcdWord(1, 1, 0);
  PRID78(1, 1, macd, 0, 1, 1, 5, 0, again, ierr);
  EXPECT_EQ(ierr, 0);
}

}  // namespace
}  // namespace pelmox
