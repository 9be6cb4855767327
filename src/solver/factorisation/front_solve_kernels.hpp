// Front substitution kernels: the factor block of one supernode (blocked layout, block table
// BLK of the NPB pivot blocks passed, diagonal positions DPOS, storage L from block 1's first
// entry) applied to NRHS right-hand sides. Forward: solve with L (and D for LDLt) the
// supernode's rows X and push the update into the rows below, Y. Backward: take the solved
// ancestor rows of the front vector XF (rows NCOL+1..N) and solve with Lᵀ, copying the solution
// into XF's own rows when the front has update rows. One dtrsm and at most two dgemm per block
// (one vector: oneVectorTriangularSolve and dgemv).
// INFO 0; -1 N < NCOL; -2 (LDLt forward) a zero diagonal entry. With a TEAM (BLAS on one
// thread), the products of large blocks are cut into pieces that the team shares
// (sharedMatrixVector, sharedMatrixProduct); the result is bitwise that of one thread.
#pragma once
#include <memory>

#include "platform/types.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox {

void QFX_FRONT_SOLVE_CHOL_F(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY,
                            Int4& INFO, QfxFrontTeam* TEAM = nullptr);
void QFX_FRONT_SOLVE_LDLT_F(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY,
                            Int4& INFO, QfxFrontTeam* TEAM = nullptr);
void QFX_FRONT_SOLVE_CHOL_B(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF,
                            Int4& INFO, QfxFrontTeam* TEAM = nullptr);
void QFX_FRONT_SOLVE_LDLT_B(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF,
                            Int4& INFO, QfxFrontTeam* TEAM = nullptr);

// X(1..W) := L^-1 X, or L^-T X when TRANSPOSED, for one vector and the W x W lower triangle P
// (leading dimension LD) with its stored diagonal, or a unit one when UNIT (the diagonal not
// read), by dtrsv. Every one-vector path of both sweeps calls it, so that all agree bit for bit.
void oneVectorTriangularSolve(bool TRANSPOSED, bool UNIT, Int4 W, const Real* P, Int4 LD, Real* X);
// The triangle goes to the OpenBLAS driver that dtrsv_ calls (dtrsv_NLN and its kin), with a
// work buffer of the calling thread's own, instead of through dtrsv_, which takes a buffer from
// OpenBLAS's table under a process-wide lock and gives it back under it again: the threads of a
// one-vector sweep solving subtrees at once, each with thousands of small triangles per solve,
// slept on that lock in turn, and an eigenvalue iteration spent seconds of system time in its
// futex calls. The same driver on the same words: the same bits. Where the BLAS has no such
// drivers, or no buffer can be had, dtrsv_ serves. False: always dtrsv_. Tests turn it off to
// compare.
inline bool oneVectorTriangleOwnBuffer = true;

// Y := Y - op(A) X for one vector (dgemv with TRANS "N" or "T", A M x K, leading dimension
// LDA, unit strides). With a TEAM and at least kQfxSharedProductWords words of A, the team's
// threads each take pieces: rows of A for "N" (one piece a thread), columns for "T" (about
// two), every piece a multiple of kQfxProductPiece long but the last, which ends where the
// whole call ends. Each element of Y then goes through the same kernel path, in the same order,
// as in one call on one thread.
void sharedMatrixVector(const char* TRANS, Int4 M, Int4 K, const Real* A, Int4 LDA, const Real* X, Real* Y,
                        QfxFrontTeam* TEAM);
// Y := ALPHA op(A) X + BETA Y, shared as sharedMatrixVector (which is ALPHA -1, BETA 1).
void sharedScaledMatrixVector(const char* TRANS, Int4 M, Int4 K, Real ALPHA, const Real* A, Int4 LDA,
                              const Real* X, Real BETA, Real* Y, QfxFrontTeam* TEAM);
// A piece of rows reads a run of its rows in each of the block's columns, a column's words
// lying together: with one piece a thread rather than two, the runs are twice as long, and the
// one-vector forward sweep of a large front (its blocks' products shared by rows) took 12 %
// less time. False: about two pieces a thread, as for columns. Tests turn it off to compare.
inline bool sharedRowsOnePieceAThread = true;
// Y := Y - op(A) X for NRHS vectors (dgemm with op A = A or A^T for TRANS "N" or "T", A M x K,
// leading dimensions LDA, LDX, LDY). With a TEAM (BLAS on one thread) and at least
// kQfxSharedProductWords words of A, the team's threads each take pieces of the rows of Y
// (rows of A for "N", columns for "T"), every piece a multiple of kQfxProductPiece rows but the
// last: each element of Y then takes the kernel path of one call on one thread.
void sharedMatrixProduct(const char* TRANS, Int4 M, Int4 K, Int4 NRHS, const Real* A, Int4 LDA, const Real* X,
                         Int4 LDX, Real* Y, Int4 LDY, QfxFrontTeam* TEAM);
// Fewest words of a block whose matrix-vector product a team shares: below it waking the team
// costs about as much as reading the block.
inline constexpr Int kQfxSharedProductWords = Int{1} << 15;
// Pieces of a shared product are multiples of this many rows ("N") or columns ("T"), so that
// BLAS's kernels group a piece's rows and columns as they group the whole call's.
inline constexpr Int4 kQfxProductPiece = 16;

// While it lives, BLAS runs on one thread when NRHS is 1, and its thread count comes back at
// the end. A sweep with one vector calls only level-2 kernels (dtrsv, dgemv), which read each
// factor word once: the hand-over to BLAS's threads at every call of a front's block costs more
// than they gain, and a sweep at four threads took three times as long as at one. Instead, with
// more than one BLAS thread, team() is a team of that many threads that shares the products of
// large blocks (sharedMatrixVector); small blocks run on the caller alone. Sweeps wholly in
// memory also give its threads independent subtrees of the assembly tree to solve. The results
// are those of one thread.
class OneVectorBlasThreads {
 public:
  explicit OneVectorBlasThreads(Int NRHS);
  ~OneVectorBlasThreads();
  OneVectorBlasThreads(const OneVectorBlasThreads&) = delete;
  OneVectorBlasThreads& operator=(const OneVectorBlasThreads&) = delete;
  // The team for the sweep's large products, or null (several vectors, or one BLAS thread).
  QfxFrontTeam* team() const { return team_; }

 private:
  // Declared in the order they are made: the team is chosen before BLAS is set to one thread.
  std::unique_ptr<QfxFrontTeam> own_;  // a team of this sweep alone
  bool keptInUse_ = false;             // this sweep holds the kept team
  QfxFrontTeam* team_ = nullptr;       // the kept team or own_
  OneBlasThread one_;
};

// The one-vector sweeps' team is kept from one sweep to the next (its helpers sleep between
// them) rather than started and joined for every sweep: an eigenvalue iteration makes hundreds
// of sweeps. It is made anew when BLAS's thread count changes or in a forked process, and a
// sweep that begins while another holds it makes a team of its own. False: a team per sweep.
// Tests turn it off to compare.
inline bool oneVectorTeamKept = true;

}  // namespace pelmox
