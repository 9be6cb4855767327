// SELN and SELE in the IDTY block of a cantilever of three beams (nodes 1-4 at x = 0, 1, 2,
// 3 m, clamped at node 1, a tip force of -1000 N in Z in load case 1): only the nodes and
// elements the cards select (and always the first) are printed, and a card that is neither a
// list nor a range card, or a number that is no node, is refused naming the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

std::string deck(const std::string& block) {
  return "HEAD Massless cantilever of three beams\nCMAS    0    1\nITOP    1\nRETR    3    3\n"
         "IDTY    1\n" + block + "Z\n";
}

// The first line of node N's displacements (its number and x coordinate).
std::string nodeLine(int n) {
  return "        " + std::to_string(n) + "    " + std::to_string(n - 1) + ".000E+00  0.000E+00";
}
// The first force line of element E in load case 1 (x of its end 1).
std::string elementLine(int e) {
  return "       " + std::to_string(e) + "      1      1   " + std::to_string(e - 1) + ".000E+00";
}

TEST(ResultSelection, OnlyTheSelectedNodesAndElementsArePrinted) {
  struct Case {
    const char* what;
    std::string block;
    std::vector<int> nodes, elements;  // printed; the others are not
    std::string value;                 // a value of the displacement table
  } cases[] = {
      // w(x) = P x^2 (3L - x) / 6EI with P = -1000, L = 3, EI = 2.1E11 * 8.3333333E-6:
      // w(2) = -2.66667E-03, w(3) = -PL^3/3EI = -5.14286E-03.
      {"list cards of node 3 and element 3",
       "SELN    0        0.        1.        3.\nSELE    0        0.        1.        3.\n",
       {1, 3}, {1, 3}, "LOADCASE    1       0.00000E+00  0.00000E+00 -2.66667E-03"},
      {"a range of nodes 2 to 4 in steps of 2", "SELN    0        0.        2.        2.        2.        4.\n",
       {1, 2, 4}, {1, 2, 3}, "LOADCASE    1       0.00000E+00  0.00000E+00 -5.14286E-03"},
      {"a list going on on a continuation card (from column 11)",
       "SELE    0        0.        1.        2.\n                  3.\n", {1, 2, 3, 4}, {1, 2, 3},
       "LOADCASE    1       0.00000E+00  0.00000E+00 -5.14286E-03"},
  };
  for (const Case& c : cases) {
    RunFolder run;
    run.copyModel("massless_cantilever");
    run.write("PELMOX.INP", deck(c.block));
    const RunResult r = runPelmox(run, {}, {}, 120);
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.stdErr;
    const auto lis = run.lines("PELMOX.LIS");
    for (int n = 1; n <= 4; ++n) {
      const bool selected = std::find(c.nodes.begin(), c.nodes.end(), n) != c.nodes.end();
      EXPECT_EQ(anyLineContains(lis, nodeLine(n)), selected) << c.what << ": node " << n;
    }
    for (int e = 1; e <= 3; ++e) {
      const bool selected = std::find(c.elements.begin(), c.elements.end(), e) != c.elements.end();
      EXPECT_EQ(anyLineContains(lis, elementLine(e)), selected) << c.what << ": element " << e;
    }
    EXPECT_TRUE(anyLineContains(lis, c.value)) << c.what;
    expectOrderlyEnd(run, r, c.what);
  }
}

TEST(ResultSelection, AMalformedCardIsRefusedNamingTheCommand) {
  const std::string kCheck = " *** ERROR *** from input check for superelement type       1";
  struct Case {
    const char* what;
    std::string block;
    std::vector<std::string> lis;
  } cases[] = {
      {"the kind in value 3 written without a point (it reads 0.01)",
       "SELN    0        0.         1        3.\n",
       {kCheck, " *** Input error ***  SELN - command", "The card of SELN with the values",
        "is no list or range card: value 3 (columns 21-30) must be 1"}},
      {"a range that starts below 0", "SELN    0        0.        2.       -1.        1.        3.\n",
       {kCheck, " *** Input error ***  SELN - command", "is no list or range card"}},
      {"an element number with two implied decimals (it reads 0.03)",
       "SELE    0        0.        1.         3\n",
       {kCheck, " *** Input error ***  SELE - command",
        "SELE gives the number  3.0000E-02, which is not a whole number:"}},
      {"a node the superelement does not have", "SELN    0        0.        1.        7.\n",
       {kCheck, " *** Input error ***  SELN - command", "     Specified node was not found.",
        "     The failing external number =         7"}},
      // Columns 6-10 of a continuation card are not read.
      {"a number in the first field of a continuation card",
       "SELE    0        0.        1.        2.\n         3\n",
       {" *** ERROR *** A value of SELE stands in columns 6-10 of a continuation card, which the "
        "command does not read.",
        "SELE goes on in columns 11-80 of a continuation card: columns 6-10 are not read.",
        "Card      7 of PELMOX.INP:"}},
      {"the kind in value 1", "SELN    1        3.\n",
       {" *** ERROR *** A value of SELN stands in columns 6-10, which the command does not read.",
        "SELN reads its fields 3-8 (columns 21-80) only."}},
  };
  for (const Case& c : cases) {
    RunFolder run;
    run.copyModel("massless_cantilever");
    run.write("PELMOX.INP", deck(c.block));
    const RunResult r = runPelmox(run, {}, {}, 120);
    EXPECT_EQ(r.status, 2) << c.what;
    const auto lis = run.lines("PELMOX.LIS");
    for (const std::string& l : c.lis) EXPECT_TRUE(anyLineContains(lis, l)) << c.what << ": " << l;
    EXPECT_FALSE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX COMPLETED")) << c.what;
    expectOrderlyEnd(run, r, c.what);
  }
}

}  // namespace
}  // namespace pelmox::e2e
