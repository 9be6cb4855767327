// Input interface files of a superelement hierarchy (FLES80): for every superelement type
// below the one to generate, breadth first, whether its files are read (RTOP09), the names of
// its T-file (else stiffness-matrix file) and load file, their opening, the reading and storing
// of their records (ALMD81), the record checks (FECH80), the registration of the superelement
// in the superelement control data (MINT80) and the list MSUP of the hierarchy in control-data
// array 52 (PARENT, STYP, NCHILD, LEVEL, IELT per entry). RPCH80 refuses repeated
// superelements where the analysis cannot have them. T-files are read on unit 4, load files on
// unit 2; the file settings come from /FNAMES/.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Reads the hierarchy below superelement type N (T-file prefix DEF, 75 characters; MODE 0;
// IREST non-zero in a restart; IPMADI the global command pointers in array 56). IERR 0;
// positive: the type number of a superelement neither read nor in the database, or 2 after a
// load file that could not be read; -1 a failure of the data handling system or a callee, -2
// MSUP not allocated where it was written, -3 repeated superelements refused or a record check
// failed, -4 an IDENT type other than the file name's.
void FLES80(Int N, std::string_view DEF, Int MODE, Int IREST, Int IPMADI, Int& IERR);

// Whether superelement type ISELTY is in IAS (EXISTS, with its IELT) and whether its files
// are to be read (READIT), given RTOP (IRTOP), the restart flag and whether a file exists
// (EXFEM); removes its entries for IRTOP 1 and discards its loads for IRTOP 2. IERR 0 or -1.
void RTOP09(Int IRTOP, Int IREST, Int ISELTY, bool EXFEM, bool& EXISTS, bool& READIT,
            Int& IELT, Int& IERR);

// Registers superelement type ISETYP of level LEVEL whose MLADI starts at IP57: the next
// internal element number IELT, its IAS entry, MPAR, MPLCD and MPCD. IERR 0 or -1.
void MINT80(Int ISETYP, Int LEVEL, Int IP57, Int IPMADI, Int& IELT, Int IREST, Int& IERR);

// Refuses repeated superelement types in MSUP (NWMSUP words of array 52 from IPMSUP) when the
// analysis asks for stress stiffening of all superelements, linear buckling or inertia relief.
// IERR 0, -1 data handling, -3 repeated superelements.
void RPCH80(Int IPMADI, Int IPMSUP, Int NWMSUP, Int& IERR);

}  // namespace pelmox
