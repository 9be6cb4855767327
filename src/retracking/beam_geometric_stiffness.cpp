// FBES79 (see the header). The beam's element number e comes from the superelement's element
// list (MPLCD slot 14, array 14); the kernel works in global axes, so its matrix goes to the
// element's matrices unchanged. Both ways of storing it are local here: the stiffness gains
// K_G block by block in place, the buckling matrix -K_G is written as a new supermatrix of
// at most 5 partitions of MAXSUB rows.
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
#include "matrix/incore_to_supermatrix.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

constexpr Int kOrder = 12;            // freedoms of a two-node beam
constexpr Int kMinimumRecord = 35;    // words of a BEAS data record
constexpr Int kSymmetricType = 4;

Int entryWordAddress(Int e, Int w) { return safe.NMPCD() * (e - 1) + w; }

// Adds the symmetric kOrder x kOrder matrix A to the symmetric stiffness supermatrix of element
// e (entry word 6), submatrix by submatrix in place. False when e has no symmetric stiffness or
// a transfer fails.
bool addBeamGeometricToStiffness(Int e, Real* A) {
  const Int ipmdi = ICDR00(kMpcdArray, entryWordAddress(e, mpcdWord::IPMDIK));
  if (safe.IERR() < 0 || ipmdi < 1) return false;
  const Int type = ICDR00(41, ipmdi + 2);
  if (safe.IERR() < 0 || type != kSymmetricType) return false;
  std::array<Real, kOrder * kOrder> wsub{};
  Int f = 0;
  TRAM82(A, 41, ipmdi, 1, 1, kOrder, kOrder, wsub, 2, f);
  return f >= 0 && safe.IERR() >= 0;
}

// Writes A (kOrder x kOrder, symmetric) as a new symmetric supermatrix on IFILE and names it in
// word 12 of element e's entry, releasing the matrix that the word named before (a repeated
// pass must not leave the old one behind). False when MAXSUB gives more than 5 partitions or
// the data handling fails.
bool storeBeamGeometricMatrix(Int e, Int IFILE, const Real* A) {
  constexpr Int kMostPartitions = 5;
  const Int maxsub = safe.MAXSUB();
  if (maxsub < 1) return false;
  const Int np = (kOrder - 1) / maxsub + 1;
  if (np > kMostPartitions) return false;
  std::array<Int, kMostPartitions + 1> starts{};
  for (Int k = 0; k < np; ++k) starts[static_cast<std::size_t>(k)] = 1 + k * maxsub;
  starts[static_cast<std::size_t>(np)] = kOrder + 1;
  const Int old = ICDR00(kMpcdArray, entryWordAddress(e, mpcdWord::IPMDIG));
  if (safe.IERR() < 0) return false;
  if (old > 0) {
    RESM03(41, old);
    if (safe.IERR() < 0) return false;
  }
  std::array<Int, 512> iwk{};
  std::array<Real, 512> wsub{};
  Int ncp = -1, ip41 = 0, ip42 = 0, f = 0;
  MRIT82(kSymmetricType, np, ncp, starts.data(), IFILE, 41, 42, ip41, ip42, A, iwk.data(),
         wsub.data(), safe.IPSW03(), f);
  if (f != 0 || safe.IERR() < 0) return false;
  Int word = entryWordAddress(e, mpcdWord::IPMDIG);
  SCDW00(kMpcdArray, word, ip41);
  return safe.IERR() >= 0;
}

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
  if (IFILE < 1) {
    if (!addBeamGeometricToStiffness(e, ekg.data())) return fail(-2);
  } else {
    for (Real& v : ekg) v = -v;
    if (!storeBeamGeometricMatrix(e, IFILE, ekg.data())) return fail(-2);
  }
  if (trace >= 3) writeMessage("LEAVING FBES79");
}

}  // namespace pelmox
