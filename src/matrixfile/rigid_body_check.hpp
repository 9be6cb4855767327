// Rigid-body check of a reduced stiffness: K times each of six small rigid-body displacement
// fields (translations XDISP, YDISP, ZDISP along X, Y, Z and rotations ANGX, ANGY, ANGZ about a
// centre) must give nodal forces that vanish. RIGD88 works node block by node block and reports
// the nodes over the limits; RIGM88 makes one supermatrix product with the six fields. Both end
// with the sums of the reactions over all nodes (SFOR88).
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// The RIGD parameter record: PRINT, XDISP, YDISP, ZDISP, ANGX, ANGY, ANGZ (degrees), two unused
// words, XRCENT, YRCENT, ZRCENT, FORCLIM, MOMLIM.
inline constexpr Int kRigdParameters = 14;
// Degrees to radians, as the check turns the angles.
inline constexpr Real kDegreesToRadians = 0.017453292519943295;

// A 6 x 6 array of the check, column-major: row = freedom code - 1, column = motion - 1.
using RigidBlock = std::array<Real, 36>;
// The 9 x 6 sums: rows 1-3 forces, 4-6 moments, 7-9 moments about the centre; column = motion.
using RigidSums = std::array<Real, 54>;

// Rigid-body displacements of a node at offset (dx, dy, dz) from the centre: row = freedom code,
// column = motion, for amplitudes DISP and angles ANG (radians).
RigidBlock rigidBodyDisplacements(const Real* DISP, const Real* ANG, Real dx, Real dy, Real dz);

// Checks the stiffness of IELT by node blocks in MODE 1 (reduced, retained freedoms) or 2 (the
// structure, internal freedoms) and prints the report. NNOD the number of internal nodes. IERR 0
// (also after the warning that the matrix does not exist), -1 on failure.
void RIGD88(Int IELT, const Real* PAR, Int MODE, Int& NNOD, Int& IERR);
// Checks the reduced stiffness of IELT by one supermatrix product (MODE 1) and prints the sums.
// IERR 0 (also after the warning), the product's negative flag, or -1.
void RIGM88(Int IELT, const Real* PAR, Int MODE, Int& NNOD, Int& IERR);

// Adds the contribution of block (J, P) of the stiffness (descriptor IADR of type KTYPE, node J's
// NFJ rows from IZJ, node P's NFP rows from IZP) to REAC (row = freedom code of J, column =
// motion); IDOFJ (6) the freedom codes of J's rows. IERD 0, -1, -3 transfer, -6 block diagonal.
void NFOR88(Int IELT, Int ISELT, Int MODE, Int IADR, Int IZJ, Int IZP, Int NFJ, Int NFP, Int NNOD,
            Int J, Int P, Int KTYPE, const Real* DISP, const Real* ANG, const Real* RCENT,
            RigidBlock& REAC, Int* IDOFJ, Int& IERD);
// Freedom codes (IDOF, six places, zeros after them) of the NF matrix rows of node INOD in MODE
// 2 (the structure: its free freedoms) or any other mode (its retained freedoms); ISELT the
// user's superelement type. IERD 0, -1 (a box was printed), -2 a control-data read failed.
void GETF80(Int IELT, Int& ISELT, Int INOD, Int NF, Int MODE, Int* IDOF, Int& IERD);
// Finishes node INOD (NF freedoms with codes IDOF): its reactions REAC into the superelement's
// system, moments about RCENT, added to SUMS; with PRINT 1 the parameter block and node table
// heading on the first node (IFIRST odd) and the node when over a limit. IERD 0 or -2.
void RFOR88(Int IELT, Int ISELT, Int INOD, Int NF, Int IFIRST, Int INDEX, const Real* PAR,
            const Real* RCENT, const RigidBlock& REAC, const Int* IDOF, RigidSums& SUMS, Int& IERD);
// Prints the sums table (after the parameter block when PRINT is 0); rows 1..MAXDOF of the
// forces and moments, always the moments about the centre. IERD 0.
void SFOR88(Int IELT, Int ISELT, const Real* PAR, const RigidSums& SUMS, Int MAXDOF, Int& IERD);

}  // namespace pelmox
