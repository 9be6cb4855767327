// Stored interface-file records: data group numbers, MLADI entries, the record walker and
// the message helpers of model input.
#include "model/stored_records.hpp"

#include <algorithm>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "results/data_group_table.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

bool isSinglePrecisionGroup(Int g) {
  return g == grp::DATE || g == grp::TEXT || g == grp::BELOAD1 || (g >= 91 && g <= 99) ||
         g == grp::TDSCONC;
}

// Every group accepted here is also accepted by isSinglePrecisionGroup, which adds BELOAD1; a new
// text group therefore has to go into both tests.
bool isTextGroup(Int g) {
  return g == grp::DATE || g == grp::TEXT || (g >= 91 && g <= 99) || g == grp::TDSCONC;
}

// The group number is not checked, so the copy must hold at least 3g words; group 49, for example,
// is taken from mladi[144] to mladi[146].
GroupEntry groupEntry(const Int* mladi, Int g) {
  const Int k = 3 * (g - 1);
  return GroupEntry{mladi[k], mladi[k + 1], mladi[k + 2]};
}

bool readControlWords(Int ia, Int ip, Int n, Int* out) {
  if (safe.IERR() < 0) return false;
  if (n < 1) return true;
  controlData.MODECD = 2;
  NCDR01(ia, ip, n, out);
  return safe.IERR() >= 0;
}

bool readRealWords(Int file, Int address, Int n, Real* out) {
  if (safe.IERR() < 0) return false;
  if (n < 1) return true;
  MARD02(file, address, n, out);
  return safe.IERR() >= 0;
}

bool RecordWalker::next(Int& count, std::vector<Real>& data, Int limit) {
  count = 0;
  if (failed_ || used_ >= group_.words) return false;
  recordAddress_ = group_.address + used_;
  Real head = 0.0;
  if (!readRealWords(group_.file, recordAddress_, 1, &head)) {
    failed_ = true;
    return false;
  }
  count = nearestInt(head);
  // A count that would run past the group is cut to the group's remaining words, so that no
  // read goes beyond the stored data.
  const Int room = group_.words - used_ - 1;
  // With 10 words in the group, 6 passed and a count of 5, room is 3 and only 3 words are taken,
  // while COUNT still hands the caller the 5 that was stored.
  const Int stored = std::clamp<Int>(count, 0, std::max<Int>(room, 0));
  // DATA gets LIMIT words whatever the count says, so after a successful call a caller may index
  // up to LIMIT - 1 even for a short record.
  data.assign(static_cast<std::size_t>(std::max<Int>(limit, 0)), 0.0);
  const Int n = std::min(stored, limit);
  if (n > 0 && !readRealWords(group_.file, recordAddress_ + 1, n, data.data())) {
    failed_ = true;
    return false;
  }
  // The step uses the stored length and not n, so a small LIMIT never misplaces the next record. A
  // zero or negative count still moves on by its own word, which keeps the walk from standing
  // still.
  used_ += std::max<Int>(stored, 0) + 1;
  return true;
}

bool readIdent(const Int* mladi, Int& level, Int& type) {
  level = type = 0;
  const GroupEntry e = groupEntry(mladi, grp::IDENT);
  if (e.words < 1) return true;
  RecordWalker w(e);
  Int count = 0;
  std::vector<Real> d;
  if (!w.next(count, d, 2)) return !w.failed();
  level = nearestInt(d[0]);
  type = nearestInt(d[1]);
  return true;
}

void writeBoth(std::string_view text) {
  WRLINE(text);
  writeMessage(text);
}

void blankBoth() {
  CHGLIN(1);
  writeMessage("");
}

void dumpRecord(std::string_view name, const std::vector<Real>& data, Int count,
                std::size_t continuation) {
  std::string line = " *** ERROR in " + padded(name, 8) + ": ";
  const Int n = std::min<Int>(count, static_cast<Int>(data.size()));
  for (Int i = 0; i < n; ++i) {
    // The line is flushed before the fifth value and not after the fourth, so four values give one
    // line and no empty continuation.
    if (i > 0 && i % 4 == 0) {
      writeMessage(line);
      line = std::string(continuation, ' ');
    }
    line += realField("(1PE13.5)", data[static_cast<std::size_t>(i)]);
  }
  writeMessage(line);
}

std::string groupName(Int g) {
  if (g < 1 || g > kDataGroupSlots) return std::string(8, ' ');
  return padded(DATA_GROUP_TABLE[static_cast<std::size_t>(g - 1)].name, 8);
}

}  // namespace pelmox
