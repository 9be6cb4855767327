// BeamLoadsRun: whole runs of beams under span loads, self weight and temperature
// (tests/models/beam_span_loads), checked against closed forms of beam theory with
// E = 2.0E11, I = 1.0E-5 (EI = 2.0E6), A = 0.01, rho = 7850, alpha = 1.2E-5; and runs with bad
// span-load input. Values are compared as printed (displacements 1PE12.5, beam forces 1PE10.3,
// load sums 1PE12.4); a leading "|" compares the magnitude where the sign is the print's
// convention.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

std::vector<std::string> fields(const std::string& line) { return printedFields(line); }

// Whether printed value GOT matches WANT ("|x": GOT without its sign is x).
bool sameValue(std::string got, std::string want) {
  if (!want.empty() && want[0] == '|') {
    want.erase(0, 1);
    if (!got.empty() && got[0] == '-') got.erase(0, 1);
  }
  return got == want;
}

// The printed results of one run.
class Printed {
 public:
  explicit Printed(std::vector<std::string> lis) : lis_(std::move(lis)) {}
  // DX..RZ of NODE in load case LC (empty when not printed).
  std::vector<std::string> displacement(int node, int lc) const {
    static const std::regex nodeLine(R"(^\s+(\d+)\s+\S+E\S+\s+\S+E\S+\s+\S+E\S+\s*$)");
    int current = 0;
    for (const std::string& l : lis_) {
      std::smatch m;
      if (std::regex_match(l, m, nodeLine)) current = std::stoi(m[1]);
      const auto f = fields(l);
      if (current == node && f.size() == 8 && f[0] == "LOADCASE" && f[1] == std::to_string(lc))
        return {f.begin() + 2, f.end()};
    }
    return {};
  }
  // PX..MZ of ELEMENT, load case LC, point P (1 end 1, 2 middle, 3 end 2) of the beam forces.
  std::vector<std::string> beamForces(int element, int lc, int p) const {
    for (const std::string& l : lis_) {
      const auto f = fields(l);
      if (f.size() < 10 || f.back() != "BEAS") continue;
      if (f[0] == std::to_string(element) && f[1] == std::to_string(lc) && f[2] == std::to_string(p))
        return {f.end() - 7, f.end() - 1};
    }
    return {};
  }
  // The nine load sums of load case LC (X-LOAD .. Z-RMOM).
  std::vector<std::string> loadSums(int lc) const { return printedLoadSums(lis_, lc); }
  bool has(const std::string& text) const { return anyLineContains(lis_, text); }

 private:
  std::vector<std::string> lis_;
};

// Expected values: (column 0-based, printed value) pairs of one printed row.
using Row = std::vector<std::pair<int, std::string>>;
void expectRow(const std::vector<std::string>& got, const Row& want, const std::string& what) {
  ASSERT_FALSE(got.empty()) << what << ": not printed";
  for (const auto& [k, v] : want)
    EXPECT_TRUE(sameValue(got[static_cast<std::size_t>(k)], v))
        << what << " column " << k << ": " << got[static_cast<std::size_t>(k)] << " for " << v;
}

struct Check {
  enum Kind { Displacement, BeamForce, LoadSum } kind;
  int a, b, c;  // node, case / element, case, point / case
  Row values;
};

struct Case {
  const char* model;
  std::vector<Check> checks;
};

// q = 1000 N/m downwards on L = 4; x = 2 is node 3, the middle of element 2 is x = 1.5.
const Case kCases[] = {
    {"simply_supported",  // 5qL^4/384EI, qL^2/8; the consistent end moments cancel
     {{Check::Displacement, 3, 1, 0, {{2, "-1.66667E-03"}}},
      {Check::BeamForce, 2, 1, 3, {{4, "|2.000E+03"}}},
      {Check::BeamForce, 1, 1, 1, {{2, "|2.000E+03"}}},
      {Check::LoadSum, 1, 0, 0, {{2, "-4.0000E+03"}, {4, "0.0000E+00"}, {7, "8.0000E+03"}}}}},
    {"fixed_fixed",  // qL^4/384EI, qL^2/12 at the ends, qL^2/24 in the middle, qL/2
     {{Check::Displacement, 3, 1, 0, {{2, "-3.33333E-04"}}},
      {Check::BeamForce, 1, 1, 1, {{2, "|2.000E+03"}, {4, "|1.333E+03"}}},
      {Check::BeamForce, 4, 1, 3, {{2, "|2.000E+03"}, {4, "|1.333E+03"}}},
      {Check::BeamForce, 2, 1, 3, {{4, "|6.667E+02"}}}}},
    {"propped_hinge",  // hinge at x = L: 5qL/8 and qL^2/8 at the clamp, 3qL/8 and no moment
     {{Check::BeamForce, 1, 1, 1, {{2, "|2.500E+03"}, {4, "|2.000E+03"}}},
      {Check::BeamForce, 4, 1, 3, {{2, "|1.500E+03"}, {4, "0.000E+00"}}}}},
    {"self_weight",  // q = rho A g = 770.085 on L = 3: qL^4/8EI, qL^3/6EI, qL, qL^2/2
     {{Check::Displacement, 4, 1, 0, {{2, "-3.89856E-03"}, {4, "|1.73269E-03"}}},
      {Check::BeamForce, 1, 1, 1, {{2, "|2.310E+03"}, {4, "|3.465E+03"}}},
      {Check::LoadSum, 1, 0, 0, {{2, "-2.3103E+03"}}}}},
    {"temperature",  // clamped 1-2-3: both beams heated 100 (EA alpha dT), beam 1 only (alpha dT L/2)
     {{Check::Displacement, 2, 1, 0, {{0, "0.00000E+00"}}},
      {Check::Displacement, 2, 2, 0, {{0, "6.00000E-04"}}},
      {Check::BeamForce, 1, 1, 2, {{0, "|2.400E+06"}}},
      {Check::BeamForce, 2, 1, 2, {{0, "|2.400E+06"}}},
      {Check::BeamForce, 1, 2, 2, {{0, "|1.200E+06"}}},
      {Check::BeamForce, 2, 2, 2, {{0, "|1.200E+06"}}},
      {Check::LoadSum, 1, 0, 0, {{0, "0.0000E+00"}, {2, "0.0000E+00"}}},
      {Check::LoadSum, 2, 0, 0, {{0, "0.0000E+00"}}}}},
    // Cantilever of 1 m: case 1 q = 1000 from x = 0.25 to 0.5, tip deflection
    // q/(6EI) int_0.25^0.5 x^2(3 - x) dx = 7.89388E-06; case 2 q = 1000 + 2000x,
    // int_0^1 q x^2 (3 - x) dx / 6EI = 1.54167E-04; totals q(BE - L1 - L2) and (q1 + q2)BE/2.
    {"partial_linear",
     {{Check::Displacement, 2, 1, 0, {{2, "-7.89388E-06"}}},
      {Check::Displacement, 2, 2, 0, {{2, "-1.54167E-04"}}},
      {Check::LoadSum, 1, 0, 0, {{2, "-2.5000E+02"}}},
      {Check::LoadSum, 2, 0, 0, {{2, "-2.0000E+03"}}}}},
};

TEST(BeamLoadsRun, ClosedFormsOfSpanLoadsSelfWeightAndTemperature) {
  for (const Case& c : kCases) {
    RunFolder run;
    run.copyModel(std::string("beam_span_loads/") + c.model);
    const RunResult r = runPelmox(run, {}, {}, 300);
    EXPECT_EQ(r.status, 0) << c.model << r.stdErr;
    const Printed p(run.lines("PELMOX.LIS"));
    for (const Check& k : c.checks) {
      const std::string what = std::string(c.model) + " " + std::to_string(k.a) + "/" +
                               std::to_string(k.b) + "/" + std::to_string(k.c);
      switch (k.kind) {
        case Check::Displacement: expectRow(p.displacement(k.a, k.b), k.values, what + " displacement"); break;
        case Check::BeamForce: expectRow(p.beamForces(k.a, k.b, k.c), k.values, what + " beam force"); break;
        case Check::LoadSum: expectRow(p.loadSums(k.a), k.values, what + " load sum"); break;
      }
    }
  }
}

// The clamps carry the span loads by statics (q = 1000 N/m on L = 4): fixed at both ends qL/2
// and qL^2/12; a hinge at x = L makes a propped cantilever, 5qL/8 and qL^2/8 at the clamp. The
// loads of the beams' end nodes on the clamp go into the reactions with their sign (K u - f).
TEST(BeamLoadsRun, ReactionsCarryTheSpanLoads) {
  const double q = 1000, L = 4;
  struct Support {
    const char* model;
    int node;
    std::vector<double> reaction;  // X Y Z RX RY RZ
  };
  const Support kSupports[] = {
      {"fixed_fixed", 1, {0, 0, q * L / 2, 0, -q * L * L / 12, 0}},
      {"propped_hinge", 1, {0, 0, 5 * q * L / 8, 0, -q * L * L / 8, 0}},
  };
  for (const Support& s : kSupports) {
    RunFolder run;
    run.copyModel(std::string("beam_span_loads/") + s.model);
    const RunResult r = runPelmox(run, {}, {}, 300);
    EXPECT_EQ(r.status, 0) << s.model << r.stdErr;
    EXPECT_EQ(rowMismatch(reactionRow(run.lines("PELMOX.LIS"), s.node, 1), s.reaction, 1e-5,
                          std::string(s.model) + " node " + std::to_string(s.node)),
              "");
  }
}

TEST(BeamLoadsRun, BadSpanLoadInput) {
  struct Bad {
    const char* model;
    int status;
    std::vector<std::string> lines;
    bool results;  // a results file is written
  };
  const Bad cases[] = {
      {"element_out_of_range", 2,
       {"     Internal element no. given on load record      2",
        "     exceeds the total no. of elements      1", " *** ERROR on Input Load Record ***   (BELOAD1)"},
       false},
      {"line_moment", 2,
       {"     Line moments or concentrated moments are not implemented for 2-n beam element (BEAS)."},
       false},
      // L1 + L2 = 1.25 on a 1 m beam: the load is left out, the second (whole-beam) one stays.
      {"load_outside", 0,
       {" *** WARNING *** Load input is wrong in the T- or L-file for element      1 loadcase     1",
        "     The load is set to zero"},
       true},
  };
  for (const Bad& b : cases) {
    RunFolder run;
    run.copyModel(std::string("beam_span_loads/") + b.model);
    const RunResult r = runPelmox(run, {}, {}, 300);
    EXPECT_EQ(r.status, b.status) << b.model;
    const Printed p(run.lines("PELMOX.LIS"));
    for (const std::string& l : b.lines) EXPECT_TRUE(p.has(l)) << b.model << ": " << l;
    EXPECT_EQ(run.has("R1.ZUU"), b.results) << b.model;
    if (b.results) expectRow(p.loadSums(1), {{2, "-1.0000E+03"}}, std::string(b.model) + " load sum");
  }
}

}  // namespace
}  // namespace pelmox::e2e
