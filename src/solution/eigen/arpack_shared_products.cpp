// ARPACK's shared matrix-vector products (see the header). The program's dgemv_ stands in front
// of the BLAS's own, which it finds once as the next definition after the program's; on a
// thread without a team every call goes straight to it.
#include "solution/eigen/arpack_shared_products.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "deps/blas_lapack.hpp"

namespace pelmox {
namespace {

using Dgemv = void (*)(const char*, const int*, const int*, const double*, const double*, const int*,
                       const double*, const int*, const double*, double*, const int*, std::size_t);

Dgemv blasDgemv() {
  static const Dgemv found = [] {
    void* f = dlsym(RTLD_NEXT, "dgemv_");
    if (f == nullptr) {
      std::fputs(" *** ERROR The BLAS routine dgemv_ was not found.\n", stderr);
      std::abort();
    }
    return reinterpret_cast<Dgemv>(f);
  }();
  return found;
}

thread_local QfxFrontTeam* dgemvTeam = nullptr;

}  // namespace

QfxFrontTeam*& dgemvTeamOfThisThread() { return dgemvTeam; }

ArpackSharedProducts::ArpackSharedProducts(bool WHEN) {
  previous_ = dgemvTeam;
  // Within another such scope its team and its one BLAS thread stay.
  if (!WHEN || previous_ != nullptr) return;
  if (arpackSharedProducts) {
    shared_.emplace(1);
    dgemvTeam = shared_->team();
  } else {
    alone_.emplace(true);
  }
}

ArpackSharedProducts::~ArpackSharedProducts() { dgemvTeam = previous_; }

}  // namespace pelmox

extern "C" void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
                       const int* lda, const double* x, const int* incx, const double* beta, double* y,
                       const int* incy, std::size_t len) {
  using namespace pelmox;
  QfxFrontTeam* team = dgemvTeam;
  const char t = trans[0];
  const bool known = t == 'N' || t == 'n' || t == 'T' || t == 't' || t == 'C' || t == 'c';
  // Only well-formed unit-stride calls are cut; the BLAS checks and reports the others itself.
  if (team == nullptr || *incx != 1 || *incy != 1 || !known || *m < 0 || *n < 0 || *lda < std::max(1, *m))
    return blasDgemv()(trans, m, n, alpha, a, lda, x, incx, beta, y, incy, len);
  // The pieces' own calls, this thread's among them, go to the BLAS.
  dgemvTeam = nullptr;
  sharedScaledMatrixVector(trans, *m, *n, *alpha, a, *lda, x, *beta, y, team);
  dgemvTeam = team;
}
