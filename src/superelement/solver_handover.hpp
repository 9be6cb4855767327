// Hand-over of a superelement to the multifrontal solver and of its results back. One
// superelement at a time is open in the shared record SEHAND: its control records copied to
// the top of IWORK (NIWORK lowered below them and the descriptor copies the open reads), a
// MAXSUB² area reserved at the top of WORK, and the owners of its point masses and
// concentrated loads in control arrays 8 and 7 (for each freedom the first subelement fetched
// that holds it; it receives them in every pass of the open). QFXE58 opens, sets the kind,
// fetches element data (packed matrices, loads, prescribed values) and closes; QFXS68 stores
// the reduced stiffness, loads, solutions, eigenvectors and eigenvalues block by block as
// supermatrices and reads solution blocks back. Whoever opens saves NWORK and NIWORK; the
// close restores them; opening another superelement closes the open one first.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// The hand-over record shared by the fetch, the store and the subelement solution routines.
struct SEHAND {
  Int IELTH = 0, KPCD = 0, KPLC = 0, KPAR = 0;
  Int solutionWords1[2] = {};
  Int KTOP = 0, KLIST = 0, KPTR = 0, JSUBH = 0, NSECHK = 0, KIICHK = 0, NIFCHK = 0;
  Int solutionWords2[9] = {};
  Int KSMDI = 0, IDSOL = 0, KGMDI = 0;
  Int solutionWords3[2] = {};
  Int IDRES = 0;
  Int solutionWords4[2] = {};
  Int IDQ = 0, KQMDI = 0, IDD = 0, KDMDI = 0, KWSUB = 0, NCOLX = 0;
  Real SHIFT = 0;
  // Limits saved by the open of the superelement, restored by its close (0: none saved).
  Int savedNWORK = 0, savedNIWORK = 0;
};
inline SEHAND sehand;
// Forgets the open superelement and the routines' kept state (tests).
void resetSolverHandover();

// The name of fetch kind MODE (10 characters; blank for unnamed codes).
std::string fetchKindName(Int MODE);
// The name of store kind KIND (10 characters).
std::string storeKindName(Int KIND);

// The fetch: open (IELT not the open one, NSUB 0), kind setting (IELT the open one, NSUB 0),
// fetch (NSUB > 0 entries of LSUB; IELT 0 the open one), close (IELT 0, NSUB 0). LPTR (NSUB+1)
// delimits the freedom lists in LIND (room LINDROOM); A (room AROOM) receives the element data;
// a room of -1 is not checked. NCOL the load columns (open) or the columns delivered. IERR 0;
// 1 no load transformation matrix at the open; -2 a subelement out of range; -3 list; -4
// IWORK or WORK too small; -6 LIND or A too small; -7 no superelement open; -8 MODE below
// -2; a callee's flag; data handling flag - 10.
void QFXE58(Int IELT, Int MODE, Int NSUB, const Int* LSUB, Int* LPTR, Int* LIND, Real* A,
            Int& NCOL, Int& IERR, Int LINDROOM = -1, Int AROOM = -1);

// The store: open (IELT not the open one, NPART 0), kind setting (IELT the open one, NPART 0),
// transfer of NPART blocks (IELT 0), close (IELT 0, NPART 0). IDBLK the block descriptor
// (IROW, ICOL, LROW, NROW, NCOL). NLC the columns of created matrices (raised at the open).
// IERR 0; 1 no load transformation matrix at the open; -1 a transfer of a kind without a
// target; -4 IWORK; -8 no superelement open; a transfer's flag; data handling flag - 10.
void QFXS68(Int IELT, Int KIND, Int NPART, const Int* IDBLK, Real* A, Int& NLC, Int& IERR);

// One Schur block into the reduced stiffness (MPCD word 6, created symmetric of order NRF).
// IERR 0; -3 a diagonal block with more columns than rows (nothing stored); -4; -5/-7; -9.
void PSLS62(Int IELT, Int N, Int KIND, Int KPCD, Int KPLC, Int KPAR, Int& KSMDI,
            const Int* IDBLK, const Real* A, Real* WSUB, Int& IERR);
// Writes the block into the symmetric supermatrix of the MDI copy MDI (upper blocks, full
// diagonal blocks). IERR 0, -5, -7, or data handling flag - 10.
void PSLW23(const Int* MDI, const Real* A, Int IROW, Int ICOL, Int LROW, Int NROW, Int NCOL,
            Real* WSUB, Int& IERR);
// Creates the rectangular target of KIND (7, 136, 140, 145) when missing and, N not 0, stores
// the block. IERR 0; -1 no target for KIND; -4; -5/-7; -6 outside the matrix; -9.
void PSLR62(Int IELT, Int N, Int KIND, Int KPCD, Int KPLC, Int KPAR, Int& KGMDI,
            const Int* IDBLK, Int NLC, const Real* A, Real* WSUB, Int& IERR);
// Creates the eigenvalue vector (slot 137) when missing and, N not 0, stores its rows.
void PSLV62(Int IELT, Int N, Int KIND, Int KPCD, Int KPLC, Int KPAR, const Int* IDBLK, Int NLC,
            const Real* A, Real* WSUB, Int& IERR);

}  // namespace pelmox
