// DELM86: material records by reference type 1; the element's angles come from its MTRSEL record
// (data group 71) through the direct index. Blocks of MORSSEL are 21 words from word 7, the
// block's angle its second word.
#include "elements/shell_material.hpp"

#include <algorithm>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/property_lookup.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/solid_material.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {
constexpr Int kMisosel = 18, kMorssel = 25, kMtrsel = 71;
constexpr Real kIsotropic = static_cast<Real>(-1.1f);
constexpr Real kWithoutAngles = static_cast<Real>(0.1f);
}  // namespace

void DELM86(std::span<Real> EL, Int& NL, Int IELT, Int ISE, Int IWR, Int IPSW, Int& IERR) {
  const Int matno = nearestInt(matdat.word(1));
  const auto nel = static_cast<Int>(EL.size());
  if (IPSW > 4) {
    writeUnitLine(IWR, " ENTERING SUBROUTINE DELM86");
    writeUnitLine(IWR, "     IELT  =" + intField(IELT, 8) + " ISE   =" + intField(ISE, 8) +
                           " MATNO =" + intField(matno, 8));
  }
  // A line of the user's message, on the print file and, when BOTH, on IWR as well.
  auto user = [&](const std::string& text) {
    WRLINE(std::string_view(text));
    PRTTXT(static_cast<int>(IWR), text);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    materialErrorBlock("DELM86", IERR, IELT, ISE, matno, IWR, IPSW);
  };
  IERR = 0;
  Int idtype = 0, e = 0;
  const Int narr = std::min(kShellMaterialWords, nel);
  if (narr < 6) return fail(-5);
  FREF80(IELT, 1, matno, narr, EL.first(static_cast<std::size_t>(narr)), idtype, e);
  if (e < 0) return fail(-1);
  Int used = 6;
  if (idtype == kMisosel) {
    NL = 1;
    matdat.word(2) = kIsotropic;
    matdat.word(3) = EL[1];
    matdat.word(4) = EL[2];
    matdat.word(5) = EL[3];
    matdat.word(6) = matdat.word(7) = EL[4];
    matdat.word(9) = matdat.word(10) = EL[5];
  } else if (idtype == kMorssel) {
    matdat.word(5) = EL[4];
    NL = nearestInt(EL[5]);
    // The blocks and the NL+3 angle words must lie in EL and the blocks in the fetched record.
    if (NL < 1 || 21 * NL + 6 > narr || 22 * NL + 9 > nel) return fail(-5);
    used = 21 * NL + 6;
    if (nearestInt(matdat.word(2)) > 0) {
      Int ipdat = 0;
      auto angles = EL.subspan(static_cast<std::size_t>(21 * NL + 6),
                               static_cast<std::size_t>(NL + 3));
      EREF80(IELT, ISE, kMtrsel, NL + 3, angles, ipdat, e);
      if (e < 0) return fail(-3);
      if (ipdat == 0) {
        matdat.word(2) = kWithoutAngles;
      } else {
        const Real base = angles[1];
        const Int count = nearestInt(angles[2]);
        if (count != NL && count != 0) return fail(-4);
        for (Int k = 1; k <= NL; ++k) {
          Real& block = EL[static_cast<std::size_t>(8 + 21 * (k - 1) - 1)];
          block += base;
          if (count == NL) block += angles[static_cast<std::size_t>(2 + k)];
        }
        used = 22 * NL + 9;
      }
    }
  } else {
    const Int user_no = EXEN86(IELT, ISE);
    CHGLIN(1);
    user(" *** ERROR *** in Input Interface File");
    if (idtype > 0) {
      user("     Wrong material is defined for shell element no." + intField(user_no, 8));
      user("     Material must be linear SHELL material (MISOSEL or MORSSEL)");
    } else {
      user("     Material is not defined for shell element no." + intField(user_no, 8));
    }
    return fail(-2);
  }
  if (IPSW > 5) {
    writeUnitLine(IWR, "     EL-ARRAY: ");
    PRM630(EL.data(), 1, used, IWR);
  }
  if (IPSW > 4) writeUnitLine(IWR, " LEAVING SUBROUTINE DELM86");
}

}  // namespace pelmox
