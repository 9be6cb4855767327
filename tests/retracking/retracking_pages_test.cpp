// The retracking explanation pages: block-letter banners placed column for column, the
// sub-heading with a restarted sub-page count, and the residual-force page on a page of its own.
#include <string>
#include <vector>

#include "control/interim_registry.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/model_input_fixture.hpp"
#include "retracking/explanation_pages.hpp"
#include "retracking/retracked_matrix_output.hpp"
#include <array>
#include <filesystem>

namespace pelmox::testing {
namespace {

using RetrackingPages = ModelInput;

// The print line without its carriage-control column.
std::string body(const std::string& l) { return l.empty() ? l : l.substr(1); }

std::size_t find(const std::vector<std::string>& ls, const std::string& text, std::size_t from = 0) {
  for (std::size_t k = from; k < ls.size(); ++k)
    if (body(ls[k]) == text) return k;
  return ls.size();
}

TEST_F(RetrackingPages, BannersStandCharacterForCharacterInTheirColumns) {
  PRRE78();
  const auto lis = printLines();
  // Each banner's first and last row, written out in full from its column (21, 38, 26).
  const struct {
    const char* name;
    int column;
    std::string first, last;
  } banners[] = {
      {"OUTPUT EXPLANATION", 21,
       " 00  0  0 00000 000  0  0 00000     0000 0   0 000  0     00  0   0  00  00000 0  00  0   0",
       " 00   00    0   0     00    0       0000 0   0 0    0000 0  0 0   0 0  0   0   0  00  0   0"},
      {"STRESSES", 38, " 000  00000  000   0000   000   000  0000   000",
       "000     0    0  0  0000  000   000   0000  000 "},
      {"RESIDUAL FORCES", 26,
       "000  0000  000 0 000  0  0  00  0       0000  00  000   000 0000  000",
       "0  0 0000 000  0 000   00  0  0 0000    0     00  0  0  000 0000 000 "},
  };
  for (const auto& b : banners) {
    const std::string pad(static_cast<std::size_t>(b.column - 1), ' ');
    const std::size_t first = find(lis, pad + b.first);
    ASSERT_LT(first, lis.size()) << b.name;
    const std::size_t rows = std::string(b.name) == "STRESSES" ? 7 : 5;
    ASSERT_LT(first + rows - 1, lis.size()) << b.name;
    EXPECT_EQ(body(lis[first + rows - 1]), pad + b.last) << b.name;
  }
  // OUTPUT EXPLANATION is framed by separators two blank lines away.
  const std::size_t oe = find(lis, std::string(20, ' ') + banners[0].first);
  EXPECT_EQ(body(lis[oe - 3]), std::string(132, '*').substr(0, 131));
  EXPECT_EQ(body(lis[oe + 7]), std::string(132, '*').substr(0, 131));
}

TEST_F(RetrackingPages, PagesCarryTheSubHeadingAndResidualForcesStartsAPage) {
  PRRE78();
  const auto lis = printLines();
  int pages = 0;
  std::size_t lastPage = 0;
  for (std::size_t k = 0; k < lis.size(); ++k)
    if (!lis[k].empty() && lis[k][0] == '\f') ++pages, lastPage = k;
  EXPECT_GE(pages, 2);
  EXPECT_EQ(count(lis, "RETRACKING MODULE"), pages) << "every page carries the sub-heading";
  // The residual-force banner is the first text of the last page, after its headings.
  const std::size_t rf =
      find(lis, std::string(25, ' ') +
                    "000  0000  000 0 000  0  0  00  0       0000  00  000   000 0000  000");
  ASSERT_LT(rf, lis.size());
  EXPECT_GT(rf, lastPage);
  for (std::size_t k = lastPage + 1; k < rf; ++k)
    EXPECT_TRUE(lis[k].find("0000") == std::string::npos) << lis[k];
  // Every paragraph heading is followed by its underline from column 7; no line is too wide.
  const std::size_t truss =
      find(lis, "      ELTYP=10: Truss element                              (TESS)");
  ASSERT_LT(truss, lis.size());
  EXPECT_EQ(body(lis[truss + 1]), "      " + std::string(23, '-'));
  EXPECT_TRUE(contains(lis, "      ELTYP=60: Quadrilateral flat shell with drilling, 4 nod (FQAS)"));
  for (const auto& l : lis) EXPECT_LE(l.size(), 133u) << l;
  // No line is cut by the print module: the beam sign convention stands whole, on its lines.
  EXPECT_FALSE(contains(lis, "***WARNING*** FROM PRINT MODULE"));
  EXPECT_EQ(count(lis, "       moments induce tension on the negative side, positive shear turns an "
                       "isolated piece"),
            2) << "BEAS and BTSS";
  EXPECT_EQ(count(lis, "       counter-clockwise seen in positive local Y or Z direction."), 2);
  // A second call restarts the sub-page count.
  PRRE78();
  const auto again = printLines();
  EXPECT_EQ(count(again, "SUB PAGE:     1"), 2);
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

using RetrackingPages = ModelInput;

// Superelement 12 (no superelement-table entry) with a MOUT command of kind 11, print switch 1
// and value 8 = REQUEST; its MACD, words 3 and 10 positive.
std::array<Int, 16> prepareMout(Real request) {
  const Int e = IACD03(12, 250);
  Int ip = e;
  CDAC01(12, ip, 250, 0);
  ip = 14 * 11 + 13;
  SCDW00(11, ip, e);
  const Int p73 = IACD03(73, 210);
  ip = p73;
  CDAC01(73, ip, 210, 0);
  ip = e + 72;
  SCDW00(12, ip, p73);
  Int file = ICDR00(58, 1);
  const Real mout[11] = {10, 11, 1, 0, 0, 0, 0, 0, request, 0, 0};
  const Int address = IAMD03(file, 11);
  Int at = address;
  MAWT02(file, at, 11, mout);
  const Int triple[3] = {file, address, 11};
  ip = p73 + 36;
  NCDW01(73, ip, 3, triple);
  EXPECT_GE(safe.IERR(), 0);
  // Two retrack matrices of 3 rows and 2 columns: A(i, j) = 10 i + j, with A(2, 1) zero, and
  // the same negated.
  auto matrix = [&](Real sign) {
    const Int ipm = MCDE03(5, 3, 2, 2, 2, 41, 42);
    Int f = file;
    ALSM03(41, ipm, f);
    std::vector<Real> a = {11, 0, 31, 12, 22, 32}, wsub(36 * 36);
    for (Real& v : a) v *= sign;
    Int ierr = 0;
    TRAM82(a.data(), 41, ipm, 1, 1, 3, 2, wsub, 1, ierr);
    EXPECT_GE(ierr, 0);
    return ipm;
  };
  const Int first = matrix(1.0), second = matrix(-1.0);
  return {12, 0, first, 0, 0, 0, 0, 0, 0, second};
}

TEST_F(RetrackingPages, RetrackMatricesGetOneFileEachWithTheirTitle) {
  auto macd = prepareMout(1);
  Int isetyp = 7, ierr = 9;
  HWBO74(macd.data(), isetyp, 2, ierr);
  EXPECT_EQ(ierr, 0);
  for (const char* name : {"Vs12.sln", "V 12.sln"}) {
    const auto l = lines(name);
    ASSERT_FALSE(l.empty()) << name;
    EXPECT_EQ(l[0].substr(49, 5), "    7") << name;
    EXPECT_EQ(l[0].substr(65, 5), "    2") << name;
    EXPECT_EQ(l[0].substr(25, 24), " for super element type:") << name;
    // The whole title line: 72 characters of title and the key blank-padded to 8.
    EXPECT_EQ(l[0].substr(72), std::string(name).substr(0, 4) + "    ") << "the key";
    // The matrix as stored in compressed columns, its zero left out.
    ASSERT_EQ(l.size(), 8u) << name;
    EXPECT_EQ(l[2].substr(0, 14), "RRA   " + std::string(name).substr(0, 4) + "    ");
    EXPECT_EQ(l[2].substr(14, 56), "             3             2             5             0");
    EXPECT_EQ(l[4], "   1   3   6");
    EXPECT_EQ(l[5], "   1   3   1   2   3");
  }
  // Kind 11: three values a line in 1P,3E25.16.
  EXPECT_EQ(lines("Vs12.sln")[6],
            "   1.1000000000000000E+01   3.1000000000000000E+01   1.2000000000000000E+01");
  EXPECT_EQ(lines("V 12.sln")[7], "  -2.2000000000000000E+01  -3.2000000000000000E+01");
  EXPECT_TRUE(contains(printLines(), " written on formatted fortran file."));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Vi12.sln"));
}

TEST_F(RetrackingPages, NoMatrixRequestOrNoMoutCommandWritesNothing) {
  auto macd = prepareMout(0);
  Int isetyp = 7, ierr = 9;
  HWBO74(macd.data(), isetyp, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Vs12.sln"));
  // Without a MOUT command nothing happens at all.
  macd[0] = 3;
  HWBO74(macd.data(), isetyp, 2, ierr);
  EXPECT_EQ(ierr, 0);
}

}  // namespace
}  // namespace pelmox::testing
