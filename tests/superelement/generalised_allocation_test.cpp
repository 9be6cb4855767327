// Allocation for generalised freedoms (ALLG91, GALL51) on a level-2 superelement (3) over two
// first-level subelements (1, 2) that pass up generalised freedoms (MPAR word 21): the count,
// what is established and stored, and the status words. The couplings get NGF rows and the
// columns of the set's assembly partitions (S 1 freedom, I 3, R 2 in partitions of MAXSUB 2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "reduction_step_support.hpp"
#include "superelement/generalised_allocation.hpp"

namespace pelmox::testing {
namespace {

class GeneralisedAllocation : public ReductionFixture {
 protected:
  Int arrayCount() const override { return 80; }
  // The parent with NIF internal freedoms; subelements passing G1, G2; subelement 2 with a
  // reduced damping when DAMPED2; a load matrix of 3 columns.
  void hierarchy(Int nif, Int g1, Int g2, bool damped2) {
    createElementType(1, 1, 1);
    createElementType(2, 2, 1);
    createElementType(3, 3, 2, 2);
    setControlArray(3, mplcdSlot::MSETN, {1, 2});
    safe.lastElementNumber() = 3;
    setMparWord(1, 21, g1);
    setMparWord(2, 21, g2);
    if (damped2) setMpcdWord(2, mpcdWord::IPMDIC, 1);
    setMparWord(3, mparWord::NSF, 1);
    setMparWord(3, mparWord::NIF, nif);
    setMparWord(3, mparWord::NRF, 2);
    const Int m = safe.MAXSUB();
    for (Int base : {120, 130}) {
      setSlot(3, base, writeSupermatrix(4, starts(1, m), {}, {1}));
      if (nif > 0) setSlot(3, base + 2, writeSupermatrix(4, starts(nif, m), {}, std::vector<Real>(nif * nif, 1)));
      if (nif > 0) setSlot(3, base + 4, writeSupermatrix(5, starts(nif, m), starts(2, m), std::vector<Real>(nif * 2, 1)));
      setSlot(3, base + 5, writeSupermatrix(4, starts(2, m), {}, {1, 0, 0, 1}));
    }
    setSlot(3, 102, writeSupermatrix(5, starts(2, m), starts(3, m), std::vector<Real>(6, 1)));
  }
  Int allocate(const std::vector<Int>& words, std::vector<Int>& out) {
    const auto t = segment(words);
    Int ierr = 9;
    ALLG91(3, t.data(), 0, ierr);
    out = segmentWords(t);
    return ierr;
  }
  // Rows and columns of the supermatrix in slot S of the parent (0, 0 when none).
  static std::pair<Int, Int> shape(Int s) {
    if (slotOf(3, s) < 1) return {0, 0};
    Int rows = 0, cols = 0;
    readSupermatrix(slotOf(3, s), rows, cols);
    return {rows, cols};
  }
  bool printed(const std::string& text) {
    for (const auto& l : printLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(GeneralisedAllocation, CountsEstablishesAndCompletes) {
  using Shape = std::pair<Int, Int>;
  struct Case {
    const char* name;
    Int nif, g1, g2;
    bool damped2;
    std::vector<Int> request;  // words 1..11 of the allocation segment
    Int preset22;              // MPAR word 22 before the call
    std::vector<Int> after;
    Int ngf, passed;           // MPAR words 22 and 21 after the call
    Shape kgg, mgs, mgi, mgr, cgg, cgr, rg;  // Kgg a diagonal vector: one column
    bool line;
  } cases[] = {
      {"no generalised freedoms below: nothing made, words stay", 3, 0, 0, false,
       {0, 0, 0, 0, 0, 0, 0, -1, -1, 0, -1}, 0, {0, 0, 0, 0, 0, 0, 0, -1, -1, 0, -1}, 0, 0,
       {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, false},
      {"stiffness, mass and loads", 3, 2, 3, false, {0, 0, 0, 0, 0, 0, 0, -1, -1, 0, -1}, 0,
       {0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1}, 5, 0, {5, 1}, {5, 1}, {5, 3}, {5, 2}, {0, 0}, {0, 0},
       {5, 3}, true},
      {"no internal freedoms: all passed on", 0, 2, 3, false, {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0},
       0, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 5, 5, {5, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
       {0, 0}, {0, 0}, true},
      {"damping asked, none reduced: no Cgg, word completed", 3, 2, 3, false,
       {0, 0, 0, 0, 0, 0, 0, -1, 0, -1, 0}, 0, {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, 5, 0, {5, 1},
       {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, true},
      {"damping reduced on the second subelement only", 3, 2, 3, true,
       {0, 0, 0, 0, 0, 0, 0, -1, 0, -1, 0}, 0, {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, 5, 0, {5, 1},
       {0, 0}, {0, 0}, {0, 0}, {5, 5}, {5, 2}, {0, 0}, true},
      {"only the mass: Kgg gives the shape, is not kept", 3, 2, 3, false,
       {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}, 4, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 4, 0, {0, 0},
       {4, 1}, {4, 3}, {4, 2}, {0, 0}, {0, 0}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    hierarchy(c.nif, c.g1, c.g2, c.damped2);
    setMparWord(3, 22, c.preset22);
    std::vector<Int> after;
    EXPECT_EQ(allocate(c.request, after), 0);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(mparWordOf(3, 22), c.ngf);
    EXPECT_EQ(mparWordOf(3, 21), c.passed);
    EXPECT_EQ(shape(155), c.kgg);
    EXPECT_EQ(shape(156), c.mgs);
    EXPECT_EQ(shape(157), c.mgi);
    EXPECT_EQ(shape(158), c.mgr);
    EXPECT_EQ(shape(165), c.cgg);
    EXPECT_EQ(shape(168), c.cgr);
    EXPECT_EQ(shape(159), c.rg);
    EXPECT_EQ(printed("- ALLOCATION FOR GENERALIZED DOFS PERFORMED"), c.line);
  }
}

}  // namespace
}  // namespace pelmox::testing
