// PRIW78, PRIF78 and PRIG78. The sectional forces of layered shells and 3-node beams are not
// part of this program yet: their elements take the warning branch, so that a superelement
// that asks for them is told, never silently skipped. Element nodal forces go to ELNF78.
#include "retracking/element_force_prints.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/property_lookup.hpp"
#include "loads/result_selection.hpp"
#include "results/direct_records.hpp"
#include "retracking/element_nodal_forces.hpp"
#include "retracking/element_record_streams.hpp"
#include "retracking/ground_reactions.hpp"
#include "retracking/result_selection.hpp"
#include "retracking/curved_beam_forces.hpp"
#include "retracking/shell_sectional_forces.hpp"
#include "retracking/spring_forces.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

// Runs the loops that turn a superelement's retracked elements into nodal forces, sectional forces
// and support reactions. PRIW78 and PRIF78 first settle whether the result is selected and stored,
// then whether the type counts show an element they can treat, and only then open the element and
// reference records, which they read in sequence. PRIG78 instead reads control arrays by element
// number. The arithmetic lies in the routines called for single elements. In all three a negative
// flag ends the work through the local fail, while leave closes a normal end. safe.IERR() is the
// shared error state, tested after groups of data transfers.
constexpr Int kPacArray = 66, kSelectionArray = 74, kTypeCounts = 100;

// The element-type counts of IELT (slot-53 block of array 53); all zero without a block.
// False when the data handling system fails.
bool typeCounts(Int IELT, std::array<Int, kTypeCounts>& counts) {
  counts.fill(0);
  const Int E = mplcdStart(IELT);
  const Int p53 = E > 0 ? readMplcdSlot(E, 53) : 0;
  if (safe.IERR() < 0) return false;
  if (p53 < 1) return true;
  Int ip = p53;
  NCDR01(53, ip, kTypeCounts, counts.data());
  return safe.IERR() >= 0;
}

// Types count from 1 while the array counts from 0, so type 70 is read from counts[69]. A type
// outside 1 to 100 gives 0 instead of an access beyond the array.
Int countOf(const std::array<Int, kTypeCounts>& counts, Int type) {
  return type >= 1 && type <= kTypeCounts ? counts[static_cast<std::size_t>(type - 1)] : 0;
}

// Warning of an element type without routine, as the element loops write it.
void notImplemented(std::string_view routine, Int flag, Int eltyp, Int ise) {
  writeMessage("");
  writeMessage(" *** WARNING FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     ELTYP =" + intField(eltyp, 6) + " FOR ISE =" + intField(ise, 6) +
               " IS NOT IMPLEMENTED");
}

// The lines stay installed in the print module after this call. PRIW78 and PRIF78 therefore hand
// TABHDG an empty list once their table is finished.
void headings(const std::vector<std::string>& h) {
  TABHDG(h, static_cast<Int4>(h.size()));
  CHGPAG(0);
}

}  // namespace

// The cheap questions come first: selection, storing, retracking, type counts. The streams are
// opened after them, so a superelement with nothing to compute never touches its element records.
// Flags 1 and 2 are warnings, and flag 1 does not stop the loop.
void PRIW78(Int IELT, Int IPMDIL, Int IPMPAC, Int IPRINT, Int JSTOR, Int ILOOP, Int IPMRES,
            Int& IERR) {
  IERR = 0;
  std::array<Real, kGelmWords> gelm{};
  Int NSE = 0;
  if (safe.IPSW07() > 1) writeMessage("ENTERING PRIW78");
  if (safe.IPSW07() > 2)
    elementLoopParameters(IELT, IPMDIL, IPMPAC, IPRINT, JSTOR, ILOOP, IPMRES);
  auto leave = [&] {
    if (safe.IPSW07() > 1) writeMessage(" LEAVING PRIW78 ");
    if (safe.IPSW07() > 3) {
      writeMessage("     SOME CONTROL PARAMETERS:");
      writeMessage("     NSE =" + intField(NSE, 4));
    }
  };
  // Also empties the table heading, because a failure inside the loop comes after headings() has
  // installed it. It does not go through leave, so a failed call writes no leaving trace.
  auto fail = [&](Int flag) {
    IERR = flag;
    elementLoopError("PRIW78", IERR, IELT, IPMDIL, IPMPAC, IPRINT, JSTOR, ILOOP, IPMRES);
    TABHDG({}, 0);
  };
  Int selection = 0, f = 0;
  RSEL78(IELT, 9, selection, f);
  if (f < 0) return fail(-2);
  if (selection == 0 || JSTOR == 0) return leave();
  // Word IPMPAC is the entry of element 1, as ELNF78 reads word IPMPAC + ISE - 1 for element ISE.
  // A value below 1 there is taken to mean that basic elements are not retracked at all.
  const Int pac1 = ICDR00(kPacArray, IPMPAC);
  if (safe.IERR() < 0) return fail(-1);
  if (pac1 < 1) {
    IERR = 2;
    for (const char* line : {"     Retracking of basic elements is not specified.",
                             "     Element nodal forces can not be computed."}) {
      WRLINE(std::string_view(line));
      PRTTXT(static_cast<int>(safe.IW()), line);
    }
    writeMessage("");
    writeMessage(" *** WARNING FROM PRIW78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    return leave();
  }
  std::array<Int, kTypeCounts> counts{};
  if (!typeCounts(IELT, counts)) return fail(-1);
  // Keep this list in step with kTypes of ELNF78. A type named here but absent there would come
  // back from ELNF78 with flag 1, which this loop does not pass on since it stops for negative
  // flags alone.
  static constexpr Int kHandled[] = {3, 6, 8, 9, 20, 21, 24, 25, 26, 28, 30, 31, 32, 33};
  bool any = false, moments = false;
  for (Int t : kHandled) any = any || countOf(counts, t) > 0;
  // These four are the types with six force components per node in kTypes, so the moment columns
  // are headed as soon as one of them is present.
  for (Int t : {24, 25, 26, 28}) moments = moments || countOf(counts, t) > 0;
  if (!any) return leave();
  if (selection > 0) {
    Int st = 0;
    SFIR73("RVELNFOR", selection, st);
    if (st < 0) return fail(-2);
  }
  if (IPRINT > 1) {
    std::string columns = std::string(31, ' ') + "CARTESIAN COORDINATES" + std::string(12, ' ') +
                          " FORCE COMPONENTS";
    if (moments) columns += std::string(16, ' ') + "MOMENT COMPONENTS";
    headings({" ", "      ELEMENT NODAL FORCES", "      IN SUPERELEMENT COORDINATE SYSTEM",
              "      " + std::string(100, '*'), " ", columns, " "});
  }
  NSE = elementEntryWord(IELT, 1);
  ElementStreams streams;
  if (safe.IERR() < 0 || !openElementStreams(IELT, false, streams)) return fail(-1);
  Int lastType = 0, lastIse = 0, NGELM = 0;
  // An empty element stream is a normal end here with flag 0, whereas PRIF78 answers it with -7.
  if (streams.elementWords > 0) {
    for (Int ISE = 1; ISE <= NSE; ++ISE) {
      Int nw = 0, eltyp = 0;
      if (const StreamFault s = peekElement(streams, nw, eltyp); s != StreamFault::none)
        return fail(elementLoopFlag(s));
      // Matrix elements are stepped over without reading their record into gelm; their reactions
      // are formed by PRIG78. The step is still needed, as the next peek must find the following
      // element.
      if (eltyp == 70) {
        if (const StreamFault s = passOverElement(streams); s != StreamFault::none)
          return fail(elementLoopFlag(s));
        continue;
      }
      if (const StreamFault s = readElement(streams, gelm.data(), NGELM); s != StreamFault::none)
        return fail(elementLoopFlag(s));
      // Known types without element nodal forces, for example spring 18 or 3-node beam 23. Their
      // records are read to move on, but they raise no warning. A type in neither list, such as
      // 14, falls through to flag 1 below.
      const bool passedOver = (eltyp >= 10 && eltyp <= 13) || (eltyp >= 15 && eltyp <= 19) ||
                              eltyp == 22 || eltyp == 23 || eltyp == 27 || eltyp == 29 ||
                              (eltyp >= 34 && eltyp <= 38) || (eltyp >= 40 && eltyp <= 44) ||
                              eltyp == 57;
      if (passedOver) continue;
      if (std::find(std::begin(kHandled), std::end(kHandled), eltyp) == std::end(kHandled)) {
        // The loop goes on and remembers just the latest such element. If elements 4 and 9 both
        // lack a routine, the single warning after the loop names element 9.
        IERR = 1;
        lastType = eltyp, lastIse = ISE;
        continue;
      }
      // Starts at 0 for each element so that RRST78 records a new matrix in that element's own
      // MACD. A value carried over from the element before would make RRST78 overwrite that
      // element's matrix.
      Int ipwcom = 0;
      if (priw78NodalForceRoutine)
        priw78NodalForceRoutine(eltyp, ISE, gelm.data(), NGELM, f);
      else
        ELNF78(IELT, IPMDIL, ISE, IPRINT, JSTOR, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, ipwcom, f);
      if (f < 0) return fail(-2);
    }
  }
  if (IERR == 1) notImplemented("PRIW78", IERR, lastType, lastIse);
  TABHDG({}, 0);
  leave();
}

// Each of the three passes reads the streams from their beginning and treats one family of types,
// so that a family's results stand together under one heading. The returns ahead of SELX78 are
// plain, because until then there is no selection vector to hand back.
void PRIF78(Int IELT, Int IPMPAC, Int IPRINT, Int JSTOR, Int ILOOP, Int NLR, Int IPMRES,
            Int& IERR) {
  IERR = 0;
  std::array<Real, kGelmWords> gelm{};
  Int NSE = 0, PSELX = 0;
  auto parameters = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 7) + " IPRINT =" + intField(IPRINT, 3) +
                 " JSTOR =" + intField(JSTOR, 3));
    writeMessage("     ILOOP =" + intField(ILOOP, 3) + " NLR =" + intField(NLR, 5) +
                 " IPMRES =" + intField(IPMRES, 6));
  };
  if (safe.IPSW07() > 2) {
    writeMessage(" ENTERING PRIF78");
    parameters();
  }
  // PSELX stays 0 unless SELX78 supplied a selection vector of one word per element; with one, its
  // NSE words are returned to array 74 here. NSE must therefore be read before leave is called
  // with PSELX set.
  auto leave = [&] {
    if (PSELX > 0) RECD03(kSelectionArray, PSELX, NSE);
    if (safe.IPSW07() > 1) writeMessage(" LEAVING PRIF78 ");
    if (safe.IPSW07() > 3) {
      writeMessage("     SOME CONTROL PARAMETERS:");
      writeMessage("     NSE =" + intField(NSE, 4));
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM PRIF78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    parameters();
  };
  if (IPRINT < 2 && JSTOR == 0) return;
  Int stresses = 0, forces = 0, f = 0;
  // Two selections are needed: the forces decide whether anything is done, while the stresses
  // matter later for the layered shells, whose forces are integrated from stored stresses.
  RSEL78(IELT, 4, stresses, f);
  if (f >= 0) RSEL78(IELT, 5, forces, f);
  if (f < 0) return fail(-2);
  if (forces == 0 || JSTOR == 0) return;
  if (forces > 0) {
    Int st = 0;
    SFIR73("RVFORCES", forces, st);
    if (st < 0) return fail(-2);
  }
  SELX78(IELT, 2, kSelectionArray, PSELX, f);
  if (f < 0) return fail(-2);
  NSE = elementEntryWord(IELT, 1);
  if (safe.IERR() < 0) return fail(-1);

  std::array<Int, kTypeCounts> counts{};
  if (!typeCounts(IELT, counts)) return fail(-1);
  // The index in this table is the pass number, and it also picks the heading and the force
  // routine further down. Reordering the families means changing those places as well.
  const std::vector<Int> passTypes[3] = {{34, 35}, {23}, {16, 18, 40}};
  bool any = false;
  bool present[3] = {};
  for (int k = 0; k < 3; ++k) {
    for (Int t : passTypes[k]) present[k] = present[k] || countOf(counts, t) > 0;
    any = any || present[k];
  }
  if (!any) return leave();
  ElementStreams streams;
  if (!openElementStreams(IELT, false, streams)) return fail(-1);
  if (streams.elementWords < 1 || streams.referenceWords < 1) return fail(-7);
  // The numbering differs from that of PRIW78: a reference record beyond its stream is -6 here and
  // -7 there. For that reason the shared elementLoopFlag is not used in this loop.
  auto flagOf = [](StreamFault s) -> Int {
    switch (s) {
      case StreamFault::dataHandling: return -1;
      case StreamFault::elementTooLong:
      case StreamFault::togetherTooLong: return -3;
      case StreamFault::elementBeyond: return -4;
      case StreamFault::referenceBeyond: return -6;
      case StreamFault::otherElement: return -8;
      default: return -1;
    }
  };
  // Reading moves the stream positions, so the state just after opening is kept and restored at
  // the start of each pass. Without it the second pass would begin where the first one ended.
  const ElementStreams start = streams;
  for (int pass = 0; pass < 3; ++pass) {
    if (!present[pass]) continue;
    if (pass == 0) {
      Int nrec = 0, nref = 0, st = 0;
      Int iref[3] = {};
      GNRC73("RVSTRESS", nrec, iref, nref, st);
      // Layered shell forces need stress results that are both selected and found under RVSTRESS.
      // If they are missing, this pass is dropped with a message and the beams and springs still
      // follow, with IERR left at 0.
      if (stresses == 0 || st != 0 || nrec < 1) {
        WRLINE(std::string_view(
            "    Forces can not be computed because stresses    are not computed."));
        continue;
      }
      if (IPRINT >= 2)
        headings({" ", "      FORCES (STRESSES INTEGRATED THROUGH THICKNESS OF ELEMENT).",
                  "      Forces are given in four Gausspoints and with x in user defined "
                  "reference direction for the element.",
                  "      Global coordinates for the points (in nodal plane) and direction "
                  "cosines for x and y axes are ",
                  "      printed.  The distances, ECCX and ECCY, to the neutral planes for "
                  "normal forces in x and y ",
                  "      directions, are also printed.", "      " + std::string(100, '*'), " "});
    } else if (pass == 1 && IPRINT > 1) {
      headings({" ",
                std::string(35, ' ') + "STRESS RESULTANTS  -  3 NDOE BEAM ELEMENTS",
                " ",
                "      Forces and moments are given in two Gausspoints and referred to the local "
                "element coordinate system.",
                "      Positive axial forces are tensile forces.  Positive shear forces rotate "
                "an isolated piece ",
                "      anti-clockwise when seen in positive Y- or Z-direction (local axes).  "
                "Positive moments induce ",
                "      tension on the negative side of the element.  Torsional moment will "
                "procduce a righthanded screw.",
                "      " + std::string(100, '*'), " "});
    } else if (pass == 2 && IPRINT > 1) {
      headings({" ",
                std::string(35, ' ') + "FORCES AND MOMENTS   -    SPRING ELEMENTS",
                " ",
                " Forces and moments are given at the end points and referred to the local "
                "element coordinate system (L), if given,",
                " else in superelement coordinate system (marked G in table).  Direction "
                "cosines for local systems are printed.",
                " Sign conventions are as for beam elements, i.e. :",
                " Positive axial forces are tensile forces.  Positive shear forces rotate an "
                "isolated piece of the spring",
                " anti-clockwise when seen in positive Y- or Z-direction (local axes).  "
                "Positive moments will, using beam analogy,",
                " induce tension on the negative side of the element.  Torsional moment will "
                "procduce a righthanded screw.",
                " " + std::string(113, '*'), " "});
    }
    streams = start;
    Int NGELM = 0;
    // The places of the properties and the node records the element routines look up, kept
    // while the loop runs.
    const PropertyPlaceCacheScope propertyPlaces;
    const LoopLookupCacheScope repeatedLookups;
    for (Int ISE = 1; ISE <= NSE; ++ISE) {
      Int nw = 0, eltyp = 0;
      // Only faults that leave the type unknown stop the loop at this point. Other faults are left
      // to passOverElement or readElement, which meet the same record next.
      if (const StreamFault s = peekElement(streams, nw, eltyp);
          s == StreamFault::dataHandling || s == StreamFault::elementBeyond)
        return fail(flagOf(s));
      bool ofPass = false;
      for (Int t : passTypes[pass]) ofPass = ofPass || t == eltyp;
      if (ofPass && PSELX > 0) {
        // One word per element, with 1 meaning selected: with PSELX = 501, element 3 is decided by
        // word 503. Without a vector all elements of the pass's types are treated.
        const Int selected = ICDR00(kSelectionArray, PSELX + ISE - 1);
        if (safe.IERR() < 0) return fail(-1);
        ofPass = selected == 1;
      }
      // An element of another family or one not selected must still be stepped over, otherwise the
      // next peek would see the same record again and ISE would no longer match the stream.
      if (!ofPass) {
        if (const StreamFault s = passOverElement(streams); s != StreamFault::none)
          return fail(flagOf(s));
        continue;
      }
      if (const StreamFault s = readElement(streams, gelm.data(), NGELM); s != StreamFault::none)
        return fail(flagOf(s));
      if (pass == 2) {
        Int f = 0;
        FSPR78(IELT, 0, ISE, IPRINT, JSTOR, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, 0, f);
        if (f < 0) return fail(-2);
        continue;
      }
      if (pass == 1) {
        Int f = 0;
        FBTS78(IELT, ISE, IPRINT, JSTOR, IPMPAC, gelm.data(), NGELM, NLR, IPMRES, ILOOP, f);
        if (f < 0) return fail(-2);
        continue;
      }
      if (pass == 0) {
        Int f = 0;
        (eltyp == 35 ? FSQU78 : FSCT78)(IELT, ISE, IPRINT, JSTOR, gelm.data(), NGELM, NLR, IPMRES, ILOOP, f);
        if (f < 0) return fail(-2);
        continue;
      }
      IERR = 1;
      notImplemented("PRIF78", IERR, eltyp, ISE);
    }
    TABHDG({}, 0);
  }
  leave();
}

// Gathers ground springs into records and prints them together after the loop, while matrix
// elements are added to the sums as they are met. MACD is indexed from 0 here, so MACD[7] and
// MACD[15] are the words MACD(8) and MACD(16).
void PRIG78(Int IELT, Int IPMPAC, Int NLC, Int* MACD, Int& IERR) {
  IERR = 0;
  if (safe.IPSW07() > 2) writeMessage(" ENTERING PRIG78");
  auto parameters = [&](std::string_view heading) {
    writeMessage(heading);
    writeMessage("     IELT =" + intField(IELT, 5) + " IPMPAC =" + intField(IPMPAC, 6) +
                 " NLC =" + intField(NLC, 6));
  };
  if (safe.IPSW07() > 3) parameters("     WITH INPUT PARAMETERS:");
  auto leave = [&] {
    if (safe.IPSW07() >= 3) writeMessage(" LEAVING  PRIG78");
    if (safe.IPSW07() >= 4) {
      writeMessage("     WITH OUTPUT PARAMETERS:");
      writeMessage("     IERR =" + intField(IERR, 4));
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM PRIG78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    parameters("     WITH INPUT PARAMETERS:");
  };
  const Int E = mplcdStart(IELT);
  const Int p53 = E > 0 ? readMplcdSlot(E, 53) : 0;
  const Int NSE = elementEntryWord(IELT, 1);
  if (safe.IERR() < 0) return fail(-1);
  if (p53 == 0 || NSE < 1) return leave();
  std::array<Int, kTypeCounts> counts{};
  if (!typeCounts(IELT, counts)) return fail(-1);
  if (countOf(counts, 18) < 1 && countOf(counts, 70) < 1) return leave();
  const Int pac1 = ICDR00(kPacArray, IPMPAC);
  if (safe.IERR() < 0) return fail(-1);
  Int f = 0;
  // The same condition gives warning flag 2 in PRIW78, but here the user is told in the print and
  // IERR stays 0. PRGS78 is called with no springs and no node table.
  if (pac1 <= 0) {
    PRGS78(1, 1, 0, 0, 0, 0, MACD, f);
    CHGLIN(2);
    WRLINE(std::string_view("          Reaction forces in springs cannot be calculated,"));
    WRLINE(std::string_view("          because retracking of basic elements is not specified."));
    return leave();
  }
  auto slot = [&](Int s) { return readMplcdSlot(E, s); };
  const Int p15 = slot(15), p16 = slot(16), p17 = slot(17), p54 = slot(54), p55 = slot(55),
            p57 = slot(57), p76 = slot(76);
  const Int sumFile = ICDR00(58, 38);
  Int coordinates[3] = {};
  if (p57 > 0) {
    // The three words describe the node table: the array it lies in, its start and its length, as
    // ELNF78 uses them. They stay zero when slot 57 is empty.
    Int ip = p57 + 15;
    NCDR01(57, ip, 3, coordinates);
  }
  if (safe.IERR() < 0) return fail(-1);
  std::array<Int, 8> record{};
  std::vector<Int> records;
  record[3] = sumFile;
  Int springs = 0;
  const Int mssm = safe.MAXSUB() * safe.MAXSUB();
  for (Int e = 1; e <= NSE; ++e) {
    const Int type = ICDR00(54, p54 + e - 1);
    const Int ipmacd = ICDR00(kPacArray, IPMPAC + e - 1);
    if (safe.IERR() < 0) return fail(-1);
    // An element without a MACD record was not retracked and has no reaction to add, so it is left
    // out without a warning.
    if (ipmacd <= 0) continue;
    if (type == 70) {
      REGM78(IELT, e, ipmacd, MACD[7], NLC, f);
      // The mark is set once the sums exist, whichever matrix element created them; later elements
      // find MACD[7] positive and add to the same sums.
      if (MACD[7] > 0) MACD[15] = -11;
      if (f < 0) return fail(-2);
    } else if (type == 18) {
      ++springs;
      REGS78(e, ipmacd, mssm, 8, record.data(), f);
      if (f < 0) return fail(-2);
      record[0] = e;
      // Takes the user's element number from array 76 where the superelement has that table, else
      // the internal number.
      record[1] = p76 > 0 ? ICDR00(76, p76 + e - 1) : e;
      // The spring's node (its first input group) and the node's freedoms.
      const Int position = ICDR00(16, p16 + e - 1);
      const Int node = ICDR00(17, p17 + position - 1);
      const Int firstFreedom = ICDR00(15, p15 + node - 1);
      const Int nextFreedom = ICDR00(15, p15 + node);
      if (safe.IERR() < 0) return fail(-1);
      // A node's freedoms run from its own entry up to the next node's entry. With entries 13 and
      // 19 the node has 6 freedoms, and record[5] from REGS78 must also be 6, or the forces could
      // not be matched to the node's directions.
      if (nextFreedom - firstFreedom != record[5]) return fail(-3);
      // Place in array 55 of the node's first freedom: with p55 = 200 and firstFreedom = 13 this
      // is 212.
      record[2] = p55 + firstFreedom - 1;
      record[7] = node;
      records.insert(records.end(), record.begin(), record.end());
    }
  }
  if (springs > 0) {
    // The spring records go to array 1 only now: the matrix elements' scratch matrices are
    // described in array 1 too and would overwrite records placed there during the loop.
    const Int n = static_cast<Int>(records.size());
    const Int at = IACD03(1, n);
    // The write gets a copy of the start, because at is needed unchanged for PRGS78 and for
    // returning the space.
    Int ip = at;
    NCDW01(1, ip, n, records.data());
    if (safe.IERR() < 0) return fail(-1);
    PRGS78(1, at, springs, coordinates[0], coordinates[1], coordinates[2], MACD, f);
    // The space is returned before f is tested, so that it is also given back when PRGS78 fails.
    RECD03(1, at, n);
    if (f < 0) return fail(-2);
  }
  leave();
}

}  // namespace pelmox
