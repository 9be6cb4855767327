// Hydrodynamic added mass of a wetted hull by the panel method: partition templates of the
// boundary-element matrices, the dipole and source matrices A and B and the surface matrices
// C and L element by element (triangles and quadrilaterals, the element's side rule, mirror
// images in one symmetry plane and in the water surface), the block-symmetric completion of A
// and B, and the print of the wetted area and displaced volume. The matrices are supermatrices
// with their control records in control-data array IAMDI (41); every routine reports through
// its last argument IERR (0 success, negative error, with the error block on IW).
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// The HYDM card of superelement IELT (12 values, word 2 WLEV) for the routines here. Empty:
// CARD80. Tests set it; it returns CARD80's flag.
inline std::function<Int(Int IELT, std::array<Real, 12>& card)> hydmCardReader;
// The HYDM card of IELT into CARD (zeros behind its values) through hydmCardReader or CARD80;
// CARD80's flag.
Int readHydmCard(Int IELT, std::array<Real, 12>& card);

// Partition template of NROW rows per case and NSYM cases (a type-2 record with row partitions
// only, MAXSUB rows each and the remainder, repeated per case) in a new area of IAMDI:
// IPMDIH its first word, NRPSYM the partitions per case. IERR -1 allocation or write failed.
void HMAL80(Int NROW, Int NSYM, Int IAMDI, Int& IPMDIH, Int& NRPSYM, Int& IERR);

// Dipole (into A, IPMDIA) and source (into B, IPMDIB) integrals of triangle ISE of IELT at
// every node, for every image of the IXYSYM/RXYSYM planes. IERR -1 control data, -2 card or
// integrals, -3 vertex / -5 node coordinates outside GCOORD, -6 NWORK, -7 NIWORK, -8 A and B
// not alike at ISE 1, -40/-42 adding to A/B, -44/-45 flushing A/B failed.
void HMTR80(Int IELT, Int ISE, Int IAMDI, Int IPMDIA, Int IPMDIB, const Int* IXYSYM,
            const Real* RXYSYM, Int& IERR);
// The same for quadrilateral ISE.
void HMQU80(Int IELT, Int ISE, Int IAMDI, Int IPMDIA, Int IPMDIB, const Int* IXYSYM,
            const Real* RXYSYM, Int& IERR);
// Words of the column strips of A and of B that the element routines hold in memory at once
// (128 MiB each; a strip is all row partitions of one column partition, at least one is held).
inline constexpr std::size_t kHullStripWords = std::size_t{16} << 20;

// HMTR80 or HMQU80 for every basic element ISE = 1 .. WANT.size() of IELT in one pass, element
// ISE a triangle where WANT(ISE) is 3 and a quadrilateral where it is 4: A and B end bitwise
// as after the element-by-element calls, but each stored submatrix is read and written once
// while the strips fit in STRIPWORDS (else a strip leaves and comes back, least recently used
// first). On a failure IERR is that element routine's flag (its error block printed) and ISE
// the element (0 when all went in).
void hullDipoleSourceMatrices(Int IELT, std::span<const Int> WANT, Int IAMDI, Int IPMDIA,
                              Int IPMDIB, const Int* IXYSYM, const Real* RXYSYM, Int& ISE,
                              Int& IERR, std::size_t STRIPWORDS = kHullStripWords);

// Adds the shape-function products of triangle ISE to C (IPC) and times the image normal to L
// (IPL), case by case. IERR -1 control data, -2 coordinates outside GCOORD, -6/-7 reading or
// storing a block failed.
void SETCTR(Int IELT, Int ISE, Int IAMDI, Int IPC, Int IPL, const Int* IXYSYM, Int NIG,
            Int& IERR);
// The same for quadrilateral ISE (2 x 2 Gauss points).
void SETCQU(Int IELT, Int ISE, Int IAMDI, Int IPC, Int IPL, const Int* IXYSYM, Int NIG,
            Int& IERR);

// Completes A and B to their block-symmetric form of NCASE (1, 2 or 4) cases by sharing the
// stored blocks of the first case column. IERR -1 control records, -2 transfer, -3 NCASE or a
// pointer not valid, -4 NIWORK.
void HTRA80(Int IPMDIA, Int IPMDIB, Int NCASE, Int& IERR);

// Prints the wetted surface area (from C) and the volumes below the water level by Lx and Ly
// (from L and the node coordinates) of IELT's MODSIZ nodes, on the print file and on IW.
// IERR -1 control data, -2 entry read failed.
void HYAV80(Int IELT, Int IPC, Int IPL, const Int* IXYSYM, const Real* RXYSYM, Int MODSIZ,
            Int& IERR);

// Draught of IELT's nodes below the water level of its HYDM card: the largest of 0 and WLEV - z.
// IERR -1 control data, -2 card, -5 a node outside GCOORD.
void HDEP80(Int IELT, Real& WATDEP, Int& IERR);

// Wetted nodes of IELT (z - WLEV below -tolerance·draught, the card's tolerance 0 acting as
// 0.001), NIGW of them, and the packing matrices of NSYM cases on the scratch file: IPA
// (NIG·NSYM x NIGW·NSYM) with a 1 for every wetted node, IPB (three times the size) for every
// freedom of one. IERR -1 control data, -2 card, draught, template or transfer, -3 no wetted
// node (the packing would have no column), -6 NWORK.
void HPAK80(Int IELT, Int NSYM, Int& IPA, Int& IPB, Int& NIGW, Int& IERR);

// Prints the global added masses MX, MY, MZ (sums of the diagonals of the 3 x 3 node blocks)
// of IPFINM (3·MODSIZ square) on the print file and the message unit; with NCASE above 1 first
// those of every case block pair of IPAM on the message unit and the symmetry of KSYM.
// IERR -2 block read failed.
void HYGM80(Int IELT, Int IPAM, Int IPFINM, Int MODSIZ, Int NCASE, Int KSYM, Int& IERR);

// Free terms of the collocation rows of A for the NIG nodes of IELT, into C(NIG·NCASE): 4·pi
// less the interior solid angle of the panelled hull at the node, the hull closed by its
// mirror images in the symmetry planes and in the water surface WLEV. (A smooth hull has 2·pi;
// a panelled one differs by the cone of the panels meeting at the node.) IERR -1 control data,
// -3 coordinates outside GCOORD.
void hullFreeTerms(Int IELT, const Int* IXYSYM, const Real* RXYSYM, Real WLEV, Real* C,
                   Int& IERR);

// The nodes of IELT that lie on the symmetry plane in use (IXYSYM/RXYSYM) within the tolerance
// of the vertex match, ascending. IERR -1 control data, -3 coordinates outside GCOORD.
void symmetryPlaneNodes(Int IELT, const Int* IXYSYM, const Real* RXYSYM, std::vector<Int>& NODES,
                        Int& IERR);

}  // namespace pelmox
