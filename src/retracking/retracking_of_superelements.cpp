// Retracking of all superelements. The RETR command's stored data are a sequence of records,
// each a length word and that many words; the walk stops at a record of fewer than four words
// and never reads past the words stored, so a damaged length cannot lead it into other data.
#include "retracking/retracking_of_superelements.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/axisymmetric_control.hpp"
#include "parallel/task_lists.hpp"
#include "parallel/named_variables.hpp"
#include "retracking/retracking_pool_records.hpp"
#include "retracking/retracking_selection.hpp"
#include "retracking/explanation_pages.hpp"
#include "retracking/result_sums.hpp"
#include "retracking/results_driver.hpp"
#include "retracking/results_file.hpp"
#include "retracking/result_type.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/retracking_driver.hpp"
#include "superelement/save_generated_data.hpp"

namespace pelmox {
namespace {

constexpr Int kCommands = 56, kMpmars = 38;
constexpr Int kRetrSlot = 5, kFrspSlot = 9, kRtypSlot = 50;

WorkingFileSave registeredSave = nullptr;

std::array<Int, 3> commandTriple(Int slot) {
  std::array<Int, 3> t{};
  Int ip = 3 * (slot - 1) + 1;
  NCDR01(kCommands, ip, 3, t.data());
  return t;
}
// Stored words FIRST..LAST of a command (only those stored), rounded; missing words read 0.
std::vector<Int> storedWords(const std::array<Int, 3>& t, Int first, Int last) {
  std::vector<Int> w(static_cast<std::size_t>(last - first + 1), 0);
  const Int to = std::min(last, t[2]);
  if (to >= first) {
    std::vector<Real> r(static_cast<std::size_t>(to - first + 1));
    Int at = t[1] + first - 1;
    MARD02(t[0], at, to - first + 1, r.data());
    for (std::size_t k = 0; k < r.size(); ++k) w[k] = nearestInt(r[k]);
  }
  return w;
}

struct Entry {
  Int ip, ielts, ipl, nlr, id1, id2;
};
Entry entryAt(Int k) {
  const Int ip = safe.NMPMAR() * (k - 1) + 1;
  std::array<Int, 6> w{};
  Int p = ip;
  NCDR01(kMpmars, p, 6, w.data());
  return {ip, w[0], w[1], w[3], w[4], w[5]};
}

Int calculationKind(Int id2) {
  const Int m = id2 % 10;
  if (m == 1) return 2;
  if (m >= 2 && m <= 4) return 3;
  return 1;
}

std::string seconds(Real v) { return realField("(F10.2)", v); }

}  // namespace

void setWorkingFileSave(WorkingFileSave save) { registeredSave = save; }

void RETR95(Int& IELTS, Int& IERR) {
  const bool trace = safe.IPSW09() > 0;
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING RETR95     IELTS =" + intField(IELTS, 5));
  }
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM RETR95");
    writeMessage("     IERR =" + intField(IERR, 5));
    if (trace) {
      writeMessageBlanks(1);
      writeMessage(" LEAVING  RETR95");
    }
  };
  auto leave = [&] {
    if (trace) {
      writeMessageBlanks(1);
      writeMessage(" LEAVING  RETR95");
    }
  };
  Int e = 0, mode = 0;
  // Step 2: a split run hands the retracking to the task pool.
  const bool split = SPLT00("GET", "SPLIT", mode);
  if (split) {
    std::string t1, t2;
    Int state = 3;
    PARVAR("PUT", "PARCOM+STATE", t1, t2, state, e);
    std::array<Int, 64> header{};
    Int n = static_cast<Int>(header.size());
    LIST00("GET", "HEADER", n, header.data(), e);
    if (e < 0) return fail(-3);
    Int irid = header[18];
    PARVAR("PUT", "PARCOM+IRID", t1, t2, irid, e);
    writeMessageBlanks(1);
    writeMessage("     RETR95: IRID =" + intField(irid, 3));
  }
  Int iloana = 0;
  ITER78(iloana, e);
  // Step 4: an RTYP command naming another structure.
  const std::array<Int, 3> rtyp = commandTriple(kRtypSlot), retr = commandTriple(kRetrSlot);
  const std::array<Int, 3> frsp = commandTriple(kFrspSlot);
  if (safe.IERR() < 0) return fail(-1);
  if (rtyp[2] > 0 && storedWords(rtyp, 1, 1)[0] > 1) {
    const std::vector<Int> w = storedWords(rtyp, 2, 4);
    if (safe.IERR() < 0) return fail(-1);
    if (w[0] != 0) {
      for (Int k = 1; k <= iselty.NIAS; ++k) {
        const Int at = iselty.NWIAS * (k - 1) + 1;
        if (ICDR00(iselty.IAIAS, at) != w[0]) continue;
        IELTS = ICDR00(iselty.IAIAS, at + 1);
        writeMessage("1");
        writeMessage(" RETRACKING  -  STRUCTURE TYPE" + intField(w[0], 5) + " (KELDAT ELTYP =" +
                     intField(IELTS, 5) + ")");
        writeMessage(" " + std::string(60, '*'));
        writeMessage(" " + std::string(60, '*'));
        writeMessageBlanks(2);
        break;
      }
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  // Step 5.
  const Int mplcd = ICDR00(11, safe.NMPCD() * (IELTS - 1) + 13);
  const Int retrackFile = ICDR00(58, 19);
  std::array<Int, 3> save{};
  Int ip = 1;
  NCDR01(59, ip, 3, save.data());
  std::array<Int, 3> ksctr{};
  if (save[2] > 0) {
    ip = ICDR00(12, mplcd + 59) + 15;
    NCDR01(60, ip, 3, ksctr.data());
  }
  if (safe.IERR() < 0) return fail(-1);
  if (retr[2] < 1) return leave();
  // Steps 6 and 7: the explanation pages and the results file.
  const bool results = axma.IPRT == 1;
  Int mark = 0;
  if (results) {
    DIPS80(kRetrSlot, 2, mark, e);
    if (mark == 1) PRRE78();
  }
  DIPS80(kRetrSlot, 3, mark, e);
  Int fileMode = mark == -2 ? -1 : 0;
  if (safe.IERR() < 0) return fail(-1);
  if (results) {
    if (iloana == 1) fileMode = -1;
    (retr95ResultsSteps.open ? retr95ResultsSteps.open : &RINI74)(IELTS, fileMode, e);
    if (e < 0) return fail(-3);
  }
  // Step 8: eigenvector entries that no frequency response needs.
  if (frsp[2] > 9) {
    const std::vector<Int> w = storedWords(frsp, 2, 10);
    if (safe.IERR() < 0) return fail(-1);
    if (w[0] == 4 || w[8] < 1) {
      for (Int k = 1; k <= safe.NMARS();) {
        const Entry en = entryAt(k);
        if (safe.IERR() < 0) return fail(-1);
        if (en.ielts != IELTS || en.id2 % 10 != 1) {
          ++k;
          continue;
        }
        Int p = mplcd + 168;
        SCDW00(12, p, 0);
        const Int before = safe.NMARS();
        RMAR03(en.ip);
        if (safe.IERR() < 0) return fail(-1);
        if (safe.IERR() > 0) safe.IERR() = 0;
        if (safe.NMARS() >= before) return fail(-1);
      }
    }
  }
  // An entry skipped in the axisymmetric case: the first, at the zero harmonic of later passes.
  auto skippedFirst = [&](Int k) { return axma.NWAXSY > 0 && axma.NFH == 0 && axma.IHARM >= 2 && k == 1; };
  // The retracking of one RETR selection: in a plain run the structure's retracking (RETR71),
  // in a split run the pool records of its tasks (CPRR91), the working files saved after each
  // entry. Gives 0 or RETR95's error flag.
  auto retrackSelection = [&](Int ipmpai, Int nar) -> Int {
    Int firstCall = 0;
    for (Int k = 1; k <= safe.NMARS(); ++k) {
      const Entry en = entryAt(k);
      if (safe.IERR() < 0) return Int(-1);
      if (en.ielts != IELTS) continue;
      Int icorr = 0;
      RTYP78(en.id1, en.id2, icorr, e);
      if (icorr == -1 || skippedFirst(k)) continue;
      const Int calcty = calculationKind(en.id2);
      if (!split) {
        Real clock = 0, cpu = 0, channel = 0;
        TIMR00(clock, cpu, channel, 0);
        RETR71(retrackFile, IELTS, en.ipl, ipmpai, nar, e);
        TIMR00(clock, cpu, channel, 1);
        if (e < 0) return Int(-3);
        writeMessageBlanks(1);
        writeMessage(" FINISHED RETR71     CALCTY =" + intField(calcty, 5) +
                     "     ID1    =" + intField(en.id1, 5) + "     ID2    =" +
                     intField(en.id2, 5));
        writeMessage(" TIME CONSUMED IN RETR71   CPU TIME:" + seconds(cpu) +
                     "   CLOCK TIME:" + seconds(clock) + "   CHANNEL TIME:" + seconds(channel));
      } else {
        const Int noreac = en.id2 == 5 || en.id2 == 6 || en.id2 == 8 ? en.nlr : 0;
        CPRR91(retrackFile, IELTS, en.ipl, noreac, ipmpai, nar, firstCall, e);
        firstCall = 1;
        if (e < 0) return Int(-3);
      }
      if (safe.IPSW09() > 1) {
        Int st = 0;
        PSTO08(st);
      }
      e = 0;
      if (registeredSave != nullptr) registeredSave(0, 0, e);
      if (e < 0) return Int(-3);
    }
    return Int(0);
  };
  // A split run pools the retracking of its selections only once the structure's own results
  // are stored and its results file is finished: from then on a restart may take the pooled
  // tasks up, and it finds the structure's file whole (no task writes the structure's results).
  struct PooledSelection {
    Int ipmpai = 0, nar = 0;
  };
  std::vector<PooledSelection> pooled;
  // Step 9: the RETR records, within the stored words.
  bool processed = false;
  Int offset = 0;
  while (offset < retr[2]) {
    Real lengthWord = 0;
    Int at = retr[1] + offset;
    MARD02(retr[0], at, 1, &lengthWord);
    if (safe.IERR() < 0) return fail(-1);
    const Int length = nearestInt(lengthWord);
    if (length < 4 || offset + 1 + length > retr[2]) break;
    std::array<Real, 5> words{};
    at = retr[1] + offset + 1;
    MARD02(retr[0], at, std::min<Int>(length, 5), words.data());
    if (safe.IERR() < 0) return fail(-1);
    const Int w3 = nearestInt(words[1]), w4 = nearestInt(words[2]), w5 = nearestInt(words[3]);
    Int ipmpai = 0, nar = 0;
    (retr95Selection ? retr95Selection : &PRET78)(IELTS, retr[0], retr[1] + offset, length + 1,
                                                  ipmpai, nar, e);
    if (e < 0) return fail(-3);
    if (split) {
      pooled.push_back({ipmpai, nar});
    } else if (const Int f = retrackSelection(ipmpai, nar); f != 0) {
      return fail(f);
    }
    (retr95ResultsSteps.generate ? retr95ResultsSteps.generate : &RESP91)(IELTS, ipmpai, nar, w3, w4, w5, e);
    if (e < 0) return fail(-3);
    processed = true;
    offset += 1 + length;
  }
  // Step 10.
  if (results) {
    (retr95ResultsSteps.finish ? retr95ResultsSteps.finish : &RFIN74)(fileMode, e);
    if (e < 0) return fail(-3);
  }
  // The records are held until the top's process has saved its working files at the end of its
  // pass (PROS91 stores them then): a restart takes the retracking up from those files once the
  // pool holds it, and a save after that, cut short by a process killed in it, would leave them
  // damaged (an index naming pages never written).
  if (!pooled.empty()) holdRetrackingRecords();
  for (const PooledSelection& p : pooled)
    if (const Int f = retrackSelection(p.ipmpai, p.nar); f != 0) return fail(f);
  // Step 11: global sums of the static solutions; failures here do not end the step.
  if (!split) {
    for (Int k = 1; k <= safe.NMARS(); ++k) {
      const Entry en = entryAt(k);
      if (safe.IERR() < 0) break;
      if (en.ielts != IELTS || (en.id2 != 5 && en.id2 != 6 && en.id2 != 8)) continue;
      Int icorr = 0;
      RTYP78(en.id1, en.id2, icorr, e);
      if (icorr == -1) continue;
      Int ipmar = 0, r1 = 0, flag = 0, ipmacd = 0;
      MARP70(IELTS, en.ipl, ipmar, r1, flag);
      if (flag == 0) MARV70(0, ipmar, r1, ipmacd, flag);  // the structure's own record
      if (flag != 0) {
        safe.IERR() = 0;
        continue;
      }
      PRSU78(IELTS, ipmacd, e);
    }
    if (safe.IERR() < 0) safe.IERR() = 0;
  }
  // Step 12: the retracking control data of every entry.
  for (Int k = 1; k <= safe.NMARS(); ++k) {
    if (skippedFirst(k)) continue;
    const Entry en = entryAt(k);
    if (safe.IERR() < 0) return fail(-1);
    writeMessageBlanks(1);
    writeMessage("     RETRACKING CONTROL DATA ");
    writeMessage("     IELTS =" + intField(en.ielts, 5) + " IPL =" + intField(en.ipl, 7) +
                 " ID1 =" + intField(en.id1, 5) + " ID2 =" + intField(en.id2, 5));
    WRAL70(en.ielts, en.ipl, 2, e);
    if (e < 0) return fail(-3);
  }
  // Step 13: saving.
  if (save[2] > 0 && processed) {
    for (Int k = 1; k <= safe.NMARS(); ++k) {
      if (skippedFirst(k)) continue;
      const Entry en = entryAt(k);
      if (safe.IERR() < 0) return fail(-1);
      if (en.ielts != IELTS) continue;
      SAVE95(IELTS, save.data(), ksctr.data(), 10, en.id1, en.id2, e);
      if (e < 0) return fail(-3);
    }
  }
  leave();
}

}  // namespace pelmox
