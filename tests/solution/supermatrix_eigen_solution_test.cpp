// The supermatrix eigenvalue solution of a superelement (GSEI80) with the in-core method: the
// Eigen solution set of a 2 x 2 pencil against its closed form, the copies a superelement
// below the top keeps, and the refusals before any solver runs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/supermatrix_eigen_solution.hpp"

namespace pelmox::testing {
namespace {

class SupermatrixEigenSolution : public LoadsTest {
 protected:
  Int file = 0;
  void prepare(const std::vector<Real>& eigc) {
    EXPECT_EQ(readCommands("Z\n"), 0);
    file = ICDR00(58, 4);
    for (Int w = 11; w <= 14; ++w) set(58, w, file);
    // The command block of a superelement in array 60: slot 27 (EIGC) names the card.
    const Int used = IACD03(60, 0) - 1;
    if (used < 90) IACD03(60, 90 - used);
    Int at = 1;
    CDAC01(60, at, 90, 0);
    if (!eigc.empty()) {
      std::vector<Real> card = eigc;
      card.insert(card.begin(), static_cast<Real>(eigc.size()));
      const Int n = static_cast<Int>(card.size());
      const Int address = IAMD03(file, n);
      Int ip = address;
      MAWT02(file, ip, n, card.data());
      const Int triple[3] = {file, address, n};
      at = 1 + 78;
      NCDW01(60, at, 3, triple);
    }
  }
  Int matrix(Int type, Int n, const std::vector<Real>& a) {
    const Int ip = MCDE03(type, n, n, 36, 36, 41, 42);
    Int f = file;
    ALSM03(41, ip, f);
    std::vector<Real> copy = a, wsub(36 * 36);
    Int ierr = 0;
    TRAM82(copy.data(), 41, ip, 1, 1, n, type == 2 ? 1 : n, wsub, 1, ierr);
    EXPECT_GE(ierr, 0);
    return ip;
  }
  static std::vector<Real> dense(Int ip, Int rows, Int cols) {
    std::vector<Real> a(static_cast<std::size_t>(rows * cols)), wsub(36 * 36);
    Int ierr = 0;
    TRAM82(a.data(), 41, ip, 1, 1, rows, cols, wsub, -1, ierr);
    EXPECT_GE(ierr, 0);
    return a;
  }
};

// K = [[2,-1],[-1,1]], M = I (diagonal), all eigenvalues asked for: (3 -+ sqrt 5)/2 and the
// unit vectors with positive first components (hand calculation). A superelement below the top
// works on copies: the caller's matrices stay.
TEST_F(SupermatrixEigenSolution, InCoreSolutionSetOfAPencil) {
  prepare({0});
  const Int ipk = matrix(4, 2, {2, -1, -1, 1}), ipm = matrix(2, 2, {1, 1});
  Int K = ipk, U = 0, M = ipm, IPFI = 0, IPOM = 0, NOM = 0;
  std::array<Int, 21> rec{};
  GSEI80(K, U, M, 4, 60, 1, 0, IPFI, IPOM, NOM, rec.data());
  ASSERT_EQ(rec[0], 0);
  EXPECT_EQ(NOM, 2);
  EXPECT_EQ(K, ipk);
  EXPECT_EQ(M, ipm);
  const Real s5 = std::sqrt(5.0);
  const auto w = dense(IPOM, 2, 1);
  EXPECT_NEAR(w[0], (3.0 - s5) / 2.0, 1e-14);
  EXPECT_NEAR(w[1], (3.0 + s5) / 2.0, 1e-14);
  const auto z = dense(IPFI, 2, 2);
  const std::vector<Real> expected = {0.5257311121, 0.8506508084, 0.8506508084, -0.5257311121};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(z[k], expected[k], 1e-10) << k;
}

TEST_F(SupermatrixEigenSolution, RefusalsBeforeTheSolver) {
  struct Case {
    const char* name;
    bool k, u, m;
    std::vector<Real> card;
    Int flag;
    const char* printed;
  };
  const Case cases[] = {
      {"no mass", true, false, false, {0}, -8, " *** No mass matrix is generated "},
      {"no stiffness at all", false, false, true, {0}, -85, nullptr},
      {"EIGC on the triangularised stiffness only", false, true, true, {0}, -86,
       " *** The stiffness matrix does not exist. IU=1 in EIGC command cannot be given."},
      {"no EIGC card", true, false, true, {}, -6, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetAll();
    SetUp();
    prepare(c.card);
    Int K = c.k ? matrix(4, 2, {2, -1, -1, 1}) : 0, U = c.u ? matrix(4, 2, {1, 0, 0, 1}) : 0;
    Int M = c.m ? matrix(2, 2, {1, 1}) : 0, IPFI = 0, IPOM = 0, NOM = 0;
    std::array<Int, 21> rec{};
    GSEI80(K, U, M, 4, 60, 1, 0, IPFI, IPOM, NOM, rec.data());
    EXPECT_EQ(rec[0], c.flag);
    EXPECT_EQ(NOM, 0);
    bool found = c.printed == nullptr;
    for (const auto& l : printLines())
      if (c.printed != nullptr && l.find(c.printed) != std::string::npos) found = true;
    EXPECT_TRUE(found);
    bool error = false;
    for (const auto& l : maintenanceLines())
      if (l.find(" *** ERROR RETURN FROM GSEI80") != std::string::npos) error = true;
    EXPECT_TRUE(error);
  }
}

}  // namespace
}  // namespace pelmox::testing
