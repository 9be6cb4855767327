// Prints of a forced response of the structure: see the header. The response table (MPLCD word
// 162 or 163) is checked before any vector is computed or any line printed, and the full
// vectors are released again once printed. Vectors are as long as RVOI84 writes them.
#include "retracking/forced_response_prints.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "retracking/displacement_recovery.hpp"
#include "retracking/node_vector_table.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

// Prints the displacement tables of a harmonic response (WFOR80) and the tables of a response over
// time (WARB80), one table per vector. Both leave quietly when nothing is asked for; otherwise
// they read the response table, open the node table, recover the full vectors to a data file,
// print an introduction page and then the tables, release the vectors and restore the sub-heading.
// The order of the response records fixes which stored vector belongs to which step, so the vector
// count is compared with the number of steps before printing begins.
constexpr Real kTwoPi = 2.0 * 3.14159265358979323846;
constexpr Int kResponseTableType = 105;


// The trace and error lines of one print routine.
struct PrintMessages {
  // Messages of one call. The trace switch is read once, when the object is built; the input lines
  // appear on entry only at trace level 3 and above, but with each error return regardless of the
  // level.
  const char* name;
  std::vector<std::string> inputs;
  bool trace = safe.IPSW08() > 1;
  void enter() const {
    if (!trace) return;
    writeMessage(std::string(" ENTERING ") + name);
    if (safe.IPSW08() > 2)
      for (const auto& l : inputs) writeMessage(l);
  }
  void leave(Int IERR) const {
    if (!trace) return;
    writeMessage(std::string(" LEAVING ") + name);
    if (safe.IPSW08() > 2) writeMessage(" IERR =" + intField(IERR, 4));
  }
  void fail(Int flag) const {
    writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
    writeMessage("     ERROR FLAG =" + intField(flag, 4));
    for (const auto& l : inputs) writeMessage(l);
  }
};

// The response table of MPLCD word SLOT of the structure: its records of LSTEP reals each.
// 0, or -1 data handling, -3 no table, -4 not a response table.
Int readResponseTable(Int IELT, Int SLOT, Int& LSTEP, Int& NSTEP, std::vector<Real>& records) {
  // The slot holds the position of a seven-word table description in array 41; a position below 1
  // means that there is no table.
  const Int pos = readMplcdSlot(mplcdStart(IELT), SLOT);
  if (safe.IERR() < 0) return -1;
  if (pos < 1) return -3;
  std::array<Int, 7> table{};
  Int at = pos;
  NCDR01(41, at, 7, table.data());
  if (safe.IERR() < 0) return -1;
  // Word 3 of the description must carry the expected type before the others are believed: words 4
  // and 5 locate the records, word 6 is their length and word 7 their number.
  if (table[2] != kResponseTableType) return -4;
  LSTEP = table[5];
  NSTEP = table[6];
  // Zero steps are accepted and give an empty record list, so the print loops simply do not run. A
  // length below 1 or a negative number of steps would spoil the size computed next.
  if (LSTEP < 1 || NSTEP < 0) return -4;
  records.assign(static_cast<std::size_t>(LSTEP * NSTEP), 0.0);
  at = table[4];
  if (NSTEP > 0) MARD02(table[3], at, LSTEP * NSTEP, records.data());
  return safe.IERR() < 0 ? -1 : 0;
}

// Full vectors of response IPMD with prescribed part IPRS on FILE: IPROUT and their number NRH.
bool recoverVectors(Int IELT, Int IPMD, Int IPRS, Int FILE, Int& IPROUT, Int& NRH) {
  // Only words 1, 3 and 4 of the control block are set; the others stay zero.
  std::array<Int, kMacdWords> macd{};
  macd[0] = IELT;
  macd[2] = IPRS;
  macd[3] = IPMD;
  Int f = 0;
  // Zeroed before the call, so that a recovery that fails without producing vectors leaves a count
  // of 0 and WARB80's release passes it over.
  IPROUT = NRH = 0;
  recoverResponseVectors(macd.data(), FILE, IPROUT, NRH, f);
  return f >= 0 && safe.IERR() >= 0;
}

Int frspValue(Int field) {
  // A value beyond the card reads as 0.
  Int value = 0, f = 0;
  DINP80(globalCommandSlot("FRSP"), field, value, f);
  // Any negative flag counts as 0, so a field that cannot be read works like a switch that is off.
  return f < 0 ? 0 : value;
}

// Both box lines must be 35 characters wide, like the rows of asterisks, or the right edge of the
// frame breaks. The first paragraph stands three lines below the box, the others are set off by
// one line each.
void introduction(const char* box3, const char* box5, std::initializer_list<const char*> first,
                  std::initializer_list<std::initializer_list<const char*>> paragraphs) {
  TABHDG(std::span<const std::string>(), 0);
  CHGPAG(0);
  CHGLIN(10);
  printIndentedLines(49, {"***********************************", "*                                 *", box3,
                          "*                                 *", box5, "*                                 *",
                          "***********************************"});
  CHGLIN(3);
  printIndentedLines(49, first);
  for (const auto& p : paragraphs) {
    CHGLIN(1);
    printIndentedLines(49, p);
  }
}

}  // namespace

// Harmonic response: each record of the table owns two consecutive vectors, the real part and then
// the imaginary part, each NDOF long. IERR stays 0 when FRSP field 7 or IP41FR is below 1, and
// nothing is printed then.
void WFOR80(Int IELT, Int IP41FR, Int IPRS, Int& IERR) {
  IERR = 0;
  const PrintMessages m{"WFOR80", {" IELT   =" + intField(IELT, 9) + " IP41FR =" + intField(IP41FR, 9) +
                                       " IPRS   =" + intField(IPRS, 9)}};
  m.enter();
  auto fail = [&](Int flag) {
    IERR = flag;
    m.fail(flag);
  };
  if (frspValue(7) < 1 || IP41FR < 1) return m.leave(IERR);
  Int LSTEP = 0, NSTEP = 0;
  std::vector<Real> records;
  if (const Int f = readResponseTable(IELT, 162, LSTEP, NSTEP, records); f < 0) return fail(f);
  NodeVectorTable table;
  if (!table.open(IELT, false)) return fail(-1);
  const Int file = ICDR00(58, 16);
  if (safe.IERR() < 0) return fail(-1);
  Int IPROUT = 0, NRH = 0;
  if (!recoverVectors(IELT, IP41FR, IPRS, file, IPROUT, NRH)) return fail(-2);
  // Each step has its real and its imaginary vector.
  if (NRH < 2 * NSTEP) return fail(-2);
  const Int NDOF = table.NDOF;

  introduction("*  F O R C E D   R E S P O N S E  *", "*    D I S P L A C E M E N T S    *",
               {"ALL DISPLACEMENT VECTORS ARE       ", "PRINTED TOGETHER WITH THE    ",
                "CORRESPONDING FREQUENCY AND  ", "LOADCASENUMBER EACH CONSIST- ", "ING OF ONE REAL PART AND ONE ",
                "IMAGINARY PART               "},
               {{"\"DDVECTOR\" MEANS DYNAMIC     ", "DISPLACEMENT VECTOR AND ARE  ", "REFERED TO DURING RETRACKING "},
                {"THE DEGREES OF FREEDOM ARE   ", "GIVEN IN THE FOLLOWING ORDER ", "DX, DY, DZ, RX, RY, RZ; WHERE",
                 "\"D\" DESIGNATES DISPLACEMENT  ", "AND \"R\" DESIGNATES ROTATION. "},
                {"FOR NODES WITH TRANSFORMATION", "SPECIFIED, THE DISPLACEMENTS ", "AND ROTATIONS REFER TO THE   ",
                 "TRANSFORMED COORDINATE SYSTEM"},
                {"NONEXISTENT FREEDOMS ARE LEFT", "BLANK                        "}});
  const std::vector<std::string> sub = extendSubHeading("   * F O R C E D   R E S P O N S E *");
  const std::vector<std::string> frame = table.frame("D I S P L A C E M E N T S");
  for (Int r = 1; r <= NSTEP; ++r) {
    const Real* rec = records.data() + (r - 1) * LSTEP;
    // Words are counted from 1, and a word beyond the record's length reads as 0. Records shorter
    // than eight words therefore fail the check of word 8.
    auto value = [&](Int k) { return k <= LSTEP ? rec[k - 1] : 0.0; };
    if (nearestInt(value(8)) != 7) return fail(-5);
    for (Int p = 1; p <= 2; ++p) {
      std::vector<std::string> head = {" DDVECTOR  NO. = " + intField(2 * (r - 1) + p, 7),
                                       " LOADCASE  NO. = " + intField(nearestInt(value(4)), 7),
                                       " FREQUENCY     = " + realField("(F10.3)", value(10) / kTwoPi), "",
                                       p == 1 ? " R E A L  PART" : " I M A G I N A R Y  PART"};
      head.insert(head.end(), frame.begin(), frame.end());
      TABHDG(head, 12);
      CHGPAG(0);
      // Vectors lie one behind the other in the order of their DDVECTOR numbers. The imaginary
      // part of step 2 is vector 4 and starts 3 * NDOF behind IPROUT.
      if (!table.printNodes(file, IPROUT + (2 * (r - 1) + p - 1) * NDOF)) return fail(-1);
      table.closeTable();
    }
  }
  REMD03(file, IPROUT, NDOF * NRH);
  if (safe.IERR() < 0) return fail(-1);
  restoreSubHeading(sub);
  TABHDG(std::span<const std::string>(), 0);
  m.leave(IERR);
}

// Response over time, with up to three sets of vectors: displacements, velocities and
// accelerations. IPMD and IPRS must each have three entries even if only displacements are wanted,
// because all of them go into the input lines. Only the first entry of IPMD decides whether there
// is anything to print.
void WARB80(Int IELT, const Int* IPMD, const Int* IPRS, Int& IERR) {
  IERR = 0;
  std::vector<std::string> inputs = {" IELT   =" + intField(IELT, 9), " IPMDID =", " IPRS   ="};
  for (int k = 0; k < 3; ++k) {
    inputs[1] += intField(IPMD[k], 9);
    inputs[2] += intField(IPRS[k], 9);
  }
  // Built after the loop because the object takes a copy of the input lines.
  const PrintMessages m{"WARB80", inputs};
  m.enter();
  auto fail = [&](Int flag) {
    IERR = flag;
    m.fail(flag);
  };
  const Int RESVA = frspValue(8);
  if (IPMD[0] < 1 || frspValue(7) < 1) return m.leave(IERR);
  const Int NCOL = RESVA >= 1 ? 3 : 1;
  Int LSTEP = 0, NSTEP = 0;
  std::vector<Real> records;
  if (const Int f = readResponseTable(IELT, 163, LSTEP, NSTEP, records); f < 0) return fail(f);
  NodeVectorTable table;
  if (!table.open(IELT, false)) return fail(-1);
  const Int file = ICDR00(58, 36);
  if (safe.IERR() < 0) return fail(-1);
  const Int NDOF = table.NDOF;
  // The zero counts let release be called at any stage. If the second set fails without vectors,
  // the first is freed and the other two are passed over.
  std::array<Int, 3> start{}, count{};
  auto release = [&] {
    for (Int k = 0; k < NCOL; ++k)
      if (count[k] > 0) REMD03(file, start[k], NDOF * count[k]);
  };
  for (Int k = 0; k < NCOL; ++k) {
    if (!recoverVectors(IELT, IPMD[k], IPRS[k], file, start[k], count[k])) {
      release();
      return fail(-2);
    }
    // Every column set holds one vector per output time; checked before any line is printed.
    if (count[k] != NSTEP) {
      release();
      return fail(-6);
    }
  }

  introduction(
      "*        A R B I T R A R Y        *", "*  F O R C E D   R E S P O N S E  *",
      RESVA == 1 ? std::initializer_list<const char*>{"DISPLACEMENTS, VELOCITIES AND      ",
                                                      "ACCELERATIONS ARE PRINTED HEADED   ",
                                                      "BY THE CORRESPONDING POINT OF TIME "}
                 : std::initializer_list<const char*>{"DISPLACEMENTS ARE PRINTED HEADED   ",
                                                      "BY THE CORRESPONDING POINT OF TIME "},
      {{"\"DDVECTOR\" MEANS DYNAMIC DISPLACE- ", "MENTVECTOR AND ARE REFERED TO IN   ", "THE RETRACKING PRINT               "},
       {"THE DEGREES OF FREEDOM ARE GIVEN IN", "THE FOLLOWING ORDER  TX, TY, TZ,   ", "RX, RY, RZ; WHERE \"T\" DESIGNATES   ",
        "TRANSLATIONS AND \"R\" DESIGNATES    ", "ROTATIONS                          "},
       {"FOR NODES WITH TRANSFORMATION      ", "SPECIFIED, THE TRANSLATIONS AND    ", "ROTATIONS REFER TO THE TRANSFORMED ",
        "COORDINATE SYSTEM                  "},
       {"NONEXISTENT FREEDOMS ARE LEFT BLANK"}});
  const std::vector<std::string> sub = extendSubHeading("   * F O R C E D   R E S P O N S E *");
  // The titles are padded to the same 25 characters, so the three tables get headings of equal
  // width.
  const char* titles[3] = {"D I S P L A C E M E N T S", "   V E L O C I T I E S   ", "A C C E L E R A T I O N S"};
  for (Int s = 1; s <= NSTEP; ++s) {
    const Real* rec = records.data() + (s - 1) * LSTEP;
    auto value = [&](Int k) { return k <= LSTEP ? rec[k - 1] : 0.0; };
    if (nearestInt(value(8)) != 2) {
      release();
      return fail(-5);
    }
    // A record without word 11 reads as 0 here and is labelled LOHI ID.
    const bool seastate = nearestInt(value(11)) == 5;
    for (Int k = 0; k < NCOL; ++k) {
      std::vector<std::string> head = {
          " DDVECTOR NO." + intField(k * NSTEP + s, 7),
          (seastate ? " SEASTATE NO." : " LOHI     ID ") + intField(nearestInt(value(4)), 7),
          " TIME      = " + realField("(F10.3)", value(10)), "", ""};
      const std::vector<std::string> frame = table.frame(titles[k]);
      head.insert(head.end(), frame.begin(), frame.end());
      TABHDG(head, 12);
      CHGPAG(0);
      if (!table.printNodes(file, start[k] + (s - 1) * NDOF)) return fail(-1);
      table.closeTable();
    }
  }
  release();
  if (safe.IERR() < 0) return fail(-1);
  restoreSubHeading(sub);
  TABHDG(std::span<const std::string>(), 0);
  m.leave(IERR);
}

}  // namespace pelmox
