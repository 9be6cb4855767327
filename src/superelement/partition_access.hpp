// Partition access by matrix identifier: during retracking the solver reads windows of the
// displacement matrices of the superelement it serves (identifiers 1 "Specified", 2
// "Internal", 3 "Retained") and writes a window of its target (4 "Assembled") through QFXS28,
// after the host has registered each matrix's MDI pointer once. GETP22 and PUTP22 move one
// rectangular window between a caller's column-major array and a type-5 supermatrix, touching
// only the submatrices it overlaps, one at a time in a MAXSUB² work area. The MDI copies they
// read stay at the top of IWORK (NIWORK lowered below them) and are checked when reused.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// The name of matrix identifier MATID (10 characters; blank for 5..10 and outside).
std::string matrixIdentifierName(Int MATID);

// What QFXS28 keeps between calls: the superelement served, the current identifier, the MDI
// pointer registered per identifier and the IWORK position of its copy, and the transfer timer.
struct Qfxs28State {
  Int IELTS = 0;
  Int current = 0;
  Int IDMAT[10] = {};
  Int KMDI[10] = {};
  Real clock = 0, cpu = 0, channel = 0;
};
inline Qfxs28State qfxs28State;
// Check words that GETP22 and PUTP22 keep of each descriptor copy, one set per identifier.
struct WindowCopyCheck {
  Int IDMAT = 0, IELT = 0, words[5] = {};
};
struct WindowAccessState {
  WindowCopyCheck get[16], put[16];
};
inline WindowAccessState windowAccessState;
// Forgets the registrations of QFXS28 and the check words of GETP22/PUTP22 (tests).
void resetPartitionAccess();

// Registers, opens, transfers and closes (see the description of the routine's calling
// order): IELT the superelement (0 the one served), MATID 0..10, IDMAT an MDI pointer to
// register, IDBLK the window (IROW, ICOL, LROW, NROW, NCOL; IROW 0 no transfer), A the
// caller's array, NLC raised to the superelement's load columns at the open. IERR 0; 1 no
// matrix registered for the identifier, or an identifier 5..10 that moves nothing; -8 no
// superelement served; -2 MATID outside 0..10; a transfer's flag; data handling flag - 10.
void QFXS28(Int4 IELT, Int4 MATID, Int4 IDMAT, const Int* IDBLK, Real* A, Int4& NLC, Int& IERR);

// Reads the window IDBLK of the type-5 supermatrix IDMAT (superelement IELT; MATID selects the
// set of check words) into A; KMDI in/out the IWORK position of its MDI copy (0 none); WSUB
// MAXSUB² reals. IERR 0; -3 not of type 5; -5/-7 submatrix read or copy; -6 a window that
// does not lie inside the matrix (nothing moved); -9 the copy changed; flag - 10.
void GETP22(Int IELT, Int MATID, Int IDMAT, Int& KMDI, const Int* IDBLK, Real* A, Real* WSUB,
            Int& IERR);
// Writes the window from A into the supermatrix; arguments and flags as GETP22.
void PUTP22(Int IELT, Int MATID, Int IDMAT, Int& KMDI, const Int* IDBLK, const Real* A,
            Real* WSUB, Int& IERR);

// The window walk shared with the store of reduced matrices: moves the NROW x NCOL block of A
// (leading dimension LROW) at global (IROW, ICOL) into (WRITE) or out of the type-5
// supermatrix whose MDI copy is MDI, submatrix by submatrix through WSUB. Returns 0, -5 (a
// submatrix could not be held) or -7 (a copy failed).
Int moveWindow(const Int* MDI, Int IROW, Int ICOL, Int LROW, Int NROW, Int NCOL, Real* A,
               Real* WSUB, bool WRITE);
// Whether the window lies inside the matrix of the MDI copy (rows and columns, LROW >= NROW).
bool windowInside(const Int* MDI, Int IROW, Int ICOL, Int LROW, Int NROW, Int NCOL);

}  // namespace pelmox
