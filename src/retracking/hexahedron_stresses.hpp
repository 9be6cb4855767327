// Stresses of the hexahedra in the retracking: SVLH78 for the 8-node LHEX (type 21, with its
// condensed incompatible modes) and SVHI78 for the 20-node IHEX (type 20). For every result
// column of the element's displacement matrix each routine gives SIGX, SIGY, SIGZ, TAUXY,
// TAUXZ, TAUYZ in superelement axes at the element's stress points (a Gauss grid, 2 by 2 by 2
// unless a GELSTRP record chooses another), prints them and writes one RDPOINTS record and an
// RVSTRESS record per result case.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "elements/membrane_material.hpp"
#include "platform/types.hpp"
#include "retracking/element_record_streams.hpp"
#include "retracking/stress_frame.hpp"

namespace pelmox {

// Stresses of LHEX ISE of superelement IELT (arguments as every stress routine: IPRINT > 1
// prints, ISTOR > 0 stores, IPMPAC the element list in array 66, GELM(NGELM), IPMRES the result
// cases in array 80, ILOOP up to 4 "DDVECTOR" else "LOADCASE"). IERR 0, positive the default
// points used; -1 data handling, -2 GELM of another element or a node outside the node table,
// -3 IBLO80, DMAT86, LHEX31, LHEX32, DPOI74 or VSTR74, -6 matrices that do not agree, -7 the
// values of a column do not fit the element's freedoms, -25 control data beyond NIWORK, -65
// freedoms outside 24..48.
// SVLH78 forms only the condensation matrices of the element (lhexCondensation), not its whole
// stiffness, unless LHEX31 traces (IPSW03 2 or more) or fails; tests turn this off to compare.
inline bool lhexStressesCondenseOnly = true;
void SVLH78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);

// SVLH78 of a run of coming LHEX elements: the calling thread reads each element's inputs
// ahead (lhexStressReadAhead, with the unit writes held), the run's threads form the
// condensation, the stresses and the print lines of every element (lhexStressCompute, each
// exactly as SVLH78 does), and the calling thread then prints and stores them in the element
// order (lhexStressWrite), giving SVLH78's flag. An element whose reads wrote anything or
// failed, or whose kernels would fail, is done by SVLH78 itself at its turn (PLAIN). Only for
// elements without a GELSTRP choice, with the traces of the stress routines, the kernels and
// the matrix library off and condensation-only stresses (lhexStressesCondenseOnly); tests turn
// it off to compare.
inline bool lhexStressWindow = true;
// Elements a half of the window holds (tests shorten it to cross its ends).
inline Int lhexStressWindowLength = 256;
struct LhexStressJob {
  StressCall c;  // its GELM is gelm's
  std::array<Real, kGelmWords> gelm{};
  bool plain = false;
  StressFrameElement e;
  Real D[36] = {};
  Int nip = 2, nres = 0, IW = 0;
  MATDAT before, after;  // /MATDAT/ before and after the element's DMAT86
  std::vector<Real> disg, epsoi, sigoi;  // 24, 48 and 48 per result column
  std::vector<Int> state;                // the initial-state flag of each column
  std::array<Real, 24 * 9> A1{};
  std::array<Real, 81> A2{};
  std::vector<Real> sig, xs, ys, zs;  // 48, 8, 8, 8 per column
  std::vector<std::string> lines;     // 8 per column when printed
};
// Whether the element in GELM may go through the window (no GELSTRP choice).
bool lhexStressWindowElement(const Real* GELM, Int NGELM);
// Reads the element's inputs as SVLH78 does (its call C pointing at its GELM): false when a read
// fails (the caller marks it PLAIN). /MATDAT/ before and after are kept.
bool lhexStressReadAhead(LhexStressJob& job);
// The condensation, stresses and print lines of a job that is not PLAIN (any thread); a kernel
// that would fail makes it PLAIN.
void lhexStressCompute(LhexStressJob& job);
// Prints and stores the job's stresses as SVLH78 does and gives its flag; a PLAIN job calls
// SVLH78 (with /MATDAT/ as before its reads).
Int lhexStressWrite(LhexStressJob& job);

// The same for IHEX (freedoms 60..120; -3 also GETP80; -5 more than 4 points a direction).
void SVHI78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);

}  // namespace pelmox
