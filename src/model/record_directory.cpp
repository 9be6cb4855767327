// The record directory of a superelement (see the header).
#include "model/record_directory.hpp"

#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "results/data_group_table.hpp"

namespace pelmox {

std::array<Int, 3> recordDirectory(Int E, std::string_view NAME) {
  std::array<Int, 3> w{};
  const Int start = readMplcdSlot(E, 57), t = dataGroupType(NAME);
  if (safe.IERR() < 0 || start < 1 || t < 1) return w;
  // Type t begins at word 3t-2 of the directory: with start 101 and t = 5 the read covers words
  // 113 to 115.
  Int ip = start + 3 * t - 3;
  NCDR01(57, ip, 3, w.data());
  // Clears what a failed read may have left half filled.
  if (safe.IERR() < 0) w = {0, 0, 0};
  return w;
}

}  // namespace pelmox
