// COCH80, CROT80 and IROT80. COCH80 notes the five kinds of coupling error per subelement
// (E1 more supernodes than nodes, E2 fewer, E3 retained freedoms that differ from the node's
// freedoms here, E4 a rotated subelement's supernode with neither 3 nor 6 retained freedoms, E5
// three retained freedoms that mix translations and rotations), each with the values of its
// first faulty node, reports the subelement and goes on, so that one run shows them all.
#include "model/superelement_coupling.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "model/input_groups.hpp"
#include "model/stored_records.hpp"
#include "model/subelement_data.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Absolute tolerance, applied both to sums of magnitudes and to the distance of a single diagonal
// term from 1.
constexpr Real kRotationTolerance = 1.0E-12;

void printLine(const std::string& text) { WRLINE(std::string_view(text)); }

struct Finding {
  Int count = 0;
  Int external = 0, retained = 0, freedoms = 0;
  // Counts every call but keeps the values of the first: note(12, 3, 6) followed by note(15, 2, 6)
  // leaves count 2 with 12, 3 and 6.
  void note(Int ext, Int c4, Int d) {
    if (count++ == 0) external = ext, retained = c4, freedoms = d;
  }
};

// Prints one heading and then a block for each kind of error present. When e1 is set, k is only
// the point where counting stopped, so that block gives N and no supernode total.
void reportSubelement(Int seltyp, Int mortyp, Int N, Int k, bool e1, bool e2, const Finding& e3,
                      const Finding& e4, const Finding& e5) {
  CHGPAG(15);
  CHGLIN(1);
  printLine(" *** ERROR *** in superelement coupling ");
  printLine("     An error is found for superelement type" + intField(seltyp, 8));
  printLine("     included in superelement type          " + intField(mortyp, 8));
  if (e1) {
    CHGLIN(1);
    printLine("     The number of supernodes for superelement type" + intField(seltyp, 8));
    printLine("     is greater than the number of nodes =" + intField(N, 8));
    printLine("     found on the level above for this superelement.");
    CHGLIN(1);
    printLine("     Check that correct Input Files are used.");
  }
  if (e2) {
    CHGLIN(1);
    printLine("     The number of supernodes =" + intField(k, 8) + " for superelement" + " type" +
              intField(seltyp, 8) + " is less");
    printLine("     than the number of nodes =" + intField(N, 8));
    printLine("     found on the level above for this superelement.");
    CHGLIN(1);
    printLine("     Check that correct Input Files are used.");
  }
  if (e3.count > 0) {
    CHGLIN(1);
    printLine("     Superelement type" + intField(seltyp, 8) + " has got supernodes for " + "which");
    printLine("     the number of super degrees of freedom is different from ");
    printLine("     the number of degrees of freedom for this node on the level above.");
    printLine("     Totally " + intField(e3.count, 8) + " wrong nodes were found.");
    printLine("     The first erroneous node found is node" + intField(e3.external, 8));
    printLine("     which has got" + intField(e3.retained, 3) + " super dofs.");
    printLine("     This node has" + intField(e3.freedoms, 3) + " dofs on the level above.");
  }
  if (e4.count > 0) {
    CHGLIN(1);
    printLine("     Superelement type" + intField(seltyp, 8) + " is rotated or mirrored.");
    printLine("     The supernodes of a rotated or mirrored superelement ");
    printLine("     can only have 3 or 6 superdofs (3 translations, 3 rotations). ");
    printLine("     Totally " + intField(e4.count, 8) + " supernodes with wrong no. of " + "superdofs were found.");
    printLine("     The first erroneous node found is node" + intField(e4.external, 8));
    printLine("     which has got" + intField(e4.retained, 3) + " super dofs.");
  }
  if (e5.count > 0) {
    CHGLIN(1);
    printLine("     Superelement type" + intField(seltyp, 8) + " is rotated or mirrored.");
    printLine("     This is allowed only if all supernodes have 3 translational superdofs");
    printLine("     and/or 3 rotational superdofs.");
    printLine("     cfr PELMOX User Manual, section 2.8");
    printLine("     Totally " + intField(e5.count, 8) + " supernodes with wrong type of " + "superdofs were found.");
    printLine("     The first erroneous node found is node" + intField(e5.external, 8));
  }
}

}  // namespace

void IROT80(const Real* A, Int& IROT, Int& ITYPE) {
  Real all = 0.0, diagonal = 0.0;
  for (int k = 0; k < 9; ++k) all += std::fabs(A[k]);
  // In a 3x3 matrix stored by columns the diagonal sits at 0, 4 and 8, so all - diagonal is the
  // summed magnitude of the off-diagonal terms.
  for (int k : {0, 4, 8}) diagonal += std::fabs(A[k]);
  IROT = 0;
  ITYPE = 5;
  // An all-zero matrix must be caught first: its diagonal differs from 1 and the last branch would
  // take it for a mirroring.
  if (all < kRotationTolerance) {
    // No matrix given.
  } else if (all - diagonal > kRotationTolerance) {
    // A quarter turn about one axis has all = 3 and diagonal = 1, so the difference 2 ends here
    // with ITYPE left at 5.
    IROT = 1;
  } else {
    // Only a diagonal matrix gets this far. The identity keeps IROT 0 and ITYPE 5, while diag(1,
    // 1, -1) gives IROT 1 and ITYPE 2.
    for (int k : {0, 4, 8})
      if (std::fabs(A[k] - 1.0) > kRotationTolerance) IROT = 1, ITYPE = 2;
  }
  if (safe.IPSW08() > 2) {
    PRRM30(A, 3, 3, "BUFF", 0);
    writeMessage("     IROT =" + intField(IROT, 3) + "   ITYPE =" + intField(ITYPE, 3));
  }
}

void CROT80(Int IPMLAD, Int ISETYP, Int ISUB, Int& IROT, Int& IERR) {
  IERR = 0;
  IROT = 0;
  if (safe.IPSW08() > 2)
    writeMessage(" ENTERING CROT80   ISETYP =" + intField(ISETYP, 8) + "   ISUB =" + intField(ISUB, 6));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM CROT80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:   IPMLAD =" + intField(IPMLAD, 8) + "   ISETYP =" +
                 intField(ISETYP, 8) + "   ISUB =" + intField(ISUB, 6));
  };
  std::vector<Int> entry;
  // Offset 144 is 3 * (49 - 1), the entry of GELMNT2 in MLADI.
  if (IPMLAD < 1 || !topology::readWords(kMladiArray, IPMLAD + 144, 3, entry)) return fail(-1);
  RecordWalker walk(GroupEntry{entry[0], entry[1], entry[2]});
  Int count = 0;
  std::vector<Real> data;
  // Thirteen words are the four leading ones and the nine matrix terms that IROT80 reads from data
  // + 4.
  while (walk.next(count, data, 13)) {
    // Position and type must both agree, since the same type can be included several times with
    // different matrices.
    if (nearestInt(data[0]) != ISUB || nearestInt(data[2]) != ISETYP) continue;
    Int itype = 0;
    IROT80(data.data() + 4, IROT, itype);
    if (safe.IPSW08() > 2) writeMessage(" LEAVING CROT80   IROT =" + intField(IROT, 3));
    return;
  }
  // The walk ends in the same way after the last record and after a failed read; only failed()
  // separates -1 from the -2 for a record that was not found.
  if (walk.failed()) return fail(-1);
  writeMessage("     THE GELMNT2 RECORD FOR ISETYP WAS NOT FOUND.");
  fail(-2);
}

void COCH80(Int IELT, Int MORTYP, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 2)
    writeMessage(" ENTERING COCH80   IELT =" + intField(IELT, 8) + "   MORTYP =" + intField(MORTYP, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM COCH80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:   IELT =" + intField(IELT, 8) + "   MORTYP =" + intField(MORTYP, 8));
  };
  const Int ipmplc = topology::mplcdOf(IELT);
  if (ipmplc < 1) return fail(-1);
  const Int nig = ICDR00(11, 14 * (IELT - 1) + 1);
  const Int ip14 = topology::slotOf(ipmplc, kMsetnArray), ip15 = topology::slotOf(ipmplc, kMsfigArray);
  const Int ip16 = topology::slotOf(ipmplc, kMpigcArray), ip17 = topology::slotOf(ipmplc, kMigcArray);
  const Int ip55 = topology::slotOf(ipmplc, kMtdiArray), ip57 = topology::slotOf(ipmplc, 57);
  const Int ip13 = topology::slotOf(ipmplc, 13);
  if (safe.IERR() < 0 || nig < 1 || ip13 < 1) return fail(-1);
  const Int nnod = ICDR00(13, ip13);
  std::vector<Int> msetn, msfig, mpigc;
  // MSFIG and MPIGC are start pointers with one closing word, hence the + 1: the difference of two
  // neighbours gives the length, for the last entry too.
  if (!topology::readWords(kMsetnArray, ip14, nig, msetn) || !topology::readWords(kMsfigArray, ip15, nnod + 1, msfig) ||
      !topology::readWords(kMpigcArray, ip16, nig + 1, mpigc))
    return fail(-1);
  bool faulty = false;
  for (Int i = 1; i <= nig; ++i) {
    const Int sub = msetn[static_cast<std::size_t>(i - 1)];
    // Built anew in each pass and destroyed at its end, so one subelement is attached at a time.
    // It has to stand before supernodesOf and externalNode, which read that subelement's own data.
    const topology::AttachedSubelement attached(sub);
    if (!attached.ok()) return fail(-1);
    const Int seltyp = attached.SELTYP;
    Int e = 0;
    Int irot = 0;
    // The record lies in the data of the superelement IELT, so its directory pointer ip57 is
    // passed and not one of the subelement.
    CROT80(ip57, seltyp, i, irot, e);
    if (e < 0) return fail(e == -1 ? -1 : -2);
    // With MPIGC 1, 5, 13 the second subelement has 13 - 5 = 8 nodes on this level.
    const Int N = mpigc[static_cast<std::size_t>(i)] - mpigc[static_cast<std::size_t>(i - 1)];
    std::vector<topology::Supernode> supernodes;
    if (!topology::supernodesOf(sub, supernodes)) return fail(-1);
    bool e1 = false;
    Finding e3, e4, e5;
    Int k = 0;
    for (const auto& s : supernodes) {
      // Stops at the first supernode beyond the node list, before the MIGC read below could run
      // into the nodes of the next subelement. The findings made up to here are kept and reported
      // along with e1.
      if (++k > N) {
        e1 = true;
        break;
      }
      Int node = 0;
      {
        std::vector<Int> w;
        // Pointer and k both count from 1, so 1 is taken off twice: pointer 5 and k = 3 read word
        // ip17 + 6, the seventh of MIGC.
        if (!topology::readWords(kMigcArray, ip17 + mpigc[static_cast<std::size_t>(i - 1)] - 1 + k - 1, 1, w))
          return fail(-1);
        node = w[0];
      }
      // Guards the two MSFIG reads that follow. A node number out of range is damaged data and
      // ends the routine, unlike the coupling errors, which are collected.
      if (node < 1 || node > nnod) return fail(-1);
      const Int first = msfig[static_cast<std::size_t>(node - 1)];
      // With MSFIG 1, 7, 10 node 2 starts at freedom 7 and has 10 - 7 = 3 freedoms.
      const Int d = msfig[static_cast<std::size_t>(node)] - first;
      const Int ext = topology::externalNode(sub, s.node);
      if (d != s.retained) e3.note(ext, s.retained, d);
      // Six retained freedoms need no look at their types; three do, and any other number goes to
      // e4. One node can be noted in e3 and in e4 or e5 as well.
      if (irot == 1 && s.retained != 6) {
        if (s.retained == 3) {
          std::vector<Int> types;
          // With fewer than three freedoms on this level, three words would reach into the types
          // of the next node, so the node is noted in e5 without a read.
          if (d < 3 || !topology::readWords(kMtdiArray, ip55 + first - 1, 3, types)) {
            e5.note(ext, s.retained, d);
          } else {
            int translations = 0;
            // Types 1 to 3 count as translations. Types 1, 2, 3 give 3 and types 4, 5, 6 give 0,
            // both accepted; 1, 2, 6 give 2 and are noted as mixed.
            for (Int t : types) translations += t >= 1 && t <= 3;
            if (translations != 0 && translations != 3) e5.note(ext, s.retained, d);
          }
        } else {
          e4.note(ext, s.retained, d);
        }
      }
    }
    // After an early stop k is N + 1, and otherwise it is the full number of supernodes: 6 of them
    // against N = 8 set e2.
    const bool e2 = !e1 && k < N;
    if (e1 || e2 || e3.count || e4.count || e5.count) {
      reportSubelement(seltyp, MORTYP, N, k, e1, e2, e3, e4, e5);
      faulty = true;
    }
    // Catches failures in calls that hand back a substitute value and no flag, such as
    // externalNode.
    if (safe.IERR() < 0) return fail(-1);
  }
  if (faulty) {
    writeMessage(" *** ERROR IN SUPERELEMENT COUPLING");
    writeMessage("     SEE FURTHER PELMOX PRINT FILE.");
    // Returned only after the last subelement, so -3 means that every faulty one has been printed;
    // a data failure on the way leaves earlier with -1 or -2.
    return fail(-3);
  }
  if (safe.IPSW08() > 2) writeMessage(" LEAVING COCH80");
}

}  // namespace pelmox
