// CurvedShellLoadKernels: the volume, pressure and area kernels of the curved shells (PRV630,
// PRN630, PRC630 of the 6-node triangle, PRV830, PRN830, PRC830 of the 8-node quadrilateral)
// and the load vectors of SCTS33/SCQS33 as their products. Truth: the integrals the matrices
// are (the area of a flat layer, its volume with a varying thickness: the quadratic triangle's
// corner functions integrate to 0 and its midside ones to A/3, the serendipity square's corner
// ones to -A/12), the unit normal of a flat layer, the opposite moments of its two faces, and
// the kernel matrices times the load intensities in the load routine's order, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "common/real_bits.hpp"
#include "elements/curved_shell_layers.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"

namespace pelmox {
namespace {

using testing::kIwUnit;
using namespace curved_shell_layers;
using CurvedShellLoadKernels = testing::DhsFixture;

constexpr Real kT = 0.1;
constexpr Int kRule = 6;  // the triangle rule the load drivers pass

// The nodal systems of layer L as its load routine forms them (no load case).
std::vector<Real> nodalSystems(const Layer& l) {
  std::vector<Real> T(9 * static_cast<std::size_t>(l.nnod)), P(1);
  Int itype[4] = {}, isl[6] = {}, ierr = 9, code = kRule;
  if (l.nnod == 6)
    SCTS33(P.data(), P.data(), itype, isl, l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), code, 0, 0, 1, 0,
           kIwUnit, 0, ierr);
  else
    SCQS33(P.data(), P.data(), itype, isl, l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), 2, 2, 0, 0, 1, 0,
           kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, 0);
  return T;
}

// The kernels of layer L (triangle rule kRule, quadrilateral 2 x 2), each into its own arrays.
struct Kernels {
  std::vector<Real> VOLM = std::vector<Real>(64, 9.0), VOLR = std::vector<Real>(384, 9.0),
                    PRSM = std::vector<Real>(576, 9.0), ARLM = std::vector<Real>(192, 9.0),
                    ARLR = std::vector<Real>(1152, 9.0);
  Int NTH = 0, volumeFlag = 0;
  std::vector<Int> surfaceFlags;
  explicit Kernels(const Layer& l, Int rule = kRule) {
    const std::vector<Real> T = nodalSystems(l);
    const bool tri = l.nnod == 6;
    Int code = rule;
    if (tri) PRV630(VOLM.data(), VOLR.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), code, NTH, 1, kIwUnit, 0, volumeFlag);
    else PRV830(VOLM.data(), VOLR.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), kQuadNodeXi.data(), kQuadNodeEt.data(), T.data(), 2, 2, NTH, 1, kIwUnit, 0, volumeFlag);
    for (Real ze : {-1.0, 0.0, 1.0}) {
      Int e = 0;
      code = rule;
      if (tri) PRN630(PRSM.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), code, ze, 1, kIwUnit, 0, e);
      else PRN830(PRSM.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), 2, 2, ze, 1, kIwUnit, 0, e);
      surfaceFlags.push_back(e);
      code = rule;
      e = 0;
      if (tri) PRC630(ARLM.data(), ARLR.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), code, ze, 1, kIwUnit, 0, e);
      else PRC830(ARLM.data(), ARLR.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), 2, 2, ze, 1, kIwUnit, 0, e);
      surfaceFlags.push_back(e);
    }
  }
};

TEST_F(CurvedShellLoadKernels, FlatLayersGiveTheirAreasVolumesAndNormals) {
  struct Case {
    const char* name;
    Layer layer;
    Real area, volume;  // closed forms
    Int nth;
  };
  Layer thickTri = triangle(kT), thickSq = square(kT);
  thickTri.th[0] = 1.5 * kT;
  thickSq.th[0] = 1.5 * kT;
  const Case cases[] = {
      {"triangle of constant thickness", triangle(kT), 2.0, 2.0 * kT, 1},
      {"square of constant thickness", square(kT), 4.0, 4.0 * kT, 1},
      {"triangle, one corner thicker", thickTri, 2.0, 2.0 * kT, 2},
      {"square, one corner thicker", thickSq, 4.0, 4.0 * kT - 0.5 * kT * 4.0 / 12.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Kernels k(c.layer);
    const std::size_t nn = static_cast<std::size_t>(c.layer.nnod);
    ASSERT_EQ(k.volumeFlag, 0);
    for (Int e : k.surfaceFlags) ASSERT_EQ(e, 0);
    EXPECT_EQ(k.NTH, c.nth);
    Real volume = 0.0;
    for (std::size_t i = 0; i < nn * nn; ++i) volume += k.VOLM[i];
    EXPECT_NEAR(volume, c.volume, 1e-14 * c.volume);
    if (c.nth == 1) {
      for (std::size_t i = 0; i < 2 * nn * 3 * nn; ++i) EXPECT_EQ(k.VOLR[i], 0.0) << "no moments, word " << i;
    }
    for (std::size_t s = 0; s < 3; ++s) {
      // A varying thickness tilts the faces: the mid-surface alone is the flat plane then.
      if (c.nth == 2 && s != 1) continue;
      // Pressure: the unit normal is +z (counter-clockwise nodes), the x and y rows vanish (to
      // the rounding of the nodal normals).
      Real z = 0.0, area = 0.0;
      for (std::size_t kk = 0; kk < nn; ++kk)
        for (std::size_t i = 0; i < nn; ++i) {
          const Real* row = &k.PRSM[3 * i + 3 * nn * (kk + nn * s)];
          EXPECT_NEAR(row[0], 0.0, 1e-15);
          EXPECT_NEAR(row[1], 0.0, 1e-15);
          z += row[2];
          area += k.ARLM[i + nn * (kk + nn * s)];
        }
      EXPECT_NEAR(z, c.area, 1e-14 * c.area) << "surface " << s + 1;
      EXPECT_NEAR(area, c.area, 1e-14 * c.area) << "surface " << s + 1;
    }
    // Area-load moments: none on the mid-surface, the faces' opposite on a constant layer.
    const std::size_t slice = 2 * nn * 3 * nn;
    for (std::size_t i = 0; i < slice; ++i) {
      EXPECT_EQ(k.ARLR[slice + i], 0.0) << "mid-surface, word " << i;
      if (c.nth == 1) { EXPECT_NEAR(k.ARLR[2 * slice + i], -k.ARLR[i], 1e-16) << "word " << i; }
    }
  }
}

// A rule the tables do not hold integrates nothing: the kernel flags 2 and prints its block.
TEST_F(CurvedShellLoadKernels, ARuleOutsideTheTablesIntegratesNothing) {
  const Layer l = triangle(kT);
  const std::vector<Real> T = nodalSystems(l);
  std::vector<Real> VOLM(64, 9.0), VOLR(384, 9.0), PRSM(576, 9.0);
  Int code = 0, nth = 0, e = 0;
  PRV630(VOLM.data(), VOLR.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), code, nth, 7, kIwUnit, 0, e);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(code, 0) << "a code below 1 is left as it was";
  for (std::size_t i = 0; i < 36; ++i) EXPECT_EQ(VOLM[i], 0.0);
  Int ep = 0;
  code = 0;
  PRN630(PRSM.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), code, 1.0, 7, kIwUnit, 0, ep);
  EXPECT_EQ(ep, 2);
  for (std::size_t i = 0; i < 108; ++i) EXPECT_EQ(PRSM[2 * 108 + i], 0.0);
  const auto iw = iwLines();
  bool volumeBlock = false, pressureBlock = false;
  for (const auto& line : iw) {
    volumeBlock = volumeBlock || line == " *** ERROR RETURN FROM PRV630 ***";
    pressureBlock = pressureBlock || line == " *** ERROR RETURN FROM PRN630 ***";
  }
  EXPECT_TRUE(volumeBlock);
  EXPECT_TRUE(pressureBlock);
}

// The load routines' vectors of a curved square and a tilted triangle under every kind of
// surface and volume load at once are their kernels' matrices times the nodal intensities,
// bit for bit, summed node after node as the routine sums them.
TEST_F(CurvedShellLoadKernels, LoadVectorsAreTheKernelProductsBitForBit) {
  Layer thick = cylinder(square(kT), 3.0);
  thick.th[2] = 1.3 * kT;
  for (const Layer& l : {cylinder(square(kT), 3.0), thick, tilted(triangle(kT))}) {
    const bool tri = l.nnod == 6;
    const Int nn = l.nnod, nd = 5 * nn;
    SCOPED_TRACE(tri ? "triangle" : "quadrilateral");
    // Case 1: a volume load and pressures on both faces; case 2: pressures and area loads on
    // all three surfaces.
    const Int nsl = tri ? 3 : 6;
    std::vector<Int> itype = {1, 1, 0, 0, 0, 1, 1, 0}, isl(static_cast<std::size_t>(2 * nsl), 0);
    isl[0] = isl[2] = 1;
    isl[static_cast<std::size_t>(nsl)] = isl[static_cast<std::size_t>(nsl + 2)] = 1;
    std::vector<Real> q;
    for (Int k = 0; k < 17 * nn; ++k) q.push_back(100.0 + 7.0 * Real(k) - 0.3 * Real(k * k % 11));
    std::vector<Real> P(static_cast<std::size_t>(2 * nd)), T(static_cast<std::size_t>(9 * nn));
    isl[static_cast<std::size_t>(nsl + 1)] = 1;
    Int ierr = 9, code = kRule;
    if (tri)
      SCTS33(P.data(), q.data(), itype.data(), isl.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), code, 2, 0, 1,
             0, kIwUnit, 0, ierr);
    else
      SCQS33(P.data(), q.data(), itype.data(), isl.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), 2, 2, 2, 0, 1,
             0, kIwUnit, 0, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(code, kRule);
    const Kernels k(l);
    std::vector<Real> want(static_cast<std::size_t>(2 * nd), 0.0);
    const Real* at = q.data();
    // Forces from matrix M (PRSM: three rows a node, one intensity a node; VOLM, ARLM: one row a
    // node, three components a node).
    auto forces = [&](Real* out, const Real* M, Int comps, Int rowsPerNode) {
      for (Int i = 0; i < nn; ++i)
        for (Int c = 0; c < 3; ++c) {
          Real v = out[5 * i + c];
          for (Int n = 0; n < nn; ++n)
            v += (rowsPerNode == 3 ? M[(3 * i + c) + 3 * nn * n] : M[i + nn * n]) * at[comps * n + (comps == 3 ? c : 0)];
          out[5 * i + c] = v;
        }
    };
    auto moments = [&](Real* out, const Real* R) {
      for (Int i = 0; i < nn; ++i)
        for (Int j = 0; j < 2; ++j) {
          Real v = out[5 * i + 3 + j];
          for (Int n = 0; n < nn; ++n)
            for (Int c = 0; c < 3; ++c) v += R[j + 2 * (i + nn * (c + 3 * n))] * at[3 * n + c];
          out[5 * i + 3 + j] = v;
        }
    };
    for (Int lc = 0; lc < 2; ++lc) {
      Real* out = want.data() + nd * lc;
      if (itype[static_cast<std::size_t>(4 * lc)] == 1) {
        forces(out, k.VOLM.data(), 3, 1);
        if (k.NTH == 2) moments(out, k.VOLR.data());
        at += 3 * nn;
      }
      if (itype[static_cast<std::size_t>(4 * lc + 1)] == 1)
        for (Int s = 0; s < 3; ++s) {
          if (isl[static_cast<std::size_t>(nsl * lc + s)] != 1) continue;
          forces(out, k.PRSM.data() + 3 * nn * nn * s, 1, 3);
          at += nn;
        }
      if (itype[static_cast<std::size_t>(4 * lc + 2)] == 1)
        for (Int s = 0; s < 3; ++s) {
          if (isl[static_cast<std::size_t>(nsl * lc + s)] != 1) continue;
          forces(out, k.ARLM.data() + nn * nn * s, 3, 1);
          if (s != 1) moments(out, k.ARLR.data() + 2 * nn * 3 * nn * s);
          at += 3 * nn;
        }
    }
    EXPECT_EQ(testing::bitsOf(P), testing::bitsOf(want));
    // The loads are not trivially zero.
    Real norm = 0.0;
    for (Real v : P) norm += std::fabs(v);
    EXPECT_GT(norm, 1.0);
  }
}

}  // namespace
}  // namespace pelmox
