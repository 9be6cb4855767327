// Fixture of the save-file suites: a data handling system of 12 control-data arrays on the
// files c.dhs and d.dhs, no matrix-data file and three save-file slots (blocks of 512, 256 and
// 512 words), a fixed clock (5 March 2024) and user name ("engineer"); helpers that write
// records the way the record writer does and read the files' words back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/dhs_open.hpp"
#include "datahandling/save_file_open.hpp"
#include "datahandling/work_arrays.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "superelement/save_file_blocks.hpp"
#include "superelement/save_file_restart.hpp"

namespace pelmox::testing {

class SaveFileFixture : public ControlDataFixture {
 protected:
  static constexpr Int kArrays = 12;

  void SetUp() override {
    ControlDataFixture::SetUp();
    resetSaveFileBuffers();
    resetRestartReading();
    resetIselty();
    auto fixed = std::make_shared<FixedClock>();
    fixed->now = LocalDateTime{2024, 3, 5, 10, 0, 0, 0};
    setClock(fixed);
    overrideEnvironment(std::nullopt, std::string("engineer"), std::nullopt);
    openWith("NEW");
  }
  void TearDown() override {
    setClock(nullptr);
    overrideEnvironment(std::nullopt, std::nullopt, std::nullopt);
    resetSaveFileBuffers();
    ControlDataFixture::TearDown();
  }

  // Opens the system with three save-file slots; STATUS as for the control-data files.
  void openWith(const std::string& status) {
    storageControl.LENGT() = 200000;
    resetBufferPool();
    resetControlData();
    Int nsf = status == "RESTART" ? -3 : 3, nwr = 64;
    Int mnwsr[3] = {512, 256, 512};
    const Int mcdfu[2] = {0, 0}, msfu[3] = {0, 0, 0};
    OPEN00(kArrays, 0, nsf, nwr, mnwsr, nullptr, mcdfu, nullptr, msfu);
    ASSERT_EQ(safe.IERR(), 0) << "OPEN00";
    CDOP01(kArrays, 64, mcdfu, path("c.dhs"), path("d.dhs"), status);
    ASSERT_EQ(safe.IERR(), 0) << "CDOP01";
  }

  // Opens save file ISF with blocks of NWSR words as NAME.
  void openSaveFile(Int isf, Int nwsr, const std::string& name, const std::string& status = "NEW",
                    const std::string& org = "DIRECT") {
    SAOP04(isf, nwsr, 20 + isf, path(name), status, org);
  }

  // Writes one record to save file ISF as the record writer does: control block, the STREAM
  // words as data blocks, the end mark and one step back.
  static void writeRecord(Int isf, Int mark1, Int mark2, const std::vector<Int>& mask,
                          const std::vector<Int>& stream) {
    const Int mark[2] = {mark1, mark2};
    SADM04(isf);
    SCON04(mark, static_cast<Int>(mask.size()), mask.data());
    STOR04(static_cast<Int>(stream.size()), 0, 0, stream.data(), 0);
    SDUM04();
    SDUM04();
    TPMB04(isf);
  }

  // Writes the block WORDS (padded with zeros to NWSR words) at the current position.
  static void writeBlock(Int isf, std::vector<Int> words) {
    words.resize(static_cast<std::size_t>(saveFileSlotWord(isf, kSlotNWSR)), 0);
    TPWT04(isf, words.data());
  }

  // The 8-byte words of file NAME.
  std::vector<Int> fileWords(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), {});
    std::vector<Int> w(b.size() / 8);
    if (!w.empty()) std::memcpy(w.data(), b.data(), w.size() * 8);
    return w;
  }
  // The kinds (header word 1) of the blocks of NWSR words of the direct file NAME.
  std::vector<Int> blockKinds(const std::string& name, Int nwsr) const {
    const std::vector<Int> w = fileWords(name);
    std::vector<Int> kinds;
    for (std::size_t k = 0; k + static_cast<std::size_t>(nwsr) <= w.size(); k += static_cast<std::size_t>(nwsr))
      kinds.push_back(w[k]);
    return kinds;
  }
};

}  // namespace pelmox::testing
