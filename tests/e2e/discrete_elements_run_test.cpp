// DiscreteElementsRun: the cantilever of three BEAS (x = 0..3, clamped at node 1, E 2.0E11,
// A 0.01, I 1.0E-5, rho 7850) with springs, masses and a general matrix element at its tip
// (tests/models/discrete_elements), checked against beam theory: a tip spring k in series with
// the beam's 3EI/L^3, the tip mass's weight mgL^3/3EI beside the self weight qL^4/8EI. Bad
// element input ends with a line naming the element and exit 2. Two point masses on springs
// give the closed-form frequencies of their eigenvalue problem.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kEI = 2.0e11 * 1.0e-5, kL = 3.0, kSpring = 2.0e5, kForce = 600.0;
constexpr double kBeam = 3.0 * kEI / (kL * kL * kL);  // tip stiffness of the cantilever
constexpr double kG = 9.81, kMass = 100.0;
constexpr double kQ = 7850.0 * 0.01 * kG;  // self weight per metre

struct Ran {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis;
};

void run(Ran& r, const std::string& model) {
  r.folder.copyModel("discrete_elements/" + model);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
}

// The fields of the first line after the first line holding HEADING whose first field is
// FIRST and that has COUNT fields; empty when there is none.
std::vector<std::string> rowAfter(const std::vector<std::string>& lis, const std::string& heading,
                                  const std::string& first, std::size_t count) {
  bool seen = false;
  for (const std::string& l : lis) {
    if (!seen) {
      seen = l.find(heading) != std::string::npos;
      continue;
    }
    const auto f = printedFields(l);
    if (f.size() == count && f[0] == first) return f;
  }
  return {};
}

// Row R (1-based) of the 6 x 6 mass matrix printed under "MASS MATRIX IN GLOBAL COORDINATE".
std::vector<double> massRow(const std::vector<std::string>& lis, int r) {
  for (std::size_t i = 0; i < lis.size(); ++i) {
    if (lis[i].find("MASS MATRIX IN GLOBAL COORDINATE") == std::string::npos) continue;
    std::vector<double> row;
    if (i + 1 + static_cast<std::size_t>(r) < lis.size())
      for (const std::string& f : printedFields(lis[i + 1 + static_cast<std::size_t>(r)])) row.push_back(std::stod(f));
    return row;
  }
  return {};
}

double value(const std::vector<std::string>& fields, std::size_t k) {
  return k < fields.size() ? std::stod(fields[k]) : std::nan("");
}

TEST(DiscreteElementsRun, TipSpringsCarryTheirShareOfTheForce) {
  const double dz = kForce / (kSpring + kBeam);
  struct Case {
    const char* model;
    int loadCase;
    std::vector<double> tip;  // DX DY DZ RX RY RZ of node 4
  };
  // RY (RZ) of the tip: the beam's end rotation under the force it carries, F_beam L^2/2EI.
  const double rot = kBeam * dz * kL * kL / (2 * kEI);
  const double free = kForce * kL * kL * kL / (3 * kEI);
  const Case cases[] = {
      {"ground_spring", 1, {0, 0, dz, 0, -rot, 0}},
      {"axial_spring", 1, {0, 0, dz, 0, -rot, 0}},
      {"matrix_spring", 1, {0, 0, dz, 0, -rot, 0}},
      {"matrix_load", 1, {0, 0, dz, 0, -rot, 0}},
      // The spring's record gives k along z; turned 90 degrees about x it acts along y.
      {"turned_spring", 1, {0, dz, 0, 0, 0, rot}},
      {"turned_spring", 2, {0, 0, free, 0, -free * 1.5 / kL, 0}},
  };
  for (const Case& c : cases) {
    Ran r;
    run(r, c.model);
    EXPECT_EQ(r.result.status, 0) << c.model << r.result.stdErr;
    EXPECT_EQ(rowMismatch(displacementRow(r.lis, 4, c.loadCase), c.tip, 1e-5,
                          std::string(c.model) + " tip, case " + std::to_string(c.loadCase)),
              "");
  }
}

TEST(DiscreteElementsRun, GroundSpringReactionsAndForce) {
  Ran r;
  run(r, "ground_spring");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "ground_spring");
  const double spring = kSpring * kForce / (kSpring + kBeam);
  // The clamp carries P - k delta and its moment (P - k delta) L.
  EXPECT_EQ(rowMismatch(reactionRow(r.lis, 1, 1), {0, 0, -(kForce - spring), 0, (kForce - spring) * kL, 0},
                        1e-5, "clamp"),
            "");
  // The ground spring's reaction W = -K V, printed to five digits.
  const auto sum = rowAfter(r.lis, "SUM OF REACTION FORCES IN GROUND SPRINGS", "1", 7);
  EXPECT_NEAR(value(sum, 3), -spring, 1e-4 * spring);
  // The spring force k delta in the spring-element print (sign by the beam convention).
  const auto force = rowAfter(r.lis, "FORCES AND MOMENTS   -    SPRING ELEMENTS", "4", 14);
  ASSERT_EQ(force.size(), 14u);
  EXPECT_EQ(force.back(), "GSPR");
  EXPECT_NEAR(std::fabs(value(force, 8)), spring, 1e-3 * spring);
}

TEST(DiscreteElementsRun, PointMassUnderGravityAndItsMassSums) {
  Ran plain, eccentric;
  run(plain, "point_mass");
  run(eccentric, "eccentric_mass");
  for (const Ran* r : {&plain, &eccentric}) {
    ASSERT_EQ(r->result.status, 0) << r->result.stdErr;
    // qL^4/8EI + mgL^3/3EI; at the clamp qL + mg and qL^2/2 + mgL.
    const double dz = kQ * std::pow(kL, 4) / (8 * kEI) + kMass * kG * std::pow(kL, 3) / (3 * kEI);
    const auto tip = displacementRow(r->lis, 4, 1);
    ASSERT_TRUE(tip.has_value());
    EXPECT_NEAR((*tip)[2], -dz, 1e-5 * dz);
    const auto clamp = reactionRow(r->lis, 1, 1);
    ASSERT_TRUE(clamp.has_value());
    const double moment = kQ * kL * kL / 2 + kMass * kG * kL;
    EXPECT_NEAR((*clamp)[2], kQ * kL + kMass * kG, 1e-5 * moment);
    EXPECT_NEAR((*clamp)[4], -moment, 1e-5 * moment);
  }
  // Mass sums about the origin: rho A L + m and the first moments rho A L^2/2 + m L.
  const double total = 7850.0 * 0.01 * kL + kMass, first = 7850.0 * 0.01 * kL * kL / 2 + kMass * kL;
  const auto m1 = massRow(plain.lis, 1), m2 = massRow(plain.lis, 2), m4 = massRow(plain.lis, 4);
  ASSERT_EQ(m1.size(), 6u);
  ASSERT_EQ(m2.size(), 6u);
  EXPECT_NEAR(m1[0], total, 1e-5 * total);
  EXPECT_NEAR(m2[5], first, 1e-5 * first);
  // The mass 0.5 above the node: M(4,4) grows by m h^2, M(1,5) by m h.
  const auto e1 = massRow(eccentric.lis, 1), e4 = massRow(eccentric.lis, 4);
  ASSERT_EQ(e1.size(), 6u);
  ASSERT_EQ(e4.size(), 6u);
  ASSERT_EQ(m4.size(), 6u);
  EXPECT_NEAR(e4[3] - m4[3], kMass * 0.25, 1e-3);
  EXPECT_NEAR(e1[4] - m1[4], kMass * 0.5, 1e-3);
}

TEST(DiscreteElementsRun, MatrixElementLoadEntersTheLoadSums) {
  Ran r;
  run(r, "matrix_load");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  const auto sums = printedLoadSums(r.lis, 1);
  ASSERT_EQ(sums.size(), 9u);
  EXPECT_EQ(sums[2], "6.0000E+02");   // Z-LOAD
  EXPECT_EQ(sums[7], "-1.8000E+03");  // Y-RMOM: r x F at x = 3
}

TEST(DiscreteElementsRun, BadElementInputNamesTheElement) {
  struct Bad {
    const char* model;
    std::vector<std::string> lines;
  };
  const Bad cases[] = {
      {"spring_too_many_freedoms",
       {" *** ERROR ***    for the one noded spring element (GSPR)",
        "     with external element no.         4",
        "     NDOF on material data record =  7 is not equal to ",
        "     the no. of dofs of the node  =  6 (on GNODE record)."}},
      {"axial_spring_mixed_nodes",
       {" *** ERROR ***    for the two noded axial spring element",
        "     with external element no.         4", "     The two nodes must have the same no. of dofs."}},
      {"contact_two_freedoms",
       {" *** ERROR *** for the contact element (CTCQ) with external element no.       1",
        "     Every node of the element must have at least 3 degrees of freedom (3 translations)."}},
  };
  for (const Bad& b : cases) {
    Ran r;
    run(r, b.model);
    EXPECT_EQ(r.result.status, 2) << b.model;
    expectOrderlyEnd(r.folder, r.result, b.model);
    for (const std::string& l : b.lines) EXPECT_TRUE(anyLineContains(r.lis, l)) << b.model << ": " << l;
    EXPECT_FALSE(r.folder.has("R1.ZUU")) << b.model;
  }
}

// Point masses m1 = 10, m2 = 20 along x, m1 on a ground spring k1 = 1.0E6 and joined to m2 by
// an axial spring k2 = 2.0E6: the roots of m1 m2 l^2 - (m2 (k1 + k2) + m1 k2) l + k1 k2 = 0.
TEST(DiscreteElementsRun, PointMassesOnSpringsVibrateAtTheClosedForm) {
  Ran r;
  run(r, "spring_mass_modes");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  const double k1 = 1.0e6, k2 = 2.0e6, m1 = 10.0, m2 = 20.0;
  const double a = m1 * m2, b = m2 * (k1 + k2) + m1 * k2, c = k1 * k2;
  const double d = std::sqrt(b * b - 4 * a * c);
  const auto lambda = tableEigenvalues(r.lis);
  ASSERT_EQ(lambda.size(), 2u);
  EXPECT_NEAR(lambda[0] / ((b - d) / (2 * a)), 1.0, 1e-6);
  EXPECT_NEAR(lambda[1] / ((b + d) / (2 * a)), 1.0, 1e-6);
}

// The contact element between two coincident 2 x 2 faces (the first clamped, the second free to
// move along Z only), 3 x 3 points, springs of 1.0E6 per area: 4000 spread over the second face
// as a uniform pressure (-1/12 at the corners, 1/3 at the midsides) lifts every node of it by
// p / k = 1000 / 1.0E6.
TEST(DiscreteElementsRun, ContactElementCarriesAUniformPressure) {
  Ran r;
  run(r, "contact_element");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  for (int node = 9; node <= 16; ++node) {
    const auto d = displacementRow(r.lis, node, 1);
    ASSERT_TRUE(d.has_value()) << node;
    ASSERT_EQ(d->size(), 3u) << node;
    EXPECT_EQ((*d)[0], 0.0) << node;
    EXPECT_EQ((*d)[1], 0.0) << node;
    EXPECT_NEAR((*d)[2], 1.0e-3, 1e-9) << node;
  }
}

}  // namespace
}  // namespace pelmox::e2e
