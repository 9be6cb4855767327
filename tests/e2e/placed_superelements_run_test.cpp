// Whole static runs of hierarchies whose subelements are placed by a GELMNT2 matrix A other than
// the identity (x_sub = A·x_super, a trans element between the copy and its superelement),
// beside the same structures in one piece, their coordinates turned (tests/models/
// placed_superelements). Beams: BEAS, E = 2.0E11, I = 1.0E-5, area 1.0E-2, two load cases.
// - jacket: one leg of 8 beams (foot (4, 0, 0) clamped, kink (2, 1, 4) loaded in case 1, apex
//   (0, 0, 8) retained and loaded in case 2, both with a moment) placed at 0, 90, 180 and 270
//   degrees about z and mirrored in the planes y = 0 (diagonal A) and x = y (A swaps x and y),
//   the six legs joined at the apex;
// - quarter_turn and mirror: a clamped piece of 2 beams (x 0..2) and a loaded piece of 6 beams
//   (x 2..8) placed by a quarter turn about x (A's columns (1,0,0), (0,0,-1), (0,1,0)) or by
//   the mirror diag(-1, 1, 1);
// - three_level: an arm of 9 beams from the origin, loaded at two inner nodes; a tripod (level
//   2) places it along x, y and z, and the top places the tripod as it is and turned onto -y,
//   -x, -z (A = [0 -1 0; -1 0 0; 0 0 -1]), clamping five arm ends (the -z arm hangs free).
// The one-piece models hold every beam at x_super = Aᵀ·x_sub with its loads turned: forces as
// vectors (Aᵀ·f) and moments as pseudo-vectors (det A·Aᵀ·m), so that a mirrored copy is the
// mirror image of its T-file. A copy's results are those of the one-piece model at its nodes
// seen from its own axes: translations and forces A·u, rotations and moments det A·A·θ (a
// mirror turns the handedness of rotations); for a copy of a copy, A is the product of its
// placements.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;  // by rows

constexpr Matrix kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

Matrix product(const Matrix& a, const Matrix& b) {
  Matrix c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

double determinant(const Matrix& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// A of a copy turned Q quarter turns about z (x_super = R·x_sub, A = Rᵀ).
Matrix quarterTurnsAboutZ(int q) {
  const double c[] = {1, 0, -1, 0}, s[] = {0, 1, 0, -1};
  return {{{c[q], s[q], 0}, {-s[q], c[q], 0}, {0, 0, 1}}};
}

// A first-level copy: its results file, A from the structure's axes to its own, and for each of
// its nodes 1, 2, ... the node of the one-piece model.
struct Placement {
  std::string file;
  Matrix A;
  std::vector<int> nodes;
};

// (record name, load case, node) -> the six values of an RVNODDIS (words 6 to 11) or RVNODREA
// (words 7 to 12) record.
using Results = std::map<std::tuple<std::string, int, int>, std::array<double, 6>>;

Results readResults(const RunFolder& folder, const std::string& file) {
  Results out;
  for (const auto& r : storedRecords((folder.path() / file).string())) {
    const bool dis = r.name == "RVNODDIS", rea = r.name == "RVNODREA";
    const std::size_t first = dis ? 5 : 6;
    if (!(dis || rea) || r.words.size() < first + 6) continue;
    auto& v = out[{r.name, int(std::lround(r.words[1])), int(std::lround(r.words[2]))}];
    for (std::size_t i = 0; i < 6; ++i) v[i] = r.words[first + i];
  }
  return out;
}

// The six values V of a node equal EXPECTED, single precision as stored: each component of a
// turned vector is formed from the three of the other frame, so a component is bounded by 2^-24
// of the sum of the magnitudes of its triple (translations or rotations) in both.
void expectSameTriples(const std::array<double, 6>& v, const std::array<double, 6>& expected, const std::string& at) {
  for (int triple = 0; triple < 2; ++triple) {
    double magnitudes = 0;
    for (int i = 3 * triple; i < 3 * triple + 3; ++i) magnitudes += std::fabs(v[i]) + std::fabs(expected[i]);
    for (int i = 3 * triple; i < 3 * triple + 3; ++i)
      EXPECT_NEAR(v[i], expected[i], std::ldexp(magnitudes, -24)) << at << " value " << i + 1;
  }
}

// Every displacement and reaction of the copy P equals the one-piece model's at its node, seen
// from the copy's axes.
void expectPlacedResults(const Results& copy, const Results& whole, const Placement& p, const std::string& where) {
  const double sign = determinant(p.A);
  for (int ires = 1; ires <= 2; ++ires)
    for (std::size_t n = 1; n <= p.nodes.size(); ++n)
      EXPECT_EQ(copy.count({"RVNODDIS", ires, int(n)}), 1u) << where << ": no displacements, case " << ires
                                                             << " node " << n;
  for (const auto& [key, v] : copy) {
    const auto& [name, ires, node] = key;
    const std::string at = where + ": " + name + " case " + std::to_string(ires) + " node " + std::to_string(node);
    ASSERT_GE(node, 1) << at;
    ASSERT_LE(node, int(p.nodes.size())) << at;
    const auto twin = whole.find({name, ires, p.nodes[std::size_t(node - 1)]});
    ASSERT_NE(twin, whole.end()) << at;
    std::array<double, 6> expected{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        expected[i] += p.A[i][j] * twin->second[j];
        expected[3 + i] += sign * p.A[i][j] * twin->second[3 + j];
      }
    expectSameTriples(v, expected, at);
  }
}

std::vector<int> range(int first, int count, std::vector<int> before = {}) {
  for (int k = 0; k < count; ++k) before.push_back(first + k);
  return before;
}

struct Model {
  const char* name;
  std::vector<Placement> placements;
  std::vector<std::string> generated;  // FOR007 lines of the trans elements made
};

std::vector<Model> models() {
  const Matrix mirrorY = {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  const Matrix swapXY = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
  const Matrix turnX = {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
  const Matrix mirrorX = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // Jacket: leg k has the one-piece nodes 8k + 1 .. 8k + 8 and the apex 49.
  std::vector<Placement> jacket;
  const char* legFiles[] = {"R1H2.ZUU", "R1H9.ZUU", "R1H10.ZUU", "R1H11.ZUU", "R1H12.ZUU", "R1H13.ZUU"};
  for (int k = 0; k < 6; ++k)
    jacket.push_back({legFiles[k], k < 4 ? quarterTurnsAboutZ(k) : k == 4 ? mirrorY : swapXY, range(8 * k + 1, 8)});
  for (auto& leg : jacket) leg.nodes.push_back(49);
  // Three levels: arm k of tripod j, A = A_k·A_j, has the origin 1 and the nodes 9(3j + k) + 2
  // .. 9(3j + k) + 10 of the one piece.
  const Matrix tripod[] = {kIdentity, quarterTurnsAboutZ(1), {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}};
  const Matrix top[] = {kIdentity, {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}};
  const char* armFiles[] = {"R1H4.ZUU", "R1H9.ZUU", "R1H10.ZUU", "R1H11.ZUU", "R1H17.ZUU", "R1H18.ZUU"};
  std::vector<Placement> arms;
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 3; ++k)
      arms.push_back({armFiles[3 * j + k], product(tripod[k], top[j]), range(9 * (3 * j + k) + 2, 9, {1})});
  return {
      {"jacket", jacket, {"SUBELEMENT NO     2", "SUBELEMENT NO     5", "SUBELEMENT NO     6"}},
      {"quarter_turn", {{"R1H2.ZUU", kIdentity, {1, 2, 3}}, {"R2H5.ZUU", turnX, range(3, 7)}}, {"SUBELEMENT NO     2"}},
      {"mirror", {{"R1H2.ZUU", kIdentity, {1, 2, 3}}, {"R2H5.ZUU", mirrorX, range(3, 7)}}, {"SUBELEMENT NO     2"}},
      {"three_level", arms, {"SUBELEMENT NO     2", "SUBELEMENT NO     3"}},
  };
}

// Runs MODEL of placed_superelements with ROUTE (a SOLM card or nothing) after its title.
void runPlaced(ModelRun& r, const std::string& model, const std::string& route) {
  r.folder.copyModel("placed_superelements/" + model);
  std::string inp = r.folder.text("PELMOX.INP");
  inp.insert(inp.find('\n') + 1, route);
  r.folder.write("PELMOX.INP", inp);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.log = r.folder.lines("KELDAT.MLG");
}

void expectCompleted(const ModelRun& r, const std::string& where) {
  EXPECT_EQ(r.result.status, 0) << where << "\n" << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED")) << where;
  EXPECT_FALSE(anyLineContains(r.log, "COMPLETED WITH ERRORS")) << where;
  for (const auto* lines : {&r.lis, &r.mnt})
    for (const char* bad : {"ERROR RETURN", "Attempt to read outside", "NOT AVAILABLE"})
      EXPECT_FALSE(anyLineContains(*lines, bad)) << where << ": " << bad;
}

// Every placement runs, by the default route and the multifrontal solver, and gives the
// structure in one piece: four rotations and two mirrors of one leg, a quarter turn and a mirror
// of a 6-beam piece, and three levels of 9-beam arms whose middle level turns its own copies
// again under a turned top.
TEST(PlacedSuperelements, CopiesGiveTheOnePieceStructureSeenFromTheirAxes) {
  for (const auto& m : models()) {
    ModelRun whole;
    runPlaced(whole, std::string(m.name) + "_one_piece", "");
    expectCompleted(whole, std::string(m.name) + "_one_piece");
    const Results plain = readResults(whole.folder, "R1.ZUU");
    ASSERT_FALSE(plain.empty()) << m.name;
    for (const std::string route : {"", "SOLM    1\n"}) {
      const std::string where = std::string(m.name) + (route.empty() ? "" : " SOLM 1");
      ModelRun r;
      runPlaced(r, m.name, route);
      expectCompleted(r, where);
      if (!route.empty()) {
        EXPECT_TRUE(anyLineContains(r.mnt, "QFX_INIT Multifront equation solver initialized.")) << where;
      }
      for (const auto& line : m.generated)
        EXPECT_TRUE(anyLineContains(r.mnt, " FOR " + line)) << where << ": no trans element for " << line;
      for (const auto& p : m.placements)
        expectPlacedResults(readResults(r.folder, p.file), plain, p, where + " " + p.file);
    }
  }
}

// The placed 6-beam piece seen from its own axes is the tip of a cantilever of 8 m clamped at
// its origin, along +x when turned about x and along -x when mirrored in x. Euler-Bernoulli
// closed forms (exact at the nodes of beam elements; E = 2.0E11, I = 1.0E-5, G = E/2.6, J =
// 2.0E-5): case 1 Fz = 600: DZ = PL³/3EI = 5.12E-2, RY = ∓PL²/2EI = ∓9.6E-3; case 2 Fy = 400
// and Mx = 50: DY = QL³/3EI = 3.41333E-2, RZ = ±QL²/2EI = ±6.4E-3, RX = ML/GJ = 2.6E-4 (upper
// signs along +x). So the copy's loads act in its own axes, and the mirror turns the sense of
// the bending rotations but not that of the torsion about the mirrored axis.
TEST(PlacedSuperelements, PlacedPieceTipsFollowBeamTheoryInTheirOwnAxes) {
  constexpr double L = 8, EI = 2.0e11 * 1.0e-5, GJ = 2.0e11 / 2.6 * 2.0e-5;
  for (const auto& [model, along] : {std::pair{"quarter_turn", 1.0}, std::pair{"mirror", -1.0}})
    for (const std::string route : {"", "SOLM    1\n"}) {
      const std::string where = std::string(model) + (route.empty() ? "" : " SOLM 1");
      ModelRun r;
      runPlaced(r, model, route);
      expectCompleted(r, where);
      const Results tip = readResults(r.folder, "R2H5.ZUU");
      const std::array<double, 6> expected[] = {
          {0, 0, 600 * L * L * L / (3 * EI), 0, -along * 600 * L * L / (2 * EI), 0},
          {0, 400 * L * L * L / (3 * EI), 0, 50 * L / GJ, 0, along * 400 * L * L / (2 * EI)}};
      for (int ires = 1; ires <= 2; ++ires) {
        const auto hit = tip.find({"RVNODDIS", ires, 7});
        ASSERT_NE(hit, tip.end()) << where << " case " << ires;
        expectSameTriples(hit->second, expected[ires - 1], where + " tip, case " + std::to_string(ires));
      }
    }
}

}  // namespace
}  // namespace pelmox::e2e
