// Time-history load input (see the header).
#include "solution/time_history_input.hpp"

#include <algorithm>
#include <array>
#include <numbers>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/result_case_table.hpp"
#include "matrix/supermatrix_control.hpp"
#include "solution/result_cases.hpp"
#include "solution/time_load_matrices.hpp"

namespace pelmox {

namespace {

// Turns the load-history commands of a superelement into a time-history block and one result
// record per output instant. The work runs in two passes over the same histories. The first pass
// gathers the time lists, builds the matrices and writes one entry per history while a running
// result-case number grows. The second pass, possible only once the total is known and the record
// table allocated, reads instant counts and time-list addresses back from those entries. An entry
// must therefore be complete before its records can be written.
const Real kDegree = std::numbers::pi * (1.0 / 3.0) * (1.0 / 3.0) * 0.05;
constexpr Int kEntryWords = 20;

// One stored LOHI instance: its values 1..n.
struct History {
  std::vector<Real> values;
  // Values count from 1 as on the card and are rounded to integers. A position beyond the stored
  // values gives 0, which the tests for a positive identifier then treat as not given.
  Int value(Int k) const {
    return k >= 1 && k <= Int(values.size()) ? nearestInt(values[std::size_t(k - 1)]) : 0;
  }
};

void historyLines(const History& h, Int IPRI) {
  const auto f = [&](Int k) { return intField(h.value(k), 4); };
  writeMessage("     IDLOHI =" + f(1) + " INCONO =" + f(2) + " IOPT   =" + f(3));
  writeMessage("     IDLCOM =" + f(4) + " IDTILO =" + f(5) + " IDTOUT =" + f(6));
  writeMessage("     IDINDT =" + f(7) + " IDSONO =" + f(8));
  writeMessage("     IPRI =" + intField(IPRI, 8));
}

Real valueOf(const std::vector<Real>& v, Int k) {
  return k >= 1 && k <= Int(v.size()) ? v[std::size_t(k - 1)] : 0.0;
}

}  // namespace

// The outputs IADR stay 0 unless both the lookup and the write succeed, so a caller can't pick up
// a half-made address. A positive lookup status is handed on unchanged and skips the copy without
// an error print.
void CIMD80(std::string_view ICHAR, Int IDNR, Int IELT, Int NARR, std::span<Real> A, Int MDFILE,
            Int* IADR, Real& PAR, Int& IERR) {
  const std::string parameters = "     ICHAR = " + std::string(ICHAR) + " IDNR =" +
                                 intField(IDNR, 6) + " IELT =" + intField(IELT, 6) + " NARR =" +
                                 intField(NARR, 8) + " MDFILE =" + intField(MDFILE, 4);
  if (safe.IPSW08() > 3) {
    writeMessage(" ENTERING CIMD80");
    writeMessage(parameters);
  }
  IADR[0] = IADR[1] = IADR[2] = 0;
  Int length = 0, f = 0;
  CARI80(ICHAR, IDNR, IELT, NARR, A, length, PAR, f);
  IERR = f < 0 ? -2 : f;
  if (IERR == 0) {
    // A negative count becomes one value, and the count is capped at the size of A so that the
    // write below can't read past the buffer.
    length = std::clamp<Int>(length < 0 ? 1 : length, 0, Int(A.size()));
    Int file = MDFILE;
    // At least one word is reserved even for an empty list, so the start word exists although the
    // count in IADR[2] is then 0.
    const Int at = IAMD03(file, std::max<Int>(length, 1));
    if (safe.IERR() > 0) safe.IERR() = 0;
    Int ip = at;
    if (safe.IERR() >= 0 && length > 0) MAWT02(file, ip, length, A.data());
    if (safe.IERR() < 0) {
      IERR = -1;
    } else {
      IADR[0] = file;
      IADR[1] = at;
      IADR[2] = length;
      if (safe.IPSW08() > 3) PRRM30(A.data(), 1, length, std::string(ICHAR), IDNR);
    }
  }
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM CIMD80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage(parameters);
  }
  if (safe.IPSW08() > 3) writeMessage(" LEAVING  CIMD80 IERR =" + intField(IERR, 5));
}

void LOHI87(Int IELT, Int IATIME, Int& IPTIME, Int& IERR) {
  const std::string parameters =
      "     IELT =" + intField(IELT, 8) + " IATIME =" + intField(IATIME, 5);
  if (safe.IPSW08() > 2) {
    writeMessage(" ENTERING LOHI87");
    writeMessage(parameters);
  }
  IPTIME = 0;
  // Every exit of the work leaves through this lambda, so the error print and the closing trace
  // line below are reached whichever step fails.
  IERR = [&]() -> Int {
    const Int NLC = elementEntryWord(IELT, 5);
    const Int e = mplcdStart(IELT);
    const Int IPRI = e > 0 ? readMplcdSlot(e, 145) : 0;
    const Int MDFILE = ICDR00(58, 36);
    const CommandTriple t = globalCommand(1, globalCommandSlot("LOHI"));
    if (safe.IERR() < 0) return -1;
    if (t.length < 1) return 0;
    std::vector<Real> area;
    if (!readCommandArea(t, area)) return -1;
    std::vector<History> histories;
    for (std::size_t at = 0; at < area.size();) {
      const Int n = nearestInt(area[at]);
      // A record shorter than one card would take the next record's words as its values.
      if (n < 12 || Int(area.size() - at - 1) < n) return -1;
      histories.push_back({std::vector<Real>(area.begin() + Int(at) + 1,
                                             area.begin() + Int(at) + 1 + n)});
      // Each record is its count word followed by that many values: a count of 24 puts the next
      // record 25 words further on.
      at += std::size_t(n) + 1;
    }
    const Int NLOHI = Int(histories.size());
    // The block is 5 header words plus 20 words per history, 45 words for two. IPTIME is set
    // before the entries are filled, so its content counts only when IERR ends as 0.
    IPTIME = IACD03(IATIME, kEntryWords * NLOHI + 5);
    if (safe.IERR() < 0) return -1;
    const Int NWORK = std::max<Int>(safe.NWORK(), 1);
    std::vector<Real> work(std::size_t(NWORK), 0.0);
    Int R = 1, f = 0;
    std::array<Int, 3> sono = {0, 0, 0};
    Int PDVA = 0;
    for (Int i = 1; i <= NLOHI; ++i) {
      const History& h = histories[std::size_t(i - 1)];
      Int IOPT = h.value(3), IDLCOM = h.value(4), IDTILO = h.value(5);
      const Int INCONO = h.value(2), IDTOUT = h.value(6), IDINDT = h.value(7), IDSONO = h.value(8);
      // Without a time list of its own a history can only refer to existing results, so it must
      // name both INCONO and IDTOUT.
      if (IDTILO <= 0 && (INCONO <= 0 || IDTOUT <= 0)) {
        historyLines(h, IPRI);
        return -4;
      }
      Real PAR = 0.0;
      Int tiloId = IDTILO, IDHIST = 0;
      // With option 1 the field IDTILO holds a HIST identifier. The time list is then the one
      // named by the second value of that HIST command.
      if (IOPT == 1) {
        IDHIST = IDTILO;
        Int n = 0;
        CARI80("HIST", IDHIST, 0, NWORK, work, n, PAR, f);
        if (f != 0) return -2;
        tiloId = nearestInt(valueOf(work, 2));
      }
      std::array<Int, 3> IADTIL = {0, 0, 0}, IADTOU = {0, 0, 0};
      Int NRES = 0;
      if (tiloId > 0) {
        CIMD80("TILO", tiloId, 0, NWORK, work, MDFILE, IADTIL.data(), PAR, f);
        // Any status other than 0 ends the run here, so the positive not-found warning that CIMD80
        // passes on becomes an error for a load history.
        if (f != 0) return -2;
        NRES = IADTIL[2];
      }
      // A value of -1 stands for no separate time-load matrix. The later choices test for a
      // positive position, so -1 and 0 both fall back to another matrix.
      Int TL = -1;
      const auto needLoads = [&]() {
        if (IPRI > 0) return true;
        historyLines(h, IPRI);
        return false;
      };
      if (IOPT == 1 && IDHIST > 0) {
        if (!needLoads()) return -4;
        TL = 0;
        LHIS87(IPRI, -1, MDFILE, IDHIST, IDLCOM, IADTIL.data(), TL, f);
        if (f != 0) return -2;
      } else if (IOPT == 2 && IDLCOM > 0) {
        if (!needLoads()) return -4;
        LTIL87(IPRI, -1, MDFILE, IDLCOM, NLC, TL, f);
        if (f != 0) return -2;
      }
      // Continuation cards: each full card of 12 values after the first.
      for (Int g = 1; 12 * (g + 1) <= Int(h.values.size()); ++g) {
        const auto v = [&](Int k) { return h.value(12 * g + k); };
        IOPT = v(3);
        IDLCOM = v(6);
        const Int reference = v(7);
        if (IOPT == 1) {
          if (reference > 0) {
            if (!needLoads()) return -4;
            if (TL < 0) TL = 0;
            // TL goes in and out: a positive value makes LHIS87 add this history to the matrix
            // already built, so several HIST cards superpose in one time-load matrix.
            LHIS87(IPRI, -1, MDFILE, reference, IDLCOM, IADTIL.data(), TL, f);
            if (f != 0) return -2;
          }
        } else if (reference > 0 && reference != tiloId) {
          writeMessage("     IDTILO ON CONTINUATION RECORD OF LOHI =" + intField(reference, 6));
          writeMessage("     IS DIFFERENT FROM FIRST IDTILO =" + intField(tiloId, 6));
          return -5;
        }
        if (IOPT == 2 && IDLCOM > 0) {
          if (!needLoads()) return -4;
          LTIL87(IPRI, -1, MDFILE, IDLCOM, NLC, TL, f);
          if (f != 0) return -2;
        }
      }
      Int interpolation = -1;
      if (IDTOUT <= 0) {
        // Without an output list the results fall on the input instants, so the entry carries the
        // same address twice and the second pass can read its times from the output address in
        // either case.
        IADTOU = IADTIL;
      } else {
        CIMD80("TOUT", IDTOUT, 0, NWORK, work, MDFILE, IADTOU.data(), PAR, f);
        if (f != 0) return -2;
        NRES = IADTOU[2];
        if (IADTIL[2] > 0) {
          // The first argument only lends its columns, one per input instant. Without a time-load
          // matrix the load matrix itself takes that part.
          LLIP87(TL > 0 ? TL : IPRI, -1, MDFILE, IADTIL.data(), IADTOU.data(), interpolation, f);
          if (f != 0) return -2;
        }
      }
      // HELP is a matrix with one column per output instant before selection. The interpolation
      // matrix comes first because its columns are already the output instants, whereas those of
      // TL are the input instants. If neither exists, a bare one-row description with NRES columns
      // is made.
      Int HELP = interpolation > 0 ? interpolation : TL > 0 ? TL : 0;
      if (HELP == 0) {
        HELP = MCDE03(5, 1, std::max<Int>(NRES, 1), safe.MAXSUB(), safe.MAXSUB(), 41, 42);
        if (HELP <= 0 || safe.IERR() < 0) return -1;
      }
      Int selection = -1;
      if (IDINDT > 0) {
        Int NWINDT = 0;
        LSEL87(HELP, -1, MDFILE, IDINDT, NWINDT, selection, f);
        if (f < 0) return -2;
        // From here on NRES counts the selected instants, and this number advances the result-case
        // counter and sizes the record table.
        NRES = NWINDT;
      }
      if (IDSONO > 0) {
        Int n = 0;
        CARI80("SONO", IDSONO, 0, NWORK, work, n, PAR, f);
        if (f != 0) return -2;
        if (n > safe.NIWORK()) return -3;
        std::vector<Int> values;
        for (Int k = 0; k < n; ++k) values.push_back(nearestInt(work[std::size_t(k)]));
        sono = {IATIME, IACD03(IATIME, std::max<Int>(n, 1)), n};
        Int ip = sono[1];
        if (n > 0) NCDW01(IATIME, ip, n, values.data());
        PDVA = nearestInt(PAR);
        if (safe.IPSW08() > 3)
          PRIM80(values.data(), 1, std::min<Int>(n, 10), "SONO", IDSONO);
      }
      // The second pass depends on this order: word 4 is the instant count and words 15 to 17 are
      // the file, first word and count of the output times. Moving a word means changing the
      // offsets 3, 14, 15 and 16 used there.
      const Int entry[kEntryWords] = {h.value(1), INCONO,    R,         NRES,      PDVA,
                                      TL,         interpolation, selection, -1,    HELP,
                                      0,          IADTIL[0], IADTIL[1], IADTIL[2], IADTOU[0],
                                      IADTOU[1],  IADTOU[2], sono[0],   sono[1],   sono[2]};
      Int ip = IPTIME + 5 + kEntryWords * (i - 1);
      NCDW01(IATIME, ip, kEntryWords, entry);
      if (safe.IERR() < 0) return -1;
      if (safe.IPSW08() > 3) PRIM80(entry, 1, kEntryWords, "TIME", i);
      // R is the first result case of the next history. With 100 and then 50 instants the entries
      // hold 1 and 101, and R ends at 151, so R - 1 = 150 is the total.
      R += NRES;
    }
    const Int header[5] = {R - 1, NLOHI, IPTIME + 5, kEntryWords, 0};
    Int ip = IPTIME;
    NCDW01(IATIME, ip, 5, header);
    if (safe.IERR() < 0) return -1;
    if (safe.IPSW08() > 3) PRIM80(header, 1, 5, "TIME", 0);
    // With no result instants the block stands alone and no record table is allocated.
    if (R - 1 < 1) return 0;
    Int NWAREC = 0, IFMREF = 0, IPMREF = 0;
    ALRF80(IELT, 2, R - 1, NWAREC, IFMREF, IPMREF, f);
    if (f < 0) return -2;
    if (NWAREC != kResfWords) return -11;
    Int IRES = 0;
    std::vector<Real> seas, wind, indt;
    for (Int i = 1; i <= NLOHI; ++i) {
      const History& h = histories[std::size_t(i - 1)];
      const Int at = IPTIME + 5 + kEntryWords * (i - 1);
      const Int NRES = ICDR00(IATIME, at + 3);
      const Int out[3] = {ICDR00(IATIME, at + 14), ICDR00(IATIME, at + 15),
                          ICDR00(IATIME, at + 16)};
      if (safe.IERR() < 0) return -1;
      const auto lookUp = [&](std::string_view name, Int id, std::vector<Real>& list) {
        list.assign(std::size_t(NWORK), 0.0);
        Int n = 0;
        Real par = 0.0;
        CARI80(name, id, 0, NWORK, list, n, par, f);
        list.resize(std::size_t(std::clamp<Int>(n, 0, NWORK)));
        return f == 0;
      };
      const Int IDLOHI = h.value(1), IDWIND = h.value(10);
      seas.clear();
      wind.clear();
      indt.clear();
      if (h.value(9) > 0 && !lookUp("SEAS", h.value(9), seas)) return -2;
      if (IDWIND > 0 && !lookUp("WIND", IDWIND, wind)) return -2;
      if (h.value(7) > 0 && !lookUp("INDT", h.value(7), indt)) return -2;
      std::array<Real, kResfWords> w{};
      // Words 0 to 9 are fixed, so the optional triples start at word 10. Four sea and eight wind
      // triples bring used to 46 at most, which stays inside the 49-word record; further triples
      // must respect that limit.
      Int used = 10;
      const auto triple = [&](Real code, Int ref, Real value) {
        w[std::size_t(used)] = code;
        w[std::size_t(used + 1)] = Real(ref);
        w[std::size_t(used + 2)] = value;
        used += 3;
      };
      if (h.value(9) > 0) {
        triple(5, IDLOHI, valueOf(seas, 6) * kDegree);
        triple(6, IDLOHI, valueOf(seas, 7));
        triple(8, IDLOHI, valueOf(seas, 10));
        if (valueOf(seas, 4) > 6.0) triple(17, IDLOHI, valueOf(seas, 12));
      }
      if (IDWIND > 0) {
        triple(12, IDWIND, valueOf(wind, 2));
        triple(13, IDWIND, valueOf(wind, 3) * kDegree);
        triple(14, IDWIND, valueOf(wind, 5));
        triple(15, IDWIND, valueOf(wind, 6));
        triple(16, IDWIND, wind.size() > 8 ? valueOf(wind, 9) : 0.0);
        triple(18, IDWIND, valueOf(wind, 4));
        triple(19, IDWIND, valueOf(wind, 7));
        triple(20, IDWIND, valueOf(wind, 8));
      }
      w[0] = Real(used);
      w[3] = Real(IDLOHI);
      w[4] = 3.0;
      // The count includes the fixed triple in words 7 to 9 that holds the instant number and
      // time. Hence used = 10 gives 1 and used = 46 gives 13.
      w[6] = Real((used - 7) / 3);
      w[7] = 2.0;
      for (Int k = 1; k <= NRES; ++k) {
        ++IRES;
        // The record is numbered by k but takes its time from the selected position. For an INDT
        // list 5, 10, 20 the second record reads the tenth output time.
        const Int index = indt.empty() ? k : nearestInt(valueOf(indt, k));
        if (index < 1 || index > out[2]) {
          writeMessage("     INDEX .GT. NWTOUT, IRES =" + intField(k, 6) + " INDEX =" +
                       intField(index, 6));
          writeMessage("     IPTOUT =" + intField(out[1], 8) + " NWTOUT =" + intField(out[2], 6));
          return -6;
        }
        Real time = 0.0;
        Int tp = out[1] + index - 1;
        MARD02(out[0], tp, 1, &time);
        // Only the result case, the instant number and the time change between the records of a
        // history; the rest of w was filled once before the loop. IRES runs on across histories,
        // matching the first cases stored in the entries.
        w[1] = Real(IRES);
        w[8] = Real(k);
        w[9] = time;
        Int rp = IPMREF + kResfWords * (IRES - 1);
        MAWT02(IFMREF, rp, kResfWords, w.data());
        if (safe.IERR() < 0) return -1;
      }
      if (safe.IPSW08() > 3 && NRES > 0) PRRM30(w.data(), 1, kResfWords, "RESF", IRES);
    }
    return 0;
  }();
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM LOHI87");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage(parameters);
  }
  if (safe.IPSW08() > 2)
    writeMessage(" LEAVING  LOHI87 IPTIME =" + intField(IPTIME, 8) + " IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
