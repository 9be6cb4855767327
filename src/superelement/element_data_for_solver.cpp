// PSLK52, PSLM22 and PSLR53.
#include "superelement/element_data_for_solver.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/working_file_attach.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/dense_matrix_print.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/kept_control_words.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/solver_result_transfers.hpp"
#include "superelement/submatrix_access.hpp"
#include "superelement/superelement_messages.hpp"
#include "superelement/transformed_matrices.hpp"

namespace pelmox {

namespace {
constexpr Int kMdi = 41, kWorkingCopies = 3;

Int plc(Int KPLC, Int slot) { return iworkWord(KPLC + slot - 1); }
// Position of entry (I, J), I >= J, of a packed symmetric matrix of order N (1-based).
Int packed(Int n, Int i, Int j) { return (j - 1) * n - (j - 1) * (j - 2) / 2 + i - j + 1; }

// The element type of subelement JSUB (MSETN) and word W of its element entry.
// Both are kept through a fetch sequence (kept_control_words).
Int subelementType(Int KPLC, Int JSUB) {
  return JSUB >= 1 ? keptControlWord(mplcdSlot::MSETN, plc(KPLC, mplcdSlot::MSETN) + JSUB - 1)
                   : 0;
}
Int entryWord(Int E, Int W) {
  return E >= 1 ? keptControlWord(kMpcdArray, safe.NMPCD() * (E - 1) + W) : 0;
}

// Whether JSUB is listed in MSET (ascending; NSET entries): the first entry not below JSUB,
// found by halving.
bool transformedSubelement(Int KPLC, Int KPAR, Int JSUB) {
  const Int nset = iworkWord(KPAR + mparWord::NSET - 1);
  const Int base = plc(KPLC, mplcdSlot::MSET);
  Int lo = 0, hi = std::max<Int>(nset, 0);
  while (lo < hi) {
    const Int mid = lo + (hi - lo) / 2;
    const Int s = keptControlWord(mplcdSlot::MSET, base + mid);
    if (safe.IERR() < 0) return false;
    if (s < JSUB) lo = mid + 1;
    else hi = mid;
  }
  return lo < nset && keptControlWord(mplcdSlot::MSET, base + lo) == JSUB;
}

// First word of ownership array IA (7 or 8) of the open superelement, allocated (zeros, one
// word per freedom) when its slot is 0. 0 when it cannot be had.
Int ownerArray(Int IA, Int KPCD, Int KPLC, Int KPAR) {
  Int base = plc(KPLC, IA);
  if (base > 0) return base;
  const Int n = iworkWord(KPAR + 12) + iworkWord(KPAR + 13) + iworkWord(KPAR + 14);
  if (n < 1) return 0;
  base = IACD03(IA, n);
  Int ip = base;
  CDAC01(IA, ip, n, 0);
  if (safe.IERR() < 0) return 0;
  iworkWord(KPLC + IA - 1) = base;
  ip = iworkWord(KPCD + mpcdWord::IPMPLC - 1) + IA - 1;
  noteControlWordWritten(kMplcdArray, ip, base);
  SCDW00(kMplcdArray, ip, base);
  return safe.IERR() < 0 ? 0 : base;
}
// Whether subelement J owns freedom F of ownership array IA (base BASE); an unowned freedom
// becomes J's.
bool owns(Int IA, Int base, Int F, Int J) {
  const Int owner = ICDR00(IA, base + F - 1);
  if (owner == 0) {
    Int ip = base + F - 1;
    SCDW00(IA, ip, J);
    return true;
  }
  return owner == J;
}
// Descriptors read by the element routines, kept by pointer until the next reset (the fetch's
// open and close): a subelement type's matrix serves every subelement of that type.
// With a descriptor go, once asked for, its file and the MA entries of its submatrices.
struct KeptDescriptor {
  Int pointer = 0;
  std::vector<Int> words;
  bool maRead = false;
  Int file = 0;
  std::vector<Int> entries;  // MA entry of submatrix k at k-1
};
struct DescriptorCache {
  static constexpr std::size_t kKept = 64;
  std::vector<KeptDescriptor> kept;
  std::size_t oldest = 0;  // the entry a new descriptor replaces once all kKept are in use
  // The kept descriptor P, read first when it is not kept (into the oldest entry's place once
  // kKept are kept, its storage reused: most subelements have a matrix of their own); null
  // when the read fails. Valid until the next call.
  KeptDescriptor* entry(Int p) {
    for (auto& d : kept)
      if (d.pointer == p) return &d;
    const bool grow = kept.size() < kKept;
    if (grow) kept.emplace_back();
    KeptDescriptor& d = grow ? kept.back() : kept[oldest];
    d.pointer = 0;
    d.maRead = false;
    d.file = 0;
    d.entries.clear();
    if (!readMdi(kMdi, p, d.words)) {
      if (grow) kept.pop_back();
      return nullptr;
    }
    if (!grow) oldest = (oldest + 1) % kKept;
    d.pointer = p;
    return &d;
  }
  const std::vector<Int>* find(Int p) {
    const KeptDescriptor* d = entry(p);
    return d ? &d->words : nullptr;
  }
  bool get(Int p, std::vector<Int>& out) {
    const std::vector<Int>* words = find(p);
    if (words) out = *words;
    return words != nullptr;
  }
};
DescriptorCache descriptors;

// Reads the file word and the MA entries of the submatrices of kept symmetric descriptor D
// (once). False when a read fails (IERR of SAFE negative).
bool readSubmatrixEntries(KeptDescriptor& d) {
  if (d.maRead) return true;
  const MdiCopy m{d.words.data()};
  const Int nrp = m.NRP();
  d.file = ICDR00(m.IAMA(), m.IPMA());
  d.entries.assign(static_cast<std::size_t>(nrp * (nrp + 1) / 2), 0);
  Int ip = m.IPMA() + 2;
  if (!d.entries.empty()) NCDR01(m.IAMA(), ip, static_cast<Int>(d.entries.size()), d.entries.data());
  if (safe.IERR() < 0) return false;
  d.maRead = true;
  return true;
}

// Whether the fast merge applies to kept symmetric descriptor D of order NIDX: every partition
// of a size REWS50 takes, and no trace that the per-submatrix reads would print.
bool fastMergeApplies(const KeptDescriptor& d, Int NIDX) {
  const MdiCopy m{d.words.data()};
  if (m.type() != 4 || safe.IPSW05() > 0 || m.NRP() < 1) return false;
  if (m.rowStart(m.NRP() + 1) - 1 != NIDX) return false;
  const Int maxsub = safe.MAXSUB();
  for (Int k = 1; k <= m.NRP(); ++k)
    if (m.rows(k) < 1 || m.rows(k) > maxsub) return false;
  return true;
}

// TARGET[q] = 0 + SOURCE[q] for q < N: what adding to a cleared word gives, a -0 made 0. Four
// at a time, which the compiler can pair into vector adds.
void setFromCleared(Real* __restrict target, const Real* __restrict source, Int n) {
  Int q = 0;
  for (; q + 4 <= n; q += 4) {
    target[q] = 0.0 + source[q];
    target[q + 1] = 0.0 + source[q + 1];
    target[q + 2] = 0.0 + source[q + 2];
    target[q + 3] = 0.0 + source[q + 3];
  }
  for (; q < n; ++q) target[q] = 0.0 + source[q];
}

// Visits the runs of packed lower triangle AP of order N that one block of a symmetric
// supermatrix fills: the block's rows start at R0 and its columns at C0, NR by NC, column-major
// in W. A diagonal block (DIAGONAL, R0 = C0) gives its lower part column by column; a block above
// the diagonal gives row r as column R0+r-1 of the lower triangle, rows C0 onwards.
// PUT(t, w, count, stride) takes one run: t[j] from w[j * stride], j < count.
template <typename Put>
void packedRuns(Int n, Int r0, Int c0, Int nr, Int nc, bool diagonal, Real* AP, const Real* W,
                Put put) {
  if (diagonal) {
    for (Int c = 1; c <= nc; ++c)
      put(AP + packed(n, c0 + c - 1, c0 + c - 1) - 1, W + nr * (c - 1) + (c - 1), nr - c + 1, 1);
  } else {
    for (Int r = 1; r <= nr; ++r) put(AP + packed(n, c0, r0 + r - 1) - 1, W + (r - 1), nc, nr);
  }
}

// PSLM22 on a kept descriptor (fastMergeApplies): the submatrices are read straight from the
// kept MA entries, and AP is set to 0 + value rather than added to, the positions of
// submatrices not stored set to 0, so that AP need not be cleared first. The result equals
// clearing AP and adding. IERR 0; -5 a read failed.
void setPackedFromKept(KeptDescriptor& d, Int NIDX, Real* AP, Real* WSUB, Int& IERR) {
  IERR = 0;
  if (!readSubmatrixEntries(d)) {
    IERR = -5;
    return seErrorBox("PSLM22", IERR);
  }
  const MdiCopy m{d.words.data()};
  const Int n = NIDX;
  for (Int i = 1; i <= m.NRP(); ++i)
    for (Int k = 1; k <= i; ++k) {
      const Int entry = d.entries[static_cast<std::size_t>(i * (i - 1) / 2 + k - 1)];
      const Int nr = m.rows(k), nc = m.rows(i);
      if (entry > 0) {
        Int ipt = entry;
        MARD02(d.file, ipt, nr * nc, WSUB);
        if (safe.IERR() < 0) {
          IERR = -5;
          return seErrorBox("PSLM22", IERR);
        }
      }
      packedRuns(n, m.rowStart(k), m.rowStart(i), nr, nc, k == i, AP, WSUB,
                 [&](Real* __restrict t, const Real* __restrict w, Int count, Int stride) {
                   if (entry <= 0)
                     std::fill(t, t + count, 0.0);
                   else if (stride == 1)
                     setFromCleared(t, w, count);
                   else
                     for (Int j = 0; j < count; ++j) t[j] = 0.0 + w[j * stride];
                 });
    }
}

// The attached file of a split run, closed after use.
struct Attached {
  Int nlist = 0, file = 0;
  ~Attached() {
    if (nlist == 1) MACL02(file);
  }
};
}  // namespace

void resetElementDataForSolver() {
  descriptors = {};
  endKeptControlWords();
}

void PSLM22(const Int* MDI, Int NIDX, Real* AP, Real* WSUB, Real SHIFT, Int& IERR) {
  IERR = 0;
  const MdiCopy m{MDI};
  if (m.type() != 4) {
    writeMessage("     Mass matrix is not of type 4,no mass is merged");
    return;
  }
  const Int n = m.rowStart(m.NRP() + 1) - 1;
  if (n != NIDX) {
    IERR = -7;
    seErrorBox("PSLM22", IERR);
    return;
  }
  for (Int i = 1; i <= m.NRP(); ++i)
    for (Int k = 1; k <= i; ++k) {
      Int none = 0, nr = 0, nc = 0, e = 0;
      REWS50(0, k, i, MDI, none, nr, nc, 0, WSUB, e);
      if (e == 1) continue;
      if (e < 0) {
        IERR = -5;
        seErrorBox("PSLM22", IERR);
        return;
      }
      const Real scale = SHIFT == 0 ? 1.0 : -SHIFT;
      packedRuns(n, m.rowStart(k), m.rowStart(i), nr, nc, k == i, AP, WSUB,
                 [&](Real* __restrict t, const Real* __restrict w, Int count, Int stride) {
                   if (stride == 1)
                     for (Int j = 0; j < count; ++j) t[j] += scale * w[j];
                   else
                     for (Int j = 0; j < count; ++j) t[j] += scale * w[j * stride];
                 });
    }
}

void PSLK52(Int IELT, Int& JSUB, Int KIND, Int KPCD, Int KPLC, Int KPAR, Int& KTOP, Int& KLIST,
            Int& NIDX, Int& MAXIDX, Real* AP, Real* WSUB, Real SHIFT, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW05() > 1;
  SeTraceClock clock;
  if (trace) seTraceEnter(" ENTERING PSLK52" + seField(IELT, 8) + seField(IERR, 8), clock);
  const Int J = JSUB;
  auto fail = [&](Int f, bool subelementLine) {
    IERR = f;
    seErrorBox("PSLK52", f);
    if (subelementLine) seLine("     RETRIVE OF SUBELEMENT", J);
  };
  if (NIDX == 0) {
    Int f = 0;
    PSLG50(J, NIDX, MAXIDX, &iworkWord(KLIST), safe.NIWORK() - KLIST, KPLC, f);
    if (f == -4) {
      fail(-4, false);
      writeMessage("     Integer area IWORK is too small.");
      writeMessageBlanks(1);
      return seLine("     RETRIVE OF SUBELEMENT", J);
    }
    if (f < 0) return fail(-3, true);
  }
  const Int E = subelementType(KPLC, J);
  const Int w = (KIND == 0 || KIND == 1) ? 6 : (KIND == 2 || KIND == 12) ? 8 : KIND == 3 ? 9 : 12;
  const Int P = entryWord(E, w);
  // A fresh matrix (not a shifted one added to AP) is cleared first, unless the kept
  // descriptor's submatrices will set every position of it.
  const bool fresh = KIND != 12 && KIND != 14;
  bool cleared = false;
  auto clear = [&] {
    if (fresh && !cleared) std::fill(AP, AP + NIDX * (NIDX + 1) / 2, 0.0);
    cleared = true;
  };
  if (P >= 1) {
    KTOP = std::max(KLIST + NIDX, KTOP);
    // The kept descriptor serves every subelement of the type; a transformed subelement's
    // working copy goes to a vector of its own.
    KeptDescriptor* keptDescriptor = descriptors.entry(P);
    if (!keptDescriptor) return clear(), fail(safe.IERR() - 10, true);
    const std::vector<Int>* kept = &keptDescriptor->words;
    if ((*kept)[2] != 4) clear();
    if ((*kept)[2] == 4) {
      const Int* mdi = kept->data();
      const Int length = static_cast<Int>(kept->size());
      std::vector<Int> transformed;
      Attached file;
      Int e = 0;
      attachWorkingFile(E, file.nlist, file.file, e);
      if (e < 0) return clear(), fail(e, true);
      Int copy = 0;
      const bool isTransformed = transformedSubelement(KPLC, KPAR, J);
      if (!isTransformed && fresh && fastMergeApplies(*keptDescriptor, NIDX)) {
        cleared = true;
        setPackedFromKept(*keptDescriptor, NIDX, AP, WSUB, e);
        if (e < 0) return fail(e, true);
        mdi = nullptr;
      } else {
        clear();
      }
      if (isTransformed) {
        Int pos = KTOP;
        if (KTOP + length >= safe.NIWORK()) {
          fail(-4, false);
          writeMessage("     Integer area IWORK is too small.");
          return;
        }
        MOSK52(J, P, kWorkingCopies, copy, fileTableWord(15), KPLC, KPAR, pos, safe.NIWORK(), e);
        if (e < 0) return fail(-2, true);
        JSUB = 0;
        if (e <= 0 && copy != 0) transformed.assign(&iworkWord(pos), &iworkWord(pos) + length);
        mdi = transformed.empty() ? nullptr : transformed.data();
      }
      if (safe.IPSW05() > 2 && mdi) seIntegerRows("     ARRAY  MDI  ", mdi, length, 8);
      if (mdi) {
        PSLM22(mdi, NIDX, AP, WSUB, KIND == 12 || KIND == 14 ? SHIFT : 0.0, e);
        if (e < 0) return fail(e, true);
      }
      if (copy > 0) RESM03(kWorkingCopies, copy);
    }
  }
  clear();
  // Point masses of the freedoms this subelement owns.
  const Int M = plc(KPLC, 127);
  if ((KIND == 2 || KIND == 12) && M >= 1) {
    std::vector<Int> mdi;
    if (!descriptors.get(M, mdi)) return fail(safe.IERR() - 10, true);
    const MdiCopy m{mdi.data()};
    if (m.type() != 2 && m.type() != 5) {
      writeMessage("     Pointmass matrix is not of type 2,no PM is merged");
    } else {
      const Int base = ownerArray(8, KPCD, KPLC, KPAR);
      if (base == 0) return fail(safe.IERR() - 10, true);
      Int held = 0, nr = 0, nc = 0;
      bool empty = false;
      for (Int i = 1; i <= NIDX; ++i) {
        const Int f = iworkWord(KLIST + i - 1);
        const Int k = rowPartitionOf(m.w, f);
        if (k == 0 || !owns(8, base, f, J)) continue;
        if (k != held) {
          Int none = 0, e = 0;
          REWS50(0, k, k, mdi.data(), none, nr, nc, 0, WSUB, e);
          if (e < 0) {
            fail(-5, false);
            return writeMessage("     MERGING OF Q PARTITONS" + seField(k, 8) + seField(k, 8));
          }
          empty = e == 1;
          held = k;
        }
        if (empty) continue;
        const Int l = f - m.rowStart(k);
        const Real v = m.type() == 2 ? WSUB[l] : WSUB[l + nr * l];
        AP[packed(NIDX, i, i) - 1] += SHIFT == 0 || KIND == 2 ? v : -SHIFT * v;
      }
    }
  }
  if (safe.IERR() < 0) return fail(safe.IERR() - 10, true);
  if (trace) seTraceLeave(" LEAVING PSLK52", clock);
}

void PSLR53(Int IELT, Int& JSUB, Int /*UNUSED*/, Int KPCD, Int KPLC, Int KPAR, Int IDQ,
            Int& KQMDI, Int& KTOP, Int& KLIST, Int NCOLX, Int& NIDX, Int& MAXIDX, Int& NLC,
            Real* R, Int ROOM, Real* WSUB, Int& IERR) {
  IERR = 0;
  NLC = 0;
  const bool trace = safe.IPSW05() > 1;
  SeTraceClock clock;
  if (trace) seTraceEnter(" ENTERING PSLR53" + seField(IELT, 8) + seField(IERR, 8), clock);
  const Int J = JSUB;
  const bool listGiven = NIDX > 0;
  auto fail = [&](Int f, const std::string& line) {
    IERR = f;
    seErrorBox("PSLR53", f);
    if (!line.empty()) writeMessage(line);
  };
  // The failure lines are made only when a failure prints them (the merge runs once per
  // subelement).
  auto subLine = [&] { return "     MERGING OF SUBELEMENT" + seField(J, 8); };
  if (!listGiven) {
    Int f = 0;
    PSLG50(J, NIDX, MAXIDX, &iworkWord(KLIST), safe.NIWORK() - KLIST, KPLC, f);
    if (f == -4) return fail(-4, "     Integer area IWORK is too small.");
    if (f < 0) return fail(-3, subLine());
  }
  // Columns up to N, new ones zero; false when R cannot hold them.
  auto widen = [&](Int n) {
    if (n <= NLC) return true;
    if (ROOM >= 0 && NIDX * n > ROOM) return false;
    std::fill(R + NIDX * NLC, R + NIDX * n, 0.0);
    NLC = n;
    return true;
  };
  const char* const roomLine = "     Load matrix area too small for the columns.";
  bool transformed = false;
  if (plc(KPLC, 102) < 1) {
    IERR = 1;
    if (safe.IPSW05() > 0 && !listGiven) {
      seWarningBox(" *** WARNING FROM PSLR53 ***", "     ERROR FLAG =", 1);
      writeMessage("     THE L MATRIX IS NULL- NO R IS MERGED");
      writeMessageBlanks(2);
    }
  } else {
    const Int E = subelementType(KPLC, J);
    const Int P = entryWord(E, mpcdWord::IPMDIP);
    std::vector<Int> mdi;
    if (P >= 1 && !descriptors.get(P, mdi)) return fail(safe.IERR() - 10, subLine());
    if (P >= 1 && mdi[2] == 5) {
      Attached file;
      Int e = 0;
      attachWorkingFile(E, file.nlist, file.file, e);
      if (e < 0) return fail(e, subLine());
      transformed = transformedSubelement(KPLC, KPAR, J);
      Int copy = 0;
      const Int pos = std::max(KTOP, KLIST + NIDX);
      MOSP53(transformed ? 1 : 0, J, P, kWorkingCopies, copy, fileTableWord(15), KPLC, KPAR, pos,
             safe.NIWORK(), e);
      if (e < 0) return fail(-2, subLine());
      if (e > 0 || copy == 0) mdi.clear();
      else if (copy > 0) {
        const MdiCopy c{&iworkWord(pos)};
        mdi.assign(&iworkWord(pos), &iworkWord(pos) + mdiLength(c.type(), c.NRP(), c.NCP()));
      }
      if (!mdi.empty() && mdi[2] == 5) {
        const MdiCopy m{mdi.data()};
        if (m.rowStart(m.NRP() + 1) - 1 != NIDX) return fail(-7, subLine());
        for (Int j = 1; j <= m.NCP(); ++j)
          for (Int i = 1; i <= m.NRP(); ++i) {
            Int none = 0, nr = 0, nc = 0;
            REWS50(0, i, j, mdi.data(), none, nr, nc, 0, WSUB, e);
            if (e == 1) continue;
            if (e < 0) return fail(-5, subLine());
            const Int c = m.colStart(j);
            if (!widen(c - 1 + nc)) return fail(-6, roomLine);
            for (Int cc = 0; cc < nc; ++cc)
              std::copy(WSUB + nr * cc, WSUB + nr * (cc + 1),
                        R + NIDX * (c - 1 + cc) + m.rowStart(i) - 1);
          }
      }
      if (copy > 0) RESM03(kWorkingCopies, copy);
    }
  }
  // Concentrated loads of the freedoms this subelement owns.
  const Int Q = IDQ > 0 ? IDQ : plc(KPLC, 103);
  if (Q >= 1) {
    // The kept descriptor itself: nothing below reads another one.
    const std::vector<Int>* kept = descriptors.find(Q);
    if (!kept) return fail(safe.IERR() - 10, subLine());
    const Int* mdi = kept->data();
    KQMDI = std::max<Int>(KQMDI, 0);
    const MdiCopy m{mdi};
    if (m.type() != 5) {
      writeMessage("     THE Q-MATRIX IS NOT OF TYPE 5,NO R IS MERGED");
      writeMessageBlanks(1);
    } else {
      const Int base = ownerArray(7, KPCD, KPLC, KPAR);
      if (base == 0) return fail(safe.IERR() - 10, subLine());
      // The list positions (1-based) whose freedom this subelement owns, each with its row
      // partition, grouped by partition in ascending order (list order within a partition).
      struct Owned {
        Int partition, position;
      };
      std::vector<Owned> mine;
      for (Int i = 1; i <= NIDX; ++i) {
        const Int f = iworkWord(KLIST + i - 1);
        const Int k = rowPartitionOf(m.w, f);
        if (k != 0 && owns(7, base, f, J)) mine.push_back({k, i});
      }
      std::stable_sort(mine.begin(), mine.end(),
                       [](const Owned& a, const Owned& b) { return a.partition < b.partition; });
      for (Int j = 1; j <= m.NCP() && !mine.empty(); ++j)
        for (std::size_t g = 0; g < mine.size();) {
          const Int k = mine[g].partition;
          std::size_t end = g;
          while (end < mine.size() && mine[end].partition == k) ++end;
          const std::size_t first = g;
          g = end;
          Int none = 0, nr = 0, nc = 0, e = 0;
          REWS50(0, k, j, mdi, none, nr, nc, 0, WSUB, e);
          if (e == 1) continue;
          if (e < 0) return fail(-5, "     MERGING OF Q PARTITONS" + seField(j, 8) + seField(k, 8));
          const Int c = m.colStart(j);
          if (!widen(c - 1 + nc)) return fail(-6, roomLine);
          for (std::size_t o = first; o < end; ++o) {
            const Int i = mine[o].position;
            const Int l = iworkWord(KLIST + i - 1) - m.rowStart(k);
            for (Int cc = 0; cc < nc; ++cc) R[(i - 1) + NIDX * (c - 1 + cc)] += WSUB[l + nr * cc];
          }
        }
    }
  }
  if (safe.IERR() < 0) return fail(safe.IERR() - 10, subLine());
  if (safe.IPSW05() >= 2 && NLC > 0) {
    seLine("     Loads on element", J);
    PRMA05(R, NIDX, NLC, 0);
  }
  const Int required = NCOLX != 0 ? std::abs(NCOLX) : iworkWord(KPCD + mpcdWord::NLOAD - 1);
  if (NLC < required) {
    if (!widen(required)) return fail(-6, roomLine);
  } else {
    NLC = required;
  }
  if (transformed) JSUB = 0;
  if (trace) seTraceLeave(" LEAVING PSLR53", clock);
}

}  // namespace pelmox
