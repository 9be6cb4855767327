// SecbKernel: the 3-node solid-section beam's axes, Jacobian, stiffness and mass against closed
// forms: the torsion factor of the rectangle (two-term series), the 7/-8/1 blocks of a straight
// beam, the Timoshenko cantilever with the torsion-corrected shear moduli (LAPACK dgesv), the
// closed-form section kernels against the sampled one, rigid-body motions, the masses and the
// refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "elements/zorvu/solid_section_beam_geometry.hpp"
#include "solid_section_beam_support.hpp"

namespace pelmox {
namespace {

using namespace testing;

const Real kPattern[3][3] = {{7, -8, 1}, {-8, 16, -8}, {1, -8, 7}};

Real entry(const Matrix& K, int i, int j) { return K[static_cast<std::size_t>(j * 18 + i)]; }

// kt = (1/3)(1 - (192/pi^5)(B/A)(tanh F + tanh 3F / 243)), F = (pi/2) A/B; the moduli are
// 6 G kt times 1 (long side) and (short/long)^2 (short side), so that G kt A B^3 is the twist
// stiffness of the section.
TEST(SecbKernel, StationModuliOfTheRectangle) {
  struct Case {
    Real ty, tz, kt, c22, c33;  // c22, c33 in units of G
  };
  const Case cases[] = {
      {0.2, 0.1, 0.2287244, 1.372346, 0.343087},
      {0.1, 0.2, 0.2287244, 0.343087, 1.372346},
      {0.2, 0.2, 0.140662, 0.843975, 0.843975},
      {0.7, 0.1, 1.0 / 3.0, 2.0, 2.0 / 49.0},  // F = 3.5 pi >= 10: kt 1/3 exactly
  };
  for (const Case& c : cases) {
    Real CMAT[9];
    const Real kt = zorvu::secbStationModuli(c.ty, c.tz, kSecbE, kSecbNu, CMAT);
    const std::string name = std::to_string(c.ty) + " x " + std::to_string(c.tz);
    EXPECT_NEAR(kt, c.kt, 5e-7) << name;
    EXPECT_EQ(CMAT[0], kSecbE) << name;
    EXPECT_NEAR(CMAT[4] / kSecbG, c.c22, 5e-6) << name;
    EXPECT_NEAR(CMAT[8] / kSecbG, c.c33, 5e-6) << name;
    EXPECT_EQ(CMAT[1] + CMAT[2] + CMAT[3] + CMAT[5] + CMAT[6] + CMAT[7], 0.0) << name;
  }
}

// LNCB31 at the origin with the tangent along X and the aid point along +Y: the global axes, a
// turn of 90 degrees maps y to z and z to -y, 0.0009 degrees turns nothing; an aid point on the
// tangent line or on the axis point itself is refused with -3 and its lines.
TEST(SecbKernel, LocalAxesAndTheirRefusals) {
  struct Case {
    const char* name;
    std::array<Real, 3> xr;
    Real alfa;
    Int ierr;
    std::array<Real, 9> T;  // rows x, y, z (column-major)
  };
  const Case cases[] = {
      {"aid along +Y", {0, 1, 0}, 0.0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"turned 0.0009 degrees", {0, 3, 0}, 0.0009, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"turned 90 degrees", {0, 1, 0}, 90.0, 0, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
      {"aid on the tangent line", {5, 0, 0}, 0.0, -3, {}},
      {"aid on the axis point", {0, 0, 0}, 0.0, -3, {}},
  };
  for (const Case& c : cases) {
    UnitCapture out;
    const Real xax[3] = {0, 0, 0};
    Real V[9] = {2, 0, 0, 0, 0, 0, 0, 0, 0}, T[9] = {};
    Int ierr = 0;
    LNCB31(xax, c.xr.data(), c.alfa, V, T, UnitCapture::kUnit, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.name;
    if (c.ierr == 0) {
      for (int i = 0; i < 9; ++i) EXPECT_NEAR(T[i], c.T[static_cast<std::size_t>(i)], 1e-12) << c.name << " " << i;
    } else {
      EXPECT_TRUE(out.contains(" *** ERROR RETURN FROM LNCB31 ***")) << c.name;
      for (Real t : T) EXPECT_EQ(t, 0.0) << c.name << ": T untouched";
    }
  }
}

// DCOS31 on a straight element: equal triads at the nodes; with eccentricities that differ
// between nodes the passes settle without a warning. JACB31 with all heights zero refuses with the
// signed determinant; nodes numbered against the axis give a positive DETJ.
TEST(SecbKernel, NodalAxesAndJacobian) {
  SecbBeam b = secbStraight();
  b.rex = {0.0, 0.0, 0.01, -0.01, 0.02, 0.0};
  UnitCapture out;
  Real LAMB[27];
  Int ierr = 0;
  DCOS31(b.alfa.data(), b.aid.data(), b.xg.data(), LAMB, b.rex.data(), UnitCapture::kUnit, 0, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(out.contains("WARNING"));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(LAMB[9 * k], 1.0, 1e-3) << "x of node " << k + 1;

  const SecbBeam s = secbStraight();
  DCOS31(s.alfa.data(), s.aid.data(), s.xg.data(), LAMB, s.rex.data(), 0, 0, 1, ierr);
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(LAMB[9 * k + i], i % 4 == 0 ? 1.0 : 0.0, 1e-14) << k << " " << i;
  struct Case {
    const char* name;
    std::array<Real, 6> th;
    Real detj;
    Int ierr;
  };
  // |J| = (L/2) (THY/2) (THZ/2) = 1 x 0.1 x 0.05 on the straight element of L 2.
  const Case cases[] = {{"prismatic", {0.2, 0.1, 0.2, 0.1, 0.2, 0.1}, 0.005, 0},
                        {"left-handed (THY negative)", {-0.2, 0.1, -0.2, 0.1, -0.2, 0.1}, 0.005, 0},
                        {"heights zero", {0, 0, 0, 0, 0, 0}, 0.0, -3}};
  for (const Case& c : cases) {
    const Real XI[3] = {0.3, -0.5, 0.5};
    Real AJ[9], AJI[9], DETJ = -1;
    Int e = 0;
    JACB31(AJ, AJI, DETJ, s.xg.data(), XI, LAMB, c.th.data(), s.rex.data(), 1, 0, 0, e);
    EXPECT_EQ(e, c.ierr) << c.name;
    EXPECT_NEAR(DETJ, c.detj, 1e-15) << c.name;
  }
}

// Eccentricities that differ between nodes move the section centres, and with them the
// directions to the aid points: here an offset along z of node 1 a quarter of its aid distance
// turns its y axis about the beam axis by some 14 degrees while the axis tilts by 0.03 degrees,
// which the first global components of the axes, (1, 0, 0) throughout, do not show. The passes go on until every axis has settled:
// each node's z axis is then normal to the direction from its section centre to its aid point
// (within the 0.25 degrees of the settling test), and no warning is printed.
TEST(SecbKernel, EccentricNodalAxesSettle) {
  SecbBeam b = secbStraight();
  for (int k = 0; k < 3; ++k) b.aid[static_cast<std::size_t>(3 * k + 1)] = 0.004;
  b.rex = {0.0, 0.001, 0.0, 0.0005, 0.0, 0.0};
  UnitCapture out;
  Real LAMB[27];
  Int ierr = 0;
  DCOS31(b.alfa.data(), b.aid.data(), b.xg.data(), LAMB, b.rex.data(), UnitCapture::kUnit, 0, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(out.contains("WARNING"));
  for (int k = 0; k < 3; ++k) {
    Real e[3], len = 0.0, along = 0.0;
    for (int c = 0; c < 3; ++c) {
      const std::size_t i = static_cast<std::size_t>(3 * k + c);
      e[c] = b.aid[i] - b.xg[i] - b.rex[static_cast<std::size_t>(2 * k)] * LAMB[9 * k + 3 + c] -
             b.rex[static_cast<std::size_t>(2 * k + 1)] * LAMB[9 * k + 6 + c];
      len += e[c] * e[c];
      along += e[c] * LAMB[9 * k + 6 + c];
    }
    EXPECT_LT(std::fabs(along) / std::sqrt(len), std::sin(0.25 * M_PI / 180)) << "node " << k + 1;
  }
  EXPECT_LT(LAMB[4], std::cos(10 * M_PI / 180)) << "node 1's y axis has turned about the beam axis";
}

// A straight prismatic element: the axial block E A/(3L) and the twist block G kt THY THZ^3/(3L)
// times [[7,-8,1],[-8,16,-8],[1,-8,7]], for all four section rules; and all four rules give one
// matrix, with eccentricities too. The matrix is exactly symmetric.
TEST(SecbKernel, StraightBeamBlocksForEverySectionRule) {
  const Real L = 2.0, A = 0.02, kt = 0.2287244;
  const Int rules[4][2] = {{2, 2}, {2, 1}, {1, 2}, {1, 1}};
  SecbBeam ecc = secbStraight();
  ecc.rex = {0.03, -0.02, 0.03, -0.02, 0.03, -0.02};
  Int ierr = 9;
  const Matrix Kref = secbStiffness(secbStraight(), ierr);
  const Matrix Eref = secbStiffness(ecc, ierr);
  for (const auto& r : rules) {
    const std::string name = "NETA " + std::to_string(r[0]) + " NZETA " + std::to_string(r[1]);
    const Matrix K = secbStiffness(secbStraight(), ierr, r[0], r[1]);
    ASSERT_EQ(ierr, 0) << name;
    const Real axial = kSecbE * A / (3 * L), twist = kSecbG * kt * 0.2 * 0.001 / (3 * L);
    for (int a = 0; a < 3; ++a)
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(entry(K, 6 * a, 6 * c), axial * kPattern[a][c], 1e-9 * axial) << name << " axial " << a << c;
        EXPECT_NEAR(entry(K, 6 * a + 3, 6 * c + 3), twist * kPattern[a][c], 1e-6 * twist) << name << " twist " << a << c;
      }
    const Matrix E = secbStiffness(ecc, ierr, r[0], r[1]);
    for (int i = 0; i < 18; ++i)
      for (int j = 0; j < 18; ++j) {
        EXPECT_NEAR(entry(K, i, j), entry(Kref, i, j), 1e-9 * axial) << name << " " << i << "," << j;
        EXPECT_NEAR(entry(E, i, j), entry(Eref, i, j), 1e-9 * axial) << name << " eccentric " << i << "," << j;
        EXPECT_EQ(entry(E, i, j), entry(E, j, i)) << name << " symmetry " << i << "," << j;
      }
  }
}

// One element clamped at node 1 under a tip force P = 1000: along Y P L^3/(3 E THZ THY^3/12) +
// P L/(CMAT22 A) = 1.913784e-4, along Z with CMAT33 7.655135e-4, a tip torque twists P L/(G kt
// THY THZ^3); each load moves nothing else at the tip.
TEST(SecbKernel, CantileverWithTorsionCorrectedShear) {
  Int ierr = 9;
  const Matrix K = secbStiffness(secbStraight(), ierr);
  ASSERT_EQ(ierr, 0);
  const Real P = 1000, L = 2, kt = 0.2287244;
  const Real twist = P * L / (kSecbG * kt * 0.2 * 0.001);
  struct Case {
    const char* name;
    int freedom;
    Real want;
  };
  const Case cases[] = {{"force along Y", 1, 1.913784e-4}, {"force along Z", 2, 7.655135e-4}, {"torque", 3, twist}};
  EXPECT_NEAR(P * L * L * L / (3 * kSecbE * 0.1 * 0.008 / 12) + P * L / (1.372346 * kSecbG * 0.02), 1.913784e-4, 1e-9);
  for (const Case& c : cases) {
    std::vector<Real> F(18, 0.0);
    F[static_cast<std::size_t>(12 + c.freedom)] = P;
    const auto u = secbTipDisplacements(K, F);
    EXPECT_NEAR(u[static_cast<std::size_t>(c.freedom)], c.want, 1e-5 * c.want) << c.name;
    for (int d = 0; d < 6; ++d) {
      const bool bending = (c.freedom == 1 && d == 5) || (c.freedom == 2 && d == 4);
      if (d != c.freedom && !bending) {
        EXPECT_NEAR(u[static_cast<std::size_t>(d)], 0.0, 1e-9 * c.want) << c.name << " " << d;
      }
    }
  }
}

// The closed-form kernel SECBAA adds what four SECBGG calls add at eta, zeta = +-1/sqrt(3),
// with the point arrays of a curved, tapered, eccentric element; SECBGA and SECBAG likewise
// against two sampled calls. Only the node blocks on and above the block diagonal change.
TEST(SecbKernel, ClosedFormSectionKernelsMatchSampledOnes) {
  const SecbBeam b = secbCurved();
  Real LAMB[27], N[3], dN[3], AJ[9], AJI[9], T[9], DETJ = 0;
  Int ierr = 0;
  DCOS31(b.alfa.data(), b.aid.data(), b.xg.data(), LAMB, b.rex.data(), 0, 0, 1, ierr);
  const Real XI0[3] = {0.4, 0.0, 0.0};
  zorvu::secbPointGeometry(XI0, b.xg.data(), b.aid.data(), b.alfa.data(), LAMB, b.th.data(), b.rex.data(), 1, 0, 0,
                           N, dN, AJ, AJI, DETJ, T, ierr);
  ASSERT_EQ(ierr, 0);
  Real BT[27], BTV[27], HEV[27], HZV[27], C[4][27];
  zorvu::secbPointArrays(T, AJI, N, dN, LAMB, BT, BTV, HEV, HZV);
  const Real mod[3] = {3.0, 1.3, 0.7};
  for (int m = 0; m < 27; ++m) {
    C[0][m] = mod[m % 3] * BT[m], C[1][m] = mod[m % 3] * BTV[m];
    C[2][m] = mod[m % 3] * HEV[m], C[3][m] = mod[m % 3] * HZV[m];
  }
  auto gg = [&](Matrix& K, Real eta, Real zeta) {
    const Real XI[3] = {0.4, eta, zeta};
    SECBGG(K.data(), 0.7, b.rex.data(), b.th.data(), C[0], BT, BTV, HEV, HZV, C[1], C[2], C[3], XI);
  };
  const Real g = 1.0 / std::sqrt(3.0);
  Matrix sampled(324, 0.0), aa(324, 0.0), ga(324, 0.0), gaSampled(324, 0.0), ag(324, 0.0), agSampled(324, 0.0);
  for (Real eta : {-g, g})
    for (Real zeta : {-g, g}) gg(sampled, eta, zeta);
  SECBAA(aa.data(), 0.7, b.rex.data(), b.th.data(), C[0], BT, BTV, HEV, HZV, C[1], C[2], C[3]);
  const Real XIe[3] = {0.4, g, 0.0}, XIz[3] = {0.4, 0.0, -g};
  SECBGA(ga.data(), 0.7, b.rex.data(), b.th.data(), C[0], BT, BTV, HEV, HZV, C[1], C[2], C[3], XIe);
  gg(gaSampled, g, -g), gg(gaSampled, g, g);
  SECBAG(ag.data(), 0.7, b.rex.data(), b.th.data(), C[0], BT, BTV, HEV, HZV, C[1], C[2], C[3], XIz);
  gg(agSampled, -g, -g), gg(agSampled, g, -g);
  const Real scale = maxAbs(aa);
  ASSERT_GT(scale, 0.0);
  for (int i = 0; i < 18; ++i)
    for (int j = 0; j < 18; ++j) {
      EXPECT_NEAR(entry(aa, i, j), entry(sampled, i, j), 1e-12 * scale) << "SECBAA " << i << "," << j;
      EXPECT_NEAR(entry(ga, i, j), entry(gaSampled, i, j), 1e-12 * scale) << "SECBGA " << i << "," << j;
      EXPECT_NEAR(entry(ag, i, j), entry(agSampled, i, j), 1e-12 * scale) << "SECBAG " << i << "," << j;
      if (i / 6 > j / 6) {
        EXPECT_EQ(entry(aa, i, j), 0.0) << "below the block diagonal " << i << "," << j;
      }
      if (i / 6 == j / 6) {
        EXPECT_NEAR(entry(sampled, i, j), entry(sampled, j, i), 1e-12 * scale) << i << "," << j;
      }
    }
}

// Rigid-body motions of a curved, tapered, eccentric element give no nodal forces with the
// (2,2,2) rule: translations for every rule, rotations u = w x XG, r = w with two points across.
TEST(SecbKernel, RigidBodyMotionsCarryNoForce) {
  const SecbBeam b = secbCurved();
  for (const auto& r : {std::array<Int, 2>{2, 2}, std::array<Int, 2>{1, 1}}) {
    Int ierr = 9;
    const Matrix K = secbStiffness(b, ierr, r[0], r[1]);
    ASSERT_EQ(ierr, 0);
    const Real scale = maxAbs(K);
    for (int m = 0; m < 6; ++m) {
      if (m >= 3 && r[0] == 1) continue;
      std::vector<Real> u(18, 0.0);
      for (int n = 0; n < 3; ++n) {
        const Real* x = b.xg.data() + 3 * n;
        Real w[3] = {0, 0, 0};
        if (m < 3) {
          u[static_cast<std::size_t>(6 * n + m)] = 1.0;
          continue;
        }
        w[m - 3] = 1.0;
        u[static_cast<std::size_t>(6 * n)] = w[1] * x[2] - w[2] * x[1];
        u[static_cast<std::size_t>(6 * n + 1)] = w[2] * x[0] - w[0] * x[2];
        u[static_cast<std::size_t>(6 * n + 2)] = w[0] * x[1] - w[1] * x[0];
        for (int i = 0; i < 3; ++i) u[static_cast<std::size_t>(6 * n + 3 + i)] = w[i];
      }
      for (int i = 0; i < 18; ++i) {
        Real f = 0;
        for (int j = 0; j < 18; ++j) f += entry(K, i, j) * u[static_cast<std::size_t>(j)];
        EXPECT_NEAR(f, 0.0, 1e-9 * scale) << "mode " << m << " freedom " << i << " rule " << r[0];
      }
    }
  }
}

// The consistent mass of a straight prismatic element: its X-translation entries sum to RO L
// THY THZ (also with a 3-point rule), no translation couples with a rotation; the lumped
// diagonal keeps the element mass on the X translations and a thousandth on the rotations.
TEST(SecbKernel, ConsistentAndLumpedMass) {
  const SecbBeam b = secbStraight();
  const Real RO = 7850, mass = RO * 2.0 * 0.2 * 0.1;
  for (Int nxi : {2, 3}) {
    Matrix EM(324), EMD(18);
    Real LAMB[27];
    Int ierr = 9;
    SECB35(EM.data(), EMD.data(), b.xg.data(), b.aid.data(), b.alfa.data(), b.th.data(), b.rex.data(), LAMB, 1, nxi,
           2, 2, 1, RO, 0, 0, ierr);
    ASSERT_EQ(ierr, 0) << nxi;
    Real sum = 0;
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) sum += entry(EM, 6 * k, 6 * l);
    EXPECT_NEAR(sum, mass, 1e-12 * mass) << nxi;
    for (int i = 0; i < 18; ++i)
      for (int j = 0; j < 18; ++j)
        if (i % 6 < 3 && j % 6 >= 3) {
          EXPECT_NEAR(entry(EM, i, j), 0.0, 1e-12 * mass) << i << "," << j;
        }
    EXPECT_NEAR(EMD[0] + EMD[6] + EMD[12], mass, 1e-12 * mass) << nxi;
    const Real scale = mass / (entry(EM, 0, 0) + entry(EM, 6, 6) + entry(EM, 12, 12));
    for (int j = 0; j < 18; ++j)
      EXPECT_NEAR(EMD[static_cast<std::size_t>(j)], entry(EM, j, j) * scale * (j % 6 >= 3 ? 0.001 : 1.0),
                  1e-12 * mass)
          << j;
  }
}

// Orders outside the rules, heights not positive and degenerate geometry: the routine's flag,
// its error lines, whatever the print level.
TEST(SecbKernel, Refusals) {
  struct Case {
    const char* name;
    SecbBeam beam;
    Int nxi, neta, nzeta;
    bool mass;
    Int ierr;
    const char* line;
  };
  SecbBeam negative = secbStraight(), zero = secbStraight(), onAxis = secbStraight(), flat = secbStraight();
  for (int k = 0; k < 3; ++k) negative.th[static_cast<std::size_t>(2 * k)] = -0.2;
  zero.th[2] = 0.0;
  onAxis.aid = onAxis.xg;
  for (int k = 0; k < 3; ++k) flat.th[static_cast<std::size_t>(2 * k)] = 0.0;
  const Case cases[] = {
      {"NETA 3", secbStraight(), 2, 3, 2, false, -1, " *** ERROR RETURN FROM SECB31 *** "},
      {"NZETA 0", secbStraight(), 2, 2, 0, false, -1, " *** ERROR RETURN FROM SECB31 *** "},
      {"NXI 0", secbStraight(), 0, 2, 2, false, -1, "     ERROR FLAG = -1"},
      {"NXI 5", secbStraight(), 5, 2, 2, false, -1, "     ELEMENT     1   IN ERROR"},
      {"negative heights", negative, 2, 2, 2, false, -3, " LEAVING SECB31 FOR ELEMENT     1"},
      {"zero height at node 2", zero, 2, 2, 2, false, -3, "     ERROR FLAG = -3"},
      {"aid points on the nodes", onAxis, 2, 2, 2, false, -3, " *** ERROR RETURN FROM DCOS31 ***"},
      {"mass, THY 0", flat, 2, 2, 2, true, -3, " *** ERROR RETURN FROM SECB35 ***"},
      {"mass, NETA 5", secbStraight(), 2, 5, 2, true, -1, " LEAVING SECB35 FOR ELEMENT       1"},
  };
  for (const Case& c : cases) {
    UnitCapture out;
    Int ierr = 9;
    if (c.mass) {
      Matrix EM(324), EMD(18);
      Real LAMB[27];
      SECB35(EM.data(), EMD.data(), c.beam.xg.data(), c.beam.aid.data(), c.beam.alfa.data(), c.beam.th.data(),
             c.beam.rex.data(), LAMB, 1, c.nxi, c.neta, c.nzeta, 1, 7850, UnitCapture::kUnit, 0, ierr);
    } else {
      secbStiffness(c.beam, ierr, c.neta, c.nzeta, c.nxi, UnitCapture::kUnit);
    }
    EXPECT_EQ(ierr, c.ierr) << c.name;
    EXPECT_TRUE(out.contains(c.line)) << c.name;
  }
}

}  // namespace
}  // namespace pelmox
