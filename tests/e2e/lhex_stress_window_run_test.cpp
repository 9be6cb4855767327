// The stresses of LHEX elements formed on the run's threads while the calling thread prints and
// stores those before them (lhexStressWindow), and the beams' forces through one shared force
// matrix (pris78SharedForceMatrix), each R formed from one-block K and V in core
// (rrst78DirectProduct), with their printed force lines numbered in place
// (fbes78NumbersInPlace) and their numbers' fields made directly (fbes78DirectFields), against
// the plain element-after-element loop: a block of LHEX bricks with a line of BEAS beams and a
// TRUS bar among its elements, two load cases. The plain loop's results file and print file are
// the truth; every other way (the windows of 1, 3 and 256 elements and the built program as a
// user runs it, at 1 and 4 threads) must give them byte for byte but for the run's date and
// time. A small cantilever grid of beams alone, one load case, likewise.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"
#include "retracking/beam_forces.hpp"
#include "retracking/element_forces.hpp"
#include "retracking/hexahedron_stresses.hpp"
#include "retracking/stress_print.hpp"

namespace pelmox::e2e {
namespace {

// A 4 x 2 x 2 block of unit LHEX bricks clamped at x = 0; a line of three BEAS beams from a
// clamped node at (4, 2, 5) down to the block's corner node (4, 2, 2) (which so carries six
// freedoms), and a TRUS bar from the corner (4, 0, 2) along x to a node held in y and z. Elements: 6
// bricks, the beams, 6 bricks, the bar, 4 bricks. Load case 1 pulls the beams' middle nodes,
// case 2 the bar's end and the block's far face.
void writeModel(const RunFolder& f) {
  const int nx = 4, ny = 2, nz = 2;
  auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * j + (nx + 1) * (ny + 1) * k; };
  const int blockNodes = (nx + 1) * (ny + 1) * (nz + 1);
  const int corner = id(nx, ny, nz), barStart = id(nx, 0, nz);
  const int beamNodes[3] = {blockNodes + 1, blockNodes + 2, blockNodes + 3}, barEnd = blockNodes + 4;
  std::string t;
  modelCard(t, "IDENT", {1, 1, 3, 0});
  for (int v = 1; v <= blockNodes + 4; ++v) {
    const bool six = v == corner || (v > blockNodes && v < barEnd);
    modelCard(t, "GNODE", {double(v), double(v), six ? 6.0 : 3.0, six ? 123456.0 : 123.0});
  }
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) modelCard(t, "GCOORD", {double(id(i, j, k)), double(i), double(j), double(k)});
  for (int b = 0; b < 3; ++b) modelCard(t, "GCOORD", {double(beamNodes[b]), double(nx), double(ny), nz + 3.0 - b});
  modelCard(t, "GCOORD", {double(barEnd), nx + 1.5, 0.0, double(nz)});
  std::vector<std::vector<int>> bricks;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const std::vector<int> low = {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k)};
        std::vector<int> n = low;
        for (int v : low) n.push_back(v + (nx + 1) * (ny + 1));
        bricks.push_back(n);
      }
  int e = 0;
  std::vector<int> kinds;  // 21 brick, 15 beam, 10 bar, in element order
  auto brick = [&](std::size_t b) {
    std::vector<double> w = {double(++e), double(e), 21, 0};
    for (int v : bricks[b]) w.push_back(v);
    modelCard(t, "GELMNT1", w);
    kinds.push_back(21);
  };
  std::size_t next = 0;
  for (; next < 6; ++next) brick(next);
  const int beamEnds[4] = {beamNodes[0], beamNodes[1], beamNodes[2], corner};
  for (int b = 0; b < 3; ++b) {
    modelCard(t, "GELMNT1", {double(++e), double(e), 15, 0, double(beamEnds[b]), double(beamEnds[b + 1])});
    kinds.push_back(15);
  }
  for (; next < 12; ++next) brick(next);
  modelCard(t, "GELMNT1", {double(++e), double(e), 10, 0, double(barStart), double(barEnd)});
  kinds.push_back(10);
  for (; next < bricks.size(); ++next) brick(next);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const double el = double(k + 1);
    if (kinds[k] == 21) modelCard(t, "GELREF1", {el, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    else if (kinds[k] == 15) modelCard(t, "GELREF1", {el, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
    else modelCard(t, "GELREF1", {el, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0});
  }
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j) modelCard(t, "BNBCD", {double(id(0, j, k)), 3, 1, 1, 1});
  modelCard(t, "BNBCD", {double(barEnd), 3, 0, 1, 1});
  modelCard(t, "BNBCD", {double(beamNodes[0]), 6, 1, 1, 1, 1, 1, 1});
  modelCard(t, "BNLOAD", {1, 0, 0, 0, double(beamNodes[1]), 6, 2.0e4, -1.0e4, 5.0e3, 0, 0, 1.0e3});
  modelCard(t, "BNLOAD", {1, 0, 0, 0, double(beamNodes[2]), 6, -3.0e3, 4.0e3, 0, 2.0e2, 0, 0});
  modelCard(t, "BNLOAD", {2, 0, 0, 0, double(barEnd), 3, 3.0e4, 0, 0});
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j) modelCard(t, "BNLOAD", {2, 0, 0, 0, double(id(nx, j, k)), 3, 1.0e4, 0, -2.0e3});
  modelCard(t, "MISOSEL", {1, 2.1e11, 0.3, 7.85e3});
  modelCard(t, "GBEAMG", {1, 0, 1.0e-2, 1.4e-5, 8.3e-6, 8.3e-6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  modelCard(t, "GBEAMG", {2, 0, 2.0e-3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  modelCard(t, "GUNIVEC", {1, 0, 1, 0});
  t += "IEND\n";
  f.write("T1.FEM", t);
  f.write("PELMOX.INP", "HEAD LHEX block with a beam cantilever and a bar\nCMAS    0    1\nITOP    1\n"
                        "RETR    3    3\nZ\n");
}

// One in-process run of the model in F, in a child process: the fast ways (the window of LENGTH
// elements and the beams' shared force matrix) on or off, THREADS BLAS threads. The child's exit
// status.
int runInProcess(const RunFolder& f, bool fast, Int length, int threads) {
  return runProgramInProcess(f, threads, [&] {
    lhexStressWindow = fast;
    lhexStressWindowLength = length;
    pris78SharedForceMatrix = fast;
    fbes78NumbersInPlace = fast;
    fbes78DirectFields = fast;
    rrst78DirectProduct = fast;
  });
}

// The print file's lines, the digits of those with a date, a time stamp or a time account
// blanked.
std::string printWithoutStamps(const RunFolder& f) {
  std::string out;
  for (std::string line : f.lines("PELMOX.LIS")) {
    if (line.find("DATE") != std::string::npos || line.find("TIME") != std::string::npos ||
        line.find("time") != std::string::npos)
      for (char& ch : line)
        if (ch >= '0' && ch <= '9') ch = '#';
    out += line + '\n';
  }
  return out;
}

TEST(LhexStressWindow, ThreadsAndWindowsGiveThePlainLoopsFilesByteForByte) {
  // The solver's threads may round otherwise, so each thread count has its own plain run.
  for (const int threads : {1, 4}) {
    const std::string count = std::to_string(threads) + " thread(s)";
    RunFolder plain;
    writeModel(plain);
    ASSERT_EQ(runInProcess(plain, false, 256, threads), 0) << count << plain.text("PELMOX.LIS");
    const std::string zuu = withoutStamps(plain.text("R1.ZUU"));
    const std::string lis = printWithoutStamps(plain);
    // The model does what it is for: sixteen bricks and the bar with their stresses in two
    // cases, the beams' forces, the bricks' stress table.
    const auto records = storedRecords((plain.path() / "R1.ZUU").string());
    EXPECT_EQ(named(records, "RVSTRESS").size(), 2u * (16 + 1)) << count;
    EXPECT_EQ(named(records, "RVFORCES").size(), 2u * 3) << count;
    EXPECT_TRUE(anyLineContains(plain.lines("PELMOX.LIS"), "   LHEX")) << count;
    EXPECT_TRUE(anyLineContains(plain.lines("PELMOX.LIS"), " POINT       X          Y          Z         PX")) << count;
    for (const Int length : {256, 3, 1}) {
      const std::string name = "window of " + std::to_string(length) + ", " + count;
      RunFolder run;
      writeModel(run);
      ASSERT_EQ(runInProcess(run, true, length, threads), 0) << name;
      EXPECT_TRUE(withoutStamps(run.text("R1.ZUU")) == zuu) << name;
      EXPECT_TRUE(printWithoutStamps(run) == lis) << name;
    }
    // The built program as a user runs it.
    RunFolder run;
    writeModel(run);
    const RunResult r = runPelmox(run, {}, {"OPENBLAS_NUM_THREADS=" + std::to_string(threads)});
    ASSERT_EQ(r.status, 0) << r.stdErr;
    EXPECT_TRUE(withoutStamps(run.text("R1.ZUU")) == zuu) << "pelmox, " << count;
    EXPECT_TRUE(printWithoutStamps(run) == lis) << "pelmox, " << count;
  }
}


// The cantilever grid of the beam benchmark in small: LINES cantilevers of STATIONS nodes along
// x, clamped at x = 0, joined by cross beams at every station, each tip pulled in z.
void writeBeamGrid(const RunFolder& f, int lines, int stations) {
  auto node = [&](int l, int s) { return double(l * stations + s + 1); };
  std::string t;
  modelCard(t, "IDENT", {1, 1, 1, 0});
  for (int l = 0; l < lines; ++l)
    for (int s = 0; s < stations; ++s) modelCard(t, "GNODE", {node(l, s), node(l, s), 6, 123456});
  for (int l = 0; l < lines; ++l)
    for (int s = 0; s < stations; ++s) modelCard(t, "GCOORD", {node(l, s), 0.1 * s, 1.0 * l, 0});
  int e = 0;
  for (int l = 0; l < lines; ++l)
    for (int s = 0; s + 1 < stations; ++s)
      ++e, modelCard(t, "GELMNT1", {double(e), double(e), 15, 0, node(l, s), node(l, s + 1)});
  for (int s = 0; s < stations; ++s)
    for (int l = 0; l + 1 < lines; ++l)
      ++e, modelCard(t, "GELMNT1", {double(e), double(e), 15, 0, node(l, s), node(l + 1, s)});
  for (int k = 1; k <= e; ++k) modelCard(t, "GELREF1", {double(k), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
  for (int l = 0; l < lines; ++l) modelCard(t, "BNBCD", {node(l, 0), 6, 1, 1, 1, 1, 1, 1});
  modelCard(t, "MISOSEL", {1, 2.0e11, 0.3, 7.85e3});
  modelCard(t, "GBEAMG", {1, 0, 1.0e-2, 2.0e-5, 1.0e-5, 1.0e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  modelCard(t, "GUNIVEC", {1, 0, 0, 1});
  for (int l = 0; l < lines; ++l)
    modelCard(t, "BNLOAD", {1, 0, 0, 0, node(l, stations - 1), 6, 0, 0, 600.0 * (l + 1), 0, 0, 0});
  t += "IEND\n";
  f.write("T1.FEM", t);
  f.write("PELMOX.INP", "HEAD Beam grid\nCMAS    0    1\nITOP    1\nRETR    3    3\nSOLM     1\nZ\n");
}

TEST(BeamGridForces, DirectWaysGiveThePlainWaysFilesByteForByte) {
  // Every beam's R through one shared matrix and formed in core, its force lines made
  // directly, against the plain ways: the results file and the print file alike.
  RunFolder plain;
  writeBeamGrid(plain, 4, 6);
  ASSERT_EQ(runInProcess(plain, false, 256, 1), 0) << plain.text("PELMOX.LIS");
  const auto records = storedRecords((plain.path() / "R1.ZUU").string());
  EXPECT_EQ(named(records, "RVFORCES").size(), std::size_t{4 * 5 + 6 * 3});
  RunFolder run;
  writeBeamGrid(run, 4, 6);
  ASSERT_EQ(runInProcess(run, true, 256, 1), 0);
  EXPECT_TRUE(withoutStamps(run.text("R1.ZUU")) == withoutStamps(plain.text("R1.ZUU")));
  EXPECT_TRUE(printWithoutStamps(run) == printWithoutStamps(plain));
}

}  // namespace
}  // namespace pelmox::e2e
