// Superelement computation control (see the header). The flag vectors are fetched or created
// with ACTR80, changed in memory and written back; the record is written back whole at the end
// of each pass.
#include "driver/superelement_control.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "driver/superelement_decisions.hpp"
#include "loads/computation_control_access.hpp"
#include "model/generalised_freedoms.hpp"
#include "model/prescribed_motion.hpp"
#include "model/record_directory.hpp"

namespace pelmox {

namespace {

// The longest vector edited below is MERG with 14 words. An entry longer than this capacity needs
// it raised first, since the write-back takes all its words from the same in-memory array.
constexpr Int kCapacity = 20;  // capacity of a flag vector in memory

// Carries the error flag from a failed step to the catch block of CTRS80, where it becomes IERR.
struct Stop {
  Int flag;
};

void check(Int f) {
  // Zero and positive codes pass as success. For a negative one, safe.IERR() separates a data
  // handling failure (-1) from a failure of the called routine itself (-2).
  if (f < 0) throw Stop{safe.IERR() < 0 ? -1 : -2};
}
void checkDhs() {
  if (safe.IERR() < 0) throw Stop{-1};
}

// A flag word: requested unless already completed.
void request(Int& w) {
  // Zero and every negative value become -1, so a -2 is lowered to a plain request, while 1 or
  // more is left as completed.
  if (w < 1) w = -1;
}

}  // namespace

// Works in three stages: find or create the control record, derive the mass, damping and load
// quantities from the commands and directories, then let the pass lambda turn them into flag
// vectors. ISTATA is purely output. ISTATC may be raised to 1 along the way but holds its incoming
// value again on a normal return; after an error it can still be 1. IERR is 0, -1 for data
// handling or -2 for a failed routine.
void CTRS80(Int ISELTY, Int IELT, Int LEVEL, Int ICHECK, Int IMSTAT, Int& ISTATC, Int IPILE,
            bool NEWLOA, Int& ISTATA, Int& IERR) {
  ISTATA = 0;
  IERR = 0;
  // Saved because a stiffened superelement forces ISTATC to 1 further down, while the second pass
  // and one of the point mass tests need the value the caller gave.
  const Int incomingISTATC = ISTATC;
  const Int trace = safe.IPSW08();
  if (trace > 2)
    writeMessage(
        "ENTERING CTRS80 ISELTY,IELT,ICHECK,IMSTAT,ISTATC,IPILE,NEWLOA =" + intField(ISELTY, 6) +
        intField(IELT, 6) + intField(ICHECK, 4) + intField(IMSTAT, 4) + intField(ISTATC, 4) +
        intField(IPILE, 4) + intField(NEWLOA ? 1 : 0, 4));
  try {
    const Int e = mplcdStart(IELT);
    const Int slot44 = readMplcdSlot(e, 44), slot67 = readMplcdSlot(e, 67), slot73 = readMplcdSlot(e, 73);
    const Int mpcd = readMplcdSlot(e, 13);
    checkDhs();
    // The record: created on the first build.
    Int kctrStart = readMplcdSlot(e, 60);
    Int NEW = 0;
    // A zero slot 60 means no record exists yet. The new one is cleared before it is read back
    // into K, so its entries start as zeros; e + 59 is that same slot, counted from 1.
    if (kctrStart == 0) {
      NEW = 1;
      kctrStart = IACD03(60, kKctrWords);
      Int ip = kctrStart;
      CDAC01(60, ip, kKctrWords, 0);
      ip = mpcd + 30;
      SCDW00(13, ip, kKctrWords);
      ip = e + 59;
      SCDW00(12, ip, kctrStart);
    }
    std::array<Int, kKctrWords> K{};
    {
      Int ip = kctrStart;
      NCDR01(60, ip, kKctrWords, K.data());
    }
    checkDhs();
    if (trace > 1) PRIM80(K.data(), 3, 11, "KCTR", kctrStart);
    Int f = 0, ANTYP = 0, MSUM = 0, LBUCK = 0;
    CARP80("CMAS", 0, 2, ANTYP, f);
    check(f);
    CARP80("CMAS", 0, 3, MSUM, f);
    check(f);
    CARP80("CMAS", 0, 7, LBUCK, f);
    check(f);
    auto globalGiven = [](std::string_view name) {
      return globalCommand(1, globalCommandSlot(name)).given();
    };
    auto ownGiven = [&](std::string_view name) {
      return superelementCommand(slot73, superelementCommandSlot(name)).given();
    };
    auto ownValue = [&](std::string_view name, Int k) {
      std::vector<Real> area;
      readCommandArea(superelementCommand(slot73, superelementCommandSlot(name)), area);
      return firstInstanceValue(area, k);
    };
    const bool inrf = globalGiven("INRF");
    Int ISTIF = 0, JSST = 0;
    SSCL81(IELT, LEVEL, ISTIF, JSST, f);
    check(f);
    // JSST equal to 1 makes ACTR80 treat the vectors as new even when the record already existed,
    // and it is also what lets the second pass run in that case.
    if (JSST == 1) NEW = 1;
    if (ISTIF > 0) ISTATC = 1;
    if (IMSTAT > 0) ISTATA = 1;
    Int IMODS = 0, IGF = 0;
    GDOF80(IELT, LEVEL, IMODS, IGF, f);
    check(f);
    // K[20] is the third word of entry 7, MODS. If an earlier build left that entry filled and new
    // loads arrive, IMODS 2 makes the pass visit it again so that its load word is updated.
    if (K[20] > 0 && IMODS == 0 && NEWLOA) IMODS = 2;
    const Int NONS = ownGiven("SOLT") ? ownValue("SOLT", 2) : 0;
    const bool top = readMpcdWord(e, 3) == 0;
    checkDhs();
    // Stays 0 below the top level, so the IDISPV tests there never suppress anything.
    Int IDISPV = 0;
    if (top) {
      CARP80("MATR", 0, 1, IDISPV, f);
      check(f);
    }
    // ISTATC is tested after the stiffening override above, so a stiffened superelement meets that
    // condition even if the caller passed 0. Both this flag and IEIGA are computed once and hold
    // for both passes.
    const bool ISOLM = LEVEL == 1 && ISTATC > 0 && IDISPV == 0 &&
                       (IMSTAT == 0 || ISTIF > 0 || LBUCK > 0) &&
                       (globalGiven("SOLM") || ownGiven("SOLM") || slot44 != 0);
    const bool IEIGA =
        (IMSTAT == 0 || ISTIF > 0) && LEVEL == 1 && (globalGiven("EIGA") || ownGiven("EIGA"));
    Int MOUT9 = 0;
    if (IMSTAT == 0) {
      if (top && ICHECK == 0 && ISTATC >= 1) {
        std::vector<Real> work(100, 0.0);
        STAN80(ISELTY, work.data(), 100, ISTATA, f);
        check(f);
      }
      if (ownGiven("MOUT")) MOUT9 = ownValue("MOUT", 9);
      // ISTATA is still 0 on entry to this IMSTAT branch, so it can reach 1 here only through
      // STAN80, which runs at the top level alone.
      if (ISTATA >= 1 && IDISPV == 0) {
        Int RTOP = 0;
        CARP80("CMAS", 0, 6, RTOP, f);
        check(f);
        CTRU80(RTOP, f);
        check(f);
      }
    }
    if (top) {
      if (ISTATA == 1) {
        CTCH80(IGF, IDISPV, f);
        check(f);
      }
      if (ICHECK == 0) {
        writeMessageBlanks(1);
        writeMessage("     ISTATA =" + intField(ISTATA, 5) + " IN CTRS80");
      }
    }
    // Quantities of the input.
    const bool hydro = K[32] > 0 || ownGiven("HYDM");
    Int massType = 0, dampType = 0, ITYP = 0, IVEL = 0;
    bool massDefaulted = false, gravity = false, pointMass = false, pointLoad = false,
         elementLoad = false, disp = false;
    Int acc = 0;
    const Int loadCases = elementEntryWord(IELT, 5);
    checkDhs();
    // Directory words are numbered from 1, hence the shift by one.
    auto present = [&](std::string_view name, int word) {
      return recordDirectory(e, name)[static_cast<std::size_t>(word - 1)] != 0;
    };
    // The hydro case fixes mass type 1 and skips the input queries, so damping, loads and
    // prescribed displacements all stay at zero or false for the passes.
    if (hydro) {
      massType = 1;
    } else {
      acc = (present("BNACCLO", 3) ? 1 : 0) + (inrf ? 1 : 0) + (present("BRIGAC", 3) ? 1 : 0);
      gravity = present("BGRAV", 3);
      pointMass = present("BNMASS", 2);
      massType = ownValue("DYMA", 1);
      dampType = ownValue("DYMA", 2);
      if (trace > 3) {
        // The stored DYMA values as read.
        const CommandTriple t = superelementCommand(slot73, superelementCommandSlot("DYMA"));
        std::vector<Real> area;
        readCommandArea(t, area);
        if (t.given() && !area.empty()) PRRM30(area.data(), 1, Int(area.size()), "DYMA", t.length);
      }
      // The defaults apply in this order, each only while the type is still 0: accelerations give
      // 1, gravity gives 3, and a positive MSUM gives itself capped at 3. With DYMA 0, no
      // acceleration or gravity and MSUM 5, both massType and MSUM end as 3.
      if (acc > 0 && massType == 0) massType = 1, massDefaulted = true;
      if (gravity && massType == 0) massType = 3, massDefaulted = true;
      if (MSUM > 0 && massType == 0) {
        massType = MSUM > 3 ? 3 : MSUM;
        massDefaulted = true;
        MSUM = massType;
      }
      // Point masses count as point loads once an acceleration or gravity acts on them.
      pointLoad = present("BNLOAD", 2) || (pointMass && (acc > 0 || gravity));
      const Int inertiaRelief = slot67 > 0 ? ICDR00(67, slot67 + 25) : 0;
      elementLoad = present("AMDLOAD", 2) || present("BEUSLO", 2) || present("BEUVLO", 2) ||
                    present("BELLO2", 2) || present("BELOAD1", 2) || present("BEISTE", 2) ||
                    inertiaRelief != 0 || acc > 0 || gravity;
      disp = present("BNDISPL", 2);
      checkDhs();
      if (disp) {
        CDIS80(IELT, ITYP, IVEL, f);
        check(f);
        if (top && ICHECK == 0 && ISTATC == 0 && ISTIF == 0 && NEW == 0) {
          DTCH80(IELT, ITYP, NEWLOA, f);
          check(f);
        }
      }
    }
    // One buffer serves all the entries in turn, so its content is valid only inside the change
    // callback and until the next entry call.
    std::array<Int, kCapacity> v{};
    // Fetches entry ENTRY (1..11) with NWL words, lets CHANGE edit it, writes it back.
    auto entry = [&](Int newFlag, int index, Int nwl, const char* title, auto&& change) {
      // Entry n owns three consecutive words of K: entry 4 starts at K[9], entry 11 ends at K[32].
      Int* triple = &K[static_cast<std::size_t>(3 * (index - 1))];
      ACTR80(newFlag, nwl, kCapacity, triple, v.data(), f);
      check(f);
      change(v);
      // Taken after ACTR80, because a newly created vector has its start in array 62 only from
      // then on.
      Int ip = triple[1];
      NCDW01(62, ip, nwl, v.data());
      checkDhs();
      // The MODS vector is a trace of the level above 3; the other vectors print above 2.
      if (trace > (std::string_view(title) == "MODS" ? 3 : 2))
        PRIM80(v.data(), nwl, 1, title, triple[1]);
    };
    auto W = [](std::array<Int, kCapacity>& a, int k) -> Int& {
      return a[static_cast<std::size_t>(k - 1)];
    };
    // Entry 1, the element-matrix control.
    if (!hydro) {
      entry(NEW, 1, 4, "DCHE", [&](auto& L) {
        if (!(W(L, 1) > 0 || ICHECK == 1)) W(L, 1) = -1;
        // The word holds the type itself once done and its negative while requested. With massType
        // 3 a stored 1 becomes -3 and a stored 3 is left alone. When ICHECK is 1 the request is
        // made only if gravity, an acceleration or a positive MSUM needs the mass.
        if (massType != W(L, 2) && !(ICHECK == 1 && !gravity && acc == 0 && MSUM <= 0))
          W(L, 2) = -massType;
        if (dampType != W(L, 3) && ICHECK != 1) W(L, 3) = -dampType;
        // New loads that depend on the mass renew the request even when the same type was already
        // completed.
        if (NEWLOA && (gravity || acc > 0)) W(L, 2) = -massType;
        if (elementLoad && (W(L, 4) < 1 || NEWLOA)) W(L, 4) = -1;
      });
    }
    bool kept = false;
    // Steps 16 to 18 of one pass; FIRSTPASS for the first pass of a stiffened superelement.
    auto pass = [&](bool firstPass, Int newFlag) {
      Int passMass = massType;
      bool passPointMass = pointMass;
      const bool skipToRed = hydro && ISTIF > 0;
      if (!skipToRed) {
        if (ISTIF > 0)
          entry(newFlag, 10, 2, "STIF", [&](auto& S) {
            const bool applies = ISTIF == 2 || (ISTIF == 1 && JSST > 0);
            if (firstPass) {
              if (W(S, 1) < 1 && applies) W(S, 1) = -1;
              // Word 2 belongs to the second pass, which marks word 1 as completed and requests
              // word 2 instead.
              W(S, 2) = 0;
            } else if (applies) {
              W(S, 1) = 1;
              request(W(S, 2));
            }
          });
        // Must come before the mass is zeroed below: AXSY still needs a defaulted mass type, as
        // DCHE does.
        if (globalGiven("AXSY"))
          entry(newFlag, 5, 4, "AXSY", [&](auto& A) {
            request(W(A, 1));
            if (W(A, 2) != passMass) W(A, 2) = -passMass;
            if (W(A, 3) != dampType) W(A, 3) = -dampType;
            W(A, 4) = 0;
          });
        // A defaulted mass serves the element matrices and loads only. Zeroing it here keeps ALLO,
        // MERG and RED from requesting a mass matrix the DYMA values did not ask for.
        if (massDefaulted) passMass = 0;
        if ((ISTATA == 1 && ISTIF == 0) || (ISTIF > 0 && incomingISTATC == 1) || ANTYP == 1 ||
            ISOLM || IEIGA)
          passPointMass = false;
        if (ANTYP == 1) passMass = 0;
        entry(newFlag, 6, 10, "SAVE", [&](auto& S) {
          request(W(S, 1));
          if (W(S, 2) == -2) W(S, 2) = -1;
          if (W(S, 9) >= 0) W(S, 9) = -2;
          if (W(S, 10) >= 0) W(S, 10) = -1;
        });
        // Nothing is edited, but the call still creates or fetches the vector and writes it back.
        entry(newFlag, 9, 4, "FSAV", [](auto&) {});
        if (hydro) {
          entry(newFlag, 11, 1, "HYDM", [&](auto& H) {
            if (W(H, 1) < 1 && !firstPass) W(H, 1) = -1;
          });
        } else {
          const bool solverOrEiga = ISOLM || IEIGA;
          // Requests come first and the zeroing for ISOLM and IEIGA after them, so the order
          // decides the result. Words 8 to 11 are the counterparts of words 1, 2, 4 and 6 when IGF
          // is positive.
          entry(newFlag, 2, 11, "ALLO", [&](auto& A) {
            if (!kept && W(A, 1) < 1) W(A, 1) = -1;
            if (solverOrEiga) W(A, 1) = 0;
            if (!firstPass) {
              if (W(A, 8) < 1 && IGF > 0) W(A, 8) = -1;
              // This request lasts only if the mass branch below agrees: mass type 1 uses word 2
              // and clears word 3 again, types 2 and 3 use word 3.
              if (passPointMass && W(A, 3) < 1 && W(A, 2) == 0) W(A, 3) = -1;
              if (passMass == 1) {
                request(W(A, 2));
                if (W(A, 9) < 1 && IGF > 0) W(A, 9) = -1;
                if (IEIGA) W(A, 2) = 0;
                W(A, 3) = 0;
              } else if (passMass == 2 || passMass == 3) {
                W(A, 2) = 0;
                request(W(A, 3));
                if (IEIGA) W(A, 3) = 0;
              }
              if (dampType == 1) {
                request(W(A, 4));
                if (W(A, 10) < 1 && IGF > 0) W(A, 10) = -1;
              } else if (dampType == 2) {
                request(W(A, 5));
              }
            }
            if (loadCases > 0 && ISTATC < 2) {
              if ((!kept && W(A, 6) < 1) || NEWLOA) W(A, 6) = -1;
              if (!firstPass && IGF > 0 && (W(A, 11) < 1 || NEWLOA)) W(A, 11) = -1;
            }
            if (solverOrEiga) W(A, 6) = 0;
            if (loadCases == 0 && NEWLOA) W(A, 6) = W(A, 11) = 0;
          });
          // Follows the ALLO logic with other positions: words 11 to 14 are the IGF counterparts
          // of words 1, 2, 5 and 8, and word 9 is added for point loads.
          entry(newFlag, 3, 14, "MERG", [&](auto& M) {
            if (!kept && W(M, 1) < 1) W(M, 1) = -1;
            if (solverOrEiga) W(M, 1) = 0;
            if (!firstPass) {
              if (W(M, 11) < 1 && IGF > 0) W(M, 11) = -1;
              if (passPointMass && W(M, 4) < 1) W(M, 4) = -1;
              if (passMass == 1) {
                request(W(M, 2));
                if (IEIGA) W(M, 2) = 0;
                if (W(M, 12) < 1 && IGF > 0) W(M, 12) = -1;
                W(M, 3) = 0;
              } else if (passMass == 2 || passMass == 3) {
                W(M, 2) = 0;
                request(W(M, 3));
                if (IEIGA) W(M, 3) = 0;
              }
              if (dampType == 1) {
                request(W(M, 5));
                if (W(M, 13) < 1 && IGF > 0) W(M, 13) = -1;
              } else if (dampType == 2) {
                request(W(M, 6));
              }
            }
            if (loadCases == 0 && NEWLOA) W(M, 8) = W(M, 14) = 0;
            if (loadCases > 0 && ISTATC < 2) {
              if ((!kept && W(M, 8) < 1) || NEWLOA) W(M, 8) = -1;
              if (!firstPass && IGF > 0 && (W(M, 14) < 1 || NEWLOA)) W(M, 14) = -1;
              if (pointLoad && ((!kept && W(M, 9) < 1) || NEWLOA)) W(M, 9) = -1;
            }
            if (solverOrEiga) W(M, 8) = W(M, 9) = 0;
          });
          if (!firstPass && IMODS > 0)
            entry(newFlag, 7, 4, "MODS", [&](auto& M) {
              request(W(M, 1));
              request(W(M, 2));
              // Set without looking at the old value, so unlike words 1 and 2 it is requested
              // again even when completed.
              if (dampType == 1) W(M, 3) = -1;
              if (loadCases > 0 && (W(M, 4) < 1 || NEWLOA)) W(M, 4) = -1;
              if (loadCases == 0 && NEWLOA) W(M, 4) = 0;
            });
          const bool eigh = ownGiven("EIGH"), eigs = ownGiven("EIGS"), eigl = ownGiven("EIGL"),
                     eigc = ownGiven("EIGC"), eiga = ownGiven("EIGA");
          if (!firstPass && (eigh || eigs || eigl || eigc || eiga))
            entry(newFlag, 8, 5, "EIGW", [&](auto& E) {
              // Clearing all five first leaves exactly one request. If several commands are given
              // the chain decides, with EIGA ahead of EIGC.
              for (int k = 1; k <= 5; ++k) W(E, k) = 0;
              if (eigh)
                W(E, 1) = -1;
              else if (eigs)
                W(E, 2) = -1;
              else if (eigl)
                W(E, 3) = -1;
              else if (eiga)
                W(E, 5) = -1;
              else if (eigc)
                W(E, 4) = -1;
            });
        }
      }
      // Step 17: the RED entry.
      const bool belowTop = !top;
      auto full = [&](auto& R) {
        if (hydro) {
          W(R, 5) = -1;
          return;
        }
        if (!kept && W(R, 1) < 1) W(R, 1) = -1;
        if (MOUT9 == 1 || (IEIGA && !firstPass)) W(R, 1) = 0;
        if (!firstPass) {
          if (passMass > 0 || passPointMass) {
            // At the top level the mass word is requested only while ISTATC is below 1; below the
            // top it does not depend on ISTATC.
            if (W(R, 2) < 1 && (ISTATC < 1 || belowTop)) W(R, 2) = -1;
            if (IEIGA) W(R, 2) = 0;
          }
          if (dampType > 0 && W(R, 3) < 1) W(R, 3) = -1;
        }
        if (loadCases == 0 && NEWLOA) W(R, 4) = 0;
        if (loadCases > 0 && ISTATC < 2 && ((!kept && W(R, 4) < 1) || NEWLOA)) W(R, 4) = -1;
        if ((IEIGA && !firstPass) || MOUT9 == 1) W(R, 4) = 0;
        if (NONS > 0 && W(R, 5) < 1) W(R, 5) = -1;
        if (disp && ((!kept && W(R, 6) < 1) || NEWLOA)) W(R, 6) = -1;
        if (ISOLM || IEIGA || MOUT9 == 1) W(R, 6) = 0;
      };
      bool clear = false;
      if (belowTop) {
        entry(newFlag, 4, 7, " RED", full);
      } else if (ISTATA < 1) {
        // At the top level without ISTATA, RED is needed only for prescribed displacements with a
        // nonzero ITYP, and ITYP 2 also requests word 1.
        if (disp && ITYP > 0)
          entry(newFlag, 4, 7, " RED", [&](auto& R) {
            if (ITYP == 2) request(W(R, 1));
            request(W(R, 6));
            if (ISOLM || MOUT9 == 1) W(R, 6) = 0;
            if (IEIGA) W(R, 1) = W(R, 6) = 0;
          });
        else
          clear = true;
      } else if (IPILE >= 1 || IDISPV >= 1) {
        clear = true;
      } else {
        entry(newFlag, 4, 7, " RED", full);
      }
      // These are the three words of entry 4, so the record no longer points to a RED vector.
      if (clear) K[9] = K[10] = K[11] = 0;
      Int ip = kctrStart;
      // Written last because the entry calls may have filled words of K; an earlier write would
      // lose the starts of vectors created in this pass.
      NCDW01(60, ip, kKctrWords, K.data());
      checkDhs();
      if (trace > 1) PRIM80(K.data(), 3, 11, "KCTR", kctrStart);
    };
    pass(ISTIF > 0, NEW);
    if (ISTIF > 0) {
      // The second record, for the pass after the first iteration.
      ISTATC = incomingISTATC;
      ISTATA = incomingISTATC;
      // With JSST 0 the second pass leaves the first words of ALLO, MERG and RED unrequested, and
      // their load words too unless NEWLOA is set.
      kept = JSST == 0;
      // The pass lambda captures K and kctrStart by reference, so clearing one and reassigning the
      // other sends the second pass to the new record and leaves the first as already written.
      K.fill(0);
      kctrStart = IACD03(60, kKctrWords);
      Int ip = kctrStart;
      CDAC01(60, ip, kKctrWords, 0);
      ip = mpcd + 22;
      SCDW00(13, ip, kctrStart);
      checkDhs();
      if (NEW == 1) pass(false, 1);
    }
    ODIL80(IELT, readMpcdWord(e, 3), IMODS, ITYP, ISOLM ? 1 : 0, f);
    check(f);
  } catch (const Stop& stop) {
    IERR = stop.flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM CTRS80 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 3));
  }
  if (trace > 2) writeMessage(" LEAVING CTRS80");
}

}  // namespace pelmox
