// Superelement command checks (see the header).
#include "driver/superelement_checks.hpp"

#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/selection_cards.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "driver/superelement_decisions.hpp"
#include "elements/mass_option.hpp"
#include "loads/result_selection.hpp"
#include "model/generalised_freedoms.hpp"
#include "model/datagen_prints.hpp"
#include "model/prescribed_motion.hpp"
#include "model/record_directory.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Checks the commands of one superelement against each other and against its model data, and turns
// its SELN and SELE cards into lists of internal numbers. MTCH80 goes through the commands in
// turn: an input error is printed and remembered so that later checks still run, while a failed
// read or routine throws this Stop, whose flag becomes IERR. Its last step calls SELX80 for nodes
// and then for elements, which stores the accepted numbers in a control-data array. Both find the
// superelement's commands through slot 73 of its entry.
struct Stop {
  Int flag;
};

void print(std::string_view line) { WRLINE(line); }

// Echoes the first instance of a command as the user gave it; the values start at word 1 of the
// area, not at word 0.
std::string valuesLine(std::string_view name, const std::vector<Real>& area) {
  std::string line = "     " + std::string(name);
  for (Int k = 1; k <= firstInstanceCount(area); ++k)
    line += realField("(F8.2)", area[static_cast<std::size_t>(k)]);
  return line;
}

}  // namespace

// ITYPX 1 handles SELN, any other value SELE. IERR becomes -3 for wrong input, -1 for a failed
// read or write and -5 for a position outside the superelement's table. A command that is not
// given leaves IERR 0 and stores nothing.
void SELX80(Int IELT, Int ISETYP, Int LEVEL, Int ITYPX, Int IASELX, Int& IERR) {
  IERR = 0;
  const bool nodes = ITYPX == 1;
  const Int e = mplcdStart(IELT);
  const CommandTriple t =
      superelementCommand(readMplcdSlot(e, 73), superelementCommandSlot(nodes ? "SELN" : "SELE"));
  if (safe.IERR() < 0) {
    IERR = -1;
  } else if (t.given()) {
    // Reports on both the message output and the print file and sets IERR to -3, which also ends
    // the number loop below. A number of 0 means that no external number is to be named.
    auto inputError = [&](const std::string& detail, Int number) {
      IERR = -3;
      writeMessage(std::string(" *** INPUT ERROR *** ") + (nodes ? "SELN" : "SELE") +
                   " -COMMAND  - INPERR = " + intField(-3, 4));
      CHGLIN(1);
      print(" *** ERROR *** from input check for superelement type" + intField(ISETYP, 8));
      print(std::string(" *** Input error ***  ") + (nodes ? "SELN" : "SELE") + " - command");
      print(detail);
      if (number != 0) {
        print("     The failing external number =" + intField(number, 10));
        writeMessage("     THE FAILING EXTERNAL NUMBER =" + intField(number, 10));
      }
    };
    if (LEVEL > 1) {
      inputError("     can only be given for first level superelements.", 0);
    } else {
      const Int count = nodes ? readMpcdWord(e, 1) : elementEntryWord(IELT, 1);
      // Start of the table of external numbers, in array 77 for nodes and 76 for elements. It is
      // searched below, and the place of a hit in it is the internal number.
      const Int externals = readMplcdSlot(e, nodes ? 77 : 76);
      const std::string command = nodes ? "SELN" : "SELE";
      const SelectionCards cards = selectionNumbers(t, count);
      // Adds the values of the offending card, so that the user can recognise it, and then the
      // reason.
      auto cardError = [&](std::initializer_list<std::string> detail) {
        inputError("     The card of " + command + " with the values", 0);
        std::string line = "    ";
        for (const Real v : cards.card) line += realField("(1PG12.4)", v);
        print(line);
        for (const std::string& d : detail) print(d);
      };
      if (cards.flag == -1) {
        IERR = -1;
      } else if (cards.flag == -2) {
        cardError({"     is no list or range card: value 3 (columns 21-30) must be 1, the " +
                       std::string(nodes ? "node" : "element") + " numbers in values 4-8",
                   "     (and 10-16, ... on continuation cards), or 2, a range of first, step "
                   "and last in values 4, 5 and 6,",
                   "     whose first number is not negative."});
      } else if (cards.flag == -3) {
        cardError({"     gives a range of more numbers than the superelement has " +
                   std::string(nodes ? "nodes." : "elements.")});
      }
      std::vector<Int> list;
      std::vector<Int> buffer(256, 0);
      for (std::size_t k = 0; IERR == 0 && k < cards.numbers.size(); ++k) {
        const Real number = cards.numbers[k];
        const Int x = nearestInt(number);
        // This test must come before the skipping of zeros: 12 typed without a decimal point is
        // read as 0.12, whose nearest integer is 0, and it would otherwise be dropped without a
        // message.
        if (static_cast<Real>(x) != number) {
          // A number in a 10-column field without a decimal point has two implied decimals.
          inputError("     " + command + " gives the number" + realField("(1PG12.4)", number) +
                         ", which is not a whole number:",
                     0);
          print("     write the numbers in the 10-column fields with a decimal point (12. for 12).");
          break;
        }
        if (x == 0) continue;
        Int hit = 0, f = 0;
        ICDS01(nodes ? 77 : 76, externals, count, x, buffer.data(), 256, hit, f);
        if (f < 0 || safe.IERR() < 0) {
          IERR = -1;
        } else if (hit == 0) {
          inputError(nodes ? "     Specified node was not found."
                           : "     Specified element was not found.",
                     x);
        } else if (hit - externals + 1 > count) {
          // The hit is a word of the array, so it is made relative to the table: with externals =
          // 201, a hit at 205 is internal number 5. A result above count lies outside this
          // superelement's part.
          IERR = -5;
        } else {
          list.push_back(hit - externals + 1);
        }
      }
      if (IERR == 0) {
        bool one = false;
        for (Int v : list) one = one || v == 1;
        // Internal number 1 is added when the cards did not select it, so the list is not empty
        // when its length is allocated. Numbers given twice are kept twice by this loop.
        if (!one) list.push_back(1);
        Int ip = IACD03(IASELX, static_cast<Int>(list.size()));
        // Kept for the print below, since ip is handed on to each write.
        const Int first = ip;
        for (Int v : list) SCDW00(IASELX, ip, v);
        if (safe.IERR() < 0) IERR = -1;
        writeMessageBlanks(1);
        writeMessage(nodes ? " NODES (INTERNAL) SELECTED FOR RESULTS OUTPUT (SELN):"
                           : " ELEMENTS (INTERNAL) SELECTED FOR RESULTS OUTPUT (SELE):");
        if (!one)
          writeMessage(nodes ? " Node 1 (Internal) is selected by default"
                             : " Element 1 (Internal) is selected by default");
        if (IERR == 0) PRII81(IASELX, first, static_cast<Int>(list.size()), 10);
      }
    }
  }
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM SELX80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  }
}

// IERR is -3 when at least one input error was printed, and otherwise the flag of a Stop: -1 for
// failed control-data or command reads, -2 for a failed lookup routine. Warnings do not change
// IERR. The order matters, because IMAS, dyma and rcms are read once and used again by later
// checks.
void MTCH80(Int IELT, Int ISETYP, Int LEVEL, Int& IERR) {
  IERR = 0;
  bool errors = false;
  const std::string heading =
      " *** ERROR ***   from input check for superelement type" + intField(ISETYP, 8);
  const std::string warningHeading =
      " *** WARNING *** from input check for superelement type" + intField(ISETYP, 8);
  // Prints the lines and notes the error without stopping, so that one run shows the user as many
  // mistakes as possible.
  auto error = [&](std::initializer_list<std::string> lines) {
    CHGLIN(1);
    for (const std::string& l : lines) print(l);
    errors = true;
  };
  try {
    const Int e = mplcdStart(IELT);
    const Int start73 = readMplcdSlot(e, 73), counts = readMplcdSlot(e, 53), loads = readMplcdSlot(e, 67);
    const Int NIF = readMpcdWord(e, 14);
    // A zero in word 3 marks the top-level superelement, for which EIGA is allowed and the extra
    // checks near the end apply.
    const bool top = readMpcdWord(e, 3) == 0;
    if (safe.IERR() < 0) throw Stop{-1};
    // The element counts lie one word per element type from counts on, so type 11 is at counts +
    // 10. Without such a table every count is 0.
    auto count = [&](Int eltyp) { return counts > 0 ? ICDR00(53, counts + eltyp - 1) : Int{0}; };
    const Int GMAS = count(11), GLMA = count(12), BEAS = count(15);
    // Reads the superelement's own command into area and tells whether it was given; a failed read
    // ends all checks with -1.
    auto own = [&](std::string_view name, std::vector<Real>& area) {
      const CommandTriple t = superelementCommand(start73, superelementCommandSlot(name));
      if (!readCommandArea(t, area)) throw Stop{-1};
      return t.given();
    };
    auto globalGiven = [&](std::string_view name) {
      return globalCommand(1, globalCommandSlot(name)).given();
    };
    auto present = [&](std::string_view name) { return recordDirectory(e, name)[1] != 0; };
    std::vector<Real> area;
    // SOLT.
    if (own("SOLT", area)) {
      // Field 2 must be 1 whenever SOLT is given. A value in field 1 sets -2, but a nonzero field
      // from 3 on puts -1 over it, so the more general message is then printed.
      Int state = firstInstanceValue(area, 2) == 1 ? 0 : -1;
      if (firstInstanceValue(area, 1) != 0) state = -2;
      for (Int k = 3; k <= firstInstanceCount(area); ++k)
        if (firstInstanceValue(area, k) != 0) state = -1;
      if (state < 0) {
        if (state == -2)
          error({heading, "     *** Input error in SOLT command", valuesLine("SOLT", area),
                 "     The first field in SOLT is not in use",
                 "     Non-structural status shall be specified in field 2"});
        else
          error({heading, "     *** Input error in SOLT command", valuesLine("SOLT", area),
                 "     An input parameter is wrong or given in wrong field"});
        writeMessage(" *** INPUT ERROR IN SOLT COMMAND");
      }
    }
    // RSEL: the superelement's own, else the global one.
    if (!own("RSEL", area)) readCommandArea(globalCommand(1, globalCommandSlot("RSEL")), area);
    if (!area.empty()) {
      const Int v1 = firstInstanceValue(area, 1);
      // Value 1 may also be 11, and the other values may not exceed 2. Negative values pass.
      bool bad = v1 > 2 && v1 != 11;
      for (Int k = 2; k <= firstInstanceCount(area); ++k)
        bad = bad || firstInstanceValue(area, k) > 2;
      if (bad) {
        error({heading, "     Unallowed input parameters are given in RSEL command",
               valuesLine("RSEL", area)});
        writeMessage(" *** INPUT ERROR IN RSEL COMMAND");
      }
    }
    Int f = 0, KSTORE = 0;
    // Unlike error, this leaves errors unset: the run may go on with results that are less
    // complete.
    auto rselWarning = [&](std::initializer_list<std::string> lines) {
      CHGLIN(1);
      print(warningHeading);
      for (const std::string& l : lines) print(l);
      writeMessage(" *** WARNING *** FROM INPUT CHECK FOR SUPERELEMENT TYPE" + intField(ISETYP, 6));
      writeMessage("     FOR RSEL INPUT, SEE FURTHER PELMOX PRINT FILE.");
    };
    const Int inertiaRelief = loads > 0 ? ICDR00(67, loads + 26) : 0;
    // Stored input loads matter here only for 2 noded beams that carry load, either from load
    // records or from inertia relief.
    if (BEAS > 0 && (present("BELOAD1") || inertiaRelief != 0)) {
      RSEL78(IELT, 7, KSTORE, f);
      if (f < 0) throw Stop{-2};
      if (KSTORE == 0)
        rselWarning({"     ISEL1 in RSEL command is less than or equal to zero or not given.",
                     "     This means that the Results File will not contain input loads, which",
                     "     is needed for correct plot of force and moment diagrams for 2 noded",
                     "     beam elements with load."});
    }
    if (present("BEUSLO")) {
      RSEL78(IELT, 8, KSTORE, f);
      if (f < 0) throw Stop{-2};
      if (KSTORE == 0)
        rselWarning(
            {"     ISEL7 in RSEL command is less than or equal to zero or not given.",
             "     This means that:",
             "     a) Lateral Capacity Model loads cannot be automatically calculated in",
             "        QUARNITEL, implying that capacity checks may become non-conservative.",
             "     b) Loads cannot be displayed in subsequent postprocessors."});
    }
    // DYMA.
    Int IMAS = 0;
    IMAS80(e, IMAS, f);
    if (f < 0) throw Stop{-2};
    const std::string dymaHeading =
        " *** ERROR ***  in DYMA command for superelement type" + intField(ISETYP, 8);
    // The range test and the two element tests are separate, so IMAS = 2 with both kinds of mass
    // element gives two messages.
    if (IMAS < 0 || IMAS > 3)
      error({dymaHeading, "     IMAS =" + intField(IMAS, 5) + " in DYMA command is not allowed."});
    if (IMAS == 2 && GMAS > 0)
      error({dymaHeading,
             "     IMAS = 2 in DYMA command is not allowed for 1 noded mass elements (GMAS)"});
    if (IMAS == 2 && GLMA > 0)
      error({dymaHeading,
             "     IMAS = 2 in DYMA command is not allowed for 2 noded mass elements (GLMA)"});
    std::vector<Real> dyma;
    // The area is kept beyond this block: value 3 is the stress stiffening option ISST tested for
    // the top level.
    own("DYMA", dyma);
    const Int IDAM = firstInstanceValue(dyma, 2);
    if (IDAM < 0 || IDAM > 1)
      error({dymaHeading, "     IDAM =" + intField(IDAM, 5) + " in DYMA command is not allowed."});
    // EIGA.
    std::vector<Real> scratch;
    if (own("EIGA", scratch))
      error({" *** ERROR ***  in input for superelement type " + intField(ISETYP, 8),
             "     EIGA command cannot be given for individual superelements"});
    // The superelement's own EIGA was refused above; the global one is checked here against this
    // superelement's level, mass option and loads.
    if (globalGiven("EIGA")) {
      if (!top)
        error(
            {" *** ERROR ***  in input", "     EIGA command can only be given in direct analysis"});
      if (IMAS > 1)
        error({" *** ERROR ***  in input",
               "     The multifrontal Lanczos solver requires a consistent mass matrix"});
      Int CALTYP = 0;
      CARP80("FRSP", 0, 1, CALTYP, f);
      // Flag -4 is not treated as a failure here, nor in the CMAS lookups below.
      if (f < 0 && f != -4) throw Stop{-2};
      if (CALTYP > 0) {
        if (present("BNINCO"))
          error({" *** ERROR ***  in input",
                 "     Forced respons analysis with initial conditions can not yet",
                 "     be combined with the multifrontal Lanczos solver."});
        if (present("BNDISPL")) {
          // The type of the prescribed motion decides: ITYP above 1 is reported as prescribed
          // accelerations, while lower types are accepted.
          Int ITYP = 0, IVEL = 0;
          CDIS80(IELT, ITYP, IVEL, f);
          if (f < 0) throw Stop{-2};
          if (ITYP > 1)
            error({" *** ERROR ***  in input",
                   "     Forced respons analysis with prescribed accelerations can not yet",
                   "     be combined with the multifrontal Lanczos solver."});
        }
      }
    }
    // Component-mode synthesis.
    const bool rcms = own("RCMS", scratch);
    if (rcms) {
      // One reason is reported, and a later test replaces an earlier one. With NIF = 0 and ENR =
      // 5, -4 is set first and then -2, so the user reads that there are no internal freedoms
      // rather than that there are too many eigenvectors.
      Int JERR = IMAS == 2 ? -1 : 0, ENR = 0;
      bool anyEig = false;
      for (std::string_view name : {"EIGC", "EIGL", "EIGS", "EIGH"}) {
        std::vector<Real> eig;
        // ENR comes from the last command given in this order, so EIGH takes precedence over EIGS,
        // EIGL and EIGC.
        if (own(name, eig)) anyEig = true, ENR = firstInstanceValue(eig, 1);
      }
      if (!anyEig) JERR = -3;
      if (anyEig && ENR > NIF) JERR = -4;
      if (NIF == 0) JERR = -2;
      if (JERR < 0) {
        writeMessage(" *** INPUT ERROR FOR COMPONENT MODE SYNTHESIS, JERR =" + intField(JERR, 3));
        if (JERR == -1)
          error({heading,
                 "     IMAS = 2 in DYMA command is not allowed for component mode synthesis "
                 "reduction."});
        if (JERR == -2)
          error({heading, "     This superelement has not got any internal degrees of freedom.",
                 "     Reduction by component mode synthesis cannot be specified."});
        if (JERR == -3)
          error({heading, "     Eigenvectors are required for component mode synthesis.",
                 "     Eigenvalue calculation is not specified."});
        if (JERR == -4)
          error({heading,
                 "     The number of eigenvectors (ENR) specified for component mode synthesis "
                 "reduction",
                 "     exceeds the number of internal degrees of freedom (NIF).",
                 "     ENR =" + intField(ENR, 7), "     NIF =" + intField(NIF, 7)});
      }
      std::vector<Real> eigh;
      // These checks are outside the JERR chain, so they can add to the message above. ENOT above
      // 0 is an error, IU = 2 just a warning.
      if (own("EIGH", eigh)) {
        if (firstInstanceValue(eigh, 3) > 0)
          error({heading, "     ENOT is greater than 0 in EIGH command",
                 "     Eigenvectors are required for component mode synthesis"});
        if (firstInstanceValue(eigh, 8) == 2) {
          CHGLIN(1);
          print(" *** WARNING *** for EIGH command for superelement type" + intField(ISETYP, 8));
          print("     IU = 2 may cause error termination or wrong results from Householder solver");
          print("     when used for component mode synthesis reduction.");
        }
      }
    }
    // MATR.
    std::vector<Real> matr;
    if (own("MATR", matr)) {
      Int IPILE = 0;
      CARP80("CMAS", 0, 9, IPILE, f);
      if (f < 0 && f != -4) throw Stop{-2};
      // PILE is looked up in the CMAS command, value 9. This and the DISPVC test are independent
      // and may both report.
      if (IPILE != 0)
        error({heading, "     MATR command and PILE option in CMAS command",
               "     cannot be given in the same run."});
      if (firstInstanceValue(matr, 1) != 0)
        error({" *** ERROR ***  in MATR command for superelement type" + intField(ISETYP, 8),
               "     Option for displacement vectors, DISPVC, must be zero",
               "     for lower level superelements."});
    }
    // The top level.
    if (top) {
      // As for component mode synthesis, the last reason set is the one printed: a stress
      // stiffening error hides a missing mass or a misplaced RCMS.
      Int JERR = rcms ? -1 : 0, IMODS = 0, IGF = 0;
      GDOF80(IELT, LEVEL, IMODS, IGF, f);
      if (f < 0) throw Stop{-2};
      // Generalised freedoms need mass from either source: IMAS above 0 or nodal mass records.
      if (IGF > 0 && IMAS <= 0 && !present("BNMASS")) JERR = -2;
      Int STIF = 0;
      CARP80("CMAS", 0, 5, STIF, f);
      if (f < 0 && f != -4) throw Stop{-2};
      Int ISST = firstInstanceValue(dyma, 3);
      if (STIF > 0) {
        Int ISTIF = 0, JSST = 0;
        SSCL81(IELT, LEVEL, ISTIF, JSST, f);
        if (f < 0) throw Stop{-2};
        // ISST starts as the top level's own value and is replaced by the value SSCL81 finds,
        // except in the -5 case. With STIF = 1, ISST = 1 and JSST = 0 it stays 1, so the test for
        // -3 does not overwrite -5. With ISST = 0 and JSST = 0 the result is -3, and with STIF = 2
        // neither is needed.
        if (ISST == 1 && JSST == 0)
          JERR = -5;
        else
          ISST = JSST;
        if (STIF == 1 && ISST < 1) JERR = -3;
      } else if (ISST > 0) {
        // Stress stiffening asked for in DYMA while CMAS leaves it off.
        JERR = -4;
      }
      if (JERR < 0) {
        writeMessage(" *** INPUT ERROR FOR TOP LEVEL SUPERELEMENT, JERR =" + intField(JERR, 3));
        switch (JERR) {
          case -1:
            error({heading, "     RCMS command can not be given for the top level superelement."});
            break;
          case -2:
            error({heading, "     Subelements reduced by component mode  synthesis require mass.",
                   "     Give IMAS in DYMA command (or nodal masses)."});
            break;
          case -3:
            error({heading,
                   "     The option for stress stiffenig in CMAS command (STIF) = 1 but stress "
                   "stiffening",
                   "     is not specified in DYMA command (ISST) for any superelement.",
                   "     Stress stiffening must be specified by ISST for relevant (first level) "
                   "superelements",
                   "     when STIF = 1 in CMAS command.",
                   "     Or, if all superelements shall have stress stiffening, give STIF = 2."});
            break;
          case -4:
            error({heading, "     The option for stress stiffening STIF = 0  in CMAS command.",
                   "     ISST = 1 in DYMA commands requires STIF = 1."});
            break;
          // Just -5 reaches this branch.
          default:
            error({heading, "     ISST = 1 in DYMA command for the top level superelement.",
                   "     Stress stiffening is however not specified by ISST = 1 for any first "
                   "level superelement."});
        }
      }
    }
    // SELN and SELE.
    if (start73 > 0) {
      for (Int kind : {1, 2}) {
        SELX80(IELT, ISETYP, LEVEL, kind, 3, f);
        // A wrong SELN card is noted and SELE is still checked. Other failures end the checks,
        // with -1 if the control data reports an error and -2 if not, as for the -5 of SELX80.
        if (f == -3)
          errors = true;
        else if (f < 0)
          throw Stop{safe.IERR() < 0 ? -1 : -2};
      }
    }
    // Comes before the test of errors, so a control-data failure is returned as -1 even when input
    // errors were printed.
    if (safe.IERR() < 0) throw Stop{-1};
    if (errors) {
      writeMessage(" *** ERROR *** FROM INPUT CHECK FOR SUPERELEMENT TYPE" + intField(ISETYP, 6));
      writeMessage("     SEE FURTHER PELMOX PRINT FILE.");
      IERR = -3;
    }
  } catch (const Stop& stop) {
    // Input errors printed before the Stop remain on the print file, but IERR tells the failure
    // and not -3.
    IERR = stop.flag;
  }
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM MTCH80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
