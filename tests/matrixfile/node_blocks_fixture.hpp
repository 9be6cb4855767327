// Fixture of the matrix routines' tests on a hand-made superelement (element 1 of the loads
// fixture) whose node blocks the tests store array by array; the shared pseudo-node layout
// starts and ends each test at its start value.
#pragma once
#include <vector>

#include "loads/loads_fixture.hpp"
#include "matrixfile/matrix_lookup.hpp"

namespace pelmox::testing {

class NodeBlocksTest : public LoadsTest {
 protected:
  void SetUp() override {
    LoadsTest::SetUp();
    resetPseudoNodeLayout();
  }
  void TearDown() override {
    resetPseudoNodeLayout();
    LoadsTest::TearDown();
  }
  // Stores WORDS as IELT's block of control-data array IA.
  void array(Int ia, const std::vector<Int>& words) {
    const Int at = IACD03(ia, static_cast<Int>(words.size()));
    Int ip = at;
    NCDW01(ia, ip, static_cast<Int>(words.size()), words.data());
    setSlot(ia, at);
  }
};

}  // namespace pelmox::testing
