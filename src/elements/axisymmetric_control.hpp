// /AXMA/: the axisymmetric control of a run, set up from the AXSY command before the reduction
// and read by the processing phase, the axisymmetric reduction steps and the ring elements,
// which are computed one Fourier harmonic at a time.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

struct AXMA {
  Int NFH = 0;  // current Fourier harmonic
  Int LD = 0;
  Int IHARM = 0;   // count of harmonic passes
  Int NWAXSY = 0;  // words of the AXSY command (above 0: axisymmetric model)
  Int IPRT = 0;    // print switch
  Int NSTPC = 0;
  Int IZERO = 0;
  Int NFF = 0;  // first harmonic of the loop
  Int NFL = 0;  // last harmonic
  Int NFS = 0;  // step
  Int IPN = 0;
};
inline AXMA axma;
// Clears /AXMA/.
void resetAxma();

}  // namespace pelmox
