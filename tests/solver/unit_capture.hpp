// Test support of the solver's tests: a print unit on a file of a temporary folder whose lines
// can be read back.
#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "platform/units.hpp"

namespace pelmox::testing {

class UnitCapture {
 public:
  explicit UnitCapture(int unit) : unit_(unit) {
    UnitOpen spec;
    spec.file = (folder_ / "unit.txt").string();
    spec.status = OpenStatus::Replace;
    openUnit(unit_, spec);
  }
  ~UnitCapture() { closeUnit(unit_); }
  int unit() const { return unit_; }
  // The lines written so far.
  std::vector<std::string> lines() {
    flushUnit(unit_);
    std::ifstream in(folder_ / "unit.txt");
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // The lines written since the last call of fresh().
  std::vector<std::string> fresh() {
    std::vector<std::string> all = lines();
    std::vector<std::string> out(all.begin() + long(seen_), all.end());
    seen_ = all.size();
    return out;
  }

 private:
  TemporaryFolder folder_{"pelmox_unit_"};
  int unit_;
  std::size_t seen_ = 0;
};

}  // namespace pelmox::testing
