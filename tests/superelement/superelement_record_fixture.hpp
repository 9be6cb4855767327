// Fixture of the superelement save and load suites: the data handling system opened as a run
// opens it (90 control-data arrays, four matrix-data files, save file 1), and the reduced
// first-level superelement of the two-level cantilever: the free half x = 2..4 m of the beam
// (two BEAS elements of 1 m, E = 2.0E11, A = 1.0E-2, I = 1.0E-5, J = 2.0E-5) condensed by
// LAPACK to its retained node at x = 2 (K of 6 freedoms), with load case 1 Fz = 600 and case 2
// Fy = 400 at the free end (2 load columns). It carries K as a symmetric supermatrix of two row
// partitions, the loads as a rectangular one, a diagonal and a full single-block matrix, its
// MPAR, subelement list, freedom lists, data directories and IAS entry; its two subelements are
// one basic element type. reopen() gives a fresh system on new files, the save file kept.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/save_file_open.hpp"
#include "deps/blas_lapack.hpp"
#include "superelement/save_file_blocks.hpp"
#include "superelement/save_file_restart.hpp"
#include "superelement/superelement_load.hpp"
#include "superelement/superelement_save.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {

class SuperelementRecordFixture : public ElementTypeFixture {
 protected:
  static constexpr Int kBasic = 1;     // element number of the beam type
  static constexpr Int kSuper = 2;     // element number of the superelement
  static constexpr Int kSeltyp = 2;    // its user number
  static constexpr Int kFile = 1;      // matrix-data file of its matrices
  Int arrayCount() const override { return 90; }

  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.IPSWSA() = -1;
    safe.NMARS() = 0;
    resetSaveFileBuffers();
    resetRestartReading();
  }
  void TearDown() override {
    resetSaveFileBuffers();
    ElementTypeFixture::TearDown();
  }

  // The superelement's reduced matrices as built (column-major).
  std::vector<Real> K, P, diagonal, full;
  std::vector<Real> kFull18;  // the unreduced stiffness of the two elements

  // 12 x 12 stiffness of a 3-D Euler-Bernoulli beam of length 1 along x (closed form).
  static std::vector<Real> beamStiffness() {
    const Real E = 2.0e11, G = E / 2.6, A = 1.0e-2, I = 1.0e-5, J = 2.0e-5, L = 1.0;
    std::vector<Real> k(144, 0.0);
    auto add = [&](int i, int j, Real v) { k[i + 12 * j] += v; };
    auto pair = [&](int a, int b, Real s) {
      add(a, a, s); add(b, b, s); add(a, b, -s); add(b, a, -s);
    };
    pair(0, 6, E * A / L);
    pair(3, 9, G * J / L);
    const Real b = E * I / (L * L * L);
    // Bending in x-y (v, rz) and x-z (w, ry); the x-z couplings change sign.
    for (auto [v1, r1, v2, r2, s] : {std::array<Real, 5>{1, 5, 7, 11, 1}, {2, 4, 8, 10, -1}}) {
      const int iv1 = int(v1), ir1 = int(r1), iv2 = int(v2), ir2 = int(r2);
      const int d[4] = {iv1, ir1, iv2, ir2};
      const Real m[4][4] = {{12, 6 * L * s, -12, 6 * L * s},
                            {6 * L * s, 4 * L * L, -6 * L * s, 2 * L * L},
                            {-12, -6 * L * s, 12, -6 * L * s},
                            {6 * L * s, 2 * L * L, -6 * L * s, 4 * L * L}};
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) add(d[i], d[j], b * m[i][j]);
    }
    return k;
  }

  // Condenses the two-element beam to its first node with LAPACK: K (6 x 6) and P (6 x 2).
  void condense() {
    const std::vector<Real> ke = beamStiffness();
    kFull18.assign(18 * 18, 0.0);
    for (int e = 0; e < 2; ++e)
      for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) kFull18[(6 * e + i) + 18 * (6 * e + j)] += ke[i + 12 * j];
    // Internal freedoms 6..17; right-hand sides K_i1 and the loads at the free end.
    std::vector<Real> kii(12 * 12), rhs(12 * 8, 0.0);
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) kii[i + 12 * j] = kFull18[(6 + i) + 18 * (6 + j)];
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 6; ++j) rhs[i + 12 * j] = kFull18[(6 + i) + 18 * j];
    rhs[(12 - 6 + 2) + 12 * 6] = 600.0;  // case 1: Fz at node 3
    rhs[(12 - 6 + 1) + 12 * 7] = 400.0;  // case 2: Fy at node 3
    const int n = 12, nrhs = 8;
    int info = 0;
    dposv_("L", &n, &nrhs, kii.data(), &n, rhs.data(), &n, &info, 1);
    ASSERT_EQ(info, 0) << "dposv";
    K.assign(36, 0.0);
    P.assign(12, 0.0);
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        Real s = kFull18[i + 18 * j];
        for (int l = 0; l < 12; ++l) s -= kFull18[i + 18 * (6 + l)] * rhs[l + 12 * j];
        K[i + 6 * j] = s;
      }
      for (int c = 0; c < 2; ++c) {
        Real s = 0.0;
        for (int l = 0; l < 12; ++l) s -= kFull18[i + 18 * (6 + l)] * rhs[l + 12 * (6 + c)];
        P[i + 6 * c] = s;
      }
    }
  }

  // The other first-level superelement of the beam, x = 0..2 m clamped at x = 0, condensed by
  // LAPACK to its retained node at x = 2 (6 x 6); needs condense() first.
  std::vector<Real> clampedHalf() const {
    std::vector<Real> kii(36), rhs(36), out(36);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        kii[i + 6 * j] = kFull18[(6 + i) + 18 * (6 + j)];
        rhs[i + 6 * j] = kFull18[(6 + i) + 18 * (12 + j)];
      }
    const int n = 6;
    int info = 0;
    dposv_("L", &n, &n, kii.data(), &n, rhs.data(), &n, &info, 1);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        Real s = kFull18[(12 + i) + 18 * (12 + j)];
        for (int l = 0; l < 6; ++l) s -= kFull18[(12 + i) + 18 * (6 + l)] * rhs[l + 6 * j];
        out[i + 6 * j] = s;
      }
    return out;
  }
  // The top level of the two-level beam: (KA + KB) u = PB for the two load cases (6 x 2).
  static std::vector<Real> topSolve(const std::vector<Real>& ka, const std::vector<Real>& kb,
                                    const std::vector<Real>& pb) {
    std::vector<Real> k(36), u = pb;
    for (int i = 0; i < 36; ++i) k[i] = ka[i] + kb[i];
    const int n = 6, nrhs = 2;
    int info = 0;
    dposv_("L", &n, &nrhs, k.data(), &n, u.data(), &n, &info, 1);
    return info == 0 ? u : std::vector<Real>{};
  }

  // A control array block of element IELT at slot S with VALUES.
  static Int array(Int ielt, Int s, const std::vector<Int>& values) { return setControlArray(ielt, s, values); }

  // Builds the basic type and the superelement; the entry words 6 to 9 hold K, P, the diagonal
  // and the full block.
  void buildSuperelement() {
    condense();
    if (HasFatalFailure()) return;
    // The beam type: entry word 1 = 0 and a 10-word MPLCD of a header of 4 words, slot 101 a
    // 2 x 2 stiffness of its own.
    safe.lastElementNumber() = 2;
    {
      const Int ipmplc = IACD03(kMplcdArray, 10);
      std::vector<Int> mplcd(10, 0);
      mplcd[3] = 6;
      mplcd[4] = writeSupermatrix(4, {1, 3}, {}, {2.0, -1.0, -1.0, 2.0}, kFile);
      Int ip = ipmplc;
      NCDW01(kMplcdArray, ip, 10, mplcd.data());
      std::vector<Int> entry(14, 0);
      entry[12] = ipmplc;
      entry[13] = 10;
      ip = 1;
      NCDW01(kMpcdArray, ip, 14, entry.data());
      IACD03(kMpcdArray, 14);
    }
    createElementType(kSuper, kSeltyp, 1, 2);
    setMpcdWord(kSuper, mpcdWord::NRF, 6);
    setMpcdWord(kSuper, mpcdWord::NLOAD, 2);
    setMpcdWord(kSuper, 6, writeSupermatrix(4, {1, 4, 7}, {}, K, kFile));
    setMpcdWord(kSuper, 7, writeSupermatrix(5, {1, 4, 7}, {1, 2, 3}, P, kFile));
    diagonal = {7.85e3, 1.5e3, 2.5e1, 3.0e-2, 0.125, 1.0 / 3.0};
    setMpcdWord(kSuper, 8, diagonalMatrix(diagonal));
    full.resize(36);
    for (int k = 0; k < 36; ++k) full[k] = 1.0 / (k + 1.5) - 0.25 * k;
    setMpcdWord(kSuper, 9, singleBlock(full, 6, 6));
    // MPAR: the subelements, input groups, freedom classes and list lengths.
    const std::vector<std::pair<Int, Int>> mpar = {{1, 2}, {2, 0}, {3, 0}, {4, 0}, {8, 1},
                                                   {9, 0}, {13, 0}, {14, 12}, {15, 6},
                                                   {16, 0}, {17, 0}, {18, 0}, {19, 0},
                                                   {24, 3}, {31, 3}, {32, 3}, {33, 0},
                                                   {34, 2}, {35, 4}};
    for (auto [w, v] : mpar) setMparWord(kSuper, w, v);
    array(kSuper, 14, {kBasic, kBasic});
    array(kSuper, 15, {11, 12, 13});
    array(kSuper, 16, {1, 2, 3});
    array(kSuper, 17, {21, 22});
    array(kSuper, 29, {5, 6, 7});
    array(kSuper, 55, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    array(kSuper, 77, {31, 32});
    array(kSuper, 61, {41, 42});
    array(kSuper, 53, {51, 52, 53, 54});
    array(kSuper, 54, {0, 0});
    array(kSuper, 76, {3, 4});
    array(kSuper, 82, {61, 62, 63});
    array(kSuper, 85, {1, 2, 3, 4});
    // Data directories: array 60 lists a control-data block, array 57 matrix values.
    const Int cd = IACD03(70, 4);
    Int ip = cd;
    const Int cdWords[4] = {71, 72, 73, 74};
    NCDW01(70, ip, 4, cdWords);
    array(kSuper, 60, {70, cd, 4});
    Int file = kFile;
    const Int md = IAMD03(file, 3);
    const Real mdValues[3] = {1.25, -2.5e7, 3.0e-9};
    Int ipt = md;
    MAWT02(kFile, ipt, 3, mdValues);
    array(kSuper, 57, {kFile, md, 3});
    ASSERT_EQ(safe.IERR(), 0) << "building the superelement";
  }

  // A diagonal (type 2) supermatrix of two partitions holding D.
  static Int diagonalMatrix(const std::vector<Real>& d) {
    const Int n = static_cast<Int>(d.size());
    Int file = kFile;
    const Int a1 = IAMD03(file, 3), a2 = IAMD03(file, n - 3);
    Int ipt = a1;
    MAWT02(kFile, ipt, 3, d.data());
    ipt = a2;
    MAWT02(kFile, ipt, n - 3, d.data() + 3);
    const Int ma = IACD03(kMa, 4);
    const Int maWords[4] = {kFile, 0, a1, a2};
    Int ip = ma;
    NCDW01(kMa, ip, 4, maWords);
    const Int mdi = IACD03(kMdi, 10);
    const Int mdiWords[10] = {0, kFile, 2, kMa, ma, 2, -1, 1, 4, n + 1};
    ip = mdi;
    NCDW01(kMdi, ip, 10, mdiWords);
    return mdi;
  }
  // A full matrix kept in one piece (type 105), ROWS x COLS values of V.
  static Int singleBlock(const std::vector<Real>& v, Int rows, Int cols) {
    Int file = kFile;
    const Int a = IAMD03(file, rows * cols);
    Int ipt = a;
    MAWT02(kFile, ipt, rows * cols, v.data());
    const Int mdi = IACD03(kMdi, 7);
    const Int words[7] = {0, 0, 105, kFile, a, rows, cols};
    Int ip = mdi;
    NCDW01(kMdi, ip, 7, words);
    return mdi;
  }

 public:
  // The values of the type 2 or 105 matrix at MDI position IP.
  static std::vector<Real> plainValues(Int ip) {
    std::vector<Int> mdi;
    readMdi(kMdi, ip, mdi);
    std::vector<Real> out;
    if (mdi[2] == 105) {
      out.resize(static_cast<std::size_t>(mdi[5] * mdi[6]));
      Int ipt = mdi[4];
      MARD02(mdi[3], ipt, static_cast<Int>(out.size()), out.data());
      return out;
    }
    const MdiCopy m{mdi.data()};
    const Int file = ICDR00(m.IAMA(), m.IPMA());
    for (Int p = 1; p <= m.NRP(); ++p) {
      std::vector<Real> blk(static_cast<std::size_t>(m.rows(p)));
      Int ipt = ICDR00(m.IAMA(), m.IPMA() + 1 + p);
      MARD02(file, ipt, m.rows(p), blk.data());
      out.insert(out.end(), blk.begin(), blk.end());
    }
    return out;
  }

  // Opens save file 1 (blocks of 512 words) as NAME with STATUS and organisation ORG.
  void openSaveFile(const std::string& name, const std::string& status, const std::string& org) {
    SAOP04(1, 512, 20, path(name), status, org);
    ASSERT_EQ(safe.IERR(), 0) << "SAOP04 " << name;
  }
  // Saves the superelement as the data generation does: its definition with its local data,
  // the element records of its subelement types, and its stiffness once more on its own.
  static Int saveSuperelement(Int isfile = 1) {
    struct R {
      Int m1, m2;
      std::vector<Int> mask;
    };
    for (const R& r : {R{kSuper, 1, {1, 101}}, R{-kSuper, 1, {1}}, R{kSuper, 3, {5, 6}}}) {
      const Int mark[2] = {r.m1, r.m2};
      Int f = 0;
      SAVE04(isfile, mark, static_cast<Int>(r.mask.size()), r.mask.data(), f);
      if (f != 0) return f;
    }
    return 0;
  }
  // Loads every record of save file 1 (supermatrices to file 1, attached arrays to array 80,
  // the directory to array 9 from word 1); returns ADDF04's flag.
  static Int loadAll() {
    const Int load[2] = {0, 0};
    Int IPFREE = 1, NFREE = 0, flag = 0;
    ADDF04(1, 1, load, 0, load, -1, kFile, 80, -9, IPFREE, NFREE, flag);
    return flag;
  }

  // A fresh data handling system on new files, the save file still on disk and opened again
  // when SAVENAME is given.
  void reopen(const std::string& saveName, const std::string& org) {
    safe.IERR() = 0;
    SACL04(1);
    safe.IERR() = 0;
    MACL02(0);
    safe.IERR() = 0;
    resetIselty();
    resetWorkArrays();
    resetCDPagePool();
    resetBufferPool();
    resetControlData();
    resetAllocationAccounts();
    resetSaveFileBuffers();
    safe.lastElementNumber() = 0;
    safe.NMARS() = 0;
    const Int mnws[kFiles] = {1, 1, 1, 1}, mmdfu[kFiles] = {0, 0, 0, 0};
    openControlData(200000, kBuffer, arrayCount(), kFiles, mnws, mmdfu, "NEW");
    ASSERT_FALSE(HasFatalFailure());
    const Int flags[kFiles] = {1, 1, 1, 1};
    const Int sizes[kFiles] = {1000000000, 1000000000, 1000000000, 1000000000};
    ALOP03(kBuffer, flags, sizes);
    for (Int i = 1; i <= kFiles; ++i) {
      std::string name = path("n" + std::to_string(++reopened_) + ".dhs"), cstat = "NEW";
      Int code = 1;
      MAOP02(i, code, 30 + i, name, cstat);
    }
    ASSERT_EQ(safe.IERR(), 0) << "reopening";
    if (!saveName.empty()) openSaveFile(saveName, "OLD", org);
  }

  Int reopened_ = 0;

  static bool sameBits(const std::vector<Real>& a, const std::vector<Real>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Real)) == 0;
  }
  // The words of IAS entry of element IELT, or none.
  static std::vector<Int> iasEntry(Int ielt) {
    const Int at = FIAS00(ielt);
    std::vector<Int> w;
    for (Int k = 0; at > 0 && k < 5; ++k) w.push_back(ICDR00(iselty.IAIAS, at + k));
    return w;
  }
  // Entry words 1 to 14 of element IELT.
  static std::vector<Int> entryWords(Int ielt) {
    std::vector<Int> w;
    for (Int k = 1; k <= 14; ++k) w.push_back(mpcdWordOf(ielt, k));
    return w;
  }
};

}  // namespace pelmox::testing
