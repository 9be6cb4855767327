// Error and status reports of the matrix routines: see the header.
#include "matrixfile/matrix_reports.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "control/line_helpers.hpp"
#include "matrixfile/matrix_interface_file.hpp"
#include "results/record_access.hpp"
#include "results/status_texts.hpp"
#include "shell/message_buffer.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Builds every report out of single lines. The box reports share one path: errorBox60 and
// statusBox60 pad their texts and call PERR88 or PSTA88, these call head for the opening lines,
// and each line leaves through both. The allocation reports take another path, handing texts with
// $ fields and then their numbers to the message routines. PSTA88 alone has an effect beyond the
// report: after a negative status it goes on to close the matrix interface file, unless that
// file's state has its closing flag set.
constexpr std::size_t kLineWidth = 132;
// Fifteen blanks, the width of both " *** ERROR *** " and " ** WARNING ** ", so the second text
// line and the values stand exactly under the first text.
const std::string kIndent(15, ' ');

// One line of the block: in full on the print file, trimmed on the maintenance file.
void both(std::string_view text) {
  // Text beyond 132 characters is cut before padding, so both outputs lose the same tail.
  const std::string line = padded(text.substr(0, std::min(text.size(), kLineWidth)), kLineWidth);
  WRLINE(std::string_view(line));
  const std::string_view trimmed = trimmedRight(line);
  // An empty line trims to nothing, so a single blank is sent in its place and the framing lines
  // also reach the maintenance file.
  writeMessage(trimmed.empty() ? std::string_view(" ") : trimmed);
}

// TEXT without its trailing blanks and VALUE in eight positions behind it.
std::string withValue(std::string_view text, Int value) {
  return std::string(trimmedRight(text)) + intField(value, 8);
}

// Lines 1 to 4 of both reports.
void head(std::string_view LINE1, std::string_view LINE2, std::span<const std::string> LABELS,
          const Int* VALUES, Int NVAL, bool error) {
  both("");
  both(std::string(error ? " *** ERROR *** " : " ** WARNING ** ") + std::string(LINE1));
  both(kIndent + std::string(LINE2));
  // The smallest of the three bounds wins: 8 values with 7 labels give 6 lines, 3 values with 2
  // labels give 2, and NVAL 0 gives none. VALUES must hold at least that many numbers.
  const Int n = std::min<Int>({NVAL, 6, static_cast<Int>(LABELS.size())});
  for (Int i = 0; i < n; ++i) both(kIndent + withValue(LABELS[static_cast<std::size_t>(i)], VALUES[i]));
}

// The allocation report of a real or integer array with one or two dimensions.
void allocationFailure(std::string_view ROUTINE, std::string_view ARRAY, bool real, const Int* dims, int n,
                       Int& STAT) {
  MSGPUT(kIndent);
  MSGUSE(0);
  if (STAT == 0) return;
  MSGPUT(std::string(real ? " ** ERROR ** MEMORY ALLOCATION OF REAL ARRAY "
                          : " ** ERROR ** MEMORY ALLOCATION OF INTEGER ARRAY ") +
         std::string(trimmedRight(ARRAY)));
  // The number of $ fields has to match n, because the loop below hands over one number per
  // dimension, in the order of dims.
  MSGPUT(kIndent + (n == 1 ? "WITH DIMENSION $$$$$$$$ FAILED." : "WITH DIMENSIONS $$$$$$$$, $$$$$$$$ FAILED."));
  for (int k = 0; k < n; ++k) MSGINT(static_cast<Int4>(dims[k]));
  MSGPUT(kIndent + "MEMORY ALLOCATION STATUS RETURNED FROM ROUTINE " + std::string(trimmedRight(ROUTINE)));
  MSGPUT(kIndent + "ALLOCATION STATUS = $$$$$$$$");
  MSGINT(static_cast<Int4>(STAT));
  MSGUSE(0);
  // Status 41 and status -41 both come back as -41, so a caller can test for a negative value
  // whatever sign the allocation gave.
  STAT = -std::abs(STAT);
}

}  // namespace

void ALFR88(std::string_view ROUTINE, std::string_view ARRAY, Int DIM, Int& STAT) {
  allocationFailure(ROUTINE, ARRAY, true, &DIM, 1, STAT);
}
void ALFI88(std::string_view ROUTINE, std::string_view ARRAY, Int DIM, Int& STAT) {
  allocationFailure(ROUTINE, ARRAY, false, &DIM, 1, STAT);
}
void AL2R88(std::string_view ROUTINE, std::string_view ARRAY, Int DIM1, Int DIM2, Int& STAT) {
  const Int dims[2] = {DIM1, DIM2};
  allocationFailure(ROUTINE, ARRAY, true, dims, 2, STAT);
}
void AL2I88(std::string_view ROUTINE, std::string_view ARRAY, Int DIM1, Int DIM2, Int& STAT) {
  const Int dims[2] = {DIM1, DIM2};
  allocationFailure(ROUTINE, ARRAY, false, dims, 2, STAT);
}

void PERR88(std::string_view NAME, std::string_view LINE1, std::string_view LINE2,
            std::span<const std::string> LABELS, const Int* VALUES, Int NVAL, Int IERR) {
  head(LINE1, LINE2, LABELS, VALUES, NVAL, IERR < 0);
  both(std::string(IERR < 0 ? "               THE ERROR WAS REPORTED FROM ROUTINE "
                            : "               THE WARNING WAS REPORTED FROM ROUTINE ") +
       std::string(NAME));
  both("");
}

void PSTA88(std::span<const std::string> NAMES, std::string_view LINE1, std::string_view LINE2,
            std::span<const std::string> LABELS, const Int* VALUES, Int NVAL, Int ISTAT) {
  // A list shorter than two names gives empty texts here instead of an access past the end of the
  // span.
  const std::string caller = NAMES.size() > 0 ? NAMES[0] : std::string(),
                    layer = NAMES.size() > 1 ? NAMES[1] : std::string();
  head(LINE1, LINE2, LABELS, VALUES, NVAL, ISTAT < 0);
  both("               ERROR/WARNING STATUS RETURNED FROM ROUTINE " + layer + ",");
  both(withValue("               CALLED FROM " + caller + ". STATUS FLAG = ", ISTAT));
  if (std::abs(ISTAT) > 7299) both(kIndent + resultsStatusText(ISTAT, 60));
  both("");
  // With the closing flag set the report ends here, so a status reported in that state does not
  // call MFIN68 from here.
  if (ISTAT >= 0 || matrixInterfaceFileState.closing) return;
  // The cycle's own status when one is open; otherwise a read cycle is told from a write
  // cycle by a displacement record it can read. A read cycle never writes the file it reads.
  std::string status = matrixInterfaceFileState.cycleStatus;
  if (status.empty()) {
    std::string name = "AMDDISP";
    std::vector<Real4> rec(40);
    Int nwg = 0, maxw = 40, st = 0;
    // Only the status of this read counts; the record's words are not used. maxw has to match the
    // length of rec.
    GREC73(name, nwg, rec.data(), maxw, st);
    status = st == 0 ? "OLD" : "NEW";
  }
  Int IERL = 0;
  MFIN68(padded(status, 7), IERL);
  // Written straight to both outputs: a report through PSTA88 at this point could call MFIN68
  // again.
  if (IERL != 0) {
    const std::string line = "ERROR WHEN CLOSING MATRIX INTERFACE FILE IERL = " + intField(IERL, 6);
    WRLINE(std::string_view(line));
    writeMessage(line);
  }
}

namespace {
std::vector<std::string> padded60(const std::vector<std::string>& labels) {
  std::vector<std::string> l;
  for (const auto& s : labels) l.push_back(padded(s, 60));
  return l;
}
}  // namespace

void errorBox60(std::string_view NAME, std::string_view LINE1, std::string_view LINE2,
                const std::vector<std::string>& LABELS, const std::vector<Int>& VALUES, Int IERR) {
  // The padded texts and labels are temporaries that live until PERR88 returns, so the views it
  // receives stay valid for the whole call.
  PERR88(NAME, padded(LINE1, 60), padded(LINE2, 60), padded60(LABELS), VALUES.data(),
         static_cast<Int>(VALUES.size()), IERR);
}

void statusBox60(std::string_view CALLER, std::string_view LAYER, std::string_view LINE1, std::string_view LINE2,
                 const std::vector<std::string>& LABELS, const std::vector<Int>& VALUES, Int ISTAT) {
  // The order matters: PSTA88 takes the first name as the caller and the second as the routine
  // that returned the status.
  const std::array<std::string, 2> names = {std::string(CALLER), std::string(LAYER)};
  PSTA88(names, padded(LINE1, 60), padded(LINE2, 60), padded60(LABELS), VALUES.data(),
         static_cast<Int>(VALUES.size()), ISTAT);
}

}  // namespace pelmox
