// Tests of the curved-shell stresses at a point. Truth: displacement fields that the elements
// represent exactly (linear membrane fields, constant curvature with matching rotations) whose
// strains are known in closed form, D applied by hand, and the initial-state rules worked out
// for uniform nodal values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"
#include "elements/zorvu/curved_shell_stresses.hpp"
#include "elements/curved_shell_layers.hpp"

namespace pelmox {
namespace {

using testing::kIwUnit;
using namespace curved_shell_layers;
using CurvedShellStressKernel = testing::DhsFixture;
using Vec3 = std::array<double, 3>;

constexpr double kE = 1000.0, kNu = 0.3, kF = kE / (1.0 - kNu * kNu);
const double kIsotropic[4] = {1, kE, kNu, 0};

// The nodal axes as the stiffness forms them.
Layer withAxes(Layer l) {
  const int nd = 5 * l.nnod;
  std::vector<double> K(nd * nd), eli(21, 0.0);
  l.T.assign(9 * l.nnod, 0.0);
  Int ierr = 0;
  if (l.nnod == 6) {
    double shfac = 1.0;
    Int code = 7;
    SCTS31(K.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, kIsotropic, eli.data(), -1.1,
           shfac, 0, l.T.data(), code, kIwUnit, 0, ierr);
  } else {
    SCQS31(K.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, kIsotropic, eli.data(), -1.1, 0,
           2, 2, l.T.data(), kIwUnit, 0, ierr);
  }
  EXPECT_EQ(ierr, 0);
  return l;
}

// The arguments of one stress call besides the layer.
struct Call {
  std::vector<double> V;
  double s1 = 0.2, s2 = 0.3, ze = 0.0;
  Int ipo = 0, istax = 1, iload = 1, icalc = 0;
  std::vector<double> epsoi, sigoi;
  double anistr = -1.1;
  const double* el = kIsotropic;
  const double* eli = nullptr;
  double sigBefore = 0.0;  // what SIG holds before the call
};
struct Result {
  std::array<double, 5> sig{};
  std::array<double, 9> tax{};
  Int ierr = 0;
};
Result stress(const Layer& l, const Call& c, CurvedShellStressPoint& P) {
  Result r;
  r.sig.fill(c.sigBefore);
  std::vector<double> zero(10 * l.nnod, 0.0), eli(21, 0.0);
  const double* eps = c.epsoi.empty() ? zero.data() : c.epsoi.data();
  const double* sgo = c.sigoi.empty() ? zero.data() : c.sigoi.data();
  const double* v = c.V.empty() ? zero.data() : c.V.data();
  const double* li = c.eli ? c.eli : eli.data();
  if (l.nnod == 6) {
    SCTS32(r.sig.data(), r.tax.data(), v, c.ipo, eps, sgo, l.x.data(), l.y.data(), l.z.data(), l.th.data(),
           c.istax, 1, 1, c.el, li, c.anistr, c.iload, 1, c.icalc, c.s1, c.s2, c.ze, l.T.data(), P, 0, 1,
           kIwUnit, 0, r.ierr);
  } else {
    SCQS32(r.sig.data(), r.tax.data(), v, c.ipo, eps, sgo, l.x.data(), l.y.data(), l.z.data(), l.th.data(),
           c.istax, 1, 1, c.el, li, c.anistr, c.iload, 1, c.icalc, c.s1, c.s2, c.ze, l.T.data(), P, 0,
           kIwUnit, 0, r.ierr);
  }
  return r;
}
Result stress(const Layer& l, const Call& c) {
  CurvedShellStressPoint P;
  return stress(l, c, P);
}

// Isotropic D (shear factor 5/6) times the five strains.
std::array<double, 5> hooke(const std::array<double, 5>& e) {
  const double g = 0.5 * (1.0 - kNu) * kF;
  return {kF * (e[0] + kNu * e[1]), kF * (kNu * e[0] + e[1]), g * e[2], g / 1.2 * e[3], g / 1.2 * e[4]};
}

// Nodal values of u = A x (zero rotations).
std::vector<double> linearField(const Layer& l, const double (&A)[3][3]) {
  std::vector<double> V(5 * l.nnod, 0.0);
  for (int k = 0; k < l.nnod; ++k) {
    const double x[3] = {l.x[k], l.y[k], l.z[k]};
    for (int i = 0; i < 3; ++i) V[5 * k + i] = A[i][0] * x[0] + A[i][1] * x[1] + A[i][2] * x[2];
  }
  return V;
}
double form(const double (&A)[3][3], const Vec3& a, const Vec3& b) {
  double s = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += a[i] * A[i][j] * b[j];
  return s;
}

// A layer matrix equal to the isotropic D, its material axes 30 degrees from X: EL and ELI.
struct TurnedMaterial {
  double el[6] = {1, 1, 0, 0, 0, 1};
  std::vector<double> eli = std::vector<double>(21, 0.0);
};
TurnedMaterial turnedMaterial() {
  const double g = 0.5 * (1.0 - kNu) * kF, gs = g / 1.2;
  TurnedMaterial m;
  m.eli[0] = 0.1, m.eli[1] = 30.0;
  m.eli[2] = kF, m.eli[3] = kNu * kF, m.eli[4] = kF, m.eli[7] = g, m.eli[11] = gs, m.eli[16] = gs;
  return m;
}

TEST_F(CurvedShellStressKernel, LinearMembraneFieldsGiveTheirStrainsInTheLocalAxes) {
  // On a flat layer u = A x (zero rotations) has the strains of A restricted to the plane: in
  // local axes e_x' = x'.A x', g_x'y' = x'.A y' + y'.A x', g_x'z' = z'.A x', g_y'z' = z'.A y'.
  const double A[3][3] = {{1.0e-3, 2.0e-4, 3.0e-4}, {5.0e-4, -4.0e-4, 1.0e-4}, {-2.0e-4, 6.0e-4, 7.0e-4}};
  const std::vector<std::pair<std::string, Layer>> layers = {
      {"square", withAxes(square(0.1))},
      {"triangle", withAxes(triangle(0.1))},
      {"tilted square", withAxes(tilted(square(0.1)))},
      {"tilted triangle", withAxes(tilted(triangle(0.1)))}};
  for (const auto& [name, l] : layers)
    for (const auto& point : {std::array<double, 3>{0.2, 0.3, 0.0}, {-0.7, 0.5, 0.9}, {0.6, 0.1, -1.0}}) {
      Call c;
      c.V = linearField(l, A);
      c.s1 = point[0], c.s2 = point[1], c.ze = point[2];
      if (l.nnod == 6) c.s1 = std::fabs(c.s1);
      const Result r = stress(l, c);
      ASSERT_EQ(r.ierr, 0) << name;
      const Vec3 x{r.tax[0], r.tax[1], r.tax[2]}, y{r.tax[3], r.tax[4], r.tax[5]}, z{r.tax[6], r.tax[7], r.tax[8]};
      const double normal = name.rfind("tilted", 0) == 0 ? 0.6 : 1.0;
      EXPECT_NEAR(std::fabs(z[2]), normal, 1e-12) << name;
      const auto want = hooke({form(A, x, x), form(A, y, y), form(A, x, y) + form(A, y, x), form(A, z, x),
                               form(A, z, y)});
      for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(r.sig[k], want[k], 1e-12 * kE) << name << " at " << c.s1 << ", " << c.s2 << ", ZE "
                                                   << c.ze << " component " << k + 1;
    }
}

TEST_F(CurvedShellStressKernel, ConstantCurvatureGivesLinearBendingStresses) {
  // w = -(kx X^2 + ky Y^2 + kxy XY)/2 with the rotations of the normal: e = z (kx, ky, kxy),
  // no transverse shear, z = ZE t/2.
  const double t = 0.2, kx = 0.03, ky = -0.01, kxy = 0.02;
  for (const Layer& base : {square(t), triangle(t)}) {
    const Layer l = withAxes(base);
    Call c;
    c.V.assign(5 * l.nnod, 0.0);
    for (int k = 0; k < l.nnod; ++k) {
      const double X = l.x[k], Y = l.y[k];
      c.V[5 * k + 2] = -(kx * X * X + ky * Y * Y + kxy * X * Y) / 2;
      c.V[5 * k + 3] = -(ky * Y + kxy * X / 2);  // about V1 = X
      c.V[5 * k + 4] = kx * X + kxy * Y / 2;     // about V2 = Y
    }
    for (double ze : {-1.0, -0.3, 0.0, 0.8}) {
      c.ze = ze;
      const double z = ze * t / 2;
      const Result r = stress(l, c);
      ASSERT_EQ(r.ierr, 0);
      const auto want = hooke({z * kx, z * ky, z * kxy, 0.0, 0.0});
      for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(r.sig[k], want[k], 1e-12 * kE) << l.nnod << " nodes, ZE " << ze << " component " << k + 1;
    }
  }
}

TEST_F(CurvedShellStressKernel, ReuseOfThePointsGeometry) {
  for (const Layer& base : {square(0.1), triangle(0.1)}) {
    const Layer l = withAxes(tilted(base));
    SCOPED_TRACE(l.nnod == 6 ? "SCTS32" : "SCQS32");
    const double A[3][3] = {{1.0e-3, 0, 0}, {0, 2.0e-4, 0}, {0, 0, 0}};
    Call c;
    c.V = linearField(l, A);
    c.icalc = 1;
    c.ze = 0.5;
    CurvedShellStressPoint P;
    const Result first = stress(l, c, P);
    ASSERT_TRUE(P.filled);
    // Load case 2 reuses A1 and D: moved nodes change nothing, the stresses scale with V.
    Layer moved = l;
    moved.x[4] += 0.3;
    Call second = c;
    second.iload = 2;
    for (double& v : second.V) v *= 3.0;
    const Result reused = stress(moved, second, P);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(reused.sig[k], 3.0 * first.sig[k], 1e-12 * kE) << k;
    EXPECT_EQ(reused.tax, first.tax);
    // A first call with load case 2 finds an empty block and computes.
    CurvedShellStressPoint fresh;
    const Result recomputed = stress(l, second, fresh);
    EXPECT_TRUE(fresh.filled);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(recomputed.sig[k], 3.0 * first.sig[k], 1e-12 * kE) << k;
    // ICALC -1 gives the axes and nothing else.
    CurvedShellStressPoint axesOnly;
    axesOnly.A1[0] = 7.0;
    Call onlyAxes = c;
    onlyAxes.icalc = -1;
    onlyAxes.sigBefore = -5.0;
    const Result r = stress(l, onlyAxes, axesOnly);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.sig, (std::array<double, 5>{-5, -5, -5, -5, -5}));
    EXPECT_EQ(axesOnly.A1[0], 7.0);
    EXPECT_FALSE(axesOnly.filled);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(r.tax[k], first.tax[k], 1e-14) << k;
  }
}

// The later cases of a point formed together, side by side with one reuse call each: for one to
// four cases, isotropic and anisotropic layers, quadrilaterals and triangles, flat and curved,
// every stress the same, bit for bit; the first case a linear membrane field whose stresses are
// known in closed form. Traced, with initial states, in mid-surface axes or before the point is
// formed, the call refuses and writes nothing.
TEST_F(CurvedShellStressKernel, CasesTogetherGiveTheStressesOfOneCallEach) {
  const TurnedMaterial turned = turnedMaterial();
  const double A[3][3] = {{1.0e-3, 2.0e-4, 0}, {5.0e-4, -4.0e-4, 0}, {0, 0, 0}};
  const std::vector<std::pair<std::string, Layer>> layers = {
      {"square", withAxes(square(0.1))},
      {"tilted triangle", withAxes(tilted(triangle(0.1)))},
      {"tilted square", withAxes(tilted(square(0.1)))},
      {"cylinder", withAxes(cylinder(square(0.2), 3.0))}};
  for (const auto& [name, l] : layers)
    for (const bool iso : {true, false})
      for (const Int count : {1, 2, 3, 4}) {
        SCOPED_TRACE(name + (iso ? " isotropic " : " anisotropic ") + std::to_string(count) + " cases");
        const Int nd = 5 * l.nnod;
        // Case 0 the linear field, the others fields of every freedom; the lanes past COUNT NaN.
        std::vector<std::vector<double>> V(4);
        V[0] = linearField(l, A);
        for (Int c = 1; c < 4; ++c)
          for (Int f = 0; f < nd; ++f) V[c].push_back(1e-3 * std::sin(0.9 * double(f) + 1.7 * double(c)));
        std::vector<double> lanes(4 * nd, std::nan(""));
        for (Int c = 0; c < count; ++c)
          for (Int f = 0; f < nd; ++f) lanes[4 * f + c] = V[c][f];
        Call first;
        first.V = V[0], first.icalc = 1, first.ze = 0.4, first.s1 = 0.3, first.s2 = 0.2;
        if (!iso) first.anistr = 0.0, first.el = turned.el, first.eli = turned.eli.data();
        CurvedShellStressPoint P;
        const Result firstCall = stress(l, first, P);
        ASSERT_EQ(firstCall.ierr, 0);
        CurvedShellLayerArgs args;
        args.triangle = l.nnod == 6, args.XG = l.x.data(), args.YG = l.y.data(), args.ZG = l.z.data();
        args.TH = l.th.data(), args.T = l.T.data(), args.ISTAX = 1, args.IEL = 1, args.ILAY = 1;
        args.EL = first.el, args.ANISTR = first.anistr, args.ELI = first.eli, args.IWR = kIwUnit, args.ILOAD = 1;
        args.LIN = l.nnod == 6 ? 1 : 0;  // as the stress helper calls SCTS32
        // The point formed without its stresses: the first call's point data and axes, bit for bit;
        // its stresses then those of the lanes' first case. Traced or for a later case: refused.
        CurvedShellStressPoint Q;
        double tax[9];
        ASSERT_EQ(curvedShellPointFormed(args, tax, 1, first.s1, first.s2, first.ze, Q), 0);
        ASSERT_TRUE(Q.filled);
        EXPECT_EQ(std::memcmp(tax, firstCall.tax.data(), sizeof tax), 0);
        EXPECT_EQ(std::memcmp(&Q, &P, offsetof(CurvedShellStressPoint, filled)), 0);
        for (const auto& [ipsw, iload] : {std::pair<Int, Int>{2, 1}, {0, 2}}) {
          CurvedShellLayerArgs a = args;
          a.IPSW = ipsw, a.ILOAD = iload;
          CurvedShellStressPoint none;
          EXPECT_EQ(curvedShellPointFormed(a, tax, 1, first.s1, first.s2, first.ze, none), -7);
          EXPECT_FALSE(none.filled);
        }
        std::vector<double> fromFormed(20, -9.0);
        ASSERT_TRUE(curvedShellStressesTogether(args, count, lanes.data(), Q, fromFormed.data()));
        EXPECT_EQ(std::memcmp(fromFormed.data(), firstCall.sig.data(), 5 * sizeof(double)), 0);
        args.ILOAD = 2;
        std::vector<double> together(20, -9.0);
        ASSERT_TRUE(curvedShellStressesTogether(args, count, lanes.data(), P, together.data()));
        for (Int c = 0; c < count; ++c) {
          Call later = first;
          later.V = V[c], later.iload = 2;
          const Result one = stress(l, later, P);
          ASSERT_EQ(one.ierr, 0);
          EXPECT_EQ(std::memcmp(one.sig.data(), together.data() + 5 * c, 5 * sizeof(double)), 0) << "case " << c;
        }
        for (Int w = 5 * count; w < 20; ++w) EXPECT_EQ(together[w], -9.0) << "word " << w;
        if (l.nnod == 8 && name == "square") {
          // u = A x on the flat square: strains (1e-3, -4e-4, 7e-4, 0, 0) in the point's axes.
          const auto want = hooke({1.0e-3, -4.0e-4, 7.0e-4, 0, 0});
          for (int k = 0; k < 5; ++k) EXPECT_NEAR(together[k], want[k], 1e-10 * kE) << k;
        }
        // Refusals: nothing written.
        struct Refusal {
          const char* what;
          Int ipsw, ipo, istax, count;
          bool filled;
        };
        for (const Refusal& r : {Refusal{"traced", 2, 0, 1, count, true}, {"initial strains", 0, 1, 1, count, true},
                                 {"mid-surface axes", 0, 0, 0, count, true}, {"no cases", 0, 0, 1, 0, true},
                                 {"five cases", 0, 0, 1, 5, true}, {"point not formed", 0, 0, 1, count, false}}) {
          CurvedShellLayerArgs a = args;
          a.IPSW = r.ipsw, a.IPO = r.ipo, a.ISTAX = r.istax;
          CurvedShellStressPoint Q = P;
          Q.filled = r.filled;
          std::vector<double> none(20, -9.0);
          EXPECT_FALSE(curvedShellStressesTogether(a, r.count, lanes.data(), Q, none.data())) << r.what;
          EXPECT_EQ(none, std::vector<double>(20, -9.0)) << r.what;
        }
      }
}

// A point formed for nodes that passed the shape check before: the same point data, stresses and
// axes, bit for bit, as with the check made, on flat, tilted and curved layers; the check
// made refuses a midside node next to a corner (-1).
TEST_F(CurvedShellStressKernel, NodesCheckedBeforeFormThePointAlike) {
  const double A[3][3] = {{1.0e-3, 2.0e-4, 3.0e-4}, {5.0e-4, -4.0e-4, 1.0e-4}, {-2.0e-4, 6.0e-4, 7.0e-4}};
  Layer bad = withAxes(square(0.1));
  bad.x[1] = -0.9, bad.y[1] = -1.0;  // node 2 a twentieth of its side from node 1
  for (const auto& [name, l] : std::vector<std::pair<std::string, Layer>>{
           {"square", withAxes(square(0.1))},
           {"tilted triangle", withAxes(tilted(triangle(0.1)))},
           {"cylinder", withAxes(cylinder(square(0.2), 3.0))},
           {"bad square", bad}}) {
    SCOPED_TRACE(name);
    const std::vector<double> V = linearField(l, A);
    CurvedShellLayerArgs args;
    args.triangle = l.nnod == 6, args.XG = l.x.data(), args.YG = l.y.data(), args.ZG = l.z.data();
    args.TH = l.th.data(), args.T = l.T.data(), args.ISTAX = 1, args.IEL = 1, args.ILAY = 1, args.ILOAD = 1;
    args.EL = kIsotropic, args.ANISTR = -1.1, args.IWR = kIwUnit, args.V = V.data();
    std::vector<double> zero(10 * l.nnod, 0.0), eli(21, 0.0);
    args.EPSOI = args.SIGOI = zero.data(), args.ELI = eli.data();
    double sig[2][5], tax[2][9];
    CurvedShellStressPoint P[2];
    Int flag[2];
    for (int passed = 0; passed < 2; ++passed) {
      args.shapePassed = passed == 1;
      flag[passed] = curvedShellStressAt(args, sig[passed], tax[passed], 1, 1, 0.3, 0.2, 0.4, P[passed]);
    }
    if (name == "bad square") {
      EXPECT_EQ(flag[0], -1);
      continue;
    }
    ASSERT_EQ(flag[0], 0);
    ASSERT_EQ(flag[1], 0);
    EXPECT_EQ(std::memcmp(sig[0], sig[1], sizeof sig[0]), 0);
    EXPECT_EQ(std::memcmp(tax[0], tax[1], sizeof tax[0]), 0);
    EXPECT_EQ(std::memcmp(P[0].A1, P[1].A1, sizeof P[0].A1), 0);
    EXPECT_EQ(std::memcmp(P[0].D, P[1].D, sizeof P[0].D), 0);
  }
}

TEST_F(CurvedShellStressKernel, MidSurfaceAxesAndRigidTranslation) {
  // A rigid translation strains nothing; on a flat layer the mid-surface axes are the point's.
  const Layer l = withAxes(tilted(square(0.1)));
  const double A[3][3] = {{1.0e-3, 2.0e-4, 3.0e-4}, {5.0e-4, -4.0e-4, 1.0e-4}, {-2.0e-4, 6.0e-4, 7.0e-4}};
  Call c;
  c.V.assign(40, 0.0);
  for (int k = 0; k < 8; ++k) c.V[5 * k] = 0.1, c.V[5 * k + 1] = -0.2, c.V[5 * k + 2] = 0.3;
  c.ze = 0.7;
  for (double s : stress(l, c).sig) EXPECT_NEAR(s, 0.0, 1e-12 * kE);
  c.V = linearField(l, A);
  const Result own = stress(l, c);
  c.istax = 0;
  const Result mid = stress(l, c);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(mid.sig[k], own.sig[k], 1e-12 * kE) << k;
}

TEST_F(CurvedShellStressKernel, InitialStrainsAndStresses) {
  // With no displacement the stress is s0 - D e0, interpolated from the nodes; the part of the
  // nodal values linear in ZE enters times ZE.
  const Layer q = withAxes(square(0.1));
  const std::array<double, 5> e0 = {1e-3, -2e-4, 4e-4, 1e-4, -3e-4}, s0 = {2.0, -1.0, 0.5, 0.3, 0.7};
  const std::array<double, 5> De0 = hooke(e0);
  struct Case {
    Int ipo;
    double sWeight, eWeight;  // expected = sWeight s0 - eWeight D e0
  };
  for (const Case& k : {Case{1, 0, 1}, Case{2, 1, 1}, Case{3, 1, 0}, Case{7, 1, 0}, Case{0, 0, 0}}) {
    Call c;
    c.ipo = k.ipo;
    c.ze = 0.5;
    c.epsoi.assign(80, 0.0), c.sigoi.assign(80, 0.0);
    for (int n = 0; n < 8; ++n)
      for (int i = 0; i < 5; ++i) {
        c.epsoi[i + 5 * n] = 0.5 * e0[i], c.epsoi[i + 5 * (8 + n)] = e0[i];  // 0.5 + ZE = 1
        c.sigoi[i + 5 * n] = s0[i];
      }
    const Result r = stress(q, c);
    ASSERT_EQ(r.ierr, 0);
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(r.sig[i], k.sWeight * s0[i] - k.eWeight * De0[i], 1e-12) << "IPO " << k.ipo << " component " << i + 1;
  }
  // Triangle with the linear thickness functions at the centroid: the mean of the midside nodes.
  const Layer t = withAxes(triangle(0.1));
  Call c;
  c.ipo = 3;
  c.s1 = c.s2 = 1.0 / 3.0;
  c.sigoi.assign(60, 0.0);
  for (int n = 0; n < 6; ++n) c.sigoi[5 * n] = n < 3 ? 100.0 : 3.0 * (n - 2);  // 3, 6, 9
  EXPECT_NEAR(stress(t, c).sig[0], 6.0, 1e-12);
}

TEST_F(CurvedShellStressKernel, AnisotropicLayerTurnsTheInitialState) {
  // A layer matrix equal to the isotropic D, material axes 30 degrees from X: membrane stresses
  // as for the isotropic layer; initial stresses enter as ATR^T s0, the shear pair turned by 30.
  const TurnedMaterial turned = turnedMaterial();
  const Layer l = withAxes(square(0.1));
  const double A[3][3] = {{1.0e-3, 2.0e-4, 0}, {5.0e-4, -4.0e-4, 0}, {0, 0, 0}};
  Call c;
  c.anistr = 0.0, c.el = turned.el, c.eli = turned.eli.data();
  c.V = linearField(l, A);
  const Result r = stress(l, c);
  ASSERT_EQ(r.ierr, 0);
  const auto want = hooke({1.0e-3, -4.0e-4, 7.0e-4, 0, 0});
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(r.sig[k], want[k], 1e-10 * kE) << k;

  const double cs = std::cos(M_PI / 6), sn = std::sin(M_PI / 6);
  const std::array<double, 5> s0 = {2.0, -1.0, 0.5, 0.3, 0.7};
  c.V.clear();
  c.ipo = 3;
  c.sigoi.assign(80, 0.0);
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 5; ++i) c.sigoi[i + 5 * n] = s0[i];
  const Result init = stress(l, c);
  // ATR rows (c^2, s^2, cs), (s^2, c^2, -cs), (-2cs, 2cs, c^2 - s^2).
  const double atr[3][3] = {{cs * cs, sn * sn, cs * sn}, {sn * sn, cs * cs, -cs * sn}, {-2 * cs * sn, 2 * cs * sn, cs * cs - sn * sn}};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(init.sig[i], atr[0][i] * s0[0] + atr[1][i] * s0[1] + atr[2][i] * s0[2], 1e-12) << i;
  // The shear pair is a vector of the material axes: (1, 0) there is (cos, sin) here.
  EXPECT_NEAR(init.sig[3], s0[3] * cs - s0[4] * sn, 1e-12);
  EXPECT_NEAR(init.sig[4], s0[3] * sn + s0[4] * cs, 1e-12);
}

TEST_F(CurvedShellStressKernel, FreeTransverseShearInTurnedMaterialAxesIsStressFree) {
  // Material axes 30 degrees from X and an initial shear g13 = 1e-3 along the first of them:
  // in the element's axes that is (g cos 30, g sin 30). The free element takes it up with
  // w = g cos30 x + g sin30 y and no rotations, which strains nothing else: no stress anywhere.
  const double g = 0.5 * (1.0 - kNu) * kF, gs = g / 1.2, gamma = 1.0e-3;
  const double el[6] = {1, 1, 0, 0, 0, 1};
  std::vector<double> eli(21, 0.0);
  eli[0] = 0.1, eli[1] = 30.0;
  eli[2] = kF, eli[3] = kNu * kF, eli[4] = kF, eli[7] = g, eli[11] = gs, eli[16] = gs;
  const double g13 = gamma * std::cos(M_PI / 6), g23 = gamma * std::sin(M_PI / 6);
  for (const Layer& base : {square(0.1), triangle(0.1)}) {
    const Layer l = withAxes(base);
    const int n = l.nnod;
    SCOPED_TRACE(n == 6 ? "SCTS32" : "SCQS32");
    Call c;
    c.anistr = 0.0, c.el = el, c.eli = eli.data();
    c.s1 = n == 6 ? 0.2 : 0.3, c.s2 = n == 6 ? 0.5 : -0.6, c.ze = 0.4;
    c.V.assign(5 * static_cast<std::size_t>(n), 0.0);
    for (int k = 0; k < n; ++k) c.V[5 * k + 2] = g13 * l.x[k] + g23 * l.y[k];
    // The field alone: shear stresses of (g13, g23), nothing else.
    const Result field = stress(l, c);
    ASSERT_EQ(field.ierr, 0);
    const std::array<double, 5> want = {0, 0, 0, gs * g13, gs * g23};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(field.sig[k], want[k], 1e-12 * gs * gamma) << k;
    // With the initial strain given in the material axes the element is free.
    c.ipo = 1;
    c.epsoi.assign(10 * static_cast<std::size_t>(n), 0.0);
    for (int k = 0; k < n; ++k) c.epsoi[3 + 5 * k] = gamma;
    const Result free = stress(l, c);
    ASSERT_EQ(free.ierr, 0);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(free.sig[k], 0.0, 1e-12 * gs * gamma) << k;
  }
}

TEST_F(CurvedShellStressKernel, RefusedLayers) {
  Layer bad = withAxes(square(0.1));
  bad.x[1] = bad.x[0], bad.y[1] = bad.y[0];  // two coincident nodes
  EXPECT_EQ(stress(bad, Call{}).ierr, -1);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR *** BAD ELEMENT SHAPE"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM SCQS32 ***"));
  Layer flat = withAxes(triangle(0.1));
  flat.th.assign(6, 0.0);
  EXPECT_EQ(stress(flat, Call{}).ierr, -3);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM SCTS32 ***"));
  // The material reference vector along the normal.
  const double el[6] = {1, 0, 0, 1, 0, 1};
  std::vector<double> eli(21, 0.0);
  eli[0] = 0.1, eli[2] = eli[4] = 1.0;
  Call c;
  c.anistr = 0.0, c.el = el, c.eli = eli.data();
  EXPECT_EQ(stress(withAxes(square(0.1)), c).ierr, -4);
}

}  // namespace
}  // namespace pelmox
