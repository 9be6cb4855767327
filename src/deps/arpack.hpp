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
}
