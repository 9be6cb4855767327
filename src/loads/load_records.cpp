// Shared pieces of the load routines (see the header).
#include "loads/load_records.hpp"

#include <algorithm>
#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

// Gathers a superelement's control words and gives the load routines checked access to its records
// and control data. read() comes first, since slot() and mpar() depend on the E and IPMPAR it sets
// and give 0 while these are 0. BufferedRecordWalker steps through a group with next(), which gets
// its words from copy() and the piece held in memory. Reads report failure to the caller, while
// writes are silently skipped once IERR of /SAFE/ is negative.
bool SuperelementWords::read(Int ielt) {
  IELT = ielt;
  E = IPMPAR = NSE = NLT = NIG = 0;
  if (ielt < 1 || safe.IERR() < 0) return false;
  NSE = elementEntryWord(ielt, 1);
  NLT = elementEntryWord(ielt, 5);
  E = elementEntryWord(ielt, 13);
  if (E > 0) IPMPAR = mparPosition(NSE, readMplcdSlot(E, 13));
  if (IPMPAR > 0) NIG = ICDR00(13, IPMPAR);
  return safe.IERR() >= 0;
}

Int SuperelementWords::slot(Int k) const { return E > 0 ? readMplcdSlot(E, k) : 0; }

Int SuperelementWords::mpar(Int k) const { return IPMPAR > 0 ? ICDR00(13, IPMPAR + k - 1) : 0; }

GroupEntry mladiGroup(Int ip57, Int g) {
  if (ip57 < 1 || g < 1) return {};
  Int w[3] = {0, 0, 0};
  if (!readControlWords(kMladiArray, ip57 + 3 * (g - 1), 3, w)) return {};
  return GroupEntry{w[0], w[1], w[2]};
}

void writeMladiGroup(Int ip57, Int g, const GroupEntry& entry) {
  if (ip57 < 1 || g < 1 || safe.IERR() < 0) return;
  const Int w[3] = {entry.file, entry.address, entry.words};
  Int ip = ip57 + 3 * (g - 1);
  NCDW01(kMladiArray, ip, 3, w);
}

bool BufferedRecordWalker::copy(Int offset, Int n, Real* out) {
  constexpr Int kPiece = 4096;
  for (Int k = 0; k < n;) {
    const Int at = offset + k;
    const Int have = static_cast<Int>(piece_.size());
    if (at < pieceStart_ || at >= pieceStart_ + have) {
      const Int len = std::min<Int>(kPiece, group_.words - at);
      piece_.assign(static_cast<std::size_t>(std::max<Int>(len, 0)), 0.0);
      pieceStart_ = at;
      if (len < 1 || !readRealWords(group_.file, group_.address + at, len, piece_.data()))
        return false;
      continue;
    }
    // A request may cross pieces: with offsets 0 to 4095 held, 10 words from 4090 take 6 here,
    // then the piece from 4096 is read and gives the other 4.
    const Int m = std::min(n - k, pieceStart_ + have - at);
    std::copy_n(piece_.data() + (at - pieceStart_), m, out + k);
    k += m;
  }
  return true;
}

bool BufferedRecordWalker::next(Int& count, std::vector<Real>& data, Int limit) {
  count = 0;
  if (failed_ || used_ >= group_.words) return false;
  recordOffset_ = used_;
  Real head = 0.0;
  if (!copy(used_, 1, &head)) {
    failed_ = true;
    return false;
  }
  count = nearestInt(head);
  // A count that would run past the group is cut to the group's remaining words.
  const Int stored = std::clamp<Int>(count, 0, std::max<Int>(group_.words - used_ - 1, 0));
  // The data always has limit words, zero beyond the record, so a caller may index up to limit-1
  // even for a short record.
  data.assign(static_cast<std::size_t>(std::max<Int>(limit, 0)), 0.0);
  const Int n = std::min(stored, limit);
  if (n > 0 && !copy(used_ + 1, n, data.data())) {
    failed_ = true;
    return false;
  }
  // A count of 0 or below still moves on by its count word, so the walk cannot stall.
  used_ += stored + 1;
  return true;
}

void storeWord(Int ia, Int ip, Int value) {
  if (safe.IERR() < 0) return;
  SCDW00(ia, ip, value);
}

void loadErrorBlock(std::string_view name, Int flag) {
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
}

void loadTrace(bool on, bool entering, std::string_view name) {
  if (on) writeMessage((entering ? " ENTERING " : " LEAVING ") + std::string(name));
}

void loadEntry(std::string_view name, Int IELT, Int entryAt, Int paramsAt) {
  loadTrace(safe.IPSW08() >= entryAt, true, name);
  if (safe.IPSW08() >= paramsAt) writeMessage("     IELT =" + intField(IELT, 6));
}

void loadExit(std::string_view name, Int IERR, Int exitAt, Int paramsAt) {
  loadTrace(safe.IPSW08() >= exitAt, false, name);
  if (safe.IPSW08() >= paramsAt) writeMessage("     IERR =" + intField(IERR, 5));
}


}  // namespace pelmox
