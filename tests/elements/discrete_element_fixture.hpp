// Fixture of the DiscreteElementMatrices, NodalMatrixKernels, GeneralMatrixElement and
// ContactElement suites: control data and matrix-data file 1 open, IW and the print file on
// files of a fresh folder (the BeamKernel fixture). layout() gives superelement 1 its nodes (coordinates, freedoms with
// their freedom types) and basic elements (element ISE has element-table number ISE + 1), the
// tables the element routines read; stored() reads a matrix back from an element's entry.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "control/interim_registry.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/element_test_support.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox::testing {

struct FixtureNode {
  double x, y, z;
  int freedoms;  // 1..10; freedom types 1..6 in order, 0 beyond
};

class DiscreteElementFixture : public BeamKernel {
 protected:
  static constexpr Int kCoordinates = 700001;  // GCOORD records on file 1

  void TearDown() override {
    resetInterimRegistry();
    BeamKernel::TearDown();
  }
  static void clear() {
    clearRecords();
    resetInterimRegistry();
  }
  // Superelement 1 with NODES, NSE basic elements and NLC load cases.
  void layout(const std::vector<FixtureNode>& nodes, Int nse, Int nlc = 1) {
    const std::vector<Int> zeros(400, 0);
    Int ip = 1;
    NCDW01(12, ip, 110, zeros.data());
    ip = 1;
    NCDW01(57, ip, 400, zeros.data());
    ip = 1;
    NCDW01(11, ip, 14 * (nse + 1), zeros.data());  // no matrices recorded yet
    put(11, 13, 1);
    put(11, 5, nlc);
    for (Int s : {14, 15, 55, 57}) put(12, s, 1);
    for (Int e = 1; e <= nse; ++e) put(14, e, e + 1);
    std::vector<Int> first{1}, codes;
    for (const FixtureNode& n : nodes) {
      first.push_back(first.back() + n.freedoms);
      for (int f = 1; f <= n.freedoms; ++f) codes.push_back(f <= 6 ? f : 0);
    }
    ip = 1;
    NCDW01(15, ip, static_cast<Int>(first.size()), first.data());
    ip = 1;
    if (!codes.empty()) NCDW01(55, ip, static_cast<Int>(codes.size()), codes.data());
    Int at = kCoordinates;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      const Real rec[5] = {4.0, static_cast<Real>(k + 1), nodes[k].x, nodes[k].y, nodes[k].z};
      MAWT02(1, at, 5, rec);
    }
    put(57, 16, 1);
    put(57, 17, kCoordinates);
    put(57, 18, 5 * static_cast<Int>(nodes.size()));
    ASSERT_EQ(safe.IERR(), 0);
  }
  // The N x NC matrix recorded as word W (6 stiffness, 7 loads, 8 mass, 9 damping) of
  // element-table number T; empty when none is recorded.
  static std::vector<Real> stored(Int t, Int w, Int n, Int nc) { return storedMatrix(t, w, n, nc); }
  // A property record of reference type IREFTY, number NO, record type IDTYPE: NO, then WORDS.
  static void property(Int irefty, Int no, Int idtype, std::vector<Real> words) {
    words.insert(words.begin(), static_cast<Real>(no));
    propertyIndex.add({irefty, no, idtype, words});
  }
};

}  // namespace pelmox::testing
