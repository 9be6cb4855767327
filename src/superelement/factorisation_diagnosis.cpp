// Factorisation diagnosis. Lookups read the superelement's control data through its MPLCD
// slots (14 subelements, 16/17 element node lists, 57 the coordinate store, 76 external element
// numbers, 77 external node numbers); a node number beyond the superelement's nodes (MPAR word
// 1) is never looked up, so a damaged record cannot send the reads outside the tables.
#include "superelement/factorisation_diagnosis.hpp"

#include <array>
#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Both pointers start null, so a diagnosis made before any registration finds no lookups and works
// with a zero triplet.
TripletLookups registeredLookups;

void print(const std::string& line) { WRLINE(std::string_view(line)); }

std::string tripletLine(const std::array<Int, 3>& t) {
  return std::string(13, ' ') + intField(t[0], 8) + std::string(4, ' ') + intField(t[1], 3) +
         std::string(2, ' ') + intField(t[2], 8);
}

}  // namespace

void setTripletLookups(const TripletLookups& lookups) { registeredLookups = lookups; }

void RMSG90(Int IELT, Int* RECORD) {
  if (safe.IPSW09() > 2) {
    writeMessage(" ENTERING RMSG90 IELT =" + intField(IELT, 8));
  }
  // Record words are counted from 1, so word(5) is RECORD[4].
  auto word = [&](Int k) { return RECORD[k - 1]; };
  switch (word(2)) {
    case 107:
    case 117: print("     Error in factorisation of Stiffness matrix."); break;
    case 109:
      print("     Error in factorisation of Stiffness matrix Retained degrees of freedom.");
      break;
    case 122: print("     Error in factorisation of Mass matrix."); break;
    case 1001: print("     Error in factorisation of Combined matrix N."); break;
    // An unknown matrix code prints no line, and the cause is still examined.
    default: break;
  }
  bool diagnose = true;
  switch (word(1)) {
    case -1002: print("     Matrix is not positive definite."); break;
    case -1003:
      print("     Numeric conditioning problem in Submatrix no:" + intField(word(3), 6) +
            "     may not be related to any particular node.");
      break;
    case -6004: print("     The error may be due to Rigid body motion."); break;
    // This cause prints no line of its own but, unlike an unknown one, still lets the node walk
    // run.
    case -6005: break;
    case -6006: print("     The error may be due to Linear dependecy."); break;
    default: diagnose = false;
  }
  if (diagnose) {
    const Int entry = safe.NMPCD() * (IELT - 1);
    const Int nel = ICDR00(kMpcdArray, entry + 1), level = ICDR00(kMpcdArray, entry + 2);
    const Int mplcd = ICDR00(kMpcdArray, entry + 13);
    auto slot = [&](Int k) { return ICDR00(kMplcdArray, mplcd + k - 1); };
    const Int p14 = slot(14), p16 = slot(16), p17 = slot(17), p57 = slot(57), p76 = slot(76);
    const Int p77 = slot(77), ipmpar = slot(mplcdSlot::IPMPAR);
    // Without an MPAR pointer the node count is 0, so every node of the record is reported as
    // outside and no table is indexed with it.
    const Int nodes = ipmpar > 0 ? ICDR00(kMparArray, ipmpar + mparWord::NIG - 1) : 0;
    const Int file = ICDR00(57, p57 + 15), coordinates = ICDR00(57, p57 + 16);
    // k is the record word held in n. A positive word is a node and the negative words after it
    // are its freedoms: with words 5 to 9 equal to 12, -1, -3, 7, 0 the walk reports node 12 with
    // freedoms 1 and 3, then node 7, and stops at the 0.
    Int k = 5, n = word(5);
    while (n > 0) {
      const bool inside = n <= nodes;
      if (inside) {
        print("     The error may be related to External Node no:" +
              intField(ICDR00(77, p77 + n - 1), 8));
        // These start values mean "not resolved": if the lookups are not called, neither triplet
        // branch below prints and the maintenance lines show zeros.
        Int index = -1, istat = -5, e = 0;
        std::array<Int, 3> ltrip{};
        // Both lookups are needed, as FTRI78 searches the index number that CTRI78 returns.
        if (registeredLookups.CTRI78 != nullptr && registeredLookups.FTRI78 != nullptr) {
          std::array<Int, 1000> scratch{};
          registeredLookups.CTRI78(IELT, IELT, 0, scratch.data(), Int(scratch.size()), index, e);
          registeredLookups.FTRI78(IELT, n, index, ltrip.data(), istat, e);
        }
        if (istat == 0 && index != -1) {
          print("     corresponding to");
          print("     1. Level Superel., index, Node no.:");
          print(tripletLine(ltrip));
        } else if (istat == -3 && ltrip[0] > 0) {
          print("     corresponding to");
          print("     1. Level Superel., Node no.:");
          print(std::string(13, ' ') + intField(ltrip[0], 8) + intField(ltrip[2], 9));
        }
        writeMessageBlanks(2);
        writeMessage(" Failing Lombik Triplet:");
        writeMessage("     1. Level Superel., index, Node no.:");
        writeMessage(tripletLine(ltrip));
      } else {
        print("     The error may be related to solver node no:" + intField(n, 8) +
              ", which is not a node of the superelement.");
      }
      if (k + 1 > 10) break;
      // The bound is tested before the word is read, which keeps the walk within the record's ten
      // words. Freedoms of an outside node are listed too.
      while (k + 1 <= 10 && word(k + 1) < 0) {
        print("     Degree of freedom no:" + intField(-word(k + 1), 4));
        ++k;
      }
      if (inside) {
        std::array<Real, 5> xyz{};
        // Each node takes five reals, of which the last three are printed; node 3 starts 10 reals
        // after the first.
        Int at = coordinates + 5 * (n - 1);
        MARD02(file, at, 5, xyz.data());
        print("     Coordinates of the node:" + realField("(1PE11.3)", xyz[2]) +
              realField("(1PE11.3)", xyz[3]) + realField("(1PE11.3)", xyz[4]));
        Int count = 0;
        for (Int j = 1; j <= nel; ++j) {
          // Array 16 holds where each element's nodes start in array 17, and the next element's
          // start ends the list: starts 1 and 5 give entries 1 to 4. The last element therefore
          // needs a start word after its own.
          const Int first = ICDR00(16, p16 + j - 1), end = ICDR00(16, p16 + j);
          for (Int q = first; q < end; ++q) {
            if (ICDR00(17, p17 + q - 1) != n) continue;
            ++count;
            if (level <= 1) {
              print("     Connected to External Element no:" +
                    intField(ICDR00(76, p76 + j - 1), 8));
            } else {
              const Int ias = FIAS00(ICDR00(14, p14 + j - 1));
              // A subelement whose identifier is not found is shown with type 0.
              const Int type = ias > 0 ? ICDR00(iselty.IAIAS, ias) : 0;
              print("     Connected to Superelement Type:" + intField(type, 8));
            }
          }
        }
        if (count == 0) {
          print("     No Element is connected to the Node.");
          // The cause line is already printed, so this changes only what the caller sees; later
          // connected nodes do not undo it.
          RECORD[0] = -6005;
        }
      }
      if (k + 1 > 10) break;
      ++k;
      n = word(k);
    }
  }
  if (safe.IPSW09() > 2) writeMessage(" LEAVING RMSG90");
}

}  // namespace pelmox
