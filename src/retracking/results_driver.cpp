// Results generation driver. A call makes a branch scan (the retracking branches, level by
// level) and a structure scan (the superelement itself, branch 0). A case is treated while its
// MACD holds a request mark (-1) and the marks are cleared afterwards, so no case is generated
// twice; a branch with a treated case is stored on the results file at its end. The status of
// the steps that let the scan go on keeps the most severe outcome: once negative it is never
// replaced by a warning, so a failure is reported whatever came after it.
#include "retracking/results_driver.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/element_warnings.hpp"
#include "parallel/named_variables.hpp"
#include "platform/large_memory.hpp"
#include "results/direct_records.hpp"
#include "results/pointer_tables.hpp"
#include "results/superelement_references.hpp"
#include "retracking/displacement_print.hpp"
#include "retracking/element_force_prints.hpp"
#include "retracking/equilibrium_check.hpp"
#include "retracking/hierarchy_records.hpp"
#include "retracking/identification_records.hpp"
#include "retracking/axisymmetric_displacement_print.hpp"
#include "retracking/modal_load_factors.hpp"
#include "retracking/nonlinear_stubs.hpp"
#include "retracking/reaction_forces.hpp"
#include "retracking/reaction_sum_gathering.hpp"
#include "retracking/result_case_records.hpp"
#include "retracking/result_descriptions.hpp"
#include "retracking/result_record_output.hpp"
#include "retracking/result_sums.hpp"
#include "retracking/stress_print.hpp"
#include "retracking/result_type.hpp"
#include "retracking/results_file.hpp"
#include "retracking/retracked_matrix_output.hpp"
#include "retracking/retracking_data_release.hpp"
#include "retracking/retracking_messages.hpp"
#include "retracking/retracking_path_records.hpp"
#include "shell/file_opening.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/retrack_table.hpp"

namespace pelmox {
namespace {

constexpr Int kPacArray = 66, kFilesArray = 58;
constexpr std::size_t kHeadingWidth = 65;

using Macd = std::array<Int, kMacdWords>;

// The fields of a retrack-set entry the driver uses.
struct SetEntry {
  Int impmar = 0, ielts = 0, ipl = 0, nlr = 0, id1 = 0, id2 = 0, ipmres = 0;
};

// The type digit t and the sub-number s of result type code ID2.
void typeDigits(Int id2, Int& t, Int& s) {
  t = id2 == 7 ? 1 : id2 % 10;
  s = (t == 4 || t == 8) ? id2 / 10 : 0;
}

bool hasRequestMark(const Macd& m) {
  return std::any_of(m.begin() + 1, m.end(), [](Int w) { return w == -1; });
}

std::string seconds(Real v) { return realField("(F10.2)", v); }

class Driver {
 public:
  Driver(Int IELTS, Int IPMPAI, Int NAR, Int IPRINT, Int ISTORE, Int IEQUI)
      : IELTS(IELTS), IPMPAI(IPMPAI), NAR(NAR), IPRINT(IPRINT), ISTORE(ISTORE), IEQUI(IEQUI) {}

  // The call; the error flag of RESP91.
  Int run() {
    if (SPLT00("GET", "SPLIT", IPAR)) {
      split = true;
      std::string t1, t2;
      Int state = 0, e = 0;
      PARVAR("GET", "PARCOM+STATE", t1, t2, state, e);
      if (e < 0) return -14;
      PARVAR("GET", "PARCOM+TASK", t1, t2, TASK, e);
      if (e < 0) return -14;
    }
    Int e = 0;
    ITER78(ILOANA, e);
    if (e < 0) return -2;
    // The results file is open, and its records are kept, only on the last or only harmonic
    // pass: an earlier pass of a harmonic series stores nothing there (its displacements are
    // summed round the circumference in the matrix-data file instead).
    STORE = ISTORE >= 0 && axma.IPRT == 1;
    Int LEVS = elementEntryWord(IELTS, mpcdWord::NLEVEL);
    if (safe.IERR() < 0) return -1;
    if (IPMPAI > 0 || LEVS == 1) {
      const Int r = branchScan(LEVS);
      if (r != 0 || ended) return r;
    }
    if (!split || resultsDriverState.IELT == IELTS) return structureScan(LEVS);
    return 0;
  }

  Int IRSTAT = 0;
  Int IPMACD = 0;

 private:
  const Int IELTS, IPMPAI, NAR, IPRINT, ISTORE, IEQUI;
  bool split = false, STORE = true, ended = false;
  Int IPAR = 0, TASK = 0, ILOANA = 0;

  // The results file is open: a branch of a split run opens its own; in a plain run the caller
  // opens it only for the last or only harmonic pass.
  bool resultsFileOpen() const { return IPAR > 0 || axma.IPRT == 1; }
  Int IELT = 0, IPMPA = 0, LEV = 0, t = 0, s = 0, IPMARS = 0, IPMPC = 0, IMARS = 0, TYPE = 0;
  bool NOELEM = false;
  std::vector<std::string> heading = std::vector<std::string>(5, std::string());
  Int headingCount = 0;

  // Records step outcome CODE (the most severe kept), prints its block, clears the flags.
  void status(Int code) {
    if (!(IRSTAT < 0 && code > 0)) IRSTAT = code;
    RMSG78(code);
    if (safe.IERR() != 0) safe.IERR() = 0;
  }
  // A serious failure that ends the scans.
  void endWith(Int code) {
    status(code);
    ended = true;
  }

  // Runs STEP (which returns its flag), or the script of the step when a test has set one.
  template <class Step>
  Int step(std::string_view name, Int elt, Step run) {
    if (resp91StepScript) return resp91StepScript(name, elt);
    return run();
  }
  // As step, between the timer's start and stop, followed by the timing line for element ELT.
  template <class Step>
  Int timed(std::string_view name, Int elt, Step run) {
    Real clock = 0, cpu = 0, channel = 0;
    TIMR00(clock, cpu, channel, 0);
    const Int flag = step(name, elt, run);
    TIMR00(clock, cpu, channel, 1);
    writeMessageBlanks(1);
    writeMessage(" TIME CONSUMED IN " + padded(name, 6) + " FOR IELT =" + intField(elt, 8) + " CPU TIME:" +
                 seconds(cpu) + "   CLOCK TIME:" + seconds(clock) + "   CHANNEL TIME:" + seconds(channel));
    return flag;
  }

  SetEntry readEntry(Int k) {
    SetEntry en;
    en.impmar = safe.NMPMAR() * (k - 1) + 1;
    Int w[8] = {};
    Int ip = en.impmar;
    NCDR01(retrackArray::MPMARS, ip, 8, w);
    en.ielts = w[0], en.ipl = w[1], en.nlr = w[3], en.id1 = w[4], en.id2 = w[5], en.ipmres = w[7];
    return en;
  }
  // Whether entry EN belongs to IELTS with a wanted result type; sets t and s.
  bool selected(const SetEntry& en) {
    if (en.ielts != IELTS) return false;
    Int icorr = 0, e = 0;
    RTYP78(en.id1, en.id2, icorr, e);
    if (icorr == -1) return false;
    typeDigits(en.id2, t, s);
    return !(axma.NWAXSY > 0 && axma.NFH == 0 && axma.IHARM >= 2 && en.impmar == 1);
  }
  Macd readMacd() {
    Macd m{};
    Int ip = IPMACD;
    NCDR01(retrackArray::MACD, ip, kMacdWords, m.data());
    return m;
  }
  void writeMacd(const Macd& m) {
    Int ip = IPMACD;
    NCDW01(retrackArray::MACD, ip, kMacdWords, m.data());
  }
  // The request marks of the case: every -1 among words 2 to 16 becomes 0.
  void clearMarks() {
    Macd m = readMacd();
    for (std::size_t w = 1; w < m.size(); ++w)
      if (m[w] == -1) m[w] = 0;
    writeMacd(m);
  }
  Int controlWord(Int elt, Int w) { return readMpcdWord(mplcdStart(elt), w); }

  void setHeading(std::vector<std::string> lines) {
    headingCount = static_cast<Int>(lines.size());
    for (std::string& l : lines) l = padded(l, kHeadingWidth);
    heading = lines;
    SUBHDG(heading, static_cast<Int4>(headingCount), 0);
  }
  std::string typeLine() const { return "RETRACKING MODULE - SUPERELEMENT TYPE" + intField(TYPE, 5); }
  std::string kindLine() const {
    return t == 1 ? "        * M O D E   S H A P E S *" : "    * F O R C E D   R E S P O N S E *";
  }

  // The retracking identification of the branch into lines 3 and 4 of the sub heading.
  void identificationHeading() {
    // Room for NIWORK words, zero, whose pages are touched only where the path is written.
    ZeroedWords<Int> ids(static_cast<std::size_t>(std::max<Int>(safe.NIWORK(), 100)));
    Int nid = 0, e = 0;
    if (!split) {
      Int reached = 0, index = 0;
      REID75(IELTS, IPMPA, static_cast<Int>(ids.size()), reached, index, nid, ids.data(), safe.IPSW07(), e);
    } else if (IPMPA > 0) {
      const Int first = ICDR00(retrackArray::MPAI, IPMPA), end = ICDR00(retrackArray::MPAI, IPMPA + 1);
      nid = end - first;
      if (nid < 0 || nid > static_cast<Int>(ids.size())) {
        e = -1;
      } else {
        Int ip = first;
        if (nid > 0) NCDR01(retrackArray::MAI, ip, nid, ids.data());
        Int row = 0;
        TRPO70(IELTS, 0, nid, ids.data(), row, e);
        Int capacity = static_cast<Int>(ids.size());
        if (e >= 0) IACE70(IELTS, 1, row, capacity, ids.data(), e);
        if (e >= 0) nid = capacity;
      }
      if (safe.IERR() < 0) safe.IERR() = 0;
    }
    std::vector<std::string> lines = {"", typeLine()};
    if (e >= 0) {
      std::string line3 = "RETRACKING IDENTIFICATION: ", line4;
      for (Int k = 0; k < std::min<Int>(nid, 7); ++k) line3 += intField(ids[static_cast<std::size_t>(k)], 5);
      for (Int k = 7; k < std::min<Int>(nid, 20); ++k) line4 += intField(ids[static_cast<std::size_t>(k)], 5);
      lines.push_back(line3);
      lines.push_back(line4);
      if (nid < 7) lines.pop_back();
    } else {
      // The identification lines stay as they were.
      lines.push_back(heading.size() > 2 ? heading[2] : std::string());
      if (headingCount >= 4) lines.push_back(heading[3]);
    }
    if (t < 5) {
      while (lines.size() < 4) lines.push_back("");
      lines.push_back(kindLine());
    }
    setHeading(lines);
  }

  // Displacements of the case (recovery and print, or the axisymmetric synthesis).
  Int displacements(const SetEntry& en, Macd& macd, Int IPRD, Int elt) {
    const bool plain = axma.NWAXSY == 0 || (axma.IHARM < 2 && axma.IPRT == 1);
    return timed(plain ? "PRID78" : "PRIA78", elt, [&] {
      Int f = 0;
      if (plain)
        PRID78(IELTS, en.ipl, macd.data(), IPMPA, IPRINT, IPRD, t, s, en.ipmres, f);
      else
        PRIA78(IELTS, en.ipl, macd.data(), IPMPA, IPRINT, IPRD, t, s, f);
      return f;
    });
  }

  // The NOELEM decision: element prints never for buckling modes, for other mode shapes only
  // with modal load factors.
  void elementPrintDecision(const SetEntry& en) {
    NOELEM = false;
    if (en.id2 == 7) {
      NOELEM = true;
    } else if (t == 1) {
      Int molf = 0, e = 0;
      MOLF78(IELTS, molf, e);
      if (e < 0) status(-1);
      NOELEM = molf != 1;
    }
  }

  // Element stresses and forces of element ELT; false when PRIS78 failed.
  bool elementResults(Int elt, const Macd& macd, Int IPRD, Int NLR, Int ipmres) {
    const Int IPFP = resultsDriverState.IPFP;
    Int e = 0;
    e = timed("PRIW78", elt, [&] {
      Int f = 0;
      PRIW78(elt, macd[1], IPFP, IPRINT, IPRD, t, ipmres, f);
      return f;
    });
    if (e < 0) status(-3);
    e = timed("PRIS78", elt, [&] {
      Int f = 0;
      PRIS78(elt, macd[1], IPFP, IPRINT, IPRD, t, ipmres, f);
      return f;
    });
    const bool stresses = e == 0;
    if (e != 0) status(-3);
    if (LEV == 1) {
      e = timed("PRIF78", elt, [&] {
        Int f = 0;
        PRIF78(elt, IPFP, IPRINT, IPRD, t, NLR, ipmres, f);
        return f;
      });
      if (e != 0) status(-3);
    }
    return stresses;
  }

  // Result pointer of the case (the PAC list); false when MPAC78 failed.
  bool resultPointer(const SetEntry& en) {
    if (axma.NWAXSY < 1 || axma.NFH == 0 || axma.IHARM == 1) {
      Int ipfp = 0;
      const Int e = step("MPAC78", IELTS, [&] {
        Int f = 0;
        MPAC78(IELTS, en.ipl, IPMPA, ipfp, f);
        return f;
      });
      if (e != 0) {
        status(-3);
        return false;
      }
      resultsDriverState.IPFP = ipfp;
      if (axma.IHARM == 1) harmonicRetrackStore.IPFP = ipfp;
    }
    return true;
  }

  // The sums step of a case whose marks were cleared before (structure scan).
  void sumsStep(const SetEntry& en, Int& NLR) {
    Int e = 0, npos = 0;
    if (axma.IPRT == 1 && t > 4 && LEV > 1 && !split) {
      e = step("GORF78", IELTS, [&] {
        Int f = 0;
        GORF78(ICDR00(kFilesArray, 38), IELTS, en.ipl, IPMARS, npos, f);
        return f;
      });
      if (e != 0) status(2);
    }
    Macd macd = readMacd();
    sums(NLR, macd);
  }
  // The sum records of the case; their status is not looked at.
  void sums(Int& NLR, const Macd& macd) {
    step("RSUM74", IELTS, [&] {
      Int f = 0;
      RSUM74(IELTS, resultsDriverState.IPFP, NLR, macd.data(), f);
      return f;
    });
  }

  // Equilibrium check, reactions and their sums, matrix output and the release of the load
  // matrices of the case, for superelement ELT. The structure scan (STRUCTURE) checks with its
  // own kinds, writes MACD back after PRIG78 and leaves the sum records to its sums step.
  void checksAndReactions(const SetEntry& en, Macd& macd, Int IPRD, Int& NLR, Int elt, bool structure) {
    const Int IPFP = resultsDriverState.IPFP;
    Int e = 0;
    if (IEQUI > 0 && t > 4 && (LEV < 2 || IEQUI != 1)) {
      const Int kind = structure ? (LEV == 1 ? 4 : 3) : (LEV == 1 ? 1 : 2);
      e = timed("EQUI78", elt, [&] {
        Int f = 0;
        EQUI78(IELTS, 1, macd.data(), IPFP, IPMPA, kind, t, f);
        return f;
      });
      if (e != 0) status(3);
    }
    if (IPRINT != -1) {
      if (t > 4) {
        e = timed("PRIR78", elt, [&] {
          Int f = 0;
          PRIR78(IELTS, IPMPA, macd.data(), IPRD, en.ipmres, f);
          return f;
        });
        if (e != 0) status(4);
      }
      if (axma.IPRT == 1 && t > 4) {
        e = timed("PRIG78", elt, [&] {
          Int f = 0;
          PRIG78(elt, IPFP, NLR, macd.data(), f);
          return f;
        });
        if (e != 0) status(4);
        if (structure) writeMacd(macd);
      }
      e = timed("GORF79", elt, [&] {
        Int f = 0;
        GORF79(IELTS, TASK, macd.data(), f);
        return f;
      });
      if (e != 0) status(2);
      writeMacd(macd);
      if (!structure) sums(NLR, macd);
    }
    step("HWBO74", IELTS, [&] {
      Int f = 0;
      HWBO74(macd.data(), TYPE, IMARS, f);
      return f;
    });
    if (axma.IPRT == 1) {
      e = step("RELD78", IELTS, [&] {
        Int f = 0;
        RELD78(IELTS, en.ipl, IPMPA, LEV, f);
        return f;
      });
      if (e != 0) status(6);
    }
  }

  // The "RBLODCMB" records of a stored first-level case of displacements; false (the scans
  // ended) when they could not be written.
  bool loadCombinations(const Macd& macd, Int NLR, Int ipmres) {
    if (!(STORE && LEV == 1 && s == 0)) return true;
    const Int e = step("BLOC74", IELTS, [&] {
      Int f = 0;
      BLOC74(macd.data(), NLR, ipmres, f);
      return f;
    });
    if (e != 0) endWith(-11);
    return e == 0;
  }

  // The harmonic case's MACF; false when GACD70 failed.
  Int harmonicRecord() {
    if (axma.NWAXSY > 0 && axma.NFH == 0 && harmonicRetrackStore.IPL > 0) {
      Int e = 0;
      GACD70(IPMPA, IELTS, harmonicRetrackStore.IPL, harmonicRetrackStore.MACF.data(), e);
      return e;
    }
    return 0;
  }

  Int branchScan(Int& LEVS) {
    Int firstLevel = 1;
    if (split) {
      std::string t1, t2;
      Int elt = 0, e = 0;
      PARVAR("GET", "PARCOM+IELT", t1, t2, elt, e);
      if (e < 0) return -14;
      resultsDriverState.IELT = elt == 0 ? IELTS : elt;
      LEVS = elementEntryWord(resultsDriverState.IELT, mpcdWord::NLEVEL);
      if (safe.IERR() < 0) return -1;
      firstLevel = LEVS;
    }
    const Int f0 = (NAR == 0 && IPMPAI == 0) ? 0 : 1;
    for (Int k = firstLevel; k <= LEVS; ++k) {
      for (Int f = f0; f <= NAR; ++f) {
        IPMPA = IPMPAI == 0 ? 0 : IPMPAI + f - 1;
        bool first = true, treated = false, abandoned = false;
        for (Int n = 1; n <= safe.NMARS() && !abandoned; ++n) {
          const Int r = branchCase(n, k, first, treated, abandoned);
          if (r != 0 || ended) return r;
        }
        if (!abandoned && treated && axma.IPRT == 1) {
          Int flag = LEV < 2 ? ISTORE : -1;
          if (ILOANA == 1) flag = -1;
          Int e = 0, ipt = 0;
          CHNK73("", 2, 0, 0, ipt, 0, e);
          e = timed("RFIL74", IELT, [&] {
            Int f = 0;
            RFIL74(IELTS, IELT, IPMPA, flag, f);
            return f;
          });
          if (e != 0) {
            endWith(-15);
            return 0;
          }
          e = step("RMAC78", IELTS, [&] {
            Int f = 0;
            RMAC78(IELTS, IELT, IPMPA, LEV, f);
            return f;
          });
          if (e < 0) status(6);
        }
      }
    }
    return 0;
  }

  // One retrack-set entry N of the branch scan at level K.
  Int branchCase(Int n, Int k, bool& first, bool& treated, bool& abandoned) {
    SetEntry en = readEntry(n);
    if (safe.IERR() < 0) return -1;
    if (!selected(en)) return 0;
    Int e = 0, ioff = 0;
    MARP70(IELTS, en.ipl, IPMARS, IPMPC, e);
    if (e != 0) {
      IRSTAT = IRSTAT < 0 ? IRSTAT : 1;
      safe.IERR() = 0;
      return 0;
    }
    MARI70(IPMPA, IPMPC, IMARS, ioff, e);
    if (e < 0) return -2;
    MARV70(IPMPA, IPMARS, IPMPC, IPMACD, e);
    if (e != 0 || IPMACD < 1) {
      IRSTAT = IRSTAT < 0 ? IRSTAT : 1;
      if (safe.IERR() != 0) safe.IERR() = 0;
      return 0;
    }
    Macd macd = readMacd();
    IELT = macd[0];
    if (split) resultsDriverState.IELT = IELT;
    const Int available = elementEntryWord(IELT, 1);
    if (safe.IERR() < 0) return -1;
    if (available > 0 && controlWord(IELT, 36) != 0) {
      abandoned = true;
      return 0;
    }
    if (!axma.IKEEP && !hasRequestMark(macd)) return 0;
    LEV = elementEntryWord(IELT, mpcdWord::NLEVEL);
    if (safe.IERR() < 0) return -1;
    if (LEV != k || LEV < 1) {
      abandoned = true;
      return 0;
    }
    if (harmonicRecord() != 0) {
      IRSTAT = IRSTAT < 0 ? IRSTAT : 1;
      if (safe.IERR() != 0) safe.IERR() = 0;
      return 0;
    }
    if (available < 0) {
      abandoned = true;
      return 0;
    }
    RTHOOK();
    if (LEV == 1) MWAR78();
    treated = true;
    elementPrintDecision(en);
    TYPE = controlWord(IELT, mparWord::SELTYP);
    Int parameter = 0;
    GETP80(1, parameter, e);
    if (e != 0) return -11;
    if (parameter == 2) {
      NONCHK(IELTS, IELT, IPMPA, t, e);
      if (e == -1) return -12;
    }
    if (first) {
      first = false;
      if (IPAR > 0) {
        e = step("RINI74", IELTS, [&] {
          Int f = 0;
          RINI74(IELTS, 1, f);
          return f;
        });
        if (e != 0) {
          endWith(-16);
          return 0;
        }
      }
      e = 0;
      // The superelement's transformation to the top: STRN74 in a plain run, RSUP74 (from the
      // pool's hierarchy) in a split run. Both store it where the plain run does, between the
      // interface records and the result definitions, so that the files of the two runs agree
      // record for record.
      auto transformation = [&] {
        if (IPAR == 0)
          return step("STRN74", IELTS, [&] {
            Int f = 0;
            STRN74(IELTS, IPMPA, f);
            return f;
          });
        return step("RSUP74", IELTS, [&] {
          Int f = 0;
          RSUP74(IELTS, TASK, f);
          return f;
        });
      };
      bool transformed = false;
      if (STORE && LEV == 1 && ILOANA != 1) {
        e = step("IIFS74", IELTS, [&] {
          Int f = 0;
          IIFS74(IELT, f);
          return f;
        });
        if (e == 0) {
          e = transformation();
          transformed = true;
        }
        if (e == 0)
          e = step("PRER74", IELTS, [&] {
            Int f = 0;
            PRER74(IELTS, IELT, f);
            return f;
          });
      }
      if (e == 0 && IPAR > 0 && !transformed) e = transformation();
      if (e == 0 && resultsFileOpen())
        e = step("RESC74", IELTS, [&] {
          Int f = 0;
          RESC74(IELTS, IELT, IPRINT, f);
          return f;
        });
      if (e != 0) {
        endWith(-11);
        return 0;
      }
    }
    Int NLR = en.nlr;
    en.ipmres = ICDR00(retrackArray::MPMARS, en.impmar + 7);  // numbered by RESC74
    if (!loadCombinations(macd, NLR, en.ipmres)) return 0;
    identificationHeading();
    // Displacements.
    Int IPRD = 0;
    bool run = true;
    if (LEV < 2) {
      IPRD = (STORE && ILOANA != 1) ? 1 : 0;
    } else {
      run = IPRINT > 3;
    }
    if (run && displacements(en, macd, IPRD, IELT) != 0) {
      endWith(-11);
      return 0;
    }
    if (!resultPointer(en)) return 0;
    macd = readMacd();
    checksAndReactions(en, macd, IPRD, NLR, IELT, false);
    if (LEV < 2 && s < 1 && !NOELEM) elementResults(IELT, macd, IPRD, NLR, en.ipmres);
    if (!axma.IKEEP) clearMarks();
    if (safe.IERR() < 0) return -1;
    return 0;
  }

  Int structureScan(Int LEVS) {
    IPMPA = 0;
    bool first = true, treated = false;
    for (Int n = 1; n <= safe.NMARS(); ++n) {
      SetEntry en = readEntry(n);
      if (safe.IERR() < 0) return -1;
      if (!selected(en)) continue;
      RTHOOK();
      Int e = 0, ioff = 0;
      MARP70(IELTS, en.ipl, IPMARS, IPMPC, e);
      if (e != 0) {
        IRSTAT = IRSTAT < 0 ? IRSTAT : 1;
        safe.IERR() = 0;
        continue;
      }
      MARI70(0, IPMPC, IMARS, ioff, e);
      if (e < 0) return -2;
      MARV70(0, IPMARS, IPMPC, IPMACD, e);
      if (e != 0 || IPMACD < 1) {
        IRSTAT = IRSTAT < 0 ? IRSTAT : 1;
        if (safe.IERR() != 0) safe.IERR() = 0;
        continue;
      }
      LEV = elementEntryWord(IELTS, mpcdWord::NLEVEL);
      TYPE = controlWord(IELTS, mparWord::SELTYP);
      if (safe.IERR() < 0) return -1;
      std::vector<std::string> lines = {"", typeLine(), "THE STRUCTURE"};
      if (t < 5) lines.insert(lines.end(), {"", kindLine()});
      setHeading(lines);
      Macd macd = readMacd();
      Int NLR = en.nlr;
      if (!axma.IKEEP && !hasRequestMark(macd)) {
        sumsStep(en, NLR);
        continue;
      }
      if (LEV == 1) MWAR78();
      if (harmonicRecord() < 0) return -2;
      elementPrintDecision(en);
      if (first) {
        first = false;
        e = 0;
        if (STORE) {
          if (LEV == 1 && ILOANA != 1) {
            e = step("IIFS74", IELTS, [&] {
              Int f = 0;
              IIFS74(IELTS, f);
              return f;
            });
            if (e == 0)
              e = step("PRER74", IELTS, [&] {
                Int f = 0;
                PRER74(IELTS, IELTS, f);
                return f;
              });
            if (e != 0) {
              endWith(-11);
              return 0;
            }
          } else if (LEV == LEVS && LEV > 1) {
            const Int r = hierarchy();
            if (r != 0) return r;
          }
        }
        if (resultsFileOpen())
          e = step("RESC74", IELTS, [&] {
            Int f = 0;
            RESC74(IELTS, IELTS, IPRINT, f);
            return f;
          });
        if (e != 0) {
          endWith(-11);
          return 0;
        }
      }
      en.ipmres = ICDR00(retrackArray::MPMARS, en.impmar + 7);  // numbered by RESC74
      if (!loadCombinations(macd, NLR, en.ipmres)) return 0;
      treated = true;
      // Displacements.
      Int IPRD = STORE ? 1 : 0;
      bool run = true;
      if (LEV < 2) {
        if (ILOANA == 1) IPRD = 0;
      } else {
        run = t > 4 && IPRINT > 3;
        if (run) IPRD = 0;
      }
      if (const Int f = run ? displacements(en, macd, IPRD, IELTS) : 0; f == kResultNotFinite) {
        endWith(-11);  // reactions and element results of such displacements mean nothing
        return 0;
      } else if (f != 0) {
        status(-11);
      }
      resultPointer(en);
      macd = readMacd();
      checksAndReactions(en, macd, IPRD, NLR, IELTS, true);
      Int ipfp = harmonicRetrackStore.IPFP;
      PRIM80(&ipfp, 1, 1, "IPFP", 0);
      if (LEV < 2 && s < 1 && !NOELEM && !elementResults(IELTS, macd, IPRD, NLR, en.ipmres)) return -2;
      if (axma.IKEEP) continue;
      clearMarks();
      if (safe.IERR() < 0) return -1;
      sumsStep(en, NLR);
    }
    if (treated && axma.IPRT == 1) {
      Int flag = (LEV < 2 || LEV == LEVS) ? ISTORE : -1;
      if (ILOANA == 1) flag = -1;
      Int e = 0, ipt = 0;
      CHNK73("", 2, 0, 0, ipt, 0, e);
      e = timed("RFIL74", IELTS, [&] {
        Int f = 0;
        RFIL74(IELTS, IELTS, 0, flag, f);
        return f;
      });
      if (e != 0) status(-15);
      e = timed("RMAC78", IELTS, [&] {
        Int f = 0;
        RMAC78(IELTS, IELTS, 0, LEV, f);
        return f;
      });
      if (e < 0) status(6);
    }
    return 0;
  }

  // The hierarchy of a higher-level structure on the results file, from its input's records
  // or from its superelement tree.
  Int hierarchy() {
    Int nrec = 0, nref = 0, st = 0, e = 0;
    Int iref[3] = {0, 0, 0};
    GNRC73("HIERARCH", nrec, iref, nref, st);
    bool fromInput = false;
    if (nrec > 0) {
      TASK = 0;
      CSEL73(TASK, st);
      fromInput = st != 7345;
    }
    if (!fromInput) {
      Int nwhier = 0;
      FIHR74(IELTS, nwhier, e);
      if (e < 0) return -2;
      IIFS74(IELTS, e);
      if (e < 0) return -2;
      if (nwhier < 1)
        HIER74(IELTS, e);
      else
        NEHR74(IELTS, e);
      if (e < 0) return -2;
    }
    return 0;
  }
};

}  // namespace

void resetResultsDriver() {
  harmonicRetrackStore = HarmonicRetrackStore{};
  resultsDriverState = ResultsDriverState{};
}

void MWAR78() { warningCounters.WARNCT.fill(30); }

void RESP91(Int IELTS, Int IPMPAI, Int NAR, Int IPRINT, Int ISTORE, Int IEQUI, Int& IERR) {
  const std::string arguments1 =
      "     IELTS =" + intField(IELTS, 5) + " IPMPAI =" + intField(IPMPAI, 8) + " NAR =" + intField(NAR, 4);
  auto arguments2 = [&] {
    return "     IPRINT =" + intField(IPRINT, 3) + " ISTORE =" + intField(ISTORE, 3) +
           " IEQUI =" + intField(IEQUI, 3) + " IERR =" + intField(IERR, 3);
  };
  auto axmaLine = [] {
    return "   COMMON /AXMA/ NFH =" + intField(axma.NFH, 5) + " LD =" + intField(axma.LD, 5) +
           " IHARM =" + intField(axma.IHARM, 5) + " NWAXSY =" + intField(axma.NWAXSY, 5) +
           " IPRT =" + intField(axma.IPRT, 5) + " NSTPC =" + intField(axma.NSTPC, 5) +
           " IZERO =" + intField(axma.IZERO, 5) + " NFF =" + intField(axma.NFF, 5) +
           " NFL =" + intField(axma.NFL, 5) + " NFS =" + intField(axma.NFS, 5) +
           " IPN =" + intField(axma.IPN, 8);
  };
  IERR = 0;
  if (safe.IPSW09() > 0) writeMessage(" ENTERING RESP91");
  if (safe.IPSW09() > 1) {
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage(arguments1);
    writeMessage(arguments2());
  }
  if (safe.IPSW09() > 2) writeMessage(axmaLine());
  Real clock = 0, cpu = 0, channel = 0;
  TIMR00(clock, cpu, channel, 0);
  Driver driver(IELTS, IPMPAI, NAR, IPRINT, ISTORE, IEQUI);
  IERR = driver.run();
  if (IERR == 0 && safe.IERR() < 0) IERR = -1;
  // End of the call.
  if (safe.IPSW09() > 1 && driver.IPMACD > 0) {
    Macd m{};
    Int ip = driver.IPMACD;
    NCDR01(retrackArray::MACD, ip, kMacdWords, m.data());
    PRIM80(m.data(), 1, kMacdWords, "MACD", 0);
  }
  TABHDG(std::span<const std::string>(), 0);
  SUBHDG(std::span<const std::string>(), 0, 1);
  if (IERR == 0 && driver.IRSTAT < 0) IERR = -3;
  if (IERR == -1 || IERR == -2) {
    CHGLIN(1);
    WRLINE(std::string_view(" *** ERROR  Error occured during results generation."));
    WRLINE(std::string_view("            At least one superelement has failed. "));
  }
  if (IERR != 0) {
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM RESP91");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage(arguments1);
    writeMessage(arguments2());
  }
  TIMR00(clock, cpu, channel, 1);
  writeMessage(" TIME CONSUMED IN RESP91   CPU TIME:" + seconds(cpu) + "   CLOCK TIME:" + seconds(clock) +
               "   CHANNEL TIME:" + seconds(channel));
  if (safe.IPSW09() > 1) {
    writeMessage(" LEAVING RESP91 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
  if (safe.IPSW09() > 2) writeMessage(axmaLine());
}

}  // namespace pelmox
