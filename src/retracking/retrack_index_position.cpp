// Position of a subelement in the retrack index: one step per level, each counting children
// over the run-length coded entries of the node reached so far.
#include "retracking/retrack_index_position.hpp"

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {

Int IMAR78(Int IELT, Int N, const Int* PATH, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM IMAR78 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    return Int(0);
  };
  const Int b = ICDR00(12, mplcdStart(IELT) + retrackArray::MNSA - 1);
  if (safe.IERR() < 0) return fail(-1);
  Int f = 1;
  for (Int i = 0; i < N; ++i) {
    const Int v = PATH[i];
    const Int g = tableWord(retrackArray::MNSA, b, f), s = tableWord(retrackArray::MPC, b, f);
    if (safe.IERR() < 0) return fail(-1);
    if (v <= 0 || v > g) return fail(-2);
    Int e = v, ioff = 0;
    SRUN70(b, s, e, ioff);
    if (safe.IERR() < 0) return fail(-1);
    f = s + e - 1;
  }
  return f;
}

}  // namespace pelmox
