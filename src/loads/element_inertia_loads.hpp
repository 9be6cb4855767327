// Inertia loads of elements: the element's mass matrix times the field gravity minus
// acceleration of every load case, M·(g − a), delivered as NLC element load vectors. ENAC80
// builds the acceleration vectors of gravity (BGRAV) and nodal accelerations (BNACCLO), ERIG80
// those of rigid-body accelerations (BRIGAC, or the inertia-relief accelerations in that form),
// MUMV80 multiplies, LACC80 drives them for one element. A set of acceleration vectors lies on
// a matrix-data file dense (vector of load case L at base + (L−1)·NEDOF) or sparse (the k-th
// vector at base + (k−1)·NEDOF belongs to load case ISPARS(k); ISPARS(1) > 0 marks the form).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Inertia load vectors of one element of superelement IELT into the NLC dense vectors at IPMDSR
// of file IFMDSR (scratch at IPMSAC, both zeroed by the caller). IELTBA > 0: the element whose
// entry word 8 points at its mass supermatrix (none: nothing, flag 0); IELTBA < 0: the type
// code (2 diagonal, 4 full) in WORK(-IELTBA), the matrix behind it. NLC < 0: inertia-relief
// accelerations (MGLADI words 10-12) of |NLC| cases. WORK has NWORK words; ICFREE its first free
// word (raised past an element's own matrix when it is kept for a second product).
// IERR 0; -1 data handling; -2 a called routine failed; -4 work array too small; -7 IELTBA 0.
void LACC80(Int IELT, Int IELTBA, Int IFMDSR, Int IPMDSR, Int IPMSAC, Int NLC, Int NNOD,
            const Int* NODE, Int& ICFREE, Real* WORK, Int& IERR);

// Gravity and nodal acceleration vectors of the NNOD nodes NODE of IELT at IPMDSR of IFMDSR;
// ISPARS (NARR words) the sparse list, NSPARS -1 none, 0 dense, else the count; NEDOF the
// element's freedoms. IERR 0; -1; -4 work array; -5 a bad BNACCLO record or node; -6 a bad
// BGRAV record.
void ENAC80(Int IELT, Int IFMDSR, Int IPMDSR, Int NLC, Int NNOD, const Int* NODE, Int* ISPARS,
            Int NARR, Int& NSPARS, Int& NEDOF, Int ICFREE, Int& IERR);

// Rigid-body acceleration vectors from the BRIGAC-form records LDAT (file, address, words):
// dense (NSPARS 0 on entry: added into the stored vectors) or sparse (appended, listed in
// ISPARS, count in NSPARS; -1 when LDAT word 3 is 0). IERR 0; -1; -3 imaginary case above NLC;
// -4 work array; -5 a bad record or node; -6 more sparse vectors than NARR.
void ERIG80(Int IELT, Int IOPAC, const Int* LDAT, Int IFMDSR, Int IPMDSR, Int NLC, Int NNOD,
            const Int* NODE, Int* ISPARS, Int NARR, Int& NSPARS, Int& NEDOF, Int ICFREE,
            Int& IERR);

// Product of the mass matrix A (order INDIM; ITYPE 2 diagonal vector, 4 full) with the vectors
// at IPIN of IFIN (sparse by ISPARS/NSPARS, else NVEC dense ones) into IPOUT of IFOUT, adding
// when IOPADD > 0; W work of NARR words. IERR 0; -1; -2 kernel; -3 ITYPE; -4 W too small.
void MUMV80(const Real* A, Int ITYPE, Int IFIN, Int IPIN, Int IFOUT, Int IPOUT, Int INDIM,
            Int NVEC, const Int* ISPARS, Int NSPARS, Int IOPADD, Real* W, Int NARR, Int& IERR);

}  // namespace pelmox
