// Test support of the matrix library tests: a fresh temporary folder per test with the message
// unit IW on a file in it, clean /SAFE/ and work arrays, random matrices from a fixed seed, and
// dense reference products by dgemm on explicitly transposed copies.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "datahandling/work_arrays.hpp"
#include "platform/types.hpp"
#include "platform/units.hpp"

namespace pelmox::testing {

inline constexpr int kMatrixIwUnit = 73;

class MatrixFixture : public ::testing::Test {
 protected:
  std::filesystem::path dir;

  void SetUp() override {
    char templ[] = "/tmp/pelmox_matrix_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
    resetSafeParameters();
    resetWorkArrays();
    ASSERT_EQ(openIw(), 0);
    safe.IW() = kMatrixIwUnit;
  }

  void TearDown() override {
    closeUnit(kMatrixIwUnit);
    resetSafeParameters();
    resetWorkArrays();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Opens the IW unit on a new, empty iw.txt of the test's folder; the status of the open.
  int openIw() {
    UnitOpen request;
    request.file = (dir / "iw.txt").string();
    request.status = OpenStatus::Replace;
    return openUnit(kMatrixIwUnit, request);
  }
  // Lines written on IW so far, trailing blanks kept.
  std::vector<std::string> iwLines() {
    flushUnit(kMatrixIwUnit);
    std::vector<std::string> lines;
    std::ifstream in(dir / "iw.txt");
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    return lines;
  }
  // Lines written on IW so far without the empty ones and without trailing blanks.
  std::vector<std::string> iwText() {
    std::vector<std::string> out;
    for (auto l : iwLines()) {
      while (!l.empty() && l.back() == ' ') l.pop_back();
      if (!l.empty()) out.push_back(l);
    }
    return out;
  }
  // Empties the IW file.
  void clearIw() {
    closeUnit(kMatrixIwUnit);
    openIw();
  }
  // Whether some line of IW equals TEXT (trailing blanks ignored).
  bool iwHasLine(const std::string& text) {
    for (std::string l : iwLines()) {
      while (!l.empty() && l.back() == ' ') l.pop_back();
      if (l == text) return true;
    }
    return false;
  }
};

// N values uniform in (-1, 1) from the generator seeded with SEED.
inline std::vector<Real> randomValues(std::size_t n, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<Real> dist(-1.0, 1.0);
  std::vector<Real> v(n);
  for (Real& x : v) x = dist(gen);
  return v;
}

// The transpose of the R x C column-major matrix A (C x R).
inline std::vector<Real> transposed(const std::vector<Real>& a, Int r, Int c) {
  std::vector<Real> t(static_cast<std::size_t>(r * c));
  for (Int i = 0; i < r; ++i)
    for (Int j = 0; j < c; ++j) t[j + i * c] = a[i + j * r];
  return t;
}

// C := ALPHA·X·Y + BETA·C by dgemm without transposes, X M x K, Y K x N.
inline void referenceGemm(const std::vector<Real>& x, const std::vector<Real>& y,
                          std::vector<Real>& c, Int m, Int n, Int k, Real alpha, Real beta) {
  const int mm = static_cast<int>(m), nn = static_cast<int>(n), kk = static_cast<int>(k);
  dgemm_("N", "N", &mm, &nn, &kk, &alpha, x.data(), &mm, y.data(), &kk, &beta, c.data(), &mm, 1,
         1);
}

// Largest |a - b| relative to the largest |b| (1 when B is all zero).
inline Real relativeDifference(const std::vector<Real>& a, const std::vector<Real>& b) {
  Real diff = 0.0, scale = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff = std::max(diff, std::fabs(a[i] - b[i]));
    scale = std::max(scale, std::fabs(b[i]));
  }
  return diff / (scale > 0.0 ? scale : 1.0);
}

}  // namespace pelmox::testing
