// Robustness smoke test of the matrix-data files: a file with a label chain, an allocation
// account and data is written, then damaged in a few hundred ways (fixed seeds) and opened
// "OLD" and read in a child process each. Every case must end in time, without a crash, with
// an error flag or the data; a damaged file never grows far beyond its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "common/fuzz_support.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kWords = 300;
constexpr unsigned kCaseSeconds = 20;
constexpr int kReadWhole = 0, kErrorReported = 1, kReadDifferent = 2;

class FuzzSmoke : public MatrixDataFixture {
 protected:
  void SetUp() override {
    MatrixDataFixture::SetUp();
    openSystem(200000, 64);
  }
  static std::vector<Real> values() {
    std::vector<Real> v(kWords);
    for (Int k = 0; k < kWords; ++k) v[static_cast<std::size_t>(k)] = 0.25 * static_cast<Real>(k) - 7.0;
    return v;
  }
  // The good file: its data at the address the account gave.
  std::vector<unsigned char> goodFile() {
    EXPECT_EQ(openFile(1, "NEW"), "EMPTY");
    std::vector<Real> v = values();
    Int f = 1;
    address_ = IAMD03(f, kWords);
    Int ipt = address_;
    MAWT02(1, ipt, kWords, v.data());
    MACL02(1);
    EXPECT_EQ(safe.IERR(), 0);
    std::ifstream in(fileName(1), std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
  }
  // Child: opens the damaged file OLD and reads the data back.
  int readBack() {
    safe.IERR() = 0;
    openFile(1, "OLD");
    if (safe.IERR() < 0) return kErrorReported;
    std::vector<Real> back(kWords, -1.0);
    Int ipt = address_;
    MARD02(1, ipt, kWords, back.data());
    if (safe.IERR() < 0) return kErrorReported;
    const std::vector<Real> v = values();
    const bool same = std::equal(v.begin(), v.end(), back.begin(), [](Real a, Real b) {
      return a == b || (a != a && b != b);
    });
    MACL02(1);
    if (safe.IERR() < 0) return kErrorReported;
    return same ? kReadWhole : kReadDifferent;
  }
  Int address_ = 0;
};

TEST_F(FuzzSmoke, DamagedMatrixDataFile) {
  const std::vector<unsigned char> good = goodFile();
  ASSERT_GT(good.size(), std::size_t(kWords * 8));
  auto write = [&](const std::vector<unsigned char>& bytes) {
    std::ofstream out(fileName(1), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write(good);
  ASSERT_EQ(runIsolated([&] { return readBack(); }, kCaseSeconds).code, kReadWhole)
      << "the undamaged file reads back whole";
  FuzzRandom r(fuzzSeed(1314));
  const int cases = fuzzCases(200);
  for (int k = 0; k < cases; ++k) {
    std::vector<unsigned char> bad = good;
    const std::string what = damage(bad, r);
    write(bad);
    const IsolatedEnd end = runIsolated([&] { return readBack(); }, kCaseSeconds);
    const std::string label = "seed 1314 case " + std::to_string(k) + " (" + what + ")";
    ASSERT_TRUE(end.exited) << label << ": " << describe(end);
    EXPECT_TRUE(end.code == kReadWhole || end.code == kErrorReported || end.code == kReadDifferent ||
                end.code == kOrderlyStop)
        << label << ": " << describe(end);
    EXPECT_LE(std::filesystem::file_size(fileName(1)), good.size() + 64 * 8 + 64)
        << label << ": the damaged file grew";
  }
}

}  // namespace
}  // namespace pelmox::testing
