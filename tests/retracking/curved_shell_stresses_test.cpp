// CurvedShellStresses and CurvedShellStressAxes: the curved-shell stress routines SSQU78 and
// SSCT78 on flat elements in the XY-plane (the curvature on affine ones) (thickness 0.01, E, nu of the fixture) against closed
// forms: a membrane field u = A x gives the plane-stress D·eps at every point; a constant
// curvature kappa (w = -kappa x^2 / 2 with the rotation theta_y = kappa x) gives
// sigma_x = E kappa z / (1 - nu^2) at the height z = zeta t / 2 of each level, sigma_y = nu
// sigma_x; turning element and field together leaves the invariants of every point; the stress
// axes follow the LOCS vector or, where it is normal to the element, a global axis with its mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <cmath>
#include <string>
#include <vector>

#include "elements/numeric_constants.hpp"
#include "retracking/curved_shell_stresses.hpp"
#include "retracking/shell_point_geometry.hpp"
#include "stress_frame_fixture.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kT = 0.01, kF = kE / (1 - kNu * kNu);
using Xyz = std::array<Real, 3>;

// 8-node and 6-node elements in the element's node order, midsides at the middles of the sides.
std::vector<Xyz> quad8(const std::vector<Xyz>& c) {
  std::vector<Xyz> n;
  for (std::size_t k = 0; k < 4; ++k) {
    const Xyz& a = c[k];
    const Xyz& b = c[(k + 1) % 4];
    n.push_back(a);
    n.push_back({0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])});
  }
  return n;
}
std::vector<Xyz> tria6(const std::vector<Xyz>& c) {
  std::vector<Xyz> n = c;
  for (std::size_t k = 0; k < 3; ++k) {
    const Xyz& a = c[k];
    const Xyz& b = c[(k + 1) % 3];
    n.push_back({0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])});
  }
  return n;
}
const std::vector<Xyz> kQuad = quad8({{0.2, 0.1, 0}, {2.1, 0.3, 0}, {2.4, 1.6, 0}, {-0.1, 1.2, 0}});
const std::vector<Xyz> kRect = quad8({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
// A parallelogram: its mapping is affine, so the element holds quadratic fields exactly.
const std::vector<Xyz> kSlanted = quad8({{0.2, 0.1, 0}, {2.1, 0.3, 0}, {2.5, 1.5, 0}, {0.6, 1.3, 0}});
const std::vector<Xyz> kTria = tria6({{0.2, 0.1, 0}, {2.1, 0.3, 0}, {0.9, 1.7, 0}});

// MORSSEL 7 of two orthotropic layers of 50 per cent (as the sandwich strip's).
const std::vector<Real> kTwoLayers = {7, 1, 0, 0, 7850, 2, 50, 0, 2.1e11, 0, 2.1e11, 0, 0, 1.05e11, 0, 0, 0,
                                      8.75e10, 0, 0, 0, 0, 8.75e10, 0, 0, 0, 0, 50, 0, 2.1e11, 0, 2.1e11, 0, 0,
                                      1.05e11, 0, 0, 0, 8.75e10, 0, 0, 0, 0, 8.75e10, 0, 0, 0, 0, 0, 0, 0, 0};

class CurvedShellFixture : public SolidFixture {
 protected:
  void SetUp() override {
    SolidFixture::SetUp();
    const Int at = IACD03(56, 160);  // the structure's command directory: no LOCS
    const std::vector<Int> zeros(160, 0);
    Int ip = at;
    NCDW01(56, ip, 160, zeros.data());
    index.add({6, 1, 9, {1, kT}});
    index.add({1, 7, 25, kTwoLayers});
    selectResultsFile();
    ip83 = IACD03(83, 2);
    putWord(83, ip83, 0);
    putWord(83, ip83 + 1, 0);
  }
  // GELM of a curved shell of type ELTYP over XYZ: material 5, thickness 1, integration data
  // reference INTEG.
  void shell(Int eltyp, const std::vector<Xyz>& xyz, Int integ = 0) {
    nodes(xyz, 6);
    gelm.assign(40, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[2] = Real(eltyp);
    for (std::size_t i = 0; i < xyz.size(); ++i) gelm[4 + i] = Real(i + 1);
    gelm[13] = 5, gelm[19] = Real(integ), gelm[20] = 1;
  }
  // The LOCS vector of the structure.
  void locs(Xyz q) {
    Int file = 1;
    const Int at = IAMD03(file, 5);
    const Real w[5] = {4, 1, q[0], q[1], q[2]};
    Int ip = at;
    MAWT02(1, ip, 5, w);
    const Int entry[3] = {1, at, 4};
    ip = 151;
    NCDW01(56, ip, 3, entry);
  }
  // The layers of an LCQS with BNTRCOS, GSLAYER and integration references 11: GSLPLATE 11 of
  // 0.004 at -0.003 and GSLPLATE 12 of 0.006 at +0.003, both of the MISOSEL 5.
  void twoLayerLaminate() {
    index.add({10, 11, 40, {11, 1, 0, 0, 0, 1, 0, 0, 0, 1}});
    index.add({6, 12, 9, {12, 0.004}});
    index.add({6, 13, 9, {13, 0.006}});
    index.add({7, 11, 108, {11, 1, -0.003}});
    index.add({7, 12, 108, {12, 1, 0.003}});
    index.add({13, 11, 104, {11, 2, 11, 12}});
    index.add({14, 11, 105, {11, 5, 0, 1, 11, 1, 12, 0}});
    index.add({14, 12, 105, {12, 5, 0, 1, 12, 1, 13, 0}});
  }
  // An element of a side-by-side test: its type and nodes.
  struct ShellCase {
    const char* what;
    Int eltyp;
    std::vector<Xyz> xyz;
  };
  // Layered (with twoLayerLaminate's references), single-layer and triangular shells, flat and on
  // the surface z = 0.15 x^2 - 0.1 x y + 0.05 y; with FLATS also the flat single-layer one.
  static std::vector<ShellCase> shellCases(bool flats) {
    auto curved = [](std::vector<Xyz> xyz) {
      for (Xyz& p : xyz) p[2] = 0.15 * p[0] * p[0] - 0.1 * p[0] * p[1] + 0.05 * p[1];
      return xyz;
    };
    std::vector<ShellCase> cases = {{"LCQS flat", 35, kQuad},
                                    {"LCQS curved", 35, curved(kQuad)},
                                    {"SCQS curved", 28, curved(kQuad)},
                                    {"SCTS curved", 26, curved(kTria)}};
    if (flats) cases.push_back({"SCQS flat", 28, kSlanted});
    return cases;
  }
  // NCOL displacement columns for NNOD nodes, every word of its own.
  static std::vector<std::vector<Real>> unevenColumns(std::size_t nnod, std::size_t ncol) {
    std::vector<std::vector<Real>> columns(ncol);
    for (std::size_t k = 0; k < ncol; ++k)
      for (std::size_t q = 0; q < 6 * nnod; ++q)
        columns[k].push_back(1e-3 * std::cos(0.9 * Real(q) + 1.7 * Real(k)) * (q % 6 < 3 ? 1.0 : 3.0));
    return columns;
  }
  // The shell of case C over XYZ, nothing captured yet: an LCQS takes the two-layer laminate.
  void caseShell(const ShellCase& c, const std::vector<Xyz>& xyz) {
    resetPrec74Capture();
    shell(c.eltyp, xyz);
    if (c.eltyp == 35) gelm[13] = 0, gelm[20] = 11, gelm[23] = 11;
  }
  // The records element C stores with COLUMNS as result cases 1, 2, ... and print option IPRINT.
  std::vector<Prec74Record> storedRecords(const ShellCase& c, const std::vector<std::vector<Real>>& columns,
                                          Int iprint) {
    caseShell(c, c.xyz);
    std::vector<Int> res;
    for (std::size_t k = 0; k < columns.size(); ++k) res.push_back(Int(k) + 1);
    displacements(columns, res);
    EXPECT_EQ(run(iprint), 0) << "IPRINT " << iprint;
    return prec74Capture.records;
  }
  // Expects GOT to hold WANT's records, every word bit for bit; the number of them named NAME.
  static Int expectSameRecords(const std::vector<Prec74Record>& got, const std::vector<Prec74Record>& want,
                               const std::string& name) {
    EXPECT_EQ(got.size(), want.size());
    Int named = 0;
    for (std::size_t r = 0; r < want.size() && r < got.size(); ++r) {
      EXPECT_EQ(got[r].name, want[r].name) << "record " << r;
      EXPECT_EQ(got[r].words.size(), want[r].words.size()) << want[r].name;
      const std::size_t n = std::min(got[r].words.size(), want[r].words.size());
      EXPECT_EQ(std::memcmp(got[r].words.data(), want[r].words.data(), n * sizeof(Real)), 0) << want[r].name << " record " << r;
      named += want[r].name == name ? 1 : 0;
    }
    return named;
  }
  // Displacement columns (6 per node) for the result cases RES.
  void displacements(const std::vector<std::vector<Real>>& columns, const std::vector<Int>& res) {
    std::vector<Real> v;
    for (const auto& c : columns) v.insert(v.end(), c.begin(), c.end());
    const Int rows = static_cast<Int>(columns[0].size());
    macd(writeSupermatrix(5, {1, rows + 1}, {1, static_cast<Int>(columns.size()) + 1}, v), 0, 0, res);
  }
  Int run(Int iprint = 0, Int istor = 1, Int istif = 0) {
    Int ierr = 9;
    const bool quad = gelm[2] == 28 || gelm[2] == 29 || gelm[2] == 35;
    (quad ? SSQU78 : SSCT78)(1, 1, iprint, istor, ipmpac, gelm.data(), Int(gelm.size()), ipmres, ip83, istif, 5,
                             xlambi.data(), sig.data(), ierr);
    return ierr;
  }
  // The stored records of NAME, in order.
  std::vector<std::vector<Real>> stored(const std::string& name) {
    std::vector<std::vector<Real>> r;
    for (const auto& rec : prec74Capture.records)
      if (rec.name == name) r.push_back(rec.words);
    return r;
  }
  Int ip83 = 0;
  std::array<Real, 72> xlambi{};
  std::array<Real, 9 * 40> sig{};
};

class CurvedShellStresses : public CurvedShellFixture {};
class CurvedShellStressAxes : public CurvedShellFixture {};

// u = A x, v = B x in the plane, no rotations.
std::vector<Real> membraneField(const std::vector<Xyz>& xyz, const Real (&A)[2][2]) {
  std::vector<Real> v;
  for (const Xyz& p : xyz) v.insert(v.end(), {A[0][0] * p[0] + A[0][1] * p[1], A[1][0] * p[0] + A[1][1] * p[1], 0, 0, 0, 0});
  return v;
}
// w = -kappa x^2 / 2, theta_y = kappa x: constant curvature, no transverse shear.
std::vector<Real> bendingField(const std::vector<Xyz>& xyz, Real kappa) {
  std::vector<Real> v;
  for (const Xyz& p : xyz) v.insert(v.end(), {0, 0, -0.5 * kappa * p[0] * p[0], 0, kappa * p[0], 0});
  return v;
}

// Also as a complex result case (list 1, -1) whose imaginary part (the second column) is -3
// times its real part: one RVSTRESS record of 5 + 10 NSP words, every component's real part
// beside its imaginary part.
TEST_F(CurvedShellStresses, ConstantMembraneStrainGivesDTimesStrainAtEveryPoint) {
  const Real A[2][2] = {{1.0e-3, 2.0e-4}, {-5.0e-4, -4.0e-4}}, B[2][2] = {{-3.0e-3, -6.0e-4}, {1.5e-3, 1.2e-3}};
  const Real ex = A[0][0], ey = A[1][1], g = A[0][1] + A[1][0];
  const Real want[5] = {kF * (ex + kNu * ey), kF * (ey + kNu * ex), kF * (1 - kNu) / 2 * g, 0, 0};
  for (auto [eltyp, xyz, nsp] : {std::tuple<Int, std::vector<Xyz>, Int>{28, kQuad, 8}, {26, kTria, 6}}) {
    for (const bool complexCase : {false, true}) {
      SCOPED_TRACE(std::to_string(eltyp) + (complexCase ? " complex" : " real"));
      resetPrec74Capture();
      shell(eltyp, xyz);
      if (complexCase) displacements({membraneField(xyz, A), membraneField(xyz, B)}, {1, -1});
      else displacements({membraneField(xyz, A)}, {1});
      ASSERT_EQ(run(), 0);
      const auto rv = stored("RVSTRESS");
      const Int w = complexCase ? 10 : 5;
      ASSERT_EQ(rv.size(), 1u);
      ASSERT_EQ(rv[0].size(), static_cast<std::size_t>(5 + w * nsp));
      EXPECT_EQ(rv[0][0], Real(5 + w * nsp));
      EXPECT_EQ(rv[0][1], 1.0);
      EXPECT_EQ(rv[0][4], Real(eltyp));
      for (Int p = 0; p < nsp; ++p)
        for (int q = 0; q < 5; ++q) {
          const Real* v = rv[0].data() + 5 + w * p + (complexCase ? 2 : 1) * q;
          EXPECT_NEAR(v[0], want[q], 1e-9 * std::fabs(want[0])) << "point " << p + 1 << " component " << q + 1;
          if (complexCase) {
            EXPECT_NEAR(v[1], -3 * want[q], 3e-9 * std::fabs(want[0]))
                << "imaginary part, point " << p + 1 << " component " << q + 1;
          }
        }
      EXPECT_EQ(getWord(83, ip83), 0) << "the x-axis serves";
    }
  }
}

// Initial strains of one element reach no other: a constant initial strain e0 with no
// displacements gives -D e0 at every point (the rectangle's axes are the global ones), and the
// element that follows without initial values stores, bit for bit, what it stores run alone.
TEST_F(CurvedShellStresses, InitialStrainsOfOneElementReachNoOther) {
  const Real A[2][2] = {{1.0e-3, 2.0e-4}, {-5.0e-4, -4.0e-4}};
  const Real e0[5] = {2.0e-4, -1.0e-4, 3.0e-4, 0, 0};
  const Real want[5] = {-kF * (e0[0] + kNu * e0[1]), -kF * (e0[1] + kNu * e0[0]), -kF * (1 - kNu) / 2 * e0[2], 0, 0};
  for (auto [eltyp, xyz, nsp] : {std::tuple<Int, std::vector<Xyz>, Int>{28, kRect, 8}, {26, kTria, 6}}) {
    SCOPED_TRACE(std::to_string(eltyp));
    const Int nnod = static_cast<Int>(xyz.size());
    auto membrane = [&] {
      resetPrec74Capture();
      shell(eltyp, xyz);
      displacements({membraneField(xyz, A)}, {1});
      EXPECT_EQ(run(), 0);
      return stored("RVSTRESS");
    };
    const auto alone = membrane();
    // Column k of the initial strains: e0 at node k, no part linear in the thickness.
    std::vector<Real> strains(static_cast<std::size_t>(10 * nnod), 0.0);
    for (Int k = 0; k < nnod; ++k) std::copy(e0, e0 + 5, strains.begin() + 5 * k);
    resetPrec74Capture();
    shell(eltyp, xyz);
    const Int v = writeSupermatrix(5, {1, 6 * nnod + 1}, {1, 2}, std::vector<Real>(static_cast<std::size_t>(6 * nnod), 0.0));
    macd(v, 0, writeSupermatrix(5, {1, 10 * nnod + 1}, {1, 2}, strains), {1});
    ASSERT_EQ(run(), 0);
    const auto initial = stored("RVSTRESS");
    ASSERT_EQ(initial.size(), 1u);
    if (eltyp == 28) {
      for (Int p = 0; p < nsp; ++p)
        for (int q = 0; q < 5; ++q)
          EXPECT_NEAR(initial[0][static_cast<std::size_t>(5 + 5 * p + q)], want[q], 1e-9 * std::fabs(want[0]))
              << "point " << p + 1 << " component " << q + 1;
    }
    EXPECT_EQ(membrane(), alone);
  }
}

TEST_F(CurvedShellStresses, ConstantCurvatureGivesLinearStressesThroughTheThickness) {
  // Integration data GELINT 3 with NZE = 2, 3, 4 (word 5; the triangle's word 4, rule 3).
  const Real kappa = 0.02;
  for (Int nze : {2, 3, 4}) {
    for (auto [eltyp, xyz, nip] : {std::tuple<Int, std::vector<Xyz>, Int>{28, kRect, 4}, {28, kSlanted, 4}, {26, kTria, 3}}) {
      SCOPED_TRACE(std::to_string(eltyp) + " NZE " + std::to_string(nze));
      const Int ref = 10 * nze + eltyp;  // a reference of its own for every case
      index.add({11, ref, 53, eltyp == 28 ? std::vector<Real>{Real(ref), 1, 2, 2, Real(nze)}
                                          : std::vector<Real>{Real(ref), 1, 3, Real(nze)}});
      resetPrec74Capture();
      shell(eltyp, xyz, ref);
      displacements({bendingField(xyz, kappa)}, {1});
      ASSERT_EQ(run(), 0);
      std::array<Real, 4> zg{}, zw{};
      GAUS30(zg, zw, nze);
      for (Int a = 0; a < nze; ++a)  // ascending
        for (Int c = a + 1; c < nze; ++c)
          if (zg[c] < zg[a]) std::swap(zg[a], zg[c]);
      const auto rv = stored("RVSTRESS").at(0);
      for (Int k = 1; k <= nze; ++k)
        for (Int j = 1; j <= nip; ++j) {
          const Int ipt = nip * (k - 1) + j;
          const Real sx = kF * kappa * zg[k - 1] * kT / 2;
          const Real* s = rv.data() + 5 + 5 * (ipt - 1);
          EXPECT_NEAR(s[0], sx, 1e-8 * kF * kappa * kT) << "level " << k << " point " << j;
          EXPECT_NEAR(s[1], kNu * sx, 1e-8 * kF * kappa * kT);
          EXPECT_NEAR(s[3], 0.0, 1e-8 * kF * kappa * kT);
        }
      // The faces of the shell: +-E kappa t / (2 (1 - nu^2)), from the two outer levels.
      const Real lo = rv[5], hi = rv[static_cast<std::size_t>(5 + 5 * nip * (nze - 1))];
      const Real face = lo + (hi - lo) * (-1 - zg[0]) / (zg[nze - 1] - zg[0]);
      EXPECT_NEAR(face, -kF * kappa * kT / 2, 1e-8 * kF * kappa * kT);
    }
  }
}

TEST_F(CurvedShellStresses, TwoLayersStoreEveryLevelInItsPlace) {
  // An MCQS of two MORSSEL layers of half the thickness each on the rectangle (0..2 x 0..1, the
  // normal +z), bent about y. The stress-point record holds level lev (the layers from the
  // bottom, the two Gauss points of a layer ascending) of in-plane point j at word
  // 9 + 4 (j - 1) + 16 (lev - 1) (0-based): its number IPT = 4 (lev - 1) + j and its x, y, z, by
  // hand: (1 + xi, 0.5 + 0.5 eta) at the in-plane point and the layer's middle -+t/4 moved by
  // -+t/(4 sqrt 3). Both layers have D11 = 2.1e11 without coupling, so SIGX = D11 kappa z at
  // each of the sixteen points of the stress record, found at 5 + 5 (IPT - 1).
  const Real kappa = 0.02;
  shell(29, kRect);
  gelm[13] = 7;
  displacements({bendingField(kRect, kappa)}, {1});
  ASSERT_EQ(run(), 0);
  const auto rd = stored("RDPOINTS"), rv = stored("RVSTRESS");
  ASSERT_EQ(rd.size(), 1u);
  ASSERT_EQ(rv.size(), 1u);
  ASSERT_EQ(rd[0].size(), 217u);
  ASSERT_EQ(rv[0].size(), 85u);
  const Real g = 1 / std::sqrt(3.0);
  const Real xi[4] = {-g, g, g, -g}, et[4] = {-g, -g, g, g};
  const Real half = kT / 4, shift = kT / (4 * std::sqrt(3.0));
  const Real z[4] = {-half - shift, -half + shift, half - shift, half + shift};
  const Real d11 = 2.1e11;
  for (Int lev = 1; lev <= 4; ++lev)
    for (Int j = 1; j <= 4; ++j) {
      SCOPED_TRACE("level " + std::to_string(lev) + " point " + std::to_string(j));
      const Int ipt = 4 * (lev - 1) + j;
      const Real* w = rd[0].data() + 9 + 4 * (j - 1) + 16 * (lev - 1);
      EXPECT_EQ(w[0], Real(ipt));
      EXPECT_NEAR(w[1], 1 + xi[j - 1], 1e-12);
      EXPECT_NEAR(w[2], 0.5 + 0.5 * et[j - 1], 1e-12);
      EXPECT_NEAR(w[3], z[lev - 1], 1e-12 * kT);
      const Real sx = rv[0][static_cast<std::size_t>(5 + 5 * (ipt - 1))];
      EXPECT_NEAR(sx, d11 * kappa * z[lev - 1], 1e-8 * d11 * kappa * kT);
    }
}

TEST_F(CurvedShellStresses, TurningElementAndFieldLeavesTheInvariants) {
  // Q turns about (1, 2, 3) by 0.7 rad; nodes and the six values of every node turn with it.
  const Real ax[3] = {1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)}, c = std::cos(0.7), s = std::sin(0.7);
  Real Q[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Real cross = (i == j) ? 0.0 : ((j == (i + 1) % 3) ? -ax[(i + 2) % 3] : ax[(i + 1) % 3]);
      Q[i][j] = (i == j ? c : 0.0) + (1 - c) * ax[i] * ax[j] + s * cross;
    }
  auto turn = [&](const Real* v, Real* out) {
    const Real a[3] = {v[0], v[1], v[2]};
    for (int i = 0; i < 3; ++i) out[i] = Q[i][0] * a[0] + Q[i][1] * a[1] + Q[i][2] * a[2];
  };
  const Real A[2][2] = {{1.0e-3, 2.0e-4}, {-5.0e-4, -4.0e-4}};
  auto field = [&](const std::vector<Xyz>& xyz) {
    std::vector<Real> v = membraneField(xyz, A);
    const std::vector<Real> b = bendingField(xyz, 0.02);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] += b[k] + (k % 6 == 3 ? 0.003 * Real(k) : 0.0);
    return v;
  };
  auto invariants = [](const std::vector<Real>& rv, Int p) {
    const Real* s = rv.data() + 5 + 5 * p;
    return std::array<Real, 3>{s[0] + s[1], s[0] * s[1] - s[2] * s[2], s[3] * s[3] + s[4] * s[4]};
  };
  for (auto [eltyp, xyz, nsp] : {std::tuple<Int, std::vector<Xyz>, Int>{28, kQuad, 8}, {26, kTria, 6}}) {
    SCOPED_TRACE(eltyp);
    std::vector<std::vector<Real>> results;
    for (bool turned : {false, true}) {
      std::vector<Xyz> at = xyz;
      std::vector<Real> v = field(xyz);
      if (turned) {
        for (std::size_t n = 0; n < at.size(); ++n) {
          turn(xyz[n].data(), at[n].data());
          turn(&v[6 * n], &v[6 * n]);
          turn(&v[6 * n + 3], &v[6 * n + 3]);
        }
      }
      resetPrec74Capture();
      shell(eltyp, at);
      displacements({v}, {1});
      ASSERT_EQ(run(), 0);
      results.push_back(stored("RVSTRESS").at(0));
    }
    for (Int p = 0; p < nsp; ++p) {
      const auto a = invariants(results[0], p), b = invariants(results[1], p);
      const Real scale[3] = {kF * 1e-3, kF * kF * 1e-6, kF * kF * 1e-8};
      for (int q = 0; q < 3; ++q)
        EXPECT_NEAR(a[q], b[q], 1e-9 * std::max(std::fabs(a[q]), scale[q])) << "point " << p + 1 << " invariant " << q + 1;
    }
  }
}

TEST_F(CurvedShellStresses, RecordsTableAndTensorSlotsOfTheDefaultQuadrilateral) {
  // The rectangle's element axes are the global ones. u = c x^2, v = d y^2 make every point's
  // stresses its own; two load cases, ISTIF 1.
  std::vector<Real> v;
  for (const Xyz& p : kRect) v.insert(v.end(), {1e-3 * p[0] * p[0], -2e-3 * p[1] * p[1], 0, 0, 0, 0});
  std::vector<Real> w = v;
  for (Real& x : w) x *= 2;
  shell(28, kRect);
  displacements({v, w}, {1, 2});
  sig.fill(-7.0);
  const std::size_t before = printLines().size();
  ASSERT_EQ(run(2, 1, 1), 0);
  const auto rd = stored("RDPOINTS"), rv = stored("RVSTRESS");
  ASSERT_EQ(rd.size(), 1u);
  ASSERT_EQ(rv.size(), 2u);
  EXPECT_EQ(prec74Capture.records.back().name, "RDPOINTS") << "after the last case";
  ASSERT_EQ(rd[0].size(), 113u);
  EXPECT_EQ(rd[0][0], 113);
  EXPECT_EQ(rd[0][6], 20202);
  EXPECT_EQ(rd[0][7], 8);
  EXPECT_EQ(rd[0][8], 0);
  EXPECT_EQ(rv[1][0], 45);
  EXPECT_EQ(rv[1][1], 2);
  // Slot (a - 1) 4 + (b - 1) 2 + iz holds the second case's tensor of in-plane point (a, b) at
  // level iz: in-plane points j = 1..4 at (a, b) = (1, 1), (2, 1), (2, 2), (1, 2).
  const Int ab[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  for (Int j = 1; j <= 4; ++j)
    for (Int iz = 1; iz <= 2; ++iz) {
      const Int slot = (ab[j - 1][0] - 1) * 4 + (ab[j - 1][1] - 1) * 2 + iz, ipt = 4 * (iz - 1) + j;
      const Real* t = sig.data() + 9 * (slot - 1);
      const Real* s = rv[1].data() + 5 + 5 * (ipt - 1);
      const Real want[9] = {s[0], s[2], s[3], s[2], s[1], s[4], s[3], s[4], 0};
      for (int q = 0; q < 9; ++q) EXPECT_NEAR(t[q], want[q], 1e-9 * kF * 1e-3) << "slot " << slot << " word " << q;
    }
  EXPECT_EQ(sig[9 * 8], -7.0) << "slot 9 untouched";
  // The table's second line is point s = 2, stored as IPT 5.
  const auto lines = printLines();
  std::vector<std::string> table;
  for (std::size_t k = before; k < lines.size(); ++k)
    if (lines[k].find("SCQS") != std::string::npos) table.push_back(lines[k]);
  ASSERT_EQ(table.size(), 16u);
  const Real* s5 = rv[0].data() + 5 + 5 * 4;
  char want[64];
  std::snprintf(want, sizeof want, "%11.3E%11.3E", s5[0], s5[1]);
  EXPECT_NE(table[1].find("    101      1      2 "), std::string::npos) << table[1];
  EXPECT_NE(table[1].find(want), std::string::npos) << table[1] << " / " << want;
}

// What an element stores is its own, bit for bit: the stress-point record and the stress record
// of each result case, whether the element comes first or after another element whose cases
// were complex and real in turn, and whether a real case precedes or follows a complex one in its
// list (case 2 complex: its imaginary part the next column).
TEST_F(CurvedShellStresses, StoredRecordsOwePointsToNoEarlierElementOrCase) {
  const Real A[2][2] = {{1.0e-3, 2.0e-4}, {-5.0e-4, -4.0e-4}}, B[2][2] = {{-3.0e-3, -6.0e-4}, {1.5e-3, 1.2e-3}};
  struct Run {
    std::vector<std::vector<Real>> points, stresses;
  };
  for (auto [eltyp, xyz] : {std::pair<Int, std::vector<Xyz>>{28, kSlanted}, {26, kTria}}) {
    SCOPED_TRACE(eltyp);
    const std::vector<Real> a = membraneField(xyz, A), b = membraneField(xyz, B), c = bendingField(xyz, 0.02);
    auto element = [&](const std::vector<std::vector<Real>>& columns, const std::vector<Int>& res) {
      resetPrec74Capture();
      shell(eltyp, xyz);
      displacements(columns, res);
      EXPECT_EQ(run(), 0);
      return Run{stored("RDPOINTS"), stored("RVSTRESS")};
    };
    const Run realAlone = element({a}, {1}), complexAlone = element({b, c}, {2, -2});
    // Another element's records first: every word of both buffers holds something else then.
    for (Real s : {-3.0, 7.0}) {
      std::vector<Real> big = c;
      for (Real& x : big) x = s * x + s;
      std::vector<Xyz> moved = xyz;
      for (Xyz& p : moved) p[0] += 5, p[1] *= 2;
      resetPrec74Capture();
      shell(eltyp, moved);
      displacements({big, a, big}, {1, 2, -2});
      ASSERT_EQ(run(), 0);
    }
    const Run realAgain = element({a}, {1});
    EXPECT_EQ(realAgain.points, realAlone.points);
    EXPECT_EQ(realAgain.stresses, realAlone.stresses);
    const Run realThenComplex = element({a, b, c}, {1, 2, -2}), complexThenReal = element({b, c, a}, {2, -2, 1});
    ASSERT_EQ(realThenComplex.stresses.size(), 2u);
    ASSERT_EQ(complexThenReal.stresses.size(), 2u);
    EXPECT_EQ(realThenComplex.stresses[0], realAlone.stresses.at(0));
    EXPECT_EQ(realThenComplex.stresses[1], complexAlone.stresses.at(0));
    EXPECT_EQ(complexThenReal.stresses[0], complexAlone.stresses.at(0));
    EXPECT_EQ(complexThenReal.stresses[1], realAlone.stresses.at(0));
    EXPECT_EQ(realThenComplex.points, realAlone.points);
    if (eltyp != 28) continue;
    // The parallelogram maps (xi, eta) affinely: x = sum of the corners' (1 +- xi)(1 +- eta) / 4.
    // Its record lists in-plane point j of level l at word 10 + 4 (j - 1) + 16 (l - 1): IPT, x, y.
    const auto& rd = realAgain.points.at(0);
    ASSERT_EQ(rd.size(), 9u + 2 * 16 + 9 * 8);
    const Real g = 1 / std::sqrt(3.0), xi[4] = {-g, g, g, -g}, eta[4] = {-g, -g, g, g};
    const Real cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
    for (Int l = 1; l <= 2; ++l)
      for (Int j = 1; j <= 4; ++j) {
        Real x = 0, y = 0;
        for (std::size_t k = 0; k < 4; ++k) {
          const Real w = 0.25 * (1 + cx[k] * xi[j - 1]) * (1 + cy[k] * eta[j - 1]);
          x += w * xyz[2 * k][0], y += w * xyz[2 * k][1];
        }
        const Real* at = rd.data() + 9 + 4 * (j - 1) + 16 * (l - 1);
        EXPECT_EQ(at[0], Real(4 * (l - 1) + j)) << "level " << l << " point " << j;
        EXPECT_NEAR(at[1], x, 1e-6) << "level " << l << " point " << j;
        EXPECT_NEAR(at[2], y, 1e-6) << "level " << l << " point " << j;
      }
  }
}

// A layered LCQS on a curved surface whose two layers (0.004 at -0.003, 0.006 at +0.003 of the
// MISOSEL: the laminate from -0.005 to 0.006) put its mid-surface 0.0005 off the nodes: untraced, each node's
// displacements go from the partition read to its axes in one pass; traced (IPSW 3), through
// VECC30 and DISG as before. Both store the same words, bit for bit (-0.0 apart from +0.0), in
// two result cases of a field whose every translation and rotation differs from node to node.
TEST_F(CurvedShellStresses, UntracedLayeredDisplacementsStoreTheTracedWords) {
  twoLayerLaminate();
  std::vector<Xyz> xyz = kQuad;
  for (Xyz& p : xyz) p[2] = 0.15 * p[0] * p[0] - 0.1 * p[0] * p[1] + 0.05 * p[1];
  std::vector<std::vector<Real>> columns(2);
  for (std::size_t c = 0; c < 2; ++c)
    for (std::size_t k = 0; k < 6 * xyz.size(); ++k)
      columns[c].push_back(1e-3 * std::sin(0.7 * Real(k) + 1.3 * Real(c)) * (k % 6 < 3 ? 1.0 : 4.0));
  auto stores = [&](Int ipsw) {
    resetPrec74Capture();
    shell(35, xyz);
    gelm[13] = 0, gelm[20] = 11, gelm[23] = 11;
    displacements(columns, {1, 2});
    safe.IPSW07() = ipsw;
    const Int ierr = run();
    safe.IPSW07() = 0;
    EXPECT_EQ(ierr, 0) << "IPSW " << ipsw;
    std::vector<std::vector<Real>> words = stored("RDPOINTS");
    for (auto& r : stored("RVSTRESS")) words.push_back(r);
    return words;
  };
  const auto untraced = stores(0), traced = stores(3);
  ASSERT_EQ(untraced.size(), 3u);
  ASSERT_EQ(traced.size(), 3u);
  for (std::size_t r = 0; r < 3; ++r) {
    ASSERT_EQ(untraced[r].size(), traced[r].size()) << "record " << r;
    ASSERT_EQ(std::memcmp(untraced[r].data(), traced[r].data(), untraced[r].size() * sizeof(Real)), 0)
        << "record " << r;
  }
  // The two cases' stresses differ, and the offset moves them: the mid-surface's translations are
  // not the nodes'.
  EXPECT_NE(untraced[1], untraced[2]);
}

// Untraced and unprinted, the points' coordinates are formed after the first case's point loop,
// several at a time: side by side with each point's own XYZ880 or XYZ680 call, every stored word
// is the same, bit for bit, for layered shells (sixteen points), curved single-layer ones and
// triangles (six points: a group of four and one of two), flat and curved.
TEST_F(CurvedShellStresses, PointsFormedTogetherStoreThePointsFormedOneByOne) {
  twoLayerLaminate();
  struct Restore {
    ~Restore() { shellPointsFormedTogether = true; }
  } restore;
  for (const ShellCase& c : shellCases(true)) {
    SCOPED_TRACE(c.what);
    const auto columns = unevenColumns(c.xyz.size(), 2);
    // The new way first: its buffers hold the words of the case before, not these.
    shellPointsFormedTogether = true;
    const auto together = storedRecords(c, columns, 0);
    shellPointsFormedTogether = false;
    const auto oneByOne = storedRecords(c, columns, 0);
    EXPECT_EQ(expectSameRecords(together, oneByOne, "RDPOINTS"), 1);
  }
}

// The later real cases of an unprinted, untraced element store their stresses in a loop of
// their own: every word of every record the same, bit for bit, as the printed run's (which takes
// the general loop for every case), with three result cases on layered, single-layer and
// triangular shells, flat and curved.
TEST_F(CurvedShellStresses, LaterCasesStoreThePrintedRunsWords) {
  twoLayerLaminate();
  for (const ShellCase& c : shellCases(false)) {
    SCOPED_TRACE(c.what);
    const auto columns = unevenColumns(c.xyz.size(), 3);
    // The loop of their own first: its buffers hold the words of the case before, not these.
    const auto alone = storedRecords(c, columns, 0), printed = storedRecords(c, columns, 2);
    EXPECT_EQ(expectSameRecords(alone, printed, "RVSTRESS"), 3);
  }
}

// The real cases stored alone have their stresses formed up to four cases at a time (the first
// case's with the later ones', its points formed without them): side by side with each case's
// own kernel calls, every word of every record the same, bit for bit,
// on layered, single-layer (two anisotropic layers) and triangular shells, flat and curved: six
// real cases in one column partition (a group of four and one of one), the same in partitions of
// three columns (groups that end with their partition), and a complex pair amid real cases (the
// pair takes the general loop; the real case after it its stresses from the group before).
TEST_F(CurvedShellStresses, CasesStressedTogetherStoreTheCaseByCaseWords) {
  twoLayerLaminate();
  struct Restore {
    ~Restore() { shellCasesStressedTogether = true; }
  } restore;
  struct Layout {
    const char* what;
    std::vector<Int> columnStarts, res;
    Int stresses;  // RVSTRESS records stored
  };
  const Layout layouts[] = {{"six cases, one partition", {1, 7}, {1, 2, 3, 4, 5, 6}, 6},
                            {"six cases, partitions of three", {1, 4, 7}, {1, 2, 3, 4, 5, 6}, 6},
                            {"a complex pair amid real cases", {1, 7}, {1, 2, 3, -3, 4, 5}, 5}};
  for (const ShellCase& c : shellCases(true))
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(std::string(c.what) + ", " + layout.what);
      const auto columns = unevenColumns(c.xyz.size(), 6);
      auto records = [&](bool together) {
        shellCasesStressedTogether = together;
        caseShell(c, c.xyz);
        std::vector<Real> v;
        for (const auto& col : columns) v.insert(v.end(), col.begin(), col.end());
        macd(writeSupermatrix(5, {1, Int(columns[0].size()) + 1}, layout.columnStarts, v), 0, 0, layout.res);
        EXPECT_EQ(run(0), 0);
        return prec74Capture.records;
      };
      // The new way first: its buffers hold the words of the case before, not these.
      const auto together = records(true), oneByOne = records(false);
      EXPECT_EQ(expectSameRecords(together, oneByOne, "RVSTRESS"), layout.stresses);
      // Every case's stresses its own.
      for (std::size_t r = 1; r + 1 < together.size(); ++r) EXPECT_NE(together[r].words, together[r + 1].words) << r;
    }
}

// An element whose midside node lies next to a corner is refused at its first point, the kernel's
// shape message printed once: the points after the first are not checked again only once the
// first has passed.
TEST_F(CurvedShellStresses, BadShapeIsRefusedAtTheFirstPoint) {
  twoLayerLaminate();
  for (const ShellCase& c : shellCases(false)) {
    SCOPED_TRACE(c.what);
    std::vector<Xyz> xyz = c.xyz;
    // The second node (a midside of the quadrilateral, of the triangle the corner after the
    // first) moved to a tenth of its side from the first node.
    const std::size_t mid = c.eltyp == 26 ? 3 : 1, from = 0, to = c.eltyp == 26 ? 1 : 2;
    for (std::size_t i = 0; i < 3; ++i) xyz[mid][i] = 0.9 * xyz[from][i] + 0.1 * xyz[to][i];
    caseShell(c, xyz);
    displacements(unevenColumns(xyz.size(), 2), {1, 2});
    const std::size_t before = iwLines().size();
    EXPECT_EQ(run(0), -6);
    const auto lines = iwLines();
    const auto bad = std::count(lines.begin() + Int(before), lines.end(), std::string(" *** ERROR *** BAD ELEMENT SHAPE"));
    EXPECT_EQ(bad, 1);
    EXPECT_TRUE(stored("RVSTRESS").empty());
  }
}

TEST_F(CurvedShellStresses, RefusalsNameTheRoutine) {
  struct Case {
    const char* what;
    Int eltyp, material, integ, istif, rows;
    std::vector<Real> gelint;
    Int flag;
  };
  const Case cases[] = {
      {"one thickness point", 28, 5, 3, 0, 48, {3, 1, 2, 2, 1}, -5},
      {"five thickness points", 28, 5, 3, 0, 48, {3, 1, 2, 2, 5}, -5},
      {"integration data of another kind", 26, 5, 3, 0, 36, {3, 2, 3, 2}, -4},
      {"two MORSSEL layers on an SCQS", 28, 7, 0, 0, 48, {}, -4},
      {"ISTIF on two layers of an SCTS with 7 x 4 points a layer", 26, 7, 3, 1, 36, {3, 1, 9, 4}, -55},
      {"ISTIF on an MCQS", 29, 7, 0, 1, 48, {}, -55},
      {"42 displacement rows", 28, 5, 0, 0, 42, {}, -7},
  };
  Int ref = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetPrec74Capture();
    ++ref;
    if (!c.gelint.empty()) {
      std::vector<Real> words = c.gelint;
      words[0] = Real(ref);
      index.add({11, ref, 53, words});
    }
    const auto& xyz = c.eltyp == 26 ? kTria : kQuad;
    shell(c.eltyp, xyz, c.integ == 0 ? 0 : ref);
    gelm[13] = Real(c.material);
    displacements({std::vector<Real>(static_cast<std::size_t>(c.rows), 0.0)}, {1});
    sig.fill(-7.0);
    const std::size_t before = printLines().size();
    EXPECT_EQ(run(2, 1, c.istif), c.flag);
    const std::string name = c.eltyp == 26 ? "SSCT78" : "SSQU78";
    EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM " + name));
    EXPECT_TRUE(stored("RVSTRESS").empty());
    for (Real x : sig) ASSERT_EQ(x, -7.0) << "no slot written";
    if (c.material == 7 && c.istif == 0) {
      const auto lines = printLines();
      const std::vector<std::string> after(lines.begin() + Int(before), lines.end());
      EXPECT_TRUE(anyContains(after, " *** ERROR in Input Interface File for element     101"));
      EXPECT_TRUE(anyContains(after, "     More than one material layer is specified for a shell element of type SCQS"));
    }
  }
}

TEST_F(CurvedShellStressAxes, LocsAlongTheElementKeepsTheElementAxes) {
  const Real A[2][2] = {{1.0e-3, 0}, {0, 0}};
  locs({1, 0, 0});
  shell(28, kRect);
  displacements({membraneField(kRect, A)}, {1});
  ASSERT_EQ(run(3), 0);
  const auto rv = stored("RVSTRESS").at(0);
  EXPECT_NEAR(rv[5], kF * 1e-3, 1e-9 * kF * 1e-3);
  EXPECT_NEAR(rv[6], kNu * kF * 1e-3, 1e-9 * kF * 1e-3);
  EXPECT_EQ(getWord(83, ip83), 0);
  EXPECT_EQ(getWord(83, ip83 + 1), 0);
  EXPECT_FALSE(anyContains(printLines(), " DEFINITION OF LOCAL STRESS COORDINATE SYSTEM"));
  // The stress systems stored: the element's own axes (x, y, z) at every point.
  const auto rd = stored("RDPOINTS").at(0);
  const Real axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int p = 0; p < 8; ++p)
    for (int q = 0; q < 9; ++q) EXPECT_NEAR(rd[static_cast<std::size_t>(9 + 32 + 9 * p + q)], axes[q], 1e-12);
}

TEST_F(CurvedShellStressAxes, LocsNormalToTheElementTakesAGlobalAxisAndMarksIt) {
  // (0, 0, 1) cannot be projected: the test at the in-plane points takes the superelement
  // x-axis (mark 2, |QS(1)| not above 0.9); in the plane x = 1 the vector (1, 0.05, 0) gives way to
  // the y-axis (mark 1). One system for the flat element, listed with IPRINT 3.
  struct Case {
    Xyz q;
    std::vector<Xyz> xyz;
    Int mark;
    Xyz xAxis;  // the stress x-axis taken
  };
  const std::vector<Xyz> yz = quad8({{1, 0, 0}, {1, 2, 0}, {1, 2, 1}, {1, 0, 1}});
  const Case cases[] = {
      {{0, 0, 1}, kRect, 2, {1, 0, 0}},
      {{1, 0.05, 0}, yz, 1, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    putWord(83, ip83, 0);
    putWord(83, ip83 + 1, 0);
    locs(c.q);
    shell(28, c.xyz);
    displacements({std::vector<Real>(48, 0.0)}, {1});
    const std::size_t before = printLines().size();
    ASSERT_EQ(run(3), 0);
    EXPECT_EQ(getWord(83, ip83), 1);
    EXPECT_EQ(getWord(83, ip83 + 1), c.mark);
    const auto lines = printLines();
    const std::vector<std::string> after(lines.begin() + Int(before), lines.end());
    EXPECT_TRUE(anyContains(after, " DEFINITION OF LOCAL STRESS COORDINATE SYSTEM  (COMPONENTS REFERRED TO GLOBAL SYSTEM)."));
    // The listed system: element 101, system 1, then its x-axis.
    int listed = 0;
    for (const auto& l : after)
      if (const auto at = l.find("    101         1  "); at != std::string::npos && l.find("SCQS") == std::string::npos) {
        ++listed;
        std::istringstream in(l.substr(at + 17));
        for (Real want : c.xAxis) {
          Real got = 9;
          in >> got;
          EXPECT_NEAR(got, want, 1e-12) << l;
        }
      }
    EXPECT_EQ(listed, 1);
    EXPECT_FALSE(anyContains(iwLines(), "PROBLEM WITH DEFINITION OF STRESS COORDINATE"));
    Int ones = 0;
    for (const auto& l : after) ones += l.find("        1     SCQS") != std::string::npos ? 1 : 0;
    EXPECT_EQ(ones, 8) << "every point in system 1";
  }
}

}  // namespace
}  // namespace pelmox::testing
