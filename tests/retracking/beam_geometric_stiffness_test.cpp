// The two-node beam's geometric stiffness from its end forces (FBES79): stored negated as the
// element's buckling matrix, or added to its stiffness. The truth is the work of the axial
// force on a transverse cubic deflection v(x): u^T K_G u = N ∫ v'(x)² dx, which the beam's
// consistent geometric stiffness reproduces exactly, whatever the beam's direction and axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/element_type_fixture.hpp"
#include "elements/allocate_stiffness.hpp"
#include "retracking/beam_geometric_stiffness.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

using Vec3 = std::array<Real, 3>;

constexpr Int kSuper = 1, kBeam = 2;

// A BEAS data record of 35 words from end 1 to end 2 with guiding point G: E, G, A, IY, IZ, IT
// of a steel section, no shear deformation, no offsets.
std::vector<Real> beamRecord(const Vec3& a, const Vec3& b, const Vec3& g) {
  std::vector<Real> ec(35, 0.0);
  for (int c = 0; c < 3; ++c) {
    ec[static_cast<std::size_t>(2 + 3 * c)] = a[static_cast<std::size_t>(c)];
    ec[static_cast<std::size_t>(3 + 3 * c)] = b[static_cast<std::size_t>(c)];
    ec[static_cast<std::size_t>(4 + 3 * c)] = g[static_cast<std::size_t>(c)];
  }
  const Real section[6] = {2.0e11, 8.0e10, 1.0e-2, 1.0e-5, 2.0e-5, 3.0e-5};
  for (int k = 0; k < 6; ++k) ec[static_cast<std::size_t>(14 + k)] = section[k];
  return ec;
}

// The 12 nodal freedoms of the transverse deflection v(x) = c0 + c1 x + c2 x² + c3 x³ along the
// unit vector P (perpendicular to the axis D) of a beam of length L: the rotation is v'·(D × P).
std::vector<Real> transverseField(const Vec3& d, const Vec3& p, Real L, const Real* c) {
  const Vec3 r = {d[1] * p[2] - d[2] * p[1], d[2] * p[0] - d[0] * p[2], d[0] * p[1] - d[1] * p[0]};
  auto v = [&](Real x) { return c[0] + c[1] * x + c[2] * x * x + c[3] * x * x * x; };
  auto dv = [&](Real x) { return c[1] + 2 * c[2] * x + 3 * c[3] * x * x; };
  std::vector<Real> u(12, 0.0);
  for (int node = 0; node < 2; ++node) {
    const Real x = node == 0 ? 0.0 : L;
    for (int k = 0; k < 3; ++k) {
      u[static_cast<std::size_t>(6 * node + k)] = v(x) * p[static_cast<std::size_t>(k)];
      u[static_cast<std::size_t>(6 * node + 3 + k)] = dv(x) * r[static_cast<std::size_t>(k)];
    }
  }
  return u;
}

// ∫0..L v'(x)² dx of the cubic with coefficients C, by 3-point Gauss (exact for degree 4).
Real slopeIntegral(Real L, const Real* c) {
  const Real g = std::sqrt(0.6), w[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9}, s[3] = {-g, 0.0, g};
  Real sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    const Real x = 0.5 * L * (1 + s[k]);
    const Real dv = c[1] + 2 * c[2] * x + 3 * c[3] * x * x;
    sum += 0.5 * L * w[k] * dv * dv;
  }
  return sum;
}

Real quadraticForm(const std::vector<Real>& k, const std::vector<Real>& u) {
  Real s = 0.0;
  for (std::size_t j = 0; j < 12; ++j)
    for (std::size_t i = 0; i < 12; ++i) s += u[i] * k[j * 12 + i] * u[j];
  return s;
}

struct BeamCase {
  const char* what;
  Vec3 a, b, g;  // ends and guiding point
  Vec3 p, q;     // two unit vectors across the axis
  Real N;        // axial force, tension positive
};

const BeamCase kBeams[] = {
    {"along X, compressed", {0, 0, 0}, {0.15, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}, -1.0e5},
    {"skew, in tension", {1, 2, 3}, {2, 4, 5}, {5, -1, 0}, {2.0 / 3, -2.0 / 3, 1.0 / 3},
     {2.0 / 3, 1.0 / 3, -2.0 / 3}, 3.0e4},
};

class BeamGeometricStiffness : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    createElementType(kSuper, 1, 1, 1);
    createElementType(kBeam, 0, 0);
    setControlArray(kSuper, 14, {kBeam});
  }

  // Checks u^T M u = SIGN · N ∫ v'² for two deflections across the axis of case C.
  static void expectWork(const BeamCase& c, const std::vector<Real>& m, Real sign) {
    const Vec3 d = {c.b[0] - c.a[0], c.b[1] - c.a[1], c.b[2] - c.a[2]};
    const Real L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const Vec3 t = {d[0] / L, d[1] / L, d[2] / L};
    const Real cubic[2][4] = {{0.3, -1.2, 2.5, 4.0}, {-0.1, 0.7, -3.0, 1.5}};
    for (const Vec3& dir : {c.p, c.q})
      for (const auto& coef : cubic) {
        const Real expected = sign * c.N * slopeIntegral(L, coef);
        EXPECT_NEAR(quadraticForm(m, transverseField(t, dir, L, coef)), expected,
                    1e-10 * std::fabs(expected))
            << c.what;
      }
    // Stretching and twisting do no work against the axial force.
    std::vector<Real> axial(12, 0.0);
    for (int k = 0; k < 3; ++k) axial[static_cast<std::size_t>(6 + k)] = t[static_cast<std::size_t>(k)];
    EXPECT_NEAR(quadraticForm(m, axial), 0.0, 1e-9 * std::fabs(c.N)) << c.what;
  }
};

TEST_F(BeamGeometricStiffness, BucklingStoresTheNegatedMatrixInEntryWord12) {
  for (const BeamCase& c : kBeams) {
    const auto ec = beamRecord(c.a, c.b, c.g);
    const Real stfo[2] = {c.N, -c.N};
    Int ierr = 0;
    FBES79(kSuper, 1, ec.data(), 35, stfo, 1, ierr);
    ASSERT_EQ(ierr, 0) << c.what;
    const Int ip = mpcdWordOf(kBeam, mpcdWord::IPMDIG);
    ASSERT_GT(ip, 0) << c.what;
    expectWork(c, readSupermatrix(ip), -1.0);
  }
}

TEST_F(BeamGeometricStiffness, ARepeatedBucklingPassReplacesTheMatrix) {
  safe.MAXSUB() = 5;  // three partitions
  const BeamCase& c = kBeams[1];
  const auto ec = beamRecord(c.a, c.b, c.g);
  const Real first[2] = {2 * c.N, -2 * c.N}, second[2] = {c.N, -c.N};
  Int ierr = 0;
  FBES79(kSuper, 1, ec.data(), 35, first, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const Int mdiWords = IACD03(kMdi, 0);
  FBES79(kSuper, 1, ec.data(), 35, second, 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(IACD03(kMdi, 0), mdiWords) << "the first matrix's description was released and reused";
  expectWork(c, readSupermatrix(mpcdWordOf(kBeam, mpcdWord::IPMDIG)), -1.0);
}

TEST_F(BeamGeometricStiffness, StressStiffeningAddsTheMatrixToTheStiffness) {
  for (const BeamCase& c : kBeams) {
    const auto k = spdMatrix(12, 3);
    std::vector<Int> iwk(4000);
    std::vector<Real> wsub(4000);
    Int ierr = 0;
    ALLK83(kBeam, k.data(), 12, 1, iwk.data(), wsub.data(), ierr);
    ASSERT_EQ(ierr, 0);
    const auto ec = beamRecord(c.a, c.b, c.g);
    const Real stfo[2] = {c.N, -c.N};
    FBES79(kSuper, 1, ec.data(), 35, stfo, 0, ierr);
    ASSERT_EQ(ierr, 0) << c.what;
    auto kg = readSupermatrix(mpcdWordOf(kBeam, mpcdWord::IPMDIK));
    for (std::size_t i = 0; i < kg.size(); ++i) kg[i] -= k[i];
    expectWork(c, kg, 1.0);
    EXPECT_EQ(mpcdWordOf(kBeam, mpcdWord::IPMDIG), 0) << c.what;
  }
}

TEST_F(BeamGeometricStiffness, FailuresEndWithTheErrorBlock) {
  const BeamCase& c = kBeams[0];
  const auto ec = beamRecord(c.a, c.b, c.g);
  const Real stfo[2] = {c.N, -c.N};
  struct Failure {
    const char* what;
    Int nec, ifile, flag;
  };
  const Failure failures[] = {
      {"a record shorter than a beam's", 20, 1, -1},
      {"stiffening without a stored stiffness", 35, 0, -2},
  };
  for (const Failure& f : failures) {
    const auto before = iwLines().size();
    Int ierr = 0;
    FBES79(kSuper, 1, ec.data(), f.nec, stfo, f.ifile, ierr);
    EXPECT_EQ(ierr, f.flag) << f.what;
    const auto lines = iwLines();
    ASSERT_GT(lines.size(), before) << f.what;
    EXPECT_NE(std::find(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(),
                        " *** ERROR RETURN FROM FBES79"),
              lines.end())
        << f.what;
  }
}

}  // namespace
}  // namespace pelmox::testing
