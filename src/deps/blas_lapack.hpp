// Declarations of the Fortran BLAS and LAPACK routines the program calls (OpenBLAS/LAPACK),
// with 32-bit integer arguments and hidden character lengths as the Fortran ABI passes them.
#pragma once
#include <cstddef>

extern "C" {
// Level 3
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b,
            const int* ldb, const double* beta, double* c, const int* ldc, std::size_t,
            std::size_t);
// Complex triangular solve with several right-hand sides; complex arrays as interleaved pairs.
void ztrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b, const int* ldb,
            std::size_t, std::size_t, std::size_t, std::size_t);
void dsymm_(const char* side, const char* uplo, const int* m, const int* n, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc, std::size_t, std::size_t);
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* beta, double* c,
            const int* ldc, std::size_t, std::size_t);
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag,
            const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            double* b, const int* ldb, std::size_t, std::size_t, std::size_t, std::size_t);
// Level 2
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
            const int* lda, const double* x, const int* incx, const double* beta, double* y,
            const int* incy, std::size_t);
void dsymv_(const char* uplo, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy,
            std::size_t);
void dtrsv_(const char* uplo, const char* trans, const char* diag, const int* n, const double* a,
            const int* lda, double* x, const int* incx, std::size_t, std::size_t, std::size_t);
// OpenBLAS's drivers behind dtrsv_ (lower triangle; N or T; unit U or stored diagonal N), which
// dtrsv_ calls with a work buffer it takes from, and gives back to, OpenBLAS's buffer table
// under one process-wide lock, two lockings per call. Weak: null where the BLAS has no such
// drivers. Arguments as OpenBLAS's own integers (64-bit), unit stride, BUFFER the work buffer.
int dtrsv_NLN(long m, const double* a, long lda, double* b, long incb, void* buffer) __attribute__((weak));
int dtrsv_NLU(long m, const double* a, long lda, double* b, long incb, void* buffer) __attribute__((weak));
int dtrsv_TLN(long m, const double* a, long lda, double* b, long incb, void* buffer) __attribute__((weak));
int dtrsv_TLU(long m, const double* a, long lda, double* b, long incb, void* buffer) __attribute__((weak));
void dger_(const int* m, const int* n, const double* alpha, const double* x, const int* incx,
           const double* y, const int* incy, double* a, const int* lda);
// Level 1
void dcopy_(const int* n, const double* x, const int* incx, double* y, const int* incy);
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
void daxpy_(const int* n, const double* alpha, const double* x, const int* incx, double* y,
            const int* incy);
void dscal_(const int* n, const double* alpha, double* x, const int* incx);
double dnrm2_(const int* n, const double* x, const int* incx);
double dasum_(const int* n, const double* x, const int* incx);
int idamax_(const int* n, const double* x, const int* incx);
void dswap_(const int* n, double* x, const int* incx, double* y, const int* incy);
// LAPACK
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t);
// Symmetric positive definite tridiagonal: factorisation and solve.
void dpttrf_(const int* n, double* d, double* e, int* info);
void dpttrs_(const int* n, const int* nrhs, const double* d, const double* e, double* b,
             const int* ldb, int* info);
void dpotf2_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t);
void dposv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda,
            double* b, const int* ldb, int* info, std::size_t);
void dsysv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda,
            int* ipiv, double* b, const int* ldb, double* work, const int* lwork, int* info,
            std::size_t);
void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda,
             double* b, const int* ldb, int* info, std::size_t);
void dpotri_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t);
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
            double* w, double* work, const int* lwork, int* info, std::size_t, std::size_t);
void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a,
            const int* lda, double* b, const int* ldb, double* w, double* work, const int* lwork,
            int* info, std::size_t, std::size_t);
void dsygst_(const int* itype, const char* uplo, const int* n, double* a, const int* lda,
             const double* b, const int* ldb, int* info, std::size_t);
void dsyevd_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
             double* w, double* work, const int* lwork, int* iwork, const int* liwork, int* info,
             std::size_t, std::size_t);
double dlamch_(const char* cmach, std::size_t);
// Householder reduction of a symmetric matrix to tridiagonal form.
void dsytrd_(const char* uplo, const int* n, double* a, const int* lda, double* d, double* e,
             double* tau, double* work, const int* lwork, int* info, std::size_t);
// Eigenvalues of a symmetric tridiagonal matrix by bisection (RANGE A, V or I; ORDER B or E).
void dstebz_(const char* range, const char* order, const int* n, const double* vl,
             const double* vu, const int* il, const int* iu, const double* abstol,
             const double* d, const double* e, int* m, int* nsplit, double* w, int* iblock,
             int* isplit, double* work, int* iwork, int* info, std::size_t, std::size_t);
// Selected eigenpairs of a symmetric-definite pencil A x = lambda B x.
void dsbev_(const char* jobz, const char* uplo, const int* n, const int* kd, double* ab,
            const int* ldab, double* w, double* z, const int* ldz, double* work, int* info,
            std::size_t, std::size_t);
void dsbevx_(const char* jobz, const char* range, const char* uplo, const int* n, const int* kd,
             double* ab, const int* ldab, double* q, const int* ldq, const double* vl,
             const double* vu, const int* il, const int* iu, const double* abstol, int* m,
             double* w, double* z, const int* ldz, double* work, int* iwork, int* ifail,
             int* info, std::size_t, std::size_t, std::size_t);
void dgbsv_(const int* n, const int* kl, const int* ku, const int* nrhs, double* ab,
            const int* ldab, int* ipiv, double* b, const int* ldb, int* info);
void dsytrf_(const char* uplo, const int* n, double* a, const int* lda, int* ipiv, double* work,
             const int* lwork, int* info, std::size_t);
void dgeqrf_(const int* m, const int* n, double* a, const int* lda, double* tau, double* work,
             const int* lwork, int* info);
void dsygvx_(const int* itype, const char* jobz, const char* range, const char* uplo,
             const int* n, double* a, const int* lda, double* b, const int* ldb,
             const double* vl, const double* vu, const int* il, const int* iu,
             const double* abstol, int* m, double* w, double* z, const int* ldz, double* work,
             const int* lwork, int* iwork, int* ifail, int* info, std::size_t, std::size_t,
             std::size_t);
void dlasrt_(const char* id, const int* n, double* d, int* info, std::size_t);
void dsygvd_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a,
             const int* lda, double* b, const int* ldb, double* w, double* work,
             const int* lwork, int* iwork, const int* liwork, int* info, std::size_t,
             std::size_t);
// Complex symmetric (not Hermitian) solve; the complex arrays as interleaved pairs of doubles.
void zsysv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda,
            int* ipiv, double* b, const int* ldb, double* work, const int* lwork, int* info,
            std::size_t);
// OpenBLAS thread count (process-wide; the factorisation lowers it to 1 while its own threads
// work on independent subtrees and restores it afterwards).
int openblas_get_num_threads(void);
void openblas_set_num_threads(int);
void dlacpy_(const char* uplo, const int* m, const int* n, const double* a, const int* lda,
             double* b, const int* ldb, std::size_t);
void dlarnv_(const int* idist, int* iseed, const int* n, double* x);
void dlascl_(const char* type, const int* kl, const int* ku, const double* cfrom,
             const double* cto, const int* m, const int* n, double* a, const int* lda,
             int* info, std::size_t);
}
