// Displacement recovery and print. PRID78 has RVOI84 recover the superelement's displacement
// supermatrix and MDVA74 write its nodal records, then prints a table of the selected nodes from
// those records: a node line (external number, coordinates, the 3x3 transformation of a
// transformed node) and, per result case, value lines whose layout follows the kind of result
// cases (load cases, mode shapes, frequency or time response). Each value line is built in one
// 132-character buffer; a component the node does not have stays blank. The format engine
// writes each value and coordinate straight into its slot of the line.
#include "retracking/displacement_print.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/axisymmetric_control.hpp"
#include "loads/result_selection.hpp"
#include "model/node_transformations.hpp"
#include "platform/format_engine.hpp"
#include "results/direct_records.hpp"
#include "retracking/displacement_recovery.hpp"
#include "retracking/nodal_displacement_records.hpp"
#include "retracking/result_selection.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

constexpr std::size_t kLine = 132;
constexpr Int kSelectionArray = 74;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The times come in the order TIMR00 fills them, clock before CPU, while the printed line puts CPU
// first; keep that in mind when swapping arguments, since the three share one type.
void timingLine(std::string_view what, Int IELT, Real clock, Real cpu, Real channel) {
  writeMessage("");
  writeMessage(std::string(what) + intField(IELT, 8) + " CPU TIME:" + realField("(F10.2)", cpu) +
               "   CLOCK TIME:" + realField("(F10.2)", clock) + "   CHANNEL TIME:" +
               realField("(F10.2)", channel));
}

// VALUE written with the one-field format FMT into SLOT (as many characters as the field is
// wide): straight into the slot while displacementFieldsInPlace is on, else through a text of
// its own. A field the engine cannot write in place goes the plain way.
void putField(std::string& slot, const Format& fmt, std::string_view fmtText, Real value) {
  // The slot's current length is the field width given to the engine, so a slot has to arrive
  // already filled to its full width; 12 blanks suit (1PE12.5). A return of 0 means the field was
  // written.
  if (displacementFieldsInPlace) {
    const FmtItem item(value);
    if (fmt.writeRecord({&item, 1}, slot.data(), slot.size()) == 0) return;
  }
  slot = realField(fmtText, value);
}

// VALUE written with the one-field format FMT of WIDTH characters appended to LINE.
void appendField(std::string& line, const Format& fmt, std::string_view fmtText, std::size_t width,
                 Real value) {
  if (displacementFieldsInPlace) {
    const std::size_t at = line.size();
    // The blanks make room for the engine to write into. If it fails, the line is cut back to its
    // old length first; otherwise the text of the plain way would land WIDTH columns too far
    // right.
    line.append(width, ' ');
    const FmtItem item(value);
    if (fmt.writeRecord({&item, 1}, line.data() + at, width) == 0) return;
    line.resize(at);
  }
  line += realField(fmtText, value);
}

}  // namespace

// IARB 2 means velocities, 4 accelerations, and other values displacements. GAP widens the space
// before the title just for the first two; the displacement titles have fixed spacing, and the
// cylindrical wording appears for displacements alone.
std::string displacementNodeHeader(Int IARB, bool axi, int gap) {
  if (IARB == 2) return "    NODE      CARTESIAN COORDINATES" + blanks(static_cast<std::size_t>(gap)) + "NODAL VELOCITIES";
  if (IARB == 4) return "    NODE      CARTESIAN COORDINATES" + blanks(static_cast<std::size_t>(gap)) + "NODAL ACCELERATIONS";
  if (axi) return "    NODE     CYLINDRICAL COORDINATES             NODAL DISPLACEMENTS";
  return "    NODE      CARTESIAN COORDINATES              NODAL DISPLACEMENTS";
}

std::string displacementColumnHeader(Int ILOOP, bool axi) {
  // ILOOP 2 to 4 are the response tables whose lines carry a vector number. They start the
  // component headings two columns further right and add the DDVECTOR heading.
  const bool response = ILOOP >= 2 && ILOOP <= 4;
  std::string c;
  if (axi) {
    c = "     NO." + blanks(8) + "R" + blanks(10) + "Z" + blanks(9) + "TH" + blanks(11) + "DR" +
        blanks(11) + "DZ" + blanks(11) + "DTH";
    // Three component headings are absent here, so the gap is 43 instead of 5. In both layouts 122
    // characters precede DDVECTOR, which keeps the heading in the same place.
    if (response) c += blanks(43) + "DDVECTOR";
  } else {
    c = "     NO." + blanks(8) + "X" + blanks(10) + "Y" + blanks(10) + "Z" +
        blanks(response ? 11 : 9) + "DX" + blanks(11) + "DY" + blanks(11) + "DZ" + blanks(11) +
        "RX" + blanks(11) + "RY" + blanks(11) + "RZ";
    if (response) c += blanks(5) + "DDVECTOR";
  }
  return c;
}

namespace {

// The nine heading lines of the table.
std::vector<std::string> headingLines(Int IARB, Int ILOOP, bool axi) {
  // Entries 0, 5 and 8 are never assigned and come out as blank lines. The resize pads each entry
  // to the full line, and would cut a longer one.
  std::vector<std::string> h(9);
  h[1] = IARB == 2 ? " VELOCITIES " : IARB == 4 ? " ACCELERATIONS " : " DISPLACEMENTS ";
  h[2] = " THE COORDINATE SYSTEM OF THE ACTUAL SUPERELEMENT IS USED, EXCEPT WHEN NODAL "
         "TRANSFORMATIONS ARE SPECIFIED.";
  h[3] = " FOR NODES WITH TRANSFORMATIONS THE LOCAL SYSTEMS ARE USED. THE 3x3 TRANSFORMATION "
         "MATRICES ARE PRINTED.";
  h[4] = " " + std::string(106, '*');
  h[6] = displacementNodeHeader(IARB, axi, 20);
  h[7] = displacementColumnHeader(ILOOP, axi);
  for (std::string& l : h) l.resize(kLine, ' ');
  return h;
}

// A value line: LEAD, then six fields of a blank and a 12-character slot; DDVECTOR (when not
// negative) in columns 122 to 127.
void valueLine(const std::string& lead, const std::array<std::string, 6>& slots, Int ddvector = -1) {
  std::string line;
  line.reserve(kLine);
  line = lead;
  for (const std::string& s : slots) {
    line.push_back(' ');
    line += s;
  }
  line.resize(kLine, ' ');
  if (ddvector >= 0) line.replace(121, 6, intField(ddvector, 6));
  WRLINE(line);
}

}  // namespace

// Works in stages: settle whether anything is wanted, fetch the model pointers and node selection,
// let RVOI84 and MDVA74 produce the nodal records, then read those back node by node for the
// table. IERR is 0 on success, -1 for data handling, -2 when a called routine or record read
// fails, -5 for a result of the wrong kind, -6 for a bad coordinate record, -7 for component
// counts or numbers that do not fit, and kResultNotFinite when MDVA74 reports -6.
void PRID78(Int IELTS, Int IPL, Int* MACD, Int IPMPAI, Int IPRINT, Int ISTORE, Int ILOOP,
            Int IARB, Int IPMRES, Int& IERR) {
  const Int IELT = MACD[0];
  // Prints MACD(1) to MACD(6), so the caller's array needs at least six words even though the
  // superelement number is just the first.
  auto inputs = [&] {
    writeMessage("with input parameters");
    std::string line = "   IELTS =" + intField(IELTS, 8) + "   IPL =" + intField(IPL, 8);
    for (int k = 1; k <= 6; ++k) line += " MACD(" + std::to_string(k) + ") =" + intField(MACD[k - 1], 8);
    writeMessage(line);
    writeMessage("   IPMPAI =" + intField(IPMPAI, 8) + "   IPRINT =" + intField(IPRINT, 4) +
                 "   ISTORE =" + intField(ISTORE, 4) + "   ILOOP =" + intField(ILOOP, 4) +
                 "   IARB =" + intField(IARB, 4) + "   IPMRES =" + intField(IPMRES, 8));
  };
  if (safe.IPSW07() > 1) writeMessage("ENTERING Subroutine PRID78");
  if (safe.IPSW07() > 2) inputs();
  Int IPSELN = 0, NNOD = 0;
  bool headed = false;
  // Every exit goes through here, so the table heading is closed and the selection passed to
  // RECD03 whatever the outcome. A data handling error still pending turns a result of 0 into -1,
  // while a more specific negative flag is kept.
  auto leave = [&](Int flag) {
    IERR = flag;
    if (headed) TABHDG({}, 0);
    if (IPSELN > 0 && NNOD > 0) RECD03(kSelectionArray, IPSELN, NNOD);
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
    if (IERR < 0) {
      writeMessageBlanks(2);
      writeMessage(" *** ERROR Return from PRID78     ERROR FLAG =" + intField(IERR, 4));
      inputs();
    }
    if (safe.IPSW07() > 2) writeMessage("with output parameters   IERR =" + intField(IERR, 4));
    if (safe.IPSW07() > 1) writeMessage("LEAVING  Subroutine PRID78");
  };
  if (safe.IERR() < 0) return leave(-1);
  IERR = 0;
  // Superelement rows are NMPCD words long and counted from 1: with rows of 20 words, number 3
  // starts at word 41. A number of 0 or less, or a first word not above 0, means nothing to do and
  // returns 0 without a message.
  const Int word1 = IELT > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + 1) : 0;
  if (safe.IERR() < 0) return leave(-1);
  if (word1 <= 0) return leave(0);

  const char* name = IARB == 2 ? "RVNODVEL" : IARB == 4 ? "RVNODACC" : "RVNODDIS";
  const Int IRESTY = IARB == 2 ? 2 : IARB == 4 ? 3 : 1;
  Int KSTORE = 0, flag = 0;
  RSEL78(IELT, IRESTY, KSTORE, flag);
  if (flag < 0) return leave(-2);
  // A KSTORE of 0 from RSEL78 overrides the caller's ISTORE. The outcome serves the early exit
  // below: with printing wanted the records are still made, because the table is read from them.
  Int store = ISTORE;
  if (KSTORE == 0) {
    store = 0;
  } else {
    Int st = 0;
    SFIR73(name, KSTORE, st);
  }
  if (IPRINT == 0 && store == 0) return leave(0);

  const Int K = ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::IPMPLC);
  // Slot numbers count from 1, so slot 1 is word K itself. Apart from p20, which is handed on to
  // MDVA74, each pointer is used in the array bearing its slot's number: p13 in array 13, p15 in
  // array 15, and so on.
  auto slot = [&](Int n) { return ICDR00(kMplcdArray, K + n - 1); };
  const Int p13 = slot(13), p15 = slot(15), p20 = slot(20), p55 = slot(55), p57 = slot(57),
            p77 = slot(77);
  NNOD = ICDR00(13, p13);
  const Int NIGT = ICDR00(13, p13 + 3);
  if (safe.IERR() < 0) {
    NNOD = 0;
    return leave(-1);
  }
  Int selectionFlag = 0;
  SELX78(IELT, 1, kSelectionArray, IPSELN, selectionFlag);
  if (selectionFlag != 0) {
    // Cleared so that leave does not pass a selection to RECD03 after SELX78 has failed.
    IPSELN = 0;
    return leave(-2);
  }
  const Int coordFile = p57 > 0 ? ICDR00(57, p57 + 15) : 0;
  const Int coordAddress = p57 > 0 ? ICDR00(57, p57 + 16) : 0;
  const Int IFILE = ICDR00(58, 19);
  if (safe.IERR() < 0) return leave(-1);

  Real clock = 0, cpu = 0, channel = 0;
  TIMR00(clock, cpu, channel, 0);
  Int IPROUT = 0, NRH = 0;
  // Has to run before MDVA74, which takes the IPROUT set here. NRH is needed again further down
  // for the vector numbers of the time response.
  RVOI84(MACD, IFILE, 41, IPROUT, 42, NRH, flag);
  if (flag < 0) return leave(-2);
  TIMR00(clock, cpu, channel, 1);
  timingLine("TIME CONSUMED IN RVOI84 FOR IELT =", IELT, clock, cpu, channel);
  TIMR00(clock, cpu, channel, 0);
  MDVA74(IARB, IPROUT, IPMRES, p15, NNOD, p20, NIGT, kSelectionArray, IPSELN, flag, p77);
  // Tested before the general negative check, which would otherwise report this case as a plain
  // -2.
  if (flag == -6) return leave(kResultNotFinite);
  if (flag < 0) return leave(-2);
  TIMR00(clock, cpu, channel, 1);
  timingLine("TIME CONSUMED IN MDVA74 FOR IELT =", IELT, clock, cpu, channel);
  // A negative IPRINT gets past the earlier test for 0, so the records are made and the routine
  // stops here without a table.
  if (IPRINT <= 0) return leave(0);

  TIMR00(clock, cpu, channel, 0);
  const bool axi = axma.NWAXSY > 0;
  const std::vector<std::string> heading = headingLines(IARB, ILOOP, axi);
  TABHDG(heading, 9);
  // From here on an early return must close the heading, and this flag tells leave to do so.
  headed = true;
  CHGPAG(0);
  const Int NRES = ICDR00(80, IPMRES), FIRST = ICDR00(80, IPMRES + 1);
  if (safe.IERR() < 0) return leave(-1);
  // Result cases are numbered consecutively: FIRST 11 with NRES 3 gives 11 to 13. NRES 0 leaves
  // the case loop empty, and just the node lines are printed.
  const Int LAST = FIRST + NRES - 1;
  std::vector<Int> search(static_cast<std::size_t>(std::max<Int>(NIGT, 1) + 8), 0);
  std::array<Real4, 49> rec{};
  const Format& valueFormat = cachedFormat("(1PE12.5)");
  const Format& coordinateFormat = cachedFormat("(1PE11.3)");
  const Format& transformationFormat = cachedFormat("(F6.2)");
  for (Int m = 1; m <= NNOD; ++m) {
    // An IPSELN of 0 means there is no selection and all nodes are printed; otherwise the node's
    // word must be 1.
    if (IPSELN > 0 && ICDR00(kSelectionArray, IPSELN + m - 1) != 1) continue;
    Int ITRANS = 0;
    std::array<Real, 9> T{1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (NIGT > 0) {
      GNTR80(IELT, m, search.data(), static_cast<Int>(search.size()), ITRANS, T.data(), flag);
      if (flag < 0) return leave(-2);
    }
    const Int external = ICDR00(77, p77 + m - 1);
    std::array<Real, 5> coord{};
    // Five words a node, so node 3 starts 10 words after the first. Word 1 must round to 4, which
    // catches a wrong address before anything is printed, and words 3 to 5 are the coordinates.
    Int at = coordAddress + 5 * (m - 1);
    MARD02(coordFile, at, 5, coord.data());
    if (safe.IERR() < 0) return leave(-1);
    if (nearestInt(coord[0]) != 4) return leave(-6);
    // Array 15 holds each node's first position, and the count is the distance to the next one: 13
    // followed by 19 gives 6 components. The last node therefore needs an entry NNOD + 1.
    const Int first = ICDR00(15, p15 + m - 1), n = ICDR00(15, p15 + m) - first;
    if (safe.IERR() < 0) return leave(-1);
    if (n > 6 || n < 0) return leave(-7);
    // Without a component table the values fill the columns from the left. With one, array 55
    // names the column: a node with components 1, 2, 3 and 6 has its fourth value under RZ, and RX
    // and RY stay blank.
    std::array<Int, 6> comp{1, 2, 3, 4, 5, 6};
    if (p55 >= 1)
      for (Int k = 0; k < n; ++k) comp[static_cast<std::size_t>(k)] = ICDR00(55, p55 + first + k - 1);
    if (safe.IERR() < 0) return leave(-1);
    // These numbers index the six slots of the value lines, so one outside 1 to 6 would write
    // beyond the arrays.
    for (Int k = 0; k < n; ++k)
      if (comp[static_cast<std::size_t>(k)] < 1 || comp[static_cast<std::size_t>(k)] > 6) return leave(-7);

    std::string line = " " + intField(external, 7) + "  ";
    for (int c = 2; c <= 4; ++c)
      appendField(line, coordinateFormat, "(1PE11.3)", 11, coord[static_cast<std::size_t>(c)]);
    if (ITRANS > 0) {
      line += "     LOCAL SYSTEM  T=";
      for (Real t : T) appendField(line, transformationFormat, "(F6.2)", 6, t);
    }
    WRLINE(line);

    // Counts result vectors for this node, a complex case as two, and restarts with the next node.
    Int j = 0;
    for (Int IRES = FIRST; IRES <= LAST; ++IRES) {
      bool complex = false;
      Int ICASE = 0, KIND = 0, INDEX = 0, history = 0;
      Real VALUE = 0.0, frequency = 0.0, time = 0.0;
      // These three kinds of loop get the case description from RESC78, where icplx -1 marks a
      // complex result; the others read it from the RDRESREF record of the case.
      if (ILOOP == 5 || ILOOP == 6 || ILOOP == 8) {
        Int ires = IRES - 1, icplx = 0, f = 0;
        RESC78(ires, icplx, ICASE, KIND, INDEX, VALUE, f);
        complex = icplx == -1;
      } else {
        const Int ref[1] = {IRES};
        Int nwg = 0, st = 0;
        // Clearing the buffer keeps words of the record read before from being taken for this
        // one's.
        rec.fill(0.0f);
        GRES73("RDRESREF", nwg, ref, 1, rec.data(), 49, st);
        if (st != 0) return leave(-2);
        complex = nearestInt(rec[5]) == 1;
        history = nearestInt(rec[3]);
        if (ILOOP == 2 || ILOOP == 3) {
          if (nearestInt(rec[7]) != 7) return leave(-5);
          // Turns the stored circular frequency into Hz: 62.83 rad/s becomes 10.0. The load case
          // lines below print VALUE undivided, as RAD/S.
          frequency = rec[9] * 0.5 / std::numbers::pi;
        } else if (ILOOP == 4) {
          if (nearestInt(rec[7]) != 2) return leave(-5);
          time = rec[9];
        }
      }
      // The record is found by result case and internal node number m, not by the external number
      // shown on the node line. Its component count must equal n, or the values would be put under
      // the wrong columns.
      const Int ref[2] = {IRES, m};
      Int nwg = 0, st = 0;
      rec.fill(0.0f);
      GRES73(name, nwg, ref, 2, rec.data(), 49, st);
      if (st != 0) return leave(-2);
      if (nearestInt(rec[3]) != n) return leave(-7);
      std::array<std::string, 6> re, im;
      // Refilled for each case: absent components must print blank, and putField takes the field
      // width from these 12 characters.
      re.fill(blanks(12));
      im.fill(blanks(12));
      for (Int k = 1; k <= n; ++k) {
        const std::size_t c = static_cast<std::size_t>(comp[static_cast<std::size_t>(k - 1)] - 1);
        if (complex) {
          if (4 + 2 * k > 48) return leave(-7);
          // Complex values lie in pairs from rec[5]: component 1 is at 5 and 6, component 2 at 7
          // and 8. Real values follow one another from the same place.
          putField(re[c], valueFormat, "(1PE12.5)", rec[static_cast<std::size_t>(2 + 2 * k + 1)]);
          putField(im[c], valueFormat, "(1PE12.5)", rec[static_cast<std::size_t>(2 + 2 * k + 2)]);
        } else {
          putField(re[c], valueFormat, "(1PE12.5)", rec[static_cast<std::size_t>(4 + k)]);
        }
      }
      j += complex ? 2 : 1;
      const std::string loadcase = " LOADCASE" + intField(ICASE, 5);
      switch (ILOOP) {
        case 5:
        case 6:
        case 8:
          if (INDEX == 0) {
            if (!complex) {
              valueLine(blanks(22) + loadcase + blanks(5), re);
            } else {
              valueLine(blanks(22) + loadcase + " REAL", re);
              valueLine(blanks(36) + " IMAG", im);
            }
          }
          if (INDEX > 0 && (KIND == 0 || KIND == 11)) {
            valueLine(blanks(11) + loadcase + " INDEX" + intField(INDEX, 5) + " REAL", re);
            if (complex) valueLine(blanks(36) + " IMAG", im);
          }
          // KIND uses the same codes as word rec[7] above: 7 for a frequency, 2 for a time.
          if (KIND == 7) {
            valueLine(blanks(11) + loadcase + " INDEX" + intField(INDEX, 5) + " REAL", re);
            if (complex)
              valueLine(blanks(11) + " FREQ. " + realField("(F9.3)", VALUE) + " RAD/S" + blanks(3) + " IMAG", im);
          } else if (KIND == 2) {
            valueLine(blanks(11) + loadcase + " TIME" + realField("(F10.3)", VALUE) + blanks(1), re);
          }
          break;
        case 1: valueLine(blanks(21) + "EIGENVECTOR NO." + intField(j, 5) + blanks(2), re); break;
        case 2:
        case 3:
          if (complex) {
            // j has already been raised by 2, so the parts of the second complex case carry the
            // numbers 3 and 4.
            valueLine(" LOAD HIST" + intField(history, 5) + blanks(10) + "R E A L   PART  ", re, j - 1);
            valueLine(" FREQ. " + realField("(F10.3)", frequency) + " HZ." + blanks(4) + "IMAGINARY PART  ",
                      im, j);
          }
          if (j == NRH) CHGLIN(1);
          break;
        case 4:
          valueLine("       LOAD HIST" + intField(history, 5) + "      TIME" + realField("(F10.3)", time) +
                        blanks(2),
                    re, j + (IARB * NRH) / 2);
          break;
        default: break;
      }
    }
  }
  TABHDG({}, 0);
  // The heading is already closed, so the flag is dropped to keep the final leave from closing it
  // a second time.
  headed = false;
  TIMR00(clock, cpu, channel, 1);
  timingLine(" PRINT OF DISPL PERFORMED    IELT =", IELT, clock, cpu, channel);
  leave(0);
}

}  // namespace pelmox
