// Results generation driver: RESP91 walks the retrack sets of a superelement and, for every case
// still marked for generation, recovers and prints displacements, checks equilibrium, prints
// reactions, element stresses and forces, writes result and sum records, and at the end of each
// retracking branch stores the results on the results file. MWAR78 mutes the counted element
// warnings for a retracking pass.
#pragma once
#include <array>
#include <functional>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// What the harmonic loop keeps for the retracking of an axisymmetric structure: the load
// pointer of the harmonic case (0: none), the result pointer of the first harmonic pass and the
// retracking control record of the harmonic case.
struct HarmonicRetrackStore {
  Int IPL = 0;
  Int IPFP = 0;
  std::array<Int, 16> MACF{};
};
inline HarmonicRetrackStore harmonicRetrackStore;

// The driver's values kept between calls: the superelement of the last case and the result
// pointer of the last case for which the PAC list was built.
struct ResultsDriverState {
  Int IELT = 0;
  Int IPFP = 0;
};
inline ResultsDriverState resultsDriverState;
// When set, RESP91 hands each step that produces results (PRID78, MPAC78, EQUI78, PRIR78,
// PRIG78, GORF79, GORF78, RSUM74, HWBO74, RELD78, PRIW78, PRIS78, PRIF78, the first-case records
// IIFS74, STRN74, PRER74, RSUP74, RESC74, BLOC74, and RINI74, RFIL74, RMAC78) to this script
// (step name, superelement) instead, which answers the step's flag; tests follow the driver's
// decisions through it. Empty: the routines run.
inline std::function<Int(std::string_view, Int)> resp91StepScript;
// Clears the harmonic store and the driver's kept values.
void resetResultsDriver();

// Generates the results of superelement IELTS: branches IPMPAI.. (NAR of them; IPMPAI 0 no
// branch list), print option IPRINT (-1 no reactions and sums, above 3 also higher levels),
// store option ISTORE (negative: print only), equilibrium option IEQUI (1 first level only, 2
// every level). IERR 0 (warnings of the steps leave 0), -1 data handling, -2 ITER78, MARI70 or a
// hierarchy step of the structure scan, -3 a step failed seriously (its block printed), -11
// GETP80, -12 NONCHK, -14 a named variable of a split run.
void RESP91(Int IELTS, Int IPMPAI, Int NAR, Int IPRINT, Int ISTORE, Int IEQUI, Int& IERR);

// Sets all 50 element warning counters to 30, above the print limit, so that the stress
// routines of a retracking pass print none of the counted warnings again.
void MWAR78();

}  // namespace pelmox
