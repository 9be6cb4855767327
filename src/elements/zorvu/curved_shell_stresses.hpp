// Stresses of one layer of a curved thick shell at one stress point for one load case: SCTS32
// (6-node triangle at L1, L2, ZE) and SCQS32 (8-node quadrilateral at XI, ET, ZE). Five
// components (sx', sy', txy', txz', tyz') from the nodal displacements V (five per node),
// plus initial stresses and minus D times initial strains, in the local axes of the point
// (ISTAX >= 1) or of the mid-surface below it (ISTAX < 1).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// What depends only on geometry and material at one stress point; with ICALC 1 the call of
// load case 1 fills it and later load cases reuse it. `filled` records that a call formed it:
// a reuse call finding it unfilled (a first call with ILOAD >= 2) forms it anew.
struct CurvedShellStressPoint {
  Real D[25] = {};     // material matrix in the axes of the point
  Real ATR[9] = {};    // in-plane strain transformation local -> material axes (anisotropic)
  Real A1[5 * 40] = {};  // A1(s, f) at s + 5 f: strain s of freedom f
  Real WSH[24 * 2] = {};  // m_k x' and m_k y' of node k
  Real NL[8] = {};     // functions of the point for thickness terms and initial states
  Real DELTA = 0.0;    // local x' to material axis
  Real RTR[9] = {};    // RTR(i, j) = point axis i . mid-surface axis j
  Real TAX[9] = {};    // the axes the stresses are referred to
  bool filled = false;
};

// IPO: < 1 no initial state, 1 initial strains, 2 strains and stresses, >= 3 stresses only;
// EPSOI/SIGOI(5, 2 NNOD): column k mid-surface value at node k, column NNOD + k its part
// linear in ZE. ICALC -1: only TAX (and P.NL); 0 compute everything; 1 reuse P for ILOAD >= 2.
// LIN 1: linear thickness functions of the triangle. IERR 0; -1 bad shape, -3 singular
// Jacobian, -4/-5 material transformation, -6 inversion or axis change failed; 3 axis warning.
void SCTS32(Real* SIG, Real* TAX, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI,
            const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ISTAX, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Int ILOAD, Int ISTPT,
            Int ICALC, Real L1, Real L2, Real ZE, const Real* T, CurvedShellStressPoint& P,
            Int ICODIR, Int LIN, Int IWR, Int IPSW, Int& IERR);
void SCQS32(Real* SIG, Real* TAX, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI,
            const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ISTAX, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Int ILOAD, Int ISTPT,
            Int ICALC, Real XI, Real ET, Real ZE, const Real* T, CurvedShellStressPoint& P,
            Int ICODIR, Int IWR, Int IPSW, Int& IERR);

// The arguments of SCTS32/SCQS32 that a stress routine keeps for a layer of its element: they
// are set once and handed over in place at every point, the varying ones beside them.
struct CurvedShellLayerArgs {
  bool triangle = false;  // SCTS32 (with LIN) or SCQS32
  const Real* V = nullptr;
  Int IPO = 0;
  const Real* EPSOI = nullptr;
  const Real* SIGOI = nullptr;
  const Real* XG = nullptr;
  const Real* YG = nullptr;
  const Real* ZG = nullptr;
  const Real* TH = nullptr;
  Int ISTAX = 0, IEL = 0, ILAY = 0;
  const Real* EL = nullptr;
  const Real* ELI = nullptr;
  Real ANISTR = 0.0;
  Int ILOAD = 0;
  const Real* T = nullptr;
  Int ICODIR = 0, LIN = 0, IWR = 0, IPSW = 0;
  // XG, YG, ZG passed the shape check (midside nodes) of an earlier call: a call that forms a
  // point's data does not check them again. The check passes or fails alike at every point of
  // the same nodes, and prints nothing when it passes.
  bool shapePassed = false;
};
// SCTS32 or SCQS32 (as A.triangle says) at point ISTPT (S1, S2: L1, L2 or XI, ET; ZE) with the
// rest of the arguments from A: the same results, lines and flag, the flag returned.
Int curvedShellStressAt(const CurvedShellLayerArgs& A, Real* SIG, Real* TAX, Int ISTPT, Int ICALC,
                        Real S1, Real S2, Real ZE, CurvedShellStressPoint& P);

// curvedShellStressAt's first call of a point (ICALC 1, A.ILOAD 1) without its stresses, untraced
// (A.IPSW <= 1): P formed and filled, TAX, the same lines and flag; the stresses are left to
// curvedShellStressesTogether. -7, nothing done, when traced or for a later load case.
Int curvedShellPointFormed(const CurvedShellLayerArgs& A, Real* TAX, Int ISTPT, Real S1, Real S2, Real ZE,
                           CurvedShellStressPoint& P);
// The load cases curvedShellStressesTogether takes at once, at most.
inline constexpr Int kCurvedShellCasesTogether = 4;
// curvedShellStressAt's load cases (ICALC 1) at a point whose P a first call filled (the later
// ones, ILOAD >= 2, reuse it; the first's stresses are those of the call that formed it), for COUNT (1 .. kCurvedShellCasesTogether) displacement vectors at once: V holds
// freedom f of case c at V(c + 4 f) (4 words a freedom, whatever COUNT), SIG(1 .. 5, c) receives
// case c's five stresses, each word with curvedShellStressAt's operations in its order (the cases
// side by side in the lanes of the compiler's vector type). Only untraced (A.IPSW <= 1), without
// initial states (A.IPO < 1), in the point's own axes (A.ISTAX >= 1); false, nothing written,
// where one of these does not hold, P is not filled or its transformation does not invert.
bool curvedShellStressesTogether(const CurvedShellLayerArgs& A, Int COUNT, const Real* V,
                                 const CurvedShellStressPoint& P, Real* SIG);

}  // namespace pelmox
