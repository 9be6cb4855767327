// Record walk of the load routines: one read of the count word and the data words asked for,
// through the data handling system; nothing is read past the group.
#include "loads/load_record_walk.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

// Finds a data group through its three-word directory entry and walks its records one by one. The
// entry returned here can be given straight to a LoadRecordWalk, whose next() uses read() for the
// count word and then for the data. The offset walked_ moves on only after a complete record, so a
// refused or failed one is met again by a further call. Read failures stay in IERR of /SAFE/.
bool loadGroupEntry(Int IP57, Int IDTYPE, std::array<Int, 3>& entry) {
  entry = {0, 0, 0};
  if (safe.IERR() < 0 || IP57 < 1) return false;
  Int ip = IP57 + 3 * IDTYPE - 3;
  NCDR01(57, ip, 3, entry.data());
  if (safe.IERR() < 0) {
    entry = {0, 0, 0};
    return false;
  }
  return true;
}

void loadErrorReturn(std::string_view NAME, Int IERR, Int IELT) {
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + std::string(NAME));
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage("     IELT =" + intField(IELT, 6));
}

Int nodeCoordinateRecord(const std::array<Int, 3>& gcoord, Int N, std::array<Real, 5>& rec) {
  // Node N ends at word 5*N of the group: node 3 takes words 11 to 15, so a group of 14 words
  // gives 1.
  if (N < 1 || 5 * N > gcoord[2]) return 1;
  Int ip = gcoord[1] + 5 * (N - 1);
  MARD02(gcoord[0], ip, 5, rec.data());
  return safe.IERR() < 0 ? -1 : 0;
}

bool LoadRecordWalk::read(Int address, Int n, Real* out) const {
  if (n < 1) return true;
  Int ip = address;
  if (!single_) {
    MARD02(file_, ip, n, out);
    return safe.IERR() >= 0;
  }
  // The 4-byte words go through a buffer of their own type and are widened by the copy.
  std::vector<Real4> s(static_cast<std::size_t>(n));
  MARS02(file_, ip, n, s.data());
  std::copy(s.begin(), s.end(), out);
  return safe.IERR() >= 0;
}

LoadRecordWalk::Step LoadRecordWalk::next(Int N, Real* DATA) {
  if (walked_ >= words_) return Step::End;
  recordAddress_ = address_ + walked_;
  Real head = 0.0;
  if (!read(recordAddress_, 1, &head)) return Step::ReadFailed;
  count_ = nearestInt(head);
  if (count_ < 1) return Step::BadCount;
  if (walked_ + count_ + 1 > words_) return Step::PastGroup;
  const Int n = std::min(count_, N);
  std::fill_n(DATA, std::max<Int>(N, 0), 0.0);
  if (!read(recordAddress_ + 1, n, DATA)) return Step::ReadFailed;
  walked_ += count_ + 1;
  return Step::Record;
}

}  // namespace pelmox
