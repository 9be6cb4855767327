// GTHI80: thickness records are GELTH (record type 9) under reference type 6; word 2 is the
// thickness. Data errors go to the print file and their first line also to IW.
#include "elements/element_thickness.hpp"

#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/property_lookup.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {
constexpr Int kThicknessReference = 6;
constexpr Int kGelth = 9;
}  // namespace

// Finds the geometry reference in GELM, turns it into one or NNOD GELTH lookups through FREF80 and
// copies word 2 of each record to THICK. ARR is scratch space, overwritten by each lookup. IGEOPT
// is set as soon as GELM is known to be long enough, so it also holds the reference when a later
// step fails.
void GTHI80(Int IELT, const Real* GELM, Int NGELM, Real* ARR, Int NARR, Int NNOD, Real* THICK,
            Int& IGEOPT, Int& IERR) {
  const bool trace = safe.IPSW08() >= 3;
  auto parameters = [&]() {
    writeMessage("     IELT =" + intField(IELT, 8) + " NGELM =" + intField(NGELM, 6) +
                 " NARR =" + intField(NARR, 6) + " NNOD =" + intField(NNOD, 4));
  };
  if (trace) {
    writeMessage(" ENTERING GTHI80");
    parameters();
  }
  const Int iex = NGELM >= 1 ? nearestInt(GELM[0]) : 0;
  auto userLine = [&](std::string_view second, bool secondOnIw) {
    CHGLIN(1);
    const std::string first = " *** ERROR in Input Interface File for element" + intField(iex, 7);
    WRLINE(std::string_view(first));
    writeMessage(first);
    WRLINE(second);
    if (secondOnIw) writeMessage(second);
  };
  // Declared ahead of fail because the -4 report prints the record type that the last lookup
  // returned.
  Int idtype = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    if (flag == -3) userLine("     Thickness data is not connected to the element.", false);
    if (flag == -4) {
      userLine("     GELTH record for element thickness was not found.", true);
      writeMessage("     IDTYPE FROM FREF80 =" + intField(idtype, 4));
    }
    if (flag == -5) userLine("     Thickness is zero or less than zero.", false);
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM GTHI80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    parameters();
    if (GELM != nullptr && NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", iex);
  };
  IERR = 0;
  if (NNOD < 1 || NARR < 4 || GELM == nullptr) return fail(-6);
  // Integer division moves the reference word by four for each further group of four nodes: NNOD 3
  // or 4 gives L = 0 and word 17, NNOD 8 gives L = 4 and word 21.
  const Int L = 4 * ((NNOD - 1) / 4);
  if (L + 17 > NGELM) return fail(-6);
  IGEOPT = nearestInt(GELM[L + 16]);
  // Thickness of the GELTH record REFNO, or false after the failure report.
  auto fetch = [&](Int refno, Real& t) {
    Int e = 0;
    FREF80(IELT, kThicknessReference, refno, NARR, std::span<Real>(ARR, static_cast<std::size_t>(NARR)),
           idtype, e);
    // A failed lookup and a record of another type share flag -4; the printed IDTYPE helps to tell
    // them apart.
    if (e < 0 || idtype != kGelth) {
      fail(-4);
      return false;
    }
    t = ARR[1];
    // Written as a negated comparison so that a NaN thickness is refused as well.
    if (!(t > 0.0)) {
      fail(-5);
      return false;
    }
    return true;
  };
  if (IGEOPT == 0 || IGEOPT < -1) return fail(-3);
  if (IGEOPT >= 1) {
    Real t = 0.0;
    if (!fetch(IGEOPT, t)) return;
    for (Int i = 0; i < NNOD; ++i) THICK[i] = t;
  } else {
    // Reference -1: the node references are words L+21 to L+20+NNOD, so NNOD = 8 needs 32 words. A
    // failure at a later node leaves the earlier THICK values written.
    if (L + 20 + NNOD > NGELM) return fail(-6);
    for (Int i = 0; i < NNOD; ++i)
      if (!fetch(nearestInt(GELM[L + 20 + i]), THICK[i])) return;
  }
  if (trace) {
    PRRM30(THICK, 1, NNOD, "THICK", iex);
    writeMessage(" LEAVING GTHI80");
  }
}

}  // namespace pelmox
