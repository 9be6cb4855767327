// The steps of the processing sequence that repeat the reduction once per Fourier harmonic in an
// axisymmetric analysis: AXMA80 forms the ring elements' matrices and loads of the current
// harmonic for a first-level superelement, AXMG80 specifies the freedoms of the harmonic class
// that carry no stiffness at harmonic 0 and prepares the control matrices anew, AXRS80 stores
// NSTPC once for the results, CLRM91 asks for stiffness and load again before the next harmonic.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Forms the element matrices and loads of the current harmonic (/AXMA/) of first-level
// superelement IELT; AXSY is its KCTR triple of the axisymmetric segment (array, first word,
// words), whose stiffness and load words are requested and, after the elements, marked done.
// IERR 0; +1 an element type that is not axisymmetric was skipped; -1 data handling; -2 an
// element routine or ADEL80 failed; -3 a definition of more than 100 words; -4 a definition
// beyond its area; -5 definition word 2 not the reference record's word 1; -6 definition and
// reference record longer than 100 words together; -7 a reference record beyond its area.
void AXMA80(Int IELT, const Int* AXSY, Int& IERR);

// Harmonic 0: makes the freedom of the class (/AXMA/ LD 1: u_theta, else u_r and u_z) of every
// input group of IELT specified, except where the retained list names it, keeps the specified
// freedoms of the input, stores the new MIGS list and prepares the control matrices anew
// (PREM51). IERR 0; -1 data handling; -2 PREM51; -3 NIGSD above 2000; -4 the working table does
// not fit into IWORK below its last 2000 words.
void AXMG80(Int IELT, Int& IERR);
// The working table of AXMG80: four words per input group 1..NIG (the group number and the codes
// -1, -2, -3 of its specified freedoms, 0 where absent) from the input lists MIGS (NIGSD words)
// and MIGR (NIGRD words) and the harmonic class LD.
void harmonicFreedomTable(Int NIG, const Int* MIGS, Int NIGSD, const Int* MIGR, Int NIGRD, Int LD,
                          Int* TABLE);

// Stores NSTPC as one real word on matrix-data file 1 and its place (1, address, 1) in words
// 31 to 33 of IELT's array-67 record. IERR 0 or -1.
void AXRS80(Int IELT, Int NSTPC, Int& IERR);

// Requests stiffness and load again in segments 1 to 4 of the KCTR at IPKCTR of array 60 (mass
// and damping words cleared; segment 4 only when it has words). NWKCTR is not read. Failures
// show in IERR of /SAFE/.
void CLRM91(Int IPKCTR, Int NWKCTR);

}  // namespace pelmox
