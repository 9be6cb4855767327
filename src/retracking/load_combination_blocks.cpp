// loadBlockIndex and MMLJ78.
#include "retracking/load_combination_blocks.hpp"

#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_zeroing.hpp"

namespace pelmox {

// Finds which block of L applies to one element and multiplies a matrix by it. The index comes
// from ISE directly or through one or two table words; MMLJ78 then has PART21 turn it into the
// address of a block, which goes to MULT21 in place of L. When the whole of L is meant, the index
// stays 0 and PART21 is skipped.
bool loadBlockIndex(Int ILT, Int ISE, Int IP29M, Int IP30M, Int& J, bool& WHOLE) {
  WHOLE = ILT == -2 || ILT == -1 || ILT == 2;
  J = 0;
  if (WHOLE) return true;
  if (ISE < 1) return false;
  if (ILT == 0) {
    J = ISE;
  } else if (ILT == 1) {
    if (IP29M < 1) return false;
    J = ICDR00(29, ISE + IP29M - 1);
  } else if (ILT >= 3) {
    if (IP29M < 1 || IP30M < 1) return false;
    // Two lookups in a row: with ISE 2, IP30M 11 and IP29M 21, word 12 of array 30 gives k; if k
    // is 3, word 23 of array 29 gives J.
    const Int k = ICDR00(30, ISE + IP30M - 1);
    if (k < 1) return false;
    J = ICDR00(29, IP29M + k - 1);
  } else {
    if (IP30M < 1) return false;
    J = ICDR00(30, ISE + IP30M - 1);
  }
  return J >= 1 && safe.IERR() >= 0;
}

void MMLJ78(Int IARA, Int IPA, Int IPL, Int ILT, Int ISE, Int IARC, Int IPC, Int IP29M,
            Int IP30M, Int IOP1, Int IOP2, Int& IMDILJ, Int& IERR) {
  IERR = 0;
  constexpr Int kMdi = 41, kMa = 42;
  const bool trace = safe.IPSW07() > 2;
  if (trace) writeMessage(" ENTERING MMLJ78");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM MMLJ78");
    writeMessage("     ERROR FLAG = " + intField(IERR, 3));
    const std::pair<const char*, Int> args[] = {
        {"     IARA   = ", IARA}, {"     IPA    = ", IPA},   {"     IPL    = ", IPL},
        {"     ILT    = ", ILT},  {"     ISE    = ", ISE},   {"     IARC   = ", IARC},
        {"     IPC    = ", IPC},  {"     IP29M  = ", IP29M}, {"     IP30M  = ", IP30M},
        {"     IOP1   = ", IOP1}, {"     IOP2   = ", IOP2}};
    for (const auto& [name, value] : args) writeMessage(name + intField(value, 10));
  };
  if (IARA < 1 || IPA < 1 || IPL < 1 || IARC < 1 || IPC < 1 ||
      !(IOP1 == 1 || IOP1 == 11 || IOP1 == -1 || IOP1 == -11) || (IOP2 != 0 && IOP2 != 1))
    return fail(-3);
  Int j = 0;
  bool whole = false;
  if (!loadBlockIndex(ILT, ISE, IP29M, IP30M, j, whole))
    return fail(safe.IERR() < 0 ? -1 : -3);
  // Returns before this point leave IMDILJ as the caller had it.
  IMDILJ = IPL;
  if (!whole) {
    Int block = 0, f = 0;
    PART21(IARA, IPA, kMdi, IPL, kMdi, block, kMa, j, f);
    if (f != 0 || block < 1) return fail(safe.IERR() < 0 ? -1 : -2);
    IMDILJ = block;
  }
  Int f = 0;
  MULT21(IARA, IPA, kMdi, IMDILJ, IARC, IPC, IOP1, f);
  if (f < 0) return fail(-2);
  // The whole of L is the caller's own matrix and is not released here. For a block the lengths
  // come from its own control data: 3 by 2 submatrices give 3·2+2 = 8 words in array 42 and 3+2+9
  // = 14 in array 41.
  if (!whole && IOP2 == 0) {
    std::vector<Int> mdi;
    if (!readMdi(kMdi, IMDILJ, mdi)) return fail(-1);
    const MdiCopy m{mdi.data()};
    RECD03(kMa, m.IPMA(), m.NRP() * m.NCP() + 2);
    RECD03(kMdi, IMDILJ, m.NRP() + m.NCP() + 9);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (trace) writeMessage(" LEAVING MMLJ78");
}

}  // namespace pelmox
