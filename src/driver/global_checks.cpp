// Global consistency checks of the analysis commands (see the header). Each check reads the
// stored values of the first instance of its commands, rounded to integers; "given" means that
// the command has stored words.
#include "driver/global_checks.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/report_lines.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

namespace {

// The stored commands that the checks read.
struct Command {
  bool given = false;
  std::vector<Real> area;
  Int value(Int k) const { return firstInstanceValue(area, k); }
};

std::string fieldMessage(std::string_view name, Int field, Int value) {
  return " *** Input error ***  " + std::string(name) + " - command     field" +
         intField(field, 5) + "     value" + intField(value, 5) + ".";
}

std::string ridMessage(Int field) {
  return " *** Input error ***  SLCO,EIGC,EIGH,EIGL,EIGS,FRSP - command, illegal value of RID "
         "in field" +
         intField(field, 5);
}

bool outside(Int v, Int lo, Int hi) { return v < lo || v > hi; }

// The first top superelement type that ITOP lists whose own IDTY block (control-data array 72:
// a count, then pairs of type and directory start in array 73) has the command NAME; 0 when
// none, -1 after a data-handling failure.
Int topTypeWithOwnCommand(const Command& itop, std::string_view name) {
  if (!itop.given || IACD03(72, 0) < 2 || safe.IERR() < 0) return safe.IERR() < 0 ? -1 : 0;
  const Int pairs = ICDR00(72, 1);
  for (Int k = 1; k <= firstInstanceCount(itop.area); ++k) {
    const Int type = itop.value(k);
    if (type <= 0) continue;
    for (Int p = 0; p < pairs; ++p) {
      const Int word = 2 + 2 * p;
      if (std::abs(ICDR00(72, word)) != type) continue;
      const Int start = ICDR00(72, word + 1);
      if (safe.IERR() < 0) return -1;
      const CommandTriple t = superelementCommand(start, superelementCommandSlot(name));
      if (safe.IERR() < 0) return -1;
      if (t.given()) return type;
    }
    if (safe.IERR() < 0) return -1;
  }
  return 0;
}

}  // namespace

void INCH80(Int IPMADI, Int& IERUS, Int& IERR) {
  IERUS = 0;
  IERR = 0;
  // Reads every command the checks use; a data-handling failure ends the checks.
  auto read = [&](std::string_view name, Command& c) {
    const CommandTriple t = globalCommand(IPMADI, globalCommandSlot(name));
    if (safe.IERR() < 0) return false;
    c.given = t.given();
    return readCommandArea(t, c.area);
  };
  Command cmas, save, rest, rtyp, slco, eigl, eigh, eigs, frsp, retr, indt, matr, itop, eigc, eiga,
      solm, sono, inrf, para, nonl, rfil, load;
  const bool ok =
      read("CMAS", cmas) && read("SAVE", save) && read("REST", rest) && read("RTYP", rtyp) &&
      read("SLCO", slco) && read("EIGL", eigl) && read("EIGH", eigh) && read("EIGS", eigs) &&
      read("FRSP", frsp) && read("RETR", retr) && read("INDT", indt) && read("MATR", matr) &&
      read("ITOP", itop) && read("EIGC", eigc) && read("EIGA", eiga) && read("SOLM", solm) &&
      read("SONO", sono) && read("INRF", inrf) && read("PARA", para) && read("NONL", nonl) &&
      read("RFIL", rfil) && read("LOAD", load);
  if (!ok) {
    IERR = -1;
  } else {
    auto error = [&](std::initializer_list<std::string> lines) {
      reportBoth(lines);
      IERUS = -1;
    };
    const Int ICHECK = cmas.value(1), ANTYP = cmas.value(2), MOLO = cmas.value(4),
              STIF = cmas.value(5), RTOP = cmas.value(6), LBUCK = cmas.value(7),
              PILE = cmas.value(9);
    // 1. CMAS ranges.
    if (cmas.given) {
      const struct {
        Int field, lo, hi;
      } ranges[] = {{1, 0, 2}, {3, 0, INT64_MAX}, {4, 0, 1}, {5, 0, 2},
                    {6, 0, 2}, {7, 0, 1},         {9, 0, 2}};
      for (const auto& r : ranges)
        if (outside(cmas.value(r.field), r.lo, r.hi))
          error({fieldMessage("CMAS", r.field, cmas.value(r.field))});
    }
    // 2. Linear buckling in a dynamic analysis.
    if (ANTYP == 2 && LBUCK > 0)
      reportBoth({" *** Note ***  ",
                  "     Give ANTYP = 0 for linear buckling until other recommendation is given."});
    // 3. Split working files.
    if (para.given) {
      if (STIF > 0)
        error({" *** Input error *** ",
               "     Stress stiffening cannot be performed in an "
               "analysis with split working files."});
      if (inrf.given)
        error({" *** Input error *** ",
               "     Inertia relief cannot be performed in an "
               "analysis with split working files."});
    }
    // 4. SAVE.
    const Int save1 = save.value(1), save2 = save.value(2);
    if (save.given) {
      if (outside(save1, 0, 3)) error({fieldMessage("SAVE", 1, save1)});
      if (outside(save2, 0, 1)) error({fieldMessage("SAVE", 2, save2)});
      if (save1 == 0 && save2 == 0)
        error({" *** Input error ***  SAVE - command",
               "     SAVE and FSAV are both zero.  Blank SAVE command is not allowed."});
      if (save1 >= 1 && !para.given)
        error({" *** Input error ***  sequential save does not work."});
    }
    // 5. REST.
    const Int rest1 = rest.value(1), rest2 = rest.value(2);
    if (rest.given) {
      if (outside(rest1, 0, 4)) error({fieldMessage("REST", 1, rest1)});
      if (outside(rest2, 0, 1)) error({fieldMessage("REST", 2, rest2)});
      if (rest2 != 0 && rest1 != 0)
        error({" *** Input error ***  REST - command",
               "     Restart with sequential file and working files cannot be used together."});
    }
    // 6. Restart with stress stiffening.
    if (STIF > 0 && rest2 > 0 && RTOP != 1)
      error({" *** Input error ***  Restart with stress stiffening ",
             "     is only possible with updated superelements (RTOP = 1 in CMAS command).",
             "     Note that superelements with stress stiffening must be treated as updated "
             "superelements."});
    // 7. Saving with linear buckling.
    if (LBUCK > 0 && (save1 > 0 || save2 > 0))
      reportBoth({" *** Warning ***  ", "     Saving does not work for linear buckling."});
    // 8. A top level or a restart.
    bool positiveTop = false;
    for (Int k = 1; k <= firstInstanceCount(itop.area); ++k)
      if (itop.value(k) > 0) positiveTop = true;
    if (!positiveTop && rest1 == 0 && rest2 == 0)
      error({" *** Input error ***  ITOP or restart command must be given."});
    // 9. RTYP.
    const bool anyEig = eigl.given || eigh.given || eigs.given || eigc.given;
    if (rtyp.given) {
      if (outside(rtyp.value(2), 0, 4)) error({fieldMessage("RTYP", 2, rtyp.value(2))});
      if (outside(rtyp.value(3), 0, 99)) error({ridMessage(3)});
      if (anyEig)
        error({" *** Input error ***  RTYP - command",
               "     is not accepted together with an EIGC-, EIGH-, EIGL- OR EIGS-command."});
      if (slco.given && rtyp.value(1) < 1 && rtyp.value(2) != 4)
        error({" *** Input error ***  RTYP - command  with ISEL = 0 ",
               "     is not accepted together with an SCLO-command."});
    }
    // 10. SLCO.
    if (slco.given && outside(slco.value(1), 0, 99)) error({ridMessage(1)});
    // 11. MATR.
    if (matr.given) {
      bool output = false;
      for (Int k = 2; k <= 5; ++k) output = output || matr.value(k) > 0;
      if (matr.value(1) == 2 && output)
        reportBoth({" *** Warning ***  MATR - command",
                    "     Displacement input and matrix output is notpossible in the same run.",
                    "     Options for matrix output will be ignored."});
      if (PILE > 0)
        error({" *** Input error ***  MATR - command and PILE option in CMAS command",
               "     cannot be given in the same run."});
    }
    // 12. RID of the eigenvalue and frequency-response commands.
    for (const Command* c : {&eigl, &eigh, &eigs, &frsp})
      if (c->given && outside(c->value(6), 0, 99)) error({ridMessage(6)});
    // 13. RETR.
    if (retr.given) {
      if (retr.value(1) != 2 && retr.value(1) != 3) error({fieldMessage("RETR", 1, retr.value(1))});
      if (outside(retr.value(4), 0, 2)) error({fieldMessage("RETR", 4, retr.value(4))});
    }
    // 14. A static analysis must keep its results somewhere.
    bool dynamic = frsp.given || anyEig || eiga.given;
    if ((anyEig || eiga.given) && LBUCK > 0) dynamic = false;
    if (!retr.given && ICHECK == 0 && !dynamic && PILE != 1 && !matr.given && save1 == 0 &&
        save2 == 0 && rest1 == 0 && rest2 == 0)
      error(
          {" *** Input error ***  Static analysis.", "     RETR- or SAVE-command must be given."});
    // 15. Displacements back from Morvat need retracking.
    if (PILE == 2 && retr.value(1) < 1)
      error(
          {" *** Input error ***  Morvat or Gap analysis", "     The RETR command is forgotten."});
    // With PILE 1 the run hands the structure's matrices to the pile program and solves
    // nothing itself: there are no displacements to retrack until a PILE 2 run reads them back.
    if (PILE == 1 && retr.given && retr.value(1) > 0)
      error({" *** Input error ***  Morvat or Gap analysis",
             "     The RETR command cannot be used with PILE = 1 (no displacements are computed)."});
    // 16. Multifront solver and multifrontal eigenvalue solver.
    const bool A = eiga.given, S = solm.given;
    const Int CALTYP = frsp.value(1);
    if (!S && A && LBUCK > 0)
      error({" *** ERROR ***  ", "     A SOLM command must be given in a linear buckling analysis",
             "     with the multifrontal eigenvalue solver (EIGA)."});
    if (!S && A && STIF > 0)
      error({" *** ERROR ***  ", "     A SOLM command must be given in stress stiffening analysis",
             "     with the multifrontal eigenvalue solver (EIGA)."});
    // The direct forced response factorises its H-matrices from partitioned matrices, which the
    // multifront route never builds: the run would fail in the reduction without its reason, so
    // the combination is refused here.
    if (S && (CALTYP == 2 || CALTYP == 4))
      error({" *** ERROR ***  ",
             "     The multifront solver cannot be used in dircect forced respons analysis."});
    if (S && retr.value(4) > 0)
      error({" *** ERROR ***  ",
             "     The residual check does not work when the multifront solver is used."});
    if (S && LBUCK > 0 && !A)
      error({" *** ERROR ***  ", "     The multifront solver (SOLM) must be combined with",
             "     the multifrontal eigenvalue solver (EIGA) in a linear buckling analysis."});
    // Only EIGA forms stability factors: a buckling deck with another eigen command and no SOLM
    // would run up to the eigenvalue solution and fail there without saying what to give.
    if (!S && !A && LBUCK > 0 && anyEig)
      error({" *** ERROR ***  ",
             "     A linear buckling analysis takes its stability factors from the multifrontal",
             "     eigenvalue solver only: give EIGA with a SOLM command (EIGC, EIGL, EIGH and",
             "     EIGS cannot be used)."});
    if (S && STIF > 0 && !A && anyEig)
      error({" *** ERROR ***  ", "     The multifront solver (SOLM) must be combined with",
             "     the multifrontal eigenvalue solver (EIGA) in a stress stiffening analysis."});
    // The supermatrix eigenvalue solvers (EIGC, EIGL, EIGH, EIGS) work on partitioned
    // matrices, which the multifront route never builds: refused here, before data generation,
    // rather than failing later in the allocation of the mass matrices.
    if (S && !A && anyEig && STIF <= 0 && LBUCK <= 0)
      error({" *** ERROR ***  ", "     The multifront solver (SOLM) must be combined with",
             "     the multifrontal eigenvalue solver (EIGA) in an eigenvalue analysis."});
    // A SOLM of a top superelement type's own IDTY block makes its matrices by the multifront
    // solver just as a global one does, which leaves the supermatrix eigenvalue solvers nothing
    // to work on: refused the same way, naming the block.
    if (!S && !A && anyEig && STIF <= 0 && LBUCK <= 0) {
      const Int top = topTypeWithOwnCommand(itop, "SOLM");
      if (top < 0) {
        IERR = -1;
      } else if (top > 0) {
        error({" *** ERROR ***  ", "     The multifront solver (SOLM) must be combined with",
               "     the multifrontal eigenvalue solver (EIGA) in an eigenvalue analysis.",
               "     SOLM is given in the IDTY block of the top superelement type" + intField(top, 8) +
                   "."});
      }
    }
    // Stress stiffening forms its geometric stiffness from the element stresses of the static
    // pass, which only a retracking with stresses (RETR value 1 = 3) computes: without it the
    // second pass would run on the unstiffened matrices.
    if (STIF > 0 && retr.value(1) != 3 && rest1 == 0 && rest2 == 0)
      error({" *** Input error ***  Stress stiffening (STIF in CMAS command).",
             "     The geometric stiffness is formed from the element stresses of the static",
             "     solution: give the RETR command with value 1 = 3 (retracking with stresses)."});
    if (A) {
      if (MOLO > 0)
        error({" *** ERROR ***  ",
               "     Modal load factors cannot yet be combined with the "
               "multifrontal Lanczos solver."});
      if (frsp.value(7) > 0)
        error({" *** ERROR ***  ",
               "     Print by PRISOL>0 in the FRSP command does not work "
               "with the multifrontal Lanczos solver."});
      if (sono.given)
        error({" *** ERROR ***  ",
               "     Print demanded by the SONO command does not work with "
               "the multifrontal Lanczos solver."});
    }
    // 17, 18. Commands that are no longer operative.
    if (rfil.given)
      reportBoth({" *** Note *** RFIL - records are no longer operative.",
                  "     The store option in RETR - command is used instead."});
    if (load.given)
      reportBoth({" *** Note *** the LOAD command is not operative ",
                  "     Load Files of old type (DHS023) are not accepted "});
    // 19. INDT.
    if (indt.given && indt.value(4) < 1)
      error({fieldMessage("INDT", 4, indt.value(4)),
             "     The first index must be greater than zero."});
    if (IERUS < 0) IERR = -2;
  }
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM INCH80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IPMADI = " + intField(IPMADI, 5));
  }
  if (safe.IPSW08() > 2) {
    writeMessage(" LEAVING  INCH80");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERUS =" + intField(IERUS, 4) + " IERR =" + intField(IERR, 4));
  }
}

}  // namespace pelmox
