// The element loop on the cantilever's T-file: the two BEAS beams read after the input groups,
// with the beam data blocks written as the load preparation writes them, give stored stiffness
// matrices equal to the closed-form 12 x 12 Euler-Bernoulli beam matrix.
#include <cmath>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "elements/element_loop.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/input_groups.hpp"
#include "model/model_input_fixture.hpp"

namespace pelmox::testing {
namespace {

using ElementLoop = ModelInput;

// The closed-form stiffness of a beam along X (freedoms u, v, w, rx, ry, rz per node).
std::vector<double> beamAlongX(double E, double G, double A, double Ix, double Iy, double Iz, double L) {
  std::vector<double> K(144, 0.0);
  auto set = [&](int i, int j, double v) { K[j * 12 + i] = K[i * 12 + j] = v; };
  const double a = E * A / L, t = G * Ix / L;
  set(0, 0, a), set(6, 6, a), set(0, 6, -a);
  set(3, 3, t), set(9, 9, t), set(3, 9, -t);
  // Bending in the x-y plane (v, rz) about z, and in the x-z plane (w, ry) about y.
  for (const auto& [d, r, I, s] : {std::tuple{1, 5, Iz, 1.0}, std::tuple{2, 4, Iy, -1.0}}) {
    const double k12 = 12 * E * I / (L * L * L), k6 = 6 * E * I / (L * L), k4 = 4 * E * I / L, k2 = 2 * E * I / L;
    set(d, d, k12), set(d + 6, d + 6, k12), set(d, d + 6, -k12);
    set(d, r, s * k6), set(d, r + 6, s * k6), set(d + 6, r, -s * k6), set(d + 6, r + 6, -s * k6);
    set(r, r, k4), set(r + 6, r + 6, k4), set(r, r + 6, k2);
  }
  return K;
}

TEST_F(ElementLoop, CantileverBeamsGiveTheClosedFormStiffness) {
  const Int ielt = readCantilever();
  ASSERT_GT(ielt, 0);
  Int ierr = -9;
  MIGC80(ielt, 1, ierr);
  ASSERT_EQ(ierr, 0);
  MIGR80(ielt, ierr);
  ASSERT_EQ(ierr, 0);
  MSFG80(ielt, ierr);
  ASSERT_EQ(ierr, 0);
  const double E = 2.1e11, G = E / 2.6, A = 0.01, Ix = 1.406e-5, Iy = 8.3333333e-6;
  // Beam data blocks of the two beams (nodes 1-2 and 2-3, guide points above the first node).
  std::vector<double> blocks(70, 0.0);
  for (int b = 0; b < 2; ++b) {
    double* ec = &blocks[35 * b];
    ec[2] = b, ec[3] = b + 1, ec[4] = b;
    ec[10] = 1.0;
    ec[11] = 7850;
    const double s[6] = {E, G, A, Iy, Iy, Ix};
    for (int k = 0; k < 6; ++k) ec[14 + k] = s[k];
  }
  Int file = ICDR00(kMdfiTable, 20);
  const Int at = IAMD03(file, 70);
  Int ip = at;
  MAWT02(file, ip, 70, blocks.data());
  const Int ipmplc = ICDR00(11, 14 * (ielt - 1) + 13);
  const Int ip67 = IACD03(67, 3), iadec[3] = {file, at, 70};
  ip = ip67;
  NCDW01(67, ip, 3, iadec);
  ip = ipmplc + 66;
  NCDW01(12, ip, 1, &ip67);
  const Int ip60 = IACD03(60, 4), lctr[4] = {-1, 0, 0, 0};
  ip = ip60;
  NCDW01(60, ip, 4, lctr);
  ASSERT_EQ(safe.IERR(), 0);

  EMAT80(ielt, 60, ip60, 4, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Int> after(4);
  ip = ip60;
  NCDR01(60, ip, 4, after.data());
  EXPECT_EQ(after, (std::vector<Int>{1, 0, 0, 0}));
  const auto K0 = beamAlongX(E, G, A, Ix, Iy, Iy, 1.0);
  const double largest = E * A;
  const Int ip14 = ICDR00(12, ipmplc + 13);
  for (Int ise = 1; ise <= 2; ++ise) {
    const Int element = ICDR00(14, ip14 + ise - 1);
    const Int mdi = ICDR00(11, 14 * (element - 1) + 6);
    ASSERT_GT(mdi, 0) << "beam " << ise << " stored";
    std::vector<double> K(144), wsub(4000);
    TRAM82(K.data(), 41, mdi, 1, 1, 12, 12, wsub, -1, ierr);
    ASSERT_EQ(ierr, 0);
    for (int k = 0; k < 144; ++k)
      EXPECT_NEAR(K[k], K0[k], 1e-10 * largest) << "beam " << ise << " word " << k;
  }
}

}  // namespace
}  // namespace pelmox::testing
