// Time-domain case data (see the header). The getters read the header in one transfer and then
// only the words the keyword names; a load-history number outside 1..NLOH is refused before any
// word of the table is read.
#include "solution/dynamic/time_case_data.hpp"

#include <string>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "solution/dynamic/dynamic_case_support.hpp"

namespace pelmox {

namespace {

// Looks up words of the time-domain case block by keyword and creates the matrices that a
// time-domain analysis fills. Getters for one load history go through recordWords, which has
// timeRecordStart locate the record and then reads only the requested words. The allocators start
// from the MPLCD slots of a superelement, ask the getters for counts or pointers and shape new
// matrices after existing ones. Outputs are cleared first, and the work runs in a lambda where
// there are several early returns, so that each return still passes the closing trace.
// Data-handling failure is a state tested with dhsFailed after transfers, before the values read
// are relied on.
constexpr Int kCaseArray = 78, kMdi = 41, kMa = 42, kMdfi = 58;

// Number (1-based) of the 4-character piece of KEYWORDS that equals CHAR (blank-padded or cut
// to four characters); 0 when none does.
Int keywordNumber(std::string_view CHAR, std::string_view keywords) {
  // Only the first four characters count, so "TILOX" finds "TILO", and a shorter keyword matches
  // only a piece padded with blanks. The scan moves in steps of four, so a match across two
  // neighbouring pieces is impossible.
  std::string c(CHAR.substr(0, 4));
  c.resize(4, ' ');
  for (std::size_t t = 0; t + 4 <= keywords.size(); t += 4)
    if (keywords.substr(t, 4) == c) return Int(t / 4) + 1;
  return 0;
}

std::string keywordInputs(std::string_view CHAR, Int KEY, Int ILOHI) {
  return "     CHAR = " + std::string(CHAR) + dynamicParameter(" KEY", KEY) +
         dynamicParameter(" ILOHI", ILOHI);
}

}  // namespace

// The record address comes from the header's first-record and length words: with S = 106 and L =
// 20, load history 3 starts at 106 + 2·20 = 146. AT is left untouched on a negative return. With
// NLOH 0 every ILOHI gives -3.
Int timeRecordStart(Int KEY, Int ILOHI, Int& AT) {
  if (KEY < 1) return -1;
  Int header[5] = {0, 0, 0, 0, 0};
  Int ip = KEY;
  NCDR01(kCaseArray, ip, 5, header);
  if (dhsFailed()) return -1;
  if (ILOHI < 1 || ILOHI > header[1]) return -3;
  AT = header[2] + (ILOHI - 1) * header[3];
  return 0;
}

namespace {

// Reads N words of record word FIRST of load history ILOHI into OUT; the flag as recordStart,
// -4 when keyword number T is 0.
Int recordWords(Int KEY, Int ILOHI, Int T, Int FIRST, Int N, Int* OUT) {
  Int at = 0;
  // The load-history number is judged before the keyword, so a call with both wrong returns -3 and
  // not -4.
  if (const Int f = timeRecordStart(KEY, ILOHI, at); f < 0) return f;
  if (T == 0) return -4;
  // FIRST counts from 1 while at already addresses record word 1, hence the -1.
  Int ip = at + FIRST - 1;
  NCDR01(kCaseArray, ip, N, OUT);
  return dhsFailed() ? -1 : 0;
}

// The getter ROUTINE of one record word: keyword t of KEYWORDS names record word t + SHIFT,
// handed out in OUT (0 unless found). Returns the routine's flag.
Int singleRecordWord(std::string_view routine, std::string_view keywords, Int shift,
                     std::string_view outName, std::string_view CHAR, Int KEY, Int ILOHI,
                     Int& OUT) {
  const DynamicRoutineMessages m(routine, safe.IPSW06(), 3, 3, keywordInputs(CHAR, KEY, ILOHI));
  OUT = 0;
  const Int t = keywordNumber(CHAR, keywords);
  Int value = 0;
  // With shift 5, "TILO" (t = 1) reads record word 6 and "HELP" (t = 5) word 10. An unknown
  // keyword gives t = 0, and recordWords returns -4 before the meaningless word number is used.
  const Int flag = recordWords(KEY, ILOHI, t, t + shift, 1, &value);
  if (flag == 0) OUT = value;
  m.leave(flag, dynamicParameter(outName, OUT));
  return flag;
}

}  // namespace

void GKEY67(Int IELT, Int& KEY, Int& IERR) { IERR = caseDataKey("GKEY67", IELT, KEY); }

void GETM67(std::string_view CHAR, Int KEY, Int& IPAR, Int& IERR) {
  const DynamicRoutineMessages m("GETM67", safe.IPSW06(), 3, 3,
                                 "     CHAR = " + std::string(CHAR) + dynamicParameter(" KEY", KEY));
  IPAR = 0;
  IERR = [&]() -> Int {
    // The keyword is tested before KEY here, so an unknown one gives -4 even when KEY is below 1.
    const Int t = keywordNumber(CHAR, "NRESNLOH");
    if (t == 0) return -4;
    if (KEY < 1) return -1;
    const Int value = ICDR00(kCaseArray, KEY + t - 1);
    if (dhsFailed()) return -1;
    IPAR = value;
    return 0;
  }();
  m.leave(IERR, dynamicParameter("IPAR", IPAR));
}

void GETH67(std::string_view CHAR, Int KEY, Int ILOHI, Int& IPAR, Int& IERR) {
  IERR = singleRecordWord("GETH67", "IDNRINCOIRESNRESPDVA", 0, "IPAR", CHAR, KEY, ILOHI, IPAR);
}

void GETL67(std::string_view CHAR, Int KEY, Int ILOHI, Int& IPLOUT, Int& IERR) {
  IERR = singleRecordWord("GETL67", "TILOTOUTRETRLOHIHELP", 5, "IPLOUT", CHAR, KEY, ILOHI, IPLOUT);
}

void GETA67(std::string_view CHAR, Int KEY, Int ILOHI, Int& IFMD, Int& IPMD, Int& NWMD,
            Int& IERR) {
  const DynamicRoutineMessages m("GETA67", safe.IPSW06(), 3, 3, keywordInputs(CHAR, KEY, ILOHI));
  IFMD = IPMD = NWMD = 0;
  const Int t = keywordNumber(CHAR, "TILOTOUTSONO");
  Int value[3] = {0, 0, 0};
  // Triples follow each other from record word 12: t = 1, 2, 3 gives 3t + 9 = 12, 15, 18. For t =
  // 0 nothing is read from the record.
  IERR = recordWords(KEY, ILOHI, t, 3 * t + 9, 3, value);
  if (IERR == 0) {
    IFMD = value[0];
    IPMD = value[1];
    NWMD = value[2];
  }
  m.leave(IERR, dynamicParameter("IFMD", IFMD) + dynamicParameter(" IPMD", IPMD) +
                    dynamicParameter(" NWMD", NWMD));
}

void ALLX67(Int IELT, Int KEY, Int* IPXRET, Int& IPLSTA, Int& IERR) {
  const DynamicRoutineMessages m("ALLX67", safe.IPSW06(), 3, 3,
                                 dynamicParameter("IELT", IELT) + dynamicParameter(" KEY", KEY));
  IPXRET[0] = IPXRET[1] = IPXRET[2] = 0;
  IPLSTA = 0;
  // Declared outside the lambda so that the template is released after an early return too, unless
  // data handling has failed.
  Int columns = 0;
  IERR = [&]() -> Int {
    const Int e = mplcdStart(IELT);
    if (dhsFailed() || e < 1) return -1;
    const Int s102 = readMplcdSlot(e, 102), s136 = readMplcdSlot(e, 136);
    const Int s145 = readMplcdSlot(e, 145), s150 = readMplcdSlot(e, 150);
    const Int fileResults = ICDR00(kMdfi, 17), fileZero = ICDR00(kMdfi, 22);
    const Int W = ICDR00(72, 5);
    if (dhsFailed()) return -1;
    Int NRES = 0, NLOH = 0, f = 0;
    GETM67("NRES", KEY, NRES, f);
    if (f < 0) return -2;
    // The first positive slot supplies the row partitions, in the order 145, 136, 150; -3 results
    // even for NRES 0 when none is set.
    const Int rows = s145 >= 1 ? s145 : s136 >= 1 ? s136 : s150 >= 1 ? s150 : 0;
    if (rows < 1) return -3;
    if (NRES >= 1) {
      columns = newColumnTemplate(NRES);
      if (columns < 1) return -1;
      for (Int k = 0; k < 3; ++k) {
        IPXRET[k] = newShapedMatrix(rows, columns, 1, fileResults);
        if (IPXRET[k] < 1) return -1;
      }
    }
    GETM67("NLOH", KEY, NLOH, f);
    if (f < 0) return -2;
    if (W > 0 && NLOH != 0 && NRES >= 1) {
      // Word 102 counts only when it describes a real matrix, not a zero or unity one; its type is
      // read only if the pointer is positive. Otherwise the load matrix of word 145 gives the
      // shape.
      const Int lstar = s102 >= 1 && descriptorType(s102) > kUnityMatrix ? s102 : s145;
      if (dhsFailed()) return -1;
      if (lstar < 1) {
        IPLSTA = newUnityDescriptor();
      } else {
        IPLSTA = newShapedMatrix(lstar, columns, -2, fileZero);
      }
      if (IPLSTA < 1 || dhsFailed()) return -1;
    }
    // Word 142 lies at e + 141 because e addresses word 1. The write also happens for NRES 0, when
    // it puts zeros into the three slots, so pointers of an earlier analysis do not remain there.
    Int ip = e + 141;
    NCDW01(12, ip, 3, IPXRET);
    if (W > 0) writeRetrackingRecord(W, IPLSTA);
    if (dhsFailed()) return -1;
    return 0;
  }();
  // The column template served only to shape the arrays.
  if (columns >= 1 && !dhsFailed()) RESM03(kMdi, columns);
  // Releasing the template can itself fail, which must turn a successful result into -1.
  if (IERR == 0 && dhsFailed()) IERR = -1;
  m.leave(IERR, dynamicParameter("IPXRET(1)", IPXRET[0]) + dynamicParameter(" (2)", IPXRET[1]) +
                    dynamicParameter(" (3)", IPXRET[2]) + dynamicParameter(" IPLSTA", IPLSTA));
}

void ALOA67(Int IELT, Int KEY, Int ILOHI, Int& IPRC, Int& IERR) {
  const DynamicRoutineMessages m("ALOA67", safe.IPSW06(), 3, 3,
                                 dynamicParameter("IELT", IELT) + dynamicParameter(" KEY", KEY) +
                                     dynamicParameter(" ILOHI", ILOHI));
  IPRC = 0;
  IERR = [&]() -> Int {
    const Int e = mplcdStart(IELT);
    if (dhsFailed() || e < 1) return -1;
    const Int R = readMplcdSlot(e, 145);
    const Int file36 = ICDR00(kMdfi, 36);
    if (dhsFailed()) return -1;
    // Having no load matrix is a valid case: IPRC stays 0 with IERR 0, and ILOHI is not checked on
    // this path.
    if (R < 1) return 0;
    Int T = 0, f = 0;
    GETL67("TILO", KEY, ILOHI, T, f);
    if (f < 0) return -2;
    if (T < 1) {
      // This hands out the stored load matrix itself, not a copy. A caller must compare IPRC with
      // MPLCD word 145 before releasing it, or it would release the superelement's own matrix.
      IPRC = R;
      return 0;
    }
    if (safe.IPSW06() >= 7) {
      PRSM05(kMdi, T, 3);
      PRSM05(kMdi, R, 3);
    }
    // The result takes its rows from R and its columns from T, and must have its space before
    // MULT21 forms the product in it.
    IPRC = newShapedMatrix(R, T, 1, file36);
    if (IPRC < 1) return -1;
    MULT21(kMdi, R, kMdi, T, kMdi, IPRC, 1, f);
    if (f < 0 || dhsFailed()) return -2;
    if (safe.IPSW06() >= 7) PRSM05(kMdi, IPRC, 3);
    return 0;
  }();
  m.leave(IERR, dynamicParameter("IPRC", IPRC));
}

void ALLA67(Int IELT, Int IPFI, Int NTIM, Int IOP, Int& IPY, Int& IERR) {
  const DynamicRoutineMessages m("ALLA67", safe.IPSW06(), 1, 2,
                                 dynamicParameter("IELT", IELT) + dynamicParameter(" IPFI", IPFI) +
                                     dynamicParameter(" NTIM", NTIM) +
                                     dynamicParameter(" IOP", IOP));
  IPY = 0;
  Int times = 0;
  IERR = [&]() -> Int {
    const Int MAXSUB = safe.MAXSUB();
    if (MAXSUB < 3) {
      // A partition of the time axis must hold the three values of one output time.
      writeMessage("     MAXSUB =" + intField(MAXSUB, 6) +
                   " IS TOO SMALL: THE PARTITIONS OF THE TIME AXIS NEED 3");
      return -1;
    }
    if (NTIM < 1) {
      writeMessage("     NO OUTPUT TIMES, NTIM =" + intField(NTIM, 6));
      return -1;
    }
    const Int file36 = ICDR00(kMdfi, 36);
    if (dhsFailed()) return -1;
    // Rounding down to a multiple of 3 keeps the three values of one output time in one partition.
    // With MAXSUB 100 the size is 99, so 50 output times (150 rows) split into 99 and 51.
    const Int size = MAXSUB / 3 * 3;
    // This one-column matrix only carries the partitions of the time axis; IPY takes its rows or
    // columns from it, and it is released afterwards.
    times = MCDE03(kRectangular, 3 * NTIM, 1, size, size, kMdi, kMa);
    if (times < 1 || dhsFailed()) return -1;
    IPY = IOP == 1 ? newShapedMatrix(times, IPFI, 1, file36)
                   : newShapedMatrix(IPFI, times, 3, file36);
    if (IPY < 1) return -1;
    return 0;
  }();
  if (times >= 1 && !dhsFailed()) RESM03(kMdi, times);
  if (IERR == 0 && dhsFailed()) IERR = -1;
  m.leave(IERR, dynamicParameter("IPY", IPY));
}

}  // namespace pelmox
