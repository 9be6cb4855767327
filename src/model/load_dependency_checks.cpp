// Checks of the BRIGAC and BLDEP records of a superelement (FBCH80, LDCH80).
#include "model/load_dependency_checks.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "model/stored_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Both checks locate a record group through the superelement's MLADI words, walk its records, and
// report faults in the user's input. A negative flag goes through a local closure that prints the
// error block, so flag -1 (data could not be read) and -3 (input errors found) look alike in
// layout. FBCH80 looks for repeated or too low load case numbers in BRIGAC. LDCH80 first builds a
// table of freedoms per node from GNODE, then tests every BLDEP record against it and reports only
// after the walk has ended.
constexpr Int kMaxLoadCase = 2000;  // load cases of the BRIGAC table

void errorReturn(std::string_view routine, Int flag, const std::string& parameters) {
  writeMessage("");
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage(parameters);
}

// The first six characters of the parameters must be the routine name when entering, since the
// text is split there; when leaving, the whole string is the name.
void trace(std::string_view what, const std::string& parameters) {
  if (safe.IPSW08() < 4) return;
  if (what == "ENTERING") {
    writeMessage("");
    writeMessage(" ENTERING " + parameters.substr(0, 6));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage(parameters.substr(6));
  } else {
    writeMessage(" LEAVING " + parameters + " ");
  }
}


}  // namespace

void FBCH80(Int IRTYP, Int IPMLAD, Int& IERR) {
  IERR = 0;
  const std::string parameters = "     IRTYP =" + intField(IRTYP, 3) + "  IPMLAD =" + intField(IPMLAD, 9);
  trace("ENTERING", "FBCH80" + parameters);
  // Every exit after this point must pass through here, so that the flag, the error block and the
  // leaving trace stay together.
  auto done = [&](Int flag) {
    IERR = flag;
    if (flag < 0) errorReturn("FBCH80", flag, parameters);
    trace("LEAVING", "FBCH80");
  };
  // Only words 1-3 and 337-339 are fetched, each to its own place in the array; everything between
  // them stays zero.
  std::array<Int, 340> mladi{};
  if (!readControlWords(kMladiArray, IPMLAD, 3, mladi.data()) ||
      !readControlWords(kMladiArray, IPMLAD + 336, 3, mladi.data() + 336))
    return done(-1);
  const GroupEntry brigac = groupEntry(mladi.data(), grp::BRIGAC);
  if (IRTYP != 1 || brigac.words < 1) return done(0);
  Int level = 0, type = 0;
  // Level and type serve only the error heading, but failing to get them ends the check with -1
  // even when the records are right.
  if (!readIdent(mladi.data(), level, type)) return done(-1);
  // Indexed directly by load case, hence one extra element: case 2000 uses the last one and
  // element 0 stays unused.
  std::vector<bool> seen(kMaxLoadCase + 1, false);
  bool beyond = false, twice = false, belowOne = false;
  Int lowCase = 0;
  RecordWalker w(brigac);
  Int count = 0;
  std::vector<Real> d;
  while (w.next(count, d, 1)) {
    const Int llc = nearestInt(d[0]);
    // The range tests must come before the table lookup, because the number is used as an index.
    // Case 2001 only raises a warning later and does not fail the check.
    if (llc > kMaxLoadCase) {
      beyond = true;
    } else if (llc < 1) {
      // A load case below 1 has no place in the table: an input error of its own.
      belowOne = true;
      lowCase = llc;
    } else if (!seen[static_cast<std::size_t>(llc)]) {
      seen[static_cast<std::size_t>(llc)] = true;
    } else {
      // A third record with the same number prints these lines again, as the table entry stays
      // set.
      twice = true;
      WRLINE(" *** ERROR *** Rigid body acceleration is given" +
             std::string(" twice for loadcase number") + intField(llc, 9));
      WRLINE("    (There are two BRIGAC records with the same" + std::string(" loadcase number") +
             intField(llc, 9) + " in the L- or T-file.)");
    }
  }
  // The walk also stops on a read failure, so this test must precede any verdict; duplicate
  // messages already printed remain.
  if (w.failed()) return done(-1);
  if (beyond) {
    writeMessage(" *** WARNING FROM FBCH80");
    writeMessage("     " + padded("BRIGAC", 8) + " RECORDS ARE NOT CHECKED FOR LOADCASE" +
                 " NUMBERS EXCEEDING MLC =" + intField(kMaxLoadCase, 9));
  }
  if (!twice && !belowOne) return done(0);
  blankBoth();
  writeBoth(" *** ERROR in input on T- or L-file *** ");
  writeBoth("     for superelement type" + intField(type, 6) + " on level" + intField(level, 3));
  blankBoth();
  if (twice) writeMessage("     BRIGAC records with the same loadcase number were found");
  if (belowOne)
    writeBoth("     A BRIGAC record has the loadcase number" + intField(lowCase, 9) +
              ", which is less than 1.");
  done(-3);
}

void LDCH80(Int IPMLAD, Int& IERR) {
  IERR = 0;
  const std::string parameters = "     IPMLAD =" + intField(IPMLAD, 8);
  trace("ENTERING", "LDCH80" + parameters);
  auto done = [&](Int flag) {
    IERR = flag;
    if (flag < 0) errorReturn("LDCH80", flag, parameters);
    trace("LEAVING", "LDCH80");
  };
  std::array<Int, 232> mladi{};
  if (!readControlWords(kMladiArray, IPMLAD, 231, mladi.data())) return done(-1);
  const GroupEntry bldep = groupEntry(mladi.data(), grp::BLDEP);
  if (bldep.words < 1) return done(0);
  Int level = 0, type = 0;
  if (!readIdent(mladi.data(), level, type)) return done(-1);
  const Int niwork = safe.NIWORK();
  std::vector<Int> ndofOf;
  bool beyond = false;
  Int nn = 0, count = 0;
  std::vector<Real> d;
  {
    // A node's number is its position among the GNODE records, and the third value is its number
    // of freedoms. All records are counted in nn, but freedoms are kept for the first NIWORK nodes
    // only.
    RecordWalker w(groupEntry(mladi.data(), grp::GNODE));
    while (w.next(count, d, 3)) {
      ++nn;
      if (nn <= niwork) ndofOf.push_back(nearestInt(d[2]));
      else beyond = true;
    }
    if (w.failed()) return done(-1);
  }
  // Valid only for node numbers from 1 up to the smaller of nn and NIWORK; the callers below test
  // both limits first.
  auto ndof = [&](Int node) { return ndofOf[static_cast<std::size_t>(node - 1)]; };
  // Remembered values per status: NODENO, CNOD, value, NDOF, record, NDDOF/NDEP.
  struct Seen {
    Int node = 0, cnod = 0, value = 0, ndof = 0, record = 0, ndep = 0;
  };
  // Slots 1 to 7 match the status numbers in the report and slot 0 is unused. Zero means no error
  // of that kind.
  std::array<Int, 8> ierl{};
  std::array<Seen, 8> seen{};
  Int erroneous = 0;
  RecordWalker w(bldep);
  for (Int r = 1; w.next(count, d, 4); ++r) {
    // The whole record, its count cut to the words the group holds.
    count = std::min(count, bldep.words - (w.recordAddress() - bldep.address) - 1);
    // The walker was asked for four values only, so a longer record is read again in full,
    // starting one word past its address. For example, in a 40-word group a record 30 words in can
    // have at most 40 - 30 - 1 = 9 values.
    if (count > 4) {
      std::vector<Real> whole(static_cast<std::size_t>(count));
      if (!readRealWords(bldep.file, w.recordAddress() + 1, count, whole.data())) return done(-1);
      d = whole;
    }
    // Missing leading values become zero, so a record without NDEP is caught by the test for
    // values not above zero.
    if (d.size() < 4) d.resize(4, 0.0);
    const Int node = nearestInt(d[0]), cnod = nearestInt(d[1]), nddof = nearestInt(d[2]),
              ndep = nearestInt(d[3]);
    bool bad = false;
    // A later error of the same kind overwrites the earlier one, which is why the report describes
    // the last faulty record per kind.
    auto mark = [&](int k, Int code, Seen s) {
      ierl[static_cast<std::size_t>(k)] = code;
      seen[static_cast<std::size_t>(k)] = s;
      bad = true;
    };
    // Set when the node numbers or NDEP are unusable. The remaining tests are then skipped, since
    // they would look up freedoms outside the table.
    bool first = false;
    if (node <= 0 || cnod <= 0 || ndep <= 0) {
      mark(1, -1, Seen{node, cnod, ndep, 0, r, 0});
      first = true;
    }
    if (node > nn) mark(2, -1, Seen{node, cnod, 0, 0, r, 0}), first = true;
    if (cnod > nn) mark(3, -1, Seen{node, cnod, 0, 0, r, 0}), first = true;
    if (!first) {
      const Int nodeDofs = node <= niwork ? ndof(node) : 0;
      // A zero NDDOF means NDEP gives the number of dependent freedoms. With 6 freedoms at the
      // node, NDDOF 0 and NDEP 7 is an error, while NDEP 6 passes. Upper limits are not tested for
      // nodes beyond NIWORK.
      if (nddof < 0 || (nddof > 0 && node <= niwork && nddof > nodeDofs) ||
          (nddof == 0 && node <= niwork && ndep > nodeDofs))
        mark(4, -1, Seen{node, cnod, nddof, nodeDofs, r, ndep});
      Int triplets = ndep;
      // Each so-called triplet takes four words after the four leading ones. With count 12 and
      // NDEP 3, 8 words are present against 12 needed: code -1, and only the 2 complete triplets
      // are checked. With count 20, 16 words give code -2 and the first 3 are checked.
      const Int present = (count - 4) / 4;
      if (count - 4 < 4 * ndep) {
        mark(5, -1, Seen{node, cnod, ndep, 0, r, 0});
        triplets = present;
      } else if (count - 4 > 4 * ndep) {
        mark(5, -2, Seen{node, cnod, ndep, 0, r, 0});
      }
      for (Int t = 0; t < triplets; ++t) {
        // Only the first two words of each group of four are checked; for the second group these
        // are d[8] and d[9].
        const Int dep = nearestInt(d[static_cast<std::size_t>(4 + 4 * t)]);
        const Int indep = nearestInt(d[static_cast<std::size_t>(5 + 4 * t)]);
        if (dep <= 0 || (node <= niwork && dep > nodeDofs))
          mark(6, -1, Seen{node, cnod, dep, nodeDofs, r, 0});
        const Int cnodDofs = cnod <= niwork ? ndof(cnod) : 0;
        if (indep <= 0 || (cnod <= niwork && indep > cnodDofs))
          mark(7, -1, Seen{node, cnod, indep, cnodDofs, r, 0});
      }
    }
    if (bad) {
      // Counts records, not errors, so one record with several faults is dumped once. The notice
      // appears at the 21st, and later ones are counted silently.
      ++erroneous;
      if (erroneous <= 20) {
        dumpRecord("BLDEP", d, count, 24);
      } else if (erroneous == 21) {
        writeMessage("");
        writeMessage("     Dump of erroneous records interrupted after 20 records.");
      }
    }
  }
  if (w.failed()) return done(-1);
  if (beyond) {
    writeMessage(" *** WARNING FROM LDCH80");
    writeMessage("     " + padded("BLDEP", 8) + " RECORDS ARE NOT CHECKED FOR NODE NUMBERS" +
                 " EXCEEDING NIWORK =" + intField(niwork, 9));
  }
  bool any = false;
  for (Int k = 1; k <= 7; ++k) any = any || ierl[static_cast<std::size_t>(k)] < 0;
  if (!any) return done(0);
  blankBoth();
  writeBoth(" *** ERROR in input on T-file *** ");
  writeBoth("     for superelement type" + intField(type, 6) + " on level" + intField(level, 3));
  blankBoth();
  writeBoth("     Check of T-file (.FEM) revealed errors in BLDEP records:");
  WRLINE("     (The error message(s) gives data from the last erroneous record(s) only.");
  WRLINE("     There may be more wrong records, see also maintenance file.) ");
  CHGLIN(1);
  writeMessage("     (The error message(s) below gives data from the last erroneous record(s) only.)");
  writeMessage("");
  // One block is printed per kind of error, so the same record can appear in several.
  for (Int k = 1; k <= 7; ++k) {
    const Int code = ierl[static_cast<std::size_t>(k)];
    if (code >= 0) continue;
    const Seen& s = seen[static_cast<std::size_t>(k)];
    WRLINE(" *** ERROR in Multi Point Constraint in BLDEP record " + std::string("with NODENO =") +
           intField(s.node, 9) + " and CNOD =" + intField(s.cnod, 9));
    writeMessage(" *** ERROR in BLDEP record number" + intField(s.record, 6) + " with NODENO =" +
                 intField(s.node, 9) + " and CNOD =" + intField(s.cnod, 9));
    const std::string dependentNdof = "     NDOF =" + intField(s.ndof, 4) + " in GNODE record for the " +
                                      "dependent node NODENO";
    switch (k) {
      case 1:
        writeBoth("     NODENO, CNOD and/or NDEP are less than or equal to zero");
        writeBoth("     NODENO =" + intField(s.node, 9) + "  CNOD =" + intField(s.cnod, 9) +
                  "  NDEP =" + intField(s.value, 4));
        break;
      case 2:
      case 3: {
        const std::string head = k == 2 ? "     NODENO =" + intField(s.node, 9)
                                        : "     CNOD =" + intField(s.cnod, 9);
        WRLINE(head + " is larger than the largest" + " node number defined for the superelement =" +
               intField(nn, 9));
        writeMessage(head + " is larger than the largest" + " node number defined in GNODE records =" +
                     intField(nn, 9));
        break;
      }
      case 4:
        // The sign of the stored NDDOF tells which of the three conditions failed, because a
        // positive value is recorded only when it exceeds NDOF.
        if (s.value > 0) {
          writeBoth("     The number of dependent dofs NDDOF =" + intField(s.value, 4) + " is greater than");
          writeBoth(dependentNdof);
        } else if (s.value == 0) {
          writeBoth("     NDDOF is zero. The number of dependent dofs is defined by NDEP and");
          writeBoth("     NDEP =" + intField(s.ndep, 4) + " is greater than");
          writeBoth(dependentNdof);
        } else {
          writeBoth("     The number of dependent dofs NDDOF =" + intField(s.value, 4) + " is less than zero");
        }
        break;
      case 5:
        // Code -1 means too few triplets in the record and -2 too many words for NDEP.
        writeBoth("     NDEP =" + intField(s.value, 4) +
                  (code == -1 ? " is larger than the number of " : " is less than the number of ") +
                  "triplets defined in the record.");
        break;
      case 6:
        // A positive value can only have failed the upper limit, so the sign is enough to pick the
        // message; the independent freedom below works likewise.
        if (s.value > 0) {
          writeBoth("     A dependent dof (DEPDOF) =" + intField(s.value, 4) + " is greater than");
          writeBoth(dependentNdof);
        } else {
          writeBoth("     A dependent dof (DEPDOF) =" + intField(s.value, 4) + " is less than or equal to zero");
        }
        break;
      default:
        if (s.value > 0) {
          writeBoth("     An independent dof (INDEPDOF) =" + intField(s.value, 4) + " is greater than");
          writeBoth("     NDOF =" + intField(s.ndof, 4) + " in GNODE record for the " +
                    "independent node CNOD");
        } else {
          writeBoth("     An independent dof (INDEPDOF) =" + intField(s.value, 4) +
                    " is less than or equal to zero");
        }
        break;
    }
  }
  CHGLIN(1);
  done(-3);
}

}  // namespace pelmox
