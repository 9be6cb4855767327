// ROGC51, RIGC51, SHPT51 and PART51. The solver's lists lie in IWORK as the ordering driver
// received them; they are read through bounds-checked words, and a number outside the list the
// solver gave ends a subelement's (or input group's) list, so that a short answer can never
// read or write beyond the lists.
#include "superelement/ordering_variants.hpp"

#include <algorithm>
#include <vector>

#include "control/element_control_data.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

constexpr Int kStarts = 5;

Int par(Int MPAR, Int w) { return iworkWord(MPAR + w - 1); }
void setPar(Int MPAR, Int w, Int v) { iworkWord(MPAR + w - 1) = v; }

// Renumbers the pointer/list pair (IPTR, ILIST) of N rows with the solver's numbers; ECODE when
// a new list would run into the next old one.
void renumberLists(Int IPTR, Int ILIST, Int N, Int M, Int P, Int L, Int MPAR, Int MPLCD,
                   Int ECODE, Int& E) {
  E = 0;
  const Int nogs = par(MPAR, mparWord::NOGS);
  if (nogs == 0) {
    for (Int k = 1; k <= N + 1; ++k) WCDW51(iworkWord(P + k - 1), IPTR, k, MPLCD);
    for (Int k = 1; k <= M; ++k) WCDW51(iworkWord(L + k - 1), ILIST, k, MPLCD);
    return;
  }
  std::vector<Int> old;
  Int write = 1;
  Int readFrom = RCDW51(IPTR, 1, MPLCD);
  WCDW51(1, IPTR, 1, MPLCD);
  for (Int k = 1; k <= N; ++k) {
    const Int readTo = RCDW51(IPTR, k + 1, MPLCD);
    old.clear();
    for (Int q = readFrom; q < readTo; ++q) old.push_back(RCDW51(ILIST, q, MPLCD));
    Int s = iworkWord(P + k - 1);
    const Int sEnd = std::min(iworkWord(P + k), M + 1);
    for (Int entry : old) {
      if (entry <= nogs) {
        WCDW51(entry, ILIST, write++, MPLCD);
      } else if (s >= 1 && s < sEnd) {
        WCDW51(nogs + iworkWord(L + s - 1), ILIST, write++, MPLCD);
        ++s;
      }
    }
    WCDW51(write, IPTR, k + 1, MPLCD);
    readFrom = readTo;
    if (k < N && write > readFrom) {
      E = ECODE;
      return;
    }
  }
}

}  // namespace

void ROGC51(Int N, Int M, Int P, Int L, Int MPAR, Int MPLCD, Int& E) {
  renumberLists(mplcdSlot::MPOGC, mplcdSlot::MOGC, N, M, P, L, MPAR, MPLCD, -57, E);
}

void RIGC51(Int N, Int M, Int P, Int L, Int MPAR, Int MPLCD, Int& E) {
  renumberLists(mplcdSlot::MPIOGC, mplcdSlot::MIOGC, N, M, P, L, MPAR, MPLCD, -58, E);
}

void SHPT51(Int MAXSUB, Int N, Int S, Int MPAR, Int MPLCD) {
  (void)MAXSUB;
  const Int nogs = par(MPAR, mparWord::NOGS);
  if (nogs + iworkWord(MPLCD + mplcdSlot::MSFOG - 1) <= 0 || N < 0) return;
  const Int nsf = par(MPAR, mparWord::NSF), nif = par(MPAR, mparWord::NIF);
  const Int nf = nsf + nif + par(MPAR, mparWord::NRF);
  Int j1 = -1, j2 = -1;
  for (Int j = 0; j <= N; ++j) {
    Int& start = iworkWord(S + j);
    start += nsf;
    if (j1 < 0 && start > nsf + nif) j1 = j;
    if (j2 < 0 && start > nf) j2 = j;
    WCDW51(start, mplcdSlot::MSFOG, nogs + 1 + j, MPLCD);
  }
  if (j1 < 0) j1 = N;
  if (j2 < 0) j2 = N;
  setPar(MPAR, mparWord::NOG, nogs + N);
  setPar(MPAR, mparWord::NOGR, j2 - j1);
  // S lists the non-specified groups only: the first j1 of them are internal, whatever NOGS is,
  // so that NOG = NOGS + NOGI + NOGR holds.
  setPar(MPAR, mparWord::NOGI, j1);
}

void PART51(Int MAXSUB, Int N, Int S, Int MPAR, Int MPLCD) {
  const Int nsf = par(MPAR, mparWord::NSF), nif = par(MPAR, mparWord::NIF);
  const Int classEnd[3] = {nsf, nsf + nif, nsf + nif + par(MPAR, mparWord::NRF)};
  const Int maxsub = std::max<Int>(MAXSUB, 1);
  Int count = 1, counts[3] = {0, 0, 0};
  Int b = iworkWord(S);
  WCDW51(b, kStarts, 1, MPLCD);
  Int k = 1;
  for (int c = 0; c < 3;) {
    const Int d = classEnd[c];
    const Int groupStart = k <= N + 1 ? nsf + iworkWord(S + k - 1) : d + 1;
    const Int g = groupStart >= d ? d + 1 : groupStart;
    Int h = g - b;
    if (h > maxsub) {
      h = (h + 1) / ((h - 1) / maxsub + 1);
      b += h;
      WCDW51(b, kStarts, ++count, MPLCD);
      continue;
    }
    if (h > 0) {
      b = g;
      WCDW51(b, kStarts, ++count, MPLCD);
    }
    if (g <= d) {
      ++k;
      continue;
    }
    counts[c++] = count - 1;
  }
  setPar(MPAR, mparWord::NPKS, counts[0]);
  setPar(MPAR, mparWord::NPKI, counts[1] - counts[0]);
  setPar(MPAR, mparWord::NPKR, counts[2] - counts[1]);
}

}  // namespace pelmox
