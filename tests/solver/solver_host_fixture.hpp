// Test support shared by the tests of the solver's numeric phases: the partition store on
// matrix-data files, every solver record reset, the solver's print unit and the maintenance
// unit 7 captured, and a host model started through the call layer (configuration 1002 with
// the parameters of data code 100) with the first freedom of every node.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "qfx_test_support.hpp"
#include "solver/calls/qfx_numerical_exchange.hpp"
#include "symbolic_host_model.hpp"

namespace pelmox::testing {

class SolverHostFixture : public MatrixDataFixture {
 protected:
  void SetUp() override {
    MatrixDataFixture::SetUp();
    // Control-data arrays up to 50, so that a solver state can be parked (array 45).
    const Int mnws[kFiles] = {1, 1, 1, 1}, mmdfu[kFiles] = {0, 0, 0, 0};
    openControlData(400000, 64, 50, kFiles, mnws, mmdfu, "NEW");
    const Int flags[kFiles] = {1, 1, 1, 1};
    const Int sizes[kFiles] = {1000000000, 1000000000, 1000000000, 1000000000};
    ALOP03(64, flags, sizes);
    ASSERT_EQ(safe.IERR(), 0) << "accounts";
    for (Int i = 1; i <= kFiles; ++i) ASSERT_EQ(openFile(i, "NEW"), "EMPTY");
    resetSolverRecords();
    print_ = std::make_unique<UnitCapture>(kSolverUnit);
    maintenance_ = std::make_unique<UnitCapture>(7);
  }
  void TearDown() override {
    print_.reset();
    maintenance_.reset();
    resetSolverRecords();
    MatrixDataFixture::TearDown();
  }

  // Starts the solver for MODEL: configuration 1002, the parameters of data code 100 (LDLt
  // when LDLT, report level LEVEL, solver parameter 10 = LIMIT), and xnod_ from its freedoms.
  void startSolver(const HostModel& model, bool ldlt, Real limit, Int level) {
    model_ = model;
    Int ierr = 0;
    inst_ = control(1002);
    QFX_INIT(inst_, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<Real> p(12, 0.0);
    p[3] = ldlt ? 2 : 1, p[6] = Real(level), p[9] = limit;
    PslDescriptor d = descriptor(100);
    QFX_SendDdata(d, nullptr, nullptr, p.data(), inst_, ierr);
    ASSERT_EQ(ierr, 0);
    xnod_ = {1};
    for (Int4 f : model_.freedoms) xnod_.push_back(xnod_.back() + f);
  }
  // Hands the model to the solver and ends the map (the symbolic phase runs).
  void endMap() {
    loadHostModel(model_);
    Int ierr = 0;
    QFX_EndMap(inst_, ierr);
    ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_->lines());
  }
  // The host freedoms of an element over the nodes given.
  std::vector<Int> dofsOf(const std::vector<Int4>& element) const {
    std::vector<Int> d;
    for (Int4 h : element)
      for (Int q = xnod_[std::size_t(h - 1)]; q < xnod_[std::size_t(h)]; ++q) d.push_back(q);
    return d;
  }

  std::unique_ptr<UnitCapture> print_, maintenance_;
  PslControl inst_;
  HostModel model_;
  std::vector<Int> xnod_;
};

}  // namespace pelmox::testing
