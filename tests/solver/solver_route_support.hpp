// Test support of the multifrontal route's drivers: the spring superelement of the hand-over
// tests with stored solver commands (global ones in the directory of array 56, the
// superelement's own in its block of array 73), the maintenance file captured, and a recording
// call layer: every entry of the route's call table writes its name (and data code) into a log
// and then runs a scripted action, so a test states the solver's answers and reads back the
// order of the calls and what was sent.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "solver/calls/multifront_factorisation_step.hpp"
#include "solver/calls/psl_call_layer.hpp"
#include "solver/calls/qfx_host_wiring.hpp"
#include "solver/calls/solver_route_calls.hpp"
#include "superelement/handover_fixture.hpp"
#include "unit_capture.hpp"

namespace pelmox::testing {

// One sent array as the recording layer saw it.
struct SentData {
  std::string call;
  PslDescriptor desc;
  std::vector<Int> list;
  std::vector<Real> values;
};

class SolverRouteFixture : public HandoverFixture {
 protected:
  static constexpr int kUnit = 33;
  Int arrayCount() const override { return 80; }
  void SetUp() override {
    HandoverFixture::SetUp();
    maint_.emplace(kUnit);
    safe.IW() = kUnit;
    log.clear();
    sent.clear();
    plainScript.clear();
    sendScript = nullptr;
    pslk91Flags.clear();
    recvFlag = 0;
    resetSolverRouteTable();
    // An empty global command directory.
    std::vector<Int> zeros(3 * 70, 0);
    Int ip = IACD03(56, Int(zeros.size()));
    NCDW01(56, ip, Int(zeros.size()), zeros.data());
  }
  void TearDown() override {
    resetSolverRouteTable();
    safe.IW() = 6;
    maint_.reset();
    HandoverFixture::TearDown();
  }
  // Stores VALUES as the first instance of COMMAND, global (IELT 0) or of superelement IELT.
  void storeCommand(std::string_view command, const std::vector<Real>& values, Int ielt = 0) {
    std::vector<Real> words = {Real(values.size())};
    words.insert(words.end(), values.begin(), values.end());
    Int file = 1;
    const Int at = IAMD03(file, Int(words.size()));
    Int ip = at;
    MAWT02(1, ip, Int(words.size()), words.data());
    const Int triple[3] = {1, at, Int(words.size())};
    if (ielt == 0) {
      ip = 1 + 3 * (globalCommandSlot(command) - 1);
      NCDW01(56, ip, 3, triple);
    } else {
      if (slotOf(ielt, 73) < 1) setControlArray(ielt, 73, std::vector<Int>(3 * 70, 0));
      ip = slotOf(ielt, 73) + 3 * (superelementCommandSlot(command) - 1);
      NCDW01(73, ip, 3, triple);
    }
    ASSERT_EQ(safe.IERR(), 0) << "storing " << command;
  }
  // Every entry of the call table records its name and then runs SCRIPT[name] when given.
  void recordCalls() {
    SolverRouteTable& t = solverRoute;
    auto plain = [this](const char* name) {
      return [this, name](PslControl& c, Int& e) {
        log.push_back(name);
        if (plainScript.count(name)) plainScript[name](c, e);
      };
    };
    t.PSL_INIT = plain("INIT");
    t.PSL_PRESET = [this](PslControl& c, Int& e) {
      log.push_back("PRESET");
      PSL_PRESET(c, e);  // the record's status, as the real layer sets it
    };
    t.PSL_ENDMAP = plain("ENDMAP");
    t.PSL_SAVE = plain("SAVE");
    t.PSL_ENDSOLVE = plain("ENDSOLVE");
    t.QFX_Restore = plain("RESTORE");
    t.QFX_EndSolve = plain("QFX_ENDSOLVE");
    t.PSL_SENDDDATA = [this](PslDescriptor& d, const Int* p, const Int* iv, Real* v,
                             PslControl& c, Int& e) {
      log.push_back("SEND " + std::to_string(d.word(2)));
      SentData s{"SENDDDATA", d, {}, {}};
      const Int n = d.word(2) == 100 ? 14 : d.word(7);
      if (v != nullptr) s.values.assign(v, v + std::max<Int>(n, 0));
      (void)p, (void)iv;
      sent.push_back(s);
      if (sendScript) sendScript(d, v, c, e);
    };
    t.PSL_SENDIDATA = [this](PslDescriptor& d, const Int* p, const Int* iv, const Int*,
                             PslControl&, Int&) {
      log.push_back("SENDI " + std::to_string(d.word(2)));
      SentData s{"SENDIDATA", d, {}, {}};
      const Int n = p[1] - p[0] + (d.word(2) == 400 ? 1 : 0);
      if (iv != nullptr) s.list.assign(iv, iv + std::max<Int>(n, 0));
      sent.push_back(s);
    };
    t.PSL_RECVIDATA = [this](PslDescriptor& d, Int, Int*, Int, Int*, Int n3, Int* c3,
                             PslControl&, Int& e) {
      log.push_back("RECV " + std::to_string(d.word(2)));
      for (Int k = 0; k < std::min<Int>(n3, Int(received.size())); ++k) c3[k] = received[k];
      if (recvFlag != 0) e = recvFlag;
    };
    t.PSL_RECVDDATA = [this](PslDescriptor& d, Int, Int4*, Int, Int4*, Int, Real*, PslControl&,
                             Int&) { log.push_back("RECVD " + std::to_string(d.word(2))); };
    t.PSLK91 = [this](Int, Int step, PslControl& c, Int& e) {
      log.push_back("PSLK91 " + std::to_string(step));
      e = pslk91Flags.count(step) ? pslk91Flags[step] : (step == -100 ? 1 : 0);
      (void)c;
    };
    t.QFX_CONDITION_REPORT = [this](Int4, Real*, PslControl& c, PslDescriptor&, Int&) {
      log.push_back("CONDITION " + std::to_string(c.word(inst::kConfiguration)));
    };
  }
  // A scripted solver that asks in turn for the requests of QUEUE (code, item) and then ends.
  void script(std::vector<std::pair<Int4, Int>> queue) {
    recordCalls();
    queue_ = std::move(queue);
    next_ = 0;
    solverRoute.QFX_WHAT2SEND = [this](PslDescriptor& d, const Int*, Int& item, PslControl&,
                                       Int& e) {
      if (next_ >= queue_.size()) {
        e = 1;
        return;
      }
      d.word(2) = queue_[next_].first;
      item = queue_[next_].second;
      ++next_;
    };
  }
  // The reduction segment (status words 1 stiffness and 4 loads requested) and the saving
  // segment of a processing step, in control-data array 60.
  void segments() {
    red_[0] = save_[0] = 60;
    red_[1] = segment({-1, 0, 0, -1, 0});
    red_[2] = 5;
    save_[1] = segment({0, 0, 0, 0, 0, 0});
    save_[2] = 6;
  }
  Int segment(std::vector<Int> words) {
    Int ip = IACD03(60, Int(words.size()));
    const Int at = ip;
    NCDW01(60, ip, Int(words.size()), words.data());
    return at;
  }
  // The spring superelement reduced through the real solver with the SOLM values given (the
  // host wired to the solver; the solver state kept under slot 44 for the retracking).
  void reduceChainThroughSolver(const std::vector<Real>& solm) {
    springs();
    setControlArray(kSe, 57, std::vector<Int>(600, 0));
    segments();
    storeCommand("SOLM", solm);
    attachSuperelementHost();
    Int flag = 1;
    QFXM91(kSe, 7, 1, red_, save_, flag);
    ASSERT_EQ(flag, 0) << "the chain's reduction";
  }
  // Status word K of the segment TRIPLE.
  Int word(const Int* triple, Int k) { return getWord(triple[0], triple[1] + k - 1); }
  Int red_[3]{}, save_[3]{};
  std::vector<std::pair<Int4, Int>> queue_;
  std::size_t next_ = 0;
  std::vector<std::string> log;
  std::vector<SentData> sent;
  std::map<std::string, std::function<void(PslControl&, Int&)>> plainScript;
  std::function<void(PslDescriptor&, Real*, PslControl&, Int&)> sendScript;
  std::map<Int, Int> pslk91Flags;
  std::vector<Int> received = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Int recvFlag = 0;
  std::optional<UnitCapture> maint_;
  // The maintenance lines written since the last call.
  std::vector<std::string> fresh() { return maint_->fresh(); }
};

}  // namespace pelmox::testing
