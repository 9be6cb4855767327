// The harmonic steps of an axisymmetric reduction (see the header). AXMA80 walks the element
// definitions and reference records of the superelement as the element loop does and hands each
// ring element to its driver; AXMG80 rebuilds the list of specified input-group freedoms for
// the harmonic-0 pass; AXRS80 and CLRM91 keep the run's bookkeeping between passes.
#include "superelement/axisymmetric_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/control_words.hpp"
#include "elements/element_loop.hpp"
#include "elements/group_reader.hpp"
#include "elements/ring_elements.hpp"
#include "model/datagen_prints.hpp"
#include "model/interface_summary.hpp"
#include "shell/print_module.hpp"
#include "superelement/computation_status.hpp"
#include "superelement/control_matrix_preparation.hpp"
#include "superelement/size_estimates.hpp"

namespace pelmox {

namespace {

// Runs the parts of a superelement reduction that change from one harmonic to the next. AXMA80
// computes ring element matrices by reading two record groups side by side, and AXMG80 replaces
// the stored list of specified freedoms, using harmonicFreedomTable, before it has the control
// matrices rebuilt. CLRM91 resets status segments so that stiffness and load are requested again,
// while AXRS80 stores a step count as a one-word matrix. The harmonic number and load class come
// from the shared axma data, and IWORK is scratch space for AXMG80.
constexpr Int kGelm = 100;        // room of the element record GELM
constexpr Int kMdfiArray = 58;    // matrix-data file table
// The input list fills IWORK words 1 to 2000 and the table follows directly, so this start and
// kMaxMigs must change together.
constexpr Int kTableAt = 2001;    // AXMG80's working table in IWORK
constexpr Int kMaxMigs = 2000;    // longest input list of specified freedoms

Int readWord(Int ia, Int ip, bool& failed) { return elements::readControlWord(ia, ip, failed); }

}  // namespace

// Two cursors, a1 in the definitions and a2 in the references, must advance by one record per
// element, even for elements that are passed over. The status segment is written back after the
// last element, so a failure leaves it as stored. IERR 1 is a warning, and the walk goes on after
// it.
void AXMA80(Int IELT, const Int* AXSY, Int& IERR) {
  const Int trace = safe.IPSW08();
  const Int IALCTR = AXSY[0], IPLCTR = AXSY[1], NLCTR = AXSY[2];
  Real timer[3] = {0.0, 0.0, 0.0};
  Int NSE = 0;
  auto parameters = [&] {
    writeMessage("     IELT =" + intField(IELT, 5) + "   IALCTR =" + intField(IALCTR, 3) +
                 " IPLCTR =" + intField(IPLCTR, 8) + " NLCTR =" + intField(NLCTR, 3));
  };
  auto leave = [&] {
    if (trace > 1) {
      writeMessage(" LEAVING AXMA80 FOR HARMONIC NO." + intField(axma.NFH, 5));
      TIMR00(timer[0], timer[1], timer[2], 3);
    }
    if (trace > 3) {
      writeMessage("     SOME CONTROL PARAMETERS: ");
      writeMessage("    NSE =" + intField(NSE, 4));
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage("     ***  ERROR RETURN FROM AXMA80");
    writeMessage("          ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    parameters();
    leave();
  };
  if (trace > 1) {
    writeMessageBlanks(1);
    writeMessage("ENTERING AXMA80 FOR HARMONIC NO." + intField(axma.NFH, 5));
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (trace > 2) {
    writeMessage("     WITH INPUT PARAMETERS: ");
    parameters();
  }
  IERR = 0;
  // The segment holds stiffness, mass, damping and load: a longer one is refused, not read past.
  if (NLCTR < 1 || NLCTR > 4) return fail(-1);
  std::array<Int, 4> lctr{};
  Int ip = IPLCTR;
  NCDR01(IALCTR, ip, NLCTR, lctr.data());
  if (safe.IERR() < 0) return fail(-1);
  // Stiffness and load are computed in every pass, whatever the segment says; mass and damping
  // follow their stored words. A stored 1 -1 0 1 becomes -1 -1 0 -1 here.
  lctr[0] = -1;
  if (NLCTR >= 4) lctr[3] = -1;
  if (trace > 1) PRIM80(lctr.data(), 1, NLCTR, "LCTR", IELT);

  bool failed = false;
  const Int ipmplc = readWord(kMpcdArray, 14 * (IELT - 1) + mpcdWord::IPMPLC, failed);
  const Int ip57 = readWord(kMplcdArray, ipmplc + 56, failed);
  const Int ifile = readWord(kMdfiArray, 3, failed);
  NSE = readWord(kMpcdArray, 14 * (IELT - 1) + mpcdWord::NSE, failed);
  if (failed || ip57 < 1) return fail(-1);
  Int flag = 0;
  ADEL80(IELT, NSE, flag);
  if (flag < 0) return fail(-2);

  // Two triples of array, first word and length: the element definitions, then the reference
  // records.
  std::array<Int, 6> groups{};
  ip = ip57 + 18;
  NCDR01(57, ip, 6, groups.data());
  if (safe.IERR() < 0) return fail(-1);
  // With no definitions the call ends without error and the segment is not rewritten.
  if (groups[2] < 1) return leave();
  // Both ends are the first word past their group, so a record may finish at end - 1.
  const Int end1 = groups[1] + groups[2], end2 = groups[4] + groups[5];
  Int a1 = groups[1], a2 = groups[4];
  GroupReader definitions(groups[0], groups[1], groups[2]);
  GroupReader references(groups[3], groups[4], groups[5]);
  std::array<Real, kGelm> gelm{};
  for (Int ise = 1; ise <= NSE; ++ise) {
    std::array<Real, 4> head{};
    if (a1 + 4 > end1) return fail(-4);
    if (!definitions.read(a1, 4, head.data())) return fail(-1);
    // Counts and types are stored as reals and are rounded to integers before use.
    const Int n = elements::nearestInteger(head[0]);
    const Int type = elements::nearestInteger(head[3]);
    // A record is its count word followed by n words: with a1 = 100 and n = 12 it fills 100 to 112
    // and the next starts at 113. The type is the third word after the count, hence n of at least
    // 3.
    if (n < 3 || a1 + n + 1 > end1) return fail(-4);
    Real mword = 0.0;
    if (a2 >= end2) return fail(-7);
    if (!references.read(a2, 1, &mword)) return fail(-1);
    const Int m = elements::nearestInteger(mword);
    // This test comes before the GELM size checks, so a general matrix element may be longer than
    // 100 words. Its reference record may also be empty, which is refused for a ring element.
    if (type == 70) {
      // A general matrix element: its definition and reference record are passed over.
      a1 += n + 1;
      if (m < 0 || a2 + m + 1 > end2) return fail(-7);
      a2 += m + 1;
      continue;
    }
    if (n > kGelm) return fail(-3);
    gelm.fill(0.0);
    if (!definitions.read(a1 + 1, n, gelm.data())) return fail(-1);
    a1 += n + 1;
    // Definition and reference share GELM, the reference starting at index n. With n = 60, an m of
    // 40 still fits and 41 gives -6.
    if (m > kGelm - n) return fail(-6);
    if (m < 1 || a2 + m + 1 > end2) return fail(-7);
    if (!references.read(a2 + 1, m, gelm.data() + n)) return fail(-1);
    a2 += m + 1;
    // The second word of the definition must equal the first word of the reference; this catches
    // two groups that have got out of step.
    if (elements::nearestInteger(gelm[1]) != elements::nearestInteger(gelm[static_cast<std::size_t>(n)]))
      return fail(-5);
    const Int ngelm = n + m;
    flag = 0;
    switch (type) {
      case 41: AXCS80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag); break;
      case 42: AXLQ80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag); break;
      case 43: AXLS80(IELT, ise, 6, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag); break;
      case 44: AXQQ80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag); break;
      // Both cursors have already moved past this element, so the loop can go on with the next
      // one. IERR stays 1 unless a later step fails.
      default:
        IERR = 1;
        writeMessageBlanks(1);
        writeMessage("     ***  WARNING FROM AXMA80");
        writeMessage("          ERROR FLAG =" + intField(IERR, 5));
        writeMessage("   ELTYP =" + intField(type, 6) + "  FOR ISE =" + intField(ise, 6) +
                     "IS NOT IMPLEMENTED AS AN AXISYMMETRIC ELEMENT");
        continue;
    }
    if (flag < 0) return fail(-2);
  }
  // Requests of -1 become 1, the mark for done, while zero words stay zero.
  for (Int& w : lctr) w = std::abs(w);
  ip = IPLCTR;
  NCDW01(IALCTR, ip, NLCTR, lctr.data());
  if (safe.IERR() < 0) return fail(-1);
  leave();
}

// Fills one row of four words per input group: the group number, then a code -1, -2 or -3 for each
// specified freedom, or 0 if it is free. Three layers are applied in order: the class default, the
// releases from MIGR, then the input list MIGS. A freedom named in both lists therefore ends up
// specified. With LD 1, NIG 3, MIGS 2 -1 and MIGR 3 -3, the rows become 1 0 0 -3, then 2 -1 0 -3,
// then four zeros.
void harmonicFreedomTable(Int NIG, const Int* MIGS, Int NIGSD, const Int* MIGR, Int NIGRD, Int LD,
                          Int* TABLE) {
  auto row = [&](Int g) { return TABLE + 4 * (g - 1); };
  for (Int g = 1; g <= NIG; ++g) {
    Int* r = row(g);
    r[0] = g;
    r[1] = LD == 1 ? 0 : -1;
    r[2] = LD == 1 ? 0 : -2;
    r[3] = LD == 1 ? -3 : 0;
  }
  // Freedoms of the class that the retained list names stay free; a group retained whole keeps
  // them specified, since they carry no stiffness in this pass.
  for (Int k = 0; k < NIGRD; ++k) {
    const Int g = MIGR[k];
    // The outer loop also meets the negative codes; this test skips them, as well as group numbers
    // past NIG that would index outside the table.
    if (g < 1 || g > NIG) continue;
    for (Int j = k + 1; j < NIGRD && MIGR[j] < 0; ++j)
      if (MIGR[j] >= -3) row(g)[-MIGR[j]] = 0;
  }
  // The specified freedoms of the input: listed codes, or every freedom of a group given whole.
  for (Int k = 0; k < NIGSD; ++k) {
    const Int g = MIGS[k];
    if (g < 1 || g > NIG) continue;
    Int* r = row(g);
    // A group is given whole when it ends the list or is followed by another group number. In 4 7
    // -2, group 4 is whole and group 7 has just freedom 2 specified.
    const bool whole = k + 1 >= NIGSD || MIGS[k + 1] > 0;
    if (whole) {
      r[1] = -1, r[2] = -2, r[3] = -3;
      continue;
    }
    for (Int j = k + 1; j < NIGSD && MIGS[j] < 0; ++j)
      if (MIGS[j] >= -3) r[-MIGS[j]] = MIGS[j];
  }
  // A group without a specified freedom is not listed.
  for (Int g = 1; g <= NIG; ++g) {
    Int* r = row(g);
    // A zero in the first word empties the row, and the caller, which copies nonzero words, then
    // drops the group.
    r[0] = (r[1] != 0 || r[2] != 0 || r[3] != 0) ? g : 0;
  }
}

// Works in a fixed order: read both lists, build the table, store the shortened list, then prepare
// the control matrices from the new list. PREM51 must not run before slot MIGS and the count NIGSD
// have been updated.
void AXMG80(Int IELT, Int& IERR) {
  const Int trace = safe.IPSW08();
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM AXMG80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 5));
  };
  if (trace > 3) {
    writeMessage(" ENTERING AXMG80");
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 5));
  }
  IERR = 0;
  bool failed = false;
  const Int w1 = readWord(kMpcdArray, 14 * (IELT - 1) + mpcdWord::NSE, failed);
  if (failed) return fail(-1);
  if (w1 < 0) return;
  const Int ipmplc = readWord(kMpcdArray, 14 * (IELT - 1) + mpcdWord::IPMPLC, failed);
  const Int ipmpar = readWord(kMplcdArray, ipmplc + mplcdSlot::IPMPAR - 1, failed);
  const Int ip18 = readWord(kMplcdArray, ipmplc + mplcdSlot::MIGS - 1, failed);
  const Int ip19 = readWord(kMplcdArray, ipmplc + mplcdSlot::MIGR - 1, failed);
  const Int NIG = readWord(kMparArray, ipmpar + mparWord::NIG - 1, failed);
  const Int NIGSD = readWord(kMparArray, ipmpar + mparWord::NIGSD - 1, failed);
  const Int NIGRD = readWord(kMparArray, ipmpar + mparWord::NIGRD - 1, failed);
  if (failed || ipmpar < 1) return fail(-1);
  if (NIGSD > kMaxMigs) return fail(-3);
  // The limit comes to 4·NIG <= NIWORK - 4000. With 10000 words, at most 1500 groups pass. A
  // negative NIG is refused by the same test.
  if (4 * NIG > safe.NIWORK() - kMaxMigs - kTableAt + 1 || NIG < 0) return fail(-4);
  Int* iw = IWORK();
  // The retained list has its own storage, sized by its count, so the limit of 2000 does not apply
  // to it; a negative count gives an empty list.
  std::vector<Int> migr(static_cast<std::size_t>(std::max<Int>(NIGRD, 0)));
  Int ip = ip18;
  if (NIGSD > 0) NCDR01(18, ip, NIGSD, iw);
  ip = ip19;
  if (NIGRD > 0) NCDR01(19, ip, NIGRD, migr.data());
  if (safe.IERR() < 0) return fail(-1);
  Int* table = iw + kTableAt - 1;
  harmonicFreedomTable(NIG, iw, std::max<Int>(NIGSD, 0), migr.data(), std::max<Int>(NIGRD, 0), axma.LD,
                       table);
  std::vector<Int> list;
  // Row by row, the nonzero words give the packed form again: the rows 1 0 0 -3 and 2 -1 0 -3
  // become 1 -3 2 -1 -3.
  for (Int k = 0; k < 4 * NIG; ++k)
    if (table[k] != 0) list.push_back(table[k]);
  if (!list.empty()) {
    const Int n = static_cast<Int>(list.size());
    // The list gets new space because the class defaults can make it longer than the one read.
    // Slot MIGS and NIGSD are then both changed, since the address and the length belong together.
    const Int at = IACD03(18, n);
    if (safe.IERR() < 0) return fail(-1);
    ip = at;
    NCDW01(18, ip, n, list.data());
    ip = ipmplc + mplcdSlot::MIGS - 1;
    NCDW01(kMplcdArray, ip, 1, &at);
    ip = ipmpar + mparWord::NIGSD - 1;
    NCDW01(kMparArray, ip, 1, &n);
    if (safe.IERR() < 0) return fail(-1);
    CHGPAG(0);
    writeMessageBlanks(1);
    writeMessage(" MATRIX OF INPUT GROUPS WITH SPECIFIED FREEDOMS (MIGS):");
    writeMessage(" " + std::string(54, '*'));
    PRII81(18, at, n, 10);
  }
  // The control matrices anew from a forward copy whose output-group arrays are to be built.
  GSCD80(IELT, iw, safe.NIWORK());
  if (safe.IERR() < 0) return fail(-1);
  const Int nmpcd = safe.NMPCD();
  // Slot s lies at index NMPCD + s - 1, behind the superelement's own NMPCD words. The slots must
  // be cleared after GSCD80 has filled the copy and before PREM51 builds from it.
  for (Int s = 21; s <= 27; ++s) iw[nmpcd + s - 1] = 0;
  Int flag = 0;
  PREM51(IELT, 1, flag);
  if (flag < 0) return fail(-2);
  if (trace > 0) {
    PSUP80(IELT, flag);
    if (flag < 0) return fail(-2);
  }
  std::array<Int, 4> sizes{};
  flag = 0;
  PRSE50(IELT, 1, sizes.data(), flag);
  if (flag < 0) return fail(-2);
  if (trace > 3) writeMessage(" LEAVING AXMG80 ");
}

// Writes NSTPC as a single real to a matrix file and records file, address and length 1 in words
// 31 to 33 of the array 67 block. The errors of the pointer reads, the allocation and the
// transfers meet in one test at the end.
void AXRS80(Int IELT, Int NSTPC, Int& IERR) {
  IERR = 0;
  bool failed = false;
  const Int ipmplc = readWord(kMpcdArray, 14 * (IELT - 1) + mpcdWord::IPMPLC, failed);
  const Int ip67 = readWord(kMplcdArray, ipmplc + 66, failed);
  Int file = 1;
  // With no valid block pointer nothing is allocated, and the zero address is not used.
  const Int at = failed || ip67 < 1 ? 0 : IAMD03(file, 1);
  if (!failed && ip67 >= 1 && safe.IERR() >= 0) {
    const Real value = static_cast<Real>(NSTPC);
    Int p = at;
    MAWT02(file, p, 1, &value);
    const Int words[3] = {file, at, 1};
    Int ip = ip67 + 30;
    NCDW01(67, ip, 3, words);
  }
  if (failed || ip67 < 1 || safe.IERR() < 0) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM SUBROUTINE AXRS80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  }
}

// Has no error argument: a failed transfer ends the call and shows in safe.IERR(). Segments
// already rewritten by then keep their new contents.
void CLRM91(Int IPKCTR, Int /*NWKCTR*/) {
  if (safe.IERR() < 0) return;
  std::array<Int, 12> k{};
  Int ip = IPKCTR;
  // Twelve words make four triples of array, address and length, one per segment.
  NCDR01(60, ip, 12, k.data());
  if (safe.IERR() < 0) return;
  // Segment s: its load word.
  constexpr Int loadWord[4] = {4, 6, 8, 4};
  for (Int s = 0; s < 4; ++s) {
    const Int ia = k[static_cast<std::size_t>(3 * s)], at = k[static_cast<std::size_t>(3 * s + 1)],
              n = k[static_cast<std::size_t>(3 * s + 2)];
    // An absent segment is skipped, which also protects the write to words[0] below.
    if (n < 1) continue;
    // The old contents are replaced, not merged: words other than the first and the load word
    // become 0. A second segment of length 7 is written as -1 0 0 0 0 -1 0.
    std::vector<Int> words(static_cast<std::size_t>(n), 0);
    words[0] = -1;
    // A segment too short to have a load word gets just its first word set.
    if (loadWord[s] <= n) words[static_cast<std::size_t>(loadWord[s] - 1)] = -1;
    ip = at;
    NCDW01(ia, ip, n, words.data());
    if (safe.IERR() < 0) return;
  }
}

}  // namespace pelmox
