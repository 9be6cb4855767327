// Test support of the solver hand-over tests: the data handling system of a run with the
// matrix-data file table (words 14 and 33 name file 1), work arrays, and the superelement of
// five springs k = 1000 on six one-freedom nodes whose ends are retained. Input groups are
// numbered class by class: groups 1-4 are the internal nodes 2-5 (freedoms 1-4), group 5 node 1
// and group 6 node 6 (retained freedoms 5, 6). Spring j joins nodes j and j+1; every spring is
// of element type 1, whose reduced stiffness is k[[1,-1],[-1,1]].
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "control/element_control_data.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {

class HandoverFixture : public ElementTypeFixture {
 protected:
  static constexpr Real k = 1000.0;
  static constexpr Int kSe = 2;
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 2;
    safe.NIWORK() = 4000;
    safe.NWORK() = 4000;
    safe.IPSW05() = 0;
    safe.IPSW06() = 0;
    std::vector<Int> mdfi(48, 0);
    for (Int w : {3, 7, 14, 33}) mdfi[static_cast<std::size_t>(w - 1)] = 1;
    Int ip = IACD03(58, 48);
    NCDW01(58, ip, 48, mdfi.data());
  }
  // The spring superelement as element type 2 over element type 1.
  void springs() {
    createElementType(1, 0, 0);
    setMpcdWord(1, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 3}, {}, {k, -k, -k, k}));
    createElementType(kSe, 7, 1, 5);
    setMpcdWord(kSe, mpcdWord::NLOAD, 1);
    setMparWord(kSe, mparWord::NIG, 6);
    setMparWord(kSe, mparWord::NIGRD, 2);
    setMparWord(kSe, mparWord::NIF, 4);
    setMparWord(kSe, mparWord::NRF, 2);
    setControlArray(kSe, mplcdSlot::MSETN, {1, 1, 1, 1, 1});
    setControlArray(kSe, mplcdSlot::MSFIG, {1, 2, 3, 4, 5, 6, 7});
    setControlArray(kSe, mplcdSlot::MPIGC, {1, 3, 5, 7, 9, 11});
    setControlArray(kSe, mplcdSlot::MIGC, {5, 1, 1, 2, 2, 3, 3, 4, 4, 6});
    setControlArray(kSe, mplcdSlot::MIGS, {0});
    setControlArray(kSe, mplcdSlot::MIGR, {5, 6});
  }
  // A rectangular supermatrix of the superelement's 6 freedoms with one column per value set.
  static Int freedomMatrix(const std::vector<Real>& values, Int cols) {
    std::vector<Int> cs = {1};
    for (Int c = 1; c <= cols; c += 2) cs.push_back(std::min(c + 2, cols + 1));
    return writeSupermatrix(5, {1, 3, 5, 7}, cs, values);
  }
  // The freedom list the fetch built for entry I (0-based) of the pointer array LPTR.
  static std::vector<Int> listOf(const std::vector<Int>& lptr, const std::vector<Int>& lind,
                                 std::size_t i) {
    return std::vector<Int>(lind.begin() + lptr[i] - 1, lind.begin() + lptr[i + 1] - 1);
  }
};

}  // namespace pelmox::testing
