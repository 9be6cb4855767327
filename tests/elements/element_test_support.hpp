// Support of the element tests: dense column-major helpers built on LAPACK (solve, generalized
// symmetric eigenvalues), assembly of 2-node line elements along a line, and a unit on a file of
// a temporary folder whose lines a test can read back.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/control_data.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/beam_hinges.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/element_warnings.hpp"
#include "common/property_index.hpp"
#include "elements/property_lookup.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/work_arrays.hpp"
#include "elements/mass_option.hpp"
#include "platform/units.hpp"

namespace pelmox::testing {

using Matrix = std::vector<double>;  // column-major, order given beside it

// The N x N submatrix of A (order n) over the freedoms KEEP (0-based).
inline Matrix restrict(const Matrix& A, int n, const std::vector<int>& keep) {
  const int m = static_cast<int>(keep.size());
  Matrix R(static_cast<std::size_t>(m) * m);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) R[j * m + i] = A[keep[j] * n + keep[i]];
  return R;
}

// Solves A x = b (order n) by LAPACK dgesv; b becomes x.
inline void denseSolve(Matrix A, std::vector<double>& b, int n) {
  std::vector<int> ipiv(n);
  int one = 1, info = 0;
  dgesv_(&n, &one, A.data(), &n, ipiv.data(), b.data(), &n, &info);
  ASSERT_EQ(info, 0) << "dgesv";
}

// Eigenvalues of A x = lambda B x (order n, B positive definite) by LAPACK dsygv, ascending.
inline std::vector<double> generalizedEigenvalues(Matrix A, Matrix B, int n) {
  std::vector<double> w(n);
  int itype = 1, lwork = 64 * n, info = 0;
  std::vector<double> work(lwork);
  dsygv_(&itype, "N", "U", &n, A.data(), &n, B.data(), &n, w.data(), work.data(), &lwork, &info,
         1, 1);
  EXPECT_EQ(info, 0) << "dsygv";
  return w;
}

// Adds the element matrix EK (order 12) of the element between nodes E and E+1 into the
// global matrix K of NN nodes with six freedoms each.
inline void assemble12(Matrix& K, int nn, int e, const double* EK) {
  const int n = 6 * nn;
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) K[(6 * e + j) * n + 6 * e + i] += EK[j * 12 + i];
}

// A unit (73) on a file of a fresh temporary folder; lines() reads back what was written.
class UnitCapture {
 public:
  static constexpr int kUnit = 73;
  UnitCapture() {
    folder_ = makeTempFolder("pelmox_elem_");
    openReplacing(kUnit, folder_ / "unit.txt");
  }
  ~UnitCapture() {
    closeUnit(kUnit);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::vector<std::string> lines() {
    flushUnit(kUnit);
    return readLines(folder_ / "unit.txt");
  }
  bool contains(const std::string& text) {
    for (const auto& l : lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  std::filesystem::path folder_;
};

// The plane-stress elasticity (column-major 3 x 3, engineering shear) of E and NU.
inline std::array<double, 9> planeStress(double E, double nu) {
  const double f = E / (1 - nu * nu);
  return {f, nu * f, 0.0, nu * f, f, 0.0, 0.0, 0.0, f * (1 - nu) / 2};
}

// The largest entry of |K q| and the energy q' K q of the square K of order q.size().
inline double largestForce(const std::vector<double>& K, const std::vector<double>& q) {
  const std::size_t N = q.size();
  double f = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    double s = 0.0;
    for (std::size_t j = 0; j < N; ++j) s += K[i + N * j] * q[j];
    f = std::max(f, std::fabs(s));
  }
  return f;
}
inline double energyOf(const std::vector<double>& K, const std::vector<double>& q) {
  const std::size_t N = q.size();
  double e = 0.0;
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = 0; j < N; ++j) e += q[i] * K[i + N * j] * q[j];
  return e;
}

// Six-freedom nodal values (u, v, w, rx, ry, rz) of N nodes at X, Y for the linear membrane
// field u = a x + b y, v = c x + d y with every rz at its rotation (c - b)/2; a = d = 0, c = -b
// is the rigid in-plane rotation.
inline std::vector<double> linearMembraneField(const double* X, const double* Y, int n, double a, double b,
                                               double c, double d) {
  std::vector<double> q(static_cast<std::size_t>(6 * n), 0.0);
  for (int k = 0; k < n; ++k) {
    q[static_cast<std::size_t>(6 * k)] = a * X[k] + b * Y[k];
    q[static_cast<std::size_t>(6 * k + 1)] = c * X[k] + d * Y[k];
    q[static_cast<std::size_t>(6 * k + 5)] = (c - b) / 2;
  }
  return q;
}

// Largest absolute entry of V.
inline double maxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// The element fixtures' system: 80 control-data arrays and matrix-data file 1 ("m1.dhs" on
// unit 10), on which the property records and element matrices lie.
class ElementDataFixture : public ControlDataFixture {
 protected:
  void openWithMatrixFile(Int nwr = 64) {
    const Int mnws[1] = {1}, mmdfu[1] = {0}, flags[1] = {1}, sizes[1] = {1000000000};
    openControlData(std::max<Int>(20000, 5 * nwr), nwr, 80, 1, mnws, mmdfu, "NEW");
    ALOP03(64, flags, sizes);
    std::string name = path("m1.dhs"), status = "NEW";
    Int code = 1;
    MAOP02(1, code, 10, name, status);
    ASSERT_EQ(safe.IERR(), 0);
  }
};

// Fixture of the BeamKernel suite: IW and the print file on files of a fresh folder, control
// data open (80 arrays), the hinge tables and the stand-ins cleared. superelement() lays out the
// control data of superelement 1 that the beam routines read.
class BeamKernel : public ElementDataFixture {
 protected:
  void SetUp() override {
    ControlDataFixture::SetUp();
    openWithMatrixFile();
    clearRecords();
  }
  void TearDown() override {
    clearRecords();
    ControlDataFixture::TearDown();
  }
  static void clearRecords() {
    resetHingeTables();
    propertyIndex.clear();
    resetWarningCounters();
    resetWorkArrays();
  }
  static void put(Int ia, Int ip, Int value) {
    const Int v[1] = {value};
    NCDW01(ia, ip, 1, v);
  }
  // The stiffness stored for element type ITYP (MPCD word 6 of array 11), 12 x 12; empty when
  // none is stored.
  static std::vector<Real> storedStiffness(Int ityp) {
    const Int ip = ICDR00(11, 14 * (ityp - 1) + 6);
    if (safe.IERR() < 0) {  // the entry was never written: nothing stored
      safe.IERR() = 0;
      return {};
    }
    if (ip <= 0) return {};
    std::vector<Real> a(144, 0.0), wsub(2000, 0.0);
    Int ierr = 0;
    TRAM82(a.data(), 41, ip, 1, 1, 12, 12, wsub, -1, ierr);
    EXPECT_EQ(ierr, 0) << "TRAM82";
    return a;
  }
  // The mass stored for element type ITYP (MPCD word 8): 12 x 12, or the 12 diagonal values
  // when DIAGONAL; empty when none is stored.
  static std::vector<Real> storedMass(Int ityp, bool diagonal) {
    const Int ip = ICDR00(11, 14 * (ityp - 1) + 8);
    if (safe.IERR() < 0) {
      safe.IERR() = 0;
      return {};
    }
    if (ip <= 0) return {};
    std::vector<Real> a(diagonal ? 12 : 144, 0.0), wsub(2000, 0.0);
    Int ierr = 0;
    TRAM82(a.data(), 41, ip, 1, 1, 12, diagonal ? 1 : 12, wsub, -1, ierr);
    EXPECT_EQ(ierr, 0) << "TRAM82";
    return a;
  }
  // The N x NC matrix stored as word W (6 stiffness, 8 mass) of element-table number T; empty
  // when none is stored.
  static std::vector<Real> storedMatrix(Int t, Int w, Int n, Int nc) {
    const Int ip = ICDR00(11, 14 * (t - 1) + w);
    if (safe.IERR() < 0 || ip <= 0) {
      safe.IERR() = 0;
      return {};
    }
    std::vector<Real> a(static_cast<std::size_t>(n * nc)), wsub(4000);
    Int ierr = 0;
    TRAM82(a.data(), 41, ip, 1, 1, n, nc, wsub, -1, ierr);
    EXPECT_GE(ierr, 0) << "TRAM82";  // 4: a symmetric matrix read below its diagonal
    return a;
  }
  // Superelement 1 with one basic element (element-table number 2) on NODES, FREEDOMS a node,
  // their GCOORD records on file 1 from word GCOORDAT.
  void oneElementSuperelement(const std::vector<std::array<double, 3>>& nodes, Int freedoms, Int gcoordAt) {
    superelement(1, 2, false);
    put(11, 1, 1);
    put(14, 1, 2);
    std::vector<Int> first = {1};
    for (std::size_t n = 0; n < nodes.size(); ++n) first.push_back(first.back() + freedoms);
    Int ip = 1;
    NCDW01(15, ip, static_cast<Int>(first.size()), first.data());
    std::vector<double> g;
    for (std::size_t n = 0; n < nodes.size(); ++n)
      g.insert(g.end(), {4.0, double(n + 1), nodes[n][0], nodes[n][1], nodes[n][2]});
    ip = gcoordAt;
    MAWT02(1, ip, static_cast<Int>(g.size()), g.data());
    put(57, 16, 1);
    put(57, 17, gcoordAt);
    put(57, 18, static_cast<Int>(g.size()));
  }
  // Element ISE's hydrodynamic record: WORDS (count first) written to file 1 from word 1.
  void hydrodynamicRecord(Int ise, const std::vector<double>& words) {
    Int ip = 1;
    MAWT02(1, ip, static_cast<Int>(words.size()), words.data());
    put(57, 222, 1);
    put(74, ise, 2);
    ASSERT_EQ(safe.IERR(), 0);
  }
  // Superelement 1: MPLCD block at word 1 of array 12; element ISE's type ITYP in array 14;
  // nodes 1, 2 with six freedoms, node 3 with three; the mass-command counts of array 56 (EIGL
  // when EIGL is true); no hydrodynamic records.
  void superelement(Int ise, Int ityp, bool eigl) {
    const std::vector<Int> zeros(240, 0);
    Int ip = 1;
    NCDW01(12, ip, 80, zeros.data());  // MPLCD block, no command table
    ip = 1;
    NCDW01(56, ip, 240, zeros.data());  // no analysis commands
    put(11, 13, 1);
    put(12, 14, 1);   // element-to-type table at word 1 of array 14
    put(12, 15, 1);   // node freedom table at word 1 of array 15
    put(12, 57, 1);   // block of array 57 at word 1
    put(12, 74, 1);   // hydrodynamic addresses at word 1 of array 74
    put(14, ise, ityp);
    const Int first[4] = {1, 7, 13, 16};
    ip = 1;
    NCDW01(15, ip, 4, first);
    put(57, 220, 1);
    put(57, 222, 0);
    put(74, ise, 0);
    put(56, 81, 0);
    put(56, 18, eigl ? 1 : 0);
    ASSERT_EQ(safe.IERR(), 0);
  }
};

// The layer geometry of layered curved shells (nodal axes, layer order): one fixture for the
// suite, whose tests live in several files.
class LayerGeometry : public BeamKernel {};

}  // namespace pelmox::testing
