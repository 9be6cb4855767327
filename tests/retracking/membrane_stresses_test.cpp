// MembraneStresses: the membrane stress routines in the retracking against closed forms. A
// linear displacement field u = A·x on a general element of every type in the XY-plane gives
// the plane-stress σ = D·ε at every stress point (stress axes along global X and Y); the free
// thermal expansion with its initial strains is stress-free, and without them it carries
// E·αT/(1 - ν) both ways; a complex pair stores one record; refusals name the routine.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "retracking/membrane_stresses.hpp"
#include "stress_frame_fixture.hpp"

namespace pelmox::testing {
namespace {

struct MembraneType {
  const char* name;
  Int eltyp;
  std::vector<std::array<Real, 3>> xyz;  // nodes in the element's order
  Int materialWord, nsp;
};

// Corners of a general quadrilateral and triangle; midside nodes at the middles of the sides.
std::vector<std::array<Real, 3>> withMidsides(const std::vector<std::array<Real, 3>>& c) {
  std::vector<std::array<Real, 3>> n = c;
  for (std::size_t k = 0; k < c.size(); ++k) {
    const auto& a = c[k];
    const auto& b = c[(k + 1) % c.size()];
    n.push_back({0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.0});
  }
  return n;
}
const std::vector<std::array<Real, 3>> kQuad = {{0.2, 0.1, 0}, {2.1, 0.3, 0}, {2.4, 1.6, 0}, {-0.1, 1.2, 0}};
const std::vector<std::array<Real, 3>> kTri = {{0.2, 0.1, 0}, {2.1, 0.3, 0}, {0.9, 1.7, 0}};

const MembraneType kTypes[] = {
    {"LQUA", 9, kQuad, 10, 5},
    {"IQQE", 8, withMidsides(kQuad), 14, 4},
    {"ILST", 6, withMidsides(kTri), 14, 4},
    {"CSTA", 3, kTri, 10, 1},
};

class MembraneStresses : public SolidFixture {
 protected:
  void SetUp() override {
    SolidFixture::SetUp();
    // No LOCS vector for the structure; GELTH 1 of thickness 0.01.
    const Int at = IACD03(56, 160);
    const std::vector<Int> zeros(160, 0);
    Int ip = at;
    NCDW01(56, ip, 160, zeros.data());
    ASSERT_EQ(at, 1);
    index.add({6, 1, 9, {1, 0.01}});
  }
  // GELM of a membrane: user number 101, nodes 1..NNOD, material 5 at its word, LQUA's
  // thickness reference 1 at word 17.
  void membrane(const MembraneType& t) {
    gelm.assign(40, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[2] = Real(t.eltyp);
    for (std::size_t i = 0; i < t.xyz.size(); ++i) gelm[4 + i] = Real(i + 1);
    gelm[static_cast<std::size_t>(t.materialWord - 1)] = 5;
    if (t.eltyp == 9) gelm[16] = 1;
  }
  Int runMembrane(Int eltyp, Int iprint = 0, Int istor = 1) {
    Int ierr = 9;
    const Int n = static_cast<Int>(gelm.size());
    using Routine = void (*)(Int, Int, Int, Int, Int, const Real*, Int, Int, Int, Int, Int&);
    const Routine r = eltyp == 9 ? SMQU78 : eltyp == 8 ? SMQQ78 : eltyp == 6 ? SMPL78 : SMPC78;
    r(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, ip83, 5, ierr);
    return ierr;
  }
  // A cleared warning-mark list of the superelement (one element).
  void newMarks() {
    ip83 = IACD03(83, 2);
    putWord(83, ip83, 0);
    putWord(83, ip83 + 1, 0);
  }
  Int ip83 = 0;
};

// Plane stress σ = D·(A11, A22, A12 + A21) for isotropic E, ν.
std::array<Real, 3> planeHooke(const Mat3& A) {
  const Real c = kE / (1 - kNu * kNu);
  const Real ex = A[0][0], ey = A[1][1], g = A[0][1] + A[1][0];
  return {c * (ex + kNu * ey), c * (ey + kNu * ex), c * (1 - kNu) / 2 * g};
}

TEST_F(MembraneStresses, LinearFieldGivesDTimesStrainAtEveryPoint) {
  const Mat3 A = {{{1.0e-3, 2.0e-4, 0}, {-5.0e-4, -4.0e-4, 0}, {0, 0, 0}}};
  const auto want = planeHooke(A);
  for (const MembraneType& t : kTypes) {
    SCOPED_TRACE(t.name);
    resetPrec74Capture();
    newMarks();
    nodes(t.xyz);
    membrane(t);
    const Int rows = 3 * static_cast<Int>(t.xyz.size());
    macd(writeSupermatrix(5, {1, rows + 1}, {1, 2}, field(t.xyz, A)), 0, 0, {1});
    ASSERT_EQ(runMembrane(t.eltyp), 0);
    ASSERT_EQ(prec74Capture.records.size(), 2u);
    EXPECT_EQ(prec74Capture.records[0].name, "RDPOINTS");
    const auto got = stresses(1);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(3 * t.nsp));
    for (Int p = 0; p < t.nsp; ++p)
      for (int q = 0; q < 3; ++q)
        EXPECT_NEAR(got[static_cast<std::size_t>(3 * p + q)], want[q], 1e-10 * std::abs(want[0]))
            << "point " << p + 1 << " component " << q + 1;
    EXPECT_EQ(getWord(83, ip83), 0) << "no substituted axes";
  }
}

TEST_F(MembraneStresses, FreeThermalExpansionIsStressFree) {
  const Real e0 = kAlpha * 100.0;
  const Mat3 A = {{{e0, 0, 0}, {0, e0, 0}, {0, 0, 0}}};
  for (const MembraneType& t : kTypes) {
    SCOPED_TRACE(t.name);
    const Int nnod = static_cast<Int>(t.xyz.size());
    nodes(t.xyz);
    membrane(t);
    std::vector<Real> eps;
    for (Int n = 0; n < nnod; ++n) eps.insert(eps.end(), {e0, e0, 0});
    const Int vm = writeSupermatrix(5, {1, 3 * nnod + 1}, {1, 2}, field(t.xyz, A));
    for (const bool withStrains : {true, false}) {
      resetPrec74Capture();
      newMarks();
      macd(vm, 0, withStrains ? writeSupermatrix(5, {1, 3 * nnod + 1}, {1, 2}, eps) : 0, {1});
      ASSERT_EQ(runMembrane(t.eltyp), 0);
      const auto got = stresses(1);
      const Real biaxial = withStrains ? 0.0 : kE * e0 / (1 - kNu);
      for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], k % 3 < 2 ? biaxial : 0.0, 1e-10 * kE * e0) << "word " << k << (withStrains ? " with eps0" : "");
    }
  }
}

TEST_F(MembraneStresses, TableAndComplexPair) {
  // Two vectors of one complex case: the real part stores nothing, the imaginary part the
  // record; the LQUA table has a heading and five lines for each vector, REAL and IMAG rows.
  const MembraneType& t = kTypes[0];
  const Mat3 A = {{{1.0e-3, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  nodes(t.xyz);
  membrane(t);
  std::vector<Real> v = field(t.xyz, A);
  const std::vector<Real> w = v;
  v.insert(v.end(), w.begin(), w.end());
  resetPrec74Capture();
  newMarks();
  macd(writeSupermatrix(5, {1, 13}, {1, 3}, v), 0, 0, {7, -7});
  const std::size_t before = printLines().size();
  ASSERT_EQ(runMembrane(9, 2), 0);
  ASSERT_EQ(prec74Capture.records.size(), 2u);
  EXPECT_EQ(prec74Capture.records[1].name, "RVSTRESS");
  const auto lines = printLines();
  int headings = 0, real = 0, imag = 0;
  for (std::size_t k = before; k < lines.size(); ++k) {
    if (lines[k].find(" ELEMENT LOADCASE POINT     X          Y          Z         SIGX       SIGY        TAUXY") !=
        std::string::npos)
      ++headings;
    if (lines[k].find("    101      1") != std::string::npos && lines[k].find("  REAL                    0         LQUA") != std::string::npos) ++real;
    if (lines[k].find("    101      2") != std::string::npos && lines[k].find("  IMAG                    0         LQUA") != std::string::npos) ++imag;
  }
  EXPECT_EQ(headings, 2);
  EXPECT_EQ(real, 5);
  EXPECT_EQ(imag, 5);
}

TEST_F(MembraneStresses, RefusalsNameTheRoutine) {
  struct Case {
    const char* name;
    Int word, value;  // GELM word changed
    Int eltyp, flag;
  };
  const Case cases[] = {
      {"GELM of another element", 2, 2, 9, -2},
      {"LQUA material 0", 10, 0, 9, -4},
      {"CSTA material 0", 10, 0, 3, -4},
      {"LQUA thickness reference 0", 17, 0, 9, -4},
      {"ILST material 0", 14, 0, 6, -4},
  };
  for (const Case& c : cases) {
    const MembraneType& t = c.eltyp == 9 ? kTypes[0] : c.eltyp == 3 ? kTypes[3] : kTypes[2];
    nodes(t.xyz);
    membrane(t);
    gelm[static_cast<std::size_t>(c.word - 1)] = Real(c.value);
    macd(writeSupermatrix(5, {1, 3 * Int(t.xyz.size()) + 1}, {1, 2}, std::vector<Real>(3 * t.xyz.size(), 0.0)), 0, 0, {1});
    newMarks();
    EXPECT_EQ(runMembrane(c.eltyp), c.flag) << c.name;
    const std::string routine = c.eltyp == 9 ? "SMQU78" : c.eltyp == 3 ? "SMPC78" : "SMPL78";
    EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM " + routine)) << c.name;
  }
}

}  // namespace
}  // namespace pelmox::testing
