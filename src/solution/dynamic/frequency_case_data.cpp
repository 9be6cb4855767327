// Frequency-domain case data (see the header).
#include "solution/dynamic/frequency_case_data.hpp"

#include <string>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/element_access.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "solution/dynamic/dynamic_case_support.hpp"

namespace pelmox {

namespace {

// Reads the frequency-domain case data by word offsets from KEY and builds result arrays and loads
// from them. The small getters hand out single values; ALLX66 creates the displacement results and
// IPLSTA, and ALVA66 must follow it because it copies the partitioning of IPXTOT. For each
// frequency HLOA66 allocates the combination matrices, has GLPI66 fill them from the load-pair
// table, and multiplies the load matrix by them.
constexpr Int kCaseArray = 78, kMdi = 41, kMdfi = 58;

// Word KEY + OFFSET of the case data into VALUE: 0, or -1 (data handling, KEY below 1).
Int caseWord(Int KEY, Int OFFSET, Int& VALUE) {
  // VALUE is 0 on every error return and takes the word only after a good read.
  VALUE = 0;
  if (KEY < 1) return -1;
  const Int v = ICDR00(kCaseArray, KEY + OFFSET);
  if (dhsFailed()) return -1;
  VALUE = v;
  return 0;
}

}  // namespace

void GKEY66(Int IELT, Int& KEY, Int& IERR) { IERR = caseDataKey("GKEY66", IELT, KEY); }

void GNOR66(Int KEY, Int& NLRES, Int& IERR) {
  const DynamicRoutineMessages m("GNOR66", safe.IPSW06(), 3, 3, dynamicParameter("KEY", KEY));
  IERR = caseWord(KEY, 0, NLRES);
  m.leave(IERR, dynamicParameter("NLRES", NLRES));
}

void GNFR66(Int KEY, Int& NFR, Int& IERR) {
  const DynamicRoutineMessages m("GNFR66", safe.IPSW06(), 3, 3, dynamicParameter("KEY", KEY));
  IERR = caseWord(KEY, 1, NFR);
  m.leave(IERR, dynamicParameter("NFR", NFR));
}

void GFRQ66(Int KEY, Int IFR, Real& FRQ, Int& IERR) {
  const DynamicRoutineMessages m("GFRQ66", safe.IPSW06(), 3, 3,
                                 dynamicParameter("KEY", KEY) + dynamicParameter(" IFR", IFR));
  FRQ = 0.0;
  IERR = [&]() -> Int {
    if (KEY < 1) return -1;
    Int list[3] = {0, 0, 0};
    // Words KEY + 7 to KEY + 9 describe the frequency list; the first is its file and the second
    // its start address.
    Int ip = KEY + 7;
    NCDR01(kCaseArray, ip, 3, list);
    if (dhsFailed()) return -1;
    Real value = 0.0;
    // IFR counts from 1: a list starting at 2001 has its third frequency at 2003.
    Int at = list[1] + IFR - 1;
    MARD02(list[0], at, 1, &value);
    if (dhsFailed()) return -1;
    FRQ = value;
    return 0;
  }();
  m.leave(IERR, "     FRQ =" + realField("(1PE16.8)", FRQ));
}

void GNLC66(Int KEY, Int IFR, Int& NLC, Int& IERR) {
  const DynamicRoutineMessages m("GNLC66", safe.IPSW06(), 3, 3,
                                 dynamicParameter("KEY", KEY) + dynamicParameter(" IFR", IFR));
  // The counts follow directly after the three words of the frequency list, so frequency 1 is at
  // KEY + 10.
  IERR = caseWord(KEY, 9 + IFR, NLC);
  m.leave(IERR, dynamicParameter("NLC", NLC));
}

void ALLX66(Int IELT, Int ICALTY, Int NLRES, Int& IPXTOT, Int& IPLSTA, Int& IERR) {
  const DynamicRoutineMessages m("ALLX66", safe.IPSW06(), 3, 3,
                                 dynamicParameter("IELT", IELT) +
                                     dynamicParameter(" ICALTY", ICALTY) +
                                     dynamicParameter(" NLRES", NLRES));
  IPXTOT = 0;
  IPLSTA = 0;
  // Kept outside the lambda so that the template can be released after an error too; it only lends
  // its column partitioning to the new matrices.
  Int columns = 0;
  IERR = [&]() -> Int {
    const Int e = mplcdStart(IELT);
    if (dhsFailed() || e < 1) return -1;
    const Int s102 = readMplcdSlot(e, 102), R = readMplcdSlot(e, 145);
    const Int fileZero = ICDR00(kMdfi, 22), fileResults = ICDR00(kMdfi, 17);
    const Int W = ICDR00(72, ICALTY + 1);
    if (dhsFailed()) return -1;
    // R gives the result array its rows, so nothing can be made without it.
    if (R < 1) {
      writeMessage("     THE STRUCTURE HAS NO LOAD MATRIX");
      return -1;
    }
    if (NLRES < 1) {
      writeMessage("     NO SOLUTIONS TO STORE, NLRES =" + intField(NLRES, 8));
      return -1;
    }
    // Five result cases give ten columns: case 3, for example, owns columns 5 and 6.
    columns = newColumnTemplate(2 * NLRES);
    if (columns < 1) return -1;
    IPXTOT = newShapedMatrix(R, columns, 1, fileResults);
    if (IPXTOT < 1) return -1;
    if (W > 0) {
      // Only a stored matrix in word 102 can define the load cases; without one, or with a mere
      // unity matrix, the columns of R are the load cases. Option -2 below turns these columns
      // into rows, whereas option 1 above takes over the rows.
      const Int lstar = s102 >= 1 && descriptorType(s102) > kUnityMatrix ? s102 : R;
      IPLSTA = newShapedMatrix(lstar, columns, -2, fileZero);
      if (IPLSTA < 1) return -1;
    }
    // Word n lies at e + n - 1, so ICALTY 2 leads to word 142 and ICALTY 3 to word 141.
    Int ip = e + (ICALTY == 2 ? 142 : ICALTY + 138) - 1;
    SCDW00(12, ip, IPXTOT);
    if (W > 0) writeRetrackingRecord(W, IPLSTA);
    return dhsFailed() ? -1 : 0;
  }();
  if (columns >= 1 && !dhsFailed()) RESM03(kMdi, columns);
  // This also catches a failed release of the template.
  if (IERR == 0 && dhsFailed()) IERR = -1;
  m.leave(IERR, dynamicParameter("IPXTOT", IPXTOT) + dynamicParameter(" IPLSTA", IPLSTA));
}

void ALVA66(Int IELT, Int IOPVA, Int IPXTOT, Int& IPVTOT, Int& IPATOT, Int& IERR) {
  const DynamicRoutineMessages m("ALVA66", safe.IPSW06(), 3, 3,
                                 dynamicParameter("IELT", IELT) +
                                     dynamicParameter(" IOPVA", IOPVA) +
                                     dynamicParameter(" IPXTOT", IPXTOT));
  IPVTOT = IPATOT = 0;
  IERR = [&]() -> Int {
    // Any other option asks for neither array and is no error; both numbers are then returned as
    // 0.
    if (IOPVA < 1 || IOPVA > 3) return 0;
    const Int e = mplcdStart(IELT);
    const Int fileResults = ICDR00(kMdfi, 17);
    if (dhsFailed() || e < 1) return -1;
    // Rows of IPXTOT's rows, columns of its columns: IPXTOT's own partitioning.
    if (IOPVA >= 2) {
      IPVTOT = newShapedMatrix(IPXTOT, IPXTOT, 1, fileResults);
      if (IPVTOT < 1) return -1;
      // Word 143, by the same counting from e; the accelerations below go to word 144.
      Int ip = e + 142;
      SCDW00(12, ip, IPVTOT);
    }
    IPATOT = newShapedMatrix(IPXTOT, IPXTOT, 1, fileResults);
    if (IPATOT < 1) return -1;
    Int ip = e + 143;
    SCDW00(12, ip, IPATOT);
    return dhsFailed() ? -1 : 0;
  }();
  m.leave(IERR, dynamicParameter("IPVTOT", IPVTOT) + dynamicParameter(" IPATOT", IPATOT));
}

void HLOA66(Int IELT, Int KEY, Int ISOL, Int NCLP, Int& IPLPRE, Int& IPLPIM, Int& IPRRE,
            Int& IPRIM, Int& IERR) {
  const DynamicRoutineMessages m("HLOA66", safe.IPSW06(), 3, 3,
                                 dynamicParameter("IELT", IELT) + dynamicParameter(" KEY", KEY) +
                                     dynamicParameter(" ISOL", ISOL) +
                                     dynamicParameter(" NCLP", NCLP));
  IPLPRE = IPLPIM = IPRRE = IPRIM = 0;
  Int columns = 0;
  IERR = [&]() -> Int {
    const Int e = mplcdStart(IELT);
    if (dhsFailed() || e < 1) return -1;
    const Int IPLOAD = readMplcdSlot(e, 61), R = readMplcdSlot(e, 145);
    const Int fileZero = ICDR00(kMdfi, 22), fileResults = ICDR00(kMdfi, 17);
    if (dhsFailed()) return -1;
    if (R < 1) {
      writeMessage("     THE STRUCTURE HAS NO LOAD MATRIX");
      return -1;
    }
    if (NCLP < 1) {
      writeMessage("     NO LOAD PAIRS AT THIS FREQUENCY, NCLP =" + intField(NCLP, 8));
      return -1;
    }
    columns = newColumnTemplate(NCLP);
    if (columns < 1) return -1;
    // Each matrix is made only if the preceding one exists, so testing the last one covers all
    // four. The combination matrices start as zero because GLPI66 writes only the elements that
    // carry an amplitude.
    IPLPRE = newShapedMatrix(R, columns, -2, fileZero);
    if (IPLPRE >= 1) IPLPIM = newShapedMatrix(R, columns, -2, fileZero);
    if (IPLPIM >= 1) IPRRE = newShapedMatrix(R, columns, 1, fileResults);
    if (IPRRE >= 1) IPRIM = newShapedMatrix(R, columns, 1, fileResults);
    if (IPRIM < 1) return -1;
    Int f = 0;
    // The combinations must be complete before the products below read them.
    GLPI66(KEY, ISOL, NCLP, IPLOAD, IPLPRE, IPLPIM, f);
    if (f < 0) return -2;
    MULT21(kMdi, R, kMdi, IPLPRE, kMdi, IPRRE, 1, f);
    if (f < 0 || dhsFailed()) return -2;
    MULT21(kMdi, R, kMdi, IPLPIM, kMdi, IPRIM, 1, f);
    if (f < 0 || dhsFailed()) return -3;
    return 0;
  }();
  if (columns >= 1 && !dhsFailed()) RESM03(kMdi, columns);
  if (IERR == 0 && dhsFailed()) IERR = -1;
  m.leave(IERR, dynamicParameter("IPLPRE", IPLPRE) + dynamicParameter(" IPLPIM", IPLPIM) +
                    dynamicParameter(" IPRRE", IPRRE) + dynamicParameter(" IPRIM", IPRIM));
}

void GLPI66(Int KEY, Int ISOL, Int NLCP, Int IPLOAD, Int IPLPRE, Int IPLPIM, Int& IERR) {
  const DynamicRoutineMessages m(
      "GLPI66", safe.IPSW06(), 3, 3,
      dynamicParameter("KEY", KEY) + dynamicParameter(" ISOL", ISOL) +
          dynamicParameter(" NLCP", NLCP) + dynamicParameter(" IPLOAD", IPLOAD) +
          dynamicParameter(" IPLPRE", IPLPRE) + dynamicParameter(" IPLPIM", IPLPIM));
  IERR = [&]() -> Int {
    if (KEY < 1) return -1;
    Int table[3] = {0, 0, 0};
    Int ip = KEY + 3;
    NCDR01(kCaseArray, ip, 3, table);
    if (dhsFailed()) return -1;
    // The reading below is valid for pairs of two consecutive reals only, so another layout is
    // refused.
    if (table[0] != 1) return -3;
    // The load cases are the rows of IPLPRE (the columns of the load matrix).
    const Int loadCases = descriptorRows(IPLPRE);
    if (dhsFailed()) return -1;
    ElementStore real(IPLPRE), imaginary(IPLPIM);
    // Two reals per pair: with a table start of 501, solution 3 begins at 505. The loop has no
    // step of its own and relies on MARD02 moving the address past the pair it read.
    Int at = table[2] + 2 * ISOL - 2;
    for (Int j = 1; j <= NLCP; ++j) {
      Real pair[2] = {0.0, 0.0};
      MARD02(table[1], at, 2, pair);
      if (dhsFailed()) return -1;
      // The load case is stored as a real and is rounded before it serves as a row number.
      const Int L = nearestInt(pair[0]);
      if (L < 1 || L > loadCases) {
        writeMessage("     LOAD CASE" + intField(L, 8) + " OF SOLUTION" +
                     intField(ISOL + j - 1, 8) + " IS NOT A COLUMN OF THE LOAD MATRIX (" +
                     intField(loadCases, 6) + " COLUMNS)");
        return -2;
      }
      if (!real.put(L, j, pair[1])) return -2;
      // A load case without a partner leaves column j of IPLPIM zero, so its load is purely real.
      const Int K = IPLOAD >= 1 ? ICDR00(61, IPLOAD + L) : 0;
      if (dhsFailed()) return -1;
      if (K < 1) continue;
      if (K > loadCases) {
        writeMessage("     IMAGINARY PARTNER" + intField(K, 8) + " OF LOAD CASE" + intField(L, 8) +
                     " IS NOT A COLUMN OF THE LOAD MATRIX (" + intField(loadCases, 6) +
                     " COLUMNS)");
        return -2;
      }
      // The partner gets the same amplitude: L = 2, a = 1.5 and K = 5 put 1.5 at (2, j) of IPLPRE
      // and at (5, j) of IPLPIM, which gives the load 1.5·(R_2 + i·R_5).
      if (!imaginary.put(K, j, pair[1])) return -2;
    }
    // Success is reported only after both stores have been finished, and the prints below need the
    // completed matrices.
    if (!real.finish() || !imaginary.finish()) return -2;
    if (safe.IPSW06() > 4) {
      PRSM05(kMdi, IPLPRE, 3);
      PRSM05(kMdi, IPLPIM, 3);
    }
    return 0;
  }();
  m.leave(IERR, dynamicParameter("IERR", IERR));
}

}  // namespace pelmox
