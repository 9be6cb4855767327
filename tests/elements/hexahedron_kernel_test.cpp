// Tests of the hexahedron kernels: the 20-node brick's stiffness and mass and the 8-node
// brick's stiffness with incompatible modes, mass and stresses. Truth: rigid-body null spaces
// (dsyev), the consistent nodal forces of a uniform stress on a cube, closed-form inertia,
// an independent 33 x 33 integration condensed with dsysv, and the constant-strain patch test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

#include "common/real_bits.hpp"
#include "element_test_support.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "platform/units.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

using testing::Nodes;
using testing::hex8;
using testing::insideOut;

const auto kD = testing::isotropicD(1.0e6, 0.25);

Nodes hex20(std::array<double, 3> (*map)(std::array<double, 3>)) {
  return testing::mappedNodes(20, zorvu::hex20NodeCoordinates, map);
}
std::array<double, 3> unitCube(std::array<double, 3> n) {  // [0,1]^3
  return {0.5 + 0.5 * n[0], 0.5 + 0.5 * n[1], 0.5 + 0.5 * n[2]};
}
std::array<double, 3> centredCube(std::array<double, 3> n) {  // [-1/2,1/2]^3
  return {0.5 * n[0], 0.5 * n[1], 0.5 * n[2]};
}
std::array<double, 3> mirroredDistorted(std::array<double, 3> n) {
  return testing::distorted({-n[0], n[1], n[2]});
}

// The 8-node brick P flattened (z 0).
Nodes flattened(Nodes p) {
  for (int k = 0; k < 8; ++k) p.z[k] = 0.0;
  return p;
}

std::vector<double> ihexStiffness(const Nodes& p, Int int1, Int& ierr) {
  std::vector<double> EK(1890, 0.0);
  IHEX31(EK.data(), p.x.data(), p.y.data(), p.z.data(), kD.data(), 1, int1, 0, 0, ierr);
  return testing::expandPacked(EK.data(), 20);
}

struct Lhex {
  std::vector<double> EK = std::vector<double>(576), A1 = std::vector<double>(216),
                      A2 = std::vector<double>(81), EKK = std::vector<double>(1089),
                      DB = std::vector<double>(198);
  Int ierr = 9;
};
Lhex lhexStiffness(const Nodes& p, Int nip, Int iop, Int unit = 0) {
  Lhex k;
  LHEX31(k.EK.data(), k.A1.data(), k.A2.data(), kD.data(), p.x.data(), p.y.data(), p.z.data(),
         nip, iop, k.EKK.data(), k.DB.data(), 1, unit, 0, k.ierr);
  return k;
}

TEST(HexahedronKernel, NullSpacesOfTheRules) {
  // Rigid-body modes only (6), except the 2x2x2 rule of the 20-node brick, whose twelve zero
  // energy modes (six rigid, six spurious) are the known defect of that rule.
  struct Case {
    const char* name;
    Int int1;
    int zero;
  } cases[] = {{"IHEX 3x3x3", 3, 6}, {"IHEX 4x4x4", 4, 6}, {"IHEX 33", 33, 6},
               {"IHEX 32", 32, 6},   {"IHEX 2x2x2", 2, 12}};
  const Nodes box = hex20(unitCube), bent = hex20(testing::distorted);
  for (const auto& c : cases) {
    Int ierr = 9;
    const auto K = ihexStiffness(c.int1 == 2 ? box : bent, c.int1, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(testing::nullity(K, 60), c.zero) << c.name;
  }
  const Nodes b8 = hex8(testing::distorted);
  for (Int iop : {0, 1}) {
    const Lhex k = lhexStiffness(b8, 2, iop);
    ASSERT_EQ(k.ierr, 0);
    EXPECT_EQ(testing::nullity(k.EK, 24), 6) << "LHEX IOP " << iop;
  }
}

TEST(HexahedronKernel, SelectiveEqualsPlainForIsotropyAndMirroringChangesNothing) {
  const Nodes bent = hex20(testing::distorted), mirror = hex20(mirroredDistorted);
  Int e1 = 9, e2 = 9;
  const auto K3 = ihexStiffness(bent, 3, e1), K33 = ihexStiffness(bent, 33, e2);
  ASSERT_EQ(e1 + e2, 0);
  const double scale = testing::maxAbs(K3);
  for (int k = 0; k < 3600; ++k) EXPECT_NEAR(K33[k], K3[k], 1e-12 * scale) << k;
  // Mirrored numbering: node k of the mirror sits where node m(k) of the original does
  // (xi negated), so K_mirror(k, l) = K(m(k), m(l)).
  int m[20];
  for (int k = 1; k <= 20; ++k) {
    auto c = zorvu::hex20NodeCoordinates(k);
    c[0] = -c[0];
    for (int l = 1; l <= 20; ++l)
      if (zorvu::hex20NodeCoordinates(l) == c) m[k - 1] = l - 1;
  }
  // (Plain rules only: the objective axes of a left-handed numbering are other axes.)
  for (Int int1 : {2, 3}) {
    Int ea = 9, eb = 9;
    const auto K = ihexStiffness(bent, int1, ea), KM = ihexStiffness(mirror, int1, eb);
    ASSERT_EQ(ea + eb, 0);
    const double s = testing::maxAbs(K);
    for (int k = 0; k < 20; ++k)
      for (int l = 0; l < 20; ++l)
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b)
            EXPECT_NEAR(KM[(3 * k + a) + 60 * (3 * l + b)], K[(3 * m[k] + a) + 60 * (3 * m[l] + b)],
                        1e-12 * s)
                << int1;
  }
}

TEST(HexahedronKernel, UniformStressOnUnitCubeGivesTheConsistentFaceForces) {
  // u = eps z e_z with sigma_zz = 1000: forces on z = 1 are -1000/12 at the corners and +1000/3
  // at the midside nodes (their sum 1000 = sigma A), on z = 0 the opposite, zero between.
  const double nu = 0.25, E = 1.0e6, ezz = 1000.0 / E, exx = -nu * ezz;
  const Nodes p = hex20(unitCube);
  for (Int int1 : {3, 32}) {
    Int ierr = 9;
    const auto K = ihexStiffness(p, int1, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<double> u(60), f(60, 0.0);
    for (int k = 0; k < 20; ++k) u[3 * k] = exx * p.x[k], u[3 * k + 1] = exx * p.y[k], u[3 * k + 2] = ezz * p.z[k];
    for (int c = 0; c < 60; ++c)
      for (int r = 0; r < 60; ++r) f[r] += K[r + 60 * c] * u[c];
    for (int k = 0; k < 20; ++k) {
      const auto n = zorvu::hex20NodeCoordinates(k + 1);
      const bool corner = n[0] != 0 && n[1] != 0;
      const double want = n[2] == 0 ? 0.0 : n[2] * 1000.0 * (corner ? -1.0 / 12 : 1.0 / 3);
      EXPECT_NEAR(f[3 * k + 2], want, 1e-9) << "INT1 " << int1 << " node " << k + 1;
      EXPECT_NEAR(f[3 * k], 0.0, 1e-9) << "INT1 " << int1 << " node " << k + 1;
    }
  }
}

TEST(HexahedronKernel, MassTotalsAndRotationalInertia) {
  const double rho = 7.5;
  // Lumped 20-node mass of the unit cube: the 60 words sum to 3 rho V = 3 rho, and every node, corners included, gets a positive share.
  const Nodes cube = hex20(centredCube), bent = hex20(testing::distorted);
  std::vector<double> EM(1890), EMD(60);
  Int ierr = 9;
  IHEX35(EM.data(), EMD.data(), cube.x.data(), cube.y.data(), cube.z.data(), rho, 3, 3, 3, 1, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(std::accumulate(EMD.begin(), EMD.end(), 0.0), 3 * rho, 1e-12);
  for (double v : EMD) EXPECT_GT(v, 0.0);
  // Consistent mass, unit cube centred at the origin: u^T M u of the rotation u = (-y, x, 0)
  // is rho int (x^2 + y^2) dV = rho / 6; the same for the 8-node brick (3 points).
  auto rotation = [](const Nodes& p) {
    std::vector<double> u(3 * p.x.size(), 0.0);
    for (std::size_t k = 0; k < p.x.size(); ++k) u[3 * k] = -p.y[k], u[3 * k + 1] = p.x[k];
    return u;
  };
  auto quadratic = [](const std::vector<double>& M, const std::vector<double>& u) {
    const std::size_t n = u.size();
    double s = 0;
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = 0; r < n; ++r) s += u[r] * M[r + n * c] * u[c];
    return s;
  };
  IHEX35(EM.data(), EM.data(), cube.x.data(), cube.y.data(), cube.z.data(), rho, 3, 3, 3, 0, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(quadratic(testing::expandPacked(EM.data(), 20), rotation(cube)), rho / 6, 1e-12);
  const Nodes c8 = hex8(centredCube);
  std::vector<double> M8(576);
  LHEX35(M8.data(), c8.x.data(), c8.y.data(), c8.z.data(), rho, 3, 0, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(quadratic(M8, rotation(c8)), rho / 6, 1e-12);
  // LHEX lumping: row sums (LUMP 1) and the volume share (LUMP 2, INT unused) keep 3 rho V.
  const Nodes b8 = hex8(testing::distorted);
  double total[3];
  for (Int lump : {0, 1, 2}) {
    LHEX35(M8.data(), b8.x.data(), b8.y.data(), b8.z.data(), rho, lump == 2 ? 0 : 2, lump, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0) << lump;
    total[lump] = std::accumulate(M8.begin(), M8.end(), 0.0);
  }
  EXPECT_NEAR(total[1], total[0], 1e-12 * total[0]);
  // The distorted brick is no parallelepiped: the centre volume differs slightly but not much.
  EXPECT_NEAR(total[2], total[0], 2e-2 * total[0]);
  // The 20-node consistent mass of the distorted brick sums to rho V per direction; V from the
  // lumped sum of the same brick.
  IHEX35(EM.data(), EMD.data(), bent.x.data(), bent.y.data(), bent.z.data(), rho, 4, 4, 4, 1, 1, 0, 0, ierr);
  const double volume = std::accumulate(EMD.begin(), EMD.end(), 0.0) / (3 * rho);
  IHEX35(EM.data(), EM.data(), bent.x.data(), bent.y.data(), bent.z.data(), rho, 4, 4, 4, 0, 1, 0, 0, ierr);
  const auto M = testing::expandPacked(EM.data(), 20);
  EXPECT_NEAR(std::accumulate(M.begin(), M.end(), 0.0), 3 * rho * volume, 1e-12 * rho);
}

// Independent stiffness of the 8-node brick with modes: full B (6 x 33) per point, Cartesian
// derivatives by solving with J (dgesv), the 33 x 33 matrix condensed by dsysv.
std::vector<double> referenceLhex(const Nodes& p, int nip) {
  const double g = nip == 2 ? 1 / std::sqrt(3.0) : std::sqrt(0.6);
  const std::vector<double> x = nip == 2 ? std::vector<double>{-g, g} : std::vector<double>{-g, 0, g};
  const std::vector<double> w = nip == 2 ? std::vector<double>{1, 1} : std::vector<double>{5.0 / 9, 8.0 / 9, 5.0 / 9};
  auto jacobian = [&](double a, double b, double c, double J[3][3], double dn[3][8]) {
    for (int k = 0; k < 8; ++k) {
      const auto n = testing::hex8Natural(k + 1);
      dn[0][k] = n[0] * (1 + b * n[1]) * (1 + c * n[2]) / 8;
      dn[1][k] = n[1] * (1 + a * n[0]) * (1 + c * n[2]) / 8;
      dn[2][k] = n[2] * (1 + a * n[0]) * (1 + b * n[1]) / 8;
    }
    const double* X[3] = {p.x.data(), p.y.data(), p.z.data()};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        J[i][j] = 0;
        for (int k = 0; k < 8; ++k) J[i][j] += dn[i][k] * X[j][k];
      }
  };
  // d/dx = J^-1 d/dnatural: solve J g = dnat for each column (LAPACK on a 3x3 copy).
  auto solve = [](double J[3][3], double* rhs, int nrhs) {
    double A[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) A[i + 3 * j] = J[i][j];
    int n = 3, ipiv[3], info = 0;
    dgesv_(&n, &nrhs, A, &n, ipiv, rhs, &n, &info);
  };
  double J0[3][3], dn0[3][8];
  jacobian(0, 0, 0, J0, dn0);
  const double det0 = J0[0][0] * (J0[1][1] * J0[2][2] - J0[1][2] * J0[2][1]) -
                      J0[0][1] * (J0[1][0] * J0[2][2] - J0[1][2] * J0[2][0]) +
                      J0[0][2] * (J0[1][0] * J0[2][1] - J0[1][1] * J0[2][0]);
  std::vector<double> K(33 * 33, 0.0);
  for (int i = 0; i < nip; ++i)
    for (int j = 0; j < nip; ++j)
      for (int l = 0; l < nip; ++l) {
        double J[3][3], dn[3][8];
        jacobian(x[i], x[j], x[l], J, dn);
        const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                           J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
        double d[3 * 11];  // columns: 8 nodes, 3 modes; rows natural derivatives
        for (int k = 0; k < 8; ++k)
          for (int r = 0; r < 3; ++r) d[r + 3 * k] = dn[r][k];
        solve(J, d, 8);
        double m[9] = {-2 * x[i], 0, 0, 0, -2 * x[j], 0, 0, 0, -2 * x[l]};
        solve(J0, m, 3);
        for (int k = 0; k < 3; ++k)
          for (int r = 0; r < 3; ++r) d[r + 3 * (8 + k)] = m[r + 3 * k];
        double B[6][33] = {};
        for (int k = 0; k < 11; ++k) {
          const double dx = d[3 * k], dy = d[3 * k + 1], dz = d[3 * k + 2];
          B[0][3 * k] = dx, B[3][3 * k] = dy, B[5][3 * k] = dz;
          B[1][3 * k + 1] = dy, B[3][3 * k + 1] = dx, B[4][3 * k + 1] = dz;
          B[2][3 * k + 2] = dz, B[4][3 * k + 2] = dy, B[5][3 * k + 2] = dx;
        }
        const double wt = w[i] * w[j] * w[l];
        for (int a = 0; a < 33; ++a)
          for (int b = 0; b < 33; ++b) {
            double s = 0;
            for (int r = 0; r < 6; ++r)
              for (int q = 0; q < 6; ++q) s += B[r][a] * kD[r + 6 * q] * B[q][b];
            // Node-node terms with the point's determinant, every mode term with the centre's.
            K[a + 33 * b] += wt * s * ((a < 24 && b < 24) ? det : det0);
          }
      }
  // Condense: Kcc - Kci Kii^-1 Kic through dsysv.
  std::vector<double> Kii(81), X(9 * 24);
  for (int a = 0; a < 9; ++a)
    for (int b = 0; b < 9; ++b) Kii[a + 9 * b] = K[(24 + a) + 33 * (24 + b)];
  for (int a = 0; a < 9; ++a)
    for (int b = 0; b < 24; ++b) X[a + 9 * b] = K[(24 + a) + 33 * b];
  int n = 9, nrhs = 24, ipiv[9], info = 0, lwork = 9 * 64;
  std::vector<double> work(lwork);
  dsysv_("U", &n, &nrhs, Kii.data(), &n, ipiv, X.data(), &n, work.data(), &lwork, &info, 1);
  std::vector<double> out(576);
  for (int a = 0; a < 24; ++a)
    for (int b = 0; b < 24; ++b) {
      double s = 0;
      for (int k = 0; k < 9; ++k) s += K[a + 33 * (24 + k)] * X[k + 9 * b];
      out[a + 24 * b] = K[a + 33 * b] - s;
    }
  return out;
}

TEST(HexahedronKernel, CondensedLhexStiffnessAgainstAnIndependentIntegration) {
  const Nodes b8 = hex8(testing::distorted);
  for (Int nip : {2, 3}) {
    const Lhex k = lhexStiffness(b8, nip, 1);
    ASSERT_EQ(k.ierr, 0);
    const auto ref = referenceLhex(b8, static_cast<int>(nip));
    const double s = testing::maxAbs(ref);
    for (int i = 0; i < 576; ++i) EXPECT_NEAR(k.EK[i], ref[i], 1e-12 * s) << "NIP " << nip << " word " << i;
  }
  // The modes soften bending: the condensed brick is softer than the plain one in the
  // bending mode u = x z of the box.
  const Nodes box = hex8(centredCube);
  const Lhex plain = lhexStiffness(box, 2, 0), modes = lhexStiffness(box, 2, 1);
  std::vector<double> u(24, 0.0);
  for (int k = 0; k < 8; ++k) u[3 * k] = box.x[k] * box.z[k];
  auto energy = [&](const std::vector<double>& K) {
    double s = 0;
    for (int c = 0; c < 24; ++c)
      for (int r = 0; r < 24; ++r) s += u[r] * K[r + 24 * c] * u[c];
    return s;
  };
  EXPECT_LT(energy(modes.EK), 0.7 * energy(plain.EK));
}

TEST(HexahedronKernel, ConstantStrainGivesDPrimeEpsilonAtEveryStressPoint) {
  // u = eps x on a distorted brick, with the modes: alpha = -A1^T u vanishes and every point
  // carries sigma = D' eps (order xx, yy, zz, xy, xz, yz); the coordinates are the mapped points.
  const Nodes b8 = hex8(testing::distorted);
  const Lhex k = lhexStiffness(b8, 2, 1);
  ASSERT_EQ(k.ierr, 0);
  // Displacement gradient G (u_i = G_ij x_j); engineering strains from it.
  const double G[3][3] = {{1e-3, 2e-4, -3e-4}, {5e-4, -2e-3, 1e-4}, {0, 7e-4, 1.5e-3}};
  std::vector<double> U(24);
  for (int n = 0; n < 8; ++n) {
    const double x[3] = {b8.x[n], b8.y[n], b8.z[n]};
    for (int i = 0; i < 3; ++i) U[3 * n + i] = G[i][0] * x[0] + G[i][1] * x[1] + G[i][2] * x[2];
  }
  const double eps[6] = {G[0][0], G[1][1], G[2][2], G[0][1] + G[1][0], G[0][2] + G[2][0], G[1][2] + G[2][1]};
  // D' from D (order xx, yy, zz, xy, yz, zx) by hand: swap 5 and 6.
  const int sw[6] = {0, 1, 2, 3, 5, 4};
  double want[6];
  for (int r = 0; r < 6; ++r) {
    want[r] = 0;
    for (int q = 0; q < 6; ++q) want[r] += kD[sw[r] + 6 * sw[q]] * eps[q];
  }
  std::vector<double> zero(48, 0.0), SIG(6 * 27), XS(27), YS(27), ZS(27);
  for (Int nint : {2, 3}) {
    Int ierr = 9;
    LHEX32(SIG.data(), XS.data(), YS.data(), ZS.data(), k.A1.data(), k.A2.data(), kD.data(),
           b8.x.data(), b8.y.data(), b8.z.data(), U.data(), 0, zero.data(), zero.data(), 1, nint, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    for (int p = 0; p < nint * nint * nint; ++p)
      for (int r = 0; r < 6; ++r) EXPECT_NEAR(SIG[r + 6 * p], want[r], 1e-9 * 3000) << "INT " << nint << " point " << p + 1;
  }
  // Point order of INT 2: point 1 next to node 1 (+,+,-), point 4 at (-,-,-), point 8 (-,-,+).
  const double g = 0.5773502691896257;
  const double nat[3][3] = {{g, g, -g}, {-g, -g, -g}, {-g, -g, g}};
  const int point[3] = {0, 3, 7};
  Int ierr = 9;
  LHEX32(SIG.data(), XS.data(), YS.data(), ZS.data(), k.A1.data(), k.A2.data(), kD.data(),
         b8.x.data(), b8.y.data(), b8.z.data(), U.data(), 0, zero.data(), zero.data(), 1, 2, 1, 0, 0, ierr);
  for (int c = 0; c < 3; ++c) {
    double N[8], xs = 0;
    for (int n = 0; n < 8; ++n) {
      const auto q = testing::hex8Natural(n + 1);
      N[n] = (1 + nat[c][0] * q[0]) * (1 + nat[c][1] * q[1]) * (1 + nat[c][2] * q[2]) / 8;
      xs += N[n] * b8.x[n];
    }
    EXPECT_NEAR(XS[point[c]], xs, 1e-14) << c;
  }
}

TEST(HexahedronKernel, IllegalInputAndBadGeometryAreRefused) {
  const Nodes b20 = hex20(testing::distorted), b8 = hex8(testing::distorted);
  const Nodes inverted = insideOut(b8), flat = flattened(b8);
  struct Case {
    const char* name;
    std::function<Int(Int unit)> run;
    Int ierr;
    const char* line;
  } cases[] = {
      {"IHEX31 INT1 0", [&](Int u) { Int e = 9; ihexStiffness(b20, 0, e); (void)u; return e; }, -1, nullptr},
      {"IHEX31 INT1 5", [&](Int u) { std::vector<double> K(1890); Int e = 9; IHEX31(K.data(), b20.x.data(), b20.y.data(), b20.z.data(), kD.data(), 4, 5, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM IHEX31 ***"},
      {"IHEX31 INT1 35", [&](Int) { Int e = 9; ihexStiffness(b20, 35, e); return e; }, -1, nullptr},
      {"IHEX31 INT1 123", [&](Int) { Int e = 9; ihexStiffness(b20, 123, e); return e; }, -1, nullptr},
      {"IHEX35 2 points", [&](Int u) { std::vector<double> M(1890), d(60); Int e = 9; IHEX35(M.data(), d.data(), b20.x.data(), b20.y.data(), b20.z.data(), 1.0, 3, 2, 3, 1, 4, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM IHEX35 ***"},
      {"LHEX31 NIP 4", [&](Int u) { return lhexStiffness(b8, 4, 1, u).ierr; }, -1, " *** ERROR RETURN FROM LHEX31"},
      {"LHEX31 inverted", [&](Int u) { return lhexStiffness(inverted, 2, 1, u).ierr; }, -2, "     ERROR FLAG ="},
      {"LHEX31 flat, modes", [&](Int) { return lhexStiffness(flat, 2, 1).ierr; }, -2, nullptr},
      {"LHEX31 flat, plain", [&](Int) { return lhexStiffness(flat, 2, 0).ierr; }, -2, nullptr},
      {"LHEX35 INT 1", [&](Int u) { std::vector<double> M(576); Int e = 9; LHEX35(M.data(), b8.x.data(), b8.y.data(), b8.z.data(), 1.0, 1, 0, 4, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM LHEX35"},
      {"LHEX32 INT 4", [&](Int u) { std::vector<double> s(6 * 64, 7.0), c(64), z(48), a1(216), a2(81), U(24); Int e = 9; LHEX32(s.data(), c.data(), c.data(), c.data(), a1.data(), a2.data(), kD.data(), b8.x.data(), b8.y.data(), b8.z.data(), U.data(), 0, z.data(), z.data(), 0, 4, 4, u, 0, e); return s[0] == 7.0 ? e : 99; }, -1, "*** ERROR FROM LHEX32"},
      {"LHEX32 flat", [&](Int) { std::vector<double> s(6 * 8), c(8), z(48), a1(216), a2(81), U(24); Int e = 9; LHEX32(s.data(), c.data(), c.data(), c.data(), a1.data(), a2.data(), kD.data(), flat.x.data(), flat.y.data(), flat.z.data(), U.data(), 0, z.data(), z.data(), 0, 2, 4, 0, 0, e); return e; }, -2, nullptr},
  };
  for (const auto& c : cases) {
    testing::UnitCapture unit;
    EXPECT_EQ(c.run(unit.kUnit), c.ierr) << c.name;
    if (c.line) {
      EXPECT_TRUE(unit.contains(c.line)) << c.name;
    }
  }
}

TEST(HexahedronKernel, CondensationAloneGivesTheStiffnessRoutinesMatricesBitForBit) {
  // The stress recovery forms A1 and A2 without the node block: truth is LHEX31's own words
  // (themselves checked above against an independent integration and the patch test), on
  // distorted and mirrored bricks, an anisotropic D, both rules; and the same refusals.
  auto anisotropic = kD;
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r)
      if (r != c) anisotropic[r + 6 * c] += 1.0e4 * (1 + ((r + c) % 4));
  const Nodes inverted = insideOut(hex8(testing::distorted)), flat = flattened(hex8(testing::distorted));
  const std::array<double, 36> zero{};  // a mode block that cannot be inverted
  struct Case {
    const char* name;
    Nodes nodes;
    const std::array<double, 36>* D;
    Int nip, ierr;
  } cases[] = {
      {"distorted, NIP 2", hex8(testing::distorted), &kD, 2, 0},
      {"distorted, NIP 3", hex8(testing::distorted), &kD, 3, 0},
      {"distorted, anisotropic, NIP 2", hex8(testing::distorted), &anisotropic, 2, 0},
      {"unit cube, anisotropic, NIP 3", hex8(unitCube), &anisotropic, 3, 0},
      {"NIP 4", hex8(testing::distorted), &kD, 4, -1},
      {"inverted", inverted, &kD, 2, -2},
      {"flat", flat, &kD, 2, -2},
      {"no stiffness", hex8(testing::distorted), &zero, 2, -3},
  };
  for (const auto& c : cases) {
    Lhex k;
    LHEX31(k.EK.data(), k.A1.data(), k.A2.data(), c.D->data(), c.nodes.x.data(), c.nodes.y.data(),
           c.nodes.z.data(), c.nip, 1, k.EKK.data(), k.DB.data(), 1, 0, 0, k.ierr);
    EXPECT_EQ(k.ierr, c.ierr) << c.name;
    std::vector<double> A1(216, 0.0), A2(81, 0.0);
    Int ierr = 9;
    lhexCondensation(A1.data(), A2.data(), c.D->data(), c.nodes.x.data(), c.nodes.y.data(),
                     c.nodes.z.data(), c.nip, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.name;
    if (c.ierr == 0) {
      EXPECT_EQ(testing::bitsOf(A1), testing::bitsOf(k.A1)) << c.name;
      EXPECT_EQ(testing::bitsOf(A2), testing::bitsOf(k.A2)) << c.name;
    }
    // The form for any thread: the same words, false for every refusal, and not a line written.
    std::vector<double> Q1(216, 0.0), Q2(81, 0.0);
    UnitWritesHeld held;
    EXPECT_EQ(lhexCondensationQuietly(Q1.data(), Q2.data(), c.D->data(), c.nodes.x.data(),
                                      c.nodes.y.data(), c.nodes.z.data(), c.nip),
              c.ierr == 0)
        << c.name;
    EXPECT_EQ(held.held(), 0) << c.name;
    if (c.ierr == 0) {
      EXPECT_EQ(testing::bitsOf(Q1), testing::bitsOf(k.A1)) << c.name;
      EXPECT_EQ(testing::bitsOf(Q2), testing::bitsOf(k.A2)) << c.name;
    }
  }
}

TEST(HexahedronKernel, StressPointCheckForetellsLhex32sRefusals) {
  // Whether LHEX32 with the modes passes its checks, told beforehand: truth is LHEX32's own flag
  // on distorted and unit bricks (both rules), an illegal rule, an inside-out and a flat brick.
  const Nodes distorted = hex8(testing::distorted);
  const struct {
    const char* name;
    Nodes nodes;
    Int points;
  } cases[] = {{"distorted, 2", distorted, 2},       {"distorted, 3", distorted, 3},
               {"unit cube, 2", hex8(unitCube), 2},  {"rule of 1", distorted, 1},
               {"rule of 4", distorted, 4},          {"inverted", insideOut(distorted), 2},
               {"flat", flattened(distorted), 2}};
  for (const auto& c : cases) {
    std::vector<double> s(6 * 27), x(27), y(27), z(27), e0(48), a1(216, 0.0), a2(81, 0.0), U(24, 1e-3);
    Int ierr = 9;
    testing::UnitCapture unit;
    LHEX32(s.data(), x.data(), y.data(), z.data(), a1.data(), a2.data(), kD.data(), c.nodes.x.data(),
           c.nodes.y.data(), c.nodes.z.data(), U.data(), 0, e0.data(), e0.data(), 1, c.points, 4,
           unit.kUnit, 0, ierr);
    EXPECT_EQ(lhexStressPointsValid(c.nodes.x.data(), c.nodes.y.data(), c.nodes.z.data(), c.points),
              ierr == 0)
        << c.name << " flag " << ierr;
  }
}

TEST(HexahedronKernel, StiffnessInQuadsAndTheQuietFormGiveLhex31sWordsBitForBit) {
  // Two ways of forming the same words: the point sums four rows at a time against the plain
  // loop (itself checked above against an independent integration and the patch test), and
  // the quiet form the helper threads call against LHEX31; with the modes and without, both
  // rules, distorted and anisotropic bricks, and the refusals' flags.
  auto anisotropic = kD;
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r)
      if (r != c) anisotropic[r + 6 * c] += 1.0e4 * (1 + ((r + c) % 4));
  struct Case {
    const char* name;
    Nodes nodes;
    const std::array<double, 36>* D;
    Int nip, iop, ierr;
  } cases[] = {
      {"distorted, NIP 2, modes", hex8(testing::distorted), &kD, 2, 1, 0},
      {"distorted, NIP 3, modes", hex8(testing::distorted), &kD, 3, 1, 0},
      {"distorted, NIP 2, plain", hex8(testing::distorted), &kD, 2, 0, 0},
      {"distorted, anisotropic, NIP 3, plain", hex8(testing::distorted), &anisotropic, 3, 0, 0},
      {"unit cube, anisotropic, NIP 2, modes", hex8(unitCube), &anisotropic, 2, 1, 0},
      {"unit cube, NIP 3, modes", hex8(unitCube), &kD, 3, 1, 0},
      {"NIP 4", hex8(testing::distorted), &kD, 4, 1, -1},
      {"inverted", insideOut(hex8(testing::distorted)), &kD, 2, 1, -2},
      {"flat, plain", flattened(hex8(testing::distorted)), &kD, 2, 0, -2},
  };
  auto form = [](const Case& c, bool quads, bool quiet) {
    lhexStiffnessInQuads = quads;
    Lhex k;
    if (quiet)
      lhexStiffnessQuietly(k.EK.data(), k.A1.data(), k.A2.data(), c.D->data(), c.nodes.x.data(),
                           c.nodes.y.data(), c.nodes.z.data(), c.nip, c.iop, k.EKK.data(),
                           k.DB.data(), k.ierr);
    else
      LHEX31(k.EK.data(), k.A1.data(), k.A2.data(), c.D->data(), c.nodes.x.data(), c.nodes.y.data(),
             c.nodes.z.data(), c.nip, c.iop, k.EKK.data(), k.DB.data(), 1, 0, 0, k.ierr);
    lhexStiffnessInQuads = true;
    return k;
  };
  for (const auto& c : cases) {
    const Lhex plain = form(c, false, false);
    EXPECT_EQ(plain.ierr, c.ierr) << c.name;
    for (const bool quiet : {false, true}) {
      const Lhex k = form(c, true, quiet);
      const std::string name = std::string(c.name) + (quiet ? ", quiet" : ", in quads");
      EXPECT_EQ(k.ierr, c.ierr) << name;
      EXPECT_EQ(testing::bitsOf(k.EK), testing::bitsOf(plain.EK)) << name;
      EXPECT_EQ(testing::bitsOf(k.A1), testing::bitsOf(plain.A1)) << name;
      EXPECT_EQ(testing::bitsOf(k.A2), testing::bitsOf(plain.A2)) << name;
    }
  }
}

TEST(HexahedronKernel, TwentyNodeStressesOfExactFields) {
  // D' of D: rows and columns 5 and 6 interchanged (stress order xx, yy, zz, xy, xz, yz).
  const int sw[6] = {0, 1, 2, 3, 5, 4};
  auto dPrimeTimes = [&](const double* e, double* s) {
    for (int r = 0; r < 6; ++r) {
      s[r] = 0;
      for (int q = 0; q < 6; ++q) s[r] += kD[sw[r] + 6 * sw[q]] * e[q];
    }
  };
  std::vector<double> SIG(6 * 64), XP(64), YP(64), ZP(64), eps0(120, 0.0), sig0(120, 0.0);
  // 1. A linear field u = G x on the distorted brick: sigma = D' eps at all 27 points, and the
  //    points lie where the mapping puts them.
  const Nodes bent = hex20(testing::distorted);
  const double G[3][3] = {{1e-3, 2e-4, -3e-4}, {5e-4, -2e-3, 1e-4}, {0, 7e-4, 1.5e-3}};
  std::vector<double> V(60);
  for (int n = 0; n < 20; ++n) {
    const double x[3] = {bent.x[n], bent.y[n], bent.z[n]};
    for (int i = 0; i < 3; ++i) V[3 * n + i] = G[i][0] * x[0] + G[i][1] * x[1] + G[i][2] * x[2];
  }
  const double eps[6] = {G[0][0], G[1][1], G[2][2], G[0][1] + G[1][0], G[0][2] + G[2][0], G[1][2] + G[2][1]};
  double want[6];
  dPrimeTimes(eps, want);
  Int ierr = 9;
  IHEX32(SIG.data(), XP.data(), YP.data(), ZP.data(), V.data(), 0, eps0.data(), sig0.data(),
         bent.x.data(), bent.y.data(), bent.z.data(), kD.data(), 3, 3, 3, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int p = 0; p < 27; ++p)
    for (int r = 0; r < 6; ++r) EXPECT_NEAR(SIG[r + 6 * p], want[r], 1e-9 * 3000) << p << "," << r;
  for (int k = 6 * 27; k < 6 * 64; ++k) EXPECT_EQ(SIG[k], 0.0);
  // Point 2 of the 3x3x3 grid: xi = 0, eta = zeta = -sqrt(0.6).
  const auto at = testing::distorted({0.0, -0.7745966692414834, -0.7745966692414834});
  EXPECT_NEAR(XP[1], at[0], 1e-13);
  EXPECT_NEAR(ZP[1], at[2], 1e-13);
  // 2. A brick 2 x 1 x 1 under an end couple (curvature k about z): u = -k x y,
  //    v = k (x^2 + nu (y^2 - z^2)) / 2, w = k nu y z; sigma_x = M y / I = -E k y, the rest 0.
  const double k = 1e-3, nu = 0.25, E = 1e6;
  const Nodes beam = hex20([](std::array<double, 3> n) { return std::array<double, 3>{1 + n[0], 0.5 * n[1], 0.5 * n[2]}; });
  for (int n = 0; n < 20; ++n) {
    const double x = beam.x[n], y = beam.y[n], z = beam.z[n];
    V[3 * n] = -k * x * y;
    V[3 * n + 1] = k * (x * x + nu * (y * y - z * z)) / 2;
    V[3 * n + 2] = k * nu * y * z;
  }
  IHEX32(SIG.data(), XP.data(), YP.data(), ZP.data(), V.data(), 0, eps0.data(), sig0.data(),
         beam.x.data(), beam.y.data(), beam.z.data(), kD.data(), 4, 2, 3, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int p = 0; p < 24; ++p) {
    EXPECT_NEAR(SIG[6 * p], -E * k * YP[p], 1e-9) << p;
    for (int r = 1; r < 6; ++r) EXPECT_NEAR(SIG[r + 6 * p], 0.0, 1e-9) << p << "," << r;
  }
  // 3. Initial strains only (V = 0, IPO 1): the midside columns are taken as the corner means
  //    (the caller's columns stay as they are), sigma = -D' eps0 of the uniform corner value at
  //    every point.
  std::fill(V.begin(), V.end(), 0.0);
  const double e0[6] = {1e-4, -2e-4, 3e-4, 5e-5, 0, -1e-4};
  for (int n = 0; n < 20; ++n) {
    const auto c = zorvu::hex20NodeCoordinates(n + 1);
    const bool midside = c[0] * c[1] * c[2] == 0.0;
    for (int r = 0; r < 6; ++r) eps0[r + 6 * n] = midside ? 7.0 : e0[r];  // junk at midsides
  }
  IHEX32(SIG.data(), XP.data(), YP.data(), ZP.data(), V.data(), 1, eps0.data(), sig0.data(),
         bent.x.data(), bent.y.data(), bent.z.data(), kD.data(), 2, 2, 2, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  dPrimeTimes(e0, want);
  for (int n = 0; n < 20; ++n) {
    const auto c = zorvu::hex20NodeCoordinates(n + 1);
    const bool midside = c[0] * c[1] * c[2] == 0.0;
    for (int r = 0; r < 6; ++r) EXPECT_EQ(eps0[r + 6 * n], midside ? 7.0 : e0[r]) << "node " << n + 1;
  }
  for (int p = 0; p < 8; ++p)
    for (int r = 0; r < 6; ++r) EXPECT_NEAR(SIG[r + 6 * p], -want[r], 1e-9) << p;
  // 4. NSTRET 5: -1, SIG all zero, the legal values named.
  testing::UnitCapture unit;
  std::fill(SIG.begin(), SIG.end(), 1.0);
  IHEX32(SIG.data(), XP.data(), YP.data(), ZP.data(), V.data(), 0, eps0.data(), sig0.data(),
         bent.x.data(), bent.y.data(), bent.z.data(), kD.data(), 2, 5, 2, 1, unit.kUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(testing::maxAbs(SIG), 0.0);
  EXPECT_TRUE(unit.contains("THE VALUE OF NSTRXI=2, NSTRET=5, NSTRZE=2, WHILE LEGAL"));
  EXPECT_TRUE(unit.contains("VALUES ARE 1,2,3 AND 4."));
}

}  // namespace
}  // namespace pelmox
