// Writing node-pair blocks: the storage code of a kind from its probed types, the refusals of
// the block writer, and one write cycle on a Keldat matrix interface file whose records are
// read back through the record layer: a 6 x 3 block of a rectangular matrix (rows of a node
// with 6 freedoms, columns of one with 3) goes out column by column, its transpose when stored
// the other way round, and a block of zeros not at all.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "control/file_names.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrixfile/matrix_interface_file.hpp"
#include "matrixfile/matrix_writer.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"

namespace pelmox::testing {
namespace {

class MatrixFileWriter : public LoadsTest {
 protected:
  void TearDown() override {
    resetMatrixInterfaceFileState();
    resetFileNames();
    LoadsTest::TearDown();
  }
  // A 9 x 9 supermatrix of TYPE on the working file 4 with A(r, c) = 100 r + c (a zero
  // matrix has no blocks to fill).
  Int matrix(Int type) {
    const Int ip = MCDE03(type, 9, 9, 9, 9, 41, 42);
    if (type == 0) return ip;
    Int file = ICDR00(58, 4);
    ALSM03(41, ip, file);
    std::vector<Real> a(81), wsub(81);
    for (int c = 1; c <= 9; ++c)
      for (int r = 1; r <= 9; ++r) a[std::size_t(r - 1 + 9 * (c - 1))] = 100.0 * r + c;
    Int e = 0;
    TRAM82(a.data(), 41, ip, 1, 1, 9, 9, wsub, 1, e);
    EXPECT_GE(e, 0);
    return ip;
  }
};

TEST_F(MatrixFileWriter, StorageCodesFollowTheLargestProbedType) {
  // TMAX -1 none, 0 zero, 1 unity, 2 diagonal, 3 block diagonal, 4 symmetric, 5 rectangular.
  const Int matrices[7] = {-1, 4, 5, 2, 1, 1, 3}, loads[7] = {-1, 4, 5, 2, 1, 1, 0};
  for (Int t = -1; t <= 5; ++t) {
    EXPECT_EQ(matrixStorageCode(t, false), matrices[t + 1]) << t;
    EXPECT_EQ(matrixStorageCode(t, true), loads[t + 1]) << t;
  }
}

TEST_F(MatrixFileWriter, BlocksWithoutARecordFormAreRefused) {
  std::array<Real4, kMatrixRecordWords> rec{};
  struct Case {
    const char* what;
    Int ktype, kmat, mstor, maxsub, flag;
  } cases[] = {
      {"block-diagonal matrix", 3, 1, 1, 36, -6},
      {"rectangular stiffness (code 3)", 1, 1, 3, 36, -7},
      {"a load code without record form", 1, 4, 3, 36, -8},
      {"submatrices below 20", 4, 1, 1, 12, -2},
  };
  for (const Case& c : cases) {
    const Int saved = safe.MAXSUB();
    safe.MAXSUB() = c.maxsub;
    const Int mstor[4] = {c.mstor, c.mstor, c.mstor, c.mstor};
    Int f = 0;
    MIFW88(0, 0, 1, 1, 6, 6, 2, 1, 1, 1, 1, c.ktype, mstor, c.kmat, rec.data(), f);
    safe.MAXSUB() = saved;
    EXPECT_EQ(f, c.flag) << c.what;
    EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM MIFW88")) << c.what;
  }
}

TEST_F(MatrixFileWriter, NodePairBlocksGoOutColumnByColumn) {
  EXPECT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({6, 3}, 1);
  fnames.matrixKind = FNAMES::padTo("KELDAT", 72);
  Int ierl = 9;
  MINI68(IELT, "NEW    ", ierl);
  ASSERT_EQ(ierl, 0);
  const Int R = matrix(5), Z = matrix(0);
  const Int mstor[4] = {1, 1, 1, 0};
  for (Int t : {0, -1}) {  // the block (rows 2..7, columns 4..6), then stored transposed
    const Int ptab[3] = {9, 3, 3};
    Int st = 0;
    if (t == 0) PTAB73("AMDSTIFF", ptab, 3, st);
    EXPECT_EQ(st, 0);
    std::array<Real4, kMatrixRecordWords> rec{};
    rec[1] = 9.0f;
    Int f = 9;
    MIFW88(R, t, 2, 4, 6, 3, 2, 1, 2, 1, t == 0 ? 2 : 3, 5, mstor, 1, rec.data(), f);
    EXPECT_EQ(f, 0);
  }
  Int f = 9;
  std::array<Real4, kMatrixRecordWords> rec{};
  MIFW88(Z, 0, 1, 1, 6, 6, 2, 1, 1, 1, 1, 0, mstor, 1, rec.data(), f);  // a zero matrix
  EXPECT_EQ(f, 0);
  // Read back from the working file before it is closed.
  for (Int t : {0, -1}) {
    const Int ref[3] = {9, 1, t == 0 ? 2 : 3};
    std::array<Real4, 64> back{};
    Int nwg = 0, st = 0;
    GRES73("AMDSTIFF", nwg, ref, 3, back.data(), 64, st);
    ASSERT_EQ(st, 0) << t;
    ASSERT_EQ(nwg, 6 * 3 + 5) << t;
    EXPECT_EQ(back[4], 6003.0f);
    for (int c = 1; c <= 3; ++c)
      for (int r = 1; r <= 6; ++r) {
        // Rows 2..7 and columns 4..6 of A, or of A transposed.
        const Real4 want = t == 0 ? Real4(100 * (r + 1) + (c + 3)) : Real4(100 * (c + 3) + (r + 1));
        EXPECT_EQ(back[std::size_t(4 + r + 6 * (c - 1))], want) << t << " row " << r << " column " << c;
      }
  }
  const Int ref[3] = {9, 1, 1};
  std::array<Real4, 64> back{};
  Int nwg = 0, st = 0;
  GRES73("AMDSTIFF", nwg, ref, 3, back.data(), 64, st);
  EXPECT_NE(st, 0) << "the block of zeros is not written";
  MFIN68("NEW    ", ierl);
  EXPECT_EQ(ierl, 0);
  EXPECT_TRUE(std::filesystem::exists("M0.ZUN"));
}

}  // namespace
}  // namespace pelmox::testing
