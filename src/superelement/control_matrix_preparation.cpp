// PREM51 and its steps. The scratch lists of the classification (listed freedoms, class of each
// freedom of the current group, partition marks of the current subelement) are kept in the
// step's own memory; the control matrices go through the element type's MPLCD.
#include "superelement/control_matrix_preparation.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

// Numbers of two scratch control arrays. Array 1 carries the length of each output group from
// IGRP51 to OGRP51; array 5 carries the first freedom of each partition, plus an end pointer, from
// fixedPartitions to CHOG51 and MSMD51.
constexpr Int kLengths = 1, kStarts = 5;

// MPAR is the IWORK position of the first parameter word and w counts from 1, hence the -1.
Int par(Int MPAR, Int w) { return iworkWord(MPAR + w - 1); }
void setPar(Int MPAR, Int w, Int v) { iworkWord(MPAR + w - 1) = v; }
Int rd(Int ia, Int p, Int MPLCD) { return RCDW51(ia, p, MPLCD); }
void wr(Int v, Int ia, Int p, Int MPLCD) { WCDW51(v, ia, p, MPLCD); }

}  // namespace

// Merging example: with IERR = 1, a step result of 2 leaves 1, a following -3 replaces it, and a
// later -4 leaves -3. Errors are printed at every trace level, warnings only when IPSW05 is not
// negative.
void PERR51(Int& E, Int& IERR) {
  if (E < 0) {
    seErrorBox("PREM51", E);
  } else if (E > 0 && safe.IPSW05() >= 0) {
    seWarningBox(" *** WARNING IN PREM51 ***", "     ERROR FLAG =", E);
  }
  if (IERR > 0) {
    if (E < 0) IERR = E;
  } else if (IERR == 0) {
    IERR = E;
  }
  // PREM51 passes the same variable on to the next step, and ALMA51 tests E without resetting it,
  // so a value left here would be taken for a result of that step.
  E = 0;
}

// Works group by group: the two input lists give each freedom a class (1 specified, 2 internal, 3
// retained), and each run of neighbouring freedoms of equal class becomes one output group. Until
// OGRP51 has run, these groups are numbered in the order of creation.
void IGRP51(Int MPAR, Int MPLCD, Int& E) {
  E = 0;
  // The three class counters are incremented in the run loop below, so they have to start from
  // zero.
  setPar(MPAR, mparWord::NOGS, 0);
  setPar(MPAR, mparWord::NOGI, 0);
  setPar(MPAR, mparWord::NOGR, 0);
  Int count = 0;
  bool firstWarning = true;
  const Int nig = par(MPAR, mparWord::NIG);
  const Int nigsd = par(MPAR, mparWord::NIGSD), nigrd = par(MPAR, mparWord::NIGRD);
  // Looks G up in list IA of N words: found, whole group, listed freedoms.
  auto lookUp = [&](Int ia, Int n, Int g, bool& found, bool& whole, std::vector<Int>& listed) {
    // A list holds positive group numbers, each followed by its freedoms as negative numbers; a
    // group with no negative words behind it is meant as a whole. In 4 -2 -5 7, group 4 lists
    // freedoms 2 and 5, and group 7 is whole.
    found = whole = false;
    listed.clear();
    for (Int k = 1; k <= n; ++k) {
      if (rd(ia, k, MPLCD) != g) continue;
      found = true;
      if (k == n || rd(ia, k + 1, MPLCD) > 0) {
        whole = true;
        // A whole entry outweighs freedoms collected from an earlier entry of the same group.
        // Without a whole entry, repeated entries add up.
        listed.clear();
        return;
      }
      for (++k; k <= n; ++k) {
        const Int w = rd(ia, k, MPLCD);
        if (w > 0) {
          // Steps back so that the outer loop's increment lands on this positive word again;
          // otherwise the next group entry would be skipped.
          --k;
          break;
        }
        listed.push_back(-w);
      }
    }
  };
  std::vector<Int> specified, retained, cls;
  for (Int g = 1; g <= nig; ++g) {
    bool s = false, wholeS = false, r = false, wholeR = false;
    if (nigsd > 0) lookUp(mplcdSlot::MIGS, nigsd, g, s, wholeS, specified);
    else specified.clear();
    if (nigrd > 0) lookUp(mplcdSlot::MIGR, nigrd, g, r, wholeR, retained);
    else retained.clear();
    // Code of the lists that name the group: 0 neither, 1 specified, 2 retained, 3 both.
    const Int d = (s ? 1 : 0) + 2 * (r ? 1 : 0);
    // Starting class of all freedoms in the group. Internal is the default; a group listed as a
    // whole starts from the class of its list, and single listed freedoms are set afterwards by
    // apply.
    Int c = 2;
    if (d == 1) c = wholeS ? 1 : 2;
    if (d == 2 || (d == 3 && !wholeS)) c = wholeR ? 3 : 2;
    if (d == 3 && wholeS) {
      c = 1;
      if (!firstWarning || safe.IPSW05() >= 0)
        writeMessage("     FREEDOMS FOR GROUP" + seField(g, 8) + "  ARE ALL SPECIFIED");
      firstWarning = false;
      // Leaves a -1 from an earlier group in place, so the warning cannot hide an error.
      if (E == 0) E = 1;
    }
    // MSFIG holds first freedoms with an end pointer behind the last group: values 7 and 12 for g
    // and g+1 give 5 freedoms. A group without freedoms yields no output group.
    const Int nf = rd(mplcdSlot::MSFIG, g + 1, MPLCD) - rd(mplcdSlot::MSFIG, g, MPLCD);
    cls.assign(static_cast<std::size_t>(std::max<Int>(nf, 0)), c);
    // List entries number the freedoms within the group, 1 to nf. Others are counted and reported
    // without being applied, and processing goes on so that later groups are checked too.
    auto apply = [&](const std::vector<Int>& list, Int value, const char* array) {
      Int wrong = 0;
      for (Int f : list) {
        if (f >= 1 && f <= nf) cls[f - 1] = value;
        else ++wrong;
      }
      if (wrong > 0) {
        writeMessage("     " + seField(wrong, 6) + "  WRONG FREEDOM NUMBERS");
        writeMessage(std::string("     IN ARRAY ") + array);
        writeMessage("     FOR INPUT GROUP NO." + seField(g, 8));
        E = -1;
      }
    };
    // Specified comes last, so a freedom named singly in both lists ends up in class 1.
    apply(retained, 3, "MIGR");
    apply(specified, 1, "MIGS");
    wr(count + 1, mplcdSlot::MPIOGC, g, MPLCD);
    // Cuts the group into runs of equal class. With nf = 5, retained 2 and 3 and specified 3, the
    // classes are 2 3 1 2 2 and the run lengths 1, 1, 1 and 2, which makes four output groups.
    for (Int f = 0; f < nf;) {
      Int run = 1;
      while (f + run < nf && cls[f + run] == cls[f]) ++run;
      const Int klass = cls[f];
      // Words 10, 11 and 12 of MPAR count the groups of class 1, 2 and 3.
      setPar(MPAR, 9 + klass, par(MPAR, 9 + klass) + 1);
      ++count;
      wr(run, kLengths, count, MPLCD);
      // MIOGC holds the class only for the time being; OGRP51 reads it and puts the final group
      // number in its place.
      wr(klass, mplcdSlot::MIOGC, count, MPLCD);
      f += run;
    }
  }
  wr(count + 1, mplcdSlot::MPIOGC, nig + 1, MPLCD);
  setPar(MPAR, mparWord::NOG, count);
}

// A stable counting sort: groups of one class keep their relative order. The entries of MIOGC
// change their value but not their place, so the MPIOGC pointers from IGRP51 remain valid.
void OGRP51(Int MPAR, Int MPLCD) {
  const Int nog = par(MPAR, mparWord::NOG), nogs = par(MPAR, mparWord::NOGS);
  const Int nogi = par(MPAR, mparWord::NOGI);
  // Last number given out per class; index 0 is unused. With NOGS = 2 and NOGI = 3, the first
  // groups of classes 1, 2 and 3 get the numbers 1, 3 and 6.
  Int counter[4] = {0, 0, nogs, nogs + nogi};
  std::vector<Int> length(static_cast<std::size_t>(nog + 1), 0);
  for (Int p = 1; p <= nog; ++p) {
    // The clamp keeps the index within the three class counters.
    const Int klass = std::clamp<Int>(rd(mplcdSlot::MIOGC, p, MPLCD), 1, 3);
    const Int q = ++counter[klass];
    length[q - 1] = rd(kLengths, p, MPLCD);
    wr(q, mplcdSlot::MIOGC, p, MPLCD);
  }
  // Running sum over the lengths in the new order: lengths 2, 3 and 1 give MSFOG = 1 3 6 7, the
  // last being the end pointer.
  Int start = 1;
  for (Int q = 1; q <= nog; ++q) {
    wr(start, mplcdSlot::MSFOG, q, MPLCD);
    start += length[q - 1];
  }
  wr(start, mplcdSlot::MSFOG, nog + 1, MPLCD);
  // First freedoms of the internal and the retained class. With one group per class and MSFOG = 1
  // 3 6 7, s1 = 3 and s2 = 6, so NSF = 2, NIF = 3 and NRF = 1.
  const Int s1 = rd(mplcdSlot::MSFOG, nogs + 1, MPLCD);
  const Int s2 = rd(mplcdSlot::MSFOG, nogs + nogi + 1, MPLCD);
  setPar(MPAR, mparWord::NSF, s1 - 1);
  setPar(MPAR, mparWord::NIF, s2 - s1);
  setPar(MPAR, mparWord::NRF, start - s2);
}

// Translates each subelement's input groups into output groups. OGRP51 must have run before,
// because the entries of MIOGC are copied as final group numbers.
void CHIG51(Int MPCD, Int MPAR, Int MPLCD, Int& E) {
  E = 0;
  const Int nse = iworkWord(MPCD + mpcdWord::NSE - 1), nig = par(MPAR, mparWord::NIG);
  const Int nigt = par(MPAR, mparWord::NIGT);
  Int nset = 0, m = 1;
  const Int end = rd(mplcdSlot::MPIGC, nse + 1, MPLCD);
  for (Int k = 1; k <= nse; ++k) {
    // Written before the checks, so a rejected subelement still has a valid pointer and an empty
    // list in MOGC.
    wr(m, mplcdSlot::MPOGC, k, MPLCD);
    const Int a = rd(mplcdSlot::MPIGC, k, MPLCD), b = rd(mplcdSlot::MPIGC, k + 1, MPLCD);
    // A subelement needs at least one group, and its list may not reach beyond the end pointer.
    // The loop continues after an error so that every wrong subelement is reported.
    if (a >= b || b > end) {
      E = -2;
      writeMessage("     MPIGC WRONG FOR SUBELEMENT NO." + seField(k, 8));
      continue;
    }
    bool transformed = false;
    for (Int p = a; p < b; ++p) {
      const Int g = rd(mplcdSlot::MIGC, p, MPLCD);
      if (g < 1 || g > nig) {
        E = -2;
        writeMessage("     MIGC WRONG FOR SUBELEMENT NO." + seField(k, 8));
        continue;
      }
      // A subelement enters MSET once, at its first group that also occurs in MIGT; the flag stops
      // further searches for it.
      if (nigt > 0 && !transformed) {
        for (Int t = 1; t <= nigt && !transformed; ++t)
          transformed = rd(mplcdSlot::MIGT, t, MPLCD) == g;
        if (transformed) wr(k, mplcdSlot::MSET, ++nset, MPLCD);
      }
      const Int q0 = rd(mplcdSlot::MPIOGC, g, MPLCD), q1 = rd(mplcdSlot::MPIOGC, g + 1, MPLCD);
      // One input group can contribute several output groups: pointers 4 and 6 append MIOGC(4) and
      // MIOGC(5).
      for (Int q = q0; q < q1; ++q) wr(rd(mplcdSlot::MIOGC, q, MPLCD), mplcdSlot::MOGC, m++, MPLCD);
    }
  }
  wr(m, mplcdSlot::MPOGC, nse + 1, MPLCD);
  setPar(MPAR, mparWord::NSET, nset);
}

// Each class starts a new partition, so no partition mixes classes. With MAXSUB = 4 and 2
// specified, 9 internal and 4 retained freedoms, the starts are 1 3 7 11 12 16 and the partition
// counts 1, 3 and 1.
void fixedPartitions(Int MAXSUB, Int MPAR, Int MPLCD) {
  Int n = 1, start = 1;
  wr(1, kStarts, 1, MPLCD);
  Int counts[3] = {0, 0, 0};
  const Int words[3] = {mparWord::NSF, mparWord::NIF, mparWord::NRF};
  for (int c = 0; c < 3; ++c) {
    const Int f = par(MPAR, words[c]);
    // A MAXSUB of zero or less puts all freedoms of a class into one partition.
    const Int full = MAXSUB > 0 ? f / MAXSUB : 0;
    for (Int k = 0; k < full; ++k) {
      start += MAXSUB;
      wr(start, kStarts, ++n, MPLCD);
    }
    // The remainder forms a shorter last partition; a class without freedoms adds none.
    if (f - full * MAXSUB != 0) {
      start += f - full * MAXSUB;
      wr(start, kStarts, ++n, MPLCD);
    }
    // n counts starts including the end pointer, so n - 1 partitions exist so far. The differences
    // below turn these running totals into counts per class.
    counts[c] = n - 1;
  }
  setPar(MPAR, mparWord::NPKS, counts[0]);
  setPar(MPAR, mparWord::NPKI, counts[1] - counts[0]);
  setPar(MPAR, mparWord::NPKR, counts[2] - counts[1]);
}

// First marks with 1 each pair of partitions that share a subelement, then marks with -1 the
// blocks that become non-zero during elimination. A zero stands for a block that stays empty.
void CHOG51(Int IPS, Int NPK1, Int MPCD, Int NOG, Int MPLCD, Int& E) {
  E = 0;
  const Int npk = NPK1 - 1;
  const Int nse = iworkWord(MPCD + mpcdWord::NSE - 1);
  std::vector<Int> status(static_cast<std::size_t>(std::max<Int>(npk * (npk + 1) / 2, 0)), 0);
  std::vector<Int> starts(static_cast<std::size_t>(NPK1));
  for (Int k = 1; k <= NPK1; ++k) starts[k - 1] = rd(kStarts, k, MPLCD);
  // Upper triangle stored column by column, valid for i <= j: block (2,3) is at index 3 + 2 - 1 =
  // 4, the fifth word.
  auto at = [&](Int i, Int j) -> Int& { return status[j * (j - 1) / 2 + i - 1]; };
  const Int end = rd(mplcdSlot::MPOGC, nse + 1, MPLCD);
  // The partitions a subelement touches, marked and listed: the pairs among them are marked,
  // from the list, in time of their number squared rather than of all partitions' pairs.
  std::vector<char> touched(static_cast<std::size_t>(npk));
  std::vector<Int> list;
  for (Int i = 1; i <= nse; ++i) {
    // Clears only the marks set by the previous subelement, which the list still names.
    for (const Int k : list) touched[std::size_t(k - 1)] = 0;
    list.clear();
    const Int a = rd(mplcdSlot::MPOGC, i, MPLCD), b = rd(mplcdSlot::MPOGC, i + 1, MPLCD);
    if (a >= b || b > end) {
      E = -3;
      writeMessage("     MPOGC WRONG FOR SUBELEMENT NO." + seField(i, 8));
      continue;
    }
    for (Int p = a; p < b; ++p) {
      const Int o = rd(mplcdSlot::MOGC, p, MPLCD);
      if (o < 1 || o > NOG) {
        E = -3;
        writeMessage("     MOGC WRONG FOR SUBELEMENT NO." + seField(i, 8));
        continue;
      }
      const Int first = rd(mplcdSlot::MSFOG, o, MPLCD), next = rd(mplcdSlot::MSFOG, o + 1, MPLCD);
      // starts[npk] is one past the last freedom, so a group may end there but not beyond. Without
      // any partition every group is rejected.
      if (first < 1 || next > starts[npk] || npk < 1) {
        E = -4;
        continue;
      }
      if (next <= first) continue;
      // Finds the first and last partition the group overlaps. With starts 1 3 7 11 12 16, a group
      // with first = 5 and next = 9 gives w = 2 and v = 4, so partitions 2 and 3 are marked.
      Int w = 1;
      while (w < npk && starts[w] <= first) ++w;
      Int v = 1;
      while (v <= npk && starts[v - 1] < next) ++v;
      for (Int k = w; k <= v - 1; ++k)
        if (!touched[std::size_t(k - 1)]) touched[std::size_t(k - 1)] = 1, list.push_back(k);
    }
    for (const Int bb : list)
      for (const Int aa : list)
        if (aa <= bb) at(aa, bb) = 1;
  }
  bool zeroDiagonal = false;
  // Columns go from left to right because the fill-in test for column i reads the columns j < i,
  // which must already contain their own fill-in.
  for (Int i = IPS; i <= npk; ++i) {
    if (at(i, i) == 0) {
      zeroDiagonal = true;
      if (safe.IPSW05() >= 0) writeMessage("     ZERO DIAGONAL SUBMATRIX NO." + seField(i, 8));
    }
    // Column IPS + 1 has a single eliminating row above its diagonal, so nothing can fill in
    // there.
    if (i < IPS + 2) continue;
    // Row of the first non-zero block in the column. Fill-in can arise only below it, as it needs
    // a non-zero block higher up in the same column.
    Int f = 0;
    for (Int r = IPS; r <= i - 1 && f == 0; ++r)
      if (at(r, i) != 0) f = r;
    if (f == 0) continue;
    for (Int j = f + 1; j <= i - 1; ++j) {
      if (at(j, i) != 0) continue;
      // Block (j,i) fills in when some earlier row k is non-zero in both columns i and j. With
      // (1,2) and (1,3) present, the empty block (2,3) becomes -1, and it counts as non-zero for
      // the rows after it.
      for (Int k = IPS; k <= j - 1; ++k)
        if (at(k, i) != 0 && at(k, j) != 0) {
          at(j, i) = -1;
          break;
        }
    }
  }
  for (Int k = 1; k <= Int(status.size()); ++k) wr(status[k - 1], mplcdSlot::STATUS, k, MPLCD);
  // The warning is returned only when no error code has been set before.
  if (zeroDiagonal && E == 0) E = 2;
}

// Runs after the other steps because the array lengths depend on their counts. It stores the
// arrays, completes the element entry, and hands the records to PECD51.
void ALMA51(Int IELT, Int MPCD, Int MPLCD, Int MPAR, Int& E) {
  const Int nse = iworkWord(MPCD + mpcdWord::NSE - 1);
  const Int npk = par(MPAR, mparWord::NPKS) + par(MPAR, mparWord::NPKI) + par(MPAR, mparWord::NPKR);
  const Int nog = par(MPAR, mparWord::NOG), nig = par(MPAR, mparWord::NIG);
  const Int nigt = par(MPAR, mparWord::NIGT);
  // Length in words of control array l, taken from the counts in MPAR and the end pointers of the
  // lists.
  auto size = [&](Int l) -> Int {
    switch (l) {
      case 13: return safe.NMPAR();
      case 14: return nse;
      case 15: return nig + 1;
      case 16: return nse + 1;
      case 17: return rd(mplcdSlot::MPIGC, nse + 1, MPLCD) - 1;
      case 18: return par(MPAR, mparWord::NIGSD);
      case 19: return par(MPAR, mparWord::NIGRD);
      case 20: return nigt;
      case 21: return nog + 1;
      case 22: return nig + 1;
      case 23: return nog;
      case 24: return nse + 1;
      case 25: return rd(mplcdSlot::MPOGC, nse + 1, MPLCD) - 1;
      case 26: return par(MPAR, mparWord::NSET);
      // The status triangle plus room for the partition starts that MSMD51 appends: 5 partitions
      // need 15 + 6 = 21 words.
      case 27: return npk * (npk + 1) / 2 + npk + 1;
      case 28: return nigt;
      case 29: return 8;
      default: return nse;
    }
  };
  // The sign of an MPLCD slot selects the treatment: output arrays 21 to 27 with a positive slot
  // get their final length, while an array with a negative slot is copied into a new block.
  for (Int l = 13; l <= 30; ++l) {
    const Int m = iworkWord(MPLCD + l - 1), n = std::max<Int>(size(l), 0);
    if (m > 0 && l >= 21 && l <= 27) {
      IACD03(l, n);
    } else if (m < 0) {
      std::vector<Int> words(static_cast<std::size_t>(n));
      // Has to be read before the slot is replaced below, since RCDW51 finds the array through the
      // MPLCD.
      for (Int k = 1; k <= n; ++k) words[k - 1] = RCDW51(l, k, MPLCD);
      const Int first = IACD03(l, n);
      Int ip = first;
      if (n > 0) NCDW01(l, ip, n, words.data());
      iworkWord(MPLCD + l - 1) = first;
    }
  }
  // Library level and occurrence count from the subelements.
  Int level = 0, occurrences = 0, last = 0, lastLevel = 0, lastCount = 0;
  // The level becomes one more than the highest among the subelements, the occurrences their sum
  // plus one. Types 5, 5 and 7 with levels 1, 1 and 2 and counts 3, 3 and 4 give level 3 and 11
  // occurrences.
  for (Int g = 1; g <= nse; ++g) {
    const Int t = rd(mplcdSlot::MSETN, g, MPLCD);
    if (t < 1) continue;
    // Neighbouring subelements of the same type reuse the values of the last read, yet each one
    // adds to the sum.
    if (t != last) {
      lastLevel = ICDR00(kMpcdArray, safe.NMPCD() * (t - 1) + mpcdWord::NLEVEL);
      lastCount = ICDR00(kMpcdArray, safe.NMPCD() * (t - 1) + mpcdWord::OCCURRENCES);
      last = t;
    }
    level = std::max(level, lastLevel);
    occurrences += lastCount;
  }
  iworkWord(MPCD + mpcdWord::NLEVEL - 1) = level + 1;
  iworkWord(MPCD + mpcdWord::OCCURRENCES - 1) = occurrences + 1;
  iworkWord(MPCD + mpcdWord::NRF - 1) = par(MPAR, mparWord::NRF);
  const Int nmplcd = iworkWord(MPCD + mpcdWord::NMPLCD - 1);
  // The new MPLCD position must be in the element entry before PECD51 receives it.
  iworkWord(MPCD + mpcdWord::IPMPLC - 1) = IACD03(kMplcdArray, nmplcd);
  PECD51(IELT, MPCD, MPLCD, MPAR);
  // The offset of -10 separates data-handling failures from the codes of the steps: -2 becomes
  // -12.
  if (E == 0 && safe.IERR() < 0) E = safe.IERR() - 10;
  if (E > 0) {
    writeMessage(" *** WARNING IN ALMA51 ***");
    seLine("     ERROR FLAG =", E, 3);
  } else if (E < 0) {
    seErrorBox("ALMA51", E);
  }
}

void MSMD51(Int IELT, Int MPCD, Int MPLCD, Int MPAR, Int WORKPOS, Int& E) {
  E = 0;
  (void)MPCD;
  const Int npk = par(MPAR, mparWord::NPKS) + par(MPAR, mparWord::NPKI) + par(MPAR, mparWord::NPKR);
  if (safe.IPSW05() > 0) writeMessage("1ENTERING MSMD51" + seField(IELT, 8) + seField(E, 8));
  // The NPK+1 starts go to the work area from WORKPOS: every word must lie within NIWORK.
  const Int over = WORKPOS + npk - safe.NIWORK();
  if (over > 0) {
    E = -1;
    seErrorBox("MSMD51", E, 3);
    seLine("     COMMON IWORK OVERFLOWED BY", over);
    return;
  }
  RCDB51(kStarts, 1, npk + 1, &iworkWord(WORKPOS), MPLCD);
  const Int slot = iworkWord(MPLCD + mplcdSlot::STATUS - 1);
  // First word behind the triangle, in the space that ALMA51 included in the length of the array.
  Int ip = slot + npk * (npk + 1) / 2;
  if (safe.IERR() >= 0) NCDW01(mplcdSlot::STATUS, ip, npk + 1, &iworkWord(WORKPOS));
  if (safe.IERR() < 0) {
    E = -4;
    seErrorBox("MSMD51", E, 3);
    return;
  }
  if (safe.IPSW05() > 0) writeMessage(" LEAVING   MSMD51  Superelement" + seField(IELT, 8));
}

// The order of the steps is fixed, as each one reads what the previous ones wrote: classes, final
// group numbers, subelement lists, partitions, block pattern. Steps up to CHOG51 run even after an
// error, so that one run reports as much as possible; ALMA51 is left out once IERR is negative.
void PREM51(Int IELT, Int IP, Int& IERR) {
  // The work copy holds the element entry, MPLCD and MPAR one behind the other, and MSMD51 uses
  // the space after MPAR.
  const Int ip2 = IP + safe.NMPCD();
  const Int ip3 = ip2 + iworkWord(IP + mpcdWord::NMPLCD - 1);
  const bool trace = safe.IPSW05() >= 1;
  SeTraceClock clock;
  if (trace) seTraceEnter("1ENTERING PREM51 FOR ELEMENT TYPE NO." + seField(IELT, 8), clock);
  // Gives the scratch and output arrays a position where the slot is still zero. Their length is
  // passed as 0 because it is not known before the steps have run.
  for (Int a : {1, 2, 3, 4, 5, 6, 21, 22, 23, 24, 25, 26, 27})
    if (iworkWord(ip2 + a - 1) == 0) iworkWord(ip2 + a - 1) = IACD03(a, 0);
  if (safe.IPSW05() == 2 || safe.IPSW05() >= 4) MSPR50(IELT, 1, IP, ip2, ip3);
  Int e = 0;
  IGRP51(ip3, ip2, e);
  PERR51(e, IERR);
  OGRP51(ip3, ip2);
  CHIG51(IP, ip3, ip2, e);
  PERR51(e, IERR);
  fixedPartitions(safe.MAXSUB(), ip3, ip2);
  const Int npk = par(ip3, mparWord::NPKS) + par(ip3, mparWord::NPKI) + par(ip3, mparWord::NPKR);
  // Elimination starts behind the specified partitions, so those get no fill-in.
  CHOG51(par(ip3, mparWord::NPKS) + 1, npk + 1, IP, par(ip3, mparWord::NOG), ip2, e);
  PERR51(e, IERR);
  if (IERR >= 0) {
    ALMA51(IELT, IP, ip2, ip3, e);
    PERR51(e, IERR);
    if (IELT > safe.lastElementNumber()) safe.lastElementNumber() = IELT;
  }
  // Level 4 and above prints the output arrays and the status map, level 2 the map alone; level 3
  // prints neither.
  if (safe.IPSW05() >= 4) MSPR50(IELT, 2, IP, ip2, ip3);
  else if (safe.IPSW05() == 2) MSPR50(IELT, 0, IP, ip2, ip3);
  MSMD51(IELT, IP, ip2, ip3, ip3 + safe.NMPAR(), e);
  PERR51(e, IERR);
  if (safe.IERR() < 0) {
    e = safe.IERR() - 10;
    PERR51(e, IERR);
  }
  if (trace) seTraceLeave("0LEAVING  PREM51", clock);
}

namespace {

// The lines of MSPR50 on IW: a line that would be the 41st of a page starts a new page headed
// by the continuation title of the part being printed.
class ControlDataPages {
 public:
  static constexpr Int kLinesPerPage = 40;
  void line(std::string_view text) {
    // Tested before printing, so a page that is exactly full gets no successor unless another line
    // follows.
    if (lines_ >= kLinesPerPage) head(continuation_);
    writeMessage(text);
    ++lines_;
  }
  // A page head: "1" and TITLE, the page number at the right; TITLE also heads its
  // continuation pages until another title is set.
  void head(std::string_view title) {
    ++page_;
    // Must be reset before the title goes through line(), which would otherwise see a full page
    // and call head() again.
    lines_ = 0;
    continuation_ = title;
    line("1" + padded(title, 70) + "PAGE" + seField(page_, 4));
  }
  void setContinuation(std::string_view title) { continuation_ = title; }
  const std::string& continuation() const { return continuation_; }
  Int page() const { return page_; }
  Int& lines() { return lines_; }
  void countPage() { ++page_; }

 private:
  // Starts at 1 for lines printed before any head, so the first call of head() is numbered 2.
  Int page_ = 1, lines_ = 0;
  std::string continuation_ = "SYSTEM CONTROL DATA";
};

// A named array: a blank line, the eight-character NAME, then N words of control array IA ten
// to a line; a page that fills up continues on a new one headed by the name and " CONT.".
void namedArray(ControlDataPages& pages, std::string_view name, Int IA, Int N, Int MPLCD) {
  // Kept as a copy, because setContinuation overwrites the string that continuation() refers to.
  const std::string saved = pages.continuation();
  pages.line("");
  pages.line(padded(name, 8));
  pages.setContinuation(padded(name, 8) + " CONT.");
  std::vector<Int> words(static_cast<std::size_t>(std::max<Int>(N, 0)));
  if (N > 0) RCDB51(IA, 1, N, words.data(), MPLCD);
  std::string text;
  for (Int k = 0; k < N; ++k) {
    text += seField(words[k], 8);
    // Collects words until the tenth of a line or the last of the array. With N = 0 only the name
    // appears.
    if ((k + 1) % 10 != 0 && k + 1 != N) continue;
    pages.line(text);
    text.clear();
  }
  pages.setContinuation(saved);
}

// Row print of the pointer array IAP and the list IAM over N rows under HEADING: for row k its
// number, MSETN(k) when WITHMSETN, the pointer and the list entries, twelve to a line; then the
// end pointer on a line of its own.
void pointerTable(ControlDataPages& pages, std::string_view heading, Int IAP, Int IAM, Int N,
                  bool withMsetn, Int MPLCD) {
  const std::string saved = pages.continuation();
  pages.line("");
  pages.line(heading);
  // Drops the heading's leading blank, since head() puts the carriage control "1" in that place.
  pages.setContinuation(std::string(heading.substr(1)) + "CONTINUED");
  const std::string indent(22, ' ');
  for (Int k = 1; k <= N; ++k) {
    const Int first = RCDW51(IAP, k, MPLCD), next = RCDW51(IAP, k + 1, MPLCD);
    std::string text = "    ";
    if (withMsetn)
      text += seField(k, 6) + seField(RCDW51(mplcdSlot::MSETN, k, MPLCD), 6) + seField(first, 6);
    else
      text += seField(k, 8) + seField(first, 10);
    Int onLine = 0;
    for (Int q = first; q < next; ++q) {
      // Wraps before the thirteenth entry, so a list of exactly twelve leaves no empty line. The
      // indent of 22 equals the width of the leading columns in both layouts.
      if (onLine == 12) {
        pages.line(text);
        text = indent;
        onLine = 0;
      }
      text += seField(RCDW51(IAM, q, MPLCD), 6);
      ++onLine;
    }
    pages.line(text);
  }
  // 16 blanks plus a field of 6 place the end pointer below the pointer column.
  pages.line(indent.substr(0, 16) + seField(RCDW51(IAP, N + 1, MPLCD), 6));
  pages.setContinuation(saved);
}

}  // namespace

void MSPR50(Int IELT, Int IOPT, Int MPCD, Int MPLCD, Int MPAR) {
  if (IOPT < 0) return;
  const Int nse = iworkWord(MPCD + mpcdWord::NSE - 1);
  ControlDataPages pages;
  if (IOPT > 0) {
    pages.line("1KELDAT - VESTRONIC STRUCTURAL ANALYSIS MODULES   ");
    pages.line("");
    pages.line("");
    pages.line("0SYSTEM CONTROL DATA OF ELEMENT TYPE NO." + seField(IELT, 8));
    pages.line("0INPUT AND OUTPUT CONTROL MATRICES");
    pages.line("0MPCD");
    pages.line("");
    pages.line("");
    std::string text;
    for (Int k = 1; k <= safe.NMPCD(); ++k) {
      text += seField(iworkWord(MPCD + k - 1), 8);
      if (k % 10 == 0 || k == safe.NMPCD()) {
        pages.line(text);
        text.clear();
      }
    }
    // MPLCD is printed from the work copy itself: slot 12 then reads the copy.
    iworkWord(MPLCD + kMplcdArray - 1) = 0;
    namedArray(pages, "MPLCD", kMplcdArray, iworkWord(MPCD + mpcdWord::NMPLCD - 1), MPLCD);
    // The remaining tables are all indexed by subelements, groups or partitions, so an element
    // type without subelements ends here.
    if (nse < 1) return;
    pages.line(" MPAR");
    pages.line("     NIG   NIGSD   NIGRD    NIGT                     IGT     ILTG");
    text.clear();
    for (Int w = 1; w <= 8; ++w) text += seField(par(MPAR, w), 8);
    pages.line(text);
    pages.line("     NOG    NOGS    NOGI    NOGR     NSF     NIF     NRF    NSET    NPKS    NPKI"
               "    NPKR");
    text.clear();
    for (Int w = 9; w <= 19; ++w) text += seField(par(MPAR, w), 8);
    pages.line(text);
  }
  if (nse < 1) return;
  const Int nig = par(MPAR, mparWord::NIG), nigt = par(MPAR, mparWord::NIGT);
  const Int iltg = par(MPAR, mparWord::ILTG);
  // IOPT = 1 prints the input arrays and returns before the map, 2 the output arrays and the map,
  // 3 or more both sets and the map; 0 goes straight to the map.
  if (IOPT == 1 || IOPT >= 3) {
    pages.head("INPUT CONTROL MATRICES");
    namedArray(pages, "MSFIG", mplcdSlot::MSFIG, nig + 1, MPLCD);
    namedArray(pages, "MIGS", mplcdSlot::MIGS, par(MPAR, mparWord::NIGSD), MPLCD);
    namedArray(pages, "MIGR", mplcdSlot::MIGR, par(MPAR, mparWord::NIGRD), MPLCD);
    namedArray(pages, "MIGT", mplcdSlot::MIGT, nigt, MPLCD);
    if (par(MPAR, mparWord::IGT) > 0) namedArray(pages, "MGTT", mplcdSlot::MGTT, nigt, MPLCD);
    if (iltg == 1) namedArray(pages, "MPRP", mplcdSlot::MPRP, nse + 1, MPLCD);
    if (iltg >= 3) namedArray(pages, "MPRP", mplcdSlot::MPRP, iltg, MPLCD);
    if (iltg >= 3 || iltg <= -3) namedArray(pages, "MLTT", mplcdSlot::MLTT, nse, MPLCD);
    pages.head("INPUT CONTROL MATRICES");
    pointerTable(pages, " SUBELEMENT MSETN MPIGC  MIGC", mplcdSlot::MPIGC, mplcdSlot::MIGC, nse,
                 true, MPLCD);
    if (IOPT == 1) return;
  }
  if (IOPT >= 2) {
    pages.head("OUTPUT CONTROL MATRICES");
    pointerTable(pages, " INPUT GROUP    MPIOGC MIOGC", mplcdSlot::MPIOGC, mplcdSlot::MIOGC, nig,
                 false, MPLCD);
    namedArray(pages, "MSFOG", mplcdSlot::MSFOG, par(MPAR, mparWord::NOG) + 1, MPLCD);
    namedArray(pages, "MSET", mplcdSlot::MSET, par(MPAR, mparWord::NSET), MPLCD);
    pointerTable(pages, " SUBELEMENT MSETN MPOGC  MOGC", mplcdSlot::MPOGC, mplcdSlot::MOGC, nse,
                 true, MPLCD);
  }
  // Submatrix status map: column partitions across, 50 to a block; each block starts a page,
  // and its rows go on to further pages under the same head after 40 lines.
  const Int ns = par(MPAR, mparWord::NPKS), ni = par(MPAR, mparWord::NPKI);
  const Int npk = ns + ni + par(MPAR, mparWord::NPKR);
  auto label = [&](Int p) { return p <= ns ? " S" : p <= ns + ni ? " I" : " R"; };
  // With 120 partitions the blocks cover columns 1-50, 51-100 and 101-120.
  for (Int c0 = 1; c0 <= npk; c0 += 50) {
    const Int c1 = std::min(npk, c0 + 49);
    std::string classes(9, ' ');
    for (Int c = c0; c <= c1; ++c) classes += label(c);
    auto head = [&] {
      pages.countPage();
      pages.lines() = 0;
      pages.line("1STATUS OF SUBMATRICES IN K, M OR C  COLUMNS" + seField(c0, 5) + " TO" +
                 seField(c1, 5) + "          PAGE " + seField(pages.page(), 4));
      pages.line(classes);
    };
    head();
    for (Int r = 1; r <= npk; ++r) {
      // Tested here ahead of line(), which would head the new page with the continuation title
      // instead of the column range and class labels.
      if (pages.lines() >= ControlDataPages::kLinesPerPage) head();
      std::string line = seField(r, 5) + label(r) + "  ";
      for (Int c = c0; c <= c1; ++c) {
        // Only the upper triangle is stored, so places below the diagonal stay blank. Row 2 of
        // column 3 is word 3 + 2 = 5, the same packing that CHOG51 writes.
        const Int s = r <= c ? RCDW51(mplcdSlot::STATUS, c * (c - 1) / 2 + r, MPLCD) : 0;
        line += s == 1 ? " 1" : s == -1 ? " -" : "  ";
      }
      pages.line(line);
    }
  }
}

}  // namespace pelmox
