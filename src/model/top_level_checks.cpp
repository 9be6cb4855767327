// TOCH80: the values are gathered first (a failure ends the checks before any message), then
// the 26 condition flags (4 to 6 never set) are examined in the order that governs the
// command-name line, and each set flag writes its block on the print file and IW.
#include "model/top_level_checks.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "model/datagen_prints.hpp"
#include "model/generalised_freedoms.hpp"
#include "parallel/named_variables.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// The first instance of command NAME of element IELT (0 global): its values and whether it was
// given; false when the lookup failed.
bool command(std::string_view name, Int ielt, std::vector<Real>& values, bool& given) {
  // The buffer starts as zeros, so a field that was not given reads as 0 and callers need no
  // separate test for a missing command.
  values.assign(7500, 0.0);
  Int found = 0, e = 0;
  CARD80(name, ielt, 7500, values, found, e);
  given = found > 0;
  return e >= 0;
}
// Value K (field K) of VALUES, rounded; 0 beyond.
Int field(const std::vector<Real>& values, std::size_t k) {
  // K counts from 1, so field 5 is values[4]. An empty vector, such as eig when no eigenvalue
  // command was given, also yields 0.
  return k >= 1 && k <= values.size() ? nearestInt(values[k - 1]) : 0;
}

}  // namespace

// Values are gathered completely before a flag is set, so a return with negative IERR leaves IERUS
// at 0. Input errors travel the other way: IERUS becomes -1 while IERR stays 0, and the caller has
// to test both.
void TOCH80(Int IELT, Int NLEV, Int& IERUS, Int& IERR) {
  IERUS = 0;
  IERR = 0;
  // Captured by reference, so the printout shows IERUS and IERR as they stand at the moment of the
  // call.
  auto arguments = [&] {
    writeMessage("     IELT =" + intField(IELT, 6));
    writeMessage("     IERUS =" + intField(IERUS, 4));
    writeMessage("    IERR =" + intField(IERR, 4));
  };
  if (safe.IPSW08() >= 4) {
    writeMessage(" ENTERING TOCH80");
    arguments();
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM TOCH80 ");
    writeMessage("     ERROR FLAG =" + intField(IERR, 4));
    arguments();
  };
  {
    Int task = 0, stop = 0;
    std::string t1, t2;
    Int s1 = 0, s2 = 0;
    PARVAR("GET", "PARCOM+TASK", t1, t2, task, s1);
    PARVAR("GET", "PARCOM+DDSTOP", t1, t2, stop, s2);
    // The early return needs both lookups to give status 0. If either variable is unavailable, the
    // checks run in this task. A task that returns here reports IERUS and IERR 0 without having
    // checked anything.
    if (s1 == 0 && s2 == 0 && task != stop) return;  // another task of a split run checks
  }
  // Commands.
  std::vector<Real> cmas, save, rest, solm, eig, dyma, scratch;
  bool given = false, saveGiven = false, restGiven = false, retr = false, frspGiven = false;
  bool eigl = false, eigh = false, eigs = false, eigc = false, eiga = false, solmFound = false;
  if (!command("CMAS", 0, cmas, given)) return fail(-2);
  if (!command("SAVE", 0, save, saveGiven) || !command("REST", 0, rest, restGiven) ||
      !command("FRSP", 0, scratch, frspGiven))
    return fail(-2);
  // RETR holds records of its own kind: whether it was given is its slot's stored length.
  retr = globalCommand(1, 5).length > 0;
  // globalCommand returns no status of its own here, so the shared error flag is tested before its
  // length is relied on.
  if (safe.IERR() < 0) return fail(-1);
  const std::array<const char*, 5> names = {"EIGL", "EIGH", "EIGS", "EIGC", "EIGA"};
  std::array<bool*, 5> flagsOf = {&eigl, &eigh, &eigs, &eigc, &eiga};
  std::string eigName;
  // If several eigenvalue commands are given, the last one in this list supplies the fields and
  // the name, although the flags of all given ones stay set. With EIGL and EIGS, eig holds the
  // EIGS fields, and the tests for both solvers run on them.
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::vector<Real> v;
    if (!command(names[k], 0, v, *flagsOf[k])) return fail(-2);
    if (*flagsOf[k]) {
      eig = v;
      eigName = names[k];
    }
  }
  if (!command("SOLM", IELT, solm, solmFound)) return fail(-2);
  // SOLM of the element has precedence; the global one is read only when the element has none.
  if (!solmFound && !command("SOLM", 0, solm, solmFound)) return fail(-2);
  const Int solmOption = solmFound ? field(solm, 1) : 0;
  Int frsp = 0, e = 0;
  if (frspGiven) {
    CARP80("FRSP", 0, 1, frsp, e);
    // Code -4 does not end the checks, here or in the two DYMA lookups below; other negative codes
    // do.
    if (e < 0 && e != -4) return fail(-2);
  }
  Int dyma1 = 0, dyma2 = 0;
  CARP80("DYMA", IELT, 1, dyma1, e);
  if (e < 0 && e != -4) return fail(-2);
  CARP80("DYMA", IELT, 2, dyma2, e);
  if (e < 0 && e != -4) return fail(-2);
  const bool eigen = eigl || eigh || eigs || eigc || eiga;
  // A run is static when neither an eigenvalue command nor FRSP is given. FRSP alone therefore
  // makes it dynamic, whatever its option value.
  const bool isStatic = !eigen && !frspGiven;
  const bool dynamic = !isStatic;
  const Int stage = field(cmas, 1), stif = field(cmas, 5), lbuck = field(cmas, 7), pile = field(cmas, 9);
  const bool saving = field(save, 1) > 0 || field(save, 2) > 0 || field(rest, 2) > 0;
  const Int enr = field(eig, 1), iu = field(eig, 8);
  // Field 4 is read in two ways, as the block count for EIGL and as the iteration vector count for
  // EIGS, each with its own default. With enr = 10 and field 4 = 0, nblock is 2 and icq is 18.
  const Int nblock = field(eig, 4) == 0 ? 2 : field(eig, 4), maxop = field(eig, 3);
  const Int icq = field(eig, 4) < 1 ? enr + 8 : field(eig, 4), icqMode = field(eig, 7);

  // The top superelement's data.
  bool failed = false;
  // Array 11 holds 14 words per element, so for IELT = 3 word 5 is at 33. Word 13 locates the
  // element's pointer block in array 12, where slot k is at ipmplc + k - 1. The failure flag is
  // carried through the whole chain and tested once at its end.
  const Int nlc = elements::readControlWord(11, 14 * (IELT - 1) + 5, failed);
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip13 = elements::readControlWord(12, ipmplc + 12, failed);
  const Int nif = elements::readControlWord(13, ip13 + 13, failed);
  const Int nsup = elements::readControlWord(13, ip13 + 14, failed);
  const Int ip61 = elements::readControlWord(12, ipmplc + 60, failed);
  const Int nrlc = ip61 > 0 ? elements::readControlWord(61, ip61, failed) : 0;
  if (failed) return fail(-1);
  bool mass = false, damping = false, diagonalOnly = false;
  if (dynamic) {
    const Int ip60 = elements::readControlWord(12, ipmplc + 59, failed);
    if (ip60 > 0) {
      const Int ia = elements::readControlWord(60, ip60 + 6, failed);
      const Int pos = elements::readControlWord(60, ip60 + 7, failed);
      const Int len = elements::readControlWord(60, ip60 + 8, failed);
      // Words beyond the stored length, or without an array number, count as 0, so a short record
      // means that the mass or damping kind is absent.
      auto w = [&](Int k) { return k <= len && ia > 0 ? elements::readControlWord(ia, pos + k - 1, failed) : 0; };
      mass = w(2) != 0 || w(3) != 0 || w(4) != 0 || w(12) != 0;
      damping = w(5) != 0 || w(6) != 0 || w(13) != 0;
      // True only when word 2 is zero while word 3 or 4 is set; flag 21 depends on this
      // distinction.
      diagonalOnly = w(2) == 0 && (w(3) != 0 || w(4) != 0);
    }
    const Int slot127 = elements::readControlWord(12, ipmplc + 126, failed);
    // For EIGA, mass may also come from DYMA field 1 or slot 127, and damping from DYMA field 2,
    // so these count before the missing-mass test below.
    if (eiga) {
      mass = mass || dyma1 > 0 || slot127 > 0;
      damping = damping || dyma2 > 0;
    }
    if (failed) return fail(-1);
  }
  const Int slot127 = elements::readControlWord(12, ipmplc + 126, failed);
  std::array<Int, 3> bldep{};
  FEMA80("BLDEP", IELT, bldep, e);
  if (e < 0 || failed) return fail(e < 0 ? -2 : -1);
  const bool mpc = bldep[2] > 0;
  Int ngdof = 0;
  // Generalised freedoms matter only to the eigenvalue limits, so other runs skip the lookup and
  // keep ngdof at 0.
  if (eigen) {
    Int imods = 0;
    GDOF80(IELT, NLEV, imods, ngdof, e);
    if (e < 0) return fail(-2);
  }
  const Int nwork = safe.NWORK(), maxsub = safe.MAXSUB();

  // The flags, in the order that sets the command-name line.
  std::array<Int, 26> flag{};
  // nameOn and name are shared by all blocks and printed only after the last assignment, so the
  // order of the tests below matters. In a run with FRSP option 3, damping and no mass, the
  // missing mass switches the name off, then damping switches it on as DYMA, and the mass message
  // also carries that name.
  bool nameOn = eigen;
  std::string name = eigName;
  if (nlc == 0 && (isStatic || frsp > 0) && stage == 0 && !saving) flag[0] = -1;
  if (nsup > 0 && retr && solmOption == 0) flag[1] = 1;
  // Constraints exempt the model from this message because flags 22 to 25 report them separately.
  if (nsup > 0 && stage == 0 && !saving && solmOption == 0 && !mpc) flag[2] = -1;
  if (nsup > 0 && pile > 0) flag[3] = -1;
  if (frsp > 2 && nrlc < nlc) {
    flag[8] = -1;
    nameOn = false;
  }
  const bool noMass = dynamic && !mass && lbuck == 0 && stif == 0;
  if (noMass) nameOn = false;
  // With stif positive, mass found in the element data is not enough: DYMA field 1 or slot 127
  // must supply it. With stif = 1, dyma1 = 0 and slot127 = 0 the flag is set even if mass is true.
  if (noMass || (dynamic && stif > 0 && dyma1 <= 0 && slot127 <= 0)) flag[9] = -1;
  if (dynamic && stif > 0) nameOn = false;
  if (damping && (frsp == 1 || frsp == 3)) {
    flag[7] = -1;
    nameOn = true;
    name = "DYMA";
  }
  if (eigen) {
    // Without generalised freedoms equality is accepted; with them it already warns. For nif = enr
    // = 10, ngdof = 0 sets nothing and ngdof = 2 sets flag 11, which does not stop the run.
    if (nif < enr && ngdof == 0) flag[10] = -1;
    if (nif <= enr && ngdof > 0) flag[11] = 1;
    if (eigl && nif < 6 * nblock) flag[12] = -1;
    // The division is an integer one: nwork = 1000 gives a limit of 90, so nif = 91 is refused.
    if (eigh && nif > nwork / 11) flag[13] = -1;
    // The work space needed depends on the mode in field 7. For icq = 18, mode 1 needs 3 * (324 +
    // 18) = 1026 words and the other modes 3 * 324 + 18 = 990.
    if (eigs && nwork < (icqMode == 1 ? 3 * (icq * icq + icq) : 3 * icq * icq + icq)) flag[14] = -1;
    if (eigs && nwork < maxsub * maxsub + 2 * nif) flag[15] = -1;
    if (eigl && maxop > 0 && maxop <= enr) flag[16] = -1;
    // Squaring nif avoids a square root: nif = 100 needs nwork of at least 30000.
    if (eigc && nwork < 3 * nif * nif) flag[17] = -1;
    if ((eigl || eigs) && enr < 1) flag[18] = -1;
    if (eiga && NLEV > 1) flag[19] = -1;
    if (eiga && nif <= enr) flag[20] = -1;
    if (eigh && iu == 2 && diagonalOnly) flag[21] = -1;
  }
  // NLEV chooses one message of each pair: 22 or 24 from level 2 upwards, 23 or 25 below it. EIGA
  // is exempt from the dynamic pair, and a saving run from all four.
  if (mpc && !saving) {
    if (isStatic && NLEV >= 2) flag[22] = -1;
    if (isStatic && NLEV < 2 && !solmFound) flag[23] = -1;
    if (dynamic && !eiga) {
      nameOn = false;
      if (NLEV >= 2) flag[24] = -1;
      else flag[25] = -1;
    }
  }
  // Decided once for the whole run: if one of these four flags is set, the manual reference
  // follows every block written, including those of other flags.
  const bool manual = flag[13] != 0 || flag[14] != 0 || flag[17] != 0 || flag[21] != 0;
  auto line = [](std::string_view text) {
    WRLINE(text);
    writeMessage(text);
  };
  for (std::size_t f = 0; f < flag.size(); ++f) {
    if (flag[f] == 0) continue;
    writeMessage(" ");
    WRLINE(std::string_view(" "));
    if (flag[f] < 0) IERUS = -1;
    line(flag[f] < 0 ? " *** INPUT ERROR *** " : " *** WARNING *** ");
    if (nameOn) line("     Input error in " + padded(name, 4) + " command:");
    std::vector<std::string> lines;
    switch (f) {
      case 0: lines = {" Loads are not given "}; break;
      case 1: lines = {"     Retracking is specified although there are supernodes on highest level."}; break;
      case 2: lines = {" Analysis with supernodes on the highest level is not possible.", " unless saving is specified. "}; break;
      case 3: lines = {"     Pile option cannot be given when there are supernodes on highest level."}; break;
      case 7: lines = {"     Element dampers cannot be given for modal superposition."}; break;
      case 8:
        if (frsp == 3) lines = {" Complex loads cannot be used in modal time integration."};
        if (frsp == 4) lines = {" Complex loads cannot be used in direct time integration."};
        break;
      case 9: lines = {" Dynamic analysis. Mass is not given."}; break;
      case 10: lines = {" The number of eigenvalues =" + intField(enr, 6) + " can not exceed",
                        " the number of internal degrees of freedom =" + intField(nif, 6)}; break;
      case 11: lines = {" The number of eigenvalues =" + intField(enr, 6) + " exceeds",
                        " the number of internal degrees of freedom =" + intField(nif, 6),
                        " It must not exceed the sum of internal and generalised dofs."}; break;
      case 12: lines = {" The number of internal degrees of freedom =" + intField(nif, 6) + " must exceed NBLOCK*6 ",
                        " NBLOCK =" + intField(nblock, 3)}; break;
      case 13: lines = {" The number of internal degrees of freedom =" + intField(nif, 6),
                        " can not exceed NWORK/11, NWORK =" + intField(nwork, 7)}; break;
      case 14: lines = {" The number of eigenvectors in iterative eigenvector matrix ICQ =" + intField(icq, 6),
                        " is too large,  NWORK =" + intField(nwork, 7)}; break;
      case 15: lines = {" The number of internal degrees of freedom (NIF) =" + intField(nif, 6),
                        " is too large for the subspace solver.",
                        " MAXSUB*MAXSUB + 2*NIF must be smaller than NWORK.",
                        " MAXSUB =" + intField(maxsub, 4) + " NWORK =" + intField(nwork, 7)}; break;
      case 16: lines = {" MAXOP must be larger than ENR"}; break;
      case 17: lines = {" The number of internal degrees of freedom =" + intField(nif, 6),
                        " cannot exceed SQRT(NWORK/3),  NWORK =" + intField(nwork, 7)}; break;
      case 18: lines = {" The number of eigenvalues to be computed is not specified."}; break;
      case 19: lines = {" The multifrontal Lanczos solver can only be used in direct analysis."}; break;
      case 20: lines = {" The number of eigenvalues " + intField(enr, 6) + " must be smaller than",
                        " the number of internal degrees of freedom =" + intField(nif, 6)}; break;
      case 21: lines = {" IU = 2 cannot be used for diagonal mass."}; break;
      case 22: lines = {" Multi Point Constraints cannot be given on the top level of a superelement model.",
                        " The supermatrix solver is used on higher levels and it does not manage this."}; break;
      case 23: lines = {" Multi Point Constraints cannot be given in a direct analysis (one superelement model)",
                        " when the supermatrix solver is used."}; break;
      case 24: lines = {" Multi Point Constraints cannot be given on the top level of a",
                        " superelement model in dynamic analysis."}; break;
      case 25: lines = {" Multi Point Constraints cannot be given in a dynamic analysis of a one superelement model",
                        " unless the implicitely restarted (multifrontal) eigenvalue solver is used."}; break;
      default: break;
    }
    for (const auto& l : lines) line(l);
    if (manual) line(" Cfr PELMOX USERS MANUAL ");
  }
  // The error return is printed for input errors as well, with IERUS as the flag, and control then
  // continues to the normal end of the routine.
  if (IERUS < 0) {
    writeMessage(" *** ERROR RETURN FROM TOCH80 ");
    writeMessage("     ERROR FLAG =" + intField(IERUS, 4));
    arguments();
  }
  writeMessage(" ");
  writeMessage(" ");
  if (safe.IPSW08() >= 4) {
    writeMessage(" LEAVING TOCH80");
    arguments();
  }
}

}  // namespace pelmox
