// HWBO91 (see the header). The model data and the subelement matrices pass through the matrix
// dump of the solver call layer (configuration 1000); the superelement's own matrices and lists
// are written by HWBO52 and HWBC82.
#include "solution/harwell_boeing_steps.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/element_control_data.hpp"
#include "control/file_names.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "platform/units.hpp"
#include "results/matrix_legend.hpp"
#include "shell/file_opening.hpp"
#include "shell/print_module.hpp"
#include "solver/calls/harwell_boeing_dump.hpp"
#include "solver/calls/harwell_boeing_output.hpp"
#include "solver/calls/psl_call_layer.hpp"
#include "solver/calls/psl_records.hpp"
#include "solver/calls/solver_data_exchange.hpp"

namespace pelmox {
namespace {

constexpr Int kCardValues = 14;
constexpr Int4 kMatrixUnit = 23, kListUnit = 24;

// One file of the output: its unit, name, extension and the legend of its title.
struct OutputFile {
  Int4 unit;
  std::string name, extension, legend;
  bool subelement = false;  // the title says "for assembly type:" and the level without sign
};

}  // namespace

std::string matrixFileKey(std::string_view prefix, char letter) {
  std::string p(trimmedRight(prefix));
  const auto cut = p.find_last_of("./:>\\]");
  const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
  p = p.substr(start);
  if (const auto blank = p.find(' '); blank != std::string::npos) p = p.substr(0, blank);
  if (p.size() > 8) p.resize(8);
  std::string key = padded(p, 8);
  // The letter goes behind the key's last character counted within the whole prefix ("JOB"
  // gives JOBK, "dir/JOB" JOB and K in column 8), never beyond column 8.
  if (letter != ' ') key[std::min<std::size_t>(start + p.size(), 7)] = letter;
  return key;
}

void HWBO91(Int IELT, Int ISETYP, Int LEVEL, Int IHBTYP, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW09() >= 3;
  if (trace) writeMessage(" ENTERING HWBO91");
  PslControl ctrl;
  bool dumpOpen = false;
  Real clock = 0, cpu = 0, channel = 0;
  bool timing = false;
  auto leave = [&] {
    if (dumpOpen) {
      Int e = 0;
      PSL_ENDSOLVE(ctrl, e);
    }
    if (timing) {
      TIMR00(clock, cpu, channel, 1);
      if (cpu >= 0.01)
        writeMessage(" TIME CONSUMED IN HWBO91 CPU TIME:" + realField("(F10.2)", cpu) +
                     "   CLOCK TIME:" + realField("(F10.2)", clock) + "   CHANNEL TIME:" +
                     realField("(F10.2)", channel));
    }
    if (trace) writeMessage(" LEAVING HWBO91");
  };
  auto errorLines = [&] {
    writeMessage(" *** ERROR RETURN FROM HWBO91 ERROR FLAG =" + intField(IERR, 5));
    writeMessage(" IELT =" + intField(IELT, 8) + " ISETYP =" + intField(ISETYP, 8) + " LEVEL =" +
                 intField(LEVEL, 8) + " IHBTYP =" + intField(IHBTYP, 8) + " IERR =" +
                 intField(IERR, 5));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines();
    leave();
  };

  // Step 1: the element entry and the MOUT card (a transformed superelement uses its parent's).
  const Int K = ICDR00(kMpcdArray, 14 * (IELT - 1) + mpcdWord::NSE);
  const Int NLC = ICDR00(kMpcdArray, 14 * (IELT - 1) + mpcdWord::NLOAD);
  if (safe.IERR() < 0) return fail(-1);
  std::vector<Real> card(kCardValues, 0.0);
  Int found = 0, st = 0;
  CARD80("MOUT", K < 0 ? -K : IELT, kCardValues, card, found, st);
  if (st < 0) {
    IERR = 0;
    errorLines();
    return leave();
  }
  if (safe.IERR() < 0) return fail(-1);
  if (found < 1) return leave();
  // Step 3: the values, and whether this call writes anything.
  auto V = [&](int k) { return nearestInt(card[static_cast<std::size_t>(k - 1)]); };
  const Int V1 = V(1), V2 = V(2);
  if (V1 < 10 || (V1 <= 19 && IHBTYP > 1) || (V1 > 19 && IHBTYP < 2)) return leave();
  // Step 4.
  TIMR00(clock, cpu, channel, 0);
  timing = true;
  if (safe.IPSW09() >= 4) PRRM30(card.data(), 1, found, "MOUT", IELT);
  // Step 5.
  if (trimmedRight(fnames.matrixKind).substr(0, 1) != "F")
    writeMessage(" Only formatted file supported for Harwell-Boeing matrix!");
  // Step 6: the key and the dump.
  const std::string prefix(trimmedRight(fnames.matrixPrefix));
  const bool letters = V1 == 12 || V1 == 22;
  ctrl.word(inst::kStatus) = 0;
  ctrl.word(inst::kTrace) = static_cast<Int4>(V2);
  ctrl.word(inst::kReport) = 1;
  ctrl.word(inst::kLevel) = 1;
  ctrl.word(inst::kUnit) = static_cast<Int4>(safe.IW());
  ctrl.word(inst::kElement) = static_cast<Int4>(IELT);
  ctrl.word(inst::kConfiguration) = 1000;
  Int e = 0;
  HWB_INIT(ctrl, e);
  dumpOpen = true;
  if (card[9] > 0.0) {
    PslDescriptor d;
    d.word(ides::kCode) = 100;
    d.word(ides::kLayout) = 6;
    d.word(ides::kCount1) = static_cast<Int4>(found);
    const Int idx[2] = {1, found + 1};
    std::vector<Int> ivals(static_cast<std::size_t>(found), 0);
    PSL_SENDDDATA(d, idx, ivals.data(), card.data(), ctrl, e);
  }

  // The title of FILE: its legend, the type in columns 50-54 and the level in 65-69.
  auto title = [&](const OutputFile& f) {
    return padded(padded(f.legend, f.subelement ? 30 : 25) +
                      (f.subelement ? " for assembly type:" : " for super element type:"),
                  49) +
           intField(ISETYP, 5) + " on level:" + intField(f.subelement ? std::abs(LEVEL) : LEVEL, 5);
  };
  // Opens FILE with its title line; false after -5 when it cannot be opened.
  auto open = [&](const OutputFile& f, const std::string& key) {
    const std::string name = f.name + std::to_string(IELT);
    FILIDT("PUT-IDENT", "MATRIX-OUTPUT", prefix, name);
    Int4 status = 0;
    OPNFIL(f.unit, prefix, name, f.extension, "NEW", "FORMATTED", status);
    if (status != 0) {
      writeMessage("ERROR WHEN OPENING UNIT " + std::to_string(f.unit));
      writeMessage("IOSTAT = " + intField(status, 8));
      writeMessage("FILE NAME: " + prefix + name + f.extension);
      return false;
    }
    writeWholeLine(f.unit, padded(title(f), 72) + padded(key, 8));
    return true;
  };
  // Closes FILE (deleting it when DROP); with ANNOUNCE and V2 > 0 names it on the print file.
  auto close = [&](const OutputFile& f, bool drop, bool announce) {
    closeUnit(f.unit, drop);
    if (drop || !announce || V2 <= 0) return;
    WRLINE(std::string_view(title(f).substr(0, 69)));
    WRLINE(std::string_view(" written on formatted fortran file."));
  };
  // A writer that failed: its lines, then the output stops and the run does not end as whole.
  bool writerFailed = false;
  auto writerFailure = [&] {
    writerFailed = true;
    IERR = 0;
    errorLines();
    noteRunWentOnWithout("HARWELL-BOEING MATRIX OUTPUT");
    runLog.errorWentOn = true;
  };
  // Writes one PSLK91 kind through the dump.
  auto dumped = [&](const OutputFile& f, Int kind, bool announce) {
    if (!open(f, matrixFileKey(prefix))) return false;
    Int s = 0;
    PSLK91(IELT, kind, ctrl, s);
    close(f, s == 2, announce);
    if (s < 0) {
      writerFailure();
      return false;
    }
    return true;
  };
  // Writes matrix CODE of the superelement (HWBO52) or list CODE (HWBC82, LIST).
  auto written = [&](const OutputFile& f, Int code, char letter, bool list, bool announce) {
    const std::string key = matrixFileKey(prefix, letters ? letter : ' ');
    if (!open(f, key)) return false;
    Int s = 0;
    if (list) HWBC82(IELT, code, f.unit, V1, key, s);
    else HWBO52(IELT, code, f.unit, V1, key, s);
    close(f, list && s == 2, announce && s != 2);
    if (s < 0) {
      writerFailure();
      return false;
    }
    return true;
  };
  auto stop = [&] {
    if (writerFailed) return leave();
    fail(-5);
  };

  if (LEVEL > 0) {
    // Step 7: the model data.
    if (V(6) > 0 && K >= 0) {
      const char* names[7] = {"Te", "Ce", "Cor", "Var", "Vty", "Bc", "Bs"};
      const char* exts[7] = {".typ", ".fec", ".geo", ".nod", ".dat", ".fix", ".val"};
      const char* legends[7] = {"Finite element types", "Finite element connectivity",
                                "Node coordinates",     "Equation numbers",
                                "Kind of variables",    "Boundary conditions",
                                "Constraint values"};
      for (int k = 0; k < 7; ++k)
        if (!dumped({kMatrixUnit, names[k], exts[k], legends[k]}, -(k + 1), true)) return stop();
    }
    // Step 8.1: the assembly matrices.
    if (!(V(3) <= 0 && K > 0) && (V(9) > 0 || K >= 0)) {
      std::vector<Int> codes;
      if (V1 <= 19) codes = {105, 106, 107, 108, 109, 110};
      else if (IHBTYP == 2) codes = {146, 147, 148, 149, 150};
      else if (IHBTYP == 31) codes = {107};
      else if (IHBTYP == 32) codes = {232};
      for (Int code : codes) {
        std::string shortName, legend;
        MTXT50(code, 1, shortName, legend);
        shortName.resize(3, ' ');
        std::string file = {shortName[0], shortName[2], shortName[1]};
        while (!file.empty() && file.back() == ' ') file.pop_back();
        char letter = 'K';
        if (V1 > 19 && IHBTYP == 2) letter = "KUCCM"[code - 146];
        if (IHBTYP == 32) letter = 'M';
        if (!written({kMatrixUnit, file, ".mtx", std::string(trimmedRight(legend))}, code, letter,
                     false, true))
          return stop();
      }
    }
    // Step 8.2: the transformation matrix.
    if (K <= 0 && !written({kMatrixUnit, "T", ".trn", "Transformation matrix"}, 101, 'T', false, true))
      return stop();
    // Step 8.3: loads and freedom lists.
    if ((K > 0 && V(4) > 0) || (K < 0 && V(9) > 0) || K == 0) {
      if (NLC > 0) {
        const char* names[3] = {"Rs", "Ri", "Rr"};
        for (int k = 0; k < 3; ++k)
          if (!written({kListUnit, names[k], ".rhs", "Assembly load matrix"}, 111 + k, 'R', false,
                       false))
            return stop();
      }
      const char* names[2] = {"Ni", "Nr"};
      for (int k = 0; k < 2; ++k)
        if (!written({kListUnit, names[k], ".gnd", "Nodal degrees of Freedom for Assembled Matrices."},
                     22 + k, 'N', true, false))
          return stop();
    }
    // Step 8.4: connection and identifiers.
    if (V(5) > 0) {
      if (!written({kMatrixUnit, "C", ".pat", "Connection of subelements"}, 0, 'C', false, false))
        return stop();
      if (!written({kMatrixUnit, "S", ".fet", "Substructure identifiers"}, 14, 'S', true, false))
        return stop();
    }
  } else {
    // Step 9: the subelement matrices before the factorisation.
    if (V(6) > 0) {
      if (!dumped({kMatrixUnit, "Ke", ".mtx", "Subelement stiffness matrices ", true}, 1, true))
        return stop();
      if (!dumped({kMatrixUnit, "Me", ".mtx", "Subelement mass matrices ", true}, 2, true))
        return stop();
    }
    if (V(7) > 0 && NLC > 0 &&
        !dumped({kMatrixUnit, "Re", ".rhs", "Subelement load matrices ", true}, 0, false))
      return stop();
  }
  leave();
}

}  // namespace pelmox
