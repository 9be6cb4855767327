// Front substitution kernels (see the header). X and Y are addressed by front row: X(j, k) is
// pivot column j (from 1), Y(i, k) front row NCOL + i, XF(i, k) front row i.
#include "solver/factorisation/front_solve_kernels.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

#include "deps/blas_lapack.hpp"

namespace pelmox {

namespace {

// One right-hand side (an eigenvalue iteration's vector) goes through the matrix-vector forms:
// the matrix forms would pack every block of the factor for a single column.
constexpr int kUnit = 1;

// X(1..W) := L^-1 X or L^-T X (TRANS "N" or "T") with the unit or stored diagonal of the W x W
// lower triangle P (leading dimension LD), for NRHS columns LDX apart.
void triangularSolve(const char* trans, bool ldlt, Int4 w, Int4 NRHS, const Real* p, Int4 ld, Real* x,
                     Int4 LDX) {
  const double one = 1.0;
  if (NRHS == 1) oneVectorTriangularSolve(trans[0] == 'T', ldlt, w, p, ld, x);
  else dtrsm_("L", "L", trans, ldlt ? "U" : "N", &w, &NRHS, &one, p, &ld, x, &LDX, 1, 1, 1, 1);
}

// Y := Y - op(A) X for the M x K matrix A (leading dimension LDA; op A^T when TRANS is "T"), X
// and Y of NRHS columns; the products of large blocks shared on TEAM.
void subtractProduct(const char* trans, Int4 m, Int4 k, Int4 NRHS, const Real* a, Int4 lda, const Real* x,
                     Int4 ldx, Real* y, Int4 ldy, QfxFrontTeam* team) {
  if (NRHS == 1) sharedMatrixVector(trans, m, k, a, lda, x, y, team);
  else sharedMatrixProduct(trans, m, k, NRHS, a, lda, x, ldx, y, ldy, team);
}

// INFO 0 and true when there are pivot columns to solve; -1 when N < NCOL.
bool solvable(Int4 N, Int4 NCOL, Int4& INFO) {
  INFO = NCOL > 0 && N < NCOL ? -1 : 0;
  return NCOL > 0 && INFO == 0;
}

void forward(bool ldlt, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
             const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY, Int4& INFO, QfxFrontTeam* team) {
  if (!solvable(N, NCOL, INFO)) return;
  const Int base = DPOS[BLK[0] - 1];
  auto x = [&](Int4 row) { return X + (row - 1); };
  for (Int4 b = 1; b <= NPB; ++b) {
    const Int4 s = BLK[b - 1], e = BLK[b], w = e - s, ld = N - s + 1;
    const Real* p = L + (DPOS[s - 1] - base);
    triangularSolve("N", ldlt, w, NRHS, p, ld, x(s), LDX);
    const Int4 below = NCOL - e + 1;
    if (below > 0) subtractProduct("N", below, w, NRHS, p + w, ld, x(s), LDX, x(e), LDX, team);
    if (NCOL < N) subtractProduct("N", N - NCOL, w, NRHS, p + (NCOL - s + 1), ld, x(s), LDX, Y, LDY, team);
  }
  if (!ldlt) return;
  for (Int4 j = BLK[0]; j < BLK[NPB]; ++j) {
    const Real d = L[DPOS[j - 1] - base];
    if (d == 0.0) {
      INFO = -2;
      return;
    }
    const Real r = 1.0 / d;
    for (Int4 k = 0; k < NRHS; ++k) X[Int(k) * LDX + (j - 1)] *= r;
  }
}

void backward(bool ldlt, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
              const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF, Int4& INFO, QfxFrontTeam* team) {
  if (!solvable(N, NCOL, INFO)) return;
  const Int base = DPOS[BLK[0] - 1];
  auto x = [&](Int4 row) { return X + (row - 1); };
  for (Int4 b = NPB; b >= 1; --b) {
    const Int4 s = BLK[b - 1], e = BLK[b], w = e - s, ld = N - s + 1;
    const Real* p = L + (DPOS[s - 1] - base);
    if (NCOL < N) subtractProduct("T", N - NCOL, w, NRHS, p + (NCOL - s + 1), ld, XF + NCOL, LDXF, x(s), LDX, team);
    const Int4 below = NCOL - e + 1;
    if (below > 0) subtractProduct("T", below, w, NRHS, p + w, ld, x(e), LDX, x(s), LDX, team);
    triangularSolve("T", ldlt, w, NRHS, p, ld, x(s), LDX);
  }
  if (NCOL < N)
    for (Int4 k = 0; k < NRHS; ++k)
      for (Int4 i = BLK[0]; i <= NCOL; ++i) XF[Int(k) * LDXF + (i - 1)] = X[Int(k) * LDX + (i - 1)];
}

}  // namespace

namespace {

// The work buffer of this thread's triangle solves on OpenBLAS's driver, of at least WORDS
// reals (null when it cannot be had). The driver of a unit-stride solve hands it only to
// its matrix-vector kernel, for a product of at most W rows and W columns, and dgemv_ gives that
// kernel W + W + 16 reals: kept a multiple of 4 KiB long and aligned to 4 KiB, as the driver
// finds OpenBLAS's own buffers.
Real* triangleBuffer(std::size_t words) {
  constexpr std::size_t kPage = 4096 / sizeof(Real);
  thread_local std::unique_ptr<Real[], void (*)(Real*)> kept(nullptr, [](Real* p) { std::free(p); });
  thread_local std::size_t size = 0;
  if (size < words) {
    const std::size_t want = (words + kPage - 1) / kPage * kPage;
    kept.reset(static_cast<Real*>(std::aligned_alloc(4096, want * sizeof(Real))));
    size = kept ? want : 0;
  }
  return kept.get();
}

}  // namespace

void oneVectorTriangularSolve(bool TRANSPOSED, bool UNIT, Int4 W, const Real* P, Int4 LD, Real* X) {
  if (W < 1) return;
  using Driver = int (*)(long, const double*, long, double*, long, void*);
  const Driver driver = !oneVectorTriangleOwnBuffer ? nullptr
                        : TRANSPOSED                ? (UNIT ? dtrsv_TLU : dtrsv_TLN)
                                                    : (UNIT ? dtrsv_NLU : dtrsv_NLN);
  if (driver != nullptr && LD >= W) {
    if (Real* buffer = triangleBuffer(2 * std::size_t(W) + 256)) {
      driver(long(W), P, long(LD), X, 1, buffer);
      return;
    }
  }
  dtrsv_("L", TRANSPOSED ? "T" : "N", UNIT ? "U" : "N", &W, P, &LD, X, &kUnit, 1, 1, 1);
}

void sharedMatrixVector(const char* TRANS, Int4 M, Int4 K, const Real* A, Int4 LDA, const Real* X, Real* Y,
                        QfxFrontTeam* TEAM) {
  sharedScaledMatrixVector(TRANS, M, K, -1.0, A, LDA, X, 1.0, Y, TEAM);
}

void sharedScaledMatrixVector(const char* TRANS, Int4 M, Int4 K, Real ALPHA, const Real* A, Int4 LDA,
                              const Real* X, Real BETA, Real* Y, QfxFrontTeam* TEAM) {
  const bool t = TRANS[0] == 'T' || TRANS[0] == 't' || TRANS[0] == 'C' || TRANS[0] == 'c';
  // The dimension cut into pieces: the rows of Y ("N": M) or its columns ("T": K).
  const Int4 total = t ? K : M;
  if (!TEAM || TEAM->size() < 2 || Int(M) * K < kQfxSharedProductWords || total < 2 * kQfxProductPiece) {
    if (M > 0 && K > 0) dgemv_(TRANS, &M, &K, &ALPHA, A, &LDA, X, &kUnit, &BETA, Y, &kUnit, 1);
    return;
  }
  // One piece a thread for rows (sharedRowsOnePieceAThread), about two for columns, each a
  // whole number of kQfxProductPiece.
  const Int4 pieces = Int4((!t && sharedRowsOnePieceAThread ? 1 : 2) * TEAM->size());
  const Int4 size = std::max<Int4>(1, total / pieces / kQfxProductPiece) * kQfxProductPiece;
  const Int count = (total + size - 1) / size;
  auto piece = [&](Int k) {
    const Int4 first = Int4(k) * size, n = std::min<Int4>(size, total - first);
    if (t) dgemv_("T", &M, &n, &ALPHA, A + Int(first) * LDA, &LDA, X, &kUnit, &BETA, Y + first, &kUnit, 1);
    else dgemv_("N", &n, &K, &ALPHA, A + first, &LDA, X, &kUnit, &BETA, Y + first, &kUnit, 1);
  };
  TEAM->run(count, piece);
}

void sharedMatrixProduct(const char* TRANS, Int4 M, Int4 K, Int4 NRHS, const Real* A, Int4 LDA, const Real* X,
                         Int4 LDX, Real* Y, Int4 LDY, QfxFrontTeam* TEAM) {
  if (M < 1 || K < 1 || NRHS < 1) return;
  const double one = 1.0, minusOne = -1.0;
  const bool t = TRANS[0] == 'T';
  // The rows of Y: those of A ("N", M) or its columns ("T", K); the sum runs over the other.
  const Int4 total = t ? K : M, inner = t ? M : K;
  if (!TEAM || TEAM->size() < 2 || Int(M) * K < kQfxSharedProductWords || total < 2 * kQfxProductPiece) {
    dgemm_(TRANS, "N", &total, &NRHS, &inner, &minusOne, A, &LDA, X, &LDX, &one, Y, &LDY, 1, 1);
    return;
  }
  // About two pieces a thread, each a whole number of kQfxProductPiece rows of Y.
  const Int4 size = std::max<Int4>(1, total / Int4(2 * TEAM->size()) / kQfxProductPiece) * kQfxProductPiece;
  const Int count = (total + size - 1) / size;
  auto piece = [&](Int k) {
    const Int4 first = Int4(k) * size, n = std::min<Int4>(size, total - first);
    dgemm_(TRANS, "N", &n, &NRHS, &inner, &minusOne, A + (t ? Int(first) * LDA : Int(first)), &LDA, X, &LDX, &one,
           Y + first, &LDY, 1, 1);
  };
  TEAM->run(count, piece);
}

namespace {

// The kept team of the one-vector sweeps: its size, the process that started its helpers, and
// whether a sweep holds it.
struct KeptOneVectorTeam {
  std::unique_ptr<QfxFrontTeam> team;
  Int threads = 0;
  pid_t process = 0;
  std::atomic<bool> held{false};
  ~KeptOneVectorTeam() {
    // A forked process has no helpers to join: its copy of the team is left as it is.
    if (team && process != getpid()) static_cast<void>(team.release());
  }
};
KeptOneVectorTeam& keptOneVectorTeam() {
  static KeptOneVectorTeam kept;
  return kept;
}

// A team of THREADS for one sweep into OWN, or the kept team (HELD then true).
QfxFrontTeam* oneVectorTeam(Int threads, std::unique_ptr<QfxFrontTeam>& own, bool& held) {
  held = false;
  if (oneVectorTeamKept) {
    KeptOneVectorTeam& k = keptOneVectorTeam();
    bool expected = false;
    if (k.held.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
      if (k.team && k.process != getpid()) static_cast<void>(k.team.release());
      if (!k.team || k.threads != threads) {
        k.team.reset();
        k.team = std::make_unique<QfxFrontTeam>(threads);
        k.threads = threads, k.process = getpid();
      }
      held = true;
      return k.team.get();
    }
  }
  own = std::make_unique<QfxFrontTeam>(threads);
  return own.get();
}

}  // namespace

OneVectorBlasThreads::OneVectorBlasThreads(Int NRHS)
    : team_(NRHS == 1 && openblas_get_num_threads() > 1 ? oneVectorTeam(openblas_get_num_threads(), own_, keptInUse_)
                                                        : nullptr),
      one_(NRHS == 1) {}

OneVectorBlasThreads::~OneVectorBlasThreads() {
  if (keptInUse_) keptOneVectorTeam().held.store(false, std::memory_order_release);
}

void QFX_FRONT_SOLVE_CHOL_F(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY,
                            Int4& INFO, QfxFrontTeam* TEAM) {
  forward(false, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, Y, LDY, INFO, TEAM);
}
void QFX_FRONT_SOLVE_LDLT_F(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY,
                            Int4& INFO, QfxFrontTeam* TEAM) {
  forward(true, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, Y, LDY, INFO, TEAM);
}
void QFX_FRONT_SOLVE_CHOL_B(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF,
                            Int4& INFO, QfxFrontTeam* TEAM) {
  backward(false, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, XF, LDXF, INFO, TEAM);
}
void QFX_FRONT_SOLVE_LDLT_B(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF,
                            Int4& INFO, QfxFrontTeam* TEAM) {
  backward(true, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, XF, LDXF, INFO, TEAM);
}

}  // namespace pelmox
