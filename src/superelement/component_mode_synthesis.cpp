// REDG91, IEIG62, MREG61 and RREG61. The kept modes are split into their generalised and
// internal rows by copying blocks into matrices partitioned as Kgg and M_II, so that every later
// product meets the partitions of the matrices it is multiplied with.
#include "superelement/component_mode_synthesis.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/eigen_print_option.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/bordered_supermatrix.hpp"
#include "matrix/diagonal_operations.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_projection.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/static_condensation.hpp"

namespace pelmox {

namespace {

// Matrices are handled as pointers to their MDI in control-data array 41, and a pointer below 1
// means that the matrix is absent; array 42 is handed along for the MA of a new matrix.
constexpr Int kMdi = 41;
constexpr Int kMa = 42;

// Carries the eigen method from one IEIG62 call to the next: after a superelement solved with
// method 2, one whose segment marks no method is solved with 2 as well. Results can therefore
// depend on the order in which superelements are treated until resetSynthesisMethod sets it to 0.
Int previousMethod = 0;

// A new rectangular matrix with the rows of A and the columns of B, every block zero on FILE.
Int zeroCoupling(Int a, Int b, Int file) {
  const Int ip = MPAR03(kMdi, a, kMdi, b, kMdi, kMa, 5, -1);
  if (ip < 1 || dhsFailed()) return 0;
  Int f = file;
  ALSZ03(kMdi, ip, f);
  return dhsFailed() ? 0 : ip;
}

// Copies ROWS rows of SOURCE from row FIRST into a new matrix with the row partitions of SHAPE
// and SOURCE's columns, on FILE; 0 on failure.
Int rowBand(Int source, Int first, Int rows, Int shape, Int file) {
  // ROWS has to be the row count of SHAPE, because the new matrix takes its rows from SHAPE while
  // the copy loop runs over ROWS.
  const Int ip = MPAR03(kMdi, shape, kMdi, source, kMdi, kMa, 5, 1);
  if (ip < 1 || dhsFailed()) return 0;
  Int f = file;
  ALSM03(kMdi, ip, f);
  std::vector<Int> w;
  if (dhsFailed() || !readMdi(kMdi, source, w) || w.size() < 8) return 0;
  const MdiCopy s{w.data()};
  // Column starts are 1-based with one extra entry behind the last partition, so starts 1, 61, 101
  // give 101 − 1 = 100 columns.
  const Int cols = s.colStart(s.NCP() + 1) - 1;
  // The lower bound 1 keeps the loop steps positive; a step of 0 would never end.
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 1);
  std::vector<Real> a(static_cast<std::size_t>(maxsub * maxsub));
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub));
  // The tiles are counted from the band's own first row, so they need not coincide with SOURCE's
  // partitions. With MAXSUB 60, FIRST 6 and ROWS 100, source rows 6 to 65 go to rows 1 to 60 and
  // source rows 66 to 105 to rows 61 to 100.
  for (Int c = 0; c < cols; c += maxsub)
    for (Int r = 0; r < rows; r += maxsub) {
      const Int nr = std::min(maxsub, rows - r), nc = std::min(maxsub, cols - c);
      Int e = 0;
      // Option -1 fetches the tile from SOURCE into a; the call below with 1 stores it in the new
      // matrix.
      TRAM82(a.data(), kMdi, source, first + r, c + 1, nr, nc, wsub, -1, e);
      if (e < 0 || dhsFailed()) return 0;
      TRAM82(a.data(), kMdi, ip, r + 1, c + 1, nr, nc, wsub, 1, e);
      if (e < 0 || dhsFailed()) return 0;
    }
  return ip;
}

// Setting the caller's variable to 0 makes a second release do nothing, so the fail lambdas can
// release scratch matrices whether or not they were created or already given up.
void release(Int& ip) {
  if (ip > 0) RESM03(kMdi, ip);
  ip = 0;
}

}  // namespace

void resetSynthesisMethod() { previousMethod = 0; }

// Solves the fixed-interface eigenproblem and files the modes in the slots. Without generalised
// freedoms the stored K_II, its factor and M_II go to the solver as they are; otherwise each is
// first bordered by a block for the generalised freedoms G, whose rows come first. That row order
// is what the later split of the modes into phiG and phiI relies on.
void IEIG62(Int IELT, Int IFK, Int IFM, Int* IERR) {
  const bool trace = safe.IPSW06() > 1;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE IEIG62");
    if (safe.IPSW06() > 2)
      writeMessage(" IELT =" + intField(IELT, 8) + " IFK =" + intField(IFK, 5) +
                   " IFM =" + intField(IFM, 5));
  }
  std::fill(IERR, IERR + kFactorisationErrorWords, 0);
  Int T = 0, T2 = 0;
  auto fail = [&](Int flag) {
    release(T);
    release(T2);
    IERR[0] = flag;
    writeMessage(" *** ERROR RETURN FROM IEIG62");
    writeMessage("     ERROR FLAG =" + intField(flag, 6));
    writeMessage(" WITH INPUT PARAMETERS IELT =" + intField(IELT, 8) + " IFK =" +
                 intField(IFK, 5) + " IFM =" + intField(IFM, 5));
  };
  const auto& act = synthesisEigenActions;
  if (act.GSEI80 == nullptr || act.EXEI80 == nullptr) {
    writeMessage("     NO EIGENVALUE SOLUTION IS AVAILABLE FOR COMPONENT MODE SYNTHESIS");
    return fail(-2);
  }
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  // Step 1: the method from the eigenvalue-solution segment, the print option.
  std::array<Int, 3> triple{};
  // The three words read here are the control-data array, first word and length of the list
  // holding the method marks.
  Int at = r.slot(60) + 21;
  if (r.slot(60) > 0) NCDR01(60, at, 3, triple.data());
  if (dhsFailed()) return fail(-1);
  Int IOPT = 0;
  if (triple[0] > 0 && triple[2] > 0) {
    std::array<Int, 5> words{};
    at = triple[1];
    NCDR01(triple[0], at, std::min<Int>(triple[2], 5), words.data());
    if (dhsFailed()) return fail(-1);
    // The position of a -1 is the method number, and the last one wins: words 0, -1, 0, -1 give
    // method 4. A fifth word may be read but is not examined.
    for (Int k = 1; k <= std::min<Int>(triple[2], 4); ++k)
      if (words[static_cast<std::size_t>(k - 1)] == -1) IOPT = k;
  }
  if (IOPT == 0) IOPT = previousMethod;
  if (IOPT == 0) {
    writeMessage("     NO EIGENVALUE METHOD IS REQUESTED FOR THE FIXED-INTERFACE MODES");
    return fail(-2);
  }
  // Stored only once a method is known, so a call that finds none leaves the remembered value
  // alone.
  previousMethod = IOPT;
  Int IPRINT = 0, e = 0;
  OPSE80(IELT, IPRINT, e);
  if (e < 0) return fail(-1);
  const Int NGF = r.par(22), nif = r.par(mparWord::NIF);
  Int Kii = r.slot(107), U = r.slot(117), Mii = r.slot(122), Mgi = r.slot(157);
  Int IPK = 0, IPU = 0, IPM = 0, unitM = 0;
  if (NGF < 1) {
    IPK = Kii;
    // Method 1 is run without the factor, which is why T2 and the bordered factor are also left
    // out for it below.
    IPU = IOPT == 1 ? 0 : U;
    IPM = Mii;
  } else {
    // Step 3: the matrices of G and I together, G rows first.
    const Int kgg = r.slot(155);
    // D is reworked in place for stiffness, factor and mass in turn, so the order matters: D2 must
    // be copied before SQRT28 changes the values, and Ds before UNIT21 overwrites them.
    Int D = 0, D2 = 0;
    COPY21(kMdi, kgg, kMdi, D, kMa, IFK, -2, 2, 0, e);
    if (e < 0) return fail(-2);
    COPY21(kMdi, D, kMdi, D2, kMa, IFK, 1, 4, 0, e);
    if (e < 0) return fail(-2);
    // Stiffness and factor each get a zero coupling block of their own, since the solver may give
    // up one matrix and keep the other. The columns follow M_II when K_II is absent.
    if ((T = zeroCoupling(kgg, Kii > 0 ? Kii : Mii, IFK)) == 0) return fail(-2);
    if (IOPT != 1 && (T2 = zeroCoupling(kgg, Kii > 0 ? Kii : Mii, IFK)) == 0) return fail(-2);
    if (Kii > 0) {
      CMMD80(D2, T, Kii, IPK, 1, 0, e);
      if (e < 0) return fail(-3);
    }
    SQRT28(kMdi, D, e);
    if (e >= 0) DINV28(kMdi, D, e);
    if (e < 0) return fail(-2);
    if (IOPT != 1 && U > 0) {
      Int Ds = 0;
      COPY21(kMdi, D, kMdi, Ds, kMa, IFK, 1, 4, 0, e);
      if (e < 0) return fail(-3);
      CMMD80(Ds, T2, U, IPU, 1, 0, e);
      if (e < 0) return fail(-3);
    }
    UNIT21(kMdi, D, e);
    if (e < 0) return fail(-4);
    COPY21(kMdi, D, kMdi, unitM, kMa, IFM, 1, 4, 0, e);
    if (e < 0) return fail(-4);
    // The mass, unlike the stiffness, can couple G and I; zeros stand in only when no M_GI is
    // stored.
    Int coupling = Mgi;
    if (coupling < 1 && (coupling = zeroCoupling(kgg, Mii, IFM)) == 0) return fail(-4);
    CMMD80(unitM, coupling, Mii, IPM, 1, 0, e);
    if (e < 0) return fail(-4);
  }
  // Step 4: the eigen solution.
  const Int givenK = IPK, givenU = IPU, givenM = IPM;
  Int IPFI = 0, IPOM = 0, NOM = 0;
  std::array<Int, kFactorisationErrorWords> rec{};
  act.GSEI80(IPK, IPU, IPM, IOPT, 73, r.slot(73), NGF, IPFI, IPOM, NOM, rec.data());
  // A flag below -1000 comes with a diagnosis in the other words. fail would pass on the flag
  // alone, so the whole record is copied out for REDG91 to report, and T and T2 are released here
  // by hand.
  if (rec[0] < -1000) {
    const char* line = " *** Error in eigenvalue calculation of lower level superelement.";
    CHGLIN(1);
    WRLINE(std::string_view(line));
    writeMessage(line);
    RMSG60(IELT, 0, rec.data());
    std::copy(rec.begin(), rec.end(), IERR);
    release(T);
    release(T2);
    return;
  }
  if (rec[0] < 0) return fail(-2);
  // The slots held in r date from before the solver call; reading them again keeps writeSlots from
  // putting outdated values back.
  if (!r.rereadSlots()) return fail(-1);
  // A pointer returned as 0 is taken to mean that the matrix is gone. Its slot is cleared so that
  // no later step uses it, and T is forgotten rather than released a second time.
  if (givenK > 0 && IPK == 0) {
    r.setSlot(107, 0);
    T = 0;
  }
  if (givenU > 0 && IPU == 0) {
    r.setSlot(117, 0);
    T2 = 0;
  }
  // The bordered mass was built from both M_II and M_GI, so both slots are cleared.
  if (givenM > 0 && IPM == 0) {
    r.setSlot(122, 0);
    r.setSlot(157, 0);
  }
  // Step 5: the kept modes, always matrices of their own.
  Int keptOm = IPOM, keptFi = IPFI, kept = NOM;
  act.EXEI80(IELT, keptOm, keptFi, kept, r.slot(73), 73, e);
  if (e < 0 || kept < 1) return fail(-2);
  // An unchanged pointer means that the selection returned the full set itself. Without a copy,
  // slots 136 and 152 could name one matrix, and the release of keptFi in step 6 would destroy the
  // modes that slot 136 still refers to.
  if (keptFi == IPFI) {
    Int copy = 0;
    COPY21(kMdi, IPFI, kMdi, copy, kMa, fileTableWord(13), 1, 5, 0, e);
    if (e < 0) return fail(-3);
    keptFi = copy;
  }
  if (keptOm == IPOM) {
    Int copy = 0;
    COPY21(kMdi, IPOM, kMdi, copy, kMa, fileTableWord(14), 1, 2, 0, e);
    if (e < 0) return fail(-3);
    keptOm = copy;
  }
  // Step 6: the rows of G and of I.
  Int phiI = keptFi, phiG = 0;
  // With NGF 5 and 200 internal freedoms, phiG gets rows 1 to 5 and phiI rows 6 to 205. Without
  // generalised freedoms phiI is keptFi itself, which must then not be released.
  if (NGF > 0) {
    const Int shapeI = Mii > 0 ? Mii : Kii;
    phiG = rowBand(keptFi, 1, NGF, r.slot(155), fileTableWord(13));
    phiI = rowBand(keptFi, NGF + 1, nif, shapeI, fileTableWord(13));
    if (phiG == 0 || phiI == 0) return fail(-4);
    release(keptFi);
  }
  // Step 7: the results.
  r.setSlot(136, IPFI);
  r.setSlot(137, IPOM);
  r.setSlot(151, keptOm);
  r.setSlot(152, phiI);
  r.setSlot(153, phiG);
  if (!r.writeSlots()) return fail(-1);
  const Int mpar = r.slot(mplcdSlot::IPMPAR);
  at = mpar + 19;
  SCDW00(kMparArray, at, NOM);
  // SCDW00 advances its position argument, so the position is set afresh for each word.
  at = mpar + 20;
  SCDW00(kMparArray, at, kept);
  if (dhsFailed()) return fail(-1);
  // Step 8: the table of the fixed-interface modes.
  if (act.WEIG80 != nullptr) {
    // The mode shapes printed are those of the internal freedoms: with a generalised set, the
    // rows below it, taken into a matrix of their own for the print.
    Int shapes = IPRINT > 0 ? IPFI : 0;
    if (shapes > 0 && NGF > 0) {
      shapes = rowBand(IPFI, NGF + 1, nif, Mii > 0 ? Mii : Kii, fileTableWord(13));
      if (shapes == 0) return fail(-4);
    }
    act.WEIG80(IELT, IPRINT, shapes, e);
    // Only a row band made for the print is released; IPFI belongs to slot 136.
    if (shapes != IPFI) release(shapes);
    if (e < 0) return fail(-2);
  }
  TABHDG(std::span<const std::string>(), 0);
  if (NGF > 0) {
    release(T);
    release(T2);
  }
  if (trace) writeMessage(" LEAVING  SUBROUTINE IEIG62");
}

// Forms P = Φ_Gᵀ(A_GR − A_GI·W) + Φ_Iᵀ(A_IR − A_II·W), A being mass or damping, and for damping
// also the modal matrix ΦᵀCΦ. It needs the modes IEIG62 left in slots 152 and 153.
void MREG61(Int IELT, Int IFILE, Int IM, Int* IERR) {
  const bool trace = safe.IPSW06() > 1;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE MREG61");
    if (safe.IPSW06() > 2)
      writeMessage(" IELT =" + intField(IELT, 8) + " IFILE =" + intField(IFILE, 5) +
                   " IM =" + intField(IM, 3));
  }
  IERR[0] = 0;
  Int E = 0;
  auto fail = [&](Int flag) {
    release(E);
    IERR[0] = flag;
    writeMessage(" *** ERROR RETURN FROM MREG61");
    writeMessage("     ERROR FLAG =" + intField(flag, 6));
    writeMessage(" WITH INPUT PARAMETERS IELT =" + intField(IELT, 8) + " IFILE =" +
                 intField(IFILE, 5) + " IM =" + intField(IM, 3));
  };
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  // Damping slots lie ten above the mass slots: A_IR is 124 or 134, A_II 122 or 132, and further
  // down A_GI 157 or 167 and A_GR 158 or 168.
  const Int air = r.slot(10 * IM + 114), aii = r.slot(10 * IM + 112), W = r.slot(126);
  const Int phiI = r.slot(152), phiG = r.slot(153), NGF = r.par(22);
  // Without A_IR the routine ends with flag 0, leaving the entry word for P and slot 164 as they
  // were.
  if (air < 1) {
    if (trace) writeMessage(" LEAVING  SUBROUTINE MREG61");
    return;
  }
  if (phiI < 1 || W < 1) return fail(-2);
  // Step 1: P with the shape of Φ_Iᵀ A_IR.
  const Int P = MPAR03(kMdi, phiI, kMdi, air, kMdi, kMa, 5, 2);
  Int file = IFILE;
  if (P > 0) ALSZ03(kMdi, P, file);
  if (P < 1 || dhsFailed()) return fail(-1);
  if (!r.writeWord(9 + IM, P)) return fail(-1);
  // Step 2: E := A_IR.
  Int e = 0;
  // The subtraction in step 4 overwrites its target, so it works on a copy and the stored A_IR
  // stays unchanged.
  COPY21(kMdi, air, kMdi, E, kMa, IFILE, -1, 5, 0, e);
  if (e < 0) return fail(-2);
  // Step 3: the generalised rows, A_GR − A_GI·W.
  bool started = false;
  if (NGF > 0 && phiG > 0 && r.slot(10 * IM + 148) > 0) {
    const Int agr = r.slot(10 * IM + 148), agi = r.slot(10 * IM + 147);
    if (agi > 0) {
      // Option -11 subtracts the product from the last matrix. Here that is the stored A_GR
      // itself, so its slot refers to the reduced block A_GR − A_GI·W from now on.
      MULT21(kMdi, agi, kMdi, W, kMdi, agr, -11, e);
      if (e < 0) return fail(-3);
    }
    MULT21(kMdi, phiG, kMdi, agr, kMdi, P, 2, e);
    if (e < 0) return fail(-3);
    started = true;
  }
  // Step 4: P += Φ_Iᵀ (A_IR − A_II·W).
  if (aii > 0) {
    MULT21(kMdi, aii, kMdi, W, kMdi, E, -11, e);
    if (e < 0) return fail(-4);
  }
  // Option 12 adds the transposed product to P, while 2 sets P to it; 2 is right only if the
  // generalised rows have contributed nothing.
  MULT21(kMdi, phiI, kMdi, E, kMdi, P, started ? 12 : 2, e);
  if (e < 0) return fail(-4);
  release(E);
  if (dhsFailed()) return fail(-1);
  // Step 5: the modal damping Φᵀ C Φ over G and I.
  if (IM == 2) {
    Int Y = 0;
    MCON26(Y, phiI, r.slot(132), phiI, 5, IFILE, e);
    if (e < 0) return fail(-5);
    if (NGF > 0 && phiG > 0) {
      Int Z = 0, V = 0;
      if (r.slot(167) > 0) {
        MCON26(Z, phiG, r.slot(167), phiI, 5, IFILE, e);
        if (e < 0) return fail(-5);
        // The coupling term Z = Φ_GᵀC_GIΦ_I enters twice, once as it is and once transposed,
        // giving Y + Z + Zᵀ before the G part V is added.
        ADDM21(kMdi, Y, kMdi, Z, kMdi, Y, 1, e);
        if (e >= 0) ADDM21(kMdi, Y, kMdi, Z, kMdi, Y, 2, e);
        release(Z);
        if (e < 0) return fail(-5);
      }
      if (r.slot(165) > 0) {
        MCON26(V, phiG, r.slot(165), phiG, 5, IFILE, e);
        if (e < 0) return fail(-5);
        ADDM21(kMdi, Y, kMdi, V, kMdi, Y, 1, e);
        release(V);
        if (e < 0) return fail(-5);
      }
    }
    if (!r.rereadSlots()) return fail(-1);
    r.setSlot(164, Y);
    if (!r.writeSlots()) return fail(-1);
  }
  if (trace) writeMessage(" LEAVING  SUBROUTINE MREG61");
}

// Forms the modal loads Φ_GᵀR_G + Φ_IᵀR_I. Either term may be missing; if both are, no matrix is
// made and slot 154 keeps its value without an error.
void RREG61(Int IELT, Int IFILE, Int* IERR) {
  const bool trace = safe.IPSW06() > 1;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE RREG61");
    if (safe.IPSW06() > 2) writeMessage(" IELT =" + intField(IELT, 8) + " IFILE =" + intField(IFILE, 5));
  }
  IERR[0] = 0;
  Int P = 0;
  auto fail = [&](Int flag) {
    release(P);
    IERR[0] = flag;
    writeMessage(" *** ERROR RETURN FROM RREG61");
    writeMessage("     ERROR FLAG =" + intField(flag, 6));
    writeMessage(" WITH INPUT PARAMETERS IELT =" + intField(IELT, 8) + " IFILE =" +
                 intField(IFILE, 5));
  };
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  const Int phiI = r.slot(152), phiG = r.slot(153), rg = r.slot(159), ri = r.slot(115);
  auto product = [&](Int phi, Int loads, Int iop) -> Int {
    Int f = 0;
    // Whichever product comes first creates P and is forced to option 2. So the internal loads,
    // requested with the adding option 12, still set P when there was no generalised term.
    if (P == 0) {
      P = MPAR03(kMdi, phi, kMdi, loads, kMdi, kMa, 5, 2);
      Int file = IFILE;
      if (P > 0) ALSZ03(kMdi, P, file);
      if (P < 1 || dhsFailed()) return -1;
      iop = 2;
    }
    MULT21(kMdi, phi, kMdi, loads, kMdi, P, iop, f);
    return f;
  };
  if (r.par(22) > 0 && phiG > 0 && rg > 0) {
    const Int f = product(phiG, rg, 2);
    // A result of -1 can come from creating P or from the product itself; the data-handling state
    // tells the two apart.
    if (f == -1 && dhsFailed()) return fail(-1);
    if (f < 0) return fail(-2);
  }
  if (r.par(mparWord::NIF) >= 1 && phiI > 0 && ri > 0) {
    const Int f = product(phiI, ri, 12);
    if (f == -1 && dhsFailed()) return fail(-1);
    if (f < 0) return fail(-3);
  }
  if (P > 0) {
    r.setSlot(154, P);
    if (!r.writeSlots()) return fail(-1);
  }
  if (trace) writeMessage(" LEAVING  SUBROUTINE RREG61");
}

// Runs the requested steps in a fixed order: IEIG62 must have stored the kept modes before MREG61
// and RREG61 read them. Words 1 to 4 of KCTRC stand for modes, mass, damping and loads; a negative
// word is an open request and turns positive once its step is done.
void REDG91(Int IELT, const Int* KCTRC, const Int* KCTRS, Int& IFLAG) {
  const Int sw = safe.IPSW09();
  if (sw > 1) {
    writeMessage(" ENTERING SUBROUTINE REDG91");
    if (sw > 2) writeMessage(" WITH INPUT PARAMETERS IELT =" + intField(IELT, 8));
  }
  auto leave = [&] {
    if (sw > 1) writeMessage(" LEAVING  SUBROUTINE REDG91");
    if (sw > 2) writeMessage(" IFLAG =" + intField(IFLAG, 5));
  };
  auto fail = [&](Int flag) {
    IFLAG = flag;
    writeMessage(" *** ERROR RETURN FROM REDG91");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage(" WITH INPUT PARAMETERS IELT =" + intField(IELT, 8));
  };
  StatusSegment c;
  if (safe.IERR() < 0 || !c.read(KCTRC)) return fail(-1);
  bool requested = false;
  for (Int k = 1; k <= 4; ++k) requested = requested || (c.has(k) && c(k) < 0);
  if (!requested) return leave();
  StepTimer timer;
  timer.start();
  std::array<Int, 4> file{};
  // File table words 7 to 10 give the files for stiffness, mass, damping and loads, in that order.
  for (Int k = 0; k < 4; ++k) file[static_cast<std::size_t>(k)] = fileTableWord(7 + k);
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  if (r.par(mparWord::NRF) == 0) return leave();
  if (r.par(mparWord::NIF) != 0) {
    std::array<Int, kFactorisationErrorWords> rec{};
    if (c(1) < 0) {
      IEIG62(IELT, file[0], file[1], rec.data());
      // Only the -1000 range carries a diagnosis to print; the return flag is -2 for every eigen
      // solution failure.
      if (rec[0] < -1000) RMSG90(IELT, rec.data());
      if (rec[0] < 0) return fail(-2);
      c(1) = -c(1);
    }
    if (c(2) < 0) {
      MREG61(IELT, file[1], 1, rec.data());
      if (rec[0] < 0) return fail(-2);
      c(2) = -c(2);
    }
    if (c(3) < 0) {
      MREG61(IELT, file[2], 2, rec.data());
      if (rec[0] < 0) return fail(-3);
      c(3) = -c(3);
    }
    if (c(4) < 0) {
      RREG61(IELT, file[3], rec.data());
      if (rec[0] < 0) return fail(-2);
      c(4) = -c(4);
    }
    // The changed signs are stored only after all requested steps have succeeded. If the modes
    // succeed and the mass projection fails, the stored segment still requests both.
    if (!c.write()) return fail(-1);
    // KCTRS[2] is the segment's length, so word 7 is set only where the segment has one.
    if (KCTRS[2] > 6) {
      StatusSegment s;
      if (!s.read(KCTRS)) return fail(-1);
      s(7) = -1;
      if (!s.write()) return fail(-1);
    }
  }
  timer.stop();
  IFLAG = 0;
  writeMessage(" COMPONENT MODE SYNTHESIS PERFORMED        " + timer.times());
  stepStatusLine("- COMPONENT MODE SYNTHESIS PERFORMED");
  leave();
}

}  // namespace pelmox
