// Element forces: R = K·V - P·L* against a dense product, two-node beam section forces against
// the statics of a cantilever and of a clamped beam under a uniform load, the stress-point
// record writers and the position tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/interim_registry.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/beam_load_records.hpp"
#include "retracking/beam_forces.hpp"
#include "retracking/element_forces.hpp"
#include "retracking/prec74_capture.hpp"
#include "retracking/result_control_update.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "retracking/stress_point_records.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

namespace ra = retrackArray;


class ElementForces : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 12;
    safe.IPSW07() = 0;
    safe.NMACD() = 16;
    resetPrec74Capture();
    resetInterimRegistry();
    resetFili81State();
  }
  void TearDown() override {
    endPrec74Capture();
    resetInterimRegistry();
    ElementTypeFixture::TearDown();
  }
  // A MACD record of 16 words at a new place of array 40.
  Int storeMacd(std::vector<Int> w) {
    w.resize(16, -1);
    const Int p = IACD03(ra::MACD, 16);
    Int ip = p;
    NCDW01(ra::MACD, ip, 16, w.data());
    return p;
  }
  Int macdWord(Int p, Int w) { return getWord(ra::MACD, p + w - 1); }
};

TEST_F(ElementForces, ForceMatrixIsStiffnessTimesDisplacementsLessCombinedLoads) {
  // Superelement 3; basic element 1 with K (3 x 3), V (3 x 2). L*: four load cases in two row
  // partitions, two result cases.
  createElementType(1, 0, 0);
  createElementType(3, 60, 1, 1);
  const auto k = spdMatrix(3, 21), v = randomMatrix(3, 2, 22), lstar = randomMatrix(4, 2, 23);
  setMpcdWord(1, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 4}, {}, k));
  const Int ipl = writeSupermatrix(5, {1, 3, 5}, {1, 3}, lstar);
  const Int vm = writeSupermatrix(5, {1, 4}, {1, 3}, v);
  setControlArray(3, mplcdSlot::MPRP, {2, 1});
  setControlArray(3, mplcdSlot::MLTT, {2, 2});
  const Int ipmplc = mpcdWordOf(3, mpcdWord::IPMPLC);
  const auto pTwo = randomMatrix(3, 2, 24), pFour = randomMatrix(3, 4, 25);
  // Rows of L* that load the element: ILT 0 partition ISE (2), ILT 1 MPRP(ISE) = partition 1,
  // ILT 2 the whole L*.
  struct Case {
    Int ilt;
    std::vector<int> rows;
  } cases[] = {{0, {2, 3}}, {1, {0, 1}}, {2, {0, 1, 2, 3}}};
  for (const auto& c : cases) {
    const int nl = static_cast<int>(c.rows.size());
    const auto& p = nl == 2 ? pTwo : pFour;
    setMpcdWord(1, mpcdWord::IPMDIP,
                writeSupermatrix(5, {1, 4}, nl == 2 ? std::vector<Int>{1, 3}
                                                    : std::vector<Int>{1, 3, 5}, p));
    setMparWord(3, mparWord::ILTG, c.ilt);
    std::vector<Real> lrows;
    for (int j = 0; j < 2; ++j)
      for (int r : c.rows) lrows.push_back(lstar[r + 4 * j]);
    auto want = product(k, v, 3, 3, 2);
    const auto pl = product(p, lrows, 3, nl, 2);
    for (std::size_t q = 0; q < want.size(); ++q) want[q] -= pl[q];

    const Int at = storeMacd({1, -1, -1, -1, vm});
    Int ipwcom = 0, ierr = 0;
    RRST78(2, at, ipl, ipmplc, ipwcom, ierr);
    ASSERT_EQ(ierr, 0) << "ILT " << c.ilt;
    ASSERT_GT(macdWord(at, 7), 0);
    EXPECT_LT(relDiff(readSupermatrix(macdWord(at, 7)), want), 1e-12) << "ILT " << c.ilt;
    if (c.ilt == 2) { EXPECT_EQ(macdWord(at, 2), ipl); }
  }
  // No load term: R = K V and MACD word 2 = 0; IPWCOM -1 returns R and leaves word 7.
  const Int at = storeMacd({1, -1, -1, -1, vm});
  Int ipwcom = -1, ierr = 0;
  RRST78(2, at, 0, ipmplc, ipwcom, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(ipwcom, 0);
  EXPECT_EQ(macdWord(at, 2), 0);
  EXPECT_EQ(macdWord(at, 7), -1);
  EXPECT_LT(relDiff(readSupermatrix(ipwcom), product(k, v, 3, 3, 2)), 1e-12);
  // An element without force data changes nothing.
  const Int none = storeMacd({0, 5, 5, 5, 5, 5, 5});
  RRST78(2, none, ipl, ipmplc, ipwcom, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(macdWord(none, 2), 5);
}

// A beam of length 2 along the superelement's x axis, element 1 of superelement 3, its R given.
class BeamForces : public ElementForces {
 protected:
  static constexpr Real kL = 2.0;
  void SetUp() override {
    ElementForces::SetUp();
    createElementType(1, 0, 0);
    createElementType(3, 60, 1, 1);
    ec.assign(35, 0.0);
    ec[0] = 1;
    ec[3] = kL;      // X of node 2
    ec[10] = 1.0;    // Z of the third point
    ec[30] = 101;    // user number
    ipmpac = IACD03(66, 1);
    ipmres = IACD03(80, 4) - 1;
  }
  // R with columns COLS (12 each), L* partition LP (0 none); results table RES.
  void prepare(const std::vector<std::vector<Real>>& cols, Int lp, const std::vector<Int>& res) {
    std::vector<Real> r;
    for (const auto& c : cols) r.insert(r.end(), c.begin(), c.end());
    std::vector<Int> cs;
    for (Int j = 1; j <= static_cast<Int>(cols.size()) + 1; ++j) cs.push_back(j);
    const Int rm = writeSupermatrix(5, {1, 13}, cs, r);
    putWord(66, ipmpac, storeMacd({1, lp, -1, -1, -1, -1, rm}));
    for (std::size_t k = 0; k < res.size(); ++k) putWord(80, ipmres + 1 + k, res[k]);
  }
  // A uniform load Q (local z) over the whole beam for load case 1, on matrix-data file 4.
  void spanLoad(Real q) {
    const Int lcop = IACD03(68, 45);
    setSlot(3, 68, lcop);
    const Int g = lcop + 9;
    putWord(68, lcop + 4, g);
    const Int iarr[10] = {10, 1, 1, 1, 1, 4, 0, 0, 0, 0};
    for (Int k = 0; k < 10; ++k) putWord(68, g + k, iarr[k]);
    putWord(68, g + 10, g + 20);  // element 1's table
    putWord(68, g + 11, 1);       // NR
    putWord(68, g + 20, g + 30);  // load case 1's list
    putWord(68, g + 30, 1);
    putWord(68, g + 31, 1);       // the record at value address 1
    const float rec[16] = {16, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, float(q), 0, 0, float(q)};
    Int ipt = 1;
    MAWS02(4, ipt, 16, rec);
    ASSERT_EQ(safe.IERR(), 0);
  }
  Int run(Int istif = 0, Int iprint = 1) {
    Int ipwcom = -1, ierr = 0;
    Real stfo[2] = {};
    FBES78(3, 0, 1, iprint, 1, ipmpac, ec.data(), 35, istif, ipmres, 5, stfo, ipwcom, ierr);
    return ierr;
  }
  // EF of the RVFORCES record K (words 6.. in point order).
  std::vector<Real> forces(std::size_t k) {
    const auto& w = prec74Capture.records.at(k).words;
    return std::vector<Real>(w.begin() + 5, w.end());
  }
  std::vector<Real> ec;
  Int ipmpac = 0, ipmres = 0;
};

TEST_F(BeamForces, CantileverWithATipLoad) {
  // Clamped at node 1, P = 3 in z at node 2: end forces on the element.
  const Real P = 3.0;
  std::vector<Real> col(12, 0.0);
  col[2] = -P, col[4] = P * kL, col[8] = P;
  prepare({col}, 0, {7, 0});
  ASSERT_EQ(run(0, 2), 0);
  ASSERT_EQ(prec74Capture.records.size(), 2u);
  const auto& pts = prec74Capture.records[0];
  EXPECT_EQ(pts.name, "RDPOINTS");
  ASSERT_EQ(pts.words.size(), 30u);
  EXPECT_EQ(pts.words[6], 10103);
  EXPECT_EQ(prec74Capture.records[1].name, "RVFORCES");
  ASSERT_EQ(prec74Capture.records[1].words.size(), 23u);
  EXPECT_EQ(prec74Capture.records[1].words[1], 7) << "result case";
  const auto ef = forces(1);
  const Real my[3] = {P * kL, P * kL / 2, 0.0};
  for (int p = 0; p < 3; ++p) {
    EXPECT_NEAR(ef[6 * p + 2], P, 1e-12) << "PZ at point " << p + 1;
    EXPECT_NEAR(ef[6 * p + 4], my[p], 1e-12) << "MY at point " << p + 1;
  }
  const auto lines = printLines();
  ASSERT_TRUE(anyContains(lines, " ELEMENT LOADCASE POINT       X          Y     "));
  Int beas = 0;
  for (const auto& l : lines)
    if (l.size() > 5 && l.substr(l.find_last_not_of(' ') - 4, 5) == " BEAS") ++beas;
  EXPECT_EQ(beas, 3);
}

// A force table line: element, column and point, X, Y, Z (blank at the middle point) and PX..MZ
// in 1PE11.3, then BEAS; beyond the two-digit exponent a field drops the letter, and 9.99951E104
// rounds up into the next decade.
TEST_F(BeamForces, ForceTableLinesByteForByte) {
  const std::string start = "     101      1      ";
  const std::string ends[3] = {"1   0.000E+00  0.000E+00  0.000E+00", "2" + std::string(34, ' '),
                               "3   2.000E+00  0.000E+00  0.000E+00"};
  const struct {
    Real P;
    const char* pz;
    const char* my[3];
  } cases[] = {{3.0, "  3.000E+00", {"  6.000E+00", "  3.000E+00", "  0.000E+00"}},
               {-9.99951e104, " -1.000+105", {" -2.000+105", " -1.000+105", "  0.000E+00"}}};
  for (const auto& c : cases) {
    resetPrec74Capture();
    std::vector<Real> col(12, 0.0);
    col[2] = -c.P, col[4] = c.P * kL, col[8] = c.P;
    prepare({col}, 0, {7, 0});
    ASSERT_EQ(run(0, 2), 0);
    std::vector<std::string> beas;
    for (const auto& l : printLines())
      if (l.find("BEAS") != std::string::npos) beas.push_back(l);
    ASSERT_GE(beas.size(), 3u);
    for (int p = 0; p < 3; ++p)
      EXPECT_EQ(beas[beas.size() - 3 + p], start + ends[p] + "  0.000E+00  0.000E+00" + c.pz +
                                               "  0.000E+00" + c.my[p] + "  0.000E+00     BEAS")
          << c.P << " point " << p + 1;
  }
}

TEST_F(BeamForces, ClampedBeamUnderAUniformLoadWithItsFactor) {
  const Real q = 4.0;
  for (Real factor : {1.0, -0.5}) {
    resetPrec74Capture();
    resetFili81State();
    std::vector<Real> col(12, 0.0);  // R = -P f, P the consistent nodal loads of q
    col[2] = -factor * q * kL / 2, col[4] = factor * q * kL * kL / 12;
    col[8] = -factor * q * kL / 2, col[10] = -factor * q * kL * kL / 12;
    prepare({col}, writeSupermatrix(5, {1, 2}, {1, 2}, {factor}), {1, 0});
    spanLoad(q);
    ASSERT_EQ(run(), 0) << factor;
    const auto ef = forces(1);
    const Real pz[3] = {q * kL / 2, 0.0, -q * kL / 2};
    const Real my[3] = {q * kL * kL / 12, -q * kL * kL / 24, q * kL * kL / 12};
    for (int p = 0; p < 3; ++p) {
      EXPECT_NEAR(ef[6 * p + 2], factor * pz[p], 1e-12) << factor << " PZ " << p + 1;
      EXPECT_NEAR(ef[6 * p + 4], factor * my[p], 1e-12) << factor << " MY " << p + 1;
    }
  }
}

TEST_F(BeamForces, BadSpanLoadRecordsAreRefusedAndShortLoadsStayFinite) {
  // The record's words 1 (length), 2 (load case) and 6 (element) spoilt one at a time.
  struct Case {
    int word;
    float value;
  } cases[] = {{1, 0}, {1, 25}, {1, 9}, {2, 2}, {6, 3}};
  std::vector<Real> col(12, 0.0);
  for (const auto& c : cases) {
    resetFili81State();
    prepare({col}, writeSupermatrix(5, {1, 2}, {1, 2}, {1.0}), {1, 0});
    spanLoad(4.0);
    Int ipt = c.word;
    MAWS02(4, ipt, 1, &c.value);
    EXPECT_EQ(run(), -2) << "word " << c.word << " = " << c.value;
  }
  // A load of no length (it starts and ends at the middle) adds nothing anywhere.
  resetPrec74Capture();
  resetFili81State();
  col[2] = -1.0, col[4] = kL, col[8] = 1.0;
  prepare({col}, writeSupermatrix(5, {1, 2}, {1, 2}, {1.0}), {1, 0});
  spanLoad(4.0);
  const float ends[2] = {float(kL / 2), float(kL / 2)};
  Int ipt = 7;
  MAWS02(4, ipt, 2, ends);
  ASSERT_EQ(run(), 0);
  const auto ef = forces(1);
  const Real my[3] = {kL, kL / 2, 0.0};
  for (int p = 0; p < 3; ++p) {
    EXPECT_NEAR(ef[6 * p + 2], 1.0, 1e-12) << "PZ " << p + 1;
    EXPECT_NEAR(ef[6 * p + 4], my[p], 1e-12) << "MY " << p + 1;
  }
}

TEST_F(BeamForces, ComplexCaseAndBothEndsMode) {
  std::vector<Real> re(12, 0.0), im(12, 0.0);
  re[0] = -1.0, re[6] = 1.0;         // tension 1
  im[2] = -2.0, im[4] = 2.0 * kL, im[8] = 2.0;
  prepare({re, im}, 0, {4, -4, 0});
  ASSERT_EQ(run(2), 0);
  ASSERT_EQ(prec74Capture.records.size(), 2u) << "one RVFORCES record for the complex case";
  const auto& w = prec74Capture.records[1].words;
  ASSERT_EQ(w.size(), 41u);
  // Real and imaginary parts alternate: PX real at words 6, 18, 30.
  for (int p = 0; p < 3; ++p) EXPECT_NEAR(w[5 + 12 * p], 1.0, 1e-12) << "PX at point " << p + 1;
  // Both ends mode: point 2 is the mean of points 1 and 3.
  for (int c = 0; c < 12; ++c)
    EXPECT_NEAR(w[5 + 12 + c], (w[5 + c] + w[5 + 24 + c]) / 2, 1e-12) << "value " << c;
}

TEST_F(ElementForces, RecordWritersStayInsideTheirRecords) {
  // The 4-node membrane: five points on a 3 by 3 grid, one matrix.
  Int ipoint[7] = {}, ixpos[7] = {}, icoref = 0, ncut = 0, ierr = 0;
  POMB74(1, 9, 1, 7, icoref, ncut, ipoint, ixpos, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> xyz(15, 0.5), tr(9, 0.25), rec(60, 0.0);
  DPOI74(1, 9, 3, 3, 1, 5, 1, ncut, icoref, ipoint, ixpos, xyz.data(), tr.data(), 60, rec.data(),
         ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(rec[0], 42);
  for (int w : {14, 19, 24, 29}) EXPECT_EQ(rec[w - 1], -1.0) << "word " << w;
  EXPECT_EQ(rec[33], 0.25);
  // A point entry that would leave the point area is refused.
  ixpos[4] = 22;
  DPOI74(1, 9, 3, 3, 1, 5, 1, ncut, icoref, ipoint, ixpos, xyz.data(), tr.data(), 60, rec.data(),
         ierr);
  EXPECT_EQ(ierr, -4);

  // Point by point: stored once, by the last call.
  resetPrec74Capture();
  const Int ip[3] = {2, 3, 1};
  for (Int isp = 1; isp <= 3; ++isp) {
    const Real v[2] = {Real(isp), Real(10 * isp)};
    VSTR74("RVSTRESS", 5, 1, 9, 0, isp, 3, 2, ip, v, 20, rec.data(), ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(prec74Capture.records.size(), isp == 3 ? 1u : 0u);
  }
  EXPECT_EQ(prec74Capture.records[0].words,
            (std::vector<Real>{11, 5, 1, 1, 9, 3, 30, 1, 10, 2, 20}));
  // Point numbers 0 and below -1 are refused.
  for (Int bad : {0, -2}) {
    const Real v[2] = {};
    VSTR74("RVSTRESS", 5, 1, 9, 0, bad, 3, 2, ip, v, 20, rec.data(), ierr);
    EXPECT_EQ(ierr, -4) << bad;
  }
  EXPECT_TRUE(anyEquals(iwLines(), "*** ERROR RETURN FROM VSTR74"));

  // A triangle rule the results file cannot picture: packed points and the warning.
  Int noi = 9, noj = 9;
  TRIC74(5, 7, ipoint, ixpos, ncut, noj, noi, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(std::vector<Int>(ixpos, ixpos + 6), (std::vector<Int>{1, 5, 9, 13, 17, 21}));
  EXPECT_EQ(noi, 6);
  EXPECT_EQ(noj, 1);
  bool found = false;
  // The print file's lines carry the carriage-control column in front of the text.
  for (const auto& l : printLines())
    if (l.rfind("    The integration parameter N1 is ", 0) == 0)
      found = l.size() >= 40 && l.substr(1 + 36, 3) == "  5";
  EXPECT_TRUE(found);
  TRIC74(1, 6, ipoint, ixpos, ncut, noj, noi, ierr);
  EXPECT_EQ(ierr, -3);

  // Shared transformation matrices.
  std::vector<Real> t = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0.00005, 0, 0, 1, 0, 0, 0, 1,
                         0, 1, 0, 1, 0, 0, 0, 0, 1};
  Int iptr[2] = {}, ntra = 0, index = 0;
  TRFD78(index, ntra, t.data(), 1, iptr, 2);
  EXPECT_EQ(index, 1);
  TRFD78(index, ntra, t.data(), 10, iptr, 2);
  EXPECT_EQ(index, 1);
  TRFD78(index, ntra, t.data(), 19, iptr, 2);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(ntra, 2);
}

TEST_F(ElementForces, ResultMatricesAreReleasedOnlyUnderTheOutputSelection) {
  createElementType(1, 0, 0);
  createElementType(3, 60, 1, 1);
  // The global ODIS data: ten switches on matrix-data file 2.
  Int file = 2;
  const Int address = IAMD03(file, 11);
  auto odis = [&](Real word5) {
    const Real values[11] = {10, 0, 0, 0, 0, word5, 0, 0, 0, 0, 0};
    Int ipt = address;
    MAWT02(file, ipt, 11, values);
    const Int triple[3] = {file, address, 11};
    Int ip = 1 + 3 * (42 - 1);
    NCDW01(56, ip, 3, triple);
  };
  std::vector<Int> rec(16);
  for (Int w = 1; w <= 16; ++w) rec[w - 1] = writeSupermatrix(5, {1, 2}, {1, 2}, {Real(w)});
  const Int at = storeMacd(rec);
  const Int ipmpac = IACD03(66, 1);
  putWord(66, ipmpac, at);
  Int ierr = 0;
  odis(0.0);
  RBMC78(3, 1, ipmpac, ierr);
  ASSERT_EQ(ierr, 0);
  for (Int w = 1; w <= 16; ++w) EXPECT_EQ(macdWord(at, w), rec[w - 1]) << "word " << w;
  odis(1.0);
  for (int pass = 0; pass < 2; ++pass) {
    RBMC78(3, 1, ipmpac, ierr);
    ASSERT_EQ(ierr, 0);
    for (Int w = 1; w <= 16; ++w) {
      const bool released = w == 5 || w == 7 || w == 13 || w == 14 || w == 15;
      EXPECT_EQ(macdWord(at, w), released ? 0 : rec[w - 1]) << "word " << w << " pass " << pass;
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
