// The linked libraries answer: BLAS and LAPACK on a 10x10 diagonal matrix, ARPACK's Lanczos
// on the same matrix, and the METIS ordering through the version-4 adapter on a small grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "deps/arpack.hpp"
#include "deps/blas_lapack.hpp"
#include "deps/metis_adapter.hpp"

namespace {

constexpr int kN = 10;

// diag(1, 2, ..., 10), column-major.
std::vector<double> diagonalMatrix() {
  std::vector<double> a(kN * kN, 0.0);
  // Entry (i, i) sits at i * kN + i in row-major order too, so the storage order only matters off
  // the diagonal.
  for (int i = 0; i < kN; ++i) a[i * kN + i] = i + 1.0;
  return a;
}

TEST(Dependencies, DgemmOfDiagonalMatricesSquaresTheDiagonal) {
  auto a = diagonalMatrix();
  // The -1 fill shows that a zero beta makes dgemm overwrite c: an entry left alone or added to
  // would fail the comparison.
  std::vector<double> c(kN * kN, -1.0);
  const double one = 1.0, zero = 0.0;
  // The trailing 1, 1 are the hidden Fortran lengths of the two character arguments.
  dgemm_("N", "N", &kN, &kN, &kN, &one, a.data(), &kN, a.data(), &kN, &zero, c.data(), &kN, 1, 1);
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i)
      EXPECT_EQ(c[j * kN + i], i == j ? (i + 1.0) * (i + 1.0) : 0.0) << i << "," << j;
}

TEST(Dependencies, DpotrfOfDiagonalMatrixGivesSquareRoots) {
  auto a = diagonalMatrix();
  int info = -1;
  // The factor overwrites the upper triangle of a, so its diagonal is read back from the same
  // array.
  dpotrf_("U", &kN, a.data(), &kN, &info, 1);
  ASSERT_EQ(info, 0);
  for (int i = 0; i < kN; ++i) EXPECT_DOUBLE_EQ(a[i * kN + i], std::sqrt(i + 1.0));
}

TEST(Dependencies, DsaupdFindsLargestEigenvaluesOfDiagonalMatrix) {
  // ARPACK needs nev < ncv <= n and lworkl of at least ncv * (ncv + 8), here 128.
  const int nev = 3, ncv = 8, lworkl = ncv * (ncv + 8);
  const double tol = 0.0;
  std::vector<double> resid(kN), v(kN * ncv), workd(3 * kN), workl(lworkl), d(nev);
  int iparam[11] = {}, ipntr[11] = {};
  iparam[0] = 1;    // exact shifts
  iparam[2] = 300;  // iterations
  iparam[6] = 1;    // standard problem, operator is A
  int ido = 0, info = 0;
  // Reverse communication: dsaupd_ returns with ido -1 or 1 whenever it wants y = A x, and is
  // called again with its state arrays untouched. The bound keeps a run that never converges from
  // hanging.
  for (int k = 0; k < 1000; ++k) {
    dsaupd_(&ido, "I", &kN, "LA", &nev, &tol, resid.data(), &ncv, v.data(), &kN, iparam, ipntr,
            workd.data(), workl.data(), &lworkl, &info, 1, 2);
    if (ido != 1 && ido != -1) break;
    // ipntr holds 1-based Fortran positions in workd, hence the - 1.
    const double* x = &workd[ipntr[0] - 1];
    double* y = &workd[ipntr[1] - 1];
    for (int i = 0; i < kN; ++i) y[i] = (i + 1.0) * x[i];
  }
  ASSERT_EQ(info, 0);
  // With rvec 0 only eigenvalues are computed, no vectors.
  const int rvec = 0;
  std::vector<int> select(ncv);
  const double sigma = 0.0;
  dseupd_(&rvec, "A", select.data(), d.data(), v.data(), &kN, &sigma, "I", &kN, "LA", &nev, &tol,
          resid.data(), &ncv, v.data(), &kN, iparam, ipntr, workd.data(), workl.data(), &lworkl,
          &info, 1, 1, 2);
  ASSERT_EQ(info, 0);
  std::sort(d.begin(), d.end());
  EXPECT_NEAR(d[0], 8.0, 1e-10);
  EXPECT_NEAR(d[1], 9.0, 1e-10);
  EXPECT_NEAR(d[2], 10.0, 1e-10);
}

TEST(Dependencies, MetisNodeOrderingOfGridIsAPermutation) {
  // 4x4 grid graph in Fortran numbering, as the solver passes it.
  const int side = 4, nv = side * side;
  std::vector<pelmox::idxtype> xadj{1}, adj;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      // Vertex (r, c) has number r * side + c + 1; (1, 2) is 7, with neighbours 3, 6, 8 and 11.
      if (r > 0) adj.push_back((r - 1) * side + c + 1);
      if (c > 0) adj.push_back(r * side + c - 1 + 1);
      if (c + 1 < side) adj.push_back(r * side + c + 1 + 1);
      if (r + 1 < side) adj.push_back((r + 1) * side + c + 1);
      // One past the last neighbour, 1-based: 3 after the first corner, 49 at the end.
      xadj.push_back(pelmox::idxtype(adj.size() + 1));
    }
  int n = nv, numflag = 1, options[8] = {0};
  std::vector<pelmox::idxtype> perm(nv), iperm(nv);
  ASSERT_EQ(pelmox::METIS_NodeND(&n, xadj.data(), adj.data(), &numflag, options, perm.data(),
                                 iperm.data()),
            0);
  std::vector<int> seen(nv + 1, 0);
  for (int i = 0; i < nv; ++i) {
    // These bounds must hold before perm[i] is used as an index below.
    ASSERT_GE(perm[i], 1);
    ASSERT_LE(perm[i], nv);
    ++seen[perm[i]];
    EXPECT_EQ(iperm[perm[i] - 1], i + 1) << "iperm is the inverse of perm";
  }
  for (int k = 1; k <= nv; ++k) EXPECT_EQ(seen[k], 1);
}

}  // namespace
