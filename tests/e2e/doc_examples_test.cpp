// The decks of the input manual (docs/input.md) run as the manual prints them. A deck is a
// fenced block whose info string names the file and the example ("PELMOX.INP example=cantilever",
// with "from=<folder>" for the other files of an examples/ folder and "run=2" for a second run
// in the same folder); every example is run and one number or line of it is checked against the
// closed form the manual quotes. Every example of the manual has its check here, and every check
// its example.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

struct DeckFile {
  std::string name, text;
  int run = 1;
};
struct DocExample {
  std::string from;  // examples/ folder of the other files, "" when the manual prints all
  std::vector<DeckFile> files;
};

// The value of KEY=... among the words of an info string, "" when absent.
std::string attribute(const std::vector<std::string>& words, const std::string& key) {
  for (const std::string& w : words)
    if (w.rfind(key + "=", 0) == 0) return w.substr(key.size() + 1);
  return "";
}

// The examples of the manual PAGE, by name, their files in the order printed.
std::map<std::string, DocExample> manualExamples(const std::filesystem::path& page) {
  std::map<std::string, DocExample> out;
  std::ifstream in(page);
  std::string line;
  while (std::getline(in, line)) {
    // An opening fence: three backquotes and the info string, whose first word is a file name.
    if (line.rfind("```", 0) != 0 || line.size() == 3 || line[3] == '`' || line[3] == ' ') continue;
    std::istringstream info(line.substr(3));
    std::vector<std::string> words;
    for (std::string w; info >> w;) words.push_back(w);
    const std::string name = attribute(words, "example");
    DeckFile file{words[0], "", 1};
    while (std::getline(in, line) && line.rfind("```", 0) != 0) file.text += line + "\n";
    if (name.empty()) continue;
    if (const std::string run = attribute(words, "run"); !run.empty()) file.run = std::stoi(run);
    DocExample& e = out[name];
    if (const std::string from = attribute(words, "from"); !from.empty()) e.from = from;
    e.files.push_back(file);
  }
  return out;
}

struct Outcome {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis;
};

// Runs EXAMPLE as a user would: the files of its folder, then each run's decks and pelmox.
void runExample(Outcome& o, const DocExample& example) {
  if (!example.from.empty()) o.folder.copyExample(example.from);
  int last = 1;
  for (const DeckFile& f : example.files) last = std::max(last, f.run);
  for (int run = 1; run <= last; ++run) {
    for (const DeckFile& f : example.files)
      if (f.run == run) o.folder.write(f.name, f.text);
    o.result = runPelmox(o.folder, {}, {}, 120);
    if (o.result.status != 0) break;
  }
  o.lis = o.folder.lines("PELMOX.LIS");
}

constexpr double kPi = std::numbers::pi;

// Relative agreement of a printed VALUE (six digits) with the closed form TRUTH.
void expectClose(double value, double truth, double relative, const std::string& what) {
  EXPECT_NEAR(value / truth, 1.0, relative) << what << ": " << value << " against " << truth;
}

// The translations DX, DY, DZ of NODE in load case LC agree with TRUTH.
void expectTranslations(const Outcome& o, int node, int lc, const std::array<double, 3>& truth) {
  const auto u = displacementRow(o.lis, node, lc);
  ASSERT_TRUE(u.has_value()) << "node " << node << " load case " << lc;
  const char* names[3] = {"DX", "DY", "DZ"};
  for (std::size_t k = 0; k < 3; ++k) expectClose((*u)[k], truth[k], 1e-5, names[k]);
}

TEST(DocExamples, EveryDeckOfTheInputManualRunsToItsClosedForm) {
  const auto examples = manualExamples(guidePage("input.md"));
  ASSERT_FALSE(examples.empty()) << guidePage("input.md");
  // Clamped beam of 8.2 and 8.3: f1 = (b1 L)^2 / (2 pi L^2) sqrt(EI / rho A), b1 L = 1.8751041.
  const double clampedF1 = std::pow(1.8751041, 2) / (2 * kPi * 9.0) * std::sqrt(2.0e6 / (7850 * 1.0e-2));
  const auto hertz = [](double lambda) { return std::sqrt(lambda) / (2 * kPi); };
  // The mass on a spring of 100 N/m under a step force F, trapezoidal rule with step 0.01 s:
  // x_n = F/100 (1 - cos n phi), tan(phi / 2) = 0.05, at n = 25 (0.25 s), as printed.
  const auto stepResponse = [](double force) {
    char text[16];
    std::snprintf(text, sizeof text, "%.5E", force / 100 * (1 - std::cos(25 * 2 * std::atan(0.05))));
    return std::string(text);
  };
  const std::map<std::string, std::function<void(const Outcome&)>> checks = {
      {"cantilever",
       [](const Outcome& o) {
         // Tip deflection PL^3/3EI, P 1000, L 2, E 2.1E11, I 8.3333333E-6.
         const auto tip = displacementRow(o.lis, 3, 1);
         ASSERT_TRUE(tip.has_value());
         expectClose((*tip)[2], 1000 * 8 / (3 * 2.1e11 * 8.3333333e-6), 1e-5, "tip DZ");
       }},
      {"combination",
       [](const Outcome& o) {
         // Twice (1000 N in Z + 500 N in Y) at the tip: 2 PL^3/3EI in each direction.
         const auto tip = displacementRow(o.lis, 3, 1);
         ASSERT_TRUE(tip.has_value());
         const double unit = 8 / (3 * 2.1e11 * 8.3333333e-6);
         expectClose((*tip)[2], 2 * 1000 * unit, 1e-5, "tip DZ");
         expectClose((*tip)[1], 2 * 500 * unit, 1e-5, "tip DY");
       }},
      {"result-selection",
       [](const Outcome& o) {
         // SELN 3 and SELE 2: node 2 is not printed; the tip still deflects PL^3/3EI.
         const auto tip = displacementRow(o.lis, 3, 1);
         ASSERT_TRUE(tip.has_value());
         expectClose((*tip)[2], 1000 * 8 / (3 * 2.1e11 * 8.3333333e-6), 1e-5, "tip DZ");
         EXPECT_FALSE(displacementRow(o.lis, 2, 1).has_value()) << "node 2 is not selected";
         EXPECT_TRUE(displacementRow(o.lis, 1, 1).has_value()) << "node 1 is always printed";
       }},
      {"rigid-acceleration",
       [](const Outcome& o) {
         // A uniform 10 m/s^2 in +Z: q = -rho A a = -785 N/m, tip deflection q L^4 / 8EI.
         const auto tip = displacementRow(o.lis, 3, 3);
         ASSERT_TRUE(tip.has_value());
         expectClose((*tip)[2], -7850 * 0.01 * 10 * 16 / (8 * 2.1e11 * 8.3333333e-6), 1e-5, "tip DZ");
       }},
      {"nodal-acceleration",
       [](const Outcome& o) {
         // 10 m/s^2 in +Z at every node: the same uniform q = -rho A a = -785 N/m, q L^4 / 8EI.
         const auto tip = displacementRow(o.lis, 3, 3);
         ASSERT_TRUE(tip.has_value());
         expectClose((*tip)[2], -7850 * 0.01 * 10 * 16 / (8 * 2.1e11 * 8.3333333e-6), 1e-5, "tip DZ");
       }},
      {"anisotropic-cube",
       [](const Outcome& o) {
         // sigma_x = 1 on a free cube: D eps = (1, 0, 0) with the normal block
         // [[4, 1, 0.8], [1, 3, 1.5], [0.8, 1.5, 5]]; Cramer's rule, det 46.48, cofactors of
         // row 1: 12.75, -3.8, -0.9. The unit cube's far corner moves by the strains.
         expectTranslations(o, 7, 1, {12.75 / 46.48, -3.8 / 46.48, -0.9 / 46.48});
       }},
      {"pipe-section",
       [](const Outcome& o) {
         // A tube D 0.2, d 0.18: I = pi (D^4 - d^4) / 64, tip deflection PL^3/3EI, P 1000, L 2.
         const double I = kPi * (std::pow(0.2, 4) - std::pow(0.18, 4)) / 64;
         const auto tip = displacementRow(o.lis, 2, 1);
         ASSERT_TRUE(tip.has_value());
         expectClose((*tip)[2], 1000 * 8 / (3 * 2.1e11 * I), 1e-5, "tip DZ");
       }},
      {"ground-spring",
       [](const Outcome& o) {
         // K u = F with K = [[100, 50, 0], [50, 200, 0], [0, 0, 400]], F = (1, 0, 2): Cramer's
         // rule on the 2 x 2 block (determinant 17500) and 2 / 400 in Z.
         expectTranslations(o, 1, 1, {200.0 / 17500, -50.0 / 17500, 2.0 / 400});
       }},
      {"load-file",
       [](const Outcome& o) {
         // Load case 3 of L1.FEM, 2000 N at the tip: PL^3/3EI; case 1 of the T-file still 1000 N.
         const double unit = 8 / (3 * 2.1e11 * 8.3333333e-6);
         const auto third = displacementRow(o.lis, 3, 3), first = displacementRow(o.lis, 3, 1);
         ASSERT_TRUE(third.has_value() && first.has_value());
         expectClose((*third)[2], 2000 * unit, 1e-5, "tip DZ of case 3");
         expectClose((*first)[2], 1000 * unit, 1e-5, "tip DZ of case 1");
       }},
      {"two-level",
       [](const Outcome& o) {
         // Tip of the 4 m cantilever: PL^3/3EI = 600 * 64 / (3 * 2.0E6) = 6.40000E-03.
         EXPECT_TRUE(anyLineContains(o.lis, "LOADCASE    1       0.00000E+00  0.00000E+00  6.40000E-03"));
       }},
      {"used-twice",
       [](const Outcome& o) {
         // The second copy of the 2 m piece ends at the tip: PL^3/3EI = 6.40000E-03 as above.
         EXPECT_TRUE(anyLineContains(o.lis, "LOADCASE    1       0.00000E+00  0.00000E+00  6.40000E-03"));
         EXPECT_TRUE(o.folder.has("R1H3.ZUU"));
       }},
      {"frequencies",
       [&](const Outcome& o) {
         const auto lambda = tableEigenvalues(o.lis);
         ASSERT_EQ(lambda.size(), 3u);
         expectClose(hertz(lambda[0]), clampedF1, 1e-4, "f1");
       }},
      {"frequencies-eiga",
       [&](const Outcome& o) {
         const auto lambda = tableEigenvalues(o.lis);
         ASSERT_EQ(lambda.size(), 3u);
         expectClose(hertz(lambda[0]), clampedF1, 1e-4, "f1");
       }},
      {"rcms",
       [&](const Outcome& o) {
         // The parts' fixed-interface modes come first (252.6 Hz, clamped-clamped 1.5 m); the
         // top's table is the last. Four modes of each part: a Rayleigh-Ritz basis, at or just
         // above the full model.
         std::vector<std::string> top;
         for (const std::string& l : o.lis) {
           if (l.find("EIGENVALUE  UNIT: (SEC)-2") != std::string::npos) top.clear();
           top.push_back(l);
         }
         const auto lambda = tableEigenvalues(top);
         ASSERT_FALSE(lambda.empty());
         EXPECT_GE(hertz(lambda[0]), clampedF1 * (1 - 1e-6));
         expectClose(hertz(lambda[0]), clampedF1, 1e-3, "f1");
       }},
      {"buckling",
       [](const Outcome& o) {
         // Euler load over the reference load: pi^2 EI / (L^2 P), EI 2.0E6, L 3, P 1.0E5.
         const auto factors = stabilityFactors(o.lis);
         ASSERT_FALSE(factors.empty());
         expectClose(factors[0], kPi * kPi * 2.0e6 / (9.0 * 1.0e5), 5e-3, "first factor");
       }},
      {"harmonic",
       [](const Outcome& o) {
         // (K - w^2 M + i w C) x = F of the two-mass chain at 1.5 Hz, C = 0.5 M + 0.002 K:
         // x2 = -1.13098E-02 - 7.93214E-04 i (2 x 2 complex solve by hand).
         EXPECT_TRUE(anyLineContains(o.lis, "I                 2  I -1.13098D-02 I"));
         EXPECT_TRUE(anyLineContains(o.lis, "I                 2  I -7.93214D-04 I"));
       }},
      {"transient",
       [&](const Outcome& o) {
         const std::string x = stepResponse(1.0);
         EXPECT_TRUE(anyLineContains(o.lis, "TIME     0.250    " + x)) << x;
       }},
      {"transient-history",
       [&](const Outcome& o) {
         // Twice the step above: SCAL factor 2 times the HIST table 1, 1.
         const std::string x = stepResponse(2.0);
         EXPECT_TRUE(anyLineContains(o.lis, "TIME     0.250    " + x)) << x;
         EXPECT_TRUE(anyLineContains(o.lis, "I      0.250  I   " + x)) << x;
       }},
      {"initial-conditions",
       [](const Outcome& o) {
         // Free vibration from x0 = 0.01 under the trapezoidal rule: x_n = x0 cos n phi,
         // tan(phi / 2) = 0.05, at n = 25 (0.25 s), as printed.
         char text[16];
         std::snprintf(text, sizeof text, "%.5E", 0.01 * std::cos(25 * 2 * std::atan(0.05)));
         EXPECT_TRUE(anyLineContains(o.lis, std::string("TIME     0.250   ") + text)) << text;
       }},
      {"restart",
       [](const Outcome& o) {
         EXPECT_TRUE(anyLineContains(o.lis, "HAS BEEN LOADED DURING RESTART"));
         const auto tip = displacementRow(o.lis, 3, 1);
         ASSERT_TRUE(tip.has_value());
         expectClose((*tip)[2], 1000 * 8 / (3 * 2.1e11 * 8.3333333e-6), 1e-5, "tip DZ");
       }},
      {"split",
       [](const Outcome& o) {
         // PL^3/3EI = 600 * 8^3 / (3 * 2.0E6), on the print file of the process that retracked
         // the tip's superelement.
         bool found = false;
         for (const auto& e : std::filesystem::directory_iterator(o.folder.path()))
           if (e.path().extension() == ".LIS")
             found = found || anyLineContains(o.folder.lines(e.path().filename().string()), "5.12000E-02");
         EXPECT_TRUE(found);
       }},
      {"matrix-output",
       [](const Outcome& o) {
         // Type 1 is internal superelement 2: its internal block is 6 x 6, symmetric.
         const auto kii = o.folder.lines("Kii2.mtx");
         ASSERT_GE(kii.size(), 4u);
         EXPECT_EQ(kii[2].substr(0, 3), "RSA");
       }},
  };
  for (const auto& [name, example] : examples)
    EXPECT_TRUE(checks.count(name)) << "the manual's example " << name << " has no check";
  for (const auto& [name, check] : checks) {
    SCOPED_TRACE(name);
    const auto e = examples.find(name);
    if (e == examples.end()) {
      ADD_FAILURE() << "no example " << name << " in the manual";
      continue;
    }
    Outcome o;
    runExample(o, e->second);
    EXPECT_EQ(o.result.status, 0) << o.result.stdErr;
    expectOrderlyEnd(o.folder, o.result, name);
    check(o);
  }
}

}  // namespace
}  // namespace pelmox::e2e
