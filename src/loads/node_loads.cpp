// Node loads and prescribed motions (see the header). Only one block of at most MAXSUB by MAXSUB
// reals and one record are held in memory: the block last used stays in the buffer and is
// written back when another block is needed or after the last record.
#include "loads/node_loads.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_records.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kBndispl = 41;
constexpr Int kBnload = 42;
constexpr Int kResultSlot[4] = {103, 223, 224, 225};

// The one-block buffer of a rectangular supermatrix whose MDI copy is held by the caller.
class BlockBuffer {
 public:
  BlockBuffer(const MdiCopy& mdi, Int file) : mdi_(mdi), file_(file) {}

  // Adds VALUE to element (ROW, COL) of the matrix (1-based), whose new value SUM becomes;
  // false on a data-handling failure.
  bool add(Int row, Int col, Real value, Real& sum) {
    const Int m = partitionOf(row, true), l = partitionOf(col, false);
    if (!hold(m, l)) return false;
    const Int r = row - mdi_.rowStart(m), c = col - mdi_.colStart(l);
    sum = data_[static_cast<std::size_t>(r + mdi_.rows(m) * c)] += value;
    return true;
  }
  // Writes the buffered block back.
  void flush() {
    if (entry_ < 1 || safe.IERR() < 0) return;
    Int ip = address_;
    MAWT02(file_, ip, static_cast<Int>(data_.size()), data_.data());
  }

 private:
  // Row (or column) partition holding index I.
  Int partitionOf(Int i, bool row) const {
    Int lo = 1, hi = row ? mdi_.NRP() : mdi_.NCP();
    while (lo < hi) {
      const Int mid = (lo + hi + 1) / 2;
      if ((row ? mdi_.rowStart(mid) : mdi_.colStart(mid)) <= i) lo = mid; else hi = mid - 1;
    }
    return lo;
  }
  // Makes block (M, L) the buffered one.
  bool hold(Int m, Int l) {
    const Int k = (l - 1) * mdi_.NRP() + m;
    if (k == entry_) return true;
    flush();
    entry_ = -99;
    const Int n = mdi_.rows(m) * mdi_.cols(l);
    const Int slot = mdi_.IPMA() + 1 + k;
    const Int stored = ICDR00(mdi_.IAMA(), slot);
    if (safe.IERR() < 0) return false;
    data_.assign(static_cast<std::size_t>(n), 0.0);
    if (stored > 0) {
      address_ = stored;
      Int ip = stored;
      MARD02(file_, ip, n, data_.data());
    } else {
      address_ = stored < 0 ? -stored : IAMD03(file_, n);
      if (safe.IERR() > 0) safe.IERR() = 0;
      storeWord(mdi_.IAMA(), slot, address_);
    }
    if (safe.IERR() < 0) return false;
    entry_ = k;
    return true;
  }

  MdiCopy mdi_;
  Int file_;
  Int entry_ = -99;  // MA entry number of the buffered block; -99 none
  Int address_ = 0;
  std::vector<Real> data_;
};

// The input-error lines of an invalid record of kind IOPT.
void invalidRecord(Int IOPT, Int LLC, Int COMPLX, Int NODENO, Int NDOF) {
  static const char* const kindLine[4] = {
      "     Parameter on record for node load (BNLOAD) is wrong.",
      "     Parameter on record for given displacement '(BNDISPL) is wrong.",
      "     Parameter on record for given velocity '(BNDISPL) is wrong.",
      "     Parameter on record for given acceleration '(BNDISPL) is wrong."};
  CHGLIN(1);
  WRLINE(std::string_view(" *** INPUT ERROR on Input or Load Interface Files."));
  WRLINE(std::string_view(kindLine[IOPT]));
  const std::string values = "     LLC =" + intField(LLC, 6) + " COMPLX =" + intField(COMPLX, 3) +
                             " NODENO =" + intField(NODENO, 6) + " NDOF =" + intField(NDOF, 3);
  WRLINE(std::string_view(values));
  writeMessage(values);
}

}  // namespace

void NLOA80(Int IELT, Int IOPT, Int& IERR) {
  IERR = 0;
  loadTrace(safe.IPSW08() > 1, true, "NLOA80");
  if (safe.IPSW08() > 2) writeMessage(" IELT  =" + intField(IELT, 8) + " IOPT =" + intField(IOPT, 3));
  SuperelementWords se;
  GroupEntry group;
  Int p15 = 0, p61 = 0;
  if (IOPT < 0 || IOPT > 3 || !se.read(IELT)) {
    IERR = -1;
  } else {
    group = mladiGroup(se.slot(57), IOPT == 0 ? kBnload : kBndispl);
    p15 = se.slot(15);
    p61 = se.slot(61);
    if (safe.IERR() < 0) IERR = -1;
  }
  if (IERR == 0 && group.words > 0) {
    Int file = ICDR00(58, 4);
    const Int nrows = p15 > 0 ? ICDR00(15, p15 + se.NIG) - 1 : 0;
    const Int mdi = MCDE03(5, nrows, se.NLT, safe.MAXSUB(), safe.MAXSUB(), 41, 42);
    if (safe.IERR() >= 0) ALSZ03(41, mdi, file);
    storeWord(12, se.E + kResultSlot[IOPT] - 1, mdi);
    std::vector<Int> words;
    if (safe.IERR() < 0 || !readMdi(41, mdi, words)) IERR = -1;
    if (IERR == 0 && safe.IPSW08() > 3) {
      static const char* const label[4] = {
          " NODAL LOAD MATRIX      IPNQ =", " DISPLACEMENT MATRIX    IPNQ =",
          " VELOCITY MATRIX        IPNQ =", " ACCELERATION MATRIX    IPNQ ="};
      writeMessage(label[IOPT] + intField(mdi, 8));
    }
    const MdiCopy copy{words.data()};
    BlockBuffer buffer(copy, file);
    // The first-freedom table in core, words 1..NIG+1.
    std::vector<Int> firstRow(static_cast<std::size_t>(se.NIG + 1), 0);
    if (IERR == 0 && !readControlWords(15, p15, se.NIG + 1, firstRow.data())) IERR = -1;
    BufferedRecordWalker walker(group);
    Int count = 0;
    std::vector<Real> d;
    while (IERR == 0 && walker.next(count, d, 18)) {
      if (IOPT > 0 && nearestInt(d[1]) != IOPT) continue;
      const Int LLC = nearestInt(d[0]);
      const Int COMPLX = nearestInt(d[2]);
      const Int NODENO = nearestInt(d[4]);
      const Int NDOF = nearestInt(d[5]);
      Int first = 0, freedoms = 0;
      if (NODENO >= 1 && NODENO <= se.NIG) {
        first = firstRow[static_cast<std::size_t>(NODENO - 1)];
        freedoms = firstRow[static_cast<std::size_t>(NODENO)] - first;
      }
      // A record must hold its six header words and lie inside its group.
      if (count < 6 || !recordInsideGroup(walker, count, group) || NODENO < 1 ||
          NODENO > se.NIG || LLC < 1 || LLC > se.NLT || COMPLX < 0 || COMPLX > 1 || NDOF < 0 ||
          NDOF > freedoms) {
        IERR = -2;
        invalidRecord(IOPT, LLC, COMPLX, NODENO, NDOF);
        break;
      }
      // Values beyond the record's count read as zero (the walker fills them); a node of more
      // than six freedoms has its values read again in full.
      if (!readRecordValues(walker, group, count, 6 + (1 + COMPLX) * NDOF, d)) {
        IERR = -1;
        break;
      }
      for (Int part = 0; part <= COMPLX && IERR == 0; ++part) {
        Int column = LLC;
        if (part == 1) column = p61 > 0 ? ICDR00(61, p61 + LLC) : 0;
        if (column < 1 || column > se.NLT) {
          IERR = safe.IERR() < 0 ? -1 : -2;
          if (IERR == -2) invalidRecord(IOPT, LLC, COMPLX, NODENO, NDOF);
          break;
        }
        for (Int j = 0; j < NDOF; ++j) {
          const Real v = d[static_cast<std::size_t>(6 + part * NDOF + j)];
          Real sum = 0.0;
          if (v != 0.0 && !buffer.add(first + j, column, v, sum)) {
            IERR = -1;
            break;
          }
          // Records of one node and case add up: a sum that overflows is no load.
          if (!std::isfinite(sum)) {
            IERR = -2;
            invalidRecord(IOPT, LLC, COMPLX, NODENO, NDOF);
            const std::string line = "     The values of node" + intField(NODENO, 7) + " in load case" +
                                     intField(LLC, 6) + " add up to a value that is not finite.";
            WRLINE(std::string_view(line));
            writeMessage(line);
            break;
          }
        }
      }
    }
    if (walker.failed()) IERR = -1;
    if (IERR == 0) buffer.flush();
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
    if (IERR == 0 && safe.IPSW08() > 3) PRSM05(41, mdi, 3);
  }
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM NLOA80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage(" WITH INPUT PARAMETERS");
    writeMessage(" IELT  =" + intField(IELT, 8));
  }
  loadTrace(safe.IPSW08() > 1, false, "NLOA80");
  if (safe.IPSW08() > 2) writeMessage(" IERR  =" + intField(IERR, 5));
}

}  // namespace pelmox
