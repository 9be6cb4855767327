// Nodal displacement records. MDVA74 reads each submatrix of the displacement matrix once, row
// partition after row partition within a column partition, holding at most two at a time; a
// node whose rows cross a row partition takes the rest of the old and the start of the new.
#include "retracking/nodal_displacement_records.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/axisymmetric_control.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "results/direct_records.hpp"
#include "retracking/nodal_result_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

// Turns a displacement matrix stored by submatrices into one record per node and result column,
// and supplies result-case enumeration and harmonic expansion to its callers. The record walk
// first takes its own copy of the matrix control data, then labels the columns of a column
// partition with case numbers and real or imaginary flags, and then gathers, checks and hands over
// the rows of one node after another. Records leave through the replaceable writer, which is
// installed on first use if it is empty. The enumeration keeps its state in the caller's
// arguments, so these must be passed back unchanged between calls.
void resetNodalRecordWriter() {
  nodalRecordWriter = [](Int a, Int b, Int c, Int d, Int e, Int f, const Real* v, Int g,
                         Int& ierr) { VDVA74(a, b, c, d, e, f, v, g, ierr); };
}

// The node loop restarts for each column partition, so a node's columns reach the writer in as
// many groups as there are column partitions. Failures after entry go through fail, which sets
// IERR and prints the parameters.
void MDVA74(Int IARB, Int IPMDI, Int IPMRES, Int IPMSFI, Int NIG, Int IPMIGT, Int NIGT,
            Int IASELN, Int IPSELN, Int& IERR, Int IPMEXT) {
  IERR = 0;
  if (!nodalRecordWriter) resetNodalRecordWriter();
  if (safe.IPSW07() > 3) writeMessage(" ENTERING MDVA74");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** Error return from MDVA74");
    writeMessage("     error flag =" + intField(IERR, 5));
    writeMessage("     with input parameters:");
    writeMessage("     IARB =" + intField(IARB, 4) + " IPMDI =" + intField(IPMDI, 8) +
                 " IPMRES =" + intField(IPMRES, 8));
    writeMessage("     IPMSFI =" + intField(IPMSFI, 8) + " IPMIGT  =" + intField(IPMIGT, 8) +
                 " NIGT =" + intField(NIGT, 6));
    writeMessage("     IASELN =" + intField(IASELN, 4) + " IPSELN  =" + intField(IPSELN, 8));
  };
  const Int maxsub = safe.MAXSUB(), block = maxsub * maxsub;
  if (safe.NWORK() < 2 * block + 1) return fail(-4);
  Int ipos = 1, next = 0;
  if (!copyMdi(41, IPMDI, ipos, next)) return fail(-1);
  // The control data fill words ipos to next - 1: 1 and 31 would give 30 words. A separate copy
  // lets its second word be replaced below without changing the integer work area.
  std::vector<Int> copy(IWORK() + ipos - 1, IWORK() + next - 1);
  const MdiCopy mdi{copy.data()};
  if (mdi.type() != 5) return fail(-3);
  copy[1] = ICDR00(mdi.IAMA(), mdi.IPMA());  // the file, the MA record's first word
  if (safe.IERR() < 0) return fail(-1);
  const Int nrp = mdi.NRP(), ncp = mdi.NCP();
  if (ncp <= 0) return;
  // Number of the last column, which keeps the look-ahead for an imaginary part inside the case
  // table.
  const Int ncol = mdi.colStart(ncp + 1) - 1;
  Real* buffers[2] = {WORK(), WORK() + block};
  std::vector<Real> values;
  std::vector<Int> ires, icplx, iop;
  Int lastIres = 0;
  bool previousReal = false;
  for (Int c = 1; c <= ncp; ++c) {
    const Int n = mdi.cols(c), h0 = mdi.colStart(c);
    if (n > maxsub) return fail(-3);
    // The partition's result cases, complex pairs carried across partitions.
    ires.assign(n, 0), icplx.assign(n, 0), iop.assign(n, 0);
    for (Int i = 0; i < n; ++i) {
      const Int h = h0 + i;
      if (previousReal) {
        icplx[i] = 1;
        ires[i] = lastIres;
        previousReal = false;
      } else {
        // A negative word marks the column after a real part as its imaginary part. Words 5, -5, 6
        // give cases 5, 5, 6 with flags -1, 1, 0; the negative word itself is never used as a case
        // number.
        ires[i] = lastIres = ICDR00(80, IPMRES + h);
        const Int following = h < ncol ? ICDR00(80, IPMRES + h + 1) : 0;
        icplx[i] = following < 0 ? -1 : 0;
        previousReal = icplx[i] == -1;
      }
      // Set to 1 when a complex pair is split between two column partitions. With three columns a
      // partition and a pair in columns 3 and 4, both halves get 1; a pair in columns 1 and 2 gets
      // 0.
      iop[i] = (i == n - 1 && icplx[i] == -1) || (i == 0 && icplx[i] == 1) ? 1 : 0;
    }
    if (safe.IERR() < 0) return fail(-1);
    // Row cursor over the row partitions of this column partition.
    Int part = 0, partFirst = 1, partRows = 0, current = 0;
    auto fetch = [&](Int p, Real* into) {
      Int nr = 0, nc = 0, idiag = 0, st = 0, id = 0;
      GETS20(p, c, copy.data(), nr, nc, into, idiag, st, id);
      // Status 1 is taken as a zero submatrix. Without the fill the buffer would still hold
      // numbers of a partition read earlier.
      if (st == 1) std::fill(into, into + mdi.rows(p) * n, 0.0);
      return st >= 0;
    };
    for (Int j = 1; j <= NIG; ++j) {
      // A node's rows run up to the first row of the next node, so the table must hold NIG + 1
      // words. Nodes without rows get no record.
      const Int first = ICDR00(15, IPMSFI + j - 1), nd = ICDR00(15, IPMSFI + j) - first;
      if (safe.IERR() < 0) return fail(-1);
      if (nd <= 0) continue;
      values.assign(static_cast<std::size_t>(nd * n), 0.0);
      bool ended = false;
      for (Int r = 0; r < nd; ++r) {
        const Int row = first + r;
        // Starting with zero rows held makes the first row trigger a read. The cursor only moves
        // forward, so the nodes' first rows must ascend.
        while (row >= partFirst + partRows) {
          if (part >= nrp) {
            ended = true;
            break;
          }
          ++part;
          current = 1 - current;
          partFirst = mdi.rowStart(part);
          partRows = mdi.rows(part);
          if (!fetch(part, buffers[current])) return fail(-1);
        }
        if (ended) {
          // Running out of rows is an error only inside a node. At a node's first row it simply
          // ends this column partition.
          if (r > 0) return fail(-5);
          break;
        }
        const Real* b = buffers[current];
        // Both arrays are stored column by column. With partRows 4, partFirst 5, row 6 and i = 1
        // the source is b[5], the second row of the second column.
        for (Int i = 0; i < n; ++i) values[i * nd + r] = b[i * partRows + row - partFirst];
      }
      if (ended) break;
      // A result that overflowed, has no value (a singular or badly scaled model) or is beyond
      // what the 4-byte words of the results file hold stops the run here, before anything of
      // it is written or printed.
      constexpr Real kLargestStored = std::numeric_limits<Real4>::max();
      // The negated comparison also catches NaN, for which every ordered comparison is false. The
      // test precedes the selection, so a bad value in an unselected node stops the run too.
      if (const auto bad = std::find_if(values.begin(), values.end(),
                                        [](Real v) { return !(std::fabs(v) <= kLargestStored); });
          bad != values.end()) {
        const Int node = IPMEXT > 0 ? ICDR00(77, IPMEXT + j - 1) : j;
        const std::string quantity = IARB == 2 ? "velocity" : IARB == 4 ? "acceleration" : "displacement";
        // Integer division recovers the column: with nd = 6, offset 14 lies in column 2 counted
        // from 0.
        const Int column = static_cast<Int>(bad - values.begin()) / nd;
        const std::string what = std::isnan(*bad)      ? "is not a number (NaN)."
                                 : std::isinf(*bad)    ? "is not finite (Infinity)."
                                                       : "of" + realField("(1PE11.3E3)", *bad) + " exceeds what the results file holds.";
        const std::string line = " *** ERROR *** A " + quantity + " of node" + intField(node, 9) +
                                 " in result case" + intField(ires[static_cast<std::size_t>(column)], 6) + " " + what;
        CHGLIN(2);
        WRLINE(std::string_view(" "));
        WRLINE(std::string_view(line));
        writeMessage(line);
        return fail(-6);
      }
      const bool selected = IPSELN <= 0 || ICDR00(IASELN, IPSELN + j - 1) == 1;
      if (!selected) continue;
      Int itrans = 0;
      for (Int t = 0; t < NIGT && itrans == 0; ++t)
        if (ICDR00(20, IPMIGT + t) == j) itrans = 1;
      if (safe.IERR() < 0) return fail(-1);
      for (Int i = 0; i < n; ++i) {
        Int e = 0;
        nodalRecordWriter(ires[i], j, icplx[i], nd, IARB, itrans, values.data() + i * nd, iop[i],
                          e);
        // Only a negative flag from the writer stops the walk.
        if (e < 0) return fail(-2);
      }
    }
  }
}

// A call that finds ICPLX at -1 reads nothing: it turns the flag to 1 and leaves IRES, ICASE,
// KIND, INDEX and VALUE as the real part's call set them. Any other flag advances to the next
// record.
void RESC78(Int& IRES, Int& ICPLX, Int& ICASE, Int& KIND, Int& INDEX, Real& VALUE, Int& IERR) {
  IERR = 0;
  if (ICPLX == -1) {
    ICPLX = 1;
    return;
  }
  ++IRES;
  std::array<Real4, 49> rec{};
  Int nw = 0, istat = 0;
  GRES73("RDRESREF", nw, &IRES, 1, rec.data(), 49, istat);
  if (istat != 0) {
    IERR = 1;
    ICASE = IRES;
    ICPLX = KIND = INDEX = 0;
    VALUE = 0;
    return;
  }
  // Words past the record's actual length read as 0, so a short record yields no complex flag and
  // no triples.
  auto word = [&](Int k) { return k >= 1 && k <= std::min<Int>(nw, 49) ? rec[k - 1] : Real4(0); };
  ICPLX = nearestInt(word(6)) > 0 ? -1 : 0;
  ICASE = nearestInt(word(4));
  KIND = INDEX = 0;
  // Word 7 counts triples that start at word 8, capped at the 14 that fit in 49 words.
  const Int t = std::clamp<Int>(nearestInt(word(7)), 0, (49 - 7) / 3);
  for (Int k = 0; k < t; ++k) {
    const Int code = nearestInt(word(8 + 3 * k)), value = nearestInt(word(9 + 3 * k));
    // Code 10 overrides the case number taken from word 4. Of codes 2, 7 and 11 the last one found
    // wins, and VALUE has meaning only when KIND is nonzero.
    if (code == 10) ICASE = value;
    if (code == 2 || code == 7 || code == 11) {
      KIND = code;
      INDEX = value;
      VALUE = word(10 + 3 * k);
    }
  }
  if (safe.IPSW07() > 6)
    writeMessage(" RESC78: IRES =" + intField(IRES, 6) + " ICASE =" + intField(ICASE, 8));
}

// Each input vector becomes NSTPC consecutive output vectors. IPROUT is replaced only after the
// loop, because every read still needs the input address.
void CIRC78(Int NVEC, Int NROW, Int& IPROUT, Int& IERR, Int IFILE) {
  IERR = 0;
  const Int nstpc = axma.NSTPC, nfh = axma.NFH;
  Int file = IFILE;
  const Int out = IAMD03(file, nstpc * NVEC * NROW);
  // Input and output in buffers of their own, whatever NROW.
  std::vector<Real> in(static_cast<std::size_t>(std::max<Int>(NROW, 0)));
  std::vector<Real> res(in.size());
  for (Int j = 0; j < NVEC; ++j) {
    Int at = IPROUT + j * NROW;
    MARD02(IFILE, at, NROW, in.data());
    for (Int k = 1; k <= nstpc; ++k) {
      // For NSTPC 8 and NFH 2 the second point has an angle of pi/2, so the cosine is 0 and the
      // sine 1.
      const Real phi = 2.0 * std::numbers::pi * static_cast<Real>((k - 1) * nfh) /
                       static_cast<Real>(nstpc);
      const Real cs = std::cos(phi), sn = std::sin(phi);
      // Rows count in threes: the third of each takes the sine, the first two the cosine.
      for (Int r = 0; r < NROW; ++r) res[r] = in[r] * (r % 3 == 2 ? sn : cs);
      // With NROW 6 and NSTPC 8, the third point of the second vector starts 60 words after out.
      Int to = out + NROW * (j * nstpc + k - 1);
      MAWT02(IFILE, to, NROW, res.data());
    }
  }
  IPROUT = out;
}

void POSW(Int& IERR) {
  writeMessage(" *** DUMMY KORMIN ROUTINE ENTERED !!! POSW ***");
  IERR = -1;
}

}  // namespace pelmox
