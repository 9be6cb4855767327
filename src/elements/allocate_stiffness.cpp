// ALLK83: at most 27 partitions of MAXSUB rows, the last one the remainder.
#include "elements/allocate_stiffness.hpp"

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/incore_to_supermatrix.hpp"

namespace pelmox {

void ALLK83(Int IELT, const Real* A, Int N, Int IFILE, Int* IWK, Real* WSUB, Int& IERR) {
  IERR = 0;
  if (safe.IPSW03() > 0)
    writeMessage(" ENTERING ALLK83 FOR ELEMENT TYPE NUMBER" + intField(IELT, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM ALLK83 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 3));
  };
  constexpr Int kMostPartitions = 27;
  const Int maxsub = safe.MAXSUB();
  if (N < 1 || maxsub < 1) return fail(-3);
  const Int np = (N - 1) / maxsub + 1;
  if (np > kMostPartitions) return fail(-3);
  std::vector<Int> starts;
  for (Int s = 1; s <= N; s += maxsub) starts.push_back(s);
  starts.push_back(N + 1);
  Int ncp = -1, ip41 = 0, ip42 = 0;
  MRIT82(Int{4}, np, ncp, starts.data(), IFILE, 41, 42, ip41, ip42, A, IWK, WSUB,
         safe.IPSW03(), IERR);
  if (IERR != 0) return fail(IERR);
  Int word = safe.NMPCD() * (IELT - 1) + mpcdWord::IPMDIK;
  SCDW00(kMpcdArray, word, ip41);
  if (safe.IERR() < 0) return fail(-2);
}

}  // namespace pelmox
