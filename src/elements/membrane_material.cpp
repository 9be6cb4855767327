// Material matrices of membranes and flat shells (see the header).
#include "elements/control_words.hpp"
#include "elements/membrane_material.hpp"

#include <cmath>
#include <string>

#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/incore_products.hpp"
#include "platform/format_engine.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {



}  // namespace

// Afterwards word 1 is 0, and FREF80 refuses material number 0, so ELAS86 returns -3 until a
// driver sets word 1 again.
void resetMatdat() {
  matdat = MATDAT{};
  planeElementData = PlaneElementData{};
}

void ELAS86(Real* D, Real& DELTA, Int IELT, Int ISE, Int IOP, const Real* XG, const Real* YG,
            const Real* ZG, Int4 IWR, Int IPSW, Int& IERR) {
  IERR = 0;
  // Cleared before the first lookup, so a missing or unsupported material leaves D and DELTA zero
  // instead of the previous element's values.
  DELTA = 0.0;
  for (int k = 0; k < 9; ++k) D[k] = 0.0;
  const Int matno = elements::nearestInteger(matdat.word(1));
  auto fail = [&](Int code) {
    IERR = code;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM ELAS86");
    zorvu::traceInt(IWR, "     ERROR FLAG =", IERR);
    const Real v[] = {static_cast<Real>(IELT), static_cast<Real>(ISE), static_cast<Real>(IOP),
                      static_cast<Real>(matno)};
    zorvu::traceReals(IWR, "     IELT, ISE, IOP, MATERIAL:", v);
  };
  if (IPSW >= 5) zorvu::traceLine(IWR, " ENTERING ELAS86");
  Real arr[20] = {};
  Int idtype = 0, e = 0;
  // FREF80 hands a type 19 record on as type 18 with its modulus in arr[1], so plastic materials
  // take the isotropic branch below. A number that is not in the list gives type 0 without an
  // error and ends in the -4 branch.
  FREF80(IELT, 1, matno, 20, arr, idtype, e);
  if (e < 0) return fail(-3);
  auto d = [D](int i, int j) -> Real& { return D[(j - 1) * 3 + i - 1]; };
  const bool strain = IOP != 0;
  if (idtype == 18) {
    const Real E = arr[1], nu = arr[2];
    // With E = 210000 and nu = 0.3, plane stress gives d(1,1) = 230769, d(1,2) = 69231 and d(3,3)
    // = 80769; plane strain gives 282692, 121154 and the same 80769. Plane strain needs nu below
    // 0.5, where 1 - 2 nu reaches zero.
    if (!strain) {
      d(1, 1) = d(2, 2) = E / (1.0 - nu * nu);
      d(1, 2) = d(2, 1) = nu * E / (1.0 - nu * nu);
      d(3, 3) = (1.0 - nu) * E / (1.0 - nu * nu) / 2.0;
    } else {
      d(1, 1) = d(2, 2) = E * (1.0 - nu) / ((1.0 + nu) * (1.0 - 2.0 * nu));
      d(1, 2) = d(2, 1) = nu * d(1, 1) / (1.0 - nu);
      d(3, 3) = E / (2.0 * (1.0 + nu));
    }
    matdat.word(2) = -1.1;
    // Words 3 and 4 are written for isotropic material only; test word 2 before reading them.
    matdat.word(3) = E;
    matdat.word(4) = nu;
    matdat.word(5) = arr[3];
    matdat.word(6) = matdat.word(7) = arr[4];
    matdat.word(9) = matdat.word(10) = arr[5];
    matdat.word(12) = matdat.word(13) = strain ? nu : 0.0;
  } else if (idtype == 24) {
    Real C[9];
    // The record stores six terms of a symmetric matrix; cv mirrors them into the full 3x3.
    const Real c11 = arr[5], c21 = arr[6], c22 = arr[7], c31 = arr[8], c32 = arr[9], c33 = arr[10];
    const Real cv[9] = {c11, c21, c31, c21, c22, c32, c31, c32, c33};
    for (int k = 0; k < 9; ++k) C[k] = cv[k];
    matdat.word(2) = 1.1;
    matdat.word(5) = arr[4];
    matdat.word(6) = arr[13];
    matdat.word(7) = arr[14];
    matdat.word(9) = arr[15];
    matdat.word(10) = arr[16];
    matdat.word(12) = strain ? arr[11] : 0.0;
    matdat.word(13) = strain ? arr[12] : 0.0;
    Real T[9];
    DIRC30(T, XG, YG, ZG, IWR, e);
    if (e < 0) return fail(-5);
    const Real Q[3] = {arr[1], arr[2], arr[3]};
    // Q is projected on the element's x and y axes and its normal part dropped; only the direction
    // of the result matters, not its length.
    const Real qx = T[0] * Q[0] + T[3] * Q[1] + T[6] * Q[2];
    const Real qy = T[1] * Q[0] + T[4] * Q[1] + T[7] * Q[2];
    const Real pi = 4.0 * std::atan(1.0);
    Real theta = 0.0;
    // atan covers only -pi/2 to pi/2, so the signs of qx and qy pick the quadrant and theta ends
    // in 0 to 2 pi. For qx = -1, qy = 1 it is -pi/4 + pi = 3 pi/4; for qx = 1, qy = -1 it is 7
    // pi/4.
    if (qx != 0.0) {
      theta = std::atan(qy / qx);
      if (qx < 0.0)
        theta += pi;
      else if (qy < 0.0)
        theta += 2.0 * pi;
    } else if (qy > 0.0) {
      theta = pi / 2.0;
    } else if (qy < 0.0) {
      theta = 1.5 * pi;
    } else {
      IERR = -2;
      const char* lines[3] = {" *** ERROR in input on T-file ",
                              "     The vector Q in the MORSMEL record is perpendicular to the element plane.",
                              "     (The Q-vector is used for definition of direction for the anisotropic material.)"};
      // The 4 counts the three text lines and the material number line written below; change them
      // together.
      CHGLIN(4);
      for (const char* l : lines) {
        WRLINE(std::string_view(l));
        zorvu::traceLine(IWR, l);
      }
      const std::string label("     The material number is");
      const FmtItem items[] = {FmtItem(label), FmtItem(matno)};
      WRLINE(std::string_view(zorvu::formatLine("(A,I8)", items)));
      return fail(-2);
    }
    Real mtr[4] = {};
    Int ipdat = 0;
    EREF80(IELT, ISE, 70, 4, mtr, ipdat, e);
    if (e < 0) return fail(-3);
    // The element's own record adds a further rotation, given in degrees in its second word; an
    // element without a record keeps theta alone.
    const Real beta = ipdat > 0 ? mtr[1] * pi / 180.0 : 0.0;
    DELTA = theta + beta;
    Real P[9];
    PLRT30(DELTA, P);
    MCON11(P, C, D, 3, 3, e);
    if (e != 0) return fail(-1);
  } else {
    // This return bypasses fail, so the caller gets the code but no trace lines are printed.
    IERR = -4;
    return;
  }
  if (IPSW >= 6) {
    zorvu::traceReals(IWR, "     D:", {D, 9});
    zorvu::traceReals(IWR, "     DELTA:", {&DELTA, 1});
  }
  if (IPSW >= 5) zorvu::traceLine(IWR, " LEAVING ELAS86");
}

void EREF80(Int IELT, Int ISE, Int IGROUP, Int NARR, std::span<Real> ARR, Int& IPDAT, Int& IERR) {
  IERR = 0;
  IPDAT = 0;
  auto fail = [&](Int code) {
    IERR = code;
    zorvu::traceLine(safe.IW(), " *** ERROR RETURN FROM EREF80");
    zorvu::traceInt(safe.IW(), "     ERROR FLAG =", IERR);
  };
  if (IGROUP < 69 || IGROUP > 71) return fail(-2);
  bool failed = false;
  const Int p1 = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int p57 = elements::readControlWord(12, p1 + 56, failed);
  const Int p64 = elements::readControlWord(12, p1 + 63, failed);
  // The group directory has three words a group, the file first and the record count third: group
  // 70 reads offsets 207 and 209 from p57.
  const Int file = elements::readControlWord(57, p57 + 3 * IGROUP - 3, failed);
  const Int count = elements::readControlWord(57, p57 + 3 * IGROUP - 1, failed);
  if (failed) return fail(-1);
  if (count <= 0) return;
  IPDAT = elements::readControlWord(64, p64 + ISE - 1, failed);
  if (failed) return fail(-1);
  if (IPDAT <= 0) {
    IPDAT = 0;
    return;
  }
  Real length = 0.0;
  // The record's length sits in the word just before its address.
  Int ip = IPDAT - 1;
  MARD02(file, ip, 1, &length);
  if (safe.IERR() < 0) return fail(-1);
  const Int n = elements::nearestInteger(length);
  // A record that is too long is refused here, whereas FREF80 cuts it to the capacity. A length of
  // 0 is accepted and leaves ARR as the caller set it.
  if (n < 0 || n > NARR || n > static_cast<Int>(ARR.size())) return fail(-3);
  ip = IPDAT;
  if (n > 0) MARD02(file, ip, n, ARR.data());
  if (safe.IERR() < 0) return fail(-1);
}

// Follows the same superelement address as EREF80, then reads one word per element from array 76,
// with ISE counted from 1. A failed read prints nothing here.
Int EXEN86(Int IELT, Int ISE) {
  bool failed = false;
  const Int p1 = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int p76 = elements::readControlWord(12, p1 + 75, failed);
  const Int v = elements::readControlWord(76, p76 + ISE - 1, failed);
  return failed ? 0 : v;
}

}  // namespace pelmox
