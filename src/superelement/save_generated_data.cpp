// Saving generated data (see the header). Masks hold at most 100 words; a record is written
// only when its mask is not empty.
#include "superelement/save_generated_data.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "model/datagen_prints.hpp"
#include "shell/print_module.hpp"
#include "control/element_control_data.hpp"
#include "superelement/superelement_save.hpp"

namespace pelmox {

namespace {

constexpr Int kMaskWords = 100;

// Thrown inside the try block of SAVE95 to leave it from any depth, its lambdas included. The flag
// becomes IERR: a negative one picks an error line in the catch block, and 1 is the warning that
// the save lambda has already printed.
struct Stop {
  Int flag;
};

// Adds words behind the NMASK already there. Once the mask holds 100 words, further ones are
// dropped without a message, so MASK needs room for 100 words, and a caller that must keep its
// items whole has to check the room first.
void append(Int* MASK, Int& NMASK, std::initializer_list<Int> words) {
  for (Int w : words)
    if (NMASK < kMaskWords) MASK[NMASK++] = w;
}

// Slots of the pointer table excluded from the data-preparation record.
const std::vector<Int>& excludedSlots() {
  // Built once, on the first call: 52 slots in ascending order. Both ends belong to a range, so
  // 130 to 137 gives eight slots.
  static const std::vector<Int> slots = [] {
    std::vector<Int> s;
    for (auto [a, b] : {std::pair<Int, Int>{105, 126},
                        {130, 137},
                        {151, 159},
                        {161, 169},
                        {226, 228},
                        {231, 231}})
      for (Int k = a; k <= b; ++k) s.push_back(k);
    return s;
  }();
  return slots;
}

void lineOnPrint(const std::string& text) {
  WRLINE(std::string(36, ' ') + padded(text, 44) + " -");
}

}  // namespace

// Continues the mask that the caller has begun: NMASK is not reset here, so successive calls can
// gather several ranges. A failed read ends the loop, and the items added before it stay in the
// mask.
void SMSK85(Int IOP, Int IAMP, Int IPMP, Int NWMP, Int ID1, Int ID2, Int* MASK, Int& NMASK,
            Int& IERR) {
  IERR = 0;
  if ((IOP != 1 && IOP != 2) || IAMP <= 10 || ID1 > ID2 || ID2 > NWMP || ID1 < 1) {
    IERR = -2;
    writeMessage("INPUT ARGUMENT IN ERROR");
    writeMessage("IOP  =" + intField(IOP, 8) + " IAMP =" + intField(IAMP, 8));
    writeMessage("IPMP =" + intField(IPMP, 8) + " NWMP =" + intField(NWMP, 8));
    writeMessage("ID1  =" + intField(ID1, 8) + " ID2  =" + intField(ID2, 8));
  } else {
    for (Int i = ID1; i <= ID2; ++i) {
      // Slots count from 1, so slot i is word IPMP + i - 1: with IPMP 501, slot 105 is word 605.
      const Int p = ICDR00(IAMP, IPMP + i - 1);
      if (safe.IERR() < 0) {
        IERR = -1;
        break;
      }
      // A pointer of zero or below counts as empty. IOP 1 passes over it, while IOP 2 puts a
      // four-word item in its place, so a range takes up to twice as much of the mask under IOP 2.
      if (p > 0)
        append(MASK, NMASK, {5, i});
      else if (IOP == 2)
        append(MASK, NMASK, {105, IAMP, i, 1});
    }
  }
  if (IERR < 0) writeMessage(" *** ERROR RETURN FROM SMSK85, IERR= " + intField(IERR, 5));
}

// Starts a new mask, unlike SMSK85. The marks are set and NMASK is cleared before the arguments
// are checked, so they are defined on a failure too.
void SAVB85(Int IELT, Int IP11, Int IP12, Int NW12, Int* MARK, Int* MASK, Int& NMASK, Int& IERR) {
  IERR = 0;
  if (safe.IPSWSA() > 0)
    writeMessage(" ENTERING SAVB85 IELT =" + intField(IELT, 8) + " IP11 =" + intField(IP11, 8) +
                 " IP12 =" + intField(IP12, 8) + " NW12 =" + intField(NW12, 8));
  MARK[0] = IELT;
  MARK[1] = 1;
  NMASK = 0;
  // The lambda lets a failure leave the steps early and still reach the error lines behind it.
  [&] {
    if (IELT < 1 || IP11 < 1 || IP12 < 1 || NW12 < 1) {
      IERR = -2;
      return;
    }
    const Int nse = ICDR00(11, IP11);
    if (safe.IERR() < 0) {
      IERR = -1;
      return;
    }
    if (nse <= 0) {
      IERR = -3;
      return;
    }
    // The last range needs a pointer block of at least 225 words. With NW12 200, SMSK85 refuses it
    // with -2 after the first two ranges have gone into the mask, and that flag is passed on.
    for (auto [a, b] : {std::pair<Int, Int>{102, 103}, {162, 163}, {220, 225}}) {
      SMSK85(2, 12, IP12, NW12, a, b, MASK, NMASK, IERR);
      if (IERR < 0) return;
    }
    append(MASK, NMASK, {106, 11, IP11 + 4, 1, 106, 11, IP11 + 6, 1, 105, 13, 8, 1});
    const Int mpcd = ICDR00(12, IP12 + 12);
    auto M = [&](Int k) { return ICDR00(13, mpcd + k - 1); };
    // Word 8 decides which of the slots 29 and 30 are saved, and with what length. With nse 20, a
    // value of 1 gives (104, 29, 21), -3 gives (104, 30, 20), and 4 gives (104, 29, 4) and (104,
    // 30, 20). The values -2, -1, 0 and 2 add nothing.
    const Int m = M(8);
    if (m == 1)
      append(MASK, NMASK, {104, 29, nse + 1});
    else if (m < -2)
      append(MASK, NMASK, {104, 30, nse});
    else if (m >= 3)
      append(MASK, NMASK, {104, 29, m, 104, 30, nse});
    append(MASK, NMASK, {102, 60, M(31)});
    // Slots 61 and 67 go into the mask only when their pointers are set; slots 60 and 57 are added
    // without a test.
    if (ICDR00(12, IP12 + 60) > 0) append(MASK, NMASK, {104, 61, M(34)});
    if (ICDR00(12, IP12 + 66) > 0) append(MASK, NMASK, {103, 67, M(33)});
    append(MASK, NMASK, {103, 57, M(32)});
    // The reads since the last SMSK85 call are checked together here, so the mask may be used only
    // when IERR is not negative.
    if (safe.IERR() < 0) IERR = -1;
  }();
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM SAVB85");
    writeMessage("IERR =" + intField(IERR, 5));
  }
  writeMessage(" LEAVING  SAVB85");
}

// Reads the SAVE vector into S, where a negative word asks for saving, writes the records that the
// negative words call for, and sets those words to 1. Words 1 and 2 go back to the control data as
// soon as their records are written; the others go back together just before the closing control
// record.
void SAVE95(Int IELT, const Int* MSCTR, const Int* KSCTR, Int ICALL, Int ID1, Int ID2, Int& IERR) {
  IERR = 0;
  if (MSCTR[2] < 1) return;
  if (safe.IPSW09() > 0)
    writeMessage(" ENTERING SAVE95 IELT =" + intField(IELT, 8) + " ICALL =" + intField(ICALL, 4));
  std::vector<Int> mask(kMaskWords, 0);
  Int NMASK = 0;
  // A split run saves to file -1, any other run to file 1; the sign is also what the rest of the
  // routine tests for a split run.
  const Int ISFILE = [] {
    Int mode = 0;
    return SPLT00("GET", "SPLIT", mode) ? Int{-1} : Int{1};
  }();
  const bool split = ISFILE < 0;
  // Saves one record; a positive flag of SAVE04 ends the call with the warning.
  auto save = [&](Int m1, Int m2) {
    // Both outcomes other than success leave SAVE95 before the caller of this lambda can mark its
    // word as done, so the stored word stays negative and a later call tries the record again.
    const Int mark[2] = {m1, m2};
    Int f = 0;
    SAVE04(ISFILE, mark, NMASK, mask.data(), f);
    if (safe.IERR() < 0 || f < 0) throw Stop{-1};
    if (f > 0) {
      writeMessage("     WARNING RECEIVED FROM SAVE04.");
      writeMessage(" *** WARNING FROM SAVE95 ");
      writeMessage("     ERROR FLAG =" + intField(1, 5));
      throw Stop{1};
    }
  };
  auto items = [&](std::initializer_list<Int> words) { append(mask.data(), NMASK, words); };
  auto slots = [&](Int iop, Int IP12, Int NW12, Int a, Int b) {
    Int f = 0;
    SMSK85(iop, 12, IP12, NW12, a, b, mask.data(), NMASK, f);
    if (f < 0) throw Stop{-5};
  };
  // Words beyond the vector's length stay zero, which does not ask for saving.
  std::array<Int, 10> S{};
  try {
    if (ICALL < 1 || ICALL > 10 || IELT < 1 || IELT > safe.lastElementNumber()) throw Stop{-2};
    const Int ISAVE = ICDR00(MSCTR[0], MSCTR[1]);
    if (safe.IERR() < 0) throw Stop{-1};
    // Only a negative master entry for this ICALL position switches saving on; otherwise the call
    // ends with IERR 0 and writes nothing.
    if (ISAVE >= 0) return;
    if (safe.IPSW09() >= 0) {
      writeMessage("     SAVE95 ISAVE   =" + intField(ISAVE, 8));
      writeMessage("            ISFILE  =" + intField(ISFILE, 8));
    }
    const Int IP11 = elementEntryStart(IELT);
    const Int NSE = ICDR00(11, IP11), IP12 = ICDR00(11, IP11 + 12), NW12 = ICDR00(11, IP11 + 13);
    if (safe.IERR() < 0) throw Stop{-1};
    if (NSE == 0) throw Stop{-4};
    const bool repeated = NSE < 0;
    // A repeated superelement (NSE negative) keeps its vector in words 5 to 12 of its own block in
    // array 12. For the others these three values are replaced below by the KSCTR entry, cut to at
    // most ten words.
    Int vectorArray = 12, vectorFirst = IP12 + 4, vectorLength = 8, NWKCTR = 0;
    if (!repeated) {
      // The vector must reach word ICALL, since S is indexed with ICALL for calls 9 and 10.
      if (KSCTR[2] < ICALL) throw Stop{-3};
      if (ICDR00(12, IP12 + 59) <= 0) throw Stop{-6};
      NWKCTR = readMpcdWord(IP12, 31);
      if (safe.IPSW09() > 4 && ICALL == 1) {
        Int f = 0;
        PTYP05(IELT, f);
      }
      vectorArray = KSCTR[0];
      vectorFirst = KSCTR[1];
      vectorLength = KSCTR[2] < 10 ? KSCTR[2] : 10;
    }
    {
      Int ip = vectorFirst;
      NCDR01(vectorArray, ip, vectorLength, S.data());
    }
    if (safe.IERR() < 0) throw Stop{-1};
    // Stores one word at once, so that a failure in a later record does not undo the mark of a
    // record already written.
    auto writeWord = [&](Int k) {
      Int ip = vectorFirst + k - 1;
      SCDW00(vectorArray, ip, S[static_cast<std::size_t>(k - 1)]);
      if (safe.IERR() < 0) throw Stop{-1};
    };
    // In a split run this record, with words 1 to n of array 10, goes ahead of the superelement's
    // own records. It does not depend on S and is repeated at each call that gets this far.
    if (split) {
      const Int n = IACD03(10, 0) - 1;
      NMASK = 0;
      items({13, -1, -1, 10, 1, n});
      writeMessage(" TEST FRA SAVE95: SAVE CD10:IA,IP,NW" + intField(13, 9) + intField(-1, 9) +
                   intField(-1, 9) + intField(10, 9) + intField(1, 9) + intField(n, 9));
      save(0, -2);
    }
    bool saved = false;
    if (ICALL == 9 || ICALL == 10) {
      const Int v = S[static_cast<std::size_t>(ICALL - 1)];
      if (v > 0) return;
      // Below -1 an extra record goes out before the results. Word 9 becomes -1 further down, so a
      // later solution call for the same superelement does not repeat it.
      if (v < -1) {
        NMASK = 0;
        items({3});
        save(IELT, 1);
        writeMessage("THIS IS SAVE95");
      }
      // ID1 is added to a multiple of 100 to form the second mark, so it must stay below 100 or
      // the marks of different kinds would run into each other.
      if (ID1 < 0 || ID1 > 99) throw Stop{-2};
      Int found = 0;
      // Looks for the entry whose words 1, 5 and 6 hold IELT, ID1 and ID2. Positions start at 1,
      // which leaves 0 free to mean not found.
      for (Int i = 0; i < safe.NMARS() && found == 0; ++i) {
        const Int w = i * safe.NMPMAR() + 1;
        if (ICDR00(38, w) == IELT && ICDR00(38, w + 4) == ID1 && ICDR00(38, w + 5) == ID2)
          found = w;
      }
      if (safe.IERR() < 0) throw Stop{-1};
      if (found == 0) throw Stop{-7};
      // For example, ID2 23 gives kind 3 and base 300, so with ID1 7 the second mark is 307. Kinds
      // not named here have base 0.
      const Int kind = ID2 % 20;
      const Int h = kind == 1                  ? 200
                    : (kind >= 2 && kind <= 4) ? 300
                    : (kind == 5 || kind == 6) ? 100
                    : kind == 8                ? 400
                                               : 0;
      NMASK = 0;
      items({4, 1, found});
      if (ICALL == 9) {
        if (kind == 1) {
          slots(2, IP12, NW12, 136, 137);
          slots(2, IP12, NW12, 169, 169);
          slots(2, IP12, NW12, 161, 161);
          items({105, 13, 20, 1});
        } else if ((kind >= 2 && kind <= 4) || kind == 8) {
          slots(2, IP12, NW12, 162, 163);
          items({105, 13, 20, 1});
        } else if (kind == 5 || kind == 6) {
          slots(1, IP12, NW12, 231, 231);
        }
      }
      save(IELT, h + ID1);
      // Retracking leaves the vector as it was and writes no control record, so the same request
      // is served again at the next call.
      if (ICALL == 10) return;
      S[8] = -1;
      saved = true;
    } else {
      // The type is used in the print lines only; it is 0 when FIAS00 gives no position.
      const Int type = [&] {
        const Int at = FIAS00(IELT);
        return at > 0 ? ICDR00(51, at) : Int{0};
      }();
      if (S[0] < 0) {
        // Data preparation; the word is marked done once its records are saved.
        NMASK = 0;
        items({1});
        // When a matrix word is negative too, the pointers concerned go into the mask as (-5, s),
        // to keep out of this record what the matrix records below save.
        bool matricesWanted = false;
        for (int k = 3; k <= 8; ++k)
          matricesWanted = matricesWanted || S[static_cast<std::size_t>(k - 1)] < 0;
        if (matricesWanted) {
          std::vector<Int> pointers;
          for (Int w = 6; w <= 11; ++w)
            if (ICDR00(11, IP11 + w - 1) > 0) pointers.push_back(w);
          if (!repeated)
            for (Int s : excludedSlots())
              if (s <= NW12 && ICDR00(12, IP12 + s - 1) > 0) pointers.push_back(s);
          if (safe.IERR() < 0) throw Stop{-1};
          for (Int s : pointers) {
            // Keeps room for the two items added after the loop. The mask starts with one word, so
            // 48 pointers bring it to 97 and the next would make 99, above 98. Up to 58 pointers
            // can be gathered; those beyond 48 are reported and left out.
            if (NMASK + 2 > kMaskWords - 2) {
              writeMessage(" *** WARNING FORM SAVE95, PLEASE REPORT :");
              writeMessage(" POSSIBLE MATRIX DUPLICATION ON SAVE-FILE, ID =" + intField(s, 6));
              continue;
            }
            items({-5, s});
          }
        }
        if (!repeated && split) items({3});
        items({101});
        save(IELT, 1);
        if (!repeated) {
          NMASK = 0;
          items({1});
          save(-IELT, 1);
          CHGPAG(0);
          WRLINE(std::string(36, ' ') + "- DATA PREPARATION FOR SUPERELEMENT TYPE" +
                 intField(type, 6) + " IS SAVED          -");
        } else {
          WRLINE(std::string(36, ' ') + "- TRANSFORMATION MATRIX FOR SUPERELEMENT TYPE" +
                 intField(-type, 6) + " ARE SAVED -");
        }
        // The counters as free data.
        Int ip = IACD03(8, 5);
        // The start is kept apart from ip, because the mask and the RECD03 call need it after ip
        // has been handed to NCDW01. The record has to be written before RECD03 is given the five
        // words.
        const Int at = ip;
        const Int counters[5] = {safe.lastElementNumber(), safe.NMPCD(), safe.NMPAR(), safe.NMACD(),
                                 safe.NMPMAR()};
        NCDW01(8, ip, 5, counters);
        if (safe.IERR() < 0) throw Stop{-1};
        NMASK = 0;
        items({11, -1, -1, 8, at, 5});
        save(0, -1);
        RECD03(8, at, 5);
        S[0] = 1;
        writeWord(1);
      } else if (S[1] < 0) {
        // New loads; the word is marked done once their records are saved.
        if (!repeated) {
          Int mark[2] = {0, 0}, f = 0;
          SAVB85(IELT, IP11, IP12, NW12, mark, mask.data(), NMASK, f);
          if (f < 0) throw Stop{-5};
          save(mark[0], mark[1]);
          NMASK = 0;
          items({1});
          save(-IELT, 1);
          CHGPAG(0);
          WRLINE(std::string(36, ' ') + "- NEW LOADS FOR SUPERELEMENT TYPE" + intField(type, 6) +
                 " ARE SAVED            -");
        }
        // A repeated superelement gets its word marked as done without a record.
        S[1] = 1;
        writeWord(2);
      }
      // Matrices.
      struct Matrix {
        int word;
        // Words 3 and 7 share mark 3, so the mark alone does not tell their records apart.
        Int mark;
        const char* line;
      };
      for (const Matrix& m :
           {Matrix{3, 3, "- STIFFNESS MATRICES SAVED"}, Matrix{4, 4, "- LOAD MATRICES SAVED"},
            Matrix{5, 5, "- MASS MATRICES SAVED"}, Matrix{6, 6, "- DAMPING MATRICES SAVED"},
            Matrix{7, 3, nullptr}}) {
        if (S[static_cast<std::size_t>(m.word - 1)] >= 0) continue;
        NMASK = 0;
        auto entryWord = [&](Int w) {
          if (ICDR00(11, IP11 + w - 1) > 0) items({5, w});
        };
        switch (m.word) {
          case 3:
            entryWord(6);
            if (!repeated) slots(1, IP12, NW12, 105, 110), slots(1, IP12, NW12, 117, 118);
            break;
          case 4:
            entryWord(7);
            if (!repeated) {
              slots(2, IP12, NW12, 104, 104);
              slots(1, IP12, NW12, 111, 116);
              slots(1, IP12, NW12, 119, 119);
              slots(2, IP12, NW12, 226, 228);
            }
            items({106, 11, IP11 + 4, 1, 107});
            break;
          case 5:
            entryWord(8);
            if (!repeated) slots(1, IP12, NW12, 120, 126);
            break;
          case 6:
            entryWord(9);
            if (!repeated) slots(1, IP12, NW12, 130, 135);
            break;
          default:
            entryWord(10);
            entryWord(11);
            if (!repeated) {
              slots(1, IP12, NW12, 151, 159);
              slots(1, IP12, NW12, 161, 168);
              items({105, 13, 20, 3});
              if (ICDR00(12, IP12 + 68) > 0) items({104, 69, NSE});
            }
        }
        if (safe.IERR() < 0) throw Stop{-1};
        // With no pointer set there is nothing to write. The word stays negative, so the matrices
        // are looked for again at a later call.
        if (NMASK == 0) continue;
        save(IELT, m.mark);
        S[static_cast<std::size_t>(m.word - 1)] = 1;
        saved = true;
        if (m.line) lineOnPrint(m.line);
      }
    }
    // The control record.
    if (saved) {
      // The vector is stored before the record is written, so the saved copy already carries the
      // new marks. If a matrix record fails earlier, this is not reached and matrices saved in the
      // same call stay marked as wanted.
      Int ip = vectorFirst;
      NCDW01(vectorArray, ip, vectorLength, S.data());
      if (safe.IERR() < 0) throw Stop{-1};
      NMASK = 0;
      if (!repeated)
        items({102, 60, NWKCTR});
      else
        items({105, 12, 5, vectorLength});
      save(IELT, 1);
    }
  } catch (const Stop& stop) {
    IERR = stop.flag;
    if (IERR > 0) return;
    // Indexed by -IERR: flag -3 prints the fourth string. A new flag needs its line here at the
    // matching place.
    static const char* lines[] = {"",
                                  "ERROR DETECTED IN KELDAT DHS",
                                  "INPUT ARGUMENT IN ERROR.",
                                  "CONTROL ARRAY CONCERNING SAVE IS TOO SMALL",
                                  "ATTEMPT TO SAVE BASIC ELEMENT ALONE.",
                                  "ERROR RETURN FROM SMSK85.",
                                  "CONTROL ARRAY (KCTR) NOT FOUND.",
                                  "MPMARS ARRAY NOT FOUND."};
    writeMessage("     " + std::string(lines[-IERR]));
    writeMessage("     IELT    =" + intField(IELT, 8));
    writeMessage("     ICALL   =" + intField(ICALL, 8));
    writeMessage("     MSCTR(3)=" + intField(MSCTR[0], 8) + intField(MSCTR[1], 8) +
                 intField(MSCTR[2], 8));
    writeMessage("     KSCTR(3)=" + intField(KSCTR[0], 8) + intField(KSCTR[1], 8) +
                 intField(KSCTR[2], 8));
    writeMessage("     ID1     =" + intField(ID1, 8));
    writeMessage("     ID2     =" + intField(ID2, 8));
    writeMessage(" *** ERROR RETURN FROM SAVE95 ");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    return;
  }
  if (safe.IPSW09() > 0) writeMessage(" LEAVING  SAVE95");
}

}  // namespace pelmox
