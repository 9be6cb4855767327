// Path of an occurrence from its "HIERARCH" records. Each step reads the parent's record and
// finds the child among its subelements; the walk is bounded by the room of the path, so a
// chain that does not reach the top (a cycle in a damaged file) ends with an error.
#include "retracking/hierarchy_path.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "control/line_helpers.hpp"
#include "results/direct_records.hpp"

namespace pelmox {
namespace {

constexpr Int kRecordRoom = 100;

void errorHead() {
  writeMessage("");
  writeMessage(" *** ERROR RETURN FROM EACE74 *** ");
}

}  // namespace

void EACE74(Int IHREF, Int& NPATH, Int* PATH, Int& IERR) {
  IERR = 0;
  const Int room = std::max<Int>(0, NPATH);
  NPATH = 0;
  std::array<Real4, kRecordRoom> rec{};
  // Record R into REC; false (with the lines and IERR -2) when the results layer fails.
  auto read = [&](Int r) {
    rec.fill(0.0f);
    const Int ref[1] = {r};
    Int nwg = 0, st = 0;
    GRES73("HIERARCH", nwg, ref, 1, rec.data(), kRecordRoom, st);
    if (st == 0 || st == 7304) return true;
    errorHead();
    writeMessage("     Cannot obtain the HIERARCH record ");
    writeMessage("        IHREF = " + intField(r, 8));
    writeMessage("        IERR  = " + intField(st, 8));
    IERR = -2;
    return false;
  };
  if (IHREF <= 1) return;
  if (!read(IHREF)) return;
  Int current = IHREF, count = 0;
  while (current > 1) {
    const Int parent = nearestInt(rec[6]);
    if (!read(parent)) return;
    const Int n = std::clamp<Int>(nearestInt(rec[7]), 0, kRecordRoom - 8);
    Int found = 0;
    for (Int j = 1; j <= n && found == 0; ++j) {
      if (rec[static_cast<std::size_t>(7 + j)] == static_cast<Real4>(current)) found = j;
    }
    if (found == 0) {
      errorHead();
      writeMessage("     IIHREF is not among the subelements");
      writeMessage("        IHREF = " + intField(current, 8));
      IERR = -3;
      return;
    }
    if (count == room) {
      errorHead();
      writeMessage("     Hierarchy deeper than the path can hold");
      writeMessage("        NPATH = " + intField(room, 8));
      IERR = -4;
      return;
    }
    PATH[count++] = found;
    current = parent;
  }
  std::reverse(PATH, PATH + count);
  NPATH = count;
}

}  // namespace pelmox
