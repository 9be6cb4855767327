// Solid stresses in the retracking against closed forms: a linear displacement field u = A·x
// on a distorted 8-node and 20-node hexahedron gives σ = D·sym(A) at every stress point; free
// thermal expansion with its initial strains gives σ = 0; turning element and field together
// keeps σ's invariants. The frame's records, complex pairs and refusals; the Gauss grids that
// GELSTRP records choose and their internal coordinates; element nodal forces R = K·V against
// a dense product and the equilibrium of an unloaded element.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "stress_frame_fixture.hpp"
#include "common/element_type_fixture.hpp"
#include "common/property_index.hpp"
#include "control/interim_registry.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/beam_load_records.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "prec74_capture.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "retracking/element_nodal_forces.hpp"
#include "retracking/hexahedron_stresses.hpp"
#include "retracking/internal_coordinates.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_choices.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class HexahedronStresses : public SolidFixture {};
class StressFrame : public SolidFixture {};
class StressPointCoordinates : public SolidFixture {};

TEST_F(HexahedronStresses, LinearFieldGivesHookesStressAtEveryPoint) {
  // Patch test: u = A·x + c on a distorted brick; both elements reproduce σ = D·sym(A) (closed
  // form) at each of their 8 points; two result cases (A and 2A) in two column partitions. With
  // the element loop's node records kept and without.
  const Mat3 A = {{{1.0e-3, 2.0e-4, -3.0e-4}, {-1.0e-4, -5.0e-4, 4.0e-4}, {2.5e-4, 1.5e-4, 7.0e-4}}};
  Mat3 A2 = A;
  for (auto& r : A2)
    for (Real& v : r) v *= 2;
  for (const auto& [eltyp, kept] : {std::pair<Int, bool>{21, false}, {20, false}, {21, true}, {20, true}}) {
    SCOPED_TRACE(std::string(eltyp == 21 ? "LHEX" : "IHEX") + (kept ? ", node records kept" : ""));
    std::optional<LoopLookupCacheScope> keep;
    if (kept) keep.emplace();
    resetPrec74Capture();
    const auto xyz = geometry(eltyp);
    const Int nnod = static_cast<Int>(xyz.size()), rows = 3 * nnod;
    nodes(xyz);
    element(eltyp, nnod);
    std::vector<Real> v = field(xyz, A);
    const std::vector<Real> v2 = field(xyz, A2);
    v.insert(v.end(), v2.begin(), v2.end());
    macd(writeSupermatrix(5, {1, rows / 2 + 1, rows + 1}, {1, 2, 3}, v), 0, 0, {1, 2});
    ASSERT_EQ(run(0), 0);
    ASSERT_EQ(prec74Capture.records.size(), 3u);
    for (std::size_t c = 0; c < 2; ++c) {
      const auto want = hooke(c == 0 ? A : A2);
      const auto got = stresses(c + 1);
      ASSERT_EQ(got.size(), 48u);
      const Real scale = std::abs(want[2]);
      for (std::size_t p = 0; p < 8; ++p)
        for (std::size_t q = 0; q < 6; ++q)
          EXPECT_NEAR(got[6 * p + q], want[q], 1e-12 * scale) << "case " << c + 1 << " point " << p + 1 << " component " << q + 1;
    }
  }
}

TEST_F(HexahedronStresses, FreeThermalExpansionIsStressFree) {
  // ε0 = αT·I at every node (6 rows a node) and V of the free expansion u = αT·x: σ = 0; the
  // same V without the initial strains gives the hydrostatic E·αT/(1 - 2ν).
  const Real t = 100.0, e0 = kAlpha * t;
  const Mat3 A = {{{e0, 0, 0}, {0, e0, 0}, {0, 0, e0}}};
  for (Int eltyp : {21, 20}) {
    SCOPED_TRACE(eltyp == 21 ? "LHEX" : "IHEX");
    const auto xyz = geometry(eltyp);
    const Int nnod = static_cast<Int>(xyz.size());
    nodes(xyz);
    element(eltyp, nnod);
    std::vector<Real> eps;
    for (Int n = 0; n < nnod; ++n) eps.insert(eps.end(), {e0, e0, e0, 0, 0, 0});
    const Int vm = writeSupermatrix(5, {1, 3 * nnod + 1}, {1, 2}, field(xyz, A));
    for (bool withStrains : {true, false}) {
      resetPrec74Capture();
      macd(vm, 0, withStrains ? writeSupermatrix(5, {1, 6 * nnod + 1}, {1, 2}, eps) : 0, {1});
      ASSERT_EQ(run(0), 0);
      const auto got = stresses(1);
      const Real hydro = withStrains ? 0.0 : kE * e0 / (1 - 2 * kNu);
      for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], k % 6 < 3 ? hydro : 0.0, 1e-12 * kE * e0) << "word " << k << (withStrains ? " with ε0" : " without");
    }
  }
}

TEST_F(HexahedronStresses, TurningElementAndFieldKeepsTheInvariants) {
  // Q turns about the axis (1, 2, 2)/3 by 0.7 rad; nodes x' = Q x and the field A' = Q A Qᵀ.
  const Mat3 A = {{{1.0e-3, 2.0e-4, -3.0e-4}, {-1.0e-4, -5.0e-4, 4.0e-4}, {2.5e-4, 1.5e-4, 7.0e-4}}};
  const Real n[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3}, c = std::cos(0.7), s = std::sin(0.7);
  Mat3 Q{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Q[i][j] = (i == j ? c : 0.0) + (1 - c) * n[i] * n[j];
  Q[0][1] -= s * n[2], Q[1][0] += s * n[2], Q[0][2] += s * n[1], Q[2][0] -= s * n[1];
  Q[1][2] -= s * n[0], Q[2][1] += s * n[0];
  Mat3 At{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) At[i][j] += Q[i][k] * A[k][l] * Q[j][l];
  for (Int eltyp : {21, 20}) {
    SCOPED_TRACE(eltyp == 21 ? "LHEX" : "IHEX");
    std::vector<Real> sigma[2];
    for (int turned = 0; turned < 2; ++turned) {
      resetPrec74Capture();
      auto xyz = geometry(eltyp);
      if (turned)
        for (auto& p : xyz) {
          const auto q = p;
          for (int i = 0; i < 3; ++i) p[i] = Q[i][0] * q[0] + Q[i][1] * q[1] + Q[i][2] * q[2];
        }
      nodes(xyz);
      element(eltyp, static_cast<Int>(xyz.size()));
      macd(writeSupermatrix(5, {1, 3 * Int(xyz.size()) + 1}, {1, 2}, field(xyz, turned ? At : A)), 0, 0, {1});
      ASSERT_EQ(run(0), 0);
      sigma[turned] = stresses(1);
    }
    const auto want = invariants(hooke(A).data());
    for (std::size_t p = 0; p < 8; ++p) {
      const auto a = invariants(&sigma[0][6 * p]), b = invariants(&sigma[1][6 * p]);
      for (int k = 0; k < 3; ++k) {
        const Real scale = std::pow(std::abs(hooke(A)[2]), k + 1);
        EXPECT_NEAR(a[k], want[k], 1e-11 * scale) << "point " << p + 1 << " invariant " << k + 1;
        EXPECT_NEAR(b[k], want[k], 1e-11 * scale) << "turned, point " << p + 1 << " invariant " << k + 1;
      }
    }
  }
}

TEST_F(HexahedronStresses, NodesWithSixFreedomsGiveTheirTranslations) {
  // Every node carries 6 freedoms in the superelement (48 rows for the LHEX): the rotation rows
  // are skipped and σ is that of the translations.
  const Mat3 A = {{{1.0e-3, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  const auto xyz = geometry(21);
  nodes(xyz, 6);
  element(21, 8);
  macd(writeSupermatrix(5, {1, 25, 49}, {1, 2}, field(xyz, A, 6)), 0, 0, {1});
  ASSERT_EQ(run(0), 0);
  const auto got = stresses(1);
  const auto want = hooke(A);
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k % 6], 1e-12 * want[0]) << k;
}

TEST_F(StressFrame, RecordsAndTableOfAnLhex) {
  // Default points: RDPOINTS of 9 + 32 words (ICOREF 21, grid 2·2·2 as 20202, point i at list
  // word 4i - 3), three result cases with an RVSTRESS of 5 + 48 words each, a heading and 8
  // lines per case numbered by the result column.
  const auto xyz = geometry(21);
  nodes(xyz);
  element(21, 8);
  const Mat3 A = {{{1.0e-3, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  std::vector<Real> v;
  for (int c = 0; c < 3; ++c) {
    const auto f = field(xyz, A);
    v.insert(v.end(), f.begin(), f.end());
  }
  macd(writeSupermatrix(5, {1, 25}, {1, 3, 4}, v), 0, 0, {4, 5, 6});
  ASSERT_EQ(run(2, 1, 5), 0);
  ASSERT_EQ(prec74Capture.records.size(), 4u);
  const auto& p = prec74Capture.records[0];
  EXPECT_EQ(p.name, "RDPOINTS");
  ASSERT_EQ(p.words.size(), 41u);
  EXPECT_EQ(p.words[3], 21.0);
  EXPECT_EQ(p.words[5], 8.0);
  EXPECT_EQ(p.words[6], 20202.0);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(p.words[9 + 4 * i], Real(i + 1));
  for (std::size_t k = 1; k < 4; ++k) {
    EXPECT_EQ(prec74Capture.records[k].name, "RVSTRESS");
    EXPECT_EQ(prec74Capture.records[k].words.size(), 53u);
    EXPECT_EQ(prec74Capture.records[k].words[1], Real(3 + k)) << "IRES";
  }
  const auto lis = printLines();
  EXPECT_EQ(std::count_if(lis.begin(), lis.end(), [](const std::string& l) {
              return l.find(" ELEMENT LOADCASE POINT    X          Y          Z          SIGX       SIGY       SIGZ       TAUXY      TAUXZ      TAUYZ") != std::string::npos;
            }),
            3);
  EXPECT_EQ(std::count_if(lis.begin(), lis.end(), [](const std::string& l) { return l.size() > 5 && l.rfind("   LHEX") == l.size() - 7; }), 24);
  EXPECT_TRUE(anyContains(lis, "     101      3      8 "));
  // Mode shapes: the heading says DDVECTOR; nothing stored with ISTOR 0, the cases not read.
  resetPrec74Capture();
  putWord(80, ipmres + 1, 0);
  ASSERT_EQ(run(2, 0, 1), 0);
  EXPECT_TRUE(prec74Capture.records.empty());
  EXPECT_TRUE(anyContains(printLines(), " ELEMENT DDVECTOR POINT"));
}

TEST_F(StressFrame, ComplexPairGivesOneRecordWithBothParts) {
  // Columns 1 and 2 are the real and imaginary part of case 7: one RVSTRESS of 5 + 2·6·8 = 101
  // words (more than the 100 of a fixed buffer), values alternating; the table shows blocks 1
  // and 2. An IHEX of 4·4·4 points needs 5 + 2·6·64 = 773 words.
  const Mat3 A = {{{1.0e-3, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  Mat3 B = A;
  B[0][0] = -2.0e-3;
  for (Int eltyp : {21, 20}) {
    SCOPED_TRACE(eltyp == 21 ? "LHEX" : "IHEX");
    resetPrec74Capture();
    const auto xyz = geometry(eltyp);
    const Int nnod = static_cast<Int>(xyz.size());
    nodes(xyz);
    element(eltyp, nnod, eltyp == 20 ? 3 : 0);
    if (eltyp == 20) {
      selectResultsFile();
      index.add({11, 3, 59, {3, 1, 4, 4, 4}});
      setControlArray(1, 81, {150});
    }
    std::vector<Real> v = field(xyz, A);
    const auto b = field(xyz, B);
    v.insert(v.end(), b.begin(), b.end());
    macd(writeSupermatrix(5, {1, 3 * nnod + 1}, {1, 2, 3}, v), 0, 0, {7, -7});
    ASSERT_EQ(run(2, 1, 5), 0);
    ASSERT_EQ(prec74Capture.records.size(), 2u) << "RDPOINTS and one RVSTRESS";
    const Int nsp = eltyp == 20 ? 64 : 8;
    const auto& w = prec74Capture.records[1].words;
    ASSERT_EQ(Int(w.size()), 5 + 12 * nsp);
    EXPECT_EQ(w[0], Real(5 + 12 * nsp));
    EXPECT_EQ(w[1], 7.0);
    const Real sx = hooke(A)[0];
    EXPECT_NEAR(w[5], sx, 1e-9 * sx) << "real SIGX";
    EXPECT_NEAR(w[6], -2 * sx, 1e-9 * sx) << "imaginary SIGX";
    const auto lis = printLines();
    EXPECT_TRUE(anyContains(lis, "     101      1      1 "));
    EXPECT_TRUE(anyContains(lis, "     101      2      1 "));
  }
}

TEST_F(StressFrame, RefusalsStopBeforeTheirReads) {
  // Each refusal gives its flag and the error block on IW, and stores nothing.
  const auto xyz = geometry(21);
  nodes(xyz);
  const Int vm = writeSupermatrix(5, {1, 25}, {1, 2}, std::vector<Real>(24, 0.0));
  const Int eps = writeSupermatrix(5, {1, 49}, {1, 2, 3}, std::vector<Real>(96, 0.0));
  const Int tall = writeSupermatrix(5, {1, 26}, {1, 2}, std::vector<Real>(25, 0.0));
  const Int square = writeSupermatrix(4, {1, 25}, {}, std::vector<Real>(576, 0.0));
  const struct {
    const char* what;
    int word;  // GELM word changed (0-based), -1 none
    Real value;
    Int v, eps, niwork, flag;
  } cases[] = {
      {"GELM of another element", 1, 2, vm, 0, 0, -2},
      {"node beyond the node table", 6, 9, vm, 0, 0, -2},
      {"node number 0", 4, 0, vm, 0, 0, -2},
      {"no material", 13, 0, vm, 0, 0, -3},
      {"initial strains of other columns", -1, 0, vm, eps, 0, -6},
      {"V not rectangular", -1, 0, square, 0, 0, -6},
      {"V of 25 rows", -1, 0, tall, 0, 0, -7},
      {"NIWORK too small", -1, 0, vm, 0, 10, -25},
  };
  for (const auto& c : cases) {
    resetPrec74Capture();
    element(21, 8);
    if (c.word >= 0) gelm[static_cast<std::size_t>(c.word)] = c.value;
    macd(c.v, 0, c.eps, {1, 2});
    const Int keep = safe.NIWORK();
    if (c.niwork > 0) safe.NIWORK() = c.niwork;
    const auto before = iwLines().size();
    EXPECT_EQ(run(), c.flag) << c.what;
    safe.NIWORK() = keep;
    EXPECT_TRUE(prec74Capture.records.empty()) << c.what;
    const auto iw = iwLines();
    const std::vector<std::string> after(iw.begin() + static_cast<std::ptrdiff_t>(before), iw.end());
    EXPECT_TRUE(anyContains(after, " *** ERROR RETURN FROM SVLH78")) << c.what;
    EXPECT_TRUE(anyContains(after, "     ERROR FLAG =" + std::string(c.flag <= -10 ? 2 : 3, ' ') + std::to_string(c.flag))) << c.what;
  }
}

TEST_F(StressFrame, ColumnPartitionsGatherTheirRowPartitions) {
  // A 5 x 3 displacement matrix a(i, j) = 10 i + j in row partitions of 2 and 3 rows and column
  // partitions of 2 and 1 columns: a column partition comes back column after column, each
  // column with its rows in order, whatever blocks it is stored in.
  std::vector<Real> a;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 5; ++i) a.push_back(10.0 * i + j);
  FrameMatrix m;
  ASSERT_EQ(frameMatrix(writeSupermatrix(5, {1, 3, 6}, {1, 3, 4}, a), m), 0);
  const struct {
    Int col, cp, place;
  } places[] = {{1, 1, 0}, {2, 1, 1}, {3, 2, 0}};
  for (const auto& p : places) {
    Int cp = 0, place = -1;
    frameColumnPlace(m, p.col, cp, place);
    EXPECT_EQ(cp, p.cp) << "column " << p.col;
    EXPECT_EQ(place, p.place) << "column " << p.col;
  }
  const struct {
    Int cp, first, width;  // first column (0-based) and columns of the partition
  } partitions[] = {{1, 0, 2}, {2, 2, 1}};
  for (const auto& p : partitions) {
    std::vector<Real> out(10, -1.0);
    ASSERT_EQ(frameColumnPartition(m, p.cp, out.data(), 10), 5) << "partition " << p.cp;
    for (Int k = 0; k < 5 * p.width; ++k)
      EXPECT_EQ(out[static_cast<std::size_t>(k)], a[static_cast<std::size_t>(5 * p.first + k)]) << "partition " << p.cp << " word " << k;
  }
  std::vector<Real> out(10, -1.0);
  EXPECT_EQ(frameColumnPartition(m, 1, out.data(), 9), -7) << "room for less than the partition";
  // The block of the lower rows of the first column partition not stored: zeros there.
  m.ma[3] = 0;
  ASSERT_EQ(frameColumnPartition(m, 1, out.data(), 10), 5);
  const std::vector<Real> expected = {11, 21, 0, 0, 0, 12, 22, 0, 0, 0};
  EXPECT_EQ(out, expected);
}

TEST_F(StressPointCoordinates, GridsOfGelstrpAndTheirRecords) {
  // ICGP74 against the abscissae of the Gauss rules: an IHEX asking 3, 2, 4 points and an LHEX
  // asking 2; each record is written once per ICOREF.
  selectResultsFile();
  index.add({11, 3, 59, {3, 1, 3, 2, 4}});
  index.add({11, 4, 59, {4, 1, 2, 0, 0}});
  setControlArray(1, 81, {150, 151, 151});
  struct Case {
    Int ise, eltyp, istrpo, ni, nj, nk, icoref;
    std::vector<Real> record;
  } cases[] = {
      {1, 20, 3, 3, 2, 4, 150,
       {12, 150, 0, -0.8611363115940526, -0.33998104358485626, 0.33998104358485626,
        0.8611363115940526, -kG, kG, -0.7745966692414834, 0, 0.7745966692414834}},
      {2, 21, 4, 2, 2, 2, 151, {9, 151, 0, -kG, kG, -kG, kG, -kG, kG}},
  };
  for (const auto& c : cases) {
    Int icoref = -9, ni = 0, nj = 0, nk = 0, ierr = 9;
    ICGP74(1, c.ise, c.eltyp, c.istrpo, 1, icoref, ni, nj, nk, ierr);
    EXPECT_EQ(ierr, 0) << c.eltyp;
    EXPECT_EQ((std::array<Int, 4>{ni, nj, nk, icoref}), (std::array<Int, 4>{c.ni, c.nj, c.nk, c.icoref}));
    std::array<Real, 20> rec{};
    Int nwg = 0, st = 0;
    const Int ref[1] = {c.icoref};
    GRES73_D("RDIELCOR", nwg, ref, 1, rec.data(), 20, st);
    ASSERT_EQ(st, 0) << c.icoref;
    ASSERT_EQ(nwg, Int(c.record.size()));
    for (std::size_t k = 0; k < c.record.size(); ++k)
      EXPECT_NEAR(rec[k], c.record[k], 1e-7) << "ICOREF " << c.icoref << " word " << k + 1;  // stored in single precision
  }
  // A second element of the same choice finds the record: nothing more is written.
  Int icoref = 0, ni = 0, nj = 0, nk = 0, ierr = 9, nrec = 0, nref = 0, st = 0;
  Int extent[3] = {};
  GNRC73("RDIELCOR", nrec, extent, nref, st);
  const Int before = nrec;
  ICGP74(1, 3, 21, 4, 1, icoref, ni, nj, nk, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(icoref, 151);
  GNRC73("RDIELCOR", nrec, extent, nref, st);
  EXPECT_EQ(nrec, before);
  // Without storing, the grid alone (ICOREF 0).
  ICGP74(1, 1, 20, 3, 0, icoref, ni, nj, nk, ierr);
  EXPECT_EQ((std::array<Int, 5>{ierr, icoref, ni, nj, nk}), (std::array<Int, 5>{0, 0, 3, 2, 4}));
  // While the element loop keeps its lookups, the record found is taken as there (nothing
  // written, twice over), on the results file it was found on only: another results file
  // gets a record of its own.
  const LoopLookupCacheScope keep;
  for (int element = 0; element < 2; ++element) {
    ICGP74(1, 3, 21, 4, 1, icoref, ni, nj, nk, ierr);
    EXPECT_EQ((std::array<Int, 2>{ierr, icoref}), (std::array<Int, 2>{0, 151})) << element;
    GNRC73("RDIELCOR", nrec, extent, nref, st);
    EXPECT_EQ(nrec, before) << element;
  }
  Int in = 3, out = 3;
  SRES73(in, "KELDAT", out, "KELDAT", 0, st);
  ASSERT_TRUE(st == 0 || st == 7341) << "SRES73 " << st;
  const Int sizes[2] = {200, 0};
  PTAB73("RDIELCOR", sizes, 1, st);
  ASSERT_GE(st, 0) << "PTAB73";
  ICGP74(1, 3, 21, 4, 1, icoref, ni, nj, nk, ierr);
  EXPECT_EQ(ierr, 0);
  std::array<Real, 20> rec{};
  Int nwg = 0;
  const Int ref[1] = {151};
  GRES73_D("RDIELCOR", nwg, ref, 1, rec.data(), 20, st);
  EXPECT_EQ(st, 0) << "the record on the second results file";
  EXPECT_EQ(nwg, 9);
}

TEST_F(StressPointCoordinates, DoubtfulChoicesFallBackToTheDefaults) {
  // Flag, then the warning and the defaults 2·2·2 with ICOREF the type; the data handling
  // flag is cleared.
  selectResultsFile();
  index.add({11, 3, 59, {3, 1, 4, 0, 0}});   // LHEX: 4 points
  index.add({11, 4, 59, {4, 2, 2, 2, 2}});   // selector 2
  index.add({11, 6, 59, {6, 1, 5, 1, 1}});   // IHEX: 5 points
  index.add({11, 7, 18, {7, kE, kNu}});      // not a GELSTRP record
  setControlArray(1, 81, {150});
  const struct {
    const char* what;
    Int eltyp, istrpo, flag;
  } cases[] = {
      {"LHEX asking 4 points", 21, 3, 4}, {"selector 2", 21, 4, 4},      {"IHEX asking 5", 20, 6, 4},
      {"no such record", 20, 9, 3},        {"another record type", 20, 7, 3}, {"a tetrahedron", 31, 3, 6},
  };
  for (const auto& c : cases) {
    Int icoref = 0, ni = 0, nj = 0, nk = 0, ierr = 0;
    const auto before = iwLines().size();
    ICGP74(1, 1, c.eltyp, c.istrpo, 1, icoref, ni, nj, nk, ierr);
    EXPECT_EQ(ierr, c.flag) << c.what;
    EXPECT_EQ((std::array<Int, 4>{ni, nj, nk, icoref}), (std::array<Int, 4>{2, 2, 2, c.eltyp})) << c.what;
    EXPECT_EQ(safe.IERR(), 0) << c.what;
    const auto iw = iwLines();
    const std::vector<std::string> after(iw.begin() + static_cast<std::ptrdiff_t>(before), iw.end());
    EXPECT_TRUE(anyContains(after, " *** WARNING FROM ICGP74")) << c.what;
    EXPECT_TRUE(anyContains(after, "     ERROR FLAG =    " + std::to_string(c.flag))) << c.what;
    EXPECT_TRUE(anyContains(after, "ERROR RECOVERY TRIED. DEFAULT STRESS POINTS USED.")) << c.what;
  }
  // The stress routine carries on with the defaults: 8 points, ICOREF 21, a positive flag.
  resetPrec74Capture();
  const auto xyz = geometry(21);
  nodes(xyz);
  element(21, 8, 3);
  macd(writeSupermatrix(5, {1, 25}, {1, 2}, std::vector<Real>(24, 0.0)), 0, 0, {1});
  EXPECT_EQ(run(0), 4);
  ASSERT_EQ(prec74Capture.records.size(), 2u);
  EXPECT_EQ(prec74Capture.records[0].words[3], 21.0);
  EXPECT_EQ(prec74Capture.records[0].words[5], 8.0);
}

TEST_F(StressPointCoordinates, TetrahedronPointsAndTheirLists) {
  // ICVT74 for 1, 4 and 5 points: a point of volume coordinates L lies at x = L2 - L1, y = L3 -
  // L1 - L2 - L4/3, z = 2·L4 - 1 on the reference tetrahedron (closed form); the lists hold the
  // distinct z, y, x values ascending. ISE 0 gives the default 4 points under ICOREF 31.
  selectResultsFile();
  index.add({11, 1, 59, {1, 1, 1, 0, 0}});
  index.add({11, 4, 59, {4, 1, 4, 0, 0}});
  index.add({11, 5, 59, {5, 1, 5, 0, 0}});
  index.add({11, 3, 59, {3, 1, 3, 0, 0}});
  setControlArray(1, 81, {160, 161, 162, 163});
  const Real a = 0.585410196625, b = 0.138196601125, t = 1.0 / 3;
  const struct {
    Int ise, istrpo, nstrp, icoref;
    std::vector<Real> z, y, x;
  } cases[] = {
      {1, 1, 1, 160, {-0.5}, {-t}, {0}},
      {2, 4, 4, 161, {2 * b - 1, 2 * a - 1}, {-a - b / 3, -b - a / 3, a - 2 * b - b / 3}, {b - a, 0, a - b}},
      {3, 5, 5, 162, {-2 * t, -0.5, 0}, {-5.0 / 9, -t, 1.0 / 9}, {-t, 0, t}},
      {0, 0, 4, 31, {2 * b - 1, 2 * a - 1}, {-a - b / 3, -b - a / 3, a - 2 * b - b / 3}, {b - a, 0, a - b}},
  };
  for (const auto& c : cases) {
    Int icoref = 0, nstrp = 0, ierr = 9;
    ICVT74(1, c.ise, 31, c.istrpo, 1, icoref, nstrp, ierr);
    EXPECT_EQ(ierr, 0) << c.nstrp;
    EXPECT_EQ(nstrp, c.nstrp);
    EXPECT_EQ(icoref, c.icoref);
    std::array<Real, 20> rec{};
    Int nwg = 0, st = 0;
    const Int ref[1] = {c.icoref};
    GRES73_D("RDIELCOR", nwg, ref, 1, rec.data(), 20, st);
    ASSERT_EQ(st, 0) << c.icoref;
    std::vector<Real> want = {0, Real(c.icoref), 0};
    for (const auto* l : {&c.z, &c.y, &c.x}) want.insert(want.end(), l->begin(), l->end());
    want[0] = Real(want.size());
    ASSERT_EQ(nwg, Int(want.size())) << c.icoref;
    for (std::size_t k = 0; k < want.size(); ++k)
      EXPECT_NEAR(rec[k], want[k], 1e-7) << "ICOREF " << c.icoref << " word " << k + 1;
  }
  // Three points are refused with the lines of the T-file error: the default 4 points.
  Int icoref = 0, nstrp = 0, ierr = 0;
  ICVT74(1, 4, 31, 3, 1, icoref, nstrp, ierr);
  EXPECT_EQ((std::array<Int, 3>{ierr, nstrp, icoref}), (std::array<Int, 3>{4, 4, 31}));
  const auto lis = printLines();
  EXPECT_TRUE(anyContains(lis, " *** ERROR in Input T-file"));
  EXPECT_TRUE(anyContains(lis, "     Specified number of stress points =  3 in GELSTRP record with ref. no. =     3"));
  EXPECT_TRUE(anyContains(lis, "     Default number of stress points (=4) will be used"));
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING FROM ICVT74"));
}

TEST_F(StressPointCoordinates, ShellAndPrismRecords) {
  // ICMS74 of a layered quadrilateral (LCQS) with ζ = ±1/√3 and layers of 20, 50 and 30 %: each
  // layer maps ζ to (ζ - 1)·t + 2·c - 1 (hand calculation), then the in-plane lists Y, X and
  // the layers' lower boundaries with NZ; L = 3 + 6 + 4 + 6 = 19.
  const Real zq[2] = {-kG, kG}, xq[2] = {-0.5, 0.5}, yq[2] = {-0.25, 0.75}, thick[3] = {20, 50, 30};
  std::array<Real, 40> rec{};
  Int ierr = 9;
  ICMS74(1, 35, 0, 120, xq, 2, yq, 2, zq, 2, thick, 3, rec.data(), ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(prec74Capture.records.size(), 1u);
  const std::vector<Real> want = {19, 120, 0, -0.91547, -0.68453, -0.38868, 0.18868, 0.52680,
                                  0.87321, -0.25, 0.75, -0.5, 0.5, -1, 2, -0.6, 2, 0.4, 2};
  const auto& w = prec74Capture.records[0].words;
  ASSERT_EQ(w.size(), want.size());
  EXPECT_EQ(prec74Capture.records[0].references, (std::vector<Int>{120}));
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(w[k], want[k], 1e-5) << "word " << k + 1;  // five decimals
  // IWRITE 0: the through-thickness part only, nothing stored.
  rec.fill(0.0);
  ICMS74(0, 35, 0, 120, xq, 2, yq, 2, zq, 2, thick, 3, rec.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(prec74Capture.records.size(), 1u);
  EXPECT_NEAR(rec[3], -0.91547, 5e-6);
  EXPECT_EQ(rec[9], 0.0);
  // INCM74: one point through the thickness is refused; an SCQS of 3 points numbers its
  // choice 101 + 1 and stores a record of 3 + 3 + 4 words.
  Int icoref = 0;
  const Real z3[3] = {-0.7745966692414834, 0, 0.7745966692414834};
  INCM74(1, 0, 28, 0, xq, 2, yq, 2, zq, 1, nullptr, 0, 0, rec.data(), icoref, ierr);
  EXPECT_EQ(ierr, -5);
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM INCM74"));
  selectResultsFile();
  INCM74(1, 1, 28, 0, xq, 2, yq, 2, z3, 3, nullptr, 0, 0, rec.data(), icoref, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(icoref, 102);
  ASSERT_EQ(prec74Capture.records.size(), 2u);
  EXPECT_EQ(prec74Capture.records[1].words.size(), 10u);
}

TEST_F(StressPointCoordinates, LayersOfALayeredShellThroughTheThickness) {
  // ICMS74 of a layered quadrilateral (LCQS) with ζ = ±1/√3 in each layer: layer k of t per
  // cent with its upper boundary at c per cent maps ζ to (ζ - 1)·t + 2·c - 1 (hand
  // calculation), and the record ends with each layer's lower boundary 2·(c - t) - 1 and NZ.
  const Real zq[2] = {-kG, kG}, xq[2] = {-0.5, 0.5}, yq[2] = {-0.25, 0.75};
  const struct {
    const char* name;
    Real thick[3];
    std::vector<Real> positions, lower;
  } cases[] = {
      {"20/30/50", {20, 30, 50}, {-0.91547, -0.68453, -0.47321, -0.12679, 0.21132, 0.78868}, {-1, -0.6, 0.0}},
      {"20/50/30", {20, 50, 30}, {-0.91547, -0.68453, -0.38868, 0.18868, 0.52680, 0.87321}, {-1, -0.6, 0.4}},
  };
  Int icoref = 120;
  for (const auto& c : cases) {
    resetPrec74Capture();
    std::array<Real, 40> rec{};
    Int ierr = 9;
    ICMS74(1, 35, 0, ++icoref, xq, 2, yq, 2, zq, 2, c.thick, 3, rec.data(), ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    ASSERT_EQ(prec74Capture.records.size(), 1u) << c.name;
    const auto& w = prec74Capture.records[0].words;
    ASSERT_EQ(w.size(), 19u) << c.name;
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(w[3 + k], c.positions[k], 1e-5) << c.name << " position " << k + 1;
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(w[13 + 2 * k], c.lower[k], 1e-5) << c.name << " layer " << k + 1;
      EXPECT_EQ(w[14 + 2 * k], 2.0) << c.name << " layer " << k + 1;
    }
  }
}

TEST_F(StressPointCoordinates, PrismPointsOverLevels) {
  // ICVP74: an IPRI of 7 points on 3 levels gives the three Gauss abscissae, then y = 1 - 2·(L1
  // + L2) and x = L2 - L1 of the seven-point rule's distinct values, each list ascending (L =
  // 3 + 3 + 10); a TPRI asking 3 levels and an IPRI asking 4 fall back to the defaults; the
  // default IPRI record (ISE 0) is 3 + 2 + 6 words.
  selectResultsFile();
  index.add({11, 3, 59, {3, 1, 7, 3, 0}});
  index.add({11, 4, 59, {4, 1, 1, 3, 0}});
  index.add({11, 5, 59, {5, 1, 4, 4, 0}});
  setControlArray(1, 81, {170});
  std::array<Real, 20> arr{};
  Int icoref = 0, nstrp = 0, nstrze = 0, ierr = 9;
  ICVP74(1, 1, 30, 3, 1, 20, arr.data(), icoref, nstrp, nstrze, ierr);
  EXPECT_EQ((std::array<Int, 4>{ierr, icoref, nstrp, nstrze}), (std::array<Int, 4>{0, 170, 7, 3}));
  ASSERT_EQ(prec74Capture.records.size(), 1u);
  const auto& w = prec74Capture.records[0].words;
  ASSERT_EQ(w.size(), 16u);
  EXPECT_NEAR(w[3], -0.7745966692414834, 1e-15);
  const Real a1 = 0.05971587178976982, b1 = 0.4701420641051151;
  const Real a2 = 0.7974269853530873, b2 = 0.10128650732345634;
  const Real y[5] = {1 - 4 * b1, 1 - 2 * (a2 + b2), -1.0 / 3, 1 - 2 * (a1 + b1), 1 - 4 * b2};
  const Real x[5] = {b2 - a2, a1 - b1, 0, b1 - a1, a2 - b2};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(w[6 + k], y[k], 1e-15) << "y " << k;
    EXPECT_NEAR(w[11 + k], x[k], 1e-15) << "x " << k;
  }
  const struct {
    Int eltyp, istrpo, nstrp;
  } doubtful[] = {{32, 4, 1}, {30, 5, 4}};
  for (const auto& c : doubtful) {
    ICVP74(1, 1, c.eltyp, c.istrpo, 1, 20, arr.data(), icoref, nstrp, nstrze, ierr);
    EXPECT_EQ((std::array<Int, 4>{ierr, icoref, nstrp, nstrze}), (std::array<Int, 4>{4, c.eltyp, c.nstrp, 2})) << c.eltyp;
  }
  EXPECT_TRUE(anyContains(iwLines(), "     ERROR RECOVERY TRIED. DEFAULT STRESS POINTS USED."));
  resetPrec74Capture();
  icoref = 30, nstrp = 4, nstrze = 2;
  ICVP74(1, 0, 30, 0, 1, 20, arr.data(), icoref, nstrp, nstrze, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(prec74Capture.records.size(), 1u);
  const std::vector<Real> def = {11, 30, 0, -kG, kG, -0.6, -1.0 / 3, 0.2, -0.4, 0, 0.4};
  ASSERT_EQ(prec74Capture.records[0].words.size(), def.size());
  for (std::size_t k = 0; k < def.size(); ++k) EXPECT_NEAR(prec74Capture.records[0].words[k], def[k], 1e-15) << k;
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// An LHEX as basic element 2 of superelement 1 with its stiffness K from its kernel (two row
// partitions of 12 freedoms), for the element nodal forces.
class NodalForceFixture : public SolidFixture {
 protected:
  void SetUp() override {
    SolidFixture::SetUp();
    resetFili81State();
    createElementType(2, 0, 0);
    xyz = geometry(21);
    nodes(xyz);
    element(21, 8);
    Real D[36] = {};
    const Real lambda = kE * kNu / ((1 + kNu) * (1 - 2 * kNu)), mu = kE / (2 * (1 + kNu));
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) D[i + 6 * j] = lambda;
      D[i + 6 * i] += 2 * mu;
      D[(i + 3) + 6 * (i + 3)] = mu;
    }
    Real X[8], Y[8], Z[8];
    for (int i = 0; i < 8; ++i) X[i] = xyz[i][0], Y[i] = xyz[i][1], Z[i] = xyz[i][2];
    std::vector<Real> A1(216), A2(81), ekk(1089), db(198);
    K.assign(576, 0.0);
    Int f = 0;
    LHEX31(K.data(), A1.data(), A2.data(), D, X, Y, Z, 2, 1, ekk.data(), db.data(), 1, safe.IW(), 0, f);
    ASSERT_EQ(f, 0);
    setMpcdWord(2, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 13, 25}, {}, K));
  }
  // R = K·V column by column (a plain dense product).
  std::vector<Real> dense(const std::vector<Real>& v) const {
    const std::size_t nc = v.size() / 24;
    std::vector<Real> r(24 * nc, 0.0);
    for (std::size_t c = 0; c < nc; ++c)
      for (std::size_t i = 0; i < 24; ++i)
        for (std::size_t j = 0; j < 24; ++j) r[i + 24 * c] += K[i + 24 * j] * v[j + 24 * c];
    return r;
  }
  Int run(Int iprint = 2, Int istor = 1) {
    Int ierr = 0, ipwcom = 0;
    ELNF78(1, 0, 1, iprint, istor, ipmpac, gelm.data(), static_cast<Int>(gelm.size()), ipmres,
           5, ipwcom, ierr);
    return ierr;
  }
  std::vector<std::array<Real, 3>> xyz;
  std::vector<Real> K;
};

class ElementNodalForces : public NodalForceFixture {};

TEST_F(ElementNodalForces, ForcesAreStiffnessTimesDisplacements) {
  // Two result cases of arbitrary displacements in two row and two column partitions: each
  // RVELNFOR record (5 + 24 words) holds K·V of the dense product, and the forces of the
  // unloaded element are in equilibrium: ΣF = 0 and Σ r×F = 0 within 1e-9·|F|.
  std::vector<Real> v(48);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = 1e-4 * std::sin(1.3 * Real(k) + 0.4);
  macd(writeSupermatrix(5, {1, 13, 25}, {1, 2, 3}, v), 0, 0, {3, 4});
  ASSERT_EQ(run(), 0);
  const auto want = dense(v);
  ASSERT_EQ(prec74Capture.records.size(), 2u);
  for (std::size_t c = 0; c < 2; ++c) {
    const auto& w = prec74Capture.records[c].words;
    EXPECT_EQ(prec74Capture.records[c].name, "RVELNFOR");
    ASSERT_EQ(w.size(), 29u);
    EXPECT_EQ((std::vector<Real>(w.begin(), w.begin() + 5)), (std::vector<Real>{29, Real(3 + c), 1, 0, 1}));
    Real norm = 0, sum[3] = {}, moment[3] = {};
    for (std::size_t i = 0; i < 24; ++i) norm = std::max(norm, std::abs(want[i + 24 * c]));
    for (std::size_t i = 0; i < 24; ++i)
      EXPECT_NEAR(w[5 + i], want[i + 24 * c], 1e-12 * norm) << "case " << c + 1 << " row " << i + 1;
    for (std::size_t n = 0; n < 8; ++n) {
      const Real* F = &w[5 + 3 * n];
      const auto& r = xyz[n];
      for (int q = 0; q < 3; ++q) sum[q] += F[q];
      moment[0] += r[1] * F[2] - r[2] * F[1];
      moment[1] += r[2] * F[0] - r[0] * F[2];
      moment[2] += r[0] * F[1] - r[1] * F[0];
    }
    for (int q = 0; q < 3; ++q) {
      EXPECT_NEAR(sum[q], 0.0, 1e-9 * norm) << "ΣF " << q;
      EXPECT_NEAR(moment[q], 0.0, 1e-9 * norm * 5) << "Σ r×F " << q;
    }
  }
  const auto lis = printLines();
  EXPECT_TRUE(anyContains(lis, " ELEMENT LOADCASE NODE      X          Y          Z           NX         NY         NZ               LHEX"));
  EXPECT_TRUE(anyContains(lis, "     101      4      8 "));
}

TEST_F(ElementNodalForces, ComplexPairTypesOutsideTheTableAndRefusals) {
  // Columns 1 and 2 the parts of case 6: one record of 5 + 48 words, the parts alternating;
  // both blocks printed under case 6.
  std::vector<Real> v(48);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = 1e-4 * std::cos(0.7 * Real(k));
  macd(writeSupermatrix(5, {1, 13, 25}, {1, 3}, v), 0, 0, {6, -6});
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(prec74Capture.records.size(), 1u);
  const auto& w = prec74Capture.records[0].words;
  ASSERT_EQ(w.size(), 53u);
  const auto want = dense(v);
  EXPECT_NEAR(w[5], want[0], 1e-12 * std::abs(want[0]));
  EXPECT_NEAR(w[6], want[24], 1e-12 * std::abs(want[24]));
  const auto lis = printLines();
  EXPECT_EQ(std::count_if(lis.begin(), lis.end(), [](const std::string& l) { return l.find("     101      6      1 ") != std::string::npos; }), 2);
  // ISTOR 0: printed, nothing stored.
  resetPrec74Capture();
  ASSERT_EQ(run(2, 0), 0);
  EXPECT_TRUE(prec74Capture.records.empty());
  // A type outside the table: the warning, flag 1, nothing done; refusals with their flags.
  const struct {
    const char* what;
    int word;
    Real value;
    Int flag;
    const char* line;
  } cases[] = {
      {"a beam", 2, 15, 1, "     ELEMENT TYPE  15 IS NOT IMPLEMENTED."},
      {"GELM of another element", 1, 3, -3, " *** ERROR RETURN FROM ELNF78"},
      {"node beyond the table", 7, 12, -3, " *** ERROR RETURN FROM ELNF78"},
  };
  for (const auto& c : cases) {
    resetPrec74Capture();
    element(21, 8);
    gelm[static_cast<std::size_t>(c.word)] = c.value;
    EXPECT_EQ(run(), c.flag) << c.what;
    EXPECT_TRUE(prec74Capture.records.empty()) << c.what;
    EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.what;
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING FROM ELNF78      ERROR FLAG =    1"));
}

}  // namespace
}  // namespace pelmox::testing
