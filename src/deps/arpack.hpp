// Declarations of ARPACK's symmetric implicitly restarted Lanczos routines (Fortran ABI).
#pragma once
#include <cstddef>

extern "C" {
void dsaupd_(int* ido, const char* bmat, const int* n, const char* which, const int* nev,
             const double* tol, double* resid, const int* ncv, double* v, const int* ldv,
             int* iparam, int* ipntr, double* workd, double* workl, const int* lworkl, int* info,
             std::size_t, std::size_t);
void dseupd_(const int* rvec, const char* howmny, const int* select, double* d, double* z,
             const int* ldz, const double* sigma, const char* bmat, const int* n,
             const char* which, const int* nev, const double* tol, double* resid,
             const int* ncv, double* v, const int* ldv, int* iparam, int* ipntr, double* workd,
             double* workl, const int* lworkl, int* info, std::size_t, std::size_t,
             std::size_t);

// ARPACK's trace block (common /debug/): the Fortran unit of its trace lines, the digits of
// its vector prints and the message level of every routine.
struct ArpackDebugBlock {
  int logfil, ndigit, mgetv0;
  int msaupd, msaup2, msaitr, mseigt, msapps, msgets, mseupd;
  int mnaupd, mnaup2, mnaitr, mneigh, mnapps, mngets, mneupd;
  int mcaupd, mcaup2, mcaitr, mceigh, mcapps, mcgets, mceupd;
};
extern ArpackDebugBlock debug_;
}
