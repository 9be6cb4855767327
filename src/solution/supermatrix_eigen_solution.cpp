// Supermatrix eigenvalue solution of a superelement: see the header. K', U' and M' are the
// matrices worked on: the copy where one was made, else the caller's matrix. The parameter
// block is kept from call to call and set afresh by each.
#include "solution/supermatrix_eigen_solution.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/eigen_command_decoders.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/diagonal_operations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"
#include "solution/eigen/eigen_parameters.hpp"
#include "solution/eigen/eigen_supermatrix_services.hpp"
#include "solution/eigen/in_core_eigen.hpp"
#include "solution/eigen/supermatrix_arpack.hpp"
#include "solution/eigen/mode_selection.hpp"
#include "solution/eigen/householder_driver.hpp"
#include "solution/eigen/block_lanczos_driver.hpp"
#include "solution/eigen/sign_normalisation.hpp"
#include "solution/eigen/subspace_iteration.hpp"

namespace pelmox {
namespace {

constexpr Int kMdi = 41, kMa = 42;
// Global command slots read for the copy decisions.
constexpr Int kCmas = 1, kSave = 2, kFrsp = 9, kLohi = 34, kRest = 49;

inline EigenParameters gseiBlock;

// Rows of the supermatrix at IP (0 when its description cannot be read).
Int rowsOf(Int ip) {
  std::vector<Int> w;
  if (ip < 1 || !readMdi(kMdi, ip, w) || w.size() < 8) return 0;
  const MdiCopy m{w.data()};
  return m.rowStart(m.NRP() + 1) - 1;
}

void printLine(const std::string& text) { WRLINE(std::string_view(text)); }

// The print-file lines of a solver's report of small or zero diagonal mass.
void smallMassLines() {
  CHGLIN(1);
  printLine(" *** ERROR The diagonal mass contains small or zero elements.");
  printLine("     Is mass given for all nodes and dofs?");
  CHGLIN(1);
}

// The lines of a solution that found no eigenvalue, on the print file and the message unit.
void noEigenvaluesLines() {
  CHGLIN(1);
  printLine(" *** No eigenvalues found. ");
  printLine(" *** The run is terminated. ");
  writeMessage(" *** No eigenvalues found. ");
  writeMessage(" *** The run is terminated. ");
}

}  // namespace

void GSEI80(Int& IPK, Int& IPU, Int& IPM, Int IOPT, Int IACA, Int IPCA, Int NGF, Int& IPFI,
            Int& IPOM, Int& NOM, Int* IERR) {
  const bool trace = safe.IPSW08() >= 2, detail = safe.IPSW08() >= 3;
  const Int inK = IPK, inU = IPU, inM = IPM;
  auto inputs = [&] {
    writeMessage(" IPK  =" + intField(inK, 9) + " IPU  =" + intField(inU, 9) +
                 " IPM  =" + intField(inM, 9));
    writeMessage(" IOPT =" + intField(IOPT, 9) + " IACA =" + intField(IACA, 9) +
                 " IPCA =" + intField(IPCA, 9) + " NGF  =" + intField(NGF, 9));
  };
  if (trace) {
    writeMessage(" ENTERING GSEI80");
    if (detail) inputs();
  }
  IERR[0] = 0;
  IERR[1] = 0;
  IPFI = IPOM = NOM = 0;
  auto fail = [&](Int flag) {
    IERR[0] = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM GSEI80");
    writeMessage("     ERROR FLAG= " + intField(flag, 6));
    inputs();
    printLine(" *** Error found during eigenvalue solution");
  };
  auto dhsFailed = [] { return safe.IERR() < 0; };
  constexpr Real TINY = std::numeric_limits<Real>::min();

  // Step 2: the matrices.
  if (IPM < 1) {
    writeMessage(" *** NO MASS MATRIX IS GENERATED");
    writeMessage("     IS   D Y M A   CARD GIVEN ??");
    CHGLIN(1);
    printLine(" *** No mass matrix is generated ");
    printLine("     Is  DYMA  command given ?? ");
    return fail(-8);
  }
  if (IPK < 1 && IPU < 1) {
    writeMessage(" *** Stiffness matrix or triangularised stiffness matrix not found");
    return fail(-85);
  }
  // Step 3: the files.
  Int at = 11, files[4] = {0, 0, 0, 0};
  NCDR01(58, at, 4, files);
  if (dhsFailed()) return fail(-1);
  const Int FILE1 = files[0], FILE2 = files[1], FILE3 = files[2], FILE4 = files[3];

  // Steps 4 and 5: the command's stored data, decoded.
  if (IOPT < 1 || IOPT > 4) return fail(-2);
  const Int slots[5] = {0, 7, 8, 6, 27};
  Int triple[3] = {0, 0, 0};
  at = IPCA + 3 * (slots[IOPT] - 1);
  NCDR01(IACA, at, 3, triple);
  if (dhsFailed()) return fail(-1);
  if (triple[2] < 1) return fail(-6);
  std::vector<Real> card(static_cast<std::size_t>(triple[2]));
  Int ip = triple[1];
  MARD02(triple[0], ip, triple[2], card.data());
  if (dhsFailed()) return fail(-1);
  EigenCommandValues v;
  Int f = 0;
  IEIG80(card.data(), triple[2], IOPT, v, f);
  if (f != 0) return fail(-2);
  const Int N = rowsOf(IPM);
  if (dhsFailed() || N < 1) return fail(-1);
  if (v.IALL == 1) v.ENR = v.ISKIP < 1 ? N + v.ISKIP : N - v.ISKIP + 1;
  if (v.PRINT > 0) --v.PRINT;
  const Int IU = v.IU;
  const bool shift = std::abs(v.ESHIFT) > TINY;

  // Step 6: may the solver factorise the mass?
  const bool MFACT = (IOPT == 1 && IU != 2) || (IOPT == 2 && IU == 1) || (IOPT == 3 && IU == 1);
  const Int MCOPY = MFACT ? (NGF < 1 ? 10 : -1) : -2;

  // Step 7: what later steps still need.
  bool copyK = true, copyM = true;
  if (IACA == 56) {
    Int code = -2;
    auto field = [&](Int slot, Int k, Int& value) {
      Int e = 0;
      DINP80(slot, k, value, e);
      if (e == -4) value = 0, e = 0;  // a value the card does not carry reads as 0
      if (e < 0) return false;
      code = code == -2 ? -3 : code - 1;
      return true;
    };
    Int save1 = 0, save2 = 0, rest2 = 0, frsp3 = 0, cmas4 = 0, lohi = 0;
    if (!field(kSave, 1, save1)) return fail(code);
    if (!field(kSave, 2, save2)) return fail(code);
    if (!field(kRest, 2, rest2)) return fail(code);
    if (!field(kFrsp, 3, frsp3)) return fail(code);
    if (!field(kCmas, 4, cmas4)) return fail(code);
    Int e = 0;
    DIPS80(kLohi, 2, lohi, e);
    if (e < 0 && e != -4) return fail(-7);
    const bool kept = save1 > 0 || save2 > 0 || rest2 > 0;
    copyK = kept || frsp3 >= 1;
    copyM = kept || frsp3 >= 2 || cmas4 != 0 || lohi == 1 || MFACT;
  }
  // Step 8: refinements.
  bool copyKStill = copyK;
  if (IU == 0 && IPU > 0 && !shift) copyKStill = false;
  bool keepMass = false, releaseMass = true;
  if (IOPT == 2 && IU != 1) {
    if (copyM) keepMass = true;
    copyM = false;
  }
  (void)releaseMass;

  // Step 9: copies of the stiffness.
  Int Kp = IPK, Up = IPU, Mp = IPM;
  if (IACA == 56) {
    if (copyKStill && IPK > 0) {
      COPY21(kMdi, IPK, kMdi, Kp, kMa, FILE1, -2, 4, 0, f);
      if (f < 0) return fail(-2);
    } else if (copyK && IPU > 0) {
      COPY21(kMdi, IPU, kMdi, Up, kMa, FILE1, -2, 4, 0, f);
      if (f < 0) return fail(-3);
    }
  } else {
    if (IPK > 0 && copyKStill) {
      COPY21(kMdi, IPK, kMdi, Kp, kMa, FILE1, -2, 4, 0, f);
      if (f < 0) return fail(-4);
    }
    if (IPU > 0) {
      COPY21(kMdi, IPU, kMdi, Up, kMa, FILE1, -2, 4, 0, f);
      if (f < 0) return fail(-5);
    }
  }
  // Step 10: the mass copy.
  if (copyM) {
    const Int massType = ICDR00(kMdi, IPM + 2);
    if (dhsFailed()) return fail(-1);
    if (massType == 2) {
      COPY21(kMdi, IPM, kMdi, Mp, kMa, FILE1, -1, 2, 0, f);
      if (f < 0) return fail(-6);
    } else if (MCOPY == 10) {
      const Int like = IPK > 0 ? IPK : IPU;
      Mp = MPAR03(kMdi, like, kMdi, like, kMdi, kMa, massType, 1);
      if (Mp < 1 || dhsFailed()) return fail(-1);
      CPMA03(kMdi, like, kMdi, Mp, IWORK(), safe.NIWORK(), f);
      if (f < 0) return fail(-2);
      Int file = FILE1;
      ALSM03(kMdi, Mp, file);
      if (dhsFailed()) return fail(-1);
      TRAM21(kMdi, IPM, kMdi, Mp, 1, f);
      if (f < 0) return fail(-2);
    } else {
      COPY21(kMdi, IPM, kMdi, Mp, kMa, FILE1, MCOPY, massType, 0, f);
      if (f < 0) return fail(-6);
    }
  }

  // Step 11: the parameter block and the solver.
  EigenParameters& b = gseiBlock;
  b.clear();
  b.jpar(2) = b.jpar(4) = b.jpar(7) = b.jpar(11) = b.jpar(21) = kMdi;
  b.jpar(9) = b.jpar(13) = b.jpar(22) = kMa;
  b.jpar(10) = FILE3;
  b.jpar(14) = FILE4;
  b.jpar(23) = FILE2;
  b.jpar(24) = v.ENR;
  b.jpar(36) = v.PRINT;
  b.cnst(1) = DMCH00(4);
  b.cnst(2) = DMCH00(1);
  b.cnst(5) = 50.0 * DMCH00(4);
  bool inverse = false, scaled = false, givenU = false;
  auto needK = [&](const char* command) {
    if (Kp > 0) return true;
    CHGLIN(1);
    printLine(std::string(" *** The stiffness matrix does not exist. IU=1 in ") + command +
              " command cannot be given.");
    writeMessage(" *** The stiffness matrix does not exist. This is incompatible with the IU "
                 "option given.");
    return false;
  };
  auto giveU = [&](const char* second) {
    givenU = true;
    writeMessage("     Triang. matrix is input to solver.  IPUII  =" + intField(Up, 9));
    CHGLIN(1);
    printLine(std::string("     The triangularised stiffness matrix is input to the eigenvalue "
                          "solver") + (second != nullptr ? "" : "."));
    if (second != nullptr) printLine(second);
  };
  auto roles = [&](Int first, Int second, Int form, Int code) {
    b.jpar(3) = first;
    b.jpar(5) = second;
    b.jpar(6) = form;
    if (code != 0) IERR[1] = code;
  };
  Int* rec = IERR;
  Int flag = 0;
  if (IOPT == 4) {
    // EIGC: the in-core solution needs the stiffness itself.
    if (Kp < 1) {
      needK("EIGC");
      return fail(-86);
    }
    roles(Kp, Mp, 0, 0);
    b.jpar(25) = v.ENOT;
    if (v.ENR < 1 || v.ENR > N) v.ENR = N;
    b.jpar(24) = v.ENR;
    EICO80(b.JPAR.data(), v.ISKIP, N, 1, IU, v.PRINT, flag);
    if (flag != 0) return fail(-2);
  } else if (IOPT == 1) {
    b.jpar(15) = b.jpar(18) = kMdi;
    b.jpar(17) = b.jpar(20) = FILE2;
    b.jpar(25) = v.ENOT;
    if (IU == 0 && Up < 1) {
      roles(Kp, Mp, 1, 122);
    } else if (IU == 0) {
      roles(Mp, Up, 2, 0), inverse = true;
      giveU("     and the inverse problem is solved (as for IU=2, see User\xB4s Manual).");
    } else if (IU == 1) {
      if (!needK("EIGH")) return fail(-86);
      roles(Kp, Mp, 1, 122);
    } else if (Kp > 0) {
      roles(Mp, Kp, 1, 107), inverse = true;
    } else {
      roles(Mp, Up, 2, 107), inverse = true;
      giveU(nullptr);
    }
    b.jpar(29) = inverse ? -1 : 1;
    b.jpar(30) = inverse ? 1 - v.ISKIP : v.ISKIP;
    if (inverse) {
      b.cnst(3) = v.ES2 > TINY ? 1.0 / v.ES2 : v.ES1;
      b.cnst(4) = v.ES1 > TINY ? 1.0 / v.ES1 : v.ES2;
    } else {
      b.cnst(3) = v.ES1;
      b.cnst(4) = v.ES2;
    }
    GENE25(b.JPAR.data(), b.CONST.data(), rec);
    flag = rec[0];
    if (flag < -1000) return fail(flag);
    if (flag == -10) {
      smallMassLines();
      return fail(-89);
    }
    if (flag > 0) {
      // No eigenvalue in the window (or none found): a clear end, not an empty table.
      noEigenvaluesLines();
      return fail(-9);
    }
    if (flag < 0) return fail(-2);
  } else {
    const Int iu = (IU == 2 && Kp < 1) ? 0 : IU;
    b.jpar(1) = v.IOPS;
    b.jpar(27) = v.MNIT;
    if (IOPT == 2) {
      b.jpar(25) = v.ICQ;
      b.jpar(29) = 1;
      b.jpar(30) = shift ? 1 : 0;
      // The projected problems are solved to 1e-12 of their off-diagonal measure: their
      // vectors carry the Ritz vectors' accuracy, which the residual test of every reported
      // pair (1e-8) needs; at 1e-6 the residuals of the higher pairs stall near 1e-7.
      b.cnst(6) = 1.0e-12;
      b.cnst(7) = v.EPS;
      b.cnst(8) = v.ESHIFT;
      if (iu == 0 && Up < 1) {
        roles(Kp, Mp, 1, 107);
      } else if (iu == 0 && !shift) {
        roles(Up, Mp, 2, 0);
        giveU(nullptr);
      } else if (iu == 0) {
        if (Kp < 1) {
          CHGLIN(1);
          printLine(" *** The stiffness matrix does not exist.");
          printLine("     Shift cannot be given.");
          writeMessage(" *** The stiffness matrix does not exist. Shift cannot be given.");
          return fail(-87);
        }
        roles(Kp, Mp, 1, 107);
      } else if (iu == 1) {
        if (!needK("EIGS")) return fail(-86);
        roles(Mp, Kp, 1, 122), inverse = true;
      } else {
        roles(Kp, Mp, 1, 107);
      }
      SSIT25(b.JPAR.data(), b.CONST.data(), rec);
      flag = rec[0];
      if (flag < -1000 && !shift) {
        // A free structure has a singular stiffness: the subspace iteration needs a shift.
        fail(flag);
        printLine("     The stiffness matrix could not be factorised. If the structure can move");
        printLine("     as a rigid body, give a shift (ESHIFT, value 10 of the EIGS command).");
        return;
      }
      if (flag < -1000) return fail(flag);
      if (flag < 0) {
        // The subspace iteration's own error return (its detail on the maintenance file).
        CHGLIN(1);
        printLine(" *** ERROR RETURN FROM SSIT25 ***");
        printLine("     ERROR FLAG=" + intField(flag, 6));
      }
      if (flag == -4) {
        smallMassLines();
        return fail(-89);
      }
      if (flag < 0) return fail(-2);
      if (flag == 2) scaled = true;
      writeMessage(" THE NUMBER OF ITERATIONS USED IN SUBSPACE =" + intField(b.jpar(28), 6));
    } else {
      const bool arpack = v.IOPS == 2;
      b.jpar(25) = std::abs(v.ENR);
      b.jpar(29) = v.NBLOCK;
      b.jpar(30) = v.NFIG;
      b.jpar(32) = shift ? 1 : 0;
      b.jpar(33) = std::abs(v.UPPER) > TINY ? 1 : 0;
      b.cnst(8) = v.ESHIFT;
      b.cnst(9) = v.UPPER;
      if (arpack) b.jpar(21) = 4, b.jpar(22) = 5;
      if (iu == 0 && Up < 1) {
        roles(Mp, Kp, 1, 107), inverse = !arpack;
      } else if (iu == 0) {
        roles(Mp, Up, 2, 0), inverse = !arpack;
        giveU(nullptr);
      } else if (iu == 1) {
        if (!needK("EIGL")) return fail(-86);
        roles(Kp, Mp, 1, 122), inverse = arpack;
      } else {
        // EIGA25 returns the eigenvalues of C x = lambda B x: with B = M, C = K the direct ones.
        roles(Mp, Kp, 1, 107), inverse = !arpack;
      }
      if (arpack) EIGA25(b.JPAR.data(), b.CONST.data(), rec);
      else LANZ25(b.JPAR.data(), b.CONST.data(), rec);
      flag = rec[0];
      if (flag < -1000) return fail(flag);
      if (!arpack && flag == -7 && b.jpar(3) == Mp) {
        // The block Lanczos driver refused a zero mass before any iteration.
        smallMassLines();
        return fail(-89);
      }
      if (flag < 0) return fail(-2);
    }
    // Fewer eigenvalues than demanded: the warning, or the end when none converged.
    if (b.jpar(26) < v.ENR) {
      if (b.jpar(26) < 1) {
        noEigenvaluesLines();
        return fail(-9);
      }
      CHGLIN(1);
      printLine(" *** WARNING Insufficient convergence.");
      printLine("     Iteration process interrupted after" +
                intField(IOPT == 2 ? b.jpar(28) : v.MNIT, 6) + " iterations.");
      printLine("     Requested number of eigenvalues            =" + intField(v.ENR, 6));
      printLine("     Number of eigenvalues which have converged =" + intField(b.jpar(26), 6));
      // The table goes on with the converged ones; the run says at its end that the others
      // are missing and ends with status 2.
      noteRunWentOnWithout(std::string("EIGENVALUES") + intField(b.jpar(26) + 1, 6) + " TO" +
                           intField(v.ENR, 6) + " (NOT CONVERGED)");
      runLog.errorWentOn = true;
    }
    if (IOPT == 2 && v.ENR > 0 && b.jpar(26) >= v.ENR) {
      Int ipom = b.jpar(12), ipfi = b.jpar(8), noms = v.ENR;
      EXEI80(0, ipom, ipfi, noms, 0, 0, f);
      if (f < 0) return fail(-2);
      // The uncut pairs are no longer needed once the cut made new matrices.
      if (ipfi != b.jpar(8)) RESM03(kMdi, b.jpar(8));
      if (ipom != b.jpar(12)) RESM03(kMdi, b.jpar(12));
      if (dhsFailed()) return fail(-1);
      b.jpar(12) = ipom, b.jpar(8) = ipfi, b.jpar(26) = v.ENR;
    }
  }

  // Step 12: the inverse and scaled problems become K x = lambda M x, mass-normalised.
  if (IOPT != 4 && (inverse || scaled)) {
    if (inverse) {
      DINV28(kMdi, b.jpar(12), f);
      if (f < 0) return fail(-2);
    }
    // The subspace iteration gives its vectors normalised to the matrix in the role of C (the
    // mass, or in the inverse problem the stiffness) wherever that norm is positive, so only an
    // inverse problem's vectors are rescaled; its warning 2 (a wanted vector without positive
    // mass) is said and changes no vector.
    if (scaled && !inverse) {
      CHGLIN(1);
      printLine("     *** WARNING *** Big negative eigenvalues were found.");
      CHGLIN(1);
      writeMessage(" *** WARNING *** BIG NEGATIVE EIGENVALUES WERE FOUND.");
    } else if (b.jpar(8) > 0) {
      Int vecCopy = 0, valCopy = 0;
      COPY21(kMdi, b.jpar(8), kMdi, vecCopy, kMa, FILE2, -2, 5, 0, f);
      if (f < 0) return fail(-6);
      COPY21(kMdi, b.jpar(12), kMdi, valCopy, kMa, FILE2, -2, 2, 0, f);
      if (f < 0) return fail(-7);
      if (scaled) {
        std::vector<Real> lambda(static_cast<std::size_t>(std::max<Int>(v.ENR, 1)));
        std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
        TRAM82(lambda.data(), kMdi, valCopy, 1, 1, v.ENR, 1, wsub, -1, f);
        if (f < 0) return fail(-2);
        for (Real& x : lambda) x = std::max(x, 1.0e-12);
        TRAM82(lambda.data(), kMdi, valCopy, 1, 1, v.ENR, 1, wsub, 1, f);
        if (f < 0) return fail(-2);
        CHGLIN(1);
        printLine("     *** WARNING *** Big negative eigenvalues were found.");
        CHGLIN(1);
        writeMessage(" *** WARNING *** BIG NEGATIVE EIGENVALUES WERE FOUND.");
        writeMessage("     NORMALISATION W.R.T. MASS FOR POSITIVE EIGENVALUES IS DONE IN GSEI80.");
        writeMessage("     EIGENVECTORS CORRESPONDING TO NEGATIVE EIGENVALUES ARE SCALED DOWN.");
      }
      SQRT28(kMdi, valCopy, f);
      if (f < 0) return fail(-2);
      MULT21(kMdi, vecCopy, kMdi, valCopy, kMdi, b.jpar(8), 1, f);
      if (f < 0) return fail(-2);
      RESM03(kMdi, vecCopy);
      RESM03(kMdi, valCopy);
      if (dhsFailed()) return fail(-1);
    }
    if (v.PRINT > 0) {
      PRSM05(kMdi, b.jpar(12), 3);
      if (b.jpar(8) > 0) PRSM05(kMdi, b.jpar(8), 3);
    }
  }

  // Step 13: the Eigen solution set, with unique signs.
  IPOM = b.jpar(12);
  IPFI = b.jpar(8);
  NOM = b.jpar(26);
  if (IPFI > 0) {
    Int nchg = 0;
    SGNQ81(IPFI, TINY, 1, nchg, f);
    if (f < 0) return fail(-2);
  }

  // Step 14: release what the solver consumed.
  if (!givenU) {
    if (Kp > 0) RESM03(kMdi, Kp);
    if (Kp == IPK) IPK = 0;
  } else {
    RESM03(kMdi, Up);
    if (Up == IPU) IPU = 0;
  }
  if (!keepMass) {
    RESM03(kMdi, Mp);
    if (Mp == IPM) IPM = 0;
  }
  if (dhsFailed()) return fail(-1);
  if (trace) {
    writeMessage(" LEAVING GSEI80");
    if (detail)
      writeMessage(" IPFI =" + intField(IPFI, 9) + " IPOM =" + intField(IPOM, 9) +
                   " NOM  =" + intField(NOM, 9) + " IERR =" + intField(IERR[0], 9));
  }
}

}  // namespace pelmox
