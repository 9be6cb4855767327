// Small services shared by the supermatrix copies, additions, products and block
// factorisations: reading and writing one address entry of an MA through an MDI copy, the
// matrix-data file of a supermatrix, the block length of the block routines and their
// superblock width, the buffers of the superblock loops of the block Cholesky factorisation
// and substitution, the entering and leaving traces and the common error headers of the
// supermatrix routines.
#pragma once
#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "datahandling/control_data.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "datahandling/work_arrays.hpp"
#include "platform/types.hpp"

namespace pelmox {

// Entry POS (1 = MA word 3) of the MA of the MDI copy; 0 and IERR negative on a failure.
Int maEntry(const MdiCopy& mdi, Int pos);
// Stores VALUE as entry POS of the MA of the MDI copy.
void setMaEntry(const MdiCopy& mdi, Int pos, Int value);
// The matrix-data file of the supermatrix (MA word 1).
Int maFile(const MdiCopy& mdi);

// MAXSUB² rounded up to a whole multiple of SECTOR (taken as 1 when not positive).
Int blockLength(Int sector);
// The largest K with (K² + K + 1) x LBUF <= NW: the whole part of sqrt(N - 0.75) - 0.5 in
// single precision, N = NW / LBUF, lowered while the buffers would not fit; 0 when none fits.
Int superblockWidth(Int NW, Int LBUF);

// LBUF (blockLength of SECTOR) and K (superblockWidth of NWORK) of a superblock loop, checked
// against the work areas: (K² + K + 1) buffers must fit NWORK (-6) and IWORDS words, the K²
// table entries and 8 descriptor words per buffer must fit NIWORK (-5). Returns 0 or the flag,
// whose report is the line HEADING and "Common WORK (IWORK) must be increased".
Int superblockLayout(Int sector, Int iwords, std::string_view heading, Int& LBUF, Int& K);

// The buffers of a superblock loop in a work area of (K² + K + 1) x LBUF words: buffer 0 holds
// a streamed source block, buffers 1..K a row of streamed blocks, and buffers K + 1..K² + K the
// K x K table of target blocks of a pair of superblocks that start at block row IS and block
// column JS (block (i, j) in buffer K (i - IS + 1) + (j - JS + 1)). Every buffer has a
// descriptor of 8 IWORK words (loaded, rows, columns, GETS20 status) from word NEXT + K², and
// the MA entries of the table blocks lie in the K² IWORK words from word NEXT.
class SuperblockBuffers {
 public:
  // NRP bounds the MA entries read for one block column.
  SuperblockBuffers(Real* work, Int lbuf, Int k, Int next, Int nrp)
      : work_(work), lbuf_(lbuf), k_(k), table_(&iwork(next)), descriptors_(&iwork(next + k * k)),
        column_(static_cast<std::size_t>(nrp)) {}

  Real* buffer(Int b) const { return work_ + b * lbuf_; }
  Int* descriptor(Int b) const { return descriptors_ + 8 * b; }
  std::span<Real> span(Int b) const {
    return std::span<Real>(buffer(b), static_cast<std::size_t>(lbuf_));
  }
  // Buffer of table block (I, J) of the pair (IS, JS).
  Int tableBuffer(Int i, Int j, Int IS, Int JS) const { return k_ * (i - IS + 1) + (j - JS + 1); }
  // MA entry of table block (I, J) of the pair (IS, JS).
  Int& entry(Int i, Int j, Int IS, Int JS) const { return table_[(j - JS) * k_ + (i - IS)]; }

  // Marks the table, the row or the source buffer as not loaded.
  void clearTable() const {
    for (Int b = k_ + 1; b <= k_ * k_ + k_; ++b) descriptor(b)[0] = 0;
  }
  void clearRow() const {
    for (Int b = 1; b <= k_; ++b) descriptor(b)[0] = 0;
  }
  void clearSource() const { descriptor(0)[0] = 0; }

  // Reads the MA entries of rows FIRST..LAST of block column J (their first one at word IP of
  // array IAMA) and puts those of rows IS..IS+K-1 into the table (0 below LAST); KMIN is lowered
  // to the first row with an entry and ANY set when a table entry is not 0. False when the read
  // fails.
  bool readTableColumn(Int IAMA, Int ip, Int first, Int last, Int j, Int IS, Int JS, Int& kmin,
                       bool& any) {
    NCDR01(IAMA, ip, last - first + 1, column_.data());
    if (dhsFailed()) return false;
    for (Int r = first; r <= last; ++r)
      if (column_[r - first] != 0) kmin = std::min(kmin, r);
    for (Int i = IS; i < IS + k_; ++i) {
      const Int e = i <= last ? column_[i - first] : 0;
      entry(i, j, IS, JS) = e;
      any = any || e != 0;
    }
    return true;
  }

  // Reads block (I, J) of the MDI copy into table buffer TB unless it is loaded already; a zero
  // block becomes its rows x columns of zeros. False when the read fails.
  bool loadTarget(Int tb, Int i, Int j, const Int* mdi) const {
    Int* d = descriptor(tb);
    if (d[0] != 0) return true;
    Int idiag = 0, status = 0, id = 0;
    GETS20(i, j, mdi, d[1], d[2], span(tb), idiag, status, id);
    if (status < 0) return false;
    if (status == 1) {
      const MdiCopy m{mdi};
      d[1] = m.rows(i);
      d[2] = m.cols(j);
      std::fill_n(buffer(tb), d[1] * d[2], 0.0);
    }
    d[3] = 0;
    d[0] = 1;
    return true;
  }

  // Reads block (I, J) of the MDI copy into buffer B unless it is loaded already, and returns
  // its GETS20 status: negative a failed read, 1 a zero block (nothing read), 0 or 2 read.
  Int loadOnce(Int b, Int i, Int j, const Int* mdi) const {
    Int* d = descriptor(b);
    if (d[0] == 0) {
      Int idiag = 0, id = 0;
      GETS20(i, j, mdi, d[1], d[2], span(b), idiag, d[3], id);
      if (d[3] < 0) return d[3];
      d[0] = 1;
    }
    return d[3];
  }

 private:
  Real* work_;
  Int lbuf_, k_;
  Int* table_;
  Int* descriptors_;
  std::vector<Int> column_;
};

// " ENTERING <NAME>" after an empty line, and the start of the routine's TIMER (its totals
// printed); the trace of the supermatrix routines that are entered with IPSW02 above 0.
void traceEntering(std::string_view name, Real (&timer)[3]);
// " LEAVING <NAME>" after an empty line, and the stop of TIMER with the seconds used.
void traceLeaving(std::string_view name, Real (&timer)[3]);

// " *** ERROR RETURN FROM <NAME> ***" after three line feeds and "     ERROR FLAG =" with FLAG.
void writeErrorHeader(std::string_view name, Int flag);
// " *** ERROR RETURN FROM <NAME> ***" and "     ERROR FLAG =" with FLAG in six columns.
void writeErrorReturn(std::string_view name, Int flag);

}  // namespace pelmox
