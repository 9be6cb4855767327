// /AXMA/: the axisymmetric control of a run, set up from the AXSY command before the reduction
// (AXCA80) and read by the processing phase, the axisymmetric reduction steps, the ring
// elements, which are computed one Fourier harmonic at a time, and the retracking's result
// steps. It lives on the elements' floor, the lowest that reads it, so that the element kernels
// and the retracking share the one record. IKEEP, the keep-marks flag of the result steps, is
// set by AXCA80 when axisymmetric data and the structure's control descriptor exist.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

struct AXMA {
  Int NFH = 0;  // current Fourier harmonic
  Int LD = 0;
  Int IHARM = 0;   // count of harmonic passes
  Int NWAXSY = 0;  // words of the AXSY command (above 0: axisymmetric model)
  Int IPRT = 1;    // 1 in the pass that prints (the last)
  Int NSTPC = 1;   // stations round the circumference
  Int IZERO = 0;
  Int NFF = 0;  // first harmonic of the loop
  Int NFL = 0;  // last harmonic
  Int NFS = 0;  // step
  Int IPN = 0;    // word address of the point reactions on the reaction file
  Int IKEEP = 0;  // 1: the result steps keep their request marks (every pass treats every case)
};
inline AXMA axma;
// Sets /AXMA/ to the values of a run without harmonics: NWAXSY 0, IPRT 1, NSTPC 1, the rest 0.
void resetAxma();

}  // namespace pelmox
