// Superelement path. Every read of the list is checked against the entry's own word count, so
// a damaged list or path is refused with a flag instead of reading foreign words.
#include "retracking/superelement_path.hpp"

#include <array>
#include <string>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {
namespace {

// Words FIRST.. (N of them) of the entry at ADDRESS (word 1 its count) on FILE, as integers.
bool readEntryWords(Int file, Int address, Int first, Int n, Int* out) {
  std::array<Real, 8> w{};
  Int at = address + first - 1;
  MARD02(file, at, n, w.data());
  if (safe.IERR() < 0) return false;
  for (Int k = 0; k < n; ++k) out[k] = nearestInt(w[static_cast<std::size_t>(k)]);
  return true;
}

// Address of the entry of identifier ID among the NHELP words of HIEP; 0 when none.
Int addressOf(Int id, Int NHELP, const Int* HIEP) {
  for (Int k = 0; k + 1 < NHELP; k += 2)
    if (HIEP[k] == id) return HIEP[k + 1];
  return 0;
}

}  // namespace

void HIEP78(Int IELTS, Int NARR, Int* HIEP, Int& NHIER, Int& IFH, Int& IERR) {
  NHIER = 0;
  IFH = 0;
  IERR = 0;
  if (safe.IPSW08() > 3) writeMessage(" ENTERING HIEP78 IELTS =" + intField(IELTS, 6));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM HIEP78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELTS =" + intField(IELTS, 6) + "   NARR =" + intField(NARR, 8));
  };
  if (safe.IERR() < 0) return fail(-1);
  const Int mplcd = ICDR00(11, safe.NMPCD() * (IELTS - 1) + 13);
  const Int p57 = ICDR00(12, mplcd + 56);
  const Int file = ICDR00(57, p57 + 300), start = ICDR00(57, p57 + 301);
  const Int length = ICDR00(57, p57 + 302);
  if (safe.IERR() < 0) return fail(-1);
  IFH = file;
  Int consumed = 0, address = start;
  while (consumed < length) {
    Int head[3] = {0, 0, 0};
    if (!readEntryWords(file, address, 1, 2, head)) return fail(-1);
    const Int g = head[0];
    if (g < 1 || consumed + 1 + g > length) {
      writeMessage("     HIERARCH entry of" + intField(g, 8) + " words does not fit the list.");
      return fail(-1);
    }
    if (2 * (NHIER + 1) > NARR) return fail(-4);
    // A HIERARCH record as the T-file gives it begins with its own field count (NFIELD, the
    // stored count): the entry proper, identifier first, follows it.
    Int entry = address;
    if (g >= 2 && head[1] == g) {
      if (!readEntryWords(file, address + 1, 1, 2, head)) return fail(-1);
      entry = address + 1;
    }
    HIEP[2 * NHIER] = head[1];
    HIEP[2 * NHIER + 1] = entry;
    ++NHIER;
    address += g + 1;
    consumed += g + 1;
  }
  if (safe.IPSW08() > 3) {
    PRIM80(HIEP, 2, NHIER, "HIEP", NHIER);
    writeMessage(" LEAVING HIEP78 NHIER =" + intField(NHIER, 6) + " IFH =" + intField(IFH, 4));
  }
}

void HIEX78(Int NWPATH, const Int* PATH, Int NHELP, const Int* HIEP, Int IFH, Int& INDSEL,
            Int& ISETYP, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) {
    writeMessage(" ENTERING HIEX78 NWPATH =" + intField(NWPATH, 4) + " NHELP =" +
                 intField(NHELP, 6) + " IFH =" + intField(IFH, 4));
    if (NWPATH > 0) PRIM80(PATH, 1, NWPATH, "PATH", NWPATH);
    if (NHELP > 1) PRIM80(HIEP, 2, NHELP / 2, "HIEP", NHELP / 2);
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM HIEX78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     NWPATH =" + intField(NWPATH, 4) + "   NHELP =" + intField(NHELP, 6) +
                 "   IFH =" + intField(IFH, 4));
    if (NWPATH > 0) PRIM80(PATH, 1, NWPATH, "PATH", NWPATH);
    if (NHELP > 1) PRIM80(HIEP, 2, NHELP / 2, "HIEP", NHELP / 2);
  };
  Int current = 1;
  for (Int i = 0; i < NWPATH; ++i) {
    const Int address = addressOf(current, NHELP, HIEP);
    if (address == 0) return fail(-3);
    Int g = 0;
    if (!readEntryWords(IFH, address, 1, 1, &g)) return fail(-1);
    const Int word = 8 + PATH[i];
    // Entry word 8 counts the subelements that follow it.
    Int subelements = 0;
    if (g >= 7 && !readEntryWords(IFH, address, 8, 1, &subelements)) return fail(-1);
    if (PATH[i] < 1 || PATH[i] > subelements || word > g + 1) {
      writeMessage("     Position" + intField(PATH[i], 6) + " is not a subelement of record" +
                   intField(current, 8));
      return fail(-3);
    }
    if (!readEntryWords(IFH, address, word, 1, &current)) return fail(-1);
  }
  const Int address = addressOf(current, NHELP, HIEP);
  if (address == 0) return fail(-4);
  Int g = 0, w[3] = {0, 0, 0};
  if (!readEntryWords(IFH, address, 1, 1, &g)) return fail(-1);
  // A record too short to hold its mark cannot be returned.
  if (g < 4) return fail(-5);
  if (!readEntryWords(IFH, address, 3, 3, w)) return fail(-1);
  ISETYP = w[0];
  INDSEL = w[1];
  if (w[2] != 1) return fail(-5);
  if (safe.IPSW08() > 3)
    writeMessage(" LEAVING HIEX78 ISETYP =" + intField(ISETYP, 6) + " INDSEL =" +
                 intField(INDSEL, 6));
}

}  // namespace pelmox
