// PSLG50, PSLV73, PSLF73, PSLP22 and MOSR70.
#include "superelement/solver_result_transfers.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "superelement/kept_control_words.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/submatrix_access.hpp"
#include "superelement/superelement_messages.hpp"
#include "superelement/transformed_matrices.hpp"

namespace pelmox {

namespace {
constexpr Int kMdi = 41, kMa = 42, kGroupTransformationSlot = 101, kBaseSlot = 223,
              kMarkerSlot = 8;

// The row markers of superelement IELT's own result matrix (MPLCD slot 8, array 8, NDOF words,
// 0 for a row not stored yet): the array of the MPLCD copy at IWORK position IPLCD, made with
// every row unmarked when there is none. Returns its first word, 0 after a data handling
// failure.
Int rowMarkers(Int IELT, Int IPLCD, Int NDOF) {
  Int markers = iworkWord(IPLCD + kMarkerSlot - 1);
  if (markers != 0) return markers;
  markers = IACD03(8, NDOF);
  Int ip = markers;
  CDAC01(8, ip, NDOF, 0);
  iworkWord(IPLCD + kMarkerSlot - 1) = markers;
  ip = elementEntryWord(IELT, 13) + kMarkerSlot - 1;
  noteControlWordWritten(12, ip, markers);
  SCDW00(12, ip, markers);
  return safe.IERR() < 0 ? 0 : markers;
}

// Whether the N rows of LIST are distinct and all within 1..NDOF.
bool distinctRowsWithin(const Int* list, Int n, Int ndof) {
  bool ascending = true;
  for (Int i = 0; i < n; ++i) {
    if (list[i] < 1 || list[i] > ndof) return false;
    if (i > 0 && list[i] <= list[i - 1]) ascending = false;
  }
  if (ascending) return true;
  std::vector<Int> rows(list, list + n);
  std::sort(rows.begin(), rows.end());
  return std::adjacent_find(rows.begin(), rows.end()) == rows.end();
}

// The submatrix held in the buffer, written back when it was fetched for update.
struct HeldSubmatrix {
  Int iaold = 0, nrow = 0, ncol = 0;
  void writeBack(const Int* mdi, const Real* buf) {
    if (iaold <= 0) return;
    Int ipt = iaold;
    MAWT02(ICDR00(mdi[3], mdi[4]), ipt, nrow * ncol, buf);
    iaold = 0;
  }
};

// A new rectangular result matrix of NROW x NCOL on the run's result file, or a copy of BASE
// (COPYOP the copy option). False on failure.
bool createResult(Int base, Int nrow, Int ncol, Int copyop, Int& ipmdi, bool zeroCopy) {
  Int file = runFileNumber(33, 1);
  if (base < 1) {
    ipmdi = MCDE03(5, nrow, ncol, safe.MAXSUB(), safe.MAXSUB(), kMdi, kMa);
    if (safe.IERR() < 0 || ipmdi < 1) return false;
    if (zeroCopy)
      ALSZ03(kMdi, ipmdi, file);
    else
      ALSM03(kMdi, ipmdi, file);
    return safe.IERR() >= 0;
  }
  Int f = 0, ip = 0;
  COPY21(kMdi, base, kMdi, ip, kMa, file, copyop, 5, 0, f);
  if (f != 0 || ip < 1) return false;
  ipmdi = ip;
  if (zeroCopy) ZERO21(kMdi, ipmdi, f);
  return f == 0 && safe.IERR() >= 0;
}

}  // namespace

void resetPslf73State() { pslf73State = {}; }

void PSLG50(Int J, Int& NIDX, Int& MAXIDX, Int* LIST, Int ROOM, Int MPLCD, Int& IERR) {
  IERR = 0;
  NIDX = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM PSLG50 ***");
    writeMessage("     ERROR FLAG =" + seField(IERR, 3));
  };
  const Int msfig = iworkWord(MPLCD + 14), mpigc = iworkWord(MPLCD + 15);
  const Int migc = iworkWord(MPLCD + 16);
  // Through a fetch sequence the three arrays come from kept pages: a brick's groups are read
  // by each of the up to eight bricks around them.
  if (keepingControlWords()) {
    Int pair[2];
    const Int* p = keptControlWords(16, mpigc + J - 1, 2, pair);
    if (!p || safe.IERR() < 0) return fail(safe.IERR() - 10);
    const Int p0 = p[0], p1 = p[1];
    Int few[32];
    std::vector<Int> many;
    if (p1 - p0 > 32) many.resize(std::size_t(p1 - p0));
    const Int* groups = p1 > p0 ? keptControlWords(17, migc + p0 - 1, p1 - p0,
                                                   many.empty() ? few : many.data())
                                : few;
    if (!groups || safe.IERR() < 0) return fail(safe.IERR() - 10);
    for (Int q = 0; q < p1 - p0; ++q) {
      const Int* f = keptControlWords(15, msfig + groups[q] - 1, 2, pair);
      if (!f || safe.IERR() < 0) return fail(safe.IERR() - 10);
      const Int f1 = f[0], f2 = f[1];
      if (NIDX + std::max<Int>(f2 - f1, 0) > ROOM) return fail(-4);
      for (Int k = f1; k < f2; ++k) LIST[NIDX++] = k;
      MAXIDX = std::max(MAXIDX, f2 - 1);
    }
    return;
  }
  const Int p0 = ICDR00(16, mpigc + J - 1), p1 = ICDR00(16, mpigc + J);
  if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  // The subelement's groups in one read: a brick has eight of them.
  Int few[32];
  std::vector<Int> many;
  Int* groups = few;
  if (p1 - p0 > 32) {
    many.resize(std::size_t(p1 - p0));
    groups = many.data();
  }
  if (p1 > p0) {
    Int ip = migc + p0 - 1;
    NCDR01(17, ip, p1 - p0, groups);
    if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  }
  for (Int p = p0; p < p1; ++p) {
    const Int g = groups[p - p0];
    const Int f1 = ICDR00(15, msfig + g - 1), f2 = ICDR00(15, msfig + g);
    if (safe.IERR() < 0) return fail(safe.IERR() - 10);
    if (NIDX + std::max<Int>(f2 - f1, 0) > ROOM) return fail(-4);
    for (Int f = f1; f < f2; ++f) LIST[NIDX++] = f;
    MAXIDX = std::max(MAXIDX, f2 - 1);
  }
}

void markRowsStored(Int IELT, Int IPLCD, Int NDOF, Int NCOL, Int& IERR) {
  IERR = 0;
  if (NDOF < 1 || NCOL < 1) return;
  Int ip = rowMarkers(IELT, IPLCD, NDOF);
  if (ip > 0) CDAC01(8, ip, NDOF, NCOL);
  if (safe.IERR() < 0) IERR = safe.IERR() - 10;
}

void PSLV73(Int IELT, Int ISUB, Int KIND, Int IPENT, Int IPLCD, Int IP36, Int& IPOSM, Int IPIND,
            Int& IPMDI, Int NIND, Int NDOF, Int NLR, Real* A, Real* BUF, Int& IERR) {
  (void)IPENT;
  IERR = 0;
  const bool trace = safe.IPSW07() > 1;
  if (trace) writeMessage(" ENTERING PSLV73" + seField(IELT, 8) + seField(IERR, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM PSLV73 ***");
    writeMessage("     ERROR FLAG =" + seField(IERR, 5));
    seLine("     RETRACKING OF SUBELEMENT", ISUB);
  };
  const bool extract = KIND == 4 || KIND == 6;
  const Int base = ISUB <= 0 ? iworkWord(IPLCD + kBaseSlot - 1) : 0;
  if (IPMDI < 0 && !createResult(base, NDOF, NLR, NIND != 0 ? 1 : -1, IPMDI, false))
    return fail(-9);
  // The MDI copy in IWORK, above the index list (or the subelement's rows).
  const Int listEnd = ISUB < 0 ? IPIND + NIND : IPIND + NDOF;
  if (IPOSM < listEnd) {
    Int pos = ISUB < 0 ? safe.NIWORK() : listEnd, next = 0;
    if (!copyMdi(kMdi, IPMDI, pos, next)) return fail(-4);
    IPOSM = pos;
    if (ISUB < 0) {
      safe.NIWORK() = pos - 1;
      if (listEnd >= safe.NIWORK()) return fail(-4);
    } else if (next - 1 >= safe.NIWORK()) {
      return fail(-4);
    }
  }
  const Int* mdi = &iworkWord(IPOSM);
  const MdiCopy m{mdi};
  if (safe.IPSW07() > 2) seIntegerRows("     ARRAY  MDI  ", mdi, m.NRP() + m.NCP() + 9);
  const Int k = safe.MAXSUB();
  HeldSubmatrix held;
  if (ISUB < 0) {
    const Int markers = rowMarkers(IELT, IPLCD, NDOF);
    if (markers == 0) return fail(safe.IERR() - 10);
    const Int* index = &iworkWord(IPIND);
    // The markers of the list's positions, read by runs (empty: each read where looked at),
    // and the list's positions by row partition, in buffers kept from call to call: a store
    // for one element allocates nothing.
    static std::vector<Int> knownBuffer;
    struct Place {
      Int partition, position;
    };
    static std::vector<Place> placesBuffer;
    std::vector<Int>& known = knownBuffer;
    std::vector<Place>& places = placesBuffer;
    known.clear();
    places.clear();
    if (storeMarkersByRuns && NIND > 0 && safe.IERR() == 0 && distinctRowsWithin(index, NIND, NDOF)) {
      known.resize(std::size_t(NIND));
      for (Int i = 0; i < NIND;) {
        Int n = 1;
        while (i + n < NIND && index[i + n] == index[i] + n) ++n;
        Int ip = markers + index[i] - 1;
        NCDR01(8, ip, n, known.data() + i);
        i += n;
      }
      if (safe.IERR() < 0) return fail(safe.IERR() - 10);
    }
    auto marker = [&](Int i) { return known.empty() ? ICDR00(8, markers + index[i] - 1) : known[std::size_t(i)]; };
    if (!extract) {
      bool any = false;
      for (Int i = 0; i < NIND && !any; ++i) any = marker(i) == 0;
      if (safe.IERR() < 0) return fail(safe.IERR() - 10);
      if (!any) return;
    }
    // The list's positions grouped by the row partition of their rows (list order within a
    // partition, partitions ascending; rows outside the matrix dropped): each column partition
    // visits only the row partitions the list reaches, in the order a walk over all of them
    // would, and a subelement's store does not grow with the mother's partition count.
    places.reserve(std::size_t(NIND));
    Int runPartition = 0, runFirst = 1, runPast = 0;  // the last partition found and its rows
    for (Int i = 0; i < NIND; ++i) {
      const Int r = index[i];
      if (!storeMarkersByRuns || runPartition < 1 || r < runFirst || r >= runPast) {
        runPartition = rowPartitionOf(mdi, r);
        if (runPartition > 0) runFirst = m.rowStart(runPartition), runPast = m.rowStart(runPartition + 1);
      }
      if (runPartition > 0) places.push_back({runPartition, i});
    }
    auto byPartition = [](const Place& a, const Place& b) { return a.partition < b.partition; };
    // A list whose rows come in partition order (an element's freedoms, the whole list) is
    // grouped already: the sort would only take its buffer.
    if (!storeMarkersByRuns || !std::is_sorted(places.begin(), places.end(), byPartition))
      std::stable_sort(places.begin(), places.end(), byPartition);
    for (Int cp = 1; cp <= m.NCP(); ++cp) {
      const Int c = m.colStart(cp), nc = m.cols(cp);
      for (std::size_t g = 0; g < places.size();) {
        const Int rp = places[g].partition;
        const Int r0 = m.rowStart(rp), r1 = m.rowStart(rp + 1);
        bool fetched = false;
        Int next = 0;  // positions before it were stored as part of a run
        for (; g < places.size() && places[g].partition == rp; ++g) {
          Int i = places[g].position;
          const Int r = index[i];
          auto passes = [&](Int position) {
            const Int mk = marker(position);
            return KIND == 6 ? std::abs(mk) >= c : mk < c;
          };
          if (i < next || !passes(i)) continue;
          Int n = 1;
          while (i + n < NIND && index[i + n] == r + n && r + n < r1 && passes(i + n)) ++n;
          if (!fetched) {
            Int f = 0;
            REWS50(extract ? 0 : -1, rp, cp, mdi, held.iaold, held.nrow, held.ncol,
                   safe.IPSW05(), BUF, f);
            if (f == 1) std::fill(BUF, BUF + k * k, 0.0);
            if (f < 0 || f == 4) return fail(-6);
            fetched = true;
          }
          const Int nr = r1 - r0;
          for (Int q = 0; q < n; ++q)
            for (Int jj = 0; jj < nc; ++jj) {
              Real& b = BUF[(r + q - r0) + nr * jj];
              Real& a = A[(i + q) + NIND * (c - 1 + jj)];
              if (extract)
                a = b;
              else
                b = a;
            }
          if (!extract) {
            Int ip = markers + r - 1;
            CDAC01(8, ip, n, c);
            if (!known.empty()) {
              if (safe.IERR() < 0) known.clear();  // failed: read as the array reads now
              else std::fill(known.begin() + i, known.begin() + i + n, c);
            }
          }
          next = i + n;
        }
        if (extract) held.iaold = 0;
      }
    }
    if (!extract) held.writeBack(mdi, BUF);
  } else {
    if (trace)
      writeMessage("     Subelement" + seField(ISUB, 6) + " NDOF" + seField(NDOF, 8) + " NLR" +
                   seField(NLR, 8));
    for (Int cp = 1; cp <= m.NCP(); ++cp) {
      const Int c = m.colStart(cp), nc = m.cols(cp);
      for (Int rp = 1; rp <= m.NRP(); ++rp) {
        const Int r0 = m.rowStart(rp), nr = m.rows(rp);
        Int f = 0;
        REWS50(-1, rp, cp, mdi, held.iaold, held.nrow, held.ncol, safe.IPSW05(), BUF, f);
        if (f < 0 || f == 4) return fail(-5);
        for (Int jj = 0; jj < nc; ++jj)
          for (Int ii = 0; ii < nr; ++ii)
            BUF[ii + nr * jj] = A[(r0 - 1 + ii) + NDOF * (c - 1 + jj)];
      }
    }
    held.writeBack(mdi, BUF);
    const Int nset = iworkWord(IP36 + 15), mset = iworkWord(IPLCD + 25);
    bool found = false;
    for (Int q = 1; q <= nset && !found && mset > 0; ++q) found = ICDR00(26, mset + q - 1) == ISUB;
    if (found && IPMDI > 0) {
      Int f = 0;
      MOSR70(ISUB, IPLCD, IP36, IPOSM, safe.NIWORK(), f);
      if (f != 0) return fail(-2);
    }
  }
  if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  if (trace) writeMessage(" LEAVING PSLV73");
}

void PSLF73(Int IELT, Int ISUB, Int IPLCD, Int& IPOSM, Int IPLIST, Int& IPMDI, Int& NLIST,
            Int NROW, Int NCOL, const Real* A, Real* BUF, Int& IERR) {
  (void)IELT;
  IERR = 0;
  if (safe.IPSW07() >= 2) writeMessage(" ENTERING PSLF73");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM PSLF73 ***");
    writeMessage("     ERROR FLAG =" + seField(IERR, 5));
    seLine("     MERGING OF SUBELEMENT", ISUB);
  };
  auto& st = pslf73State;
  const Int base = iworkWord(IPLCD + kBaseSlot - 1);
  if (IPMDI < 0 && !createResult(base, NROW, NCOL, -3, IPMDI, true)) return fail(-9);
  if (NLIST == 0 && ISUB > 0) {
    Int maxidx = 0, f = 0;
    PSLG50(ISUB, NLIST, maxidx, &iworkWord(IPLIST), safe.NIWORK() - IPLIST, IPLCD, f);
    if (f != 0) return fail(-3);
  }
  if (IPLIST + NLIST >= safe.NIWORK()) {
    fail(-4);
    writeMessage("     IWORK is too small");
    return;
  }
  auto signatureOf = [&](const Int* w) {
    const MdiCopy m{w};
    return std::vector<Int>{IPMDI, m.type(), m.IAMA(), m.NRP(), m.NCP(),
                            m.rowStart(m.NRP() + 1), m.type() == 5 ? m.colStart(m.NCP() + 1) : 0};
  };
  if (st.IPMDI == IPMDI && IPOSM > 0) {
    const auto now = signatureOf(&iworkWord(IPOSM));
    if (!std::equal(now.begin(), now.end(), st.signature)) {
      fail(-9);
      writeMessage("     Memory containing MDI is overwritten." + seField(IPOSM, 10));
      return;
    }
  } else {
    Int pos = IPOSM > IPLIST + NLIST ? IPOSM : safe.NIWORK(), next = 0;
    if (IPOSM < 1 || IPOSM <= IPLIST + NLIST) pos = safe.NIWORK();
    if (!copyMdi(kMdi, IPMDI, pos, next)) return fail(safe.IERR() - 10);
    if (pos <= IPLIST + NLIST) {
      fail(-4);
      writeMessage("     IWORK is too small");
      return;
    }
    if (next - 1 == safe.NIWORK()) safe.NIWORK() = pos - 1;
    IPOSM = pos;
    const auto sig = signatureOf(&iworkWord(IPOSM));
    st.IPMDI = IPMDI;
    std::copy(sig.begin(), sig.end(), st.signature);
  }
  const Int* mdi = &iworkWord(IPOSM);
  const MdiCopy m{mdi};
  if (m.type() != 5) {
    // Only a rectangular D matrix can take the forces; anything else would be lost data.
    fail(-9);
    writeMessage("     THE D-MATRIX IS NOT OF TYPE 5");
    return;
  }
  const Int* list = &iworkWord(IPLIST);
  HeldSubmatrix held;
  // Adds the list's rows of row partition RP (positions AT..PAST-1 of ORDER, in list order) to
  // column partition CP; false after the failed fetch has been reported.
  auto addRows = [&](Int cp, Int rp, const Int* order, std::size_t at, std::size_t past) {
    const Int c = m.colStart(cp), nc = m.cols(cp);
    const Int r0 = m.rowStart(rp), nr = m.rows(rp);
    Int f = 0;
    REWS50(-1, rp, cp, mdi, held.iaold, held.nrow, held.ncol, safe.IPSW05(), BUF, f);
    if (f < 0 || f == 4) {
      fail(-6);
      writeMessage("     MERGING OF D PARTITONS" + seField(cp, 6) + seField(rp, 6));
      return false;
    }
    for (std::size_t g = at; g < past; ++g) {
      const Int i = order[g], r = list[i];
      for (Int jj = 0; jj < nc; ++jj) BUF[(r - r0) + nr * jj] += A[i + NLIST * (c - 1 + jj)];
    }
    return true;
  };
  if (reactionsByRowPartition) {
    // The list's positions grouped by the row partition of their rows (partitions ascending,
    // list order within one; rows outside the matrix dropped): each column partition visits the
    // partitions the list reaches in the order of a walk over all of them, and the call does
    // not grow with the superelement's partition count.
    struct Place {
      Int partition, position;
    };
    std::vector<Place> places;
    places.reserve(std::size_t(std::max<Int>(NLIST, 0)));
    for (Int i = 0; i < NLIST; ++i)
      if (const Int p = rowPartitionOf(mdi, list[i]); p > 0) places.push_back({p, i});
    auto byPartition = [](const Place& a, const Place& b) { return a.partition < b.partition; };
    if (!std::is_sorted(places.begin(), places.end(), byPartition))
      std::stable_sort(places.begin(), places.end(), byPartition);
    std::vector<Int> order(places.size());
    for (std::size_t g = 0; g < places.size(); ++g) order[g] = places[g].position;
    for (Int cp = 1; cp <= m.NCP(); ++cp)
      for (std::size_t g = 0; g < places.size();) {
        std::size_t past = g + 1;
        while (past < places.size() && places[past].partition == places[g].partition) ++past;
        if (!addRows(cp, places[g].partition, order.data(), g, past)) return;
        g = past;
      }
  } else {
    std::vector<Int> order;
    for (Int cp = 1; cp <= m.NCP(); ++cp)
      for (Int rp = 1; rp <= m.NRP(); ++rp) {
        const Int r0 = m.rowStart(rp), r1 = m.rowStart(rp + 1);
        order.clear();
        for (Int i = 0; i < NLIST; ++i)
          if (list[i] >= r0 && list[i] < r1) order.push_back(i);
        if (!order.empty() && !addRows(cp, rp, order.data(), 0, order.size())) return;
      }
  }
  held.writeBack(mdi, BUF);
  if (safe.IERR() < 0) return fail(safe.IERR() - 10);
}

void PSLP22(const Int* MDI, Int NC, std::int32_t* ICOLP, std::int32_t* IROW, Real* VAL,
            Int NNZMAX, Real* BUF, Int& IERR) {
  IERR = 0;
  const MdiCopy m{MDI};
  std::int32_t first = std::max<std::int32_t>(ICOLP[0], 1);
  auto fail = [&](Int flag, const std::string& text) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM PSLP22 ***");
    writeMessage("     ERROR FLAG =" + seField(IERR, 5));
    if (!text.empty()) writeMessage(text);
  };
  if (m.type() == 0) {
    if (NNZMAX < 1) return fail(-6, "");
    for (Int c = 0; c <= NC; ++c) ICOLP[c] = first;
    IROW[first - 1] = 0;
    VAL[first - 1] = 0.0;
    return;
  }
  if (m.type() != 5)
    return fail(-4, "     Supermatrix type" + seField(m.type(), 5) + " is not supported.");
  const Int ncols = m.colStart(m.NCP() + 1) - 1;
  const Int k = safe.MAXSUB();
  ICOLP[0] = first;
  std::int32_t next = first;
  HeldSubmatrix held;
  for (Int cp = 1; cp <= m.NCP() && cp <= ncols; ++cp) {
    const Int c0 = m.colStart(cp), nc = m.cols(cp);
    std::vector<Int> count(static_cast<std::size_t>(nc), 0);
    for (int pass = 1; pass <= 2; ++pass) {
      std::vector<std::int32_t> at(static_cast<std::size_t>(nc));
      if (pass == 2) {
        std::int32_t p = next;
        for (Int jj = 0; jj < nc; ++jj) {
          at[jj] = p;
          p += static_cast<std::int32_t>(count[jj]);
        }
        if (p - first > NNZMAX) return fail(-6, "");
      }
      for (Int rp = 1; rp <= m.NRP(); ++rp) {
        Int f = 0;
        REWS50(0, rp, cp, MDI, held.iaold, held.nrow, held.ncol, safe.IPSW02(), BUF, f);
        if (f < 0)
          return fail(-5, "     Error reading Supermatrix partition" + seField(rp, 6) +
                              seField(cp, 6));
        held.iaold = 0;
        if (f == 1) continue;  // a zero submatrix holds no entries
        const Int nr = m.rows(rp), r0 = m.rowStart(rp);
        for (Int jj = 0; jj < nc; ++jj)
          for (Int ii = 0; ii < nr; ++ii) {
            const Real v = BUF[ii + nr * jj];
            if (v == 0.0) continue;
            if (pass == 1) {
              ++count[jj];
            } else {
              IROW[at[jj] - 1] = static_cast<std::int32_t>(r0 + ii);
              VAL[at[jj] - 1] = v;
              ++at[jj];
            }
          }
      }
    }
    for (Int jj = 0; jj < nc; ++jj) {
      next += static_cast<std::int32_t>(count[jj]);
      if (c0 + jj <= NC) ICOLP[c0 + jj] = next;
    }
  }
  (void)k;
  if (safe.IERR() < 0) fail(IERR, "");
}

void MOSR70(Int ISUB, Int IPLCD, Int IP36, Int IPOSM, Int LIMIT, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW07() >= 4;
  if (trace)
    writeMessage(" ENTERING MOSR70" + seField(ISUB, 8) + seField(IPLCD, 8) + seField(IP36, 8) +
                 seField(IPOSM, 8) + seField(LIMIT, 8));
  Int ngt = 0, f = 0;
  TRAC50(ISUB, IPLCD, IP36, IPOSM, LIMIT, ngt, f);
  if (f < 0) {
    IERR = -1;
    seErrorBox("MOSR70", IERR);
    return;
  }
  if (f == 0 && ngt > 0) {
    const Int t = iworkWord(IPLCD + kGroupTransformationSlot - 1);
    PTTP53(kMdi, t, IPOSM, LIMIT, ngt, 1, f);
    if (f != 0) {
      IERR = -2;
      seErrorBox("MOSR70", IERR);
      return;
    }
  }
  if (trace) writeMessage(" LEAVING MOSR70");
}

}  // namespace pelmox
