// Split runs ("PARA    1", "PPAR    2") on every solver route: without SOLM (the supermatrix
// reductions), with SOLM 1 and with SOLM 2 (the multifrontal solver). Two four-beam cantilevers
// of 8 m under one top (EI 2.0E6, P 600 N along z at x = 8 m): tests/models/split_frame and
// tests/models/zero_internal_frame, whose first superelement retains both of its free nodes and
// has no internal freedoms (with Q 400 N along y in a second load case). Each route's plain run
// moves the tip DZ = PL^3/3EI = 600 * 512 / 6.0E6 = 5.12000E-02 (hand calculation), and its
// split run writes the same displacement, reaction and beam-force records, bit for bit at one
// BLAS thread.
//
// The processes of a split run generate the subelements' data each in its own control data; a
// subelement that another process reduced comes back from that process's save file with its
// command-table slot (MPLCD slot 73) as that process had it. On the multifrontal routes the
// subelements' ODIS directories live in the reducing process's array 73 only, and the top's data
// generation read that slot in its own array: SOLM 1 ended with exit 2 in GDOF80 (" *** ERROR
// RETURN FROM NCDR01", IA = 73).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// MODEL of tests/models with CARD (a SOLM card, or "") after its ITOP card.
void routeModel(const RunFolder& run, const std::string& model, const std::string& card) {
  run.copyModel(model);
  std::string deck = run.text("PELMOX.INP");
  const std::size_t itop = deck.find("ITOP");
  ASSERT_NE(itop, std::string::npos) << model;
  deck.insert(deck.find('\n', itop) + 1, card);
  run.write("PELMOX.INP", deck);
}

// The error lines of the print and maintenance files of the two processes of RUN.
std::string errorLines(const RunFolder& run) {
  std::string out;
  for (const std::string file : {"PELMOX.LIS", "FOR007", "vm_2.LIS", "vm_2.MNT"})
    for (const auto& l : run.lines(file))
      if (l.find("ERROR") != std::string::npos) out += file + ": " + l + "\n";
  return out;
}

TEST(SplitSolverRoutes, EveryRouteRunsSplitWithThePlainRunsResults) {
  const std::vector<std::string> files = {"R1H2.ZUU", "R2H3.ZUU", "R3H4.ZUU", "R4H5.ZUU",
                                          "R5.ZUU"};
  const std::vector<std::string> oneThread = {"OPENBLAS_NUM_THREADS=1"};
  for (const std::string model : {"split_frame", "zero_internal_frame"}) {
    for (const std::string card : {"", "SOLM    1\n", "SOLM    2\n"}) {
      const std::string name = model + (card.empty() ? " without SOLM" : " " + card.substr(0, 9));
      RunFolder plain;
      routeModel(plain, model, card);
      const RunResult p = runPelmox(plain, {}, oneThread, 120);
      EXPECT_EQ(p.status, 0) << name << " plain\n" << errorLines(plain);
      EXPECT_TRUE(anyLineContains(plain.lines("PELMOX.LIS"), "5.12000E-02"))
          << name << ": tip DZ = PL^3/3EI";
      RunFolder split;
      routeModel(split, model, card);
      split.write("PELMOX.INP", "PARA    1\nPPAR    2\n" + split.text("PELMOX.INP"));
      const RunResult s = runPelmox(split, {}, oneThread, 120);
      EXPECT_EQ(s.status, 0) << name << " split\n" << errorLines(split);
      expectOrderlyEnd(split, s, name);
      if (p.status == 0 && s.status == 0) expectSameResultRecords(split, plain, files, name);
    }
  }
}

}  // namespace
}  // namespace pelmox::e2e
