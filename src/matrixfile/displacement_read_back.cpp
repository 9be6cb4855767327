// Displacements read back from the matrix interface file: see the header.
#include "matrixfile/displacement_read_back.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "loads/result_case_table.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrixfile/matrix_lookup.hpp"
#include "matrixfile/matrix_reports.hpp"
#include "matrixfile/read_back_checks.hpp"
#include "results/direct_records.hpp"
#include "results/record_layer_state.hpp"
#include "results/status_texts.hpp"
#include "solution/result_cases.hpp"
#include "solution/top_level_loads.hpp"

namespace pelmox {
namespace {

// kLoadControlArray serves twice in DLST61: as the number of the control-data array that receives
// the load control, and, less 1, as the offset of the MPLCD slot that records its position.
// Changing it moves both.
constexpr Int kMdi = 41, kMa = 42, kLoadControlArray = 61, kMparArray13 = 13;
constexpr Int kRetrackArray = 72, kRetrackEntryWord = 6;
// The five head words come off the buffer length: 410 - 5 leaves room for 405 displacement values
// in one nodal record.
constexpr Int kMaxValues = kReadBackRecordWords - 5;
constexpr Int kTableWords = 49;
constexpr Int kDisplacementKind = 5;

// Data handling calls report through the shared error state, not through a return value. The
// callers here test it after a call or a short group of calls, before a position those calls
// returned is used any further.
bool failed() { return safe.IERR() < 0; }

// Boxes of RDSP88: a status of record-layer routine LAYER, or an error.
void statusBox(std::string_view layer, std::string_view l1, std::string_view l2,
               const std::vector<std::string>& labels, const std::vector<Int>& values, Int status) {
  statusBox60("RDSP88", layer, l1, l2, labels, values, status);
}
void errorBox(std::string_view l1, std::string_view l2, const std::vector<std::string>& labels,
              const std::vector<Int>& values) {
  errorBox60("RDSP88", l1, l2, labels, values, -1);
}

// Largest values of the references of data group NAME in use (zeros for a group without
// records or table); the status when it is negative, else 0.
Int referenceExtents(std::string_view name, Int& records, std::array<Int, 3>& extents) {
  // A negative status is passed on as an error. A positive one counts as an empty group, and the
  // outputs are cleared again because GNRC73 may have touched them, so the caller can go on to the
  // next data group.
  Int nref = 0, st = 0;
  records = 0;
  extents.fill(0);
  GNRC73(name, records, extents.data(), nref, st);
  if (st < 0) return st;
  if (st != 0) {
    records = 0;
    extents.fill(0);
  }
  return 0;
}

// The read-back's record buffer: a record and the words the record layer gave for it.
struct Record {
  // nw can exceed the buffer when the record was cut, so word() limits its 1-based index to both
  // nw and 410 and gives 0 outside. A count word missing from a short record therefore reads as 0
  // instead of as a leftover of the previous record.
  std::array<Real4, kReadBackRecordWords> w{};
  Int nw = 0;
  Int word(Int k) const { return k >= 1 && k <= std::min<Int>(nw, kReadBackRecordWords) ? nearest(w[std::size_t(k - 1)]) : 0; }
};

// Reads the record of NAME with references REFS into REC; the status of the record layer.
Int readRecord(std::string_view name, std::span<const Int> refs, Record& rec) {
  // nw goes to zero before the read, while w keeps the words of the previous record. Callers must
  // look at the status before they use w directly.
  Int st = 0;
  rec.nw = 0;
  GRES73(name, rec.nw, refs.data(), static_cast<Int>(refs.size()), rec.w.data(), kReadBackRecordWords, st);
  return st;
}

}  // namespace

// Two ways lead to the list: SLCO78 builds it when the element has load cases; otherwise a zero
// matrix and a load control array of zeros stand in for it. Both end by entering the list in MPLCD
// slot 61 and in array 72. RDSP88 must call this before ALDG61, which takes its columns from
// IPLST.
void DLST61(Int IELT, Int NRES, Int& IPLST, Int& IERR) {
  const bool trace = safe.IPSW06() > 2;
  auto parameters = [&] { writeMessage("     IELT =" + intField(IELT, 6) + " NRES =" + intField(NRES, 6)); };
  if (trace) {
    writeMessage(" ENTERING DLST61");
    parameters();
  }
  IERR = 0;
  IPLST = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM DLST61");
    writeMessage("     ERROR FLAG =" + intField(IERR, 6));
    parameters();
  };
  const Int E = mplcdStart(IELT);
  const Int NLC = elementEntryWord(IELT, 5);
  if (failed() || E < 1) return fail(-1);
  Int control = 0, ident = 0;
  if (NLC > 0) {
    Int f = 0;
    SLCO78(IELT, ICDR00(58, 22), IPLST, ident, control, f);
    if (f < 0) return fail(-2);
  } else {
    // The first argument 0 makes a zero matrix. ALDG61 recognises that type and builds its own
    // column pattern of NLRES columns from it.
    IPLST = MCDE03(0, 0, 0, 1, 1, kMdi, kMa);
    // One word more than NRES is reserved: the first holds the count and the NRES zeros follow.
    // With NRES = 3 the array becomes 3, 0, 0, 0. The zeros are written first over the full
    // length, then the count replaces the first of them, so the two writes must keep this order.
    control = IACD03(kLoadControlArray, NRES + 1);
    Int at = control;
    if (!failed()) CDAC01(kLoadControlArray, at, NRES + 1, 0);
    at = control;
    if (!failed()) SCDW00(kLoadControlArray, at, NRES);
  }
  if (failed() || IPLST < 1) return fail(-1);
  // E is the position of slot 1, so slot k lies at E + k - 1; slot 61 is at E + 60.
  Int at = E + kLoadControlArray - 1;
  SCDW00(kMplcdArray, at, control);
  // The entry of the retracking control: its place in word 6 of array 72, made when no earlier
  // step reserved one.
  if (IACD03(kRetrackArray, 0) <= kRetrackEntryWord) {
    // Array 72 must reach past word 6 before that word can be read. If IACD03 answers 4, then 6 +
    // 1 - 4 = 3 words are added and set to zero, and a zero in word 6 means that no entry exists
    // yet.
    const Int missing = kRetrackEntryWord + 1 - IACD03(kRetrackArray, 0);
    Int from = IACD03(kRetrackArray, missing);
    if (!failed()) CDAC01(kRetrackArray, from, missing, 0);
  }
  // An entry that already exists is used again, so a later call overwrites its four words instead
  // of reserving new ones. Only a pointer below 1 leads to a new entry, whose position is then
  // kept in word 6.
  Int entry = failed() ? 0 : ICDR00(kRetrackArray, kRetrackEntryWord);
  if (!failed() && entry < 1) {
    entry = IACD03(kRetrackArray, 4);
    at = kRetrackEntryWord;
    if (!failed()) SCDW00(kRetrackArray, at, entry);
  }
  // ident comes from SLCO78 and stays 0 for an element without load cases.
  const Int words[4] = {-1, IPLST, ident, -1};
  at = entry;
  if (!failed()) NCDW01(kRetrackArray, at, 4, words);
  if (failed()) return fail(-1);
  if (trace) {
    writeMessage(" LEAVING DLST61");
    writeMessage("     IPLST =" + intField(IPLST, 8) + " IERR =" + intField(IERR, 6));
  }
}

// The matrix takes its rows from pattern A and its columns from pattern B. MPAR03 sets up the
// control data for the pair and ALSM03 then gives it space on the file named in word 17 of array
// 58.
void ALDG61(Int IELT, Int IPLST, Int NLRES, const Int* IALOPT, Int* IPXRET, Int& IERR) {
  const bool trace = safe.IPSW06() > 3;
  auto parameters = [&] {
    writeMessage("     IELT =" + intField(IELT, 6) + " IPLST =" + intField(IPLST, 8) + " NLRES =" +
                 intField(NLRES, 6) + " IALOPT =" + intField(IALOPT[0], 3) + intField(IALOPT[1], 3) +
                 intField(IALOPT[2], 3));
  };
  if (trace) {
    writeMessage(" ENTERING ALDG61");
    parameters();
  }
  IERR = 0;
  // The zeros matter beyond the error case: the three pointers are written to slots 142 to 144
  // together at the end, so an option that was not requested leaves 0 in its slot, whatever stood
  // there before.
  for (Int i = 0; i < 3; ++i) IPXRET[i] = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM ALDG61");
    writeMessage("     ERROR FLAG =" + intField(IERR, 6));
    parameters();
  };
  const Int E = mplcdStart(IELT);
  const Int IPRIG = readMplcdSlot(E, 145), IPKIIG = readMplcdSlot(E, 146);
  Int file = ICDR00(58, 17);
  const Int ltype = IPLST > 0 ? ICDR00(kMdi, IPLST + 2) : -1;
  if (failed()) return fail(-1);
  // The type word of the L-matrix decides the columns. A unit matrix (1) takes the pattern of slot
  // 145, a zero matrix (0) gets a new one-row pattern with at least one column, and other types
  // are used as they are.
  Int B = IPLST;
  if (ltype == 1) B = IPRIG;
  if (ltype == 0) B = MCDE03(5, 1, std::max<Int>(NLRES, 1), 1, safe.MAXSUB(), kMdi, kMa);
  const Int A = IPRIG >= 1 ? IPRIG : IPKIIG;
  if (failed()) return fail(-1);
  if (A < 1) return fail(-3);
  for (Int i = 0; i < 3; ++i) {
    if (IALOPT[i] <= 0) continue;
    IPXRET[i] = MPAR03(kMdi, A, kMdi, B, kMdi, kMa, 5, 1);
    if (IPXRET[i] < 1 || failed()) return fail(-1);
    ALSM03(kMdi, IPXRET[i], file);
    if (failed()) return fail(-1);
  }
  Int at = E + 141;
  NCDW01(kMplcdArray, at, 3, IPXRET);
  if (failed()) return fail(-1);
  if (trace) {
    writeMessage(" LEAVING ALDG61");
    writeMessage("     IPXRET =" + intField(IPXRET[0], 8) + intField(IPXRET[1], 8) + intField(IPXRET[2], 8));
  }
}

// The order of the steps is binding: the counts and the number of result cases come first, then
// the case list, the form of the data, the node check and the matrix, and only then the values.
// Error returns go through fail, which sets IERD and prints the parameters.
void RDSP88(Int IELT, const Int* MATR, Int& NNODR, Int& IERD) {
  const bool trace = safe.IPSW09() > 2;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE RDSP88");
    if (safe.IPSW09() > 3) {
      std::string line = "    IELT= " + intField(IELT, 6) + " MATR(1-5) = ";
      for (Int k = 0; k < 5; ++k) line += intField(MATR != nullptr ? MATR[k] : 0, 6);
      writeMessage(line);
    }
  }
  IERD = 0;
  Real clock = 0, cpu = 0, channel = 0;
  TIMR00(clock, cpu, channel, 0);
  Int ISELT = 0, counted = 0;
  NNODR = 0;
  auto fail = [&](Int flag) {
    IERD = flag;
    writeMessage(" *** ERROR RETURN FROM RDSP88");
    writeMessage("     ERROR FLAG= " + intField(IERD, 6));
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IELT= " + intField(IELT, 6) + " ISELT= " + intField(ISELT, 6) + " NNODR= " +
                 intField(counted, 6));
    if (trace) writeMessage(" LEAVING SUBROUTINE RDSP88");
  };
  const std::vector<std::string> typeLabel = {"USER'S SUPERELEMENT TYPE NO.:"};

  // Step 1: the model's counts.
  std::array<Int, 22> mpar{};
  Int ipabs = 0;
  CDRD80(IELT, kMparArray13, 1, 22, ipabs, mpar.data());
  const Int NLC = failed() ? 0 : elementEntryWord(IELT, 5);
  if (failed()) return fail(-2);
  // The read starts at word 1 of array 13, so mpar[k] holds word k + 1; NOGS, for example, is word
  // 10.
  const Int NNOD = mpar[0], NOGS = mpar[9], NOGI = mpar[10], NSF = mpar[12], NGF = mpar[21];
  ISELT = mpar[4];
  NNODR = NNOD;
  // This layout is shared state that outlives the call. It is reset here to no pseudo-nodes, so
  // that those of an earlier read-back do not carry over; the result form fills it in again below.
  pseudoNodeLayout.groupSize = 20;
  pseudoNodeLayout.NODTOT = NNOD;
  pseudoNodeLayout.lastFreedoms = 0;

  // Step 2: the number of result cases.
  Int NRDRES = 0, records = 0;
  std::array<Int, 3> extents{};
  if (const Int st = referenceExtents("RDRESREF", NRDRES, extents); st < 0) {
    statusBox("GNRC73", "NOT FOUND NO. OF 'RDRESREF' REC. FOR DISPL. VECTORS",
              "WHEN READING FROM MATRIX INTERFACE FILE.", typeLabel, {ISELT}, st);
    return fail(-4);
  }
  // The number of cases comes from the first source that has any: the count of RDRESREF records,
  // then the largest first reference of RVNODDIS, then the largest third reference of AMDDISP. The
  // positions differ because RVNODDIS is keyed by case and node, AMDDISP by matrix, node and case.
  Int NRES = NRDRES;
  auto countBox = [&](Int st) {
    statusBox("GNRC73", "NODAL DISPLACEMENT VECTORS FROM REMOTE 'EQUATION SOLUTION'",
              "NOT FOUND WHEN READING FROM MATRIX INTERFACE FILE.", typeLabel, {ISELT}, st);
  };
  if (NRES == 0) {
    if (const Int st = referenceExtents("RVNODDIS", records, extents); st < 0) {
      countBox(st);
      return fail(-4);
    }
    NRES = extents[0];
  }
  // Kept before AMDDISP is consulted, so it is positive only if the file holds result-form
  // records. The choice of form below relies on this.
  const Int resultCases = NRES;
  if (NRES == 0) {
    if (const Int st = referenceExtents("AMDDISP", records, extents); st < 0) {
      countBox(st);
      return fail(-4);
    }
    NRES = extents[2];
  }
  // A file without any displacement is not a solution.
  if (NRES < 1) {
    countBox(kNoPointerTable);
    return fail(-4);
  }

  // Step 3: the result-case list.
  Int IPLST = 0, f = 0;
  DLST61(IELT, NRES, IPLST, f);
  if (f < 0) return fail(-2);

  // Steps 4 and 5: the matrix directory and the form of the displacements.
  Record rec;
  {
    const Int ref[1] = {ISELT};
    const Int st = readRecord("AMATRIX", ref, rec);
    if (st != 0) {
      statusBox("GRES73", "NOT FOUND MATRIX CONTROL DATA FOR DISPL. VECTORS IN",
                "MATRIX INTERFACE FILE. (MATNO MUST BE = SUPEL TYPE)", {}, {}, st == 0 ? -1 : st);
      return fail(-4);
    }
  }
  const Int NNODF = rec.word(4), L = rec.word(5), E = rec.word(6);
  // Each group is read at its first three words, hence a length of at least 3; the test also keeps
  // the division by L below from meeting a zero.
  if (rec.word(1) != rec.nw || L < 3) {
    errorBox("MATRIX CONTROL DATA 'AMATRIX' ON MATRIX INTERFACE FILE IS",
             "DAMAGED: ITS WORD COUNT OR GROUP LENGTH IS WRONG.",
             {"WORD COUNT OF 'AMATRIX' RECORD:", "WORDS FOUND ON FILE:", "GROUP LENGTH:", "USER'S SUPERELEMENT TYPE NO.:"},
             {rec.word(1), rec.nw, L, ISELT});
    return fail(-2);
  }
  int form = 0;  // 1 the result form, 2 the matrix form
  Int matrixRef = 0;
  // Eight head words precede the groups. A record of 17 words with L = 3 holds (17 - 8) / 3 = 3
  // groups, starting at words 9, 12 and 15. The search ends at the first displacement group with
  // code -1 or 0; groups with other codes are passed over.
  for (Int g = 1; g <= (rec.nw - 8) / L; ++g) {
    const Int at = 9 + (g - 1) * L;
    if (rec.word(at) != kDisplacementKind) continue;
    const Int code = rec.word(at + 2);
    if (code == -1 || code == 0) {
      form = code == -1 ? 1 : 2;
      matrixRef = rec.word(at + 1);
      break;
    }
  }
  // Without a usable group in the directory, the result form is still taken if its records were
  // counted above. The matrix form has no such fallback, since its matrix reference comes from the
  // group itself.
  if (form == 0) {
    if (resultCases < 1) {
      statusBox("GRES73", "RESULTING DISPLACEMENTS IN RESULT FORMAT NOT FOUND,",
                "WHEN READING FROM MATRIX INTERFACE FILE.", {}, {}, kNoPointerTable);
      return fail(-4);
    }
    form = 1;
  }
  const bool resultForm = form == 1;

  // The pseudo-nodes of the result form.
  Int pseudo = 0;
  if (resultForm && E >= 1) {
    pseudo = E;
    pseudoNodeLayout.NODTOT = NNOD + E;
    // A single pseudo-node takes all NGF freedoms and needs its own branch, because the other one
    // divides by E - 1.
    if (E == 1) {
      pseudoNodeLayout.groupSize = NGF;
      pseudoNodeLayout.lastFreedoms = NGF;
    } else {
      const Int q = NGF / (E - 1), r = NGF % (E - 1);
      pseudoNodeLayout.groupSize = q;
      pseudoNodeLayout.lastFreedoms = r == 0 ? q : r;
    }
  }

  // Steps 6.2 and 7: the nodes with internal freedoms against the file's node count.
  const Int IFG = NOGS, ILG = NOGS + NOGI;
  // IFG and ILG are passed unchanged to each later IGNF80 and IZNF80 call as well, so this count,
  // the node loop and the row positions rest on the same limits.
  for (Int u = 1; u <= NNOD; ++u)
    if (IGNF80(IELT, u, NNOD, IFG, ILG) != 0) ++counted;
  if (failed()) return fail(-2);
  if (counted != NNODF) {
    errorBox("NUMBER OF NODES FOUND ON MATRIX INT. FILE IS NOT EQUAL", "TO NO. OF NODES WITH INTERN. FREEDOMS IN PELMOX.",
             {"NO. OF MATRIX INT. FILE NODES:", "NO. OF NODES WITH INT. FREED. IN PELMOX:", "USER'S SUPERELEMENT TYPE NO.:"},
             {NNODF, counted, ISELT});
    return fail(-1);
  }

  // Step 6.3: the displacement matrix and the first totals check.
  const Int IALOPT[3] = {1, 0, 0};
  Int IPX[3] = {0, 0, 0};
  ALDG61(IELT, IPLST, NRES, IALOPT, IPX, f);
  if (f < 0) return fail(-2);
  // At this point only the case counts are known, so the totals are given as 0; the second call
  // after the loop passes the sums.
  RDCH80(IELT, NRES, NRDRES, 0, 0, f);
  if (f < 0) return fail(-2);
  std::vector<Int> mdi;
  if (!readMdi(kMdi, IPX[0], mdi) || mdi.size() < 8) return fail(-2);
  // Row partitions start at 1-based rows, and the start after the last partition is one past the
  // end. Starts 1, 11, 21 for two partitions give 20 rows.
  const Int rows = MdiCopy{mdi.data()}.rowStart(MdiCopy{mdi.data()}.NRP() + 1) - 1;
  // Work space for one full block of MAXSUB by MAXSUB, shared by all transfers below.
  std::vector<Real> wsub(std::size_t(safe.MAXSUB() * safe.MAXSUB()));

  // Column M of the displacement matrix to zero: a result case that cannot be read completely
  // leaves no value behind, neither its own nor one of the run's memory.
  auto zeroCase = [&](Int m) {
    std::vector<Real> zeros(std::size_t(std::max<Int>(rows, 1)), 0.0);
    Int e = 0;
    // The transfer status is dropped on purpose of the flow: the callers are already on their way
    // to an error return with a flag of their own.
    if (rows > 0) TRAM82(zeros.data(), kMdi, IPX[0], 1, m, rows, 1, wsub, 1, e);
  };

  // The result-case reference table, allocated before its first record.
  Int IFMREF = 0, IPMREF = 0;
  bool tableMade = false;
  // The return value is used directly as IERD by the callers: -1 after an error box about the
  // table, -2 after a failed write. Because the table is made on the first call, a file without
  // any case record to append leaves it unallocated.
  auto appendCase = [&](Int m, const std::vector<Real>& words) -> Int {
    if (!tableMade) {
      Int NWAREC = 0, e = 0;
      ALRF80(IELT, 2, NRES, NWAREC, IFMREF, IPMREF, e);
      if (e < 0) {
        errorBox("ERROR RETURN FROM 'ALFR80' WHEN TRYING TO ALLOCATE TEMPORARY", "CD-ARRAY FOR 'RDRESREF' RESULT RECORDS.",
                 {"INTERNAL NODE NO. I:", "LOCAL LOADCASE NO.:", "USER'S SUPERELEMENT TYPE NO.:"}, {0, m, ISELT});
        return -1;
      }
      // Rows are written with the fixed length of 49 words, so a table with any other row length
      // must not be filled.
      if (NWAREC != kTableWords) {
        errorBox("CD-ARRAY FOR 'RDRESREF' RECORD NOT ALLOCATED WITH SAME", "NO. OF VARIABLES AS EXPECTED.",
                 {"INTERNAL NODE NO. I:", "LOCAL LOADCASE NO.:", "USER'S SUPERELEMENT TYPE NO.:", "NO. OF VARIABLES ALLOCATED:"},
                 {0, m, ISELT, NWAREC});
        return -1;
      }
      tableMade = true;
    }
    // A shorter record is padded with zeros: the nine words of the matrix form leave words 10 to
    // 49 at 0.
    std::array<Real, kTableWords> r{};
    std::copy_n(words.begin(), std::min<std::size_t>(words.size(), kTableWords), r.begin());
    MAWT02(IFMREF, IPMREF, kTableWords, r.data());
    return failed() ? -2 : 0;
  };

  // Steps 6.4 and 7: result case by result case, node by node.
  Int SUMI = 0, SUMG = 0, complexCases = 0;
  // Pseudo-nodes follow the real nodes in the numbering, and only the result form has them. With
  // NNOD = 12 and two pseudo-nodes the loop runs to 14.
  const Int lastNode = resultForm ? NNOD + pseudo : NNOD;
  std::vector<Real> values;
  for (Int m = 1; m <= NRES; ++m) {
    bool skip = false;
    if (resultForm) {
      const Int ref[1] = {m};
      const Int st = readRecord("RDRESREF", ref, rec);
      if (st == kRecordNotEstablished) {
        // A missing reference record is no error. SLCA80 is called for this one case if the
        // element has no load cases, and the displacements are read in either situation, though no
        // row is added to the reference table.
        if (NLC < 1) {
          Int lc1 = m, lc2 = m, fm = 0, pm = 0;
          SLCA80(IELT, 0, lc1, lc2, fm, pm, f);
          if (f < 0) return fail(-2);
        }
      } else if (st != 0 && st != 7304) {
        statusBox("GRES73", "NOT FOUND 'RDRESREF' REC. FOR DISPL. VECTORS ", "WHEN READING FROM MATRIX INTERFACE FILE.",
                  {"LOCAL LOADCASE NO.:", "USER'S SUPERELEMENT TYPE NO.:"}, {m, ISELT}, st);
        return fail(-4);
      } else {
        const Int ICALTY = rec.word(5);
        Int code = 0;
        // A complex case is reported and passed over, and the loop goes on with the next one;
        // complexCases gives the message its running number.
        if (rec.word(6) == 1) {
          ++complexCases;
          code = 1;
          const Int v[4] = {ICALTY, m, ISELT, complexCases};
          MAER80(code, "RDSP88", v);
          skip = true;
        }
        // These case types are skipped with a message too. Types from 10 upwards share one message
        // code, so type 12 is reported under code 10 with its own number among the values.
        if (!skip && (ICALTY == 2 || ICALTY == 6 || ICALTY == 7 || ICALTY == 8 || ICALTY >= 10)) {
          code = ICALTY >= 10 ? 10 : ICALTY;
          const Int v[3] = {ICALTY, m, ISELT};
          MAER80(code, "RDSP88", v);
          skip = true;
        }
        if (!skip) {
          // Status 7304, a record cut to the buffer, was let through above; such a record is
          // longer than 49 words and ends here.
          if (rec.nw > kTableWords) {
            Int c = -11;
            const Int v[4] = {rec.nw, kTableWords, m, ISELT};
            MAER80(c, "RDSP88", v);
            return fail(-2);
          }
          std::vector<Real> words(std::size_t(rec.nw));
          for (Int k = 0; k < rec.nw; ++k) words[std::size_t(k)] = rec.w[std::size_t(k)];
          if (const Int e = appendCase(m, words); e < 0) return fail(e);
        }
      }
    } else {
      // The matrix form carries no RDRESREF record: the case is a static result case of its own.
      std::vector<Real> words = {10.0, Real(m), 0.0, Real(m), 0.0, 0.0, 1.0, 10.0, Real(m)};
      if (const Int e = appendCase(m, words); e < 0) return fail(e);
    }
    if (skip) continue;
    // The sums start anew for each case that is read, but a skipped case does not reach this line.
    // After the loop they therefore hold the totals of the last case read, not of all cases
    // together.
    SUMI = 0;
    SUMG = 0;
    for (Int u = 1; u <= lastNode; ++u) {
      const Int NF = IGNF80(IELT, u, NNOD, IFG, ILG);
      if (failed()) return fail(-2);
      // A node without freedoms has no rows in the matrix, and no record is looked up for it.
      if (NF == 0) continue;
      const char* name = resultForm ? "RVNODDIS" : "AMDDISP";
      // The result form uses only the first two references, case and node; the matrix form uses
      // all three: matrix, node and case.
      const Int refs[3] = {resultForm ? m : matrixRef, u, m};
      const Int st = readRecord(name, std::span<const Int>(refs, resultForm ? 2 : 3), rec);
      if (st != 0 && st != 7304) {
        zeroCase(m);
        statusBox("GRES73", "NODAL DISPLACEMENT VECTORS FROM REMOTE 'EQUATION SOLUTION'",
                  "NOT FOUND WHEN READING FROM MATRIX INTERFACE FILE.",
                  {"INTERNAL NODE NO. I:", "LOCAL LOADCASE NO.:", "USER'S SUPERELEMENT TYPE NO.:"}, {u, m, ISELT}, st);
        return fail(-4);
      }
      // A record cut to the buffer (7304) is as long as its count word says.
      const Int ND = (st == 7304 ? std::max(rec.word(1), rec.nw) : rec.nw) - 5;
      if (ND > kMaxValues) {
        zeroCase(m);
        Int c = -12;
        const Int v[5] = {ND, kReadBackRecordWords, m, u, ISELT};
        MAER80(c, "RDSP88", v);
        return fail(-2);
      }
      // The count words must stay within the words the record holds.
      Int n = resultForm ? NF : rec.word(5);
      if (rec.word(1) != rec.nw || ND < 0 || n < 0 || n > ND) {
        zeroCase(m);
        errorBox(std::string("COUNT WORDS OF '") + name + "' RECORD PROMISE MORE VALUES",
                 "THAN THE RECORD ON MATRIX INTERFACE FILE HOLDS.",
                 {"WORD COUNT OF RECORD:", "WORDS FOUND ON FILE:", "NO. OF VALUES GIVEN:", "INTERNAL NODE NO. I:",
                  "LOCAL LOADCASE NO.:", "USER'S SUPERELEMENT TYPE NO.:"},
                 {rec.word(1), rec.nw, n, u, m, ISELT});
        return fail(-2);
      }
      std::vector<Int> types;
      if (resultForm) {
        // The values are copied to the matrix without any rotation, so a record that refers to a
        // nodal transformation is refused.
        if (rec.word(5) != 0) {
          zeroCase(m);
          errorBox("NODAL TRANSFORMATION HAS NOT BEEN INCLUDED FOR READING",
                   "OF NODAL DISPLACEMENTS FROM RESULT TYPE FILE.",
                   {"INTERNAL NODE NO. I:", "LOCAL LOADCASE NO.:", "USER'S SUPERELEMENT TYPE NO.:",
                    "'ITRANS' VARIABLE ON 'RVNODDIS' REC.:"},
                   {u, m, ISELT, rec.word(5)});
          return fail(-1);
        }
        values.assign(rec.w.begin() + 5, rec.w.begin() + 5 + ND);
        if (u <= NNOD) {
          // A second buffer is needed, since rec still holds the displacement record. Word 4 of
          // that record names the RDNODRES record with the component codes.
          Record comp;
          const Int cref[1] = {rec.word(4)};
          const Int cst = readRecord("RDNODRES", cref, comp);
          if (cst != 0 && cst != 7304) {
            zeroCase(m);
            statusBox("GRES73", "NODAL DISPL. COMPONENT'S DEF. 'RDNODRES' FROM REMOTE",
                      "'EQUATION' SOLUTION NOT FOUND WHEN READING FROM 'MIF'",
                      {"INTERNAL NODE NO. 'IINOD':", "LOCAL LOADCASE NO.:", "USER'S SUPERELEMENT TYPE NO.:"},
                      {u, m, ISELT}, cst);
            return fail(-4);
          }
          n = comp.word(3);
          // The codes start at word 4. A record of two words gives n = 0 but held = -1, so it is
          // refused as well.
          const Int held = std::min<Int>(comp.nw, kReadBackRecordWords) - 3;
          if (n < 0 || n > held) {
            zeroCase(m);
            errorBox("COUNT WORDS OF 'RDNODRES' RECORD PROMISE MORE VALUES",
                     "THAN THE RECORD ON MATRIX INTERFACE FILE HOLDS.",
                     {"WORD COUNT OF RECORD:", "WORDS FOUND ON FILE:", "NO. OF VALUES GIVEN:", "INTERNAL NODE NO. I:",
                      "LOCAL LOADCASE NO.:", "USER'S SUPERELEMENT TYPE NO.:"},
                     {comp.word(1), comp.nw, n, u, m, ISELT});
            return fail(-2);
          }
          for (Int k = 1; k <= n; ++k) types.push_back(comp.word(3 + k));
          SUMI += n;
        } else {
          // Pseudo-nodes have no component record; their count is taken from the model and types
          // stays empty.
          n = NF;
          SUMG += NF;
        }
      } else {
        values.assign(rec.w.begin() + 5, rec.w.begin() + 5 + n);
        if (u <= NNOD) SUMI += n;
        else SUMG += n;
      }
      // The running sums already include this node when they are checked, so the additions above
      // must come first.
      FCHK80(IELT, ISELT, m, u, NF, n, SUMI, SUMG, types, f);
      if (f < 0) {
        zeroCase(m);
        return fail(-2);
      }
      // A node with fewer values on the file than freedoms was refused above (NF equals n).
      if (static_cast<Int>(values.size()) < NF) {
        zeroCase(m);
        return fail(-2);
      }
      // IZNF80 turns the node into its first row, and the NF values go into column M as a strip of
      // NF rows and one column.
      const Int IROW = IZNF80(IELT, u, NNOD, IFG, ILG, NSF, NGF);
      if (failed()) return fail(-2);
      Int e = 0;
      TRAM82(values.data(), kMdi, IPX[0], IROW, m, NF, 1, wsub, 1, e);
      if (e < 0) return fail(-3);
      if (safe.IPSW09() > 4) {
        writeMessage(" ADIS FROM 'MIF' (RDSP88):");
        std::string line;
        for (Int k = 0; k < NF; ++k) line += realField("(1PE14.6)", values[std::size_t(k)]);
        writeMessage(line);
      }
    }
  }
  RDCH80(IELT, NRES, NRDRES, SUMI, SUMG, f);
  if (f < 0) return fail(-2);

  // Second call of the pair begun at entry with 0; the times are printed on a complete read only.
  TIMR00(clock, cpu, channel, 1);
  writeMessage(" PILE DATA TRANSFERRED  ELEMENT TYPE: " + intField(IELT, 4) + " CPU TIME:" + realField("(F9.3)", cpu) +
               "   CLOCK TIME:" + realField("(F9.3)", clock) + "   CHANNEL TIME:" + realField("(F9.3)", channel));
  if (trace) writeMessage(" LEAVING SUBROUTINE RDSP88");
}

}  // namespace pelmox
