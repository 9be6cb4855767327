// INCO80. The values of each record are stored once, padded with zeros to the freedoms of its
// input group, at file space reserved for them on the values file, so that the builder reads an
// entry with one transfer and no other data on that file is touched. A kind without records
// leaves its header words unreserved, and the next kind's block begins at the same word.
#include "model/initial_conditions.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "model/input_group_matrix.hpp"
#include "model/node_transformations.hpp"
#include "model/stored_records.hpp"

namespace pelmox {

namespace {

constexpr Int kBninco = 66;      // data group of the BNINCO records
constexpr Int kMiaqArray = 6;    // administration blocks
constexpr Int kRecordWords = 6;  // data words before the values

}  // namespace

void INCO80(Int IELT, Int& IERR) {
  IERR = 0;
  const Int ipsw = safe.IPSW08();
  if (ipsw > 2) {
    writeMessage(" ENTERING SUBROUTINE INCO80 ");
    if (ipsw > 3) writeMessage("     WITH INPUT PARAMETERS:" + intField(IELT, 5));
  }
  auto leave = [&] {
    if (ipsw >= 3) {
      writeMessage(" LEAVING SUBROUTINE INCO80 ");
      if (ipsw >= 5) writeMessage("     WITH OUTPUT PARAMETERS:" + intField(IERR, 5));
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM INCO80");
    writeMessage("     ERROR FLAG= " + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:" + intField(IELT, 5));
    writeMessage(" LEAVING SUBROUTINE INCO80 ");
    writeMessage("     WITH OUTPUT PARAMETERS:" + intField(IERR, 5));
  };
  if (safe.IERR() < 0 || IELT < 1) return fail(-1);
  const Int ipmplc = ICDR00(11, 14 * (IELT - 1) + 13);
  if (safe.IERR() < 0 || ipmplc < 1) return fail(-1);
  const Int ip13 = ICDR00(12, ipmplc + 12);
  const Int ip15 = ICDR00(12, ipmplc + 14);
  const Int ip57 = ICDR00(12, ipmplc + 56);
  if (safe.IERR() < 0 || ip57 < 1) return fail(-1);
  std::vector<Int> mladi(3 * kBninco);
  if (!readControlWords(kMladiArray, ip57, 3 * kBninco, mladi.data())) return fail(-1);
  const GroupEntry group = groupEntry(mladi.data(), kBninco);

  if (group.words >= 1) {
    const Int nnod = ip13 > 0 ? ICDR00(13, ip13) : 0;
    if (safe.IERR() < 0 || nnod < 1 || ip15 < 1) return fail(-1);
    std::vector<Int> msfig(static_cast<std::size_t>(nnod + 1));
    Int ip = ip15;
    NCDR01(15, ip, nnod + 1, msfig.data());
    const Int midq = ICDR00(kMdfiTable, 34);
    const Int matrixFile = ICDR00(kMdfiTable, 4);
    if (safe.IERR() < 0) return fail(-1);

    // The number of columns: the largest load case of all records, whatever their kind.
    Int nlt = 0;
    {
      RecordWalker walk(group);
      Int count = 0;
      std::vector<Real> data;
      while (walk.next(count, data, 1)) nlt = std::max(nlt, nearestInt(data[0]));
      if (walk.failed()) return fail(-1);
    }

    std::vector<Real> padded;
    for (Int kind = 1; kind <= 2; ++kind) {
      const Int P = IACD03(kMiaqArray, 0);
      Int at = P;
      SCDW00(kMiaqArray, at, 3);
      SCDW00(kMiaqArray, at, 0);
      SCDW00(kMiaqArray, at, midq);
      if (safe.IERR() < 0) return fail(-1);
      Int entries = 0;
      RecordWalker walk(group);
      Int count = 0;
      std::vector<Real> data;
      while (walk.next(count, data, kRecordWords + 6)) {
        if (nearestInt(data[1]) != kind) continue;
        const Int lc = nearestInt(data[0]), g = nearestInt(data[4]), nv = nearestInt(data[5]);
        // The input group and the value count are checked before anything is read by them.
        const Int nrow = g >= 1 && g <= nnod ? msfig[static_cast<std::size_t>(g)] - msfig[static_cast<std::size_t>(g - 1)] : -1;
        if (lc < 1 || nrow < 0 || nv < 0 || nv > nrow || count < kRecordWords + nv) {
          writeMessageBlanks(1);
          dumpRecord(groupName(kBninco), data, count, 17);
          return fail(-3);
        }
        if (nrow == 0) continue;
        padded.assign(static_cast<std::size_t>(nrow), 0.0);
        Int from = walk.recordAddress() + 1 + kRecordWords;
        if (nv > 0) MARD02(group.file, from, nv, padded.data());
        Int file = midq;
        const Int address = IAMD03(file, nrow);
        if (safe.IERR() < 0 || address < 1) return fail(-1);
        Int to = address;
        MAWT02(file, to, nrow, padded.data());
        const Int triple[3] = {lc, g, address};
        Int w = P + 3 + 3 * entries;
        NCDW01(kMiaqArray, w, 3, triple);
        if (safe.IERR() < 0) return fail(-1);
        ++entries;
      }
      if (walk.failed()) return fail(-1);
      Int w = P + 1;
      SCDW00(kMiaqArray, w, entries);
      if (safe.IERR() < 0) return fail(-1);
      if (entries == 0) continue;
      if (IACD03(kMiaqArray, 3 + 3 * entries) != P || safe.IERR() < 0) return fail(-1);
      Int ifq = matrixFile, e = 0;
      XEST85(IELT, kMiaqArray, P, ifq, nlt, kind, e);
      if (e < 0) return fail(-1);
    }
  }

  Int e = 0;
  TRAN80(IELT, 220, e);
  if (e >= 0) TRAN80(IELT, 221, e);
  if (e < 0) return fail(-1);
  leave();
}

}  // namespace pelmox
