// Dynamic results for retracking (see the header). XRET67 maps the output times of a load
// history onto result cases through H (the selection RETR, the placement LOHI among all result
// cases, or their product) and the load amplitudes at the output times through M (TILO, the
// interpolation TOUT, or their product); XRET66 and ACVE66 place the solutions of a frequency
// through the placements of GLSI66.
#include "solution/dynamic/dynamic_results.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/element_access.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "solution/dynamic/dynamic_case_support.hpp"
#include "solution/dynamic/nodal_print_action.hpp"
#include "solution/dynamic/time_case_data.hpp"

namespace pelmox {

namespace {

// Moves solution columns into result-case columns with selection matrices of ones, whose products
// add to the target arrays. In the time domain XRET67 splits the interleaved solution with LSPL27,
// shifts it into place with LINC27, adds the parts to IPXRET, settles IPLSTA, prints, and only
// then releases its work matrices and clears the record words through ZEPL67. In the frequency
// domain XRET66 and ACVE66 first let GLSI66 build the placements and release them after use. The
// coded return value of each body is a lambda's result, so an early return still reaches m.leave.
constexpr Int kCaseArray = 78, kMdi = 41, kMa = 42, kMdfi = 58;

// C := C + A·B. False when the product failed.
bool addProduct(Int A, Int B, Int C) {
  Int f = 0;
  MULT21(kMdi, A, kMdi, B, kMdi, C, 11, f);
  return f >= 0 && !dhsFailed();
}

// Releases every distinct supermatrix of LIST above 0 that is not one of KEEP.
void releaseAll(std::vector<Int> list, std::initializer_list<Int> keep) {
  // The same matrix can be listed twice: when LOHI alone serves as H, it enters once as LOHI and
  // again as H. Sorting and removing duplicates keeps it from being released a second time.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  for (const Int ip : list) {
    if (ip < 1 || std::find(keep.begin(), keep.end(), ip) != keep.end()) continue;
    if (dhsFailed()) return;
    RESM03(kMdi, ip);
  }
}

}  // namespace

void LSPL27(Int IAMDIX, Int IPXI, Int IAMDIC, Int IPCOL, Int NSPLIT, Int IAMDIL, Int IAMAL,
            Int IFILL, Int* IPLSPL, Int& IERR) {
  const DynamicRoutineMessages m(
      "LSPL27", safe.IPSW02(), 3, 3,
      dynamicParameter("IAMDIX", IAMDIX) + dynamicParameter(" IPXI", IPXI) +
          dynamicParameter(" IAMDIC", IAMDIC) + dynamicParameter(" IPCOL", IPCOL) +
          dynamicParameter(" NSPLIT", NSPLIT) + dynamicParameter(" IFILL", IFILL));
  for (Int k = 0; k < NSPLIT; ++k) IPLSPL[k] = 0;
  IERR = [&]() -> Int {
    if (IPXI < 1 || IPCOL < 1 || NSPLIT < 1) return -3;
    const Int NCX = descriptorColumns(IPXI, IAMDIX), NCC = descriptorColumns(IPCOL, IAMDIC);
    if (dhsFailed()) return -1;
    if (NCX < 1 || NCC < 1) return -3;
    // With NSPLIT 3, 12 columns of X need a C of 4 columns; 13 columns end here with -4.
    if (NCX % NSPLIT != 0) return -4;
    if (NCC != NCX / NSPLIT) return -5;
    for (Int k = 0; k < NSPLIT; ++k) {
      IPLSPL[k] = MPAR03(IAMDIX, IPXI, IAMDIC, IPCOL, IAMDIL, IAMAL, kRectangular, -2);
      Int file = IFILL;
      if (IPLSPL[k] >= 1 && !dhsFailed()) ALSZ03(IAMDIL, IPLSPL[k], file);
      if (IPLSPL[k] < 1 || dhsFailed()) return -1;
    }
    for (Int k = 1; k <= NSPLIT; ++k) {
      ElementStore store(IPLSPL[k - 1], IAMDIL);
      // For NSPLIT 3 and k = 2 the ones stand at (2,1), (5,2), (8,3), so the product takes columns
      // 2, 5 and 8 of X, the velocities when X is the solution of XRET67.
      for (Int E = 1; E <= NCC; ++E)
        if (!store.put(k + (E - 1) * NSPLIT, E, 1.0)) return -2;
      if (!store.finish()) return -2;
    }
    return 0;
  }();
  std::string out;
  for (Int k = 0; k < NSPLIT; ++k) out += dynamicParameter(k == 0 ? "IPLSPL" : "", IPLSPL[k]);
  m.leave(IERR, out);
}

void LINC27(Int IAMDIA, Int IPA, Int IAMDIB, Int IPB, Int ICOL, Int NCOL, Int IAMDIL, Int IAMAL,
            Int IFL, Int& IPL, Int& IERR) {
  const DynamicRoutineMessages m(
      "LINC27", safe.IPSW02(), 3, 3,
      dynamicParameter("IAMDIA", IAMDIA) + dynamicParameter(" IPA", IPA) +
          dynamicParameter(" IAMDIB", IAMDIB) + dynamicParameter(" IPB", IPB) +
          dynamicParameter(" ICOL", ICOL) + dynamicParameter(" NCOL", NCOL) +
          dynamicParameter(" IFL", IFL));
  IPL = 0;
  IERR = [&]() -> Int {
    IPL = MPAR03(IAMDIA, IPA, IAMDIB, IPB, IAMDIL, IAMAL, kRectangular, -2);
    Int file = IFL;
    if (IPL >= 1 && !dhsFailed()) ALSZ03(IAMDIL, IPL, file);
    if (IPL < 1 || dhsFailed()) return -1;
    ElementStore store(IPL, IAMDIL);
    // ICOL 5 and NCOL 4 give ones at (1,5), (2,6), (3,7) and (4,8). With NCOL 0 nothing is written
    // and the matrix stays zero.
    for (Int o = 1; o <= NCOL; ++o)
      if (!store.put(o, ICOL + o - 1, 1.0)) return -2;
    return store.finish() ? 0 : -2;
  }();
  m.leave(IERR, dynamicParameter("IPL", IPL));
}

void ZEPL67(Int KEY, Int ILOHI, Int& IERR) {
  const DynamicRoutineMessages m("ZEPL67", safe.IPSW06(), 3, 3,
                                 dynamicParameter("KEY", KEY) + dynamicParameter(" ILOHI", ILOHI));
  Int at = 0;
  IERR = timeRecordStart(KEY, ILOHI, at);
  if (IERR == 0) {
    const Int zeros[6] = {0, 0, 0, 0, 0, 0};
    // Word 1 of the record is at position at, so word 6 is at + 5.
    Int ip = at + 5;
    NCDW01(kCaseArray, ip, 6, zeros);
    if (dhsFailed()) IERR = -1;
  }
  m.leave(IERR, dynamicParameter("IERR", IERR));
}

void XRET67(Int IELT, Int KEY, Int ILOHI, Int IPXSOL, Int* IPXRET, Int& IPLSTA, Int& IERR) {
  const DynamicRoutineMessages m(
      "XRET67", safe.IPSW06(), 3, 3,
      dynamicParameter("IELT", IELT) + dynamicParameter(" KEY", KEY) +
          dynamicParameter(" ILOHI", ILOHI) + dynamicParameter(" IPXSOL", IPXSOL) +
          dynamicParameter(" IPXRET(1)", IPXRET[0]) + dynamicParameter(" (2)", IPXRET[1]) +
          dynamicParameter(" (3)", IPXRET[2]) + dynamicParameter(" IPLSTA", IPLSTA));
  IERR = [&]() -> Int {
    const Int W = ICDR00(72, 5), F = ICDR00(kMdfi, 22);
    if (dhsFailed()) return -1;
    // Without a retracking record IPLSTA is neither wanted nor updated; 0 also keeps it out of the
    // prints and the release below.
    if (W < 1) IPLSTA = 0;
    Int TILO = 0, TOUT = 0, RETR = 0, LOHI = 0, HELP = 0, NLOH = 0, f = 0;
    // The getters share f: the first that fails stops the following ones, and a negative f then
    // ends the call.
    GETL67("TILO", KEY, ILOHI, TILO, f);
    if (f == 0) GETL67("TOUT", KEY, ILOHI, TOUT, f);
    if (f == 0) GETL67("RETR", KEY, ILOHI, RETR, f);
    if (f == 0) GETL67("LOHI", KEY, ILOHI, LOHI, f);
    if (f == 0) GETL67("HELP", KEY, ILOHI, HELP, f);
    if (f == 0) GETM67("NLOH", KEY, NLOH, f);
    if (f < 0) return -2;
    // Matrices of this call given back at the end (IPLSTA, once it is one of them, stays).
    std::vector<Int> spent;
    // Step 3: the placement of this history's result cases among all of them.
    if (LOHI == -1 && NLOH > 1) {
      // LOHI of -1 with several histories asks for a placement that is made here. With a single
      // history it stays -1, and the tests for values below 1 then treat it as no placement.
      Int IRES = 0, NRES = 0;
      GETH67("IRES", KEY, ILOHI, IRES, f);
      if (f == 0) GETH67("NRES", KEY, ILOHI, NRES, f);
      if (f < 0) return -2;
      // The rows must match what the placement is multiplied with: the columns of RETR when output
      // times are selected, otherwise those of HELP, which are also the columns of the selections
      // S.
      LINC27(kMdi, RETR >= 1 ? RETR : HELP, kMdi, IPXRET[0], IRES, NRES, kMdi, kMa, F, LOHI, f);
      if (f < 0) return -2;
      spent.push_back(LOHI);
    }
    // Step 4: H, output times to result cases.
    Int H = 0;
    if (LOHI < 1) {
      // H below 1 after this means that output time j is simply result case j.
      H = RETR;
    } else if (RETR < 1) {
      H = LOHI;
    } else {
      H = newProduct(RETR, LOHI, F, f);
      if (H < 1) return -2;
      // Once merged into H, the two factors have no further use and are given back together with
      // it.
      spent.insert(spent.end(), {H, RETR, LOHI});
    }
    // Steps 5 and 6: the three interleaved column sets of the solution into their arrays.
    Int S[3] = {0, 0, 0};
    // HELP supplies the column pattern, one column per output time. The solution must have exactly
    // three times as many columns, or LSPL27 reports an error that becomes -2 here.
    LSPL27(kMdi, IPXSOL, kMdi, HELP, 3, kMdi, kMa, F, S, f);
    if (f < 0) return -2;
    spent.insert(spent.end(), {S[0], S[1], S[2]});
    Int T = 0;
    for (Int i = 0; i < 3; ++i) {
      Int select = S[i];
      if (H >= 1) {
        if (T < 1) {
          // S(1), S(2) and S(3) have equal shapes, so one work matrix serves all three. Its
          // product has to replace the preceding one, hence option 1 below and not the adding 11
          // of addProduct.
          T = newShapedMatrix(S[0], H, -1, F);
          if (T < 1) return -3;
          spent.push_back(T);
        }
        MULT21(kMdi, S[i], kMdi, H, kMdi, T, 1, f);
        if (f < 0 || dhsFailed()) return -3;
        select = T;
      }
      // The product adds, so columns filled by other histories stay as they are; the columns that
      // belong to this history are decided by H alone.
      if (!addProduct(IPXSOL, select, IPXRET[i])) return -4;
    }
    // Step 7: M, the load amplitudes at the output times.
    Int M = 0;
    // M has a row per load case and a column per output time. It stays below 1 when there are
    // neither amplitudes nor an interpolation.
    if (TOUT < 1) {
      M = TILO;
    } else if (TILO < 1) {
      M = TOUT;
    } else {
      M = newProduct(TILO, TOUT, F, f);
      if (M < 1) return -5;
      spent.insert(spent.end(), {M, TILO, TOUT});
    }
    // Step 8: this history's part of IPLSTA.
    if (W >= 1) {
      // A matrix that takes over the role of IPLSTA as a whole; it stays 0 where this history is
      // added to the existing IPLSTA or contributes nothing.
      Int replacement = 0;
      if (H < 1) {
        // Without H the amplitudes at the output times already are those of the result cases.
        // Without M as well, the unity matrix makes R·IPLSTA equal to R, one load column per
        // result case.
        replacement = M >= 1 ? M : newUnityDescriptor();
        if (replacement < 1) return -1;
      } else if (NLOH == 1) {
        if (M < 1) {
          // A single history has no other parts of IPLSTA to preserve, so H or M·H can replace it.
          replacement = H;
        } else {
          replacement = newProduct(M, H, F, f);
          if (replacement < 1) return -5;
          spent.insert(spent.end(), {M, H});
        }
      } else if (M >= 1) {
        // Here the columns of other histories must survive, so M·H is added; the placement within
        // H directs it to this history's columns.
        if (!addProduct(M, H, IPLSTA)) return -6;
        spent.insert(spent.end(), {M, H});
      }
      // A history without load amplitudes among several is free vibration from its initial
      // state: no load case acts in its result cases, so its columns of IPLSTA stay zero.
      if (replacement >= 1) {
        // The zero array that ALLX67 made gives way to this history's own matrix.
        if (IPLSTA >= 1 && IPLSTA != replacement && descriptorType(IPLSTA) >= kDiagonalVector)
          spent.push_back(IPLSTA);
        // The descriptor read above may have failed; IPLSTA then keeps its old value.
        if (dhsFailed()) return -1;
        IPLSTA = replacement;
      }
    }
    if (safe.IPSW06() > 6 && IPLSTA >= 1) PRSM05(kMdi, IPLSTA, 3);
    if (safe.IPSW06() > 32) {
      for (const Int ip : {LOHI, H, S[0], S[1], S[2], IPXRET[0], IPXRET[1], IPXRET[2], M})
        if (ip >= 1) PRSM05(kMdi, ip, 3);
    }
    // Printing still reads S and M, so it has to come before the release.
    printNodalResponse(IELT, KEY, ILOHI, IPXSOL, S, M, f);
    if (f < 0) return -2;
    // The record holds the number of IPLSTA and is therefore written only after a replacement has
    // been settled.
    if (W > 0) writeRetrackingRecord(W, IPLSTA);
    if (dhsFailed()) return -1;
    // M, H or their product may have become IPLSTA while also standing in the list, so the keep
    // list protects it. The solution and the result arrays are the caller's.
    releaseAll(spent, {IPLSTA, IPXSOL, IPXRET[0], IPXRET[1], IPXRET[2]});
    if (dhsFailed()) return -1;
    ZEPL67(KEY, ILOHI, f);
    return f < 0 ? -2 : 0;
  }();
  m.leave(IERR, dynamicParameter("IPLSTA", IPLSTA));
}

void GLSI66(Int KEY, Int ISOL, Int NLCP, Int IPLSTA, Int IPLPRE, Int IPLPIM, Int& IPLSRE,
            Int& IPLSIM, Int& IERR) {
  const DynamicRoutineMessages m(
      "GLSI66", safe.IPSW06(), 3, 3,
      dynamicParameter("KEY", KEY) + dynamicParameter(" ISOL", ISOL) +
          dynamicParameter(" NLCP", NLCP) + dynamicParameter(" IPLSTA", IPLSTA) +
          dynamicParameter(" IPLPRE", IPLPRE) + dynamicParameter(" IPLPIM", IPLPIM));
  IPLSRE = IPLSIM = 0;
  // Declared outside the lambda so that the template is released after an error return too.
  Int madeTemplate = 0;
  IERR = [&]() -> Int {
    if (KEY < 1) return -1;
    const Int NLRES = ICDR00(kCaseArray, KEY), U = ICDR00(kCaseArray, KEY + 2);
    const Int F = ICDR00(kMdfi, 22);
    if (dhsFailed()) return -1;
    // Without a retracking record the result columns are those of IPXTOT: 2·NLRES.
    Int columns = IPLSTA;
    if (columns < 1) {
      columns = madeTemplate = newColumnTemplate(2 * NLRES);
      if (columns < 1) return -1;
    }
    // The second matrix is tried only when the first exists, so the single test of IPLSIM below
    // covers both.
    IPLSRE = newShapedMatrix(IPLPRE, columns, -2, F);
    if (IPLSRE >= 1) IPLSIM = newShapedMatrix(IPLPIM, columns, -2, F);
    if (IPLSIM < 1) return -1;
    ElementStore real(IPLSRE), imaginary(IPLSIM);
    for (Int E = 1; E <= NLCP; ++E) {
      Int S = ISOL + E - 1;
      if (U >= 1) {
        // The table starts at word KEY + U - 1. With KEY 101, U 21, ISOL 3 and E 2, solution 4 is
        // read from word 124, the fourth entry after a start at 121. A result case of 4 then uses
        // columns 7 (real) and 8 (imaginary).
        S = ICDR00(kCaseArray, KEY + U - 1 + ISOL + E - 2);
        if (dhsFailed()) return -1;
      }
      if (!real.put(E, 2 * S - 1, 1.0) || !imaginary.put(E, 2 * S, 1.0)) return -2;
    }
    if (!real.finish() || !imaginary.finish()) return -2;
    if (safe.IPSW06() > 4) {
      PRSM05(kMdi, IPLSRE, 3);
      PRSM05(kMdi, IPLSIM, 3);
    }
    return 0;
  }();
  if (madeTemplate >= 1 && !dhsFailed()) RESM03(kMdi, madeTemplate);
  // A failed release turns an otherwise good result into -1; an earlier error code is kept.
  if (IERR == 0 && dhsFailed()) IERR = -1;
  m.leave(IERR, dynamicParameter("IPLSRE", IPLSRE) + dynamicParameter(" IPLSIM", IPLSIM));
}

void XRET66(Int KEY, Int ISOL, Int NLCP, Int IPXR, Int IPXI, Int IPLPRE, Int IPLPIM, Int IPXTOT,
            Int IPLSTA, Int& IERR) {
  const DynamicRoutineMessages m(
      "XRET66", safe.IPSW06(), 3, 3,
      dynamicParameter("KEY", KEY) + dynamicParameter(" ISOL", ISOL) +
          dynamicParameter(" NLCP", NLCP) + dynamicParameter(" IPXR", IPXR) +
          dynamicParameter(" IPXI", IPXI) + dynamicParameter(" IPLPRE", IPLPRE) +
          dynamicParameter(" IPLPIM", IPLPIM) + dynamicParameter(" IPXTOT", IPXTOT) +
          dynamicParameter(" IPLSTA", IPLSTA));
  IERR = [&]() -> Int {
    Int IPLSRE = 0, IPLSIM = 0, f = 0;
    GLSI66(KEY, ISOL, NLCP, IPLSTA, IPLPRE, IPLPIM, IPLSRE, IPLSIM, f);
    if (f < 0) return -2;
    if (!addProduct(IPXR, IPLSRE, IPXTOT)) return -2;
    // A solution without an imaginary part leaves its even columns of IPXTOT untouched.
    if (IPXI >= 1 && !addProduct(IPXI, IPLSIM, IPXTOT)) return -3;
    if (IPLSTA >= 1) {
      // The loads go through the same placements as the solutions, so a column of IPLSTA describes
      // the load of the same column of IPXTOT.
      if (!addProduct(IPLPRE, IPLSRE, IPLSTA)) return -4;
      if (!addProduct(IPLPIM, IPLSIM, IPLSTA)) return -5;
    }
    RESM03(kMdi, IPLSRE);
    if (!dhsFailed()) RESM03(kMdi, IPLSIM);
    return dhsFailed() ? -1 : 0;
  }();
  m.leave(IERR, dynamicParameter("IERR", IERR));
}

void ACVE66(Int KEY, Int ISOL, Int NLCP, Int IPXR, Int IPXI, Int IPLPRE, Int IPLPIM, Real SCAL,
            Int IPXTOT, Int IPLSTA, Int& IERR) {
  const DynamicRoutineMessages m(
      "ACVE66", safe.IPSW06(), 3, 3,
      dynamicParameter("KEY", KEY) + dynamicParameter(" ISOL", ISOL) +
          dynamicParameter(" NLCP", NLCP) + dynamicParameter(" IPXR", IPXR) +
          dynamicParameter(" IPXI", IPXI) + "     SCAL =" + realField("(1PE16.8)", SCAL) +
          dynamicParameter(" IPXTOT", IPXTOT) + dynamicParameter(" IPLSTA", IPLSTA));
  IERR = [&]() -> Int {
    Int IPLSRE = 0, IPLSIM = 0, f = 0;
    GLSI66(KEY, ISOL, NLCP, IPLSTA, IPLPRE, IPLPIM, IPLSRE, IPLSIM, f);
    if (f < 0) return -2;
    // The scaling overwrites IPXR, and IPXI below, so any use of the unscaled solutions, such as
    // XRET66, must come first. At ω = 10 rad/s SCAL is -100 and a displacement of 0.002 becomes an
    // acceleration of -0.2.
    SCAL21(kMdi, IPXR, SCAL, f);
    if (f < 0 || dhsFailed()) return -2;
    if (IPXI >= 1) {
      SCAL21(kMdi, IPXI, SCAL, f);
      if (f < 0 || dhsFailed()) return -2;
    }
    // Only the solutions are accumulated here; adding the loads to IPLSTA as well would count them
    // twice after XRET66.
    if (!addProduct(IPXR, IPLSRE, IPXTOT)) return -2;
    if (IPXI >= 1 && !addProduct(IPXI, IPLSIM, IPXTOT)) return -2;
    RESM03(kMdi, IPLSRE);
    if (!dhsFailed()) RESM03(kMdi, IPLSIM);
    return dhsFailed() ? -1 : 0;
  }();
  m.leave(IERR, dynamicParameter("IERR", IERR));
}

}  // namespace pelmox
