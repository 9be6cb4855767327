// Element loads of the 2-node beam BEAS: ELBE81 builds the beam's element load matrix (12 rows,
// one column per load column of the superelement) block by block of MAXSUB columns from its
// temperature vectors (LIBE81) and its span loads (BELOAD1 through FILI81, intensities turned
// from global into the beam's axes, vectors from BEAS33), modifies each block for hinges and
// flexible ends, stores it and adds it to the superelement's load sums.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Loads of beam ISE of superelement IELT onto file IFILE: NODE the two nodes, XYZ their
// coordinates (node 1 then node 2), EC (NEC = 35) the beam's element data, TRAN (NTRAN = 18)
// its end transformations for FLIN80, IFIX non-zero with hinges or flexible ends. A beam
// without records gets no load matrix. IERR 0; -1 data handling; -2 FILI80, LIBE81, FILI81,
// FLIN80 failed or BEAS33 refused a load; -3 WORK too small; -5 MAXSUB below 12; -6 no load
// returned for a listed load of a real column.
void ELBE81(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODE, const Real* XYZ, Int NEC,
            const Real* EC, const Real* TRAN, Int NTRAN, Int IFIX, Int& IERR);

// Temperature load vectors of beam ISE of IELT, 12 per load column, into the 12 x NLC area at
// IPMDSR of file IFMDSR (cleared first): the axial initial strain EC(14) times the beam's
// temperature (the mean of two node temperatures, with a warning when they differ). IERR 0,
// -1 data handling, -2 FILI80 failed, -3 a record with a temperature difference over the
// section.
// The warning of a temperature record with two different node temperatures T1, T2 of element
// ISE (ELEMENT the text after its number, such as " (TRUSS ELEMENT)."): MEAN is used.
void nodeTemperaturesWarning(Int ISE, std::string_view element, Real T1, Real T2, Real mean);

void LIBE81(Int IELT, Int ISE, Int NEC, const Real* EC, Int IFMDSR, Int IPMDSR, Int& IERR);

}  // namespace pelmox
