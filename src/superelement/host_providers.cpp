// PSLC50, PSLT80, PSLA80, PSLN80, PSLG80, PSLS80, PSLL50 and PSLP53.
#include "superelement/host_providers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/dense_matrix_print.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "superelement/solver_result_transfers.hpp"
#include "superelement/submatrix_access.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {
// Answers a solver's requests for lists by reading a superelement's control arrays and data groups
// into arrays the caller supplies. Positions and counts come from copies of the superelement's
// control records in IWORK, so those copies must be in place before a call. Most providers are
// stateless, but PSLL50 keeps its reading position in psll50 between subsets, and PSLP53 keeps the
// identity of the last D matrix in pslp53. PSLP53 also builds its freedom list through PSLC50 or
// PSLG50. Failures go through providerError, which sets IERR and shows the error box.
constexpr Int kMdi = 41;

// Word P of control array IA of the superelement whose MPLCD copy starts at MPLCD.
Int arrayWord(Int IA, Int P, Int MPLCD) { return ICDR00(IA, iworkWord(MPLCD + IA - 1) + P - 1); }
Int parWord(Int MPAR, Int W) { return iworkWord(MPAR + W - 1); }
// A double of a data group read back as the nearest integer, halves away from zero.
Int whole(Real v) { return nearestInt(v); }

// The error box of a provider and a flag.
void providerError(const char* name, Int flag, Int& IERR) {
  IERR = flag;
  seErrorBox(name, flag);
}
}  // namespace

// Expands the group entries into freedom numbers with the pointers of array 15: group g owns the
// freedoms from pointer g up to, but not including, pointer g+1. MAXIDX is only raised, so one
// value can collect the maximum over several calls.
void PSLC50(Int& N, Int& MAXIDX, Int* LIST, Int ROOM, Int MPLCD, Int MPAR, Int ICODE, Int& IERR) {
  IERR = 0;
  N = 0;
  if (ICODE != 1 && ICODE != 3) return providerError("PSLC50", -1, IERR);
  const Int ia = ICODE == 1 ? 18 : 19;
  const Int count = parWord(MPAR, ICODE == 1 ? 2 : 3);
  std::vector<Int> w(static_cast<std::size_t>(std::max<Int>(count, 0)));
  Int ip = iworkWord(MPLCD + ia - 1);
  if (count > 0) NCDR01(ia, ip, count, w.data());
  if (safe.IERR() < 0) return providerError("PSLC50", safe.IERR() - 10, IERR);
  for (Int k = 0; k < count; ++k) {
    const Int g = w[static_cast<std::size_t>(k)];
    // Runs of negative entries are consumed together with the group before them, so a negative
    // entry can reach this test only as the very first one.
    if (g <= 0) return providerError("PSLC50", -1, IERR);
    const Int f1 = arrayWord(15, g, MPLCD), f2 = arrayWord(15, g + 1, MPLCD);
    if (safe.IERR() < 0) return providerError("PSLC50", safe.IERR() - 10, IERR);
    Int next = k + 1;
    if (next < count && w[static_cast<std::size_t>(next)] < 0) {
      for (; next < count && w[static_cast<std::size_t>(next)] < 0; ++next) {
        // An entry -k selects the k-th freedom of the group: with f1 = 7, f2 = 10 and entry -2, f
        // = 7 + 2 - 1 = 8. Entry -4 would give 10, which already belongs to the next group and is
        // refused.
        const Int f = f1 - w[static_cast<std::size_t>(next)] - 1;
        if (f >= f2) return providerError("PSLC50", -1, IERR);
        if (N >= ROOM) return providerError("PSLC50", -4, IERR);
        LIST[N++] = f;
        MAXIDX = std::max(MAXIDX, f);
      }
    } else {
      if (N + std::max<Int>(f2 - f1, 0) > ROOM) return providerError("PSLC50", -4, IERR);
      for (Int f = f1; f < f2; ++f) LIST[N++] = f;
      if (f2 > f1) MAXIDX = std::max(MAXIDX, f2 - 1);
    }
    // The loop's own increment then lands on the next group, past the negative entries just used.
    k = next - 1;
  }
}

// Works from the running pointers of array 16: with pointers 1, 5, 9, subelement 2 has 9 - 5 = 4
// entries, read from the fifth word of array 17. Unlike the other list providers, it returns the
// data-handling flag without subtracting 10.
void PSLT80(Int /*UNUSED*/, Int J, Int& N, Int* LIST, Int ROOM, Int NJ, Int MPLCD, Int& IERR) {
  IERR = 0;
  if (J == 0) {
    N = arrayWord(16, NJ + 1, MPLCD) - arrayWord(16, 1, MPLCD);
  } else {
    const Int p0 = arrayWord(16, J, MPLCD), p1 = arrayWord(16, J + 1, MPLCD);
    N = p1 - p0;
    // The count is judged only when both pointers were read; otherwise the data-handling flag is
    // reported at the end instead of -4.
    if (safe.IERR() >= 0 && (N < 0 || N > ROOM)) return providerError("PSLT80", -4, IERR);
    Int ip = iworkWord(MPLCD + 16) + p0 - 1;
    if (N > 0 && safe.IERR() >= 0) NCDR01(17, ip, N, LIST);
  }
  if (safe.IERR() < 0) providerError("PSLT80", safe.IERR(), IERR);
}

// Each selector picks a stretch of one pointer array, and n groups need n + 1 pointers because the
// last one closes the final group. An unknown selector returns with IERR 0 and leaves N and IARR
// untouched.
void PSLA80(Int /*IELT*/, Int SELECTOR, Int& N, Int* IARR, Int ROOM, Int MPLCD, Int MPAR,
            Int& IERR) {
  IERR = 0;
  Int ia = 15, first = 1, n = 0;
  bool rebase = false;
  const Int nogs = parWord(MPAR, 10), nogi = parWord(MPAR, 11);
  switch (SELECTOR) {
    case 0: n = parWord(MPAR, 1); break;
    case -1: ia = 21; n = nogs; break;
    case -2: ia = 21; first = 1 + nogs; n = nogi; rebase = true; break;
    case -3: ia = 21; first = 1 + nogs + nogi; n = parWord(MPAR, 12); rebase = true; break;
    case -4: ia = 21; n = parWord(MPAR, 9); break;
    default: return;
  }
  if (n < 0 || n + 1 > ROOM) return providerError("PSLA80", -4, IERR);
  Int ip = iworkWord(MPLCD + ia - 1) + first - 1;
  NCDR01(ia, ip, n + 1, IARR);
  if (safe.IERR() < 0) return providerError("PSLA80", safe.IERR() - 10, IERR);
  // Shifts the block so that its first pointer becomes 1: 13, 16, 19 turn into 1, 4, 7. The
  // differences, and so the group sizes, stay the same.
  if (rebase) {
    const Int shift = 1 - IARR[0];
    for (Int k = 0; k <= n; ++k) IARR[k] += shift;
  }
  N = n;
}

void PSLN80(Int /*IELT*/, Int SELECTOR, Int& N, Int* IARR, Int ROOM, Int MPLCD, Int MPAR,
            Int& IERR) {
  IERR = 0;
  if (SELECTOR != 0) return;
  // The closing pointer of the last node is one past the last freedom, so subtracting 1 gives the
  // number of freedoms.
  const Int n = arrayWord(15, parWord(MPAR, 1) + 1, MPLCD) - 1;
  if (safe.IERR() < 0) return providerError("PSLN80", safe.IERR() - 10, IERR);
  if (n < 0 || n > ROOM) return providerError("PSLN80", -4, IERR);
  Int ip = iworkWord(MPLCD + 54);
  if (n > 0) NCDR01(55, ip, n, IARR);
  if (safe.IERR() < 0) return providerError("PSLN80", safe.IERR() - 10, IERR);
  N = n;
}

void PSLG80(Int /*IELT*/, Int SELECTOR, Int& N, Int* IARR, Real* COORD, Int ROOM, Int MPLCD,
            Int MPAR, Int& IERR) {
  IERR = 0;
  if (SELECTOR != 0) return;
  const Int nig = parWord(MPAR, 1);
  if (nig < 0 || nig > ROOM) return providerError("PSLG80", -4, IERR);
  const Int file = arrayWord(57, 16, MPLCD), address = arrayWord(57, 17, MPLCD),
            length = arrayWord(57, 18, MPLCD);
  if (safe.IERR() < 0) return providerError("PSLG80", safe.IERR() - 10, IERR);
  for (Int i = 1; i <= nig; ++i) {
    IARR[i - 1] = 3 * i - 2;
    Real* xyz = COORD + 3 * (i - 1);
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    if (length < 5 * i) continue;  // no coordinates recorded for this node: zeros
    // Each node takes five words in the group and its coordinates are the last three: node 2 is
    // read from address + 7. A group of 12 words therefore serves nodes 1 and 2, while node 3
    // would need 15.
    Int ipt = address + 2 + 5 * (i - 1);
    MARD02(file, ipt, 3, xyz);
    if (safe.IERR() < 0) return providerError("PSLG80", safe.IERR() - 10, IERR);
  }
  N = nig;
}

void PSLS80(Int /*IELT*/, Int SELECTOR, Int& N, Int* IARR, Int ROOM, Int MPCD, Int MPLCD,
            Int& IERR) {
  IERR = 0;
  if (SELECTOR != 0) return;
  const Int nse = iworkWord(MPCD);
  if (nse < 0 || nse > ROOM) return providerError("PSLS80", -4, IERR);
  Int ip = iworkWord(MPLCD + 53);
  if (nse > 0) NCDR01(54, ip, nse, IARR);
  if (safe.IERR() < 0) return providerError("PSLS80", safe.IERR() - 10, IERR);
  N = nse;
}

namespace {
// What PSLL50 keeps between the calls of one subset sequence: the group read at the start, the
// record position, the node whose flags are set and the flags.
struct Psll50State {
  std::vector<Real> group;
  Int at = 0;
  Int node = 0;
  bool flags[12] = {};
};
Psll50State psll50;
}  // namespace

void resetPsll50() { psll50 = {}; }

// Walks the records from the saved position, first counting what a record would add and then
// writing it. A record holds the count n of words after it, the dependent node, the independent
// node, a word not read here, the number m of terms, and m groups of four words: dependent
// freedom, independent freedom, coefficient and one word not read. The next record starts n + 1
// words on.
void PSLL50(Int& NEQ, Int& NWD, Int* IPTR, Int MAXEQ, Int* ICOL, Int MAXTRM, Real* COEF,
            Int MPLCD, Int MPAR, Int& IOP, Int& IERR) {
  NEQ = 0;
  // Every subset starts its own pointers at 1, so the caller must have used the previous subset
  // before calling again.
  IPTR[0] = 1;
  IERR = 0;
  auto& s = psll50;
  auto fail = [&](Int f) { providerError("PSLL50", f, IERR); };
  if (IOP == 0) {
    s = {};
    const Int file = arrayWord(57, 109, MPLCD), address = arrayWord(57, 110, MPLCD),
              length = arrayWord(57, 111, MPLCD);
    if (safe.IERR() < 0) return fail(-1);
    NWD = std::max<Int>(length, 0) / 4;
    if (length < 1) return;
    s.group.resize(static_cast<std::size_t>(length));
    Int ipt = address;
    MARD02(file, ipt, length, s.group.data());
    if (safe.IERR() < 0) return fail(-1);
  } else if (IOP == 2) {
    // Clears the request for more, so that IOP is 2 on return only if this subset fills up as
    // well.
    IOP = 1;
  }
  const Int nig = parWord(MPAR, 1);
  const Int total = static_cast<Int>(s.group.size());
  // Positions outside the group read as 0, so a cut-off record shows up as a length below 4
  // instead of an access beyond the vector.
  auto word = [&](Int k) { return k >= 0 && k < total ? whole(s.group[static_cast<std::size_t>(k)]) : 0; };
  auto real = [&](Int k) { return k >= 0 && k < total ? s.group[static_cast<std::size_t>(k)] : 0.0; };
  auto msfig = [&](Int node) { return arrayWord(15, node, MPLCD); };
  // Terms of dependent freedom E gathered from the records of NODE from record position FROM.
  auto gather = [&](Int node, Int e, Int from, bool write, Int& p) -> Int {
    Int terms = 0;
    for (Int r = from; r < total;) {
      const Int n = word(r);
      if (n < 4 || r + n >= total) break;
      if (word(r + 1) == node) {
        const Int cnod = word(r + 2), m = word(r + 4);
        if (cnod < 1 || cnod > nig) return -3;
        for (Int g = 0; g < m; ++g) {
          const Int q = r + 5 + 4 * g;
          const Int dep = msfig(node) + word(q) - 1;
          if (dep >= msfig(node + 1)) return -4;
          // Relies on the term groups of a record standing in ascending order of dependent
          // freedom; the search stops at the first larger one.
          if (dep > e) break;
          if (dep != e) continue;
          const Int ind = msfig(cnod) + word(q + 1) - 1;
          if (ind >= msfig(cnod + 1)) return -4;
          ++terms;
          if (write) {
            ICOL[p - 1] = ind;
            COEF[p - 1] = real(q + 2);
            ++p;
          }
        }
      }
      r += n + 1;
    }
    return terms;
  };
  while (s.at < total) {
    const Int r = s.at, n = word(r), node = word(r + 1), m = word(r + 4);
    if (n < 4 || r + n >= total) return fail(-1);
    if (node != s.node) {
      // The flags are by local freedom number, so they mean nothing for another node.
      std::fill(s.flags, s.flags + 12, false);
      if (node < 1 || node > nig) {
        fail(-2);
        writeMessage("     Error in BLDEP record.");
        writeMessage("     Invalid Node number in linear dependency, NODENO:" + seField(node, 8));
        return;
      }
    }
    // Room of the record's new equations with the terms they gather.
    Int newEq = 0, newTerms = 0, prev = 0;
    bool seen[12] = {};
    // Counting marks a copy; the real flags must stay unset in case the record is left for the
    // next subset.
    std::copy(s.flags, s.flags + 12, seen);
    for (Int g = 0; g < m; ++g) {
      const Int local = word(r + 5 + 4 * g), e = msfig(node) + local - 1;
      // Neighbouring groups with the same dependent freedom are terms of one equation, so it is
      // counted once.
      if (g > 0 && e == prev) continue;
      prev = e;
      if (e >= msfig(node + 1) || local < 1 || local > 12) return fail(-4);
      if (seen[local - 1]) continue;
      seen[local - 1] = true;
      Int dummy = 0;
      const Int t = gather(node, e, r, false, dummy);
      if (t < 0) {
        fail(t);
        if (t == -3) {
          writeMessage("     Error in BLDEP record.");
          writeMessage("     Invalid Node number in linear dependency, NODENO:" + seField(node, 8) +
                       seField(word(r + 2), 8));
        }
        return;
      }
      ++newEq;
      // The extra 1 is the entry of the dependent freedom itself, which opens the equation.
      newTerms += 1 + t;
    }
    // Strictly fewer than MAXEQ equations leaves room for the closing pointer: MAXEQ 10 admits 9
    // equations and IPTR(10). For the terms, IPTR[NEQ] = 21 means 20 are used, so 11 more do not
    // fit a MAXTRM of 30.
    if (NEQ + newEq >= MAXEQ || IPTR[NEQ] - 1 + newTerms > MAXTRM) {
      // Asking for another call here would repeat without end, since the same record would meet
      // the same empty arrays.
      if (NEQ == 0) {
        // Nothing taken in this call: the arrays cannot hold this node's equations at all.
        fail(-5);
        writeMessage("     Arrays too small for the linear dependency equations of node" +
                     seField(node, 8));
        return;
      }
      IERR = 2;
      IOP = 2;
      writeMessage("   * Subset of linear dependency equations.");
      writeMessage("     IOP =" + seField(IOP, 3) + seField(NEQ, 5) + " NWD =" + seField(r, 6) +
                   " NODED =" + seField(node, 8));
      return;
    }
    s.node = node;
    s.at = r + n + 1;
    prev = 0;
    for (Int g = 0; g < m; ++g) {
      const Int local = word(r + 5 + 4 * g), e = msfig(node) + local - 1;
      if (g > 0 && e == prev) continue;
      prev = e;
      if (s.flags[local - 1]) continue;
      s.flags[local - 1] = true;
      Int p = IPTR[NEQ];
      ++NEQ;
      ICOL[p - 1] = e;
      COEF[p - 1] = 0.0;
      ++p;
      // The result needs no test: the counting pass has already gone through the same records
      // without an error.
      gather(node, e, r, true, p);
      IPTR[NEQ] = p;
    }
  }
  if (safe.IERR() < 0) fail(safe.IERR() - 10);
}

namespace {
// What PSLP53 remembers of D: its pointer and the check words of its copy.
struct Pslp53State {
  Int D = 0;
  Int words[6] = {};
};
Pslp53State pslp53;
// Takes the words that identify a matrix description: type, table position, partition counts and
// the last row start. The last column start is added for type 5 alone.
void dCheckWords(const Int* mdi, Int* w) {
  const MdiCopy m{mdi};
  w[0] = m.type();
  w[1] = m.IPMA();
  w[2] = m.NRP();
  w[3] = m.NCP();
  w[4] = m.rowStart(m.NRP() + 1);
  w[5] = m.type() == 5 ? m.colStart(m.NCP() + 1) : 0;
}
}  // namespace

void resetPslp53() { pslp53 = {}; }

// Picks the rows of D named by the freedom list and places them in OUT in list order. Without a
// usable D the result is just zero columns up to the required count. NCOL is read as well as
// written: columns 1..NCOL on entry are not cleared, so the caller must set it beforehand.
void PSLP53(Int IELT, Int ISEL, Int /*UNUSED*/, Int KPCD, Int KPLC, Int KPAR, Int IDMDI,
            Int& IPMDI, Int& IPOS, Int NCOLR, Int& NEQ, Int& MAXFRE, Int& NCOL, Real* OUT,
            Int ROOM, Real* WSUB, Int& IERR) {
  (void)IELT;
  IERR = 0;
  auto fail = [&](Int f, const std::string& line) {
    providerError("PSLP53", f, IERR);
    if (!line.empty()) writeMessage(line);
  };
  const Int required = NCOLR != 0 ? std::abs(NCOLR) : iworkWord(KPCD + 4);
  Int D = IDMDI > 0 ? IDMDI : iworkWord(KPLC + 222);
  const MdiCopy* dm = nullptr;
  MdiCopy copy{nullptr};
  if (D >= 1) {
    if (IPMDI == 0) {
      IPMDI = IPOS + NEQ;
      // Forgetting D forces the branch that makes a new copy, since no copy exists yet.
      pslp53.D = 0;
    }
    if (D == pslp53.D) {
      Int w[6] = {};
      // The partition counts are compared before the last starts are read through them.
      const Int* c = &iworkWord(IPMDI);
      const bool head = IPMDI >= 1 && c[2] == pslp53.words[0] && c[4] == pslp53.words[1] &&
                        c[5] == pslp53.words[2] && c[6] == pslp53.words[3];
      if (head) dCheckWords(c, w);
      if (!head || !std::equal(w, w + 6, pslp53.words))
        return fail(-9, "     Memory containing MDI is overwritten." + seField(IPMDI, 8));
      if (pslp53.words[0] != 5) D = 0;
    } else {
      pslp53.D = D;
      if (IPMDI < safe.NIWORK()) {
        Int pos = safe.NIWORK(), next = 0;
        if (!copyMdi(kMdi, D, pos, next)) return fail(-4, "     IWORK is too small");
        IPMDI = pos;
        // Lowering NIWORK to the word before the copy keeps it out of the room measured for the
        // freedom list below.
        if (next - 1 >= safe.NIWORK()) safe.NIWORK() = IPMDI - 1;
      }
      dCheckWords(&iworkWord(IPMDI), pslp53.words);
      if (pslp53.words[0] != 5) {
        writeMessage("     THE D-MATRIX IS NOT OF TYPE 5");
        // A D of another type is not remembered, and D = 0 lets the call go on as if there were no
        // prescribed values.
        pslp53.D = 0;
        D = 0;
      }
    }
    if (D >= 1) {
      copy = MdiCopy{&iworkWord(IPMDI)};
      dm = &copy;
    }
  }
  // The freedom list, built when NEQ is 0 (room checked before anything is written).
  if (NEQ == 0 && ISEL >= 0) {
    const Int room = safe.NIWORK() - IPOS;
    Int f = 0;
    if (room < 0) return fail(-4, "     IWORK is too small");
    if (ISEL > 0)
      PSLG50(ISEL, NEQ, MAXFRE, &iworkWord(IPOS), room, KPLC, f);
    else
      PSLC50(NEQ, MAXFRE, &iworkWord(IPOS), room, KPLC, KPAR, 1, f);
    if (f == -4) return fail(-4, "     IWORK is too small");
    if (f < 0) return fail(-3, "     MERGING OF SUBELEMENT" + seField(ISEL, 8));
  }
  if (NEQ > 0 && IPOS + NEQ - 1 > safe.NIWORK()) return fail(-4, "     IWORK is too small");
  const Int nc = dm != nullptr ? dm->colStart(dm->NCP() + 1) - 1 : 0;
  // Tests the widest case before OUT is touched: 6 freedoms with 2 columns in D, 3 required and
  // NCOL 1 need 6 x 3 = 18 reals.
  if (NEQ * std::max({nc, required, NCOL}) > ROOM) return fail(-5, "     WORK is too small");
  auto zeroColumns = [&](Int from, Int to) {
    for (Int c = from; c <= to; ++c)
      std::fill(OUT + NEQ * (c - 1), OUT + NEQ * c, 0.0);
  };
  if (dm != nullptr) {
    const Int* list = &iworkWord(IPOS);
    for (Int K = 1; K <= dm->NCP(); ++K)
      for (Int M = 1; M <= dm->NRP(); ++M) {
        // The block table runs down the row partitions first: with 3 of them, block row 1 of block
        // column 2 is at IPMA + 5. An entry below 1 is a block without storage, which adds
        // nothing.
        const Int entry = ICDR00(dm->IAMA(), dm->IPMA() + 1 + dm->NRP() * (K - 1) + M);
        if (entry < 1) continue;
        bool fetched = false;
        Int nr = 0, ncb = 0;
        for (Int i = 0; i < NEQ;) {
          const Int r = list[i];
          if (r < dm->rowStart(M) || r >= dm->rowStart(M + 1)) {
            ++i;
            continue;
          }
          // Consecutive freedoms inside the block are moved as one run: for a list 4, 5, 6, 9 and
          // block rows ending at 5, the run is 4, 5 and n = 2. Freedom 6 is left to the next block
          // row.
          Int n = 1;
          while (i + n < NEQ && list[i + n] == r + n && r + n < dm->rowStart(M + 1)) ++n;
          Int e = 0;
          // The block is read only when a listed freedom falls in its rows, and once for all its
          // runs.
          if (!fetched) {
            Int none = 0;
            REWS50(0, M, K, &iworkWord(IPMDI), none, nr, ncb, 0, WSUB, e);
            if (e < 0)
              return fail(-6, "     MERGING OF D PARTITONS" + seField(K, 8) + seField(M, 8));
            if (e == 1) std::fill(WSUB, WSUB + nr * ncb, 0.0);
            fetched = true;
            const Int last = dm->colStart(K) + ncb - 1;
            if (last > NCOL) {
              // Newly reached columns are cleared before the block goes in, so that rows with no
              // matching value hold zeros and not old contents of OUT.
              zeroColumns(NCOL + 1, last);
              NCOL = last;
            }
          }
          // The run starts at row r - rowStart(M) + 1 of the block and goes to row i + 1 of OUT,
          // because i counts from 0: r = 5 in a block starting at 4 is its row 2.
          ADDM10(WSUB, OUT, nr, ncb, NEQ, NCOL, r - dm->rowStart(M) + 1, 1, i + 1,
                 dm->colStart(K), n, ncb, 0, e);
          if (e < 0)
            return fail(-7, "     MERGING OF D PARTITONS" + seField(K, 8) + seField(M, 8));
          i += n;
        }
      }
    if (safe.IERR() < 0) return fail(safe.IERR() - 10, "");
  }
  if (safe.IPSW05() >= 2 && NCOL > 0) {
    writeMessage("Prescribed displacements on element" + seField(ISEL, 8));
    PRMA05(OUT, NEQ, NCOL, 0);
  }
  // Done last, so columns that D does not reach are still delivered as zeros when more are
  // required.
  if (NCOL < required) {
    zeroColumns(NCOL + 1, required);
    NCOL = required;
  }
}

}  // namespace pelmox
