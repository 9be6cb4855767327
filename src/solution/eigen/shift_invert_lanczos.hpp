// Shift-and-invert Lanczos through the multifrontal solver: IRLS65 drives ARPACK's implicitly
// restarted Lanczos (dsaupd/dseupd, reverse communication) on a solver instance that already
// holds the factorised shifted matrix and the matrix of the B-products; every operator
// application is a request through the call layer (950 product, 210/220 solve). The converged
// pairs go to the structure's eigen solution set (QFXS68 kinds 137 and 136, then the vectors to
// the solver with data code 290) from the mode number the caller sets in IDES word 14.
// ARIN65 prints the meaning of an ARPACK info code. ARPACK's arguments and work arrays live
// for one call; the routine is not re-entrant.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

// The store of the results (QFXS68's arguments); empty: QFXS68 itself. Tests replace it.
inline std::function<void(Int, Int, Int, const Int*, Real*, Int&, Int&)> lanczosResultStore;

// ARPACK's steps (and the deflation's vector sums) run on one BLAS thread, the solves and
// products between them on the run's threads: ARPACK's vector sums are too short to pay BLAS's
// hand-overs, and BLAS's idle workers would watch for work, yielding the cores, through the
// solves that need those cores. The sums, and so the modes, then no longer depend on the thread
// count. Tests and benchmarks turn it off to compare.
inline bool arpackOnOneBlasThread = true;

// Y := Y - sum_i Q_i (B Q_i)' Y over the NQ columns of Q and of BQ (NEQ words each, B Q_i in
// BQ), one Gram-Schmidt sweep column by column: Y made B-orthogonal to a B-orthonormal Q.
void bOrthogonalSweep(Int NEQ, Int NQ, const Real* Q, const Real* BQ, Real* Y);
// Scales Q and BQ = B Q (NEQ words each) by 1/sqrt(Q' BQ); false, nothing scaled, when Q' BQ is
// not positive and finite.
bool bNormalise(Int NEQ, Real* Q, Real* BQ);

// The exact products of the refinement of converged eigenvalues: Y := M·X (WHICH 'M') or
// Y := (K - SIGMA M)·X (WHICH 'K', the matrix of the factorisation at the run's shift) for
// NEQ equations; false when there is no such matrix. Empty: the solver's sparse forms of the
// merged mass and of the last factorised matrix. Tests replace it.
inline std::function<bool(char, Int, const Real*, Real*)> lanczosExactProduct;

// Each of the NCONV eigenvalues D of the vectors V (NEQ x NCONV, column-major) of a run at the
// shift SIGMA becomes its Rayleigh quotient SIGMA + x'(K - SIGMA M)x / x'Mx with the exact
// matrices (lanczosExactProduct): the Ritz value carries the rounding of the factor, the
// quotient only that of the matrices. In BUCKLING (B = K, the factorised matrix K - SIGMA K_G)
// the quotient is x'Kx / x'K_G x = SIGMA x'Kx / (x'Kx - x'(K - SIGMA K_G)x). A quotient further
// than 1e-4 of max(|D|, |D - SIGMA|) from its Ritz value (matrices that are not those of the
// run) leaves the value as it is. The pairs end in ascending order of the values; the vectors
// are not changed otherwise. Returns the number of values refined (0 without exact products).
Int refineLanczosValues(Int NEQ, Int NCONV, Real SIGMA, Real* D, Real* V, bool BUCKLING = false);

// Eigenpairs a Lanczos run hands back instead of storing them: values ascending, the vectors
// column by column (NEQ words each), B-normalised as ARPACK gives them.
struct LanczosPairs {
  std::vector<Real> values;
  std::vector<Real> vectors;
  Int count() const { return Int(values.size()); }
  void clear() {
    values.clear();
    vectors.clear();
  }
};

// One eigen solution at the shift SIGMA for the factorised instance INST (word 6 trace level,
// word 8 print unit, word 9 the superelement of the store, word 11 configuration; 1015 solves
// in one request). IDES word 2 = 104 on entry selects buckling mode (ARPACK mode 4), else
// shift-and-invert (mode 3); word 14 the first mode stored. WHICH "LM" (nearest the shift) or
// "LA" (above it: values at or below SIGMA dropped). Out of the one-call configuration, the
// converged values are refined by refineLanczosValues (buckling by its buckling quotient). VAL (NCV words): the NCONV converged
// eigenvalues in ascending order, then the other Ritz values, NOUT in all. IERR 0; a positive
// ARPACK warning (results kept); -1 no room for the Lanczos vectors; -2 dsaupd; -3 dseupd; -4 a
// solver request; -5 storing the results; -6 arguments outside ARPACK's range (NEQ, NCV, the
// work length beyond 4-byte integers, or a buckling run at a zero shift).
void IRLS65(Real* VAL, Int4& NOUT, Int4& NCONV, Int NEQ, Int NEV, Int NCV, Int ITMAX,
            Real SIGMA, Real EPS, std::string_view WHICH, PslControl& INST, PslDescriptor& IDES,
            Int& IERR);

// IRLS65 with two additions: KEEP (not null) receives the converged pairs, which are then not
// stored; DEFLATE (not null) holds pairs found before, whose vectors every operator result is
// made B-orthogonal to, so that the run finds the other eigenvalues (the other copies of a
// multiple one among them). -1 also for no room for the deflation basis, -4 also for a
// deflation without B-products.
void shiftInvertLanczos(Real* VAL, Int4& NOUT, Int4& NCONV, Int NEQ, Int NEV, Int NCV, Int ITMAX,
                        Real SIGMA, Real EPS, std::string_view WHICH, PslControl& INST,
                        PslDescriptor& IDES, Int& IERR, LanczosPairs* KEEP,
                        const LanczosPairs* DEFLATE);

// Stores COUNT pairs (VALUES, VECTORS of NEQ words each) in the structure's eigen solution set
// from mode FIRST (QFXS68 kinds 137 and 136) and hands the vectors to the solver (data code
// 290). The flag of the first step that failed, else 0.
Int storeLanczosPairs(PslControl& INST, PslDescriptor& IDES, Int FIRST, Int COUNT, Int NEQ,
                      Real* VALUES, Real* VECTORS);

// The text of ARPACK info code INFO on unit UNIT (nothing for a code without text).
void ARIN65(Int INFO, Int UNIT);

// Writes TEXT on UNIT (the maintenance file when UNIT is 0).
void writeOnUnit(Int UNIT, const std::string& TEXT);
// The error block of a failed Lanczos run of ROUTINE ("IRLS65", "IRLS25") on UNIT, with the
// caller's sizes.
void lanczosErrorBlock(std::string_view ROUTINE, Int UNIT, Int FLAG, Int NEQ, Int NEV, Int NCV,
                       Int ITMAX, Real SIGMA, Real EPS);
// The lines of ARPACK's status INFO after the call of STAGE ("dsaupd", "dseupd") on behalf of
// ROUTINE ("irls65", "irls25"): a negative INFO (any INFO of dseupd) is an error, a positive
// INFO of dsaupd the warning with the restart limit ITMAX. Returns INFO (0 when nothing).
Int arpackStatusLines(std::string_view STAGE, std::string_view ROUTINE, Int INFO, Int ITMAX,
                      Int UNIT);

// The eleven lines of the completion summary of a Lanczos run (ARPACK's IPARAM, 0-based).
std::vector<std::string> arpackSummaryLines(Int NEV, const int* IPARAM, Real TOL, Real SIGMA,
                                            Int NCV, const std::string& WHICH);

// The lines ARIN65 writes for INFO (empty for a code without text).
std::vector<std::string> arpackInfoLines(Int INFO);

}  // namespace pelmox
