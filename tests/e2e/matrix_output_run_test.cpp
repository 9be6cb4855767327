// The MOUT command's text output of the two-level cantilever (tests/models/multi_level/
// two_level). Type 1 is two beams of 1 m clamped at x = 0 and retained at x = 2: its reduced
// stiffness is the free-end block of one beam of L = 2 (E 2.0E11, nu 0.3, A 1.0E-2, IT 2.0E-5,
// IY = IZ 1.0E-5): EA/L 1.0E9, 12EI/L^3 3.0E6, 6EI/L^2 3.0E6, GJ/L 7.6923E5, 4EI/L 4.0E6.
// Type 2 is a free beam retained at x = 2 and loaded at x = 4: its reduced loads are the loads
// moved to x = 2, 600 in z with a moment -1200 about y, and 400 in y with 800 about z.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "e2e/cantilever_grid.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

std::string twoLevelInput(const std::string& commands) {
  return "HEAD Two-level cantilever with matrix output\nITOP    3\nRETR    3    3\n" + commands +
         "Z\n";
}

// The numbers of LINE (fields separated by blanks).
std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (std::string w; in >> w;) {
    try {
      v.push_back(std::stod(w));
    } catch (...) {
    }
  }
  return v;
}

// The NROWS lines of values after the line that starts with HEAD, blank lines skipped.
std::vector<std::string> valueLines(const std::vector<std::string>& lines, const std::string& head,
                                    std::size_t nrows) {
  std::vector<std::string> out;
  bool found = false;
  for (const auto& l : lines) {
    if (!found) {
      found = l.rfind(head, 0) == 0;
      continue;
    }
    if (l.find_first_not_of(' ') == std::string::npos) continue;
    out.push_back(l);
    if (out.size() == nrows) break;
  }
  return out;
}

// A small reader of the Harwell-Boeing files written for MOUT: the fixed header, then the
// pointers, indices and values read in the field widths their formats give.
struct HbMatrix {
  std::string type;
  int nrow = 0, ncol = 0, nnz = 0, neltvl = 0;
  std::vector<int> pointer, index;
  std::vector<double> value;
  // The matrix as a dense row-major NROW x NCOL array (a symmetric one filled both ways).
  std::vector<double> dense() const {
    std::vector<double> a(std::size_t(nrow * ncol), 0.0);
    for (int j = 0; j < ncol; ++j)
      for (int k = pointer[j] - 1; k < pointer[j + 1] - 1; ++k) {
        const int i = index[k] - 1;
        a[std::size_t(i * ncol + j)] = value[k];
        if (type[1] == 'S') a[std::size_t(j * ncol + i)] = value[k];
      }
    return a;
  }
};

// Items per line and field width of a format such as "(20I4)" or "(1P,6E22.14)".
std::pair<int, int> formatFields(std::string f) {
  const auto comma = f.find_last_of(",(");
  f = f.substr(comma + 1);
  std::size_t k = 0;
  while (k < f.size() && std::isdigit(static_cast<unsigned char>(f[k]))) ++k;
  const int per = std::stoi(f.substr(0, k));
  return {per, std::stoi(f.substr(k + 1))};
}

template <typename T>
std::vector<T> readFields(const std::vector<std::string>& lines, std::size_t& at, int count,
                          const std::string& fmt) {
  const auto [per, width] = formatFields(fmt);
  std::vector<T> out;
  while (int(out.size()) < count && at < lines.size()) {
    const std::string& l = lines[at++];
    for (int k = 0; k < per && int(out.size()) < count && std::size_t(k * width) < l.size(); ++k)
      out.push_back(T(std::stod(l.substr(std::size_t(k * width), std::size_t(width)))));
  }
  return out;
}

HbMatrix readHb(const std::vector<std::string>& lines) {
  HbMatrix m;
  if (lines.size() < 4) return m;
  m.type = lines[2].substr(0, 3);
  m.nrow = std::stoi(lines[2].substr(14, 14));
  m.ncol = std::stoi(lines[2].substr(28, 14));
  m.nnz = std::stoi(lines[2].substr(42, 14));
  m.neltvl = std::stoi(lines[2].substr(56, 14));
  const std::string ptrfmt = lines[3].substr(0, 16), indfmt = lines[3].substr(16, 16);
  std::size_t at = 4;
  m.pointer = readFields<int>(lines, at, m.ncol + 1, ptrfmt);
  m.index = readFields<int>(lines, at, m.nnz, indfmt);
  if (m.type[0] == 'R') m.value = readFields<double>(lines, at, m.nnz, lines[3].substr(32, 20));
  return m;
}

// The pointer and index lists hold together: NNZ = pointer(n+1) - 1, pointers ascending,
// indices within 1..NROW, and for a symmetric matrix the lower triangle only.
void expectConsistent(const HbMatrix& m) {
  ASSERT_EQ(int(m.pointer.size()), m.ncol + 1);
  EXPECT_EQ(m.pointer.front(), 1);
  EXPECT_EQ(m.pointer.back() - 1, m.nnz);
  for (int j = 0; j < m.ncol; ++j) {
    EXPECT_LE(m.pointer[j], m.pointer[j + 1]);
    for (int k = m.pointer[j] - 1; k < m.pointer[j + 1] - 1 && k < int(m.index.size()); ++k) {
      EXPECT_GE(m.index[k], 1);
      EXPECT_LE(m.index[k], m.nrow);
      if (m.type == "RSA") {
        EXPECT_GE(m.index[k], j + 1) << "lower triangle";
      }
    }
  }
}

// The free-end stiffness of a beam of length L (E 2.0E11, nu 0.3, A 1.0E-2, IT 2.0E-5,
// IY = IZ 1.0E-5), row-major.
std::vector<double> freeEnd(double L) {
  const double E = 2.0e11, I = 1.0e-5, ea = E * 1.0e-2 / L, b = 12 * E * I / (L * L * L),
               m = 6 * E * I / (L * L), gj = E / 2.6 * 2.0e-5 / L, r = 4 * E * I / L;
  return {ea, 0, 0, 0, 0, 0, 0, b, 0, 0, 0, -m, 0, 0, b, 0, m, 0,
          0, 0, 0, gj, 0, 0, 0, 0, m, 0, r, 0, 0, -m, 0, 0, 0, r};
}

TEST(MatrixOutputRun, ReducedStiffnessAndLoadsAsText) {
  RunFolder run;
  run.copyModel("multi_level/two_level");
  run.write("PELMOX.INP", twoLevelInput("IDTY    1\nMOUT    0    1    1\n"
                                        "IDTY    2\nMOUT    1    0    1    1\n"));
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << r.stdErr;
  ASSERT_TRUE(run.has("K1.DAT"));
  ASSERT_TRUE(run.has("K2.DAT"));
  ASSERT_TRUE(run.has("P2.DAT"));
  EXPECT_FALSE(run.has("P1.DAT"));
  const auto k1 = run.lines("K1.DAT");
  EXPECT_TRUE(anyLineContains(k1, " FOR SUPER ELEMENT TYPE:    1 ON LEVEL:    1"));
  EXPECT_TRUE(anyLineContains(k1, " WRITTEN ON FORMATTED FORTRAN FILE (UNIT) NO.:   23"));
  EXPECT_TRUE(anyLineContains(k1, "     1      3   2.0000000E+00  0.0000000E+00  0.0000000E+00  6  X  Y  Z RX RY RZ"));
  // The free-end stiffness, row by row (layout 0: one line of six values per row).
  const double G = 2.0e11 / 2.6, ea = 1.0e9, b = 3.0e6, m = 3.0e6, gj = G * 2.0e-5 / 2.0, r4 = 4.0e6;
  const double K[6][6] = {{ea, 0, 0, 0, 0, 0},  {0, b, 0, 0, 0, -m}, {0, 0, b, 0, m, 0},
                          {0, 0, 0, gj, 0, 0}, {0, 0, m, 0, r4, 0}, {0, -m, 0, 0, 0, r4}};
  const auto rows = valueLines(k1, " SUBMATRIX     1    1", 6);
  ASSERT_EQ(rows.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const auto v = numbers(rows[i]);
    ASSERT_EQ(v.size(), 6u) << rows[i];
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(v[j], K[i][j], 1e-12 * ea) << i << "," << j;
  }
  // Layout 1 of the loads: the node, three values, and the other three on a second line.
  const auto p2 = run.lines("P2.DAT");
  const auto c1 = valueLines(p2, " LOADCASE NO.:     1", 3);
  ASSERT_EQ(c1.size(), 3u);
  EXPECT_EQ(c1[0], " NODE NO. ");
  const double loads[2][6] = {{0, 0, 600, 0, -1200, 0}, {0, 400, 0, 0, 0, 800}};
  for (int c = 0; c < 2; ++c) {
    const auto l = valueLines(p2, " LOADCASE NO.:     " + std::to_string(c + 1), 3);
    ASSERT_EQ(l.size(), 3u);
    auto first = numbers(l[1]);
    const auto second = numbers(l[2]);
    ASSERT_EQ(first.size(), 4u) << l[1];
    EXPECT_EQ(first[0], 1.0);  // the retained node
    first.erase(first.begin());
    first.insert(first.end(), second.begin(), second.end());
    ASSERT_EQ(first.size(), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(first[k], loads[c][k], 1e-9) << c << "," << k;
  }
  // Each file is named on the print file; type 1 asked for the print copy.
  const auto lis = run.lines("PELMOX.LIS");
  for (const char* f : {"K1.DAT", "K2.DAT", "P2.DAT"})
    EXPECT_TRUE(anyLineContains(lis, std::string(f) + " written on formatted fortran file.")) << f;
  EXPECT_TRUE(anyLineContains(lis, " SUBMATRIX     1    1    WITH DIMENSIONS, IDOFS:    6, JDOFS:    6"));
  EXPECT_TRUE(anyLineContains(lis, "4.00000000000000E+06"));
}

TEST(MatrixOutputRun, NarrowLayoutAndConnectionOnly) {
  RunFolder run;
  run.copyModel("multi_level/two_level");
  run.write("PELMOX.INP", twoLevelInput("IDTY    1\nMOUT    2\nIDTY    2\nMOUT    2    0    0    1\n"));
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << r.stdErr;
  // No stiffness asked: the connection alone; no loads asked: no load file.
  const auto k1 = run.lines("K1.DAT");
  EXPECT_TRUE(anyLineContains(k1, " CONNECTION BETWEEN SUBMATRIX INDICES AND NODES"));
  EXPECT_FALSE(anyLineContains(k1, "SUBMATRIX     1"));
  EXPECT_FALSE(run.has("P1.DAT"));
  const auto p2 = run.lines("P2.DAT");
  const auto l = valueLines(p2, " LOADING     1", 3);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], " JOINT LOAD ");
  EXPECT_EQ(l[1].substr(0, 18), "         1 FORCE  ");
  EXPECT_EQ(l[1].size(), 18u + 45u + 3u);
  EXPECT_EQ(l[1].substr(l[1].size() - 3), " - ");
  EXPECT_EQ(l[2].substr(0, 18), std::string(11, ' ') + "MOMENT ");
  const auto f = numbers(l[1]), mo = numbers(l[2]);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_NEAR(f[3], 600.0, 1e-9);
  ASSERT_EQ(mo.size(), 3u);
  EXPECT_NEAR(mo[1], -1200.0, 1e-9);
}

// A file that cannot be made (here the old K1.DAT, a folder, cannot become K1.DAT.bak): the
// open failure names the unit and the file, and the run ends with exit 2.
TEST(MatrixOutputRun, AFileThatCannotBeOpenedEndsTheRun) {
  RunFolder run;
  run.copyModel("multi_level/two_level");
  run.write("PELMOX.INP", twoLevelInput("IDTY    1\nMOUT    0    1    1\n"));
  std::filesystem::create_directories(run.path() / "K1.DAT");
  std::filesystem::create_directories(run.path() / "K1.DAT.bak" / "kept");
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 2) << r.stdErr;
  const auto iw = run.lines("FOR007");
  EXPECT_TRUE(anyLineContains(iw, "ERROR WHEN OPENING UNIT 23"));
  EXPECT_TRUE(anyLineContains(iw, "FILE NAME: K1.DAT"));
  EXPECT_TRUE(anyLineContains(iw, "     ERROR FLAG =   -5"));
  EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"), "Check for error messages above."));
}

// An output type that is no form of the output ends the run before a file is made.
TEST(MatrixOutputRun, AnUnknownOutputTypeIsRefused) {
  RunFolder run;
  run.copyModel("multi_level/two_level");
  run.write("PELMOX.INP", twoLevelInput("IDTY    1\nMOUT   -4    0    1\n"));
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 2) << r.stdErr;
  EXPECT_TRUE(anyLineContains(run.lines("FOR007"), " *** ERROR *** MOUT: OUTPUT TYPE    -4 IS NOT KNOWN"));
  EXPECT_FALSE(run.has("K1.DAT"));
}

// The one-beam cantilever: its internal block Kii is the textbook free-end stiffness (L = 1).
TEST(MatrixOutputRun, HarwellBoeingStiffnessOfTheOneBeamCantilever) {
  RunFolder run;
  run.copyModel("matrix_file/one_beam");
  run.write("PELMOX.INP", "HEAD One beam\nCMAS    0    1\nITOP    1\nRETR    3    3\nIDTY    1\n"
                          "MOUT   10    1    1\nZ\n");
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << r.stdErr;
  const auto lines = run.lines("Kii1.mtx");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_LE(lines[0].size(), 80u);  // a blank key leaves the title's trailing blanks out
  EXPECT_EQ(lines[0].substr(0, 49), "Assembly stiffness matrix for super element type:");
  EXPECT_EQ(lines[3].substr(0, 52), "(20I4)          (20I4)          (1P,6E22.14)        ");
  const HbMatrix m = readHb(lines);
  EXPECT_EQ(m.type, "RSA");
  ASSERT_EQ(m.nrow, 6);
  ASSERT_EQ(m.ncol, 6);
  expectConsistent(m);
  const auto a = m.dense(), k = freeEnd(1.0);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(a[std::size_t(i)], k[std::size_t(i)], 1e-13 * 2.0e9) << i;
  // Only the stiffness was asked for: six stiffness files and no loads, lists or pattern.
  for (const char* f : {"Kss1.mtx", "Kis1.mtx", "Krs1.mtx", "Kri1.mtx", "Krr1.mtx"})
    EXPECT_TRUE(run.has(f)) << f;
  for (const char* f : {"Rs1.rhs", "Ni1.gnd", "C1.pat", "Te1.typ"}) EXPECT_FALSE(run.has(f)) << f;
  EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"), " written on formatted fortran file."));
}

// Type 1 of the two-level cantilever (internal element 2): the Schur complement of its
// blocks Kii, Kri and Krr, solved by LAPACK, is the free-end stiffness of one beam of L = 2.
TEST(MatrixOutputRun, HarwellBoeingBlocksGiveTheReducedStiffness) {
  RunFolder run;
  run.copyModel("multi_level/two_level");
  run.write("PELMOX.INP", twoLevelInput("IDTY    1\nMOUT   10    0    1    1\n"));
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << r.stdErr;
  const HbMatrix ii = readHb(run.lines("Kii2.mtx")), ri = readHb(run.lines("Kri2.mtx")),
                 rr = readHb(run.lines("Krr2.mtx"));
  for (const HbMatrix* m : {&ii, &ri, &rr}) expectConsistent(*m);
  EXPECT_EQ(ri.type, "RRA");
  ASSERT_EQ(ii.nrow, 6);
  ASSERT_EQ(ri.nrow, 6);  // Kir written transposed as Kri: a row per retained freedom
  ASSERT_EQ(ri.ncol, 6);
  ASSERT_EQ(rr.nrow, 6);
  // Row-major Kii is its own column-major copy (symmetric); Kir(m, j) = Kri(j, m).
  std::vector<double> kii = ii.dense(), kri = ri.dense(), krr = rr.dense();
  auto kir = [&](int m, int j) { return kri[std::size_t(j * 6 + m)]; };
  std::vector<double> x(36);
  for (int m = 0; m < 6; ++m)
    for (int j = 0; j < 6; ++j) x[std::size_t(m + 6 * j)] = kir(m, j);
  std::vector<int> ipiv(6);
  const int n = 6, nrhs = 6;
  int info = 0;
  dgesv_(&n, &nrhs, kii.data(), &n, ipiv.data(), x.data(), &n, &info);
  ASSERT_EQ(info, 0);
  const auto k = freeEnd(2.0);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double s = krr[std::size_t(i * 6 + j)];
      for (int m = 0; m < 6; ++m) s -= kir(m, i) * x[std::size_t(m + 6 * j)];
      EXPECT_NEAR(s, k[std::size_t(i * 6 + j)], 1e-10 * 1.0e9) << i << "," << j;
    }
  // The load matrices and the freedom lists of type 1 (it has no load cases of its own data,
  // so the lists alone when it has none).
  EXPECT_TRUE(run.has("Ni2.gnd"));
  EXPECT_TRUE(run.has("Nr2.gnd"));
}

// The elemental pattern of a cantilever of three beams: one element per column, each with the
// twelve freedoms of its two nodes in node order.
TEST(MatrixOutputRun, ElementalPatternOfThreeBeams) {
  RunFolder run;
  CantileverGrid grid;
  grid.lines = 1;
  grid.stations = 4;
  run.write("T1.FEM", grid.tFile());
  run.write("PELMOX.INP", "HEAD Three beams\nCMAS    0    1\nITOP    1\nRETR    3    3\nIDTY    1\n"
                          "MOUT   10    0    0    0    1\nZ\n");
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << r.stdErr;
  const HbMatrix p = readHb(run.lines("C1.pat"));
  EXPECT_EQ(p.type, "PSE");
  ASSERT_EQ(p.ncol, 3);
  EXPECT_EQ(p.nrow, 24);
  EXPECT_EQ(p.neltvl, 3 * 78);
  expectConsistent(p);
  for (int e = 0; e < 3; ++e) {
    ASSERT_EQ(p.pointer[e + 1] - p.pointer[e], 12);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(p.index[std::size_t(p.pointer[e] - 1 + k)], 6 * e + 1 + k);
  }
  const auto ids = run.lines("S1.fet");
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[1].substr(0, 16), "avl            i");
  EXPECT_EQ(ids[3], "       2       3       4");  // the beams' entries in the element table
}

// The stiffness blocks read by an independent reader, scipy's Harwell-Boeing reader of the
// system's python3 (Debian's python3-scipy, which scripts/setup installs). The files' first line
// must hold the 72-character title and the 8-character key whole, blank key included. scipy
// 1.10.1 reads the unsymmetric type alone and knows no scale factor in a format, so it is handed
// each file with the type letter U in place of S (Kii, the stored lower triangle) or R (Kis,
// square here) and the value format without its 1P (which does not change what an E field with
// its exponent reads); every other character is read as written. The values read are the closed forms of one beam of L = 1: Kii its free-end block,
// Kis the coupling of the free end to the clamped one (EA/L, 12EI/L^3, 6EI/L^2, GJ/L, 2EI/L).
// Without scipy the test skips, except in CI (CI=true), where a missing reader fails it.
TEST(MatrixOutputRun, ScipyReadsTheStiffness) {
  const char* python = "/usr/bin/python3";
  if (std::system((std::string(python) + " -c 'import scipy.io' >/dev/null 2>&1").c_str()) != 0) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") {
      FAIL() << python << " with scipy is missing in CI: scripts/setup installs python3-scipy";
    }
    GTEST_SKIP() << "python3-scipy is not installed: the independent reader's leg is skipped";
  }
  RunFolder run;
  run.copyModel("matrix_file/one_beam");
  run.write("PELMOX.INP", "HEAD One beam\nCMAS    0    1\nITOP    1\nRETR    3    3\nIDTY    1\n"
                          "MOUT   10    1    1\nZ\n");
  ASSERT_EQ(runPelmox(run, {}, {}, 120).status, 0);
  run.write("read.py",
            "import scipy.io, sys\n"
            "lines = open(sys.argv[1]).read().split('\\n')\n"
            "lines[2] = lines[2][0] + 'U' + lines[2][2:]\n"
            "lines[3] = lines[3][:32] + lines[3][32:52].replace('(1P,', '(').ljust(20) + lines[3][52:]\n"
            "open(sys.argv[2], 'w').write('\\n'.join(lines))\n"
            "m = scipy.io.hb_read(sys.argv[2]).toarray()\n"
            "print(' '.join(repr(float(v)) for v in m.flatten()))\n");
  const double E = 2.0e11, I = 1.0e-5, ea = E * 1.0e-2, b = 12 * E * I, m = 6 * E * I,
               gj = E / 2.6 * 2.0e-5, r = 2 * E * I;
  // Kis row-major: rows the free end's freedoms, columns the clamped end's.
  const std::vector<double> kis = {-ea, 0, 0, 0, 0, 0,  0, -b, 0, 0, 0, -m,  0, 0, -b, 0, m, 0,
                                   0, 0, 0, -gj, 0, 0,  0, 0, -m, 0, r, 0,   0, m, 0, 0, 0, r};
  const auto kii = freeEnd(1.0);
  struct Case {
    const char* file;
    bool lowerOnly;
    const std::vector<double>& want;
  };
  for (const Case& c : {Case{"Kii1.mtx", true, kii}, Case{"Kis1.mtx", false, kis}}) {
    const auto lines = run.lines(c.file);
    ASSERT_FALSE(lines.empty()) << c.file;
    EXPECT_EQ(lines[0].size(), 80u) << c.file << " [" << lines[0] << "]";
    const std::string out = (run.path() / "scipy.txt").string();
    const int status = std::system((std::string(python) + " " + (run.path() / "read.py").string() + " " +
                                    (run.path() / c.file).string() + " " + (run.path() / "u.mtx").string() +
                                    " > " + out + " 2>&1").c_str());
    ASSERT_EQ(status, 0) << c.file << ": " << run.text("scipy.txt");
    std::istringstream in(run.text("scipy.txt"));
    std::vector<double> a;
    for (double v; in >> v;) a.push_back(v);
    ASSERT_EQ(a.size(), 36u) << c.file << ": " << run.text("scipy.txt");
    // Values of 15 digits; a symmetric file holds its lower triangle, zeros above it.
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        const double want = c.lowerOnly && j > i ? 0.0 : c.want[std::size_t(i * 6 + j)];
        EXPECT_NEAR(a[std::size_t(i * 6 + j)], want, 1e-13 * 2.0e9) << c.file << " " << i << "," << j;
      }
  }
}

}  // namespace
}  // namespace pelmox::e2e
