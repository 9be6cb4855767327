// Element load drivers: one driver sequence for every element family, told once, and a table of
// its eighteen members. For one basic element the sequence reads the superelement's sizes,
// counts the element's freedoms, has LPRE80 find the load kinds present and reserve the cleared
// scratch area, adds the inertia loads (LACC80), calls the family's routine of each present
// kind, files the initial-strain block after a temperature routine (ALLP81 option 3), adds the
// vectors to the load sums (PSUM80), files the load block (ALLP81 option 1; ALLP80 for SECB;
// option 2 too for the transition solids) and gives the scratch area back, also after a failure.
// Each member keeps its name as a thin entry with its family's argument list. The load routines
// are looked up by name at run time: a kind that a member accepts but whose routine is not
// built fails the element with -2 and the routine's name, never with a silent zero.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// What a family's load routine gets from its driver: the element, the tables of its
// superelement, the scratch area and the family's data handed through unchanged.
struct ElementLoadCall {
  Int IELT = 0, ISE = 0, IFILE = 0, NNOD = 0;
  const Int* NODE = nullptr;
  const Real* X = nullptr;  // node coordinates (PSUM80's arrays)
  const Real* Y = nullptr;
  const Real* Z = nullptr;
  Int IPLCOP = 0, IPLOAD = 0;            // MPLCD slots 68 and 61
  Int IFMDSR = 0, IPMDSR = 0, IPMSRE = 0;  // scratch file, load block, initial-strain block
  Int IPEXTRA = 0;                       // transition solids: the further (59 - NEDOF) rows
  Int NEDOF = 0, NBSV = 0, NLC = 0;
  Int NLISE = 0;                         // the kind's record count (BTSS routines)
  const Int* IBLO = nullptr;             // solids: the freedom block list
  Int NBLO = 0;
  Int ICFREE = 1;                        // first free word of WORK above the family's data
  // The freedom counts of the NNOD nodes as the driver read them from the node-freedom table
  // (which does not change while the driver runs), null where it did not read them: the
  // routines and the load sums take them from here instead of reading the table again.
  const Int* COUNTS = nullptr;
  // The family's own data in its driver's argument order: property arrays, integer options
  // (integration orders, IEX, IELVRS, ISHEAR, NLAY), one real (truss area, material angle).
  std::array<const Real*, 8> arrays{};
  std::array<Int, 4> options{};
  Real scalar = 0.0;
};

// A family's routine of one load kind: adds its vectors into the scratch area; IERR 0 or
// negative.
using ElementLoadRoutine = void (*)(ElementLoadCall& call, Int& IERR);

// Load routines that tests put in place of (or next to) the built ones, by routine name; empty
// by default. A name listed here is served by its stand-in.
inline std::map<std::string, std::function<void(ElementLoadCall&, Int&)>, std::less<>>
    elementLoadRoutineStandIns;

// Whether the members whose elements come by the hundred thousand (ELLH80, ELTU80, ELMU80) run
// their own copy of the driver sequence, compiled with their member row as constants; on by
// default, turned off by tests that compare it with the sequence every member runs.
inline bool compiledMemberDrivers = true;

// The built load routine of NAME, or null when it is not built yet.
ElementLoadRoutine elementLoadRoutine(std::string_view NAME);

// The members. Common flags: IERR 0; -1 data handling; -2 a called step failed (also a load
// routine that is not built, named on IW and the print file); -3 freedom count out of range.
// Drivers whose element sets NNOD use their own count whatever NNOD is passed.

// 2-node truss TESS (words 3 and 9 of /MATDAT/: modulus and expansion coefficient).
void ELTU80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, Real AREA, Int& IERR);
// 3-node beam BTSS: EPM (E, G, density, alpha), EPC section data, COORD x, y, z per node.
void ELBT80(Int IELT, Int ISE, Int IFILE, const Real* EPM, Int NEPM, const Real* EPC, Int NEPC,
            const Int* NODES, const Real* COORD, const Real* A1, const Real* A2, Int& IERR);
// 3-node beam SECB.
void ELSE80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X, const Real* Y,
            const Real* Z, Int& IERR);
// Membranes CSTA, ILST, IQQE, LQUA: X, Y in element axes, COOR (NNOD x 3) in superelement axes.
void ELMC80(Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int& IERR);
void ELML80(Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int& IERR);
void ELMQ80(Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int& IERR);
void ELMU80(Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int& IERR);
// Flat shells FTRS/FTAS and FQUS/FQAS: X, Y in element axes, TH the thickness (one value a
// node), DELTA the material angle; ELFQ80's DATA the plane elasticity CT (3 x 3) of its
// stiffness. Every node must carry six freedoms: another count is -3, the element named on the
// print file.
void ELFT80(Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int IELVRS, Int& IERR);
void ELFQ80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int ISHEAR, Int IELVRS,
            const Real* DATA, Int& IERR);
// Solids: LHEX (A1 its mode condensation), TPRI, TETR, ITET, IPRI, IHEX.
void ELLH80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* A1, const Real* D, const Real* T, Int& IERR);
void ELTP80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* D, const Real* T, Int& IERR);
void ELTE80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* D, const Real* T, Int& IERR);
void ELVT80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* D, const Real* T, Int INT, Int& IERR);
void ELVP80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* D, const Real* T, Int INTT, Int INTZE,
            Int& IERR);
void ELVH80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* D, const Real* T, Int INT1, Int& IERR);
// Transition solids TRS1-TRS3 (IELTYP 36-38, another type -3) with the condensation arrays
// of TRSI31.
void ELTR80(Int IELTYP, Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* TH, const Real* D, const Real* T,
            const Real* EKIR, const Real* EKIINV, const Real* EKTRSI, const Real* TT, Int& IERR);
// Curved shells: 8-node SCQS/MCQS/LCQS and 6-node SCTS/MCTS/LCTS with NLAY layers.
void ELSQ80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, const Int* NODES,
            const Real* X, const Real* Y, const Real* Z, const Real* TH, Int NLAY, Int& IERR);
void ELST80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, const Int* NODES,
            const Real* X, const Real* Y, const Real* Z, const Real* TH, Int NLAY, Int& IERR);

// The transition solids' temperature kind: their initial-strain records give no vectors; the
// element is counted and named once (warning 24 of the summary) and the call succeeds.
void LITR80(ElementLoadCall& call, Int& IERR);

// The warning of basic element ISE of superelement IELT whose family does not apply its volume
// loads (BEUVLO): counted (warning 23 of the summary), its line on the print file for the first 20.
void volumeLoadWarning(Int IELT, Int ISE);

}  // namespace pelmox
