// The matrix dump of configuration 1000: whatever a host sends through the solver-neutral
// calls (element stiffness matrices, element loads, freedom lists, node pointers, freedom
// codes, coordinates, subelement types) is collected in memory and written on each save as one
// section of a formatted file in Harwell-Boeing form on unit 23. The matrix output of other
// steps writes its own matrices with HWB_WRITE_MATRIX and HWB_WRITE_INTS.
// Every routine does nothing but its trace unless the control record's configuration is 1000.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

// The dump store: kinds of the section, a pointer area of NPMAX entries followed by an index
// area of NIMAX entries in IMAT, and the values in DMAT. Capacities only grow.
struct HwbStore {
  Int4 valuesFlag = 1;      // 1 "R" values, 0 "P" pattern
  Int4 symmetry = 0;        // 0 "S", 1 "Z", 2 "R" rectangular, above 2 "U"
  Int4 assembly = 2;        // 2 elemental "E", 0 assembled "A"
  Int4 nrhs = 0;            // right-hand sides after the matrix
  Int4 unit = 23;           // output unit
  Int4 elementColumns = 0;  // columns of every rectangular element matrix
  Int4 NMAT = 0;            // arrays received in the section
  Int NVAL = 0;             // values stored
  Int4 MAXIDX = 0;          // largest freedom index
  Int NPMAX = 25000, NIMAX = 225000;
  std::vector<Int4> IMAT = std::vector<Int4>(250000);
  std::vector<Real> DMAT = std::vector<Real>(250000);
  std::string tag = "   ";  // tag of the last header
  Int headerRows = 0, headerCols = 0;
  char headerType = ' ';
  HwbStore() { IMAT[0] = 1; }  // pointer entry 1 is 1
  // Pointer entry K (1..NMAT+1) and index-area entry K (1..NIMAX).
  Int4& pointer(Int k) { return IMAT[std::size_t(k - 1)]; }
  Int4& index(Int k) { return IMAT[std::size_t(NPMAX + k - 1)]; }
};
inline HwbStore hwbStore;

// Returns the store to its initial values.
void resetHwbStore();

// Resets the dump store (warning when the control record's status is already set); status 1.
void HWB_INIT(PslControl& INST, Int& IERR);
// No data code: IERR 1 (the host decides); with a code: descriptor word 8 := 1, COUNT := NMAT+1.
void HWB_WHAT2SEND(PslDescriptor& IDES, Int& COUNT, PslControl& INST, Int& IERR);
// Stores one real array: indices IARR(IDX(1)..IDX(2)-1) and its values from RARR; data code
// 100 sizes the store from parameter 10 of RARR. IERR -4, -5 memory, -7, -8, -9 store full.
void HWB_SENDDDATA(PslDescriptor& IDES, const Int* IDX, const Int* IARR, const Real* RARR,
                   PslControl& INST, Int& IERR);
// Stores one integer array with the same checks (-7, -8, -9).
void HWB_SENDIDATA(PslDescriptor& IDES, const Int* IDX, const Int* IARR, const Int* VALUES,
                   PslControl& INST, Int& IERR);
// Nothing to return; -7 when the pointer area is full.
void HWB_RECVIDATA(PslDescriptor& IDES, PslControl& INST, Int& IERR);
void HWB_RECVDDATA(PslDescriptor& IDES, PslControl& INST, Int& IERR);
// Writes the collected section as the descriptor of the last array says and empties the
// store; IERR 2 for an empty section.
void HWB_SAVE(PslDescriptor& IDES, PslControl& INST, Int& IERR);
// Writes one matrix in Harwell-Boeing form with the kinds, right-hand-side count, unit and
// element columns of STORE: COLPTR(NCOL+1), ROWIND(NNZ), VALUES, RHS (NRHS x NROW).
void HWB_WRITE_MATRIX(const HwbStore& STORE, std::string_view TITLE, std::string_view KEY,
                      std::string_view MXKEY, Int NROW, Int NCOL, Int NNZ, const Int4* COLPTR,
                      const Int4* ROWIND, const Real* VALUES, std::string_view VALFMT,
                      const Real* RHS, std::string_view RHSFMT);
// One formatted write of N items with the format FMT on UNIT.
void HWB_WRITE_INTS(Int N, const Int4* ARR, std::string_view FMT, Int UNIT);
void HWB_WRITE_REALS(Int N, const Real* ARR, std::string_view FMT, Int UNIT);

}  // namespace pelmox
