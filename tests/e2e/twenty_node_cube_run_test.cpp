// Whole runs of the unit cube of 2 x 2 x 2 twenty-node bricks as the whole-run benchmark's
// writer makes it (scripts/bench-ccx: its mesh of 81 nodes, the IHEX node order, the base's
// supports and the top face's consistent nodal forces), E 2.1e11, nu 0.3, under a uniform
// traction sigma = 4.2e8 on its top face (eps = sigma / E = 2e-3). The decks are the writer's
// own output (tests/models/solids/ihex_cube8_rollers and ihex_cube8_clamped); displacements
// are read from the print file, loads and coordinates from the deck.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kE = 2.1e11, kNu = 0.3, kSigma = 4.2e8, kEps = kSigma / kE;

// The words of every card NAME of the deck LINES: an 8-column name, then fields of 16 columns,
// continued on lines whose name columns are blank.
std::vector<std::vector<double>> deckCards(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::vector<double>> cards;
  bool inside = false;
  for (const std::string& l : lines) {
    const bool continued = l.compare(0, 8, std::string(8, ' ')) == 0;
    if (!continued) {
      inside = l.compare(0, 8, (name + std::string(8, ' ')).substr(0, 8)) == 0;
      if (inside) cards.emplace_back();
    }
    if (!inside) continue;
    for (std::size_t at = 8; at + 16 <= l.size(); at += 16) cards.back().push_back(std::stod(l.substr(at, 16)));
  }
  return cards;
}

struct CubeRun {
  ModelRun run;
  std::map<int, std::vector<double>> at, moved;  // node -> X Y Z, DX DY DZ
  std::map<int, double> fz;                       // top node -> its Z force
};

void runCube(CubeRun& c, const std::string& model) {
  runModel(c.run, "solids/" + model);
  ASSERT_EQ(c.run.result.status, 0) << c.run.result.stdErr;
  const auto deck = c.run.folder.lines("T1.FEM");
  for (const auto& w : deckCards(deck, "GCOORD")) c.at[static_cast<int>(w[0])] = {w[1], w[2], w[3]};
  for (const auto& w : deckCards(deck, "BNLOAD")) c.fz[static_cast<int>(w[4])] += w[8];
  ASSERT_EQ(c.at.size(), 81u);
  std::vector<int> nodes;
  for (const auto& [n, x] : c.at) nodes.push_back(n);
  const auto rows = displacementRows(c.run.lis, nodes, 1);
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    ASSERT_TRUE(rows[k].has_value()) << "node " << nodes[k];
    c.moved[nodes[k]] = *rows[k];
  }
}

TEST(TwentyNodeCube, RollerBaseGivesTheUniformStrainAtEveryNode) {
  // The base free to contract (w held on it, u on its edge x = 0, v on y = 0): the exact field
  // u = -nu eps x, v = -nu eps y, w = eps z is quadratic-exact in the bricks and the forces are
  // its consistent tractions, so it is the discrete solution at corner, mid-side and inner
  // nodes alike (printed to six digits).
  CubeRun c;
  runCube(c, "ihex_cube8_rollers");
  double total = 0.0;
  for (const auto& [n, f] : c.fz) total += f;
  EXPECT_NEAR(total, kSigma, 1e-6 * kSigma) << "the traction's resultant";
  for (const auto& [n, x] : c.at) {
    const auto& d = c.moved[n];
    EXPECT_NEAR(d[0], -kNu * kEps * x[0], 1e-9) << n;
    EXPECT_NEAR(d[1], -kNu * kEps * x[1], 1e-9) << n;
    EXPECT_NEAR(d[2], kEps * x[2], 1e-9) << n;
  }
}

TEST(TwentyNodeCube, ClampedBaseLiesBetweenTheConfinedAndTheFreeColumn) {
  // Clamped base, same forces f (resultant F = sigma, all on the top z = 1). Compliance bounds
  // of the discrete solution u, by the minimum of the potential energy: holding the base only
  // removes freedoms from the roller model, whose compliance is F eps, so f.u <= F eps; the
  // confined field (0, 0, a z) is one of the clamped model's fields, with the strain energy
  // a^2 E_oed / 2 integrated exactly, so f.u >= F sigma / E_oed, E_oed = E (1 - nu) /
  // ((1 + nu)(1 - 2 nu)). The mean top displacement f.u / F lies between 1.4857e-3 and 2e-3.
  CubeRun c;
  runCube(c, "ihex_cube8_clamped");
  double fu = 0.0, total = 0.0;
  for (const auto& [n, f] : c.fz) {
    fu += f * c.moved[n][2];
    total += f;
  }
  const double oedometric = kE * (1 - kNu) / ((1 + kNu) * (1 - 2 * kNu));
  const double mean = fu / total;
  EXPECT_GT(mean, kSigma / oedometric);
  EXPECT_LT(mean, kEps);
  for (const auto& [n, x] : c.at)
    if (x[2] == 0.0) {
      EXPECT_EQ(c.moved[n], (std::vector<double>{0.0, 0.0, 0.0})) << "base node " << n;
    }
  // Along the centre line w grows from the base: the top face's centre above the centre of
  // the mid-height plane, that above 0.
  int centre = 0, middle = 0;
  for (const auto& [n, x] : c.at) {
    if (x[0] == 0.5 && x[1] == 0.5 && x[2] == 1.0) centre = n;
    if (x[0] == 0.5 && x[1] == 0.5 && x[2] == 0.5) middle = n;
  }
  ASSERT_GT(centre * middle, 0);
  EXPECT_GT(c.moved[centre][2], c.moved[middle][2]);
  EXPECT_GT(c.moved[middle][2], 0.0);
}

}  // namespace
}  // namespace pelmox::e2e
