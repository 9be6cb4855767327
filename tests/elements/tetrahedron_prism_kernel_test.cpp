// Tests of the tetrahedra (10-node ITET, 4-node TETR) and prisms (15-node IPRI, 6-node TPRI):
// stiffness, mass and stresses. Truth: rigid-body null spaces (dsyev), the strain energy of every linear
// displacement field against V·εᵀDε in closed form (with an orthotropic D whose shear moduli
// differ, which fixes the order of the shear rows), rigid rotations giving zero forces, mass
// totals against ρ·V, and the stresses of linear fields (isoparametric and straight elements
// reproduce them exactly) against D'·ε at every stress point.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "element_test_support.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "elements/zorvu/quadratic_solid_stresses.hpp"
#include "elements/zorvu/quadratic_solids.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

using testing::Nodes;

// Orthotropic D (order xx, yy, zz, xy, yz, zx) with distinct shear moduli Gxy, Gyz, Gzx.
std::array<double, 36> orthotropicD() {
  // Zero initialisation leaves the coupling between normal and shear rows, and among the shear
  // rows, at zero.
  std::array<double, 36> D{};
  // The table is symmetric, so storing it by rows or by columns gives the same D.
  const double n[3][3] = {{2.0e6, 0.6e6, 0.5e6}, {0.6e6, 1.6e6, 0.4e6}, {0.5e6, 0.4e6, 1.2e6}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i + 6 * j] = n[i][j];
  // A kernel that exchanged the yz and zx rows would use 0.5e6 in place of 0.3e6, which an
  // isotropic D could not reveal.
  D[3 + 6 * 3] = 0.7e6, D[4 + 6 * 4] = 0.3e6, D[5 + 6 * 5] = 0.5e6;
  return D;
}
// Shared by all kernels and expected values below; entry (r, c) stands at r + 6 * c.
const auto kD = orthotropicD();

// Corners of a general tetrahedron, nodes 1, 2, 3 clockwise seen from node 4; V = det/6.
const double kTet[4][3] = {{0.1, 0.0, 0.05}, {0.2, 1.3, 0.1}, {1.1, 0.15, -0.1}, {0.05, 0.2, 0.95}};
// Takes the determinant of the three edge vectors from node 1. The clockwise node order makes it
// negative, about -1.1334, so the leading minus gives V of about 0.1889. Reordering the rows of
// kTet by one exchange would turn this volume negative.
double tetVolume() {
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = kTet[i + 1][j] - kTet[0][j];
  return -(a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0])) / 6.0;
}

// Node k + 1 is row k of kTet, the order that tetVolume relies on for its sign.
Nodes tetr() {
  Nodes p;
  for (const auto& c : kTet) p.x.push_back(c[0]), p.y.push_back(c[1]), p.z.push_back(c[2]);
  return p;
}
// The straight-sided 10-node tetrahedron on the same corners (corners of L1..L4 at nodes 1,
// 3, 5, 10); BULGE moves the midside node 2 off its edge.
Nodes itet(double bulge = 0.0) {
  // Each row names two corners (from 0) whose mean is the node. Equal indices give the corner
  // itself, as {1, 1} for node 3; {0, 3} puts node 7 halfway between corners 1 and 4.
  static const int corner[10][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2},
                                    {2, 0}, {0, 3}, {1, 3}, {2, 3}, {3, 3}};
  Nodes p;
  for (const auto& e : corner) {
    p.x.push_back(0.5 * (kTet[e[0]][0] + kTet[e[1]][0]));
    p.y.push_back(0.5 * (kTet[e[0]][1] + kTet[e[1]][1]));
    p.z.push_back(0.5 * (kTet[e[0]][2] + kTet[e[1]][2]));
  }
  // Index 1 is node 2, the middle of the edge between nodes 1 and 3; with a bulge of 0 the edge
  // stays straight.
  p.z[1] += bulge;
  return p;
}

// A sheared prism: base triangle (nodes of L1, L2, L3) in z = 0, top = base + kShift.
const double kBase[3][3] = {{1.2, 0.1, 0.0}, {0.1, 0.9, 0.0}, {0.0, 0.0, 0.0}};
// The first two components shear the prism sideways; the third is its height.
const double kShift[3] = {0.2, 0.1, 1.1};
// Base area times height: 0.5 * (1.08 - 0.01) * 1.1 = 0.5885. The sideways shift does not enter,
// since shearing keeps the volume.
double prismVolume() { return 0.5 * (1.2 * 0.9 - 0.1 * 0.1) * kShift[2]; }

// Maps triangle coordinates and zeta to space. The third coordinate is 1 - l1 - l2, and zeta from
// -1 to 1 becomes t from 0 to 1. For (0, 0, 1) the base point is the origin and t = 1, which gives
// kShift itself. The nodes and the expected stress points both come from here, so they share one
// mapping.
std::array<double, 3> prismPoint(double l1, double l2, double zeta) {
  const double l[3] = {l1, l2, 1.0 - l1 - l2}, t = 0.5 * (1.0 + zeta);
  std::array<double, 3> r{};
  for (int j = 0; j < 3; ++j) {
    for (int k = 0; k < 3; ++k) r[j] += l[k] * kBase[k][j];
    r[j] += t * kShift[j];
  }
  return r;
}
// Keeps the order of the points; their position in the list becomes the node number less one.
Nodes fromPoints(const std::vector<std::array<double, 3>>& pts) {
  Nodes p;
  for (const auto& c : pts) p.x.push_back(c[0]), p.y.push_back(c[1]), p.z.push_back(c[2]);
  return p;
}
// Nodes 1 to 3 run over the base at L1, L2, L3, and nodes 4 to 6 lie above them in the same order.
Nodes tpri() {
  return fromPoints({prismPoint(1, 0, -1), prismPoint(0, 1, -1), prismPoint(0, 0, -1),
                     prismPoint(1, 0, 1), prismPoint(0, 1, 1), prismPoint(0, 0, 1)});
}
// Builds the nodes in three layers: 6 around the base, 3 at mid-height and 6 around the top, 15 in
// all. Within a six-node layer corners and midsides alternate, so the corners are nodes 1, 3, 5
// below and 10, 12, 14 above.
Nodes ipri() {
  static const double L[6][2] = {{1, 0}, {.5, .5}, {0, 1}, {0, .5}, {0, 0}, {.5, 0}};
  std::vector<std::array<double, 3>> pts;
  for (const auto& l : L) pts.push_back(prismPoint(l[0], l[1], -1));
  // The step of 2 visits only the corner rows of L, because the mid-height layer has no nodes on
  // the triangle midsides.
  for (int k = 0; k < 6; k += 2) pts.push_back(prismPoint(L[k][0], L[k][1], 0));
  for (const auto& l : L) pts.push_back(prismPoint(l[0], l[1], 1));
  return pts.size() == 15 ? fromPoints(pts) : Nodes{};
}

// Full stiffness (n x n) of each element kind.
struct Kind {
  const char* name;
  Nodes nodes;
  // Closed-form volume of the straight-sided shape; it does not follow a later change of the
  // nodes.
  double volume;
  // Returns the full matrix by columns and puts the kernel's flag in the second argument. The
  // nodes are passed in, so a test can run the same kernel on changed coordinates.
  std::function<std::vector<double>(const Nodes&, Int&)> stiffness;
};

// The tests pick kinds by position: 0 TETR, 1 ITET, 2 TPRI, 3 IPRI. Inserting or reordering
// entries would silently send other elements into those tests.
std::vector<Kind> kinds() {
  return {
      {"TETR", tetr(), tetVolume(),
       [](const Nodes& p, Int& e) {
         // 144 = 12 * 12, the full matrix of 4 nodes with 3 freedoms each.
         std::vector<double> K(144);
         // TETR31 and TPRI31 take D ahead of the coordinates, whereas ITET31 and IPRI31 take it
         // after them.
         TETR31(K.data(), kD.data(), p.x.data(), p.y.data(), p.z.data(), 1, 0, 0, e);
         return K;
       }},
      {"ITET", itet(), tetVolume(),
       [](const Nodes& p, Int& e) {
         // The packed form holds the node blocks with j >= i: 10 * 11 / 2 = 55 blocks of 9 words,
         // 495 in all.
         std::vector<double> P(495);
         // The 5 selects the integration rule; the refusal table further down shows 4 and 6
         // rejected here.
         ITET31(P.data(), p.x.data(), p.y.data(), p.z.data(), kD.data(), 1, 5, 0, 0, e);
         return testing::expandPacked(P.data(), 10);
       }},
      {"TPRI", tpri(), prismVolume(),
       [](const Nodes& p, Int& e) {
         // 324 = 18 * 18 for 6 nodes.
         std::vector<double> K(324);
         // The 4 and 2 are the triangle rule INTL and the rule through the height INTZ.
         TPRI31(K.data(), kD.data(), p.x.data(), p.y.data(), p.z.data(), 4, 2, 1, 0, 0, e);
         return K;
       }},
      {"IPRI", ipri(), prismVolume(),
       [](const Nodes& p, Int& e) {
         // 15 * 16 / 2 = 120 blocks of 9 words give 1080.
         std::vector<double> P(1080);
         IPRI31(P.data(), p.x.data(), p.y.data(), p.z.data(), kD.data(), 1, 7, 2, 0, 0, e);
         return testing::expandPacked(P.data(), 15);
       }},
  };
}

// Nodal displacements of the field u = G·x (G 3x3, row-major).
std::vector<double> linearField(const Nodes& p, const double G[3][3]) {
  // The result runs u, v, w node by node, the freedom order of the stiffness and mass matrices.
  std::vector<double> u;
  for (size_t k = 0; k < p.x.size(); ++k) {
    const double x[3] = {p.x[k], p.y[k], p.z[k]};
    for (int i = 0; i < 3; ++i) u.push_back(G[i][0] * x[0] + G[i][1] * x[1] + G[i][2] * x[2]);
  }
  return u;
}
// Evaluates aᵀ K b with K stored by columns. The size comes from a alone, so b must have the same
// length and K its square.
double form(const std::vector<double>& K, const std::vector<double>& a,
            const std::vector<double>& b) {
  const size_t n = a.size();
  double s = 0;
  for (size_t c = 0; c < n; ++c)
    for (size_t r = 0; r < n; ++r) s += a[r] * K[r + n * c] * b[c];
  return s;
}

// The six unit engineering strains (order xx, yy, zz, xy, yz, zx) as displacement gradients.
void strainGradient(int s, double G[3][3]) {
  // All nine entries are cleared first, since the callers hand in uninitialised arrays.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) G[i][j] = 0;
  // Row s holds the displacement component and the coordinate it varies with. For s = 3 the field
  // is u = y, so the xy strain is 1. The field also contains a rotation, but that carries no
  // energy and leaves the comparison with D intact.
  static const int pair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};
  G[pair[s][0]][pair[s][1]] = 1.0;  // shear rows: one of the two gradients carries all of γ
}

// Every linear field: the energy of the closed form; rigid rotations: no force.
void checkLinearFields(const std::vector<Kind>& all) {
  for (const Kind& k : all) {
    // The flag starts at a value that is not success, so the check for 0 also proves that the
    // kernel sets it.
    Int e = 9;
    const auto K = k.stiffness(k.nodes, e);
    // A failed assertion leaves the function, so the remaining kinds are not run.
    ASSERT_EQ(e, 0) << k.name;
    // 2.0e6 is the largest entry of D; multiplied by the volume it makes the tolerances relative
    // to the size of the energies.
    const double scale = 2.0e6 * k.volume;
    // uᵢᵀ K uⱼ = V·εᵢᵀ D εⱼ for every pair of unit strain fields.
    for (int a = 0; a < 6; ++a)
      for (int b = 0; b < 6; ++b) {
        double Ga[3][3], Gb[3][3];
        strainGradient(a, Ga);
        strainGradient(b, Gb);
        // With a = 0 and b = 1 this is the coupling of the xx and yy strains: for the prisms
        // 0.5885 * 0.6e6 = 353100.
        const double got = form(K, linearField(k.nodes, Ga), linearField(k.nodes, Gb));
        EXPECT_NEAR(got, k.volume * kD[a + 6 * b], 1e-11 * scale) << k.name << " " << a << b;
      }
    // A rigid rotation about an axis off the origin gives no nodal force.
    const double W[3][3] = {{0, -0.3, 0.2}, {0.3, 0, -0.5}, {-0.2, 0.5, 0}};
    auto r = linearField(k.nodes, W);
    // Adding the translation (0.7, -0.2, 0) to the rotation makes the same check cover rigid
    // shifts.
    for (size_t i = 0; i < r.size(); i += 3) r[i] += 0.7, r[i + 1] -= 0.2;
    const size_t n = r.size();
    for (size_t row = 0; row < n; ++row) {
      // Each row is one nodal force component, so an error is reported with the freedom where it
      // arises.
      double f = 0;
      for (size_t c = 0; c < n; ++c) f += K[row + n * c] * r[c];
      EXPECT_NEAR(f, 0.0, 1e-9 * scale) << k.name << " row " << row;
    }
  }
}

// Counts the zero eigenvalues of each stiffness. Fewer than six would mean that a rigid motion is
// resisted; more would mean that some deformation costs no energy, for example because too few
// integration points are used.
void checkNullSpaces(const std::vector<Kind>& all) {
  for (const Kind& k : all) {
    Int e = 9;
    const auto K = k.stiffness(k.nodes, e);
    ASSERT_EQ(e, 0) << k.name;
    const int n = static_cast<int>(k.nodes.x.size()) * 3;
    const auto w = testing::symmetricEigenvalues(K, n);
    int zero = 0;
    // Round-off can make a zero eigenvalue slightly negative, hence the absolute value; w is
    // ascending, so w.back() is the largest.
    for (double v : w) zero += std::fabs(v) < 1e-9 * w.back();
    EXPECT_EQ(zero, 6) << k.name;
    // w[6] is the seventh smallest, the first true deformation. It must exceed 1e-6 of the
    // largest, a thousand times the zero threshold, so the count of six does not hang on the
    // choice of tolerance.
    EXPECT_GT(w[6], 1e-6 * w.back()) << k.name;
  }
}

TEST(TetrahedronKernel, LinearFieldsGiveTheClosedFormEnergyAndRotationsNoForce) {
  checkLinearFields({kinds()[0], kinds()[1]});
}
TEST(PrismKernel, LinearFieldsGiveTheClosedFormEnergyAndRotationsNoForce) {
  checkLinearFields({kinds()[2], kinds()[3]});
}
TEST(TetrahedronKernel, NullSpacesAreTheSixRigidMotions) {
  // A copy of the ITET entry; its kernel reads whatever nodes it is given, so replacing the nodes
  // is enough.
  auto curved = kinds()[1];
  // The volume in the copy still belongs to the straight element, which does no harm here because
  // checkNullSpaces does not read it.
  curved.nodes = itet(0.08);  // a curved edge
  checkNullSpaces({kinds()[0], kinds()[1], curved});
}
TEST(PrismKernel, NullSpacesAreTheSixRigidMotions) { checkNullSpaces({kinds()[2], kinds()[3]}); }

// Sum over one direction of the full mass matrix M (n x n, freedom order u, v, w per node).
double directionSum(const std::vector<double>& M, int n, int d) {
  // Adding the entries that couple freedoms of one direction equals uᵀ M u for a unit translation
  // in that direction, which is the whole mass.
  double s = 0;
  for (int c = d; c < n; c += 3)
    for (int r = d; r < n; r += 3) s += M[r + n * c];
  return s;
}

TEST(TetrahedronKernel, MassTotalsAreRhoTimesVolume) {
  const double rho = 2.5, V = tetVolume();
  // TETR: consistent V/10 and V/20 words summing to ρV per direction; lumped ρV/4.
  Nodes t = tetr();
  std::vector<double> M(144);
  Int e = 9;
  // The 0 after rho asks for the consistent matrix; the later call with 1 there asks for the
  // lumped one.
  TETR35(M.data(), t.x.data(), t.y.data(), t.z.data(), rho, 0, 1, 0, 0, e);
  ASSERT_EQ(e, 0);
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(directionSum(M, 12, d), rho * V, 1e-13);
  // Four diagonal words of V/10 and twelve others of V/20 give 0.4 V + 0.6 V = V, so these two
  // words fit the total checked above.
  EXPECT_NEAR(M[0], rho * V / 10, 1e-13);
  // Column 3 of row 0 couples u of node 1 with u of node 2.
  EXPECT_NEAR(M[3 * 12], rho * V / 20, 1e-13);
  // Row 1 of column 0 couples v and u of one node; it must be exactly zero, not just small.
  EXPECT_EQ(M[1], 0.0);
  TETR35(M.data(), t.x.data(), t.y.data(), t.z.data(), rho, 1, 1, 0, 0, e);
  for (int r = 0; r < 12; ++r) EXPECT_NEAR(M[r + 12 * r], rho * V / 4, 1e-14);
  // The reference element: ρ 1 gives 1/6 per direction.
  const double rx[4] = {0, 0, 1, 0}, ry[4] = {0, 1, 0, 0}, rz[4] = {0, 0, 0, 1};
  // The corners lie one unit along the axes, so V = 1/6 is known without tetVolume.
  TETR35(M.data(), rx, ry, rz, 1.0, 0, 1, 0, 0, e);
  EXPECT_NEAR(directionSum(M, 12, 2), 1.0 / 6, 1e-14);

  // ITET: every rule, consistent and lumped; the 4-point rule has seven-digit points.
  const Nodes q = itet();
  // Each rule has its own tolerance, relative to the mass; the 4-point rule gets 1e-7 because its
  // rounded points limit the accuracy.
  struct Rule {
    Int points;
    double tol;
  } rules[] = {{1, 1e-13}, {4, 1e-7}, {5, 1e-13}, {11, 1e-13}};
  for (const auto& r : rules) {
    // P receives the packed consistent matrix and D one lumped word for each of the 30 freedoms.
    std::vector<double> P(495), D(30);
    ITET35(P.data(), D.data(), q.x.data(), q.y.data(), q.z.data(), rho, r.points, 0, 1, 0, 0, e);
    ASSERT_EQ(e, 0) << r.points;
    const auto full = testing::expandPacked(P.data(), 10);
    EXPECT_NEAR(directionSum(full, 30, 1), rho * V, r.tol * rho * V) << r.points;
    ITET35(P.data(), D.data(), q.x.data(), q.y.data(), q.z.data(), rho, r.points, 1, 1, 0, 0, e);
    double sum = 0;
    for (double v : D) sum += v;
    // The lumped words cover three directions, each carrying the full mass, hence the factor 3.
    EXPECT_NEAR(sum, 3 * rho * V, 1e-12) << r.points;
    // For the one-point rule only the total is checked, not the sign of the single words.
    if (r.points > 1) {
      for (double v : D) EXPECT_GT(v, 0.0) << r.points;
    }
  }
}

// A call that must fail: its flag and, when given, a line it prints on the unit.
using testing::RefusalCase;
using testing::expectRefusals;

TEST(TetrahedronKernel, TetrStressesOfLinearFieldsAndInitialStates) {
  // u = G·x with a general G: σ = D'·ε, ε in the order (xx, yy, zz, xy, xz, yz); a rigid
  // motion gives 0; V = 0 with nodal initial strains gives -D'·(their mean), plus σ0 for IPO 2.
  const Nodes t = tetr();
  // Neither symmetric nor skew, so it mixes strain with rotation, and only the strain part may
  // reach the stresses.
  const double G[3][3] = {{1e-3, 4e-4, -2e-4}, {1e-4, -5e-4, 3e-4}, {6e-4, -1e-4, 2e-4}};
  // The shear terms add both gradients: xy = 4e-4 + 1e-4 = 5e-4, xz = 4e-4 and yz = 2e-4.
  const double eps[6] = {G[0][0], G[1][1], G[2][2], G[0][1] + G[1][0], G[0][2] + G[2][0],
                         G[1][2] + G[2][1]};
  // TETR32 delivers xz ahead of yz while D has yz ahead of zx, so positions 4 and 5 are exchanged.
  static const int order[6] = {0, 1, 2, 3, 5, 4};  // D's rows (xx, yy, zz, xy, yz, zx)
  // Computes D'·e by permuting rows and columns of D. For r = 4 (xz) it reads the zx modulus:
  // 0.5e6 * 4e-4 = 200.
  auto dPrime = [&](int r, const double* e) {
    double s = 0;
    for (int q = 0; q < 6; ++q) s += kD[order[r] + 6 * order[q]] * e[q];
    return s;
  };
  double sig[6], xs, ys, zs, eps0[24] = {}, sig0[24] = {};
  Int e = 9;
  // The temporary displacement vector lives until the call has ended, so passing its data() is
  // valid. The 0 after it is IPO, with no initial state applied.
  TETR32(sig, xs, ys, zs, linearField(t, G).data(), 0, eps0, sig0, kD.data(), t.x.data(),
         t.y.data(), t.z.data(), 1, 0, 0, e);
  ASSERT_EQ(e, 0);
  // The single stress point is the centroid, the mean of the four corners.
  EXPECT_NEAR(xs, 0.25 * (t.x[0] + t.x[1] + t.x[2] + t.x[3]), 1e-15);
  for (int r = 0; r < 6; ++r) EXPECT_NEAR(sig[r], dPrime(r, eps), 1e-9) << r;
  const double W[3][3] = {{0, -0.3, 0.2}, {0.3, 0, -0.5}, {-0.2, 0.5, 0}};
  TETR32(sig, xs, ys, zs, linearField(t, W).data(), 0, eps0, sig0, kD.data(), t.x.data(),
         t.y.data(), t.z.data(), 1, 0, 0, e);
  for (int r = 0; r < 6; ++r) EXPECT_NEAR(sig[r], 0.0, 1e-9) << r;
  double mean[6] = {};
  for (int n = 0; n < 4; ++n)
    for (int r = 0; r < 6; ++r) {
      // Strains and stresses differ from node to node, so a kernel that read just one node would
      // miss the mean. Over the nodes, n + 1 averages 2.5 and gives a mean strain of 2.5e-4 * (r +
      // 1).
      eps0[r + 6 * n] = 1e-4 * (r + 1) * (n + 1);
      sig0[r + 6 * n] = 10.0 * (n - r);
      mean[r] += 0.25 * eps0[r + 6 * n];
    }
  const std::vector<double> zero(12);
  TETR32(sig, xs, ys, zs, zero.data(), 2, eps0, sig0, kD.data(), t.x.data(), t.y.data(),
         t.z.data(), 1, 0, 0, e);
  // The mean of n over 0 to 3 is 1.5, so the nodal stresses average 10 * (1.5 - r).
  for (int r = 0; r < 6; ++r) EXPECT_NEAR(sig[r], -dPrime(r, mean) + 10.0 * (1.5 - r), 1e-9) << r;
}

TEST(TetrahedronKernel, TetrLoadVectorsOfTheReferenceElement) {
  // Nodes (0,0,0), (0,1,0), (1,0,0), (0,0,1): V = 1/6, face 4 (nodes 1-3) in z = 0 of area 1/2.
  const double x[4] = {0, 0, 1, 0}, y[4] = {0, 1, 0, 0}, z[4] = {0, 0, 0, 1};
  const double g = 9.81, p = 6.0;
  // Room for two load cases of 12 words; the second case starts at index 12.
  std::vector<double> P(24), FP(24);
  Int e = 9;
  // The number of load cases is the length of igeo, so one entry gives one case and two entries
  // give two. The flag is shared by all runs and returned for the assertion.
  auto run = [&](Int iopt, std::vector<Int> igeo) {
    TETR33(FP.data(), x, y, z, P.data(), igeo.data(), iopt, 1.0, static_cast<Int>(igeo.size()), 1,
           0, 0, e);
    return e;
  };
  P[2] = -g;  // body load: the inertia force +g/24 upwards at every node
  ASSERT_EQ(run(1, {0}), 0);
  // A quarter of V * g per node: g / 6 / 4 = g / 24.
  for (int n = 0; n < 4; ++n) EXPECT_NEAR(FP[3 * n + 2], g / 24, 1e-14) << n;
  std::fill(P.begin(), P.end(), p);  // pressure on face 4, then on all faces in case 2
  // The decimal digits of igeo choose the faces, face 1 in the thousands and face 4 in the units:
  // 1 loads face 4 only, 1111 loads all four.
  ASSERT_EQ(run(3, {1, 1111}), 0);
  // Pressure times area shared by three nodes: 6 * 0.5 / 3 = 1, pointing into the element along
  // +z.
  for (int n = 0; n < 3; ++n) EXPECT_NEAR(FP[3 * n + 2], p / 6, 1e-14) << n;
  // Index 11 is the z force of node 4, which does not lie on face 4.
  EXPECT_EQ(FP[11], 0.0);
  // A uniform pressure on a closed surface has no resultant, so the nodal forces of case 2 must
  // cancel in each direction.
  for (int d = 0; d < 3; ++d) {
    double sum = 0;
    for (int n = 0; n < 4; ++n) sum += FP[12 + 3 * n + d];
    EXPECT_NEAR(sum, 0.0, 1e-13) << d;
  }
  std::fill(P.begin(), P.end(), 0.0);  // traction t in x at node 1 of face 4, case 2 on face 1
  // Traction 12 at one node of a triangle of area 1/2, falling linearly to 0 at the others, has a
  // resultant of 2. The loaded node takes half of it, 1.0, and the other two 0.5 each.
  P[0] = 12.0, P[12] = 12.0;
  ASSERT_EQ(run(2, {1, 1000}), 0);
  EXPECT_NEAR(FP[0], 1.0, 1e-14);
  EXPECT_NEAR(FP[3], 0.5, 1e-14);
  EXPECT_NEAR(FP[6], 0.5, 1e-14);
  // Node 4 lies off the loaded face and must receive exactly nothing.
  EXPECT_EQ(FP[9], 0.0);
  std::fill(P.begin(), P.end(), 0.0);  // line load q in x along edge 4 (nodes 1, 4)
  // The intensity 3 is given at both ends of an edge of length 1, so each end node receives 1.5.
  P[0] = P[3] = 3.0;
  ASSERT_EQ(run(4, {4}), 0);
  EXPECT_NEAR(FP[0], 1.5, 1e-14);
  EXPECT_NEAR(FP[9], 1.5, 1e-14);
}

TEST(TetrahedronKernel, IllegalRulesAndBadGeometryAreRefused) {
  Nodes swapped = tetr(), flat = tetr(), flatQ = itet();
  // Exchanging nodes 2 and 3 in all three coordinates turns the element inside out and flips the
  // sign of its determinant.
  std::swap(swapped.x[1], swapped.x[2]);
  std::swap(swapped.y[1], swapped.y[2]);
  std::swap(swapped.z[1], swapped.z[2]);
  // All nodes in one plane give a zero volume, a different failure from the reversed element:
  // TETB30 is expected to return -2 here and -1 for the swapped nodes.
  for (auto& z : flat.z) z = 0.3;
  for (auto& z : flatQ.z) z = 0.3;
  const Nodes q = itet();
  // The lambdas hold the node sets by reference, which works because the table is run before this
  // function ends. The TETR33 cases for IOPT 5, edge 7 and face digit 2 use bad geometry on
  // purpose: the expected -2 and -3 show that the option is refused ahead of the shape. A null
  // last entry checks the flag alone.
  const RefusalCase cases[] = {
      {"TETR31 swapped", [&](Int u) { std::vector<double> K(144); Int e = 9; TETR31(K.data(), kD.data(), swapped.x.data(), swapped.y.data(), swapped.z.data(), 1, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM TETR31"},
      {"TETB30 swapped", [&](Int u) { double B[72], V; Int e = 9; TETB30(swapped.x.data(), swapped.y.data(), swapped.z.data(), B, V, 1, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM TETB30"},
      {"TETB30 flat", [&](Int u) { double B[72], V; Int e = 9; TETB30(flat.x.data(), flat.y.data(), flat.z.data(), B, V, 1, u, 0, e); return e; }, -2, " LEAVING SUBROUTINE TETB30"},
      {"TETR32 swapped", [&](Int u) { double s[6], x, y, z, V[12] = {}, z24[24] = {}; Int e = 9; TETR32(s, x, y, z, V, 0, z24, z24, kD.data(), swapped.x.data(), swapped.y.data(), swapped.z.data(), 1, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM TETR32"},
      {"TETR33 swapped", [&](Int u) { double F[12], P[12] = {0, 0, -1}; Int g = 0, e = 9; TETR33(F, swapped.x.data(), swapped.y.data(), swapped.z.data(), P, &g, 1, 1.0, 1, 1, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM TETR33"},
      {"TETR33 IOPT 5", [&](Int u) { double F[12], P[12] = {}; Int g = 0, e = 9; TETR33(F, flat.x.data(), flat.y.data(), flat.z.data(), P, &g, 5, 1.0, 1, 1, u, 0, e); return e; }, -2, nullptr},
      {"TETR33 edge 7", [&](Int u) { double F[12], P[12] = {}; Int g = 7, e = 9; TETR33(F, swapped.x.data(), swapped.y.data(), swapped.z.data(), P, &g, 4, 1.0, 1, 1, u, 0, e); return e; }, -3, nullptr},
      {"TETR33 face digit 2", [&](Int u) { double F[12], P[12] = {}; Int g = 21, e = 9; TETR33(F, swapped.x.data(), swapped.y.data(), swapped.z.data(), P, &g, 3, 1.0, 1, 1, u, 0, e); return e; }, -3, nullptr},
      {"TETR35 swapped", [&](Int u) { std::vector<double> M(144); Int e = 9; TETR35(M.data(), swapped.x.data(), swapped.y.data(), swapped.z.data(), 1.0, 0, 1, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM TETR35"},
      {"TETR35 flat", [&](Int u) { std::vector<double> M(144); Int e = 9; TETR35(M.data(), flat.x.data(), flat.y.data(), flat.z.data(), 1.0, 1, 1, u, 0, e); return e; }, -1, nullptr},
      {"ITET31 INT 4", [&](Int u) { std::vector<double> K(495); Int e = 9; ITET31(K.data(), q.x.data(), q.y.data(), q.z.data(), kD.data(), 1, 4, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM ITET31 ***"},
      {"ITET31 INT 6", [&](Int u) { std::vector<double> K(495); Int e = 9; ITET31(K.data(), q.x.data(), q.y.data(), q.z.data(), kD.data(), 1, 6, u, 0, e); return e; }, -1, nullptr},
      {"ITET31 flat", [&](Int u) { std::vector<double> K(495); Int e = 9; ITET31(K.data(), flatQ.x.data(), flatQ.y.data(), flatQ.z.data(), kD.data(), 1, 5, u, 0, e); return e; }, -1, "INTEGRATION POINT"},
      {"ITET35 INT 2", [&](Int u) { std::vector<double> M(495), d(30); Int e = 9; ITET35(M.data(), d.data(), q.x.data(), q.y.data(), q.z.data(), 1.0, 2, 0, 1, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM ITET35 ***"},
  };
  expectRefusals(cases);
}

TEST(PrismKernel, RulesAgreeOnAStraightPrismAndMassTotalsAreRhoTimesVolume) {
  const double rho = 1.5, V = prismVolume();
  const Nodes p = tpri();
  std::vector<double> K(324), K2(324), M(324);
  Int e = 9;
  TPRI31(K.data(), kD.data(), p.x.data(), p.y.data(), p.z.data(), 3, 2, 1, 0, 0, e);
  // On a straight prism the Jacobian is constant and the integrand at most quadratic in each
  // direction, so 3 x 2 points are already exact and 7 x 4 points must give the same matrix.
  TPRI31(K2.data(), kD.data(), p.x.data(), p.y.data(), p.z.data(), 7, 4, 1, 0, 0, e);
  ASSERT_EQ(e, 0);
  for (int k = 0; k < 324; ++k) EXPECT_NEAR(K[k], K2[k], 1e-9 * 2e6) << k;
  for (Int lump : {0, 1}) {
    // TPRI35 takes its two rule numbers ahead of rho, whereas IPRI35 takes rho first and then a
    // single rule number.
    TPRI35(M.data(), p.x.data(), p.y.data(), p.z.data(), 4, 2, rho, lump, 1, 0, 0, e);
    ASSERT_EQ(e, 0);
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(directionSum(M, 18, d), rho * V, 1e-13) << lump;
    // The straight prism: every node carries a sixth (lumped).
    if (lump == 1) {
      // By symmetry each of the six nodes holds rho * V / 6 in each direction.
      for (int r = 0; r < 18; ++r) EXPECT_NEAR(M[r + 18 * r], rho * V / 6, 1e-13);
    }
  }
  const Nodes q = ipri();
  for (Int n : {3, 4}) {
    // P takes the packed 15-node matrix and D the 45 lumped words.
    std::vector<double> P(1080), D(45);
    IPRI35(P.data(), D.data(), q.x.data(), q.y.data(), q.z.data(), rho, n, 0, 1, 0, 0, e);
    ASSERT_EQ(e, 0);
    EXPECT_NEAR(directionSum(testing::expandPacked(P.data(), 15), 45, 0), rho * V, 1e-12);
    // One array for both outputs gives the same consistent mass.
    IPRI35(P.data(), P.data(), q.x.data(), q.y.data(), q.z.data(), rho, n, 0, 1, 0, 0, e);
    // Direction 2 is summed here and direction 0 before, so the shared output array is tested on
    // other words of the matrix.
    EXPECT_NEAR(directionSum(testing::expandPacked(P.data(), 15), 45, 2), rho * V, 1e-12);
    IPRI35(P.data(), D.data(), q.x.data(), q.y.data(), q.z.data(), rho, n, 1, 1, 0, 0, e);
    double sum = 0;
    for (double v : D) {
      sum += v;
      EXPECT_GT(v, 0.0);
    }
    // Three directions of the full mass, as for the ITET.
    EXPECT_NEAR(sum, 3 * rho * V, 1e-12);
  }
}

TEST(PrismKernel, IllegalRulesAndInvertedPrismsAreRefused) {
  const Nodes p = tpri(), q = ipri();
  Nodes mirrored = p;
  // Exchanging the base and top triangles reverses the height direction and makes the Jacobian
  // negative.
  for (int k = 0; k < 3; ++k) {
    std::swap(mirrored.x[k], mirrored.x[k + 3]);
    std::swap(mirrored.y[k], mirrored.y[k + 3]);
    std::swap(mirrored.z[k], mirrored.z[k + 3]);
  }
  // Helper for the table: varies shape, rules and print unit, and returns the flag, preset to 9 so
  // that an unset flag cannot match a refusal code.
  auto tpri31 = [&](const Nodes& n, Int intl, Int intz, Int u) { std::vector<double> K(324); Int e = 9; TPRI31(K.data(), kD.data(), n.x.data(), n.y.data(), n.z.data(), intl, intz, 1, u, 0, e); return e; };
  auto tpri35 = [&](const Nodes& n, Int intl, Int intz, Int u) { std::vector<double> M(324); Int e = 9; TPRI35(M.data(), n.x.data(), n.y.data(), n.z.data(), intl, intz, 1.0, 0, 1, u, 0, e); return e; };
  // The same mistake has different flags in the two kernels: an illegal INTL gives -1 from TPRI31
  // but -3 from TPRI35, and the mirrored prism -3 and -2. For the mirrored shape the line sought
  // names TPJA30, not the kernel called.
  const RefusalCase cases[] = {
      {"TPRI31 INTL 5", [&](Int u) { return tpri31(p, 5, 2, u); }, -1, " *** ERROR RETURN FROM TPRI31"},
      {"TPRI31 INTZ 1", [&](Int u) { return tpri31(p, 3, 1, u); }, -1, nullptr},
      {"TPRI35 INTL 5", [&](Int u) { return tpri35(p, 5, 2, u); }, -3, " *** ERROR RETURN FROM TPRI35"},
      {"TPRI31 mirrored", [&](Int u) { return tpri31(mirrored, 4, 2, u); }, -3, " *** ERROR RETURN FROM TPJA30"},
      {"TPRI35 mirrored", [&](Int u) { return tpri35(mirrored, 4, 2, u); }, -2, " *** ERROR RETURN FROM TPJA30"},
      {"IPRI31 INTZE 1", [&](Int u) { std::vector<double> K(1080); Int e = 9; IPRI31(K.data(), q.x.data(), q.y.data(), q.z.data(), kD.data(), 1, 7, 1, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM IPRI31 ***"},
      {"IPRI31 INTT 5", [&](Int u) { std::vector<double> K(1080); Int e = 9; IPRI31(K.data(), q.x.data(), q.y.data(), q.z.data(), kD.data(), 1, 5, 2, u, 0, e); return e; }, -1, "WHILE LEGAL VALUES ARE 3,4 OR 7"},
      {"IPRI35 INT 2", [&](Int u) { std::vector<double> M(1080), d(45); Int e = 9; IPRI35(M.data(), d.data(), q.x.data(), q.y.data(), q.z.data(), 1.0, 2, 0, 1, u, 0, e); return e; }, -1, " *** ERROR RETURN FROM IPRI35 ***"},
  };
  expectRefusals(cases);
}

}  // namespace
}  // namespace pelmox

namespace pelmox {
namespace {

// Stress kernels of the tetrahedra and prisms run on one call shape: RULE picks the points
// (NSTRP, or the prism's (NSTRP, NSTRPZ) or ND), the result fills SIG 6 by NP and the points.
struct StressKernel {
  const char* name;
  // The displacements are made from these nodes, while run builds its own coordinates; the two
  // shapes must be the same, or the linear field no longer fits the element.
  Nodes nodes;
  // The second number is the count of points to check in the output; the meaning of the first
  // depends on the kernel.
  std::vector<std::array<Int, 2>> rules;  // point choice, points it gives
  // Gives the three kernels one signature and returns the flag; SIG holds six words per point, one
  // point after the other.
  std::function<Int(const std::vector<double>& V, Int IPO, const double* eps0, const double* sig0,
                    Int rule, Int unit, Int ipsw, double* SIG, double* X, double* Y, double* Z)>
      run;
};

// D' (order xx, yy, zz, xy, xz, yz) times e.
std::array<double, 6> dPrimeTimes(const double* e) {
  // Positions 4 and 5 are exchanged because the kernels deliver xz before yz, while D has yz
  // before zx.
  static const int order[6] = {0, 1, 2, 3, 5, 4};
  std::array<double, 6> s{};
  for (int r = 0; r < 6; ++r)
    for (int q = 0; q < 6; ++q) s[r] += kD[order[r] + 6 * order[q]] * e[q];
  return s;
}

// The node number counts from 1. The nodes are taken by value, so the caller's set stays as it
// was.
Nodes bulged(Nodes p, int node, double dz) {
  p.z[static_cast<size_t>(node - 1)] += dz;
  return p;
}

// Tests select by position: 0 ITET32, 1 IPRI32, 2 TPRI32. For ITET32 the rule is NSTRP itself; for
// IPRI32 it packs two digits, as 73 for 7 triangle points on 3 levels, 21 in all; for TPRI32 it is
// ND, six words per point, so 36 means 6 points.
std::vector<StressKernel> stressKernels() {
  return {
      {"ITET32", bulged(itet(), 2, 0.08), {{1, 1}, {4, 4}, {5, 5}},
       [](const auto& V, Int ipo, const double* e0, const double* s0, Int rule, Int u, Int ps,
          double* S, double* X, double* Y, double* Z) {
         // Must repeat the bulge given in the nodes entry above, as the caller's displacements
         // belong to that shape.
         const Nodes p = bulged(itet(), 2, 0.08);
         Int e = 9;
         ITET32(S, X, Y, Z, V.data(), ipo, e0, s0, p.x.data(), p.y.data(), p.z.data(), kD.data(),
                rule, 1, u, ps, e);
         return e;
       }},
      {"IPRI32", bulged(ipri(), 11, 0.07),
       {{11, 1}, {12, 2}, {13, 3}, {31, 3}, {42, 8}, {73, 21}, {32, 6}},
       [](const auto& V, Int ipo, const double* e0, const double* s0, Int rule, Int u, Int ps,
          double* S, double* X, double* Y, double* Z) {
         const Nodes p = bulged(ipri(), 11, 0.07);
         Int e = 9;
         // The tens digit becomes NSTRP and the units digit NSTRPZ: 42 gives 4 and 2, hence 8
         // points.
         IPRI32(S, X, Y, Z, V.data(), ipo, e0, s0, p.x.data(), p.y.data(), p.z.data(), kD.data(),
                rule / 10, rule % 10, 1, u, ps, e);
         return e;
       }},
      {"TPRI32", tpri(), {{12, 2}, {36, 6}, {48, 8}},
       [](const auto& V, Int ipo, const double* e0, const double* s0, Int rule, Int u, Int ps,
          double* S, double* X, double* Y, double* Z) {
         const Nodes p = tpri();
         Int e = 9;
         // D comes ahead of the coordinates here, unlike in ITET32 and IPRI32, and ND passes
         // through unchanged.
         TPRI32(S, X, Y, Z, V.data(), ipo, e0, s0, kD.data(), p.x.data(), p.y.data(), p.z.data(),
                rule, 1, u, ps, e);
         return e;
       }},
  };
}

// u = G·x on a curved ITET, a curved IPRI and a sheared TPRI: σ = D'·ε at every point of
// every rule; a rigid motion gives 0 everywhere.
void checkLinearFieldStresses(const StressKernel& k) {
  const double G[3][3] = {{1e-3, 4e-4, -2e-4}, {1e-4, -5e-4, 3e-4}, {6e-4, -1e-4, 2e-4}};
  const double eps[6] = {G[0][0], G[1][1], G[2][2], G[0][1] + G[1][0], G[0][2] + G[2][0],
                         G[1][2] + G[2][1]};
  const auto want = dPrimeTimes(eps);
  const double W[3][3] = {{0, -0.3, 0.2}, {0.3, 0, -0.5}, {-0.2, 0.5, 0}};
  auto rigid = linearField(k.nodes, W);
  // The translation moves the rotation off the origin; neither part may cause stress.
  for (size_t i = 0; i < rigid.size(); i += 3) rigid[i] += 0.7, rigid[i + 2] -= 0.2;
  // Sized for the largest element, 15 nodes of six words, so one array serves all three kernels.
  const std::vector<double> none(6 * 15, 0.0);
  for (const auto& [rule, np] : k.rules) {
    // 21 points is the most any listed rule gives. The stresses start at 1, so a word the kernel
    // failed to write shows up in the comparison.
    std::vector<double> S(6 * 21, 1.0), X(21), Y(21), Z(21);
    ASSERT_EQ(k.run(linearField(k.nodes, G), 0, none.data(), none.data(), rule, 0, 0, S.data(),
                    X.data(), Y.data(), Z.data()),
              0)
        << k.name << " rule " << rule;
    for (Int p = 0; p < np; ++p)
      for (int r = 0; r < 6; ++r)
        EXPECT_NEAR(S[6 * p + r], want[r], 1e-9) << k.name << " rule " << rule << " point " << p;
    ASSERT_EQ(k.run(rigid, 0, none.data(), none.data(), rule, 0, 0, S.data(), X.data(), Y.data(),
                    Z.data()),
              0);
    // Rotations of 0.5 against moduli of 2e6: round-off of 1e-14 of their product.
    for (Int p = 0; p < 6 * np; ++p) EXPECT_NEAR(S[p], 0.0, 1e-8) << k.name << " rule " << rule;
  }
}

// V = 0 with uniform corner strains and junk at the midside nodes (IPO 1): the kernel takes the
// midsides as their corner means, σ = -D'·ε0 everywhere, and the caller's columns are left as
// they were; IPO 3 adds the nodal stresses only, whatever the strains say.
void checkInitialStates(const StressKernel& k, const std::vector<int>& corners) {
  const int n = static_cast<int>(k.nodes.x.size());
  const double e0[6] = {1e-4, -2e-4, 3e-4, 5e-5, 0, -1e-4};
  // The value 7 is far above the strains of 1e-4 used at the corners, so any use of a midside
  // entry would swamp the result.
  std::vector<double> eps(6 * n, 7.0), sig(6 * n);
  // The corner numbers count from 1, the storage from 0.
  for (int c : corners)
    for (int r = 0; r < 6; ++r) eps[6 * (c - 1) + r] = e0[r];
  // The nodal stresses are the same at all nodes, so interpolation must return 10 * (r + 1) at any
  // point.
  for (int q = 0; q < n; ++q)
    for (int r = 0; r < 6; ++r) sig[6 * q + r] = 10.0 * (r + 1);
  const auto given = eps;
  const std::vector<double> V(3 * n, 0.0);
  const auto want = dPrimeTimes(e0);
  // Runs only the last rule in the list: 5 points for ITET32, 6 for IPRI32 and 8 for TPRI32.
  const auto [rule, np] = k.rules.back();
  std::vector<double> S(6 * 21), X(21), Y(21), Z(21);
  // Nonzero nodal stresses are passed along with IPO 1; the expected -D'·ε0 shows that they must
  // be ignored.
  ASSERT_EQ(k.run(V, 1, eps.data(), sig.data(), rule, 0, 0, S.data(), X.data(), Y.data(), Z.data()), 0);
  // Exact comparison, junk included: a kernel that filled the midside means into the caller's
  // array would fail here.
  EXPECT_EQ(eps, given) << k.name << ": the caller's initial strains changed";
  for (Int p = 0; p < np; ++p)
    for (int r = 0; r < 6; ++r) EXPECT_NEAR(S[6 * p + r], -want[r], 1e-9) << k.name << " " << p;
  // The same strains are passed again, yet with IPO 3 only the stresses may appear.
  ASSERT_EQ(k.run(V, 3, eps.data(), sig.data(), rule, 0, 0, S.data(), X.data(), Y.data(), Z.data()), 0);
  for (Int p = 0; p < np; ++p)
    for (int r = 0; r < 6; ++r) EXPECT_NEAR(S[6 * p + r], 10.0 * (r + 1), 1e-9) << k.name << " " << p;
}

TEST(TetrahedronStresses, LinearFieldsGiveHookesStressAtEveryPointOfEveryRule) {
  checkLinearFieldStresses(stressKernels()[0]);
}

TEST(PrismStresses, LinearFieldsGiveHookesStressAtEveryPointOfEveryRule) {
  checkLinearFieldStresses(stressKernels()[1]);
  checkLinearFieldStresses(stressKernels()[2]);
}

TEST(TetrahedronStresses, InitialStrainsVaryAlongTheEdgesAndStayTheCallers) {
  // The corners of the ITET; the other six nodes keep the junk strains.
  checkInitialStates(stressKernels()[0], {1, 3, 5, 10});
}

TEST(PrismStresses, InitialStrainsVaryAlongTheEdgesAndStayTheCallers) {
  // For IPRI the mid-height nodes 7 to 9 count as midsides too, so only the base and top corners
  // are listed.
  checkInitialStates(stressKernels()[1], {1, 3, 5, 10, 12, 14});
  // The 6-node prism has corners only, so no junk remains in its strains.
  checkInitialStates(stressKernels()[2], {1, 2, 3, 4, 5, 6});
}

TEST(TetrahedronStresses, PointsLieWhereTheRulesPutThem) {
  // Straight ITET: kernel point k of the 4-point rule towards corner k (nodes 1, 3, 5, 10),
  // a·corner + b·(the others); with 5 points the centroid first.
  const Nodes p = itet();
  // Storage indices of the corner nodes 1, 3, 5 and 10.
  const int corner[4] = {0, 2, 4, 9};
  // a + 3 b = 1, so each point is a weighted mean of the corners that lies nearest to its own
  // corner.
  const double a = 0.585410196625, b = 0.138196601125;
  std::vector<double> S(30), X(5), Y(5), Z(5), V(30), none(60);
  for (Int nstrp : {4, 5}) {
    Int e = 9;
    ITET32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(),
           p.x.data(), p.y.data(), p.z.data(), kD.data(), nstrp, 1, 0, 0, e);
    ASSERT_EQ(e, 0);
    // With 5 points the centroid takes index 0 and moves the corner points up by one.
    const int first = nstrp == 5 ? 1 : 0;
    // The outer points of the 5-point rule have weights 1/2 and 1/6, again adding to 1: 1/2 + 3 /
    // 6.
    const double wa = nstrp == 5 ? 0.5 : a, wb = nstrp == 5 ? 1.0 / 6 : b;
    for (int k = 0; k < 4; ++k) {
      double x = 0;
      for (int c = 0; c < 4; ++c) x += (c == k ? wa : wb) * p.x[static_cast<size_t>(corner[c])];
      EXPECT_NEAR(X[static_cast<size_t>(first + k)], x, 1e-12) << nstrp << " " << k;
    }
    if (nstrp == 5) {
      EXPECT_NEAR(Z[0], 0.25 * (kTet[0][2] + kTet[1][2] + kTet[2][2] + kTet[3][2]), 1e-12);
    }
  }
}

TEST(PrismStresses, PointsRunLevelByLevelWithTheTrianglePointsFastest) {
  // Sheared straight prisms: point i + NSTRP (k - 1) at the triangle point i on level k.
  struct Case {
    const char* name;
    // Triangle points per level and number of levels; the level count also decides which kernel is
    // called below.
    Int nstrp, levels;
    // L1 and L2 of each triangle point, in the order the kernel must deliver them.
    std::vector<std::array<double, 2>> tri;
    std::vector<double> zeta;
  } cases[] = {
      {"TPRI32 ND 36", 3, 2, {{0.5, 0.5}, {0, 0.5}, {0.5, 0}}, {-1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}},
      {"IPRI32 4 x 3", 4, 3, {{1.0 / 3, 1.0 / 3}, {0.6, 0.2}, {0.2, 0.6}, {0.2, 0.2}},
       {-std::sqrt(0.6), 0.0, std::sqrt(0.6)}},
  };
  for (const auto& c : cases) {
    std::vector<double> S(6 * 21), X(21), Y(21), Z(21), V(45), none(90);
    Int e = 9;
    if (c.levels == 2) {
      const Nodes p = tpri();
      // ND = 6 * 3 * 2 = 36. The displacements are zero, since only the point coordinates matter
      // here.
      TPRI32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(),
             kD.data(), p.x.data(), p.y.data(), p.z.data(), 6 * c.nstrp * 2, 1, 0, 0, e);
    } else {
      const Nodes p = ipri();
      IPRI32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(),
             p.x.data(), p.y.data(), p.z.data(), kD.data(), c.nstrp, c.levels, 1, 0, 0, e);
    }
    ASSERT_EQ(e, 0) << c.name;
    for (Int k = 0; k < c.levels; ++k)
      for (Int i = 0; i < c.nstrp; ++i) {
        const auto& t = c.tri[static_cast<size_t>(i)];
        const auto want = prismPoint(t[0], t[1], c.zeta[static_cast<size_t>(k)]);
        // The triangle index runs fastest: the second point on the third level of the 4 x 3 rule
        // is 1 + 4 * 2 = 9, reported as point 10.
        const auto q = static_cast<size_t>(i + c.nstrp * k);
        EXPECT_NEAR(X[q], want[0], 1e-12) << c.name << " point " << q + 1;
        EXPECT_NEAR(Y[q], want[1], 1e-12) << c.name << " point " << q + 1;
        EXPECT_NEAR(Z[q], want[2], 1e-12) << c.name << " point " << q + 1;
      }
  }
}

TEST(TetrahedronStresses, IllegalRulesAndFlatElementsAreRefused) {
  Nodes flat = itet();
  // Giving all nodes one height leaves no volume, which has to be refused inside an otherwise
  // legal 4-point rule.
  for (auto& z : flat.z) z = 0.3;
  const Nodes q = itet();
  std::vector<double> V(30), none(60);
  // The first case fills the stresses with 1 and expects the first 12 words, two points of six, to
  // be zero even though the rule is refused. The second raises the last switch to 2, so the line
  // on leaving ITET32 is looked for as well.
  const RefusalCase cases[] = {
      {"ITET32 NSTRP 2", [&](Int u) { std::vector<double> S(30, 1.0), X(5), Y(5), Z(5); Int e = 9; ITET32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(), q.x.data(), q.y.data(), q.z.data(), kD.data(), 2, 1, u, 0, e); EXPECT_EQ(testing::maxAbs(std::vector<double>(S.begin(), S.begin() + 12)), 0.0); return e; }, -1, "THE VALUE OF NSTRP IS:2 WHILE IT SHOULD HAVE BEEN 1,4 OR 5"},
      {"ITET32 NSTRP 0", [&](Int u) { std::vector<double> S(30), X(5), Y(5), Z(5); Int e = 9; ITET32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(), q.x.data(), q.y.data(), q.z.data(), kD.data(), 0, 1, u, 2, e); return e; }, -1, "LEAVING ITET32 FOR ELEMENT NO:"},
      {"ITET32 flat", [&](Int u) { std::vector<double> S(30), X(5), Y(5), Z(5); Int e = 9; ITET32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(), flat.x.data(), flat.y.data(), flat.z.data(), kD.data(), 4, 1, u, 0, e); return e; }, -1, "*** ERROR RETURN FROM ITET32 ***"},
  };
  expectRefusals(cases);
}

TEST(PrismStresses, IllegalRulesAndInvertedPrismsAreRefused) {
  Nodes flat = tpri(), flatQ = ipri();
  // Base and top then lie in one plane, so the height and with it the Jacobian vanish.
  for (auto& z : flat.z) z = 0.0;
  for (auto& z : flatQ.z) z = 0.0;
  const Nodes t = tpri(), q = ipri();
  std::vector<double> V(45), none(90);
  // The kernels treat their output differently on refusal. TPRI32 with ND 24 must leave it
  // untouched, checked by S[0] + X[0] = 1 + 2 = 3, whereas IPRI32 must return all 126 stress words
  // as zero for NSTRP 5 and for the flat prism.
  const RefusalCase cases[] = {
      {"TPRI32 ND 24", [&](Int u) { std::vector<double> S(48, 1.0), X(8, 2.0), Y(8), Z(8); Int e = 9; TPRI32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(), kD.data(), t.x.data(), t.y.data(), t.z.data(), 24, 1, u, 0, e); EXPECT_EQ(S[0] + X[0], 3.0) << "untouched"; return e; }, -1, " *** ERROR RETURN FROM TPRI32"},
      {"TPRI32 zero height", [&](Int u) { std::vector<double> S(48), X(8), Y(8), Z(8); Int e = 9; TPRI32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(), kD.data(), flat.x.data(), flat.y.data(), flat.z.data(), 12, 1, u, 0, e); return e; }, -3, " *** ERROR RETURN FROM TPJA30"},
      {"IPRI32 NSTRP 5", [&](Int u) { std::vector<double> S(126, 1.0), X(21), Y(21), Z(21); Int e = 9; IPRI32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(), q.x.data(), q.y.data(), q.z.data(), kD.data(), 5, 4, 1, u, 0, e); EXPECT_EQ(testing::maxAbs(S), 0.0); return e; }, -1, "THE VALUE OF NSTRP IS:5, WHILE IT SHOULD HAVE"},
      {"IPRI32 NSTRPZ 4", [&](Int u) { std::vector<double> S(126), X(21), Y(21), Z(21); Int e = 9; IPRI32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(), q.x.data(), q.y.data(), q.z.data(), kD.data(), 4, 4, 1, u, 0, e); return e; }, -1, "THE VALUE OF NSTRPZ IS:4, WHILE IT SHOULD HAVE"},
      {"IPRI32 flat", [&](Int u) { std::vector<double> S(126), X(21), Y(21), Z(21); Int e = 9; IPRI32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(), flatQ.x.data(), flatQ.y.data(), flatQ.z.data(), kD.data(), 1, 1, 1, u, 0, e); EXPECT_EQ(testing::maxAbs(S), 0.0); return e; }, -1, "*** ERROR RETURN FROM IPRI32 ***"},
  };
  expectRefusals(cases);
  // Asked for 6 points on 9 levels with the traces on, the trace shows no more points than the
  // 21 the arrays hold.
  testing::UnitCapture unit;
  // 126 = 6 * 21, the room for 21 points.
  std::vector<double> S(126), X(21), Y(21), Z(21);
  Int e = 9;
  // 6 points on 9 levels would be 54, far more than the arrays can hold.
  IPRI32(S.data(), X.data(), Y.data(), Z.data(), V.data(), 0, none.data(), none.data(), q.x.data(),
         q.y.data(), q.z.data(), kD.data(), 6, 9, 1, unit.kUnit, 2, e);
  EXPECT_EQ(e, -1);
  const auto lines = unit.lines();
  const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("STRESS POINT COORDINATES:") != std::string::npos;
  });
  // Needed before at + 1 is formed below, which would run past the end if the heading were absent.
  ASSERT_NE(at, lines.end());
  // Counts the lines after the heading that contain a number in exponent form, taken as one line
  // per point.
  const auto points = std::count_if(at + 1, lines.end(), [](const std::string& l) {
    return l.find("E+") != std::string::npos || l.find("E-") != std::string::npos;
  });
  EXPECT_LE(points, 21);
  // Without this lower bound, a trace that printed no points at all would pass the limit of 21.
  EXPECT_GT(points, 0);
}

}  // namespace
}  // namespace pelmox
