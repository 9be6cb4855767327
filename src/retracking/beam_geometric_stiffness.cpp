// FBES79 (see the header). The beam's element number e comes from the superelement's element
// list (MPLCD slot 14, array 14); the kernel works in global axes, so its matrix goes to the
// element's matrices unchanged, through the shells' and beams' common way of storing it.
#include "retracking/beam_geometric_stiffness.hpp"

#include <array>
#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/beam_geometric_stiffness.hpp"
#include "retracking/geometric_stiffness.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

constexpr Int kOrder = 12;            // freedoms of a two-node beam
constexpr Int kMinimumRecord = 35;    // words of a BEAS data record

}  // namespace

void FBES79(Int IELT, Int ISE, const Real* EC, Int NEC, const Real* STFO, Int IFILE, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW07();
  auto inputs = [&] {
    writeMessage("WITH INPUT PARAMETERS:");
    writeMessage("IELT =" + seField(IELT, 8) + " ISE =" + seField(ISE, 8) + " NEC =" +
                 seField(NEC, 8));
    if (NEC > 0) PRRM30(EC, NEC, 1, "EC", ISE);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM FBES79");
    writeMessage("     ERROR FLAG =" + seField(IERR, 5));
    inputs();
  };
  if (trace >= 3) writeMessage("ENTERING FBES79");
  if (trace >= 4) {
    inputs();
    PRRM30(STFO, 2, 1, "STFO", ISE);
  }
  if (NEC < kMinimumRecord) return fail(-1);
  const Int ipmplc = elementEntryWord(IELT, mpcdWord::IPMPLC);
  const Int list = ipmplc > 0 ? ICDR00(kMplcdArray, ipmplc + 13) : 0;
  const Int e = list > 0 ? ICDR00(14, list + ISE - 1) : 0;
  if (safe.IERR() < 0 || e < 1) return fail(-1);

  std::array<Real, kOrder * kOrder> ekg{};
  BEAS36(ekg.data(), EC + 2, EC + 5, EC + 8, EC + 14, EC + 20, EC + 22, EC + 24, STFO, ISE,
         safe.IW(), safe.IPSW03());
  if (trace >= 4) PRRM30(ekg.data(), kOrder, kOrder, " EKG", ISE);
  if (applyGeometricStiffness(e, IFILE, ekg.data(), kOrder) < 0) return fail(-2);
  if (trace >= 3) writeMessage("LEAVING FBES79");
}

}  // namespace pelmox
