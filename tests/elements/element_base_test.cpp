// Tests of the element base: the matrix trace prints, the counted element warnings and the
// storage of element masses as supermatrices under the superelement's entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "element_test_support.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/element_warnings.hpp"
#include "elements/lumped_mass.hpp"
#include "elements/matrix_trace_prints.hpp"

namespace pelmox::testing {
namespace {

std::vector<std::string> trimmed(std::vector<std::string> lines) {
  for (auto& l : lines)
    while (!l.empty() && l.back() == ' ') l.pop_back();
  return lines;
}

class MatrixTracePrints : public DhsFixture {};

// Layouts written out by hand from the edit descriptors of each member.
TEST_F(MatrixTracePrints, BlocksTitlesAndNumberFormats) {
  std::vector<double> a(20);
  for (int k = 0; k < 20; ++k) a[k] = k + 1;  // 2 x 10: A(i, j) = 2(j-1) + i
  PRRM30(a.data(), 2, 10, "GELM", 7);
  auto l = trimmed(iwLines());
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], "    MATRIX:     GELM   NUMBER:     7");
  EXPECT_EQ(l[2], "");  // the separator: one blank
  std::string cols = "     ";
  for (int c = 1; c <= 9; ++c) cols += std::string(12, ' ') + std::to_string(c);
  EXPECT_EQ(l[3], cols);
  EXPECT_EQ(l[4].substr(0, 35), "     1     1.00000E+00  3.00000E+00");
  EXPECT_EQ(l[5].substr(0, 22), "     2     2.00000E+00");
  EXPECT_EQ(l[7], "     " + std::string(11, ' ') + "10");  // second block: column 10 alone
  EXPECT_EQ(l[8], "     1     1.90000E+01");                // row numbers restart
  EXPECT_EQ(l[9], "     2     2.00000E+01");
}

TEST_F(MatrixTracePrints, EmptyMatricesAndTheOtherMembers) {
  const double a[7] = {-1.5, 2, 3, 4, 5, 6, 7};
  PRRM30(a, 1, 0, "LONGNAME", 3);  // title only; a long name is cut to six characters
  PRM630(a, 1, 0, kIwUnit);        // nothing
  PRMN30(a, 0, 1, 12);             // title, "0" and column line, no rows
  PRM630(a, 1, 7, kIwUnit);        // blocks of six and one
  PRMT30(a, 1, 2, "EK", kIwUnit);
  const auto l = trimmed(iwLines());
  const std::vector<std::string> want = {
      "",
      "    MATRIX:   LONGNA   NUMBER:     3",
      "    MATRIX NUMBER      12",
      "0",
      "     " + std::string(12, ' ') + "1",
      "",
      std::string(20, ' ') + "1" + std::string(20, ' ') + "2" + std::string(20, ' ') + "3" +
          std::string(20, ' ') + "4" + std::string(20, ' ') + "5" + std::string(20, ' ') + "6",
      "    1 -1.5000000000000E+00  2.0000000000000E+00  3.0000000000000E+00  "
      "4.0000000000000E+00  5.0000000000000E+00  6.0000000000000E+00",
      "",
      std::string(20, ' ') + "7",
      "    1  7.0000000000000E+00",
      "",
      "         EK =",
      "",
      "           1             2",
      "  1 -1.500000E+00  2.000000E+00",
  };
  EXPECT_EQ(l, want);
}

class ElementWarnings : public DhsFixture {
 protected:
  // The print file's lines without their carriage-control character and page marks.
  std::vector<std::string> printed() {
    std::vector<std::string> out;
    for (auto& l : trimmed(printLines()))
      if (l.empty() || l[0] != '\f') out.push_back(l.empty() ? l : l.substr(1));
    return out;
  }
  void SetUp() override {
    DhsFixture::SetUp();
    resetWarningCounters();
  }
  void TearDown() override {
    resetWarningCounters();
    DhsFixture::TearDown();
  }
};

TEST_F(ElementWarnings, TwentiethTwentyFirstAndLaterOccurrences) {
  const Int ival[3] = {5, 2, 0};
  const double ratio = 12.34;
  Int ierr = 9;
  for (int k = 0; k < 19; ++k) {
    CWAR80(17, ival, kIwUnit, ierr);
    LWAR80(17, 1, ival, {&ratio, 1});
  }
  ASSERT_EQ(ierr, 0);
  auto iwBefore = iwLines().size();
  auto prBefore = printed().size();
  CWAR80(17, ival, kIwUnit, ierr);  // the 20th
  LWAR80(17, 1, ival, {&ratio, 1});
  auto iw = trimmed(iwLines());
  auto pr = printed();
  ASSERT_EQ(iw.size(), iwBefore + 1);
  EXPECT_EQ(iw.back(),
            " *** WARNING 17  ISE=     5 IELT=        2 The Jacobian ratio (MAX/MIN det.) exceeds "
            "limit for warning.");
  ASSERT_GE(pr.size(), prBefore + 2);
  EXPECT_EQ(pr[prBefore], " *** WARNING Element no.       5 is distorted. The Jacobian Ratio is  12.3");
  EXPECT_EQ(pr[prBefore + 1], " Print of this warning is turned off after 20 warnings");
  prBefore = printed().size();
  CWAR80(17, ival, kIwUnit, ierr);  // the 21st
  LWAR80(17, 1, ival, {&ratio, 1});
  iw = trimmed(iwLines());
  EXPECT_EQ(std::vector<std::string>(iw.end() - 3, iw.end()),
            (std::vector<std::string>{"", " *** THE NO. OF WARNINGS EXCEEDS 20. PRINT IS TURNED OFF", ""}));
  EXPECT_EQ(printed().size(), prBefore);
  iwBefore = iw.size();
  CWAR80(17, ival, kIwUnit, ierr);  // the 22nd: silent, still counted
  LWAR80(17, 1, ival, {&ratio, 1});
  EXPECT_EQ(iwLines().size(), iwBefore);
  EXPECT_EQ(printed().size(), prBefore);
  EXPECT_EQ(warningCounters.WARNCT[16], 22);
  // Without the limit switch the long text is printed whatever the count.
  LWAR80(17, 0, ival, {&ratio, 1});
  EXPECT_EQ(printed().size(), prBefore + 1);
  // The reset before the next superelement: every counter 0, and the short line prints again.
  RWAR80();
  for (Int c : warningCounters.WARNCT) EXPECT_EQ(c, 0);
  CWAR80(17, ival, kIwUnit, ierr);
  EXPECT_EQ(trimmed(iwLines()).back(),
            " *** WARNING 17  ISE=     5 IELT=        2 The Jacobian ratio (MAX/MIN det.) exceeds "
            "limit for warning.");
}

TEST_F(ElementWarnings, ShortLinesIllegalNumbersAndTheSummaryPointer) {
  Int ierr = 0;
  const Int ival[3] = {12, 3, 7};
  CWAR80(9, ival, kIwUnit, ierr);
  CWAR80(6, ival, kIwUnit, ierr);
  CWAR80(4, ival, kIwUnit, ierr);
  CWAR80(15, ival, kIwUnit, ierr);  // counted only
  const auto iw = trimmed(iwLines());
  const std::vector<std::string> want = {
      " *** WARNING  9  ISE=    12 IELT=        3 Loadcase     7 has components out of membrane "
      "plane - ignored",
      " *** WARNING  6  NODE=    12 IELT=        3 LD ON INTERFACE LOAD CARD BELOAX DIFFERENT FROM "
      "LD ON DIRECT INPUT CARD AXSY",
      " *** WARNING  4  ISE=    12 UNSYMM. CROSS SECTION WITH SHEAR = 0 IN ONE DIR. TRANSF. OF "
      "SHEAR TO PRINCIPAL AXES MAY BE INACCURATE",
  };
  EXPECT_EQ(iw, want);
  EXPECT_EQ(warningCounters.WARNCT[14], 1);
  // The pointer to the summary follows the first warning of the run only.
  const auto pr = printed();
  int pointers = 0;
  for (const auto& l : pr)
    if (l.find("For a summary of warnings for elements") != std::string::npos) ++pointers;
  EXPECT_EQ(pointers, 1);
  EXPECT_TRUE(anyEquals(pr, "     see *** SUMMARY OF WARNINGS FROM DATACHECK OF ELEMENTS ***"));
  for (Int bad : {0, 23, -1}) {
    ierr = 0;
    CWAR80(bad, ival, kIwUnit, ierr);
    EXPECT_EQ(ierr, -3) << bad;
  }
  EXPECT_TRUE(anyEquals(iwLines(), "     ILLEGAL VALUE ON INPUT PARAMETER IWARN =  23"));
  Int total = 0;
  for (Int c : warningCounters.WARNCT) total += c;
  EXPECT_EQ(total, 4);
}

TEST_F(ElementWarnings, LongTextsWithValues) {
  const Int ival[3] = {42, 1, 3};
  const double r[4] = {0.5, 1e-7, 2e-7, 3e-7};
  struct Case {
    Int n;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {10, {" *** WARNING Element no.      42 load case     3 Varying line load is specfied for 3-n "
            "membrane or shell element.",
            "     - Average values are used: Px =    5.000E-01 Py =   1.000E-07 (in local element "
            "coordinate system.)"}},
      {13, {" *** WARNING Element no.      42 has got small cross sectional constants",
            "     AREA =  5.00E-01 Ix   =  1.00E-07 Iy   =  2.00E-07 Iz   =  3.00E-07"}},
      {16, {" *** WARNING Element no.      42 is seriously distorted.",
            "     A corner node and its adjacent nodes form a \"concave edge\" or a straight line."}},
      {22, {" *** WARNING Element no.      42 Bad element shape. The largest diagonal is 0.5 times "
            "the smallest diagonal."}},
      {1, {}},   // no long text
      {51, {}},  // outside the counters: ignored
      {0, {}},
  };
  for (const auto& c : cases) {
    const auto before = printed().size();
    LWAR80(c.n, 1, ival, r);
    const auto pr = printed();
    EXPECT_EQ(std::vector<std::string>(pr.begin() + before, pr.end()), c.lines) << c.n;
  }
}

TEST_F(ElementWarnings, MissingPropertyRecordReport) {
  FRCH80(4, 1004, 24, "LHEX", 6, 77, 0);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR for external el. no.    1004 (internal el. no.       4) with el. type 24"));
  EXPECT_TRUE(anyEquals(iwLines(), "     IREFTY =  6 IREFNO =      77 IDTYPE =  0"));
  auto pr = printed();
  const std::vector<std::string> want = {
      " *** ERROR in input on T-file for element no.    1004",
      "     with element type  24 (LHEX)",
      "     Geometry data with reference no.      77 was not found",
      "     Expected to find data type GELTH",
  };
  ASSERT_GE(pr.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(pr.end() - 4, pr.end()), want);
  // A record of the wrong type is named from the data-group table.
  FRCH80(4, 1004, 24, "LHEX", 1, 3, 9);
  pr = printed();
  EXPECT_EQ(pr.back(), "     Found wrong data type: GELTH");
  EXPECT_EQ(pr[pr.size() - 2], "     Material data with reference no.       3 was not found");
}

class ElementMassStorage : public BeamKernel {
 protected:
  // Calls STORE for element type 2 with the N x N matrix (or N values) A.
  template <class F>
  Int store(F store, Int n, const std::vector<double>& a) {
    std::vector<Int> iwa(4000, 0);
    std::vector<double> wa(40000, 0.0);
    Int ierr = 9;
    store(2, 1, n, a.data(), iwa.data(), wa.data(), ierr);
    return ierr;
  }
  static std::vector<double> read(Int ip, Int n, bool diagonal) {
    std::vector<double> a(diagonal ? n : n * n, 0.0), wsub(4000, 0.0);
    Int ierr = 0;
    TRAM82(a.data(), 41, ip, 1, 1, n, diagonal ? 1 : n, wsub, -1, ierr);
    EXPECT_GE(ierr, 0) << "TRAM82";
    return a;
  }
  static Int word8() { return ICDR00(11, 14 + 8); }
};

TEST_F(ElementMassStorage, PartitionLimitAndTheEntryWord) {
  safe.MAXSUB() = 4;
  put(11, 14 + 8, 0);
  // N = 5 MAXSUB: five partitions, accepted; the stored matrix reads back as given.
  const Int n = 20;
  std::vector<double> m(n * n);
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i < n; ++i) m[j * n + i] = 1.0 / (1.0 + i + j);
  ASSERT_EQ(store(ALLM83, n, m), 0);
  const Int ip = word8();
  ASSERT_GT(ip, 0);
  EXPECT_EQ(ICDR00(41, ip + 5), 5);  // NRP
  EXPECT_EQ(read(ip, n, false), m);
  // One more row: six partitions, refused; so are empty orders; word 8 is kept.
  std::vector<double> big((n + 1) * (n + 1), 1.0);
  for (auto& [order, routine] :
       std::vector<std::pair<Int, const char*>>{{n + 1, "ALLM83"}, {0, "ALLM83"}, {-2, "ALDM83"}}) {
    const Int e = std::string(routine) == "ALLM83" ? store(ALLM83, order, big) : store(ALDM83, order, big);
    EXPECT_EQ(e, -1) << order;
    EXPECT_EQ(word8(), ip) << order;
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM ALLM83 ***"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM ALDM83 ***"));
  EXPECT_TRUE(anyEquals(iwLines(), "     ERROR FLAG = -1"));
  // A diagonal mass after the consistent one takes word 8.
  const std::vector<double> d = {1, 2, 3, 4, 5, 6, 7};
  ASSERT_EQ(store(ALDM83, 7, d), 0);
  EXPECT_NE(word8(), ip);
  EXPECT_EQ(ICDR00(41, word8() + 2), 2);  // type: diagonal vector
  EXPECT_EQ(read(word8(), 7, true), d);
}

// The consistent mass of a 4-node tetrahedron is rhoV/20 (1 + d_ij) per direction (closed
// form); every node's lumped mass is rhoV/4, and the routine works in place.
TEST_F(ElementMassStorage, LumpedMassByColumnSums) {
  const double rv = 8.0;
  std::vector<double> em(144, 0.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int d = 0; d < 3; ++d) em[(3 * j + d) * 12 + 3 * i + d] = rv / 20.0 * (i == j ? 2 : 1);
  LUMA80(em.data(), em.data(), 4, 3, kIwUnit, 0);
  for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(em[k], rv / 4.0) << k;
  // Two nodes with rotations: every entry of the consistent matrix is 1 + its row number, so
  // a column sum over a set of rows is known by hand.
  for (Int ndof : {5, 6}) {
    const Int n = 2 * ndof;
    std::vector<double> m(n * n), lump(n, -1.0);
    for (Int c = 0; c < n; ++c)
      for (Int r = 0; r < n; ++r) m[c * n + r] = 1.0 + r;
    LUMA80(m.data(), lump.data(), 2, ndof, kIwUnit, 0);
    for (Int node = 0; node < 2; ++node) {
      for (Int d = 0; d < 3; ++d) EXPECT_EQ(lump[node * ndof + d], 1.0 + (1.0 + ndof)) << ndof;
      for (Int c = 0; c < ndof - 3; ++c) {
        // NDOF 5: rows 4 and 5 of both nodes; NDOF 6: the matching row 4 + c of both nodes.
        const double want = ndof == 5 ? (4.0 + 5.0) + (4.0 + 5.0 + 2 * ndof)
                                      : (4.0 + c) + (4.0 + c + ndof);
        EXPECT_EQ(lump[node * ndof + 3 + c], want) << ndof << " " << c;
      }
    }
  }
}

// Layers of an eccentric shell: KSUM80 gives T'KT (T formed densely, product by BLAS) summed
// over the layers, and a rigid-body motion of the reference nodes stays free of force.
TEST_F(ElementMassStorage, ShellLayersMovedToTheReferenceNodes) {
  const Int nnod = 2, nb = 12;
  const double ecc1[6] = {0.0, 0.1, 0.3, -0.2, 0.0, 0.5};  // ECC(2, 3) by columns
  // A spring between the layer points: K = k (d d') on the translations, d the unit direction.
  const double p0[3] = {0.0, 0.0, 0.0}, p1[3] = {1.0, 2.0, 2.0};
  double lp[2][3];
  for (int d = 0; d < 3; ++d) lp[0][d] = p0[d] + ecc1[d * 2], lp[1][d] = p1[d] + ecc1[d * 2 + 1];
  double dir[3], len = 0.0;
  for (int d = 0; d < 3; ++d) dir[d] = lp[1][d] - lp[0][d], len += dir[d] * dir[d];
  len = std::sqrt(len);
  std::vector<double> K(nb * nb, 0.0);
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          K[(6 * b + j) * nb + 6 * a + i] = (a == b ? 1.0 : -1.0) * dir[i] * dir[j] / (len * len);
  std::vector<double> T(nb * nb, 0.0);
  for (int k = 0; k < nb; ++k) T[k * nb + k] = 1.0;
  for (int a = 0; a < 2; ++a) {
    const double ex = ecc1[a], ey = ecc1[2 + a], ez = ecc1[4 + a];
    auto t = [&](int r, int c) -> double& { return T[(6 * a + c) * nb + 6 * a + r]; };
    t(0, 4) = ez, t(0, 5) = -ey, t(1, 5) = ex, t(1, 3) = -ez, t(2, 3) = ey, t(2, 4) = -ex;
  }
  std::vector<double> KT(nb * nb), want(nb * nb);
  const int n = nb;
  const double one = 1.0, zero = 0.0;
  dgemm_("N", "N", &n, &n, &n, &one, K.data(), &n, T.data(), &n, &zero, KT.data(), &n, 1, 1);
  dgemm_("T", "N", &n, &n, &n, &one, T.data(), &n, KT.data(), &n, &zero, want.data(), &n, 1, 1);
  // Layer 1 with the offsets, layer 2 the plain K without offsets.
  std::vector<double> ek = K, sum(nb * nb, -5.0);
  const double none[6] = {};
  KSUM80(ek.data(), sum.data(), ecc1, 1, nnod, nb, 1, 2, kIwUnit, 0);
  for (int k = 0; k < nb * nb; ++k) ASSERT_NEAR(sum[k], want[k], 1e-14) << k;
  ek = K;
  KSUM80(ek.data(), sum.data(), none, 1, nnod, nb, 2, 2, kIwUnit, 0);
  for (int k = 0; k < nb * nb; ++k) ASSERT_NEAR(ek[k], want[k] + K[k], 1e-14) << k;
  // Rigid rotation about z of the reference nodes: u = (-y, x, 0), rz = 1 at each node.
  std::vector<double> rigid(nb, 0.0), f(nb, 0.0);
  const double* pos[2] = {p0, p1};
  for (int a = 0; a < 2; ++a) rigid[6 * a] = -pos[a][1], rigid[6 * a + 1] = pos[a][0], rigid[6 * a + 5] = 1.0;
  for (int c = 0; c < nb; ++c)
    for (int r = 0; r < nb; ++r) f[r] += want[c * nb + r] * rigid[c];
  for (int r = 0; r < nb; ++r) EXPECT_NEAR(f[r], 0.0, 1e-13) << r;
}

}  // namespace
}  // namespace pelmox::testing
