// The stress routines of the tetrahedra and the prisms in the retracking: a linear
// displacement field on a distorted element gives σ = D·sym(A) at every point (closed form);
// the free thermal expansion with its initial strains gives σ = 0; element and displacements
// turned together give the turned stresses Q σ Qᵀ at the turned points. The records and the
// printed table place the kernel's points by the layout tables of each rule: the RDPOINTS
// point list (point number at its position, -1 in the empty words), the coordinates of each
// kernel point where its position says, and the order of the table lines; a complex pair
// fills one RVSTRESS record however many points it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "elements/zorvu/quadratic_solid_stresses.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"
#include "stress_frame_fixture.hpp"

namespace pelmox::testing {
namespace {

// Node positions in the reference frame of each element, then distorted.
std::vector<std::array<Real, 3>> shape(Int eltyp) {
  std::vector<std::array<Real, 3>> ref;
  if (eltyp == 33) {  // the corners of the 10-node element below, nodes 1-3 clockwise from 4
    ref = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  } else if (eltyp == 31) {  // corners 1, 3, 5, 10; midsides halfway
    ref = {{0, 0, 0}, {0, .5, 0}, {0, 1, 0}, {.5, .5, 0}, {1, 0, 0},
           {.5, 0, 0}, {0, 0, .5}, {0, .5, .5}, {.5, 0, .5}, {0, 0, 1}};
  } else if (eltyp == 32) {
    ref = {{1, 0, -1}, {0, 1, -1}, {0, 0, -1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}};
  } else {
    const Real t[6][2] = {{1, 0}, {.5, .5}, {0, 1}, {0, .5}, {0, 0}, {.5, 0}};
    for (const auto& l : t) ref.push_back({l[0], l[1], -1});
    for (int k = 0; k < 6; k += 2) ref.push_back({t[k][0], t[k][1], 0});
    for (const auto& l : t) ref.push_back({l[0], l[1], 1});
  }
  std::vector<std::array<Real, 3>> xyz;
  for (const auto& r : ref) xyz.push_back(distort(r));
  return xyz;
}

// The expected layout of a rule: NSP, NCUT, grid word, ICOREF, each kernel point's record
// number and list position, and the kernel points in the table's order.
struct Layout {
  const char* name;
  Int eltyp, istrpo;
  std::vector<Real> gelstrp;  // the GELSTRP record, empty for none
  Int nsp, ncut, grid, icoref;
  std::vector<Int> ipoint, ixpos;
  std::vector<int> printed;
};

using KernelPoints = std::function<std::vector<std::array<Real, 3>>(const std::vector<std::array<Real, 3>>&)>;

// One element at a time on the solid fixture, the results file selected for the RDIELCOR
// records of GELSTRP choices.
class SolidLayouts : public SolidFixture {
 protected:
  void SetUp() override {
    SolidFixture::SetUp();
    selectResultsFile();
  }
  // Runs the routine of L's type on a linear field (two result cases) and checks its records
  // and table against L and the closed form; KERNEL gives the kernel's own point coordinates.
  void checkLayout(const Layout& l, const KernelPoints& kernelPoints) {
    SCOPED_TRACE(l.name);
    resetPrec74Capture();
    const std::size_t printedBefore = printLines().size();
    const auto xyz = shape(l.eltyp);
    const Mat3 A = {{{1.0e-3, 2e-4, 0}, {-1e-4, 5e-4, 3e-4}, {2e-4, 0, -4e-4}}};
    std::vector<Real> v;
    for (int c = 0; c < 2; ++c) {
      const auto u = field(xyz, A);
      v.insert(v.end(), u.begin(), u.end());
    }
    const Int rows = static_cast<Int>(3 * xyz.size());
    nodes(xyz);
    element(l.eltyp, static_cast<Int>(xyz.size()), l.istrpo);
    if (!l.gelstrp.empty()) {
      index.add({11, l.istrpo, 59, l.gelstrp});
      setControlArray(1, 81, {l.icoref});
    }
    macd(writeSupermatrix(5, {1, rows + 1}, {1, 3}, v), 0, 0, {4, 5});
    ASSERT_EQ(run(2, 1, 5), 0);
    // The results records of the element (a GELSTRP choice may store its RDIELCOR first).
    std::vector<const std::vector<Real>*> points, values;
    for (const auto& r : prec74Capture.records) {
      if (r.name == "RDPOINTS") points.push_back(&r.words);
      if (r.name == "RVSTRESS") values.push_back(&r.words);
    }
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(values.size(), 2u);
    const auto& p = *points[0];
    ASSERT_EQ(p.size(), static_cast<std::size_t>(9 + l.ncut + 4 * l.nsp));
    EXPECT_EQ(p[3], Real(l.icoref));
    EXPECT_EQ(p[5], Real(l.nsp));
    EXPECT_EQ(p[6], Real(l.grid));
    const auto at = kernelPoints(xyz);
    std::vector<bool> used(p.size(), false);
    for (Int i = 0; i < l.nsp; ++i) {
      const auto w = static_cast<std::size_t>(9 + l.ixpos[static_cast<std::size_t>(i)] - 1);
      EXPECT_EQ(p[w], Real(l.ipoint[static_cast<std::size_t>(i)])) << "kernel point " << i + 1;
      for (std::size_t d = 0; d < 3; ++d)
        EXPECT_NEAR(p[w + 1 + d], at[static_cast<std::size_t>(i)][d], 1e-12) << "kernel point " << i + 1;
      for (std::size_t d = 0; d < 4; ++d) used[w + d] = true;
    }
    for (std::size_t w = 9; w < p.size(); ++w) {
      if (!used[w]) {
        EXPECT_EQ(p[w], -1.0) << "empty word " << w + 1;
      }
    }
    const auto want = hooke(A);
    for (const auto* r : values) {
      ASSERT_EQ(r->size(), static_cast<std::size_t>(5 + 6 * l.nsp));
      for (std::size_t q = 5; q < r->size(); ++q) EXPECT_NEAR((*r)[q], want[(q - 5) % 6], 1e-9 * kE) << q;
    }
    const std::string tag = l.eltyp == 31 ? "   ITET" : l.eltyp == 32 ? "   TPRI" : "   IPRI";
    const auto lis = printLines();
    std::vector<int> printed;
    for (std::size_t k = printedBefore; k < lis.size(); ++k) {
      const std::string& line = lis[k];
      if (line.size() <= tag.size() || line.compare(line.size() - tag.size(), tag.size(), tag) != 0)
        continue;
      std::istringstream in(line);
      int element = 0, column = 0, point = 0;
      in >> element >> column >> point;
      if (column == 1) printed.push_back(point);
    }
    EXPECT_EQ(printed, l.printed);
  }
};

// What one run of a solid routine stored: the stresses of each RVSTRESS record (6 a point, in
// record order) and the coordinates of each point number from RDPOINTS.
struct StoredStresses {
  std::vector<std::vector<Real>> cases;
  std::vector<std::array<Real, 3>> points;
};

// The point groups (number, X, Y, Z) of an RDPOINTS point list, by point number; the empty
// words between groups hold -1.
std::vector<std::array<Real, 3>> pointList(const std::vector<Real>& p, Int nsp) {
  std::vector<std::array<Real, 3>> at(static_cast<std::size_t>(nsp));
  for (std::size_t w = 9; w < p.size();) {
    if (p[w] == -1.0) {
      ++w;
      continue;
    }
    const auto n = static_cast<std::size_t>(p[w]);
    EXPECT_TRUE(n >= 1 && n <= at.size() && w + 3 < p.size()) << "group at word " << w + 1;
    if (!(n >= 1 && n <= at.size() && w + 3 < p.size())) break;
    at[n - 1] = {p[w + 1], p[w + 2], p[w + 3]};
    w += 4;
  }
  return at;
}

// 3 x 3 matrices as stress tensors: the six components xx, yy, zz, xy, xz, yz and back.
Mat3 tensor(const Real* s) { return {{{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}}}; }
Mat3 turn(const Mat3& Q, const Mat3& S) {  // Q S Qᵀ
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) r[i][j] += Q[i][k] * S[k][l] * Q[j][l];
  return r;
}
std::array<Real, 3> turn(const Mat3& Q, const std::array<Real, 3>& x) {
  return {Q[0][0] * x[0] + Q[0][1] * x[1] + Q[0][2] * x[2],
          Q[1][0] * x[0] + Q[1][1] * x[1] + Q[1][2] * x[2],
          Q[2][0] * x[0] + Q[2][1] * x[1] + Q[2][2] * x[2]};
}
// The rotation by ANGLE about the axis N (unit), Rodrigues' formula.
Mat3 rotation(const std::array<Real, 3>& n, Real angle) {
  const Real c = std::cos(angle), s = std::sin(angle);
  Mat3 Q{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Q[i][j] = (i == j ? c : 0.0) + (1 - c) * n[i] * n[j];
  Q[0][1] -= s * n[2], Q[1][0] += s * n[2], Q[0][2] += s * n[1], Q[2][0] -= s * n[1];
  Q[1][2] -= s * n[0], Q[2][1] += s * n[0];
  return Q;
}

// The closed-form checks that every solid routine meets, whatever its points: a linear field
// gives σ = D·sym(A) at every point; the free expansion u = αT·x with its initial strains αT·I
// (6 rows a node) gives σ = 0, and without them the hydrostatic E·αT/(1 - 2ν); arbitrary
// displacements on the element turned by Q, with every node's displacement turned alike, give
// Q σ Qᵀ at the turned points.
class SolidClosedForms : public SolidLayouts {
 protected:
  // Runs the routine of ELTYP on nodes XYZ with the result columns COLUMNS (3 rows a node) and,
  // when EPS0 is given, the same 6 initial strains at every node in every column.
  StoredStresses solve(Int eltyp, const std::vector<std::array<Real, 3>>& xyz,
                       const std::vector<std::vector<Real>>& columns, const std::vector<Real>& eps0 = {}) {
    resetPrec74Capture();
    const Int nnod = static_cast<Int>(xyz.size()), nc = static_cast<Int>(columns.size());
    nodes(xyz);
    element(eltyp, nnod);
    std::vector<Real> v, e;
    std::vector<Int> res;
    for (Int c = 0; c < nc; ++c) {
      v.insert(v.end(), columns[static_cast<std::size_t>(c)].begin(), columns[static_cast<std::size_t>(c)].end());
      for (Int n = 0; n < nnod && !eps0.empty(); ++n) e.insert(e.end(), eps0.begin(), eps0.end());
      res.push_back(c + 1);
    }
    const Int epsm = eps0.empty() ? 0 : writeSupermatrix(5, {1, 6 * nnod + 1}, {1, nc + 1}, e);
    macd(writeSupermatrix(5, {1, 3 * nnod + 1}, {1, nc + 1}, v), 0, epsm, res);
    StoredStresses out;
    EXPECT_EQ(run(0, 1, 5), 0);
    for (const auto& r : prec74Capture.records) {
      if (r.name == "RVSTRESS") out.cases.emplace_back(r.words.begin() + 5, r.words.end());
      if (r.name == "RDPOINTS") out.points = pointList(r.words, static_cast<Int>(r.words[5]));
    }
    EXPECT_EQ(out.cases.size(), columns.size());
    return out;
  }

  void checkClosedForms(Int eltyp, Int nsp) {
    const auto xyz = shape(eltyp);
    const Int nnod = static_cast<Int>(xyz.size());
    // Patch: σ = D·sym(A) (closed form), A neither symmetric nor small in any part.
    {
      SCOPED_TRACE("linear field");
      const Mat3 A = {{{1.0e-3, 2.0e-4, -3.0e-4}, {-1.0e-4, -5.0e-4, 4.0e-4}, {2.5e-4, 1.5e-4, 7.0e-4}}};
      const auto got = solve(eltyp, xyz, {field(xyz, A)});
      const auto want = hooke(A);
      Real scale = 0;
      for (Real w : want) scale = std::max(scale, std::abs(w));
      for (const auto& s : got.cases) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(6 * nsp));
        for (std::size_t k = 0; k < s.size(); ++k)
          EXPECT_NEAR(s[k], want[k % 6], 1e-12 * scale) << "point " << k / 6 + 1 << " component " << k % 6 + 1;
      }
    }
    // Free expansion: σ = 0 with the initial strains, E·αT/(1 - 2ν) on the normals without.
    {
      const Real e0 = kAlpha * 100.0;
      const Mat3 A = {{{e0, 0, 0}, {0, e0, 0}, {0, 0, e0}}};
      for (bool withStrains : {true, false}) {
        SCOPED_TRACE(withStrains ? "free expansion with its initial strains" : "the same without them");
        const auto got = solve(eltyp, xyz, {field(xyz, A)},
                               withStrains ? std::vector<Real>{e0, e0, e0, 0, 0, 0} : std::vector<Real>{});
        const Real hydro = withStrains ? 0.0 : kE * e0 / (1 - 2 * kNu);
        for (const auto& s : got.cases) {
          ASSERT_EQ(s.size(), static_cast<std::size_t>(6 * nsp));
          for (std::size_t k = 0; k < s.size(); ++k)
            EXPECT_NEAR(s[k], k % 6 < 3 ? hydro : 0.0, 1e-12 * kE * e0) << "point " << k / 6 + 1 << " component " << k % 6 + 1;
        }
      }
    }
    // Turning: element and displacements (no linear field: every node its own motion) turned
    // by Q about (1, 2, 2)/3 by 0.7 rad; each point's stress tensor turns with them.
    {
      SCOPED_TRACE("turned element and displacements");
      const Mat3 Q = rotation({1.0 / 3, 2.0 / 3, 2.0 / 3}, 0.7);
      std::vector<Real> u(static_cast<std::size_t>(3 * nnod)), ut(u.size());
      for (std::size_t k = 0; k < u.size(); ++k) u[k] = 1e-4 * std::sin(1.3 * Real(k) + 0.4);
      std::vector<std::array<Real, 3>> xt;
      for (std::size_t n = 0; n < xyz.size(); ++n) {
        xt.push_back(turn(Q, xyz[n]));
        const auto un = turn(Q, std::array<Real, 3>{u[3 * n], u[3 * n + 1], u[3 * n + 2]});
        for (std::size_t i = 0; i < 3; ++i) ut[3 * n + i] = un[i];
      }
      const auto plain = solve(eltyp, xyz, {u}), turned = solve(eltyp, xt, {ut});
      ASSERT_EQ(plain.cases.size(), 1u);
      ASSERT_EQ(turned.cases.size(), 1u);
      ASSERT_EQ(plain.points.size(), static_cast<std::size_t>(nsp));
      ASSERT_EQ(turned.points.size(), static_cast<std::size_t>(nsp));
      const auto& s = plain.cases[0];
      const auto& st = turned.cases[0];
      Real scale = 0;
      for (Real w : s) scale = std::max(scale, std::abs(w));
      EXPECT_GT(scale, 1e-6 * kE * 1e-4) << "the displacements strain the element";
      for (Int p = 0; p < nsp; ++p) {
        const auto q = static_cast<std::size_t>(p);
        const auto at = turn(Q, plain.points[q]);
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(turned.points[q][d], at[d], 1e-12) << "point " << p + 1 << " coordinate " << d + 1;
        const Mat3 want = turn(Q, tensor(&s[6 * q])), got = tensor(&st[6 * q]);
        for (int i = 0; i < 3; ++i)
          for (int j = i; j < 3; ++j)
            EXPECT_NEAR(got[i][j], want[i][j], 1e-11 * scale) << "point " << p + 1 << " component " << i + 1 << j + 1;
        const auto a = invariants(&s[6 * q]), b = invariants(&st[6 * q]);
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(b[k], a[k], 1e-11 * std::pow(scale, k + 1)) << "point " << p + 1 << " invariant " << k + 1;
      }
    }
  }
};

class TetrahedronStresses : public SolidClosedForms {};
class PrismStresses : public SolidClosedForms {};

// Kernel point coordinates of the tetrahedron's rule of NSP points.
auto tetrahedronPoints(Int nsp) {
  return [nsp](const std::vector<std::array<Real, 3>>& xyz) {
    Real L[20], X[10], Y[10], Z[10];
    for (std::size_t k = 0; k < 10; ++k) X[k] = xyz[k][0], Y[k] = xyz[k][1], Z[k] = xyz[k][2];
    tetrahedronStressPoints(nsp, L);
    std::vector<std::array<Real, 3>> out(static_cast<std::size_t>(nsp));
    for (Int p = 0; p < nsp; ++p) {
      auto& o = out[static_cast<std::size_t>(p)];
      XYZ10(o[0], o[1], o[2], X, Y, Z, L[4 * p], L[4 * p + 1], L[4 * p + 2], L[4 * p + 3], 1, 0, 0);
    }
    return out;
  };
}

// Kernel point coordinates of the 15-node prism's NSTRP x NSTRZE points.
auto prismPoints(Int nstrp, Int nstrze) {
  return [=](const std::vector<std::array<Real, 3>>& xyz) {
    Real L[21], X[15], Y[15], Z[15], zeta[4], w[4];
    for (std::size_t k = 0; k < 15; ++k) X[k] = xyz[k][0], Y[k] = xyz[k][1], Z[k] = xyz[k][2];
    prismTriangleStressPoints(nstrp, L);
    zorvu::hexGaussRule(nstrze, zeta, w);
    std::vector<std::array<Real, 3>> out;
    for (Int k = 0; k < nstrze; ++k)
      for (Int i = 0; i < nstrp; ++i) {
        std::array<Real, 3> o{};
        XYZ15(o[0], o[1], o[2], X, Y, Z, L[3 * i], L[3 * i + 1], L[3 * i + 2], zeta[k], 1, 0, 0);
        out.push_back(o);
      }
    return out;
  };
}

TEST_F(TetrahedronStresses, ItetRecordsAndTableFollowTheTablesOfItsRules) {
  // Default 4 points (grid 3·3·2, 14 empty words, points at list words 1, 6, 14, 23); 5
  // points from a GELSTRP record (the centroid, kernel point 1, stored as point 4 at word 23
  // and printed fourth); 1 point.
  const Layout cases[] = {
      {"default", 31, 0, {}, 4, 14, 20303, 31, {1, 2, 3, 4}, {1, 6, 14, 23}, {1, 2, 3, 4}},
      {"five", 31, 5, {5, 1, 5, 0, 0}, 5, 22, 30303, 160, {4, 1, 2, 3, 5}, {23, 1, 6, 14, 35}, {2, 3, 4, 1, 5}},
      {"one", 31, 1, {1, 1, 1, 0, 0}, 1, 0, 10101, 161, {1}, {1}, {1}},
  };
  for (const auto& c : cases) checkLayout(c, tetrahedronPoints(c.nsp));
}

TEST_F(TetrahedronStresses, ClosedFormsOfBothTetrahedra) {
  // TETR at its centroid, ITET at its four default points; the distorted elements of shape().
  const struct {
    const char* name;
    Int eltyp, nsp;
  } cases[] = {{"TETR", 33, 1}, {"ITET", 31, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    checkClosedForms(c.eltyp, c.nsp);
  }
}

TEST_F(PrismStresses, ClosedFormsOfBothPrisms) {
  // TPRI at its two default points, IPRI at its eight.
  const struct {
    const char* name;
    Int eltyp, nsp;
  } cases[] = {{"TPRI", 32, 2}, {"IPRI", 30, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    checkClosedForms(c.eltyp, c.nsp);
  }
}

TEST_F(PrismStresses, RecordsAndTableFollowTheLayoutOfEachRule) {
  // TPRI by default: one point on two levels, list words 1 and 5. IPRI by default: four points
  // on two levels (kernel point 1 stored as point 3 at word 11, 5 empty words a level); seven
  // points on three levels from a GELSTRP record: 21 points, 54 empty words.
  const auto tpri = [](const std::vector<std::array<Real, 3>>& xyz) {
    std::vector<std::array<Real, 3>> out(2);
    for (int j = 0; j < 2; ++j) {
      const Real lo = 0.5 * (1 - (j == 0 ? -kG : kG)), hi = 1 - lo;
      for (int d = 0; d < 3; ++d)
        for (int n = 0; n < 3; ++n)
          out[static_cast<std::size_t>(j)][d] += (lo * xyz[static_cast<std::size_t>(n)][d] + hi * xyz[static_cast<std::size_t>(n + 3)][d]) / 3;
    }
    return out;
  };
  std::vector<Int> ip7, ix7;
  const Int p7[7] = {4, 6, 5, 2, 1, 3, 7}, x7[7] = {22, 34, 29, 9, 3, 16, 41};
  for (Int k = 0; k < 3; ++k)
    for (int i = 0; i < 7; ++i) ip7.push_back(p7[i] + 7 * k), ix7.push_back(x7[i] + 46 * k);
  std::vector<int> order21(21);
  for (int i = 0; i < 21; ++i) order21[static_cast<std::size_t>(i)] = i + 1;
  checkLayout({"TPRI default", 32, 0, {}, 2, 0, 20101, 32, {1, 2}, {1, 5}, {1, 2}}, tpri);
  checkLayout({"IPRI default", 30, 0, {}, 8, 10, 20303, 30, {3, 1, 2, 4, 7, 5, 6, 8},
               {11, 1, 6, 17, 32, 22, 27, 38}, {1, 2, 3, 4, 5, 6, 7, 8}},
              prismPoints(4, 2));
  checkLayout({"IPRI 7 by 3", 30, 3, {3, 1, 7, 3, 0}, 21, 54, 30505, 170, ip7, ix7, order21},
              prismPoints(7, 3));
}

TEST_F(PrismStresses, ComplexPairOfTwentyOnePointsFillsOneRecord) {
  // Columns 1 and 2 are the real and imaginary part of case 7 of an IPRI with seven points on
  // three levels: one RVSTRESS of 5 + 2·6·21 = 257 words, the parts alternating point by point.
  const Mat3 A = {{{1.0e-3, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  Mat3 B = A;
  B[0][0] = -2.0e-3;
  const auto xyz = shape(30);
  nodes(xyz);
  element(30, 15, 3);
  index.add({11, 3, 59, {3, 1, 7, 3, 0}});
  setControlArray(1, 81, {170});
  std::vector<Real> v = field(xyz, A);
  const auto b = field(xyz, B);
  v.insert(v.end(), b.begin(), b.end());
  macd(writeSupermatrix(5, {1, 46}, {1, 2, 3}, v), 0, 0, {7, -7});
  ASSERT_EQ(run(2, 1, 5), 0);
  std::vector<const std::vector<Real>*> values;
  for (const auto& r : prec74Capture.records)
    if (r.name == "RVSTRESS") values.push_back(&r.words);
  ASSERT_EQ(values.size(), 1u);
  const auto& w = *values[0];
  ASSERT_EQ(w.size(), 257u);
  EXPECT_EQ(w[0], 257.0);
  EXPECT_EQ(w[1], 7.0);
  const auto re = hooke(A), im = hooke(B);
  for (std::size_t p = 0; p < 21; ++p)
    for (std::size_t c = 0; c < 6; ++c) {
      EXPECT_NEAR(w[5 + 12 * p + 2 * c], re[c], 1e-9 * kE * 1e-3) << "point " << p + 1 << " real " << c + 1;
      EXPECT_NEAR(w[5 + 12 * p + 2 * c + 1], im[c], 1e-9 * kE * 1e-3) << "point " << p + 1 << " imaginary " << c + 1;
    }
}

TEST_F(PrismStresses, ComplexPairOfATpriOfEightPointsFillsOneRecordOf101Words) {
  // A TPRI whose GELSTRP record asks 4 points on 2 levels: 8 points, laid out as the 4-point
  // rule (kernel point 1 stored as point 3 at list word 11, 5 empty words a level). Columns 1
  // and 2 are the real and imaginary part of case 9: one RVSTRESS of 5 + 2·6·8 = 101 words, one
  // more than a fixed buffer of 100 would hold, the parts alternating value by value; the
  // table shows a block under column 1 and one under column 2.
  const Mat3 A = {{{1.0e-3, 2.0e-4, 0}, {0, -4.0e-4, 0}, {1.0e-4, 0, 3.0e-4}}};
  Mat3 B{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) B[i][j] = -0.5 * A[j][i] + (i == j ? 2.0e-4 : 0.0);
  const auto xyz = shape(32);
  nodes(xyz);
  element(32, 6, 6);
  index.add({11, 6, 59, {6, 1, 4, 2, 0}});
  setControlArray(1, 81, {180});
  std::vector<Real> v = field(xyz, A);
  const auto b = field(xyz, B);
  v.insert(v.end(), b.begin(), b.end());
  macd(writeSupermatrix(5, {1, 10, 19}, {1, 2, 3}, v), 0, 0, {9, -9});
  const std::size_t printedBefore = printLines().size();
  ASSERT_EQ(run(2, 1, 5), 0);
  std::vector<const std::vector<Real>*> points, values;
  for (const auto& r : prec74Capture.records) {
    if (r.name == "RDPOINTS") points.push_back(&r.words);
    if (r.name == "RVSTRESS") values.push_back(&r.words);
  }
  ASSERT_EQ(points.size(), 1u);
  const auto& p = *points[0];
  ASSERT_EQ(p.size(), 9u + 10u + 32u);
  EXPECT_EQ(p[5], 8.0) << "NSP";
  EXPECT_EQ(p[6], 20303.0) << "grid";
  const Int ipoint[8] = {3, 1, 2, 4, 7, 5, 6, 8}, ixpos[8] = {11, 1, 6, 17, 32, 22, 27, 38};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(p[8 + static_cast<std::size_t>(ixpos[k])], Real(ipoint[k])) << "kernel point " << k + 1;
  ASSERT_EQ(values.size(), 1u);
  const auto& w = *values[0];
  ASSERT_EQ(w.size(), 101u);
  EXPECT_EQ(w[0], 101.0);
  EXPECT_EQ(w[1], 9.0) << "IRES";
  EXPECT_EQ(w[2], 1.0) << "ISE";
  EXPECT_EQ(w[4], 32.0) << "IELTYP";
  const auto re = hooke(A), im = hooke(B);
  for (std::size_t q = 0; q < 8; ++q)
    for (std::size_t c = 0; c < 6; ++c) {
      EXPECT_NEAR(w[5 + 12 * q + 2 * c], re[c], 1e-12 * kE * 1e-3) << "point " << q + 1 << " real " << c + 1;
      EXPECT_NEAR(w[5 + 12 * q + 2 * c + 1], im[c], 1e-12 * kE * 1e-3) << "point " << q + 1 << " imaginary " << c + 1;
    }
  const auto lis = printLines();
  std::vector<int> blocks;
  for (std::size_t k = printedBefore; k < lis.size(); ++k) {
    const std::string& l = lis[k];
    if (l.size() < 7 || l.compare(l.size() - 7, 7, "   TPRI") != 0) continue;
    std::istringstream in(l);
    int element = 0, column = 0;
    in >> element >> column;
    blocks.push_back(column);
  }
  EXPECT_EQ(blocks, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
}

TEST_F(PrismStresses, ChoicesOutsideTheRoutinesRulesAreRefused) {
  // Not stored (ISTOR 0): the GELSTRP record's 5 points reach SVPI78 as they are, -5 before
  // any result case is read; a TPRI of 2 points on 2 levels reaches its kernel, which refuses
  // 24 stress values: -3.
  struct Case {
    Int eltyp, nstrp, flag;
    const char *line, *parameters;  // the routine's own parameter line
  } cases[] = {{30, 5, -5, " *** ERROR RETURN FROM SVPI78", "     NGELM = 40  IPMRES ="},
               {32, 2, -3, " *** ERROR RETURN FROM TPRI32", "     IELT =    1  ISE =    1  IPRINT =  2   ISTOR =  0"}};
  Int ref = 4;
  for (const auto& c : cases) {
    const auto xyz = shape(c.eltyp);
    nodes(xyz);
    element(c.eltyp, static_cast<Int>(xyz.size()), ++ref);
    index.add({11, ref, 59, {Real(ref), 1, Real(c.nstrp), 2, 0}});
    const Int rows = static_cast<Int>(3 * xyz.size());
    macd(writeSupermatrix(5, {1, rows + 1}, {1, 2}, std::vector<Real>(static_cast<std::size_t>(rows), 0.0)), 0, 0, {4});
    EXPECT_EQ(run(2, 0, 5), c.flag) << c.eltyp;
    EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.eltyp;
    EXPECT_TRUE(anyContains(iwLines(), c.parameters)) << c.eltyp;
  }
}

}  // namespace
}  // namespace pelmox::testing
