// Writing node-pair blocks: the storage code of a kind from its probed types, the refusals of
// the block writer, and one write cycle on a Keldat matrix interface file whose records are
// read back through the record layer: a 6 x 3 block of a rectangular matrix (rows of a node
// with 6 freedoms, columns of one with 3) goes out column by column, its transpose when stored
// the other way round, and a block of zeros not at all. On a sequential file the blocks may go
// to the file straight, behind the copied content of the working file: the file's bytes are
// those of the copy, and where the copy's order would differ the writing is refused.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "control/file_names.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrixfile/matrix_interface_file.hpp"
#include "matrixfile/matrix_writer.hpp"
#include "platform/clock.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"

namespace pelmox::testing {
namespace {

class MatrixFileWriter : public LoadsTest {
 protected:
  void TearDown() override {
    setClock(nullptr);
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

// One write cycle of the matrix interface file of form KIND (date and time fixed): two GNODE
// records and the AMDSTIFF table {9, 3, 3} on the working file, then BEFORE_BLOCKS, then the
// blocks of the test above (rows of node 1 with columns of nodes 2 and 3) and a block of zeros.
// The flag of MFIN68 and the bytes of the file M0 with the form's extension.
class StraightRecords : public MatrixFileWriter {
 protected:
  std::string cycle(const char* kind, const std::function<void()>& beforeBlocks, Int& ierl) {
    setClock(std::make_shared<FixedClock>());
    fnames.matrixKind = FNAMES::padTo(kind, 72);
    ierl = 9;
    MINI68(IELT, "NEW    ", ierl);
    EXPECT_EQ(ierl, 0) << kind;
    for (Real4 n : {1.0f, 2.0f}) {
      std::array<Real4, 5> gnode = {5.0f, n, n, 6.0f, 0.0f};
      Int nrec = 5, st = 0;
      PRES73("GNODE", 5, gnode.data(), nrec, st);
      EXPECT_EQ(st, 0);
    }
    const Int ptab[3] = {9, 3, 3};
    Int st = 0;
    PTAB73("AMDSTIFF", ptab, 3, st);
    EXPECT_EQ(st, 0);
    beforeBlocks();
    const Int R = matrix(5), Z = matrix(0);
    const Int mstor[4] = {1, 1, 1, 0};
    std::array<Real4, kMatrixRecordWords> rec{};
    rec[1] = 9.0f;
    for (Int J : {2, 3}) {
      Int f = 9;
      MIFW88(R, 0, 2, 4 + 3 * (J - 2), 6, 3, 2, 1, J, 1, J, 5, mstor, 1, rec.data(), f);
      EXPECT_EQ(f, 0) << J;
    }
    Int f = 9;
    MIFW88(Z, 0, 1, 1, 6, 6, 2, 2, 2, 2, 2, 0, mstor, 1, rec.data(), f);
    EXPECT_EQ(f, 0);
    MFIN68("NEW    ", ierl);
    const std::string file = std::string("M0.") + (std::string(kind) == "FORMATTED" ? "ZUF" : "ZUU");
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return bytes;
  }
};

TEST_F(StraightRecords, GiveTheBytesOfTheCopy) {
  EXPECT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({6, 3, 3}, 1);
  for (const char* kind : {"UNFORMATTED", "FORMATTED"}) {
    Int copied = 9, straight = 9;
    const std::string viaCopy = cycle(kind, [] {}, copied);
    const std::string direct = cycle(kind, [&] {
      const std::array<StraightGroup, 1> groups = {StraightGroup{"AMDSTIFF", {9, 1, 3}}};
      EXPECT_TRUE(beginStraightRecords(groups)) << kind;
      // The two blocks of node 1's row: row node 1, column nodes up to 3.
      EXPECT_EQ(writeStraightDefinition("AMDSTIFF", {9, 1, 3}), 0) << kind;
    }, straight);
    EXPECT_EQ(copied, 0) << kind;
    EXPECT_EQ(straight, 0) << kind;
    EXPECT_NE(viaCopy.find("AMDSTIFF"), std::string::npos) << kind;
    EXPECT_EQ(direct, viaCopy) << kind;
  }
}

TEST_F(StraightRecords, AreRefusedWhereTheCopysOrderWouldDiffer) {
  EXPECT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({6, 3, 3}, 1);
  auto refused = [](std::array<Int, 3> limits) {
    const std::array<StraightGroup, 1> groups = {StraightGroup{"AMDSTIFF", limits}};
    return !beginStraightRecords(groups);
  };
  const struct Case {
    const char* what;
    const char* kind;
    std::function<bool()> refusal;
  } cases[] = {
      {"a Keldat file is the working file itself", "KELDAT", [&] { return refused({9, 3, 3}); }},
      {"references beyond the table", "UNFORMATTED", [&] { return refused({9, 3, 4}); }},
      {"a group behind the table's", "UNFORMATTED",
       [&] {
         std::array<Real4, 5> coord = {5.0f, 1.0f, 0.0f, 0.0f, 0.0f};
         Int nrec = 5, st = 0;
         PRES73("GCOORD", 5, coord.data(), nrec, st);
         return refused({9, 3, 3});
       }},
      {"the table read with the first reference fastest", "UNFORMATTED",
       [&] {
         Int st = 0;
         SFIR73("AMDSTIFF", 3, st);
         return refused({9, 3, 3});
       }},
      {"the record layer's trace", "UNFORMATTED",
       [&] {
         recordLayer.printSwitch = 1;
         const bool r = refused({9, 3, 3});
         recordLayer.printSwitch = 0;
         return r;
       }},
  };
  for (const Case& c : cases) {
    Int ierl = 9;
    cycle(c.kind, [&] { EXPECT_TRUE(c.refusal()) << c.what; }, ierl);
    EXPECT_EQ(ierl, 0) << c.what << ": the cycle goes on through the working file";
    EXPECT_FALSE(matrixInterfaceFileState.straight) << c.what;
  }
}

}  // namespace
}  // namespace pelmox::testing
