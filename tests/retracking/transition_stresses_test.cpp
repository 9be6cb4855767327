// The transition solids' stress routine in the data handling system: a TRS3 (a box 2 x 1.4 x 0.5
// whose edge lines xi = 1 and eta = 1 are five shell nodes) with its condensation arrays stored
// with its element entry. Truth: a rigid translation strains nothing; otherwise the routine
// hands its gathered displacements, condensed loads and stored arrays to the kernel, so its
// stresses equal the kernel's on those inputs (the kernel itself is proven against a dense
// condensation in the TransitionSolid suite), and its records have the 2 x 2 x 2 layout of the
// type. The free thermal expansion with its initial strains and the temperature load on the
// condensed freedoms gives σ = 0 (closed form). Refusals stop it before any matrix is read:
// each gives its flag and the error block on IW and stores nothing.
#include <gtest/gtest.h>

#include <string>
#include <cmath>
#include <vector>

#include "stress_frame_fixture.hpp"
#include "common/property_index.hpp"
#include "prec74_capture.hpp"
#include "retracking/transition_stresses.hpp"
#include "elements/solid_material.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"
#include "elements/zorvu/transition_solids.hpp"

namespace pelmox::testing {
namespace {

// The arrays of one TRS3 element as its kernel (TRSI31, D of material 5) forms them.
struct Trs3Arrays {
  std::vector<Real> X, Y, Z;
  std::array<Real, 36> D{};
  std::vector<Real> ek, vector, ekiinv, ekir, T;
};
constexpr Real kTrs3Thickness[5] = {0.5, 0.5, 0.5, 0.5, 0.5};

class TransitionStresses : public SolidFixture {
 protected:
  // Registers the element's nodes at XYZ, its GELTH (thickness 0.5, the box's height) and an
  // element type of entry ENTRY, and forms the kernel's arrays into K.
  void condensedTrs3(const std::vector<std::array<Real, 3>>& xyz, Int entry, Trs3Arrays& k);
};

TEST_F(TransitionStresses, RefusalsStopBeforeAnyMatrixIsRead) {
  // A TRS2 (15 nodes; its reference data from GELM word 21 on: material word 22, geometry 29).
  std::vector<std::array<Real, 3>> xyz;
  for (Int k = 0; k < 15; ++k) xyz.push_back({0.1 * Real(k % 3), 0.1 * Real(k / 3 % 3), 0.05 * Real(k / 9)});
  nodes(xyz);
  index.add({6, 1, 9, {1, 0.1, 0, 0}});  // GELTH 1: thickness 0.1
  index.add({6, 2, 9, {2, 0.0, 0, 0}});  // GELTH 2: thickness 0
  const struct {
    const char* what;
    Int eltyp, geometry;
    Int flag;
  } cases[] = {
      {"type outside 36..38", 35, 1, -2},
      {"geometry reference 0", 37, 0, -4},
      {"geometry reference -2", 37, -2, -4},
      {"zero thickness", 37, 2, -4},
      {"no GELTH record 7", 37, 7, -4},
  };
  for (const auto& c : cases) {
    resetPrec74Capture();
    gelm.assign(60, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[2] = Real(c.eltyp);
    for (Int i = 0; i < 15; ++i) gelm[static_cast<std::size_t>(4 + i)] = Real(i + 1);
    gelm[21] = 5;  // material
    gelm[28] = Real(c.geometry);  // geometry reference
    const auto before = iwLines().size();
    Int ierr = 0;
    SVTR78(c.eltyp, 1, 1, 2, 1, ipmpac, gelm.data(), 60, ipmres, 5, ierr);
    EXPECT_EQ(ierr, c.flag) << c.what;
    EXPECT_TRUE(prec74Capture.records.empty()) << c.what;
    const auto iw = iwLines();
    const std::vector<std::string> after(iw.begin() + static_cast<std::ptrdiff_t>(before), iw.end());
    EXPECT_TRUE(anyContains(after, " *** ERROR RETURN FROM SVTR78")) << c.what;
    EXPECT_TRUE(anyContains(after, "     ERROR FLAG =   " + std::to_string(c.flag))) << c.what;
    EXPECT_TRUE(anyContains(after, "     IELTYP =" + std::string(c.eltyp < 100 ? 1 : 0, ' ') + std::to_string(c.eltyp))) << c.what;
  }
}

// TRS3: brick node -> element node, -k on the line of shell node k (5..9).
constexpr int kTrs3Map[20] = {1, 2, -5, -6, -7, -8, -9, 3, 4, -5, -7, -9, 10, 11, -5, -6, -7, -8, -9, 12};
constexpr Int kTrs3Dof = 51, kTrs3In = 8, kTrs3Re = 52;

// The element's nodes: the box's brick nodes, shell nodes on the mid-plane of their line.
std::vector<std::array<Real, 3>> trs3Nodes() {
  std::vector<std::array<Real, 3>> xyz(12);
  for (Int b = 1; b <= 20; ++b) {
    const auto n = zorvu::hex20NodeCoordinates(b);
    const int m = kTrs3Map[b - 1];
    xyz[static_cast<std::size_t>(std::abs(m) - 1)] = {1.0 * n[0] + 0.3, 0.7 * n[1] - 0.2, m > 0 ? 0.25 * n[2] : 0.0};
  }
  return xyz;
}

void TransitionStresses::condensedTrs3(const std::vector<std::array<Real, 3>>& xyz, Int entry,
                                       Trs3Arrays& k) {
  nodes(xyz, 6);
  index.add({6, 1, 9, {1, 0.5, 0, 0}});
  createElementType(entry, 0, 0);
  setControlArray(1, 14, {entry});
  k.X.resize(12), k.Y.resize(12), k.Z.resize(12);
  for (std::size_t n = 0; n < 12; ++n) k.X[n] = xyz[n][0], k.Y[n] = xyz[n][1], k.Z[n] = xyz[n][2];
  std::array<Real, 9> Tm{};
  Int f = 0;
  DMAT86(k.D.data(), Tm.data(), 1, 1, 5, safe.IW(), 0, f);
  ASSERT_GE(f, 0);
  k.ek.assign(60 * 60, 0.0), k.vector.assign(45, 0.0), k.ekiinv.assign(64, 0.0);
  k.ekir.assign(416, 0.0), k.T.assign(60 * 60, 0.0);
  TRSI31(k.X.data(), k.Y.data(), k.Z.data(), kTrs3Thickness, 3, kTrs3Dof, kTrs3In, kTrs3Re, k.D.data(), 1, 3,
         1e-8, 0, safe.IW(), 0, k.ek.data(), k.vector.data(), k.ekiinv.data(), k.ekir.data(), k.T.data(), f);
  ASSERT_EQ(f, 0);
}

TEST_F(TransitionStresses, Trs3UsesItsStoredCondensationArrays) {
  const auto xyz = trs3Nodes();
  constexpr Int kEntry = 2;
  Trs3Arrays k3;
  ASSERT_NO_FATAL_FAILURE(condensedTrs3(xyz, kEntry, k3));
  auto& [X, Y, Z, D, ek, vector, ekiinv, ekir, T] = k3;
  const Real* TH = kTrs3Thickness;
  // Two result cases: a rigid translation, and displacements with loads on the condensed freedoms.
  std::vector<Real> v(2 * kTrs3Dof, 0.0), fi(2 * kTrs3In, 0.0);
  for (Int r = 0, k = 0; k < 12; ++k) {
    const Int n = (k >= 4 && k <= 8) ? 6 : 3;
    for (Int i = 0; i < n; ++i, ++r) {
      v[static_cast<std::size_t>(r)] = i < 3 ? 1.0e-3 * Real(i + 1) : 0.0;
      v[static_cast<std::size_t>(kTrs3Dof + r)] = 1.0e-4 * std::sin(0.7 * Real(r + 1));
    }
  }
  for (Int c = 0; c < kTrs3In; ++c) fi[static_cast<std::size_t>(kTrs3In + c)] = 1.0e5 * Real(c + 1);
  // The stresses the kernel gives for case C with the arrays E (EKIR) and I (EKIINV).
  auto kernel = [&](Int c, const std::vector<Real>& e, const std::vector<Real>& i) {
    std::vector<Real> eps(120, 0.0), sig0(120, 0.0), uhex(60), xh(20), yh(20), zh(20), sig(6 * 64), xs(64), ys(64), zs(64);
    Int k = 0;
    TRSI32(X.data(), Y.data(), Z.data(), TH, 3, kTrs3Dof, kTrs3In, kTrs3Re, v.data() + kTrs3Dof * c, 0, eps.data(), sig0.data(),
           D.data(), 1, 2, 2, 2, safe.IW(), 0, vector.data(), i.data(), e.data(), T.data(), fi.data() + kTrs3In * c,
           uhex.data(), xh.data(), yh.data(), zh.data(), sig.data(), xs.data(), ys.data(), zs.data(), k);
    EXPECT_EQ(k, 0);
    sig.resize(48);
    sig.insert(sig.end(), xs.begin(), xs.begin() + 8);
    sig.insert(sig.end(), ys.begin(), ys.begin() + 8);
    sig.insert(sig.end(), zs.begin(), zs.begin() + 8);
    return sig;  // 48 stresses, then x, y, z of the 8 points
  };
  std::vector<Real> halfEkir = ekir;
  for (Real& w : halfEkir) w *= 0.5;
  struct Case {
    const char* what;
    const std::vector<Real>* stored;
    bool own;  // the element's own arrays: a rigid translation strains nothing
  };
  for (const Case& c : {Case{"the element's arrays", &ekir, true}, Case{"another EKIR stored", &halfEkir, false}}) {
    SCOPED_TRACE(c.what);
    resetPrec74Capture();
    setSlot(kEntry, 9, writeSupermatrix(5, {1, 417}, {1, 2}, *c.stored));
    setSlot(kEntry, 10, writeSupermatrix(5, {1, 65}, {1, 2}, ekiinv));
    macd(writeSupermatrix(5, {1, kTrs3Dof + 1}, {1, 3}, v), 0, 0, {1, 2});
    putWord(retrackArray::MACD, macdAt + 12, writeSupermatrix(5, {1, kTrs3In + 1}, {1, 3}, fi));
    gelm.assign(40, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[2] = 38;
    for (Int i = 0; i < 12; ++i) gelm[static_cast<std::size_t>(4 + i)] = Real(i + 1);
    gelm[17] = 5, gelm[24] = 1;  // material, one GELTH for every shell point
    Int ierr = 9;
    SVTR78(38, 1, 1, 2, 1, ipmpac, gelm.data(), 40, ipmres, 5, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<const std::vector<Real>*> points, values;
    for (const auto& r : prec74Capture.records) {
      if (r.name == "RDPOINTS") points.push_back(&r.words);
      if (r.name == "RVSTRESS") values.push_back(&r.words);
    }
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(values.size(), 2u);
    // RDPOINTS: ICOREF 38, 8 points of a 2 x 2 x 2 grid, no cut words, point i at word 4i - 3.
    const auto& p = *points[0];
    const auto want = kernel(1, *c.stored, ekiinv);
    ASSERT_EQ(p.size(), 9u + 32u);
    EXPECT_EQ(p[3], 38.0);
    EXPECT_EQ(p[5], 8.0);
    EXPECT_EQ(p[6], 20202.0);
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(p[9 + 4 * i], Real(i + 1)) << "point " << i + 1;
      for (std::size_t d = 0; d < 3; ++d) EXPECT_NEAR(p[10 + 4 * i + d], want[48 + 8 * d + i], 1e-12) << "point " << i + 1;
    }
    // The rigid translation: no stress with the element's own arrays, stresses with another
    // EKIR (the stored arrays are the ones used); the second case: the kernel's on them.
    ASSERT_EQ(values[0]->size(), 53u);
    Real rigid = 0.0;
    for (std::size_t q = 5; q < 53; ++q) rigid = std::max(rigid, std::abs((*values[0])[q]));
    if (c.own) {
      EXPECT_LT(rigid, 1e-9 * kE * 1e-3);
    } else {
      EXPECT_GT(rigid, 1e-3 * kE * 1e-3);
    }
    ASSERT_EQ(values[1]->size(), 53u);
    Real big = 0.0;
    for (std::size_t q = 0; q < 48; ++q) big = std::max(big, std::abs(want[q]));
    EXPECT_GT(big, 1.0e3);
    for (std::size_t q = 0; q < 48; ++q) EXPECT_NEAR((*values[1])[5 + q], want[q], 1e-12 * big) << "word " << q + 6;
  }
}

TEST_F(TransitionStresses, FreeExpansionWithItsInitialStrainsIsStressFree) {
  // The TRS3 box heated by T, free: every node moves by u = αT·x (the shell nodes' rotations
  // stay 0, n × (αT·n) = 0), the brick's 20 nodes carry the initial strains αT·I (6 rows a
  // node, 120 rows), and the condensed freedoms carry their part of the temperature load. That
  // load is the hydrostatic σ0 = E·αT/(1 - 2ν)·I integrated over the brick, ∫Bᵀσ0 dV = ∮Nᵀσ0·n
  // dA (divergence theorem): a pressure of -σ0 on all six faces (TRSI33, option 3). Truth: σ = 0
  // at every point with the initial strains; without them the hydrostatic σ0 (closed form).
  const auto xyz = trs3Nodes();
  constexpr Int kEntry = 2;
  Trs3Arrays k3;
  ASSERT_NO_FATAL_FAILURE(condensedTrs3(xyz, kEntry, k3));
  auto& [X, Y, Z, D, ek, vector, ekiinv, ekir, T] = k3;
  const Real* TH = kTrs3Thickness;
  Int f = 0;
  const Real e0 = kAlpha * 100.0, s0 = kE * e0 / (1 - 2 * kNu);
  std::vector<Real> given(60, 0.0), fte(kTrs3Dof), fi(kTrs3In);
  for (std::size_t b = 0; b < 20; ++b) given[3 * b] = -s0;
  const Int faces = 111111;
  Int i1 = 3, i2 = 3, i3 = 3;
  TRSI33(X.data(), Y.data(), Z.data(), TH, 3, kTrs3Dof, kTrs3In, kTrs3Re, given.data(), &faces, 3, 0.0, 1, 1, i1, i2,
         i3, safe.IW(), 0, vector.data(), ekiinv.data(), ekir.data(), T.data(), fte.data(), fi.data(), f);
  ASSERT_EQ(f, 0);
  std::vector<Real> v(kTrs3Dof, 0.0), eps;
  for (Int r = 0, k = 0; k < 12; ++k) {
    const Int n = (k >= 4 && k <= 8) ? 6 : 3;
    for (Int i = 0; i < n; ++i, ++r)
      v[static_cast<std::size_t>(r)] = i < 3 ? e0 * xyz[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] : 0.0;
  }
  for (Int b = 0; b < 20; ++b) eps.insert(eps.end(), {e0, e0, e0, 0, 0, 0});
  setSlot(kEntry, 9, writeSupermatrix(5, {1, 417}, {1, 2}, ekir));
  setSlot(kEntry, 10, writeSupermatrix(5, {1, 65}, {1, 2}, ekiinv));
  const Int vm = writeSupermatrix(5, {1, kTrs3Dof + 1}, {1, 2}, v);
  const Int fim = writeSupermatrix(5, {1, kTrs3In + 1}, {1, 2}, fi);
  const Int epsm = writeSupermatrix(5, {1, 121}, {1, 2}, eps);
  for (bool withStrains : {true, false}) {
    SCOPED_TRACE(withStrains ? "with the initial strains" : "without them");
    resetPrec74Capture();
    macd(vm, 0, withStrains ? epsm : 0, {1});
    putWord(retrackArray::MACD, macdAt + 12, fim);
    gelm.assign(40, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[2] = 38;
    for (Int i = 0; i < 12; ++i) gelm[static_cast<std::size_t>(4 + i)] = Real(i + 1);
    gelm[17] = 5, gelm[24] = 1;  // material, one GELTH for every shell point
    Int ierr = 9;
    SVTR78(38, 1, 1, 0, 1, ipmpac, gelm.data(), 40, ipmres, 5, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<const std::vector<Real>*> values;
    for (const auto& r : prec74Capture.records)
      if (r.name == "RVSTRESS") values.push_back(&r.words);
    ASSERT_EQ(values.size(), 1u);
    const auto& w = *values[0];
    ASSERT_EQ(w.size(), 53u);
    const Real want = withStrains ? 0.0 : s0;
    for (std::size_t q = 0; q < 48; ++q)
      EXPECT_NEAR(w[5 + q], q % 6 < 3 ? want : 0.0, 1e-10 * s0) << "point " << q / 6 + 1 << " component " << q % 6 + 1;
  }
}

}  // namespace
}  // namespace pelmox::testing
