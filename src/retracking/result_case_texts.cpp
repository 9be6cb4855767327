// Texts of result cases, derived from the result-case records, the basic load combinations and
// the load-case texts of the current input file.
#include "retracking/result_case_texts.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/status_texts.hpp"
#include "results/text_records.hpp"
#include "shell/message_buffer.hpp"

namespace pelmox {

namespace {

// Gives a result case a text under "TDRESREF" if it has none yet. RENRES reads the case's
// "RDRESREF" record, establishes the text table when the record layer reports it missing, and
// returns early when a text is found. Otherwise the record's type decides: types 0 and 6 draw on
// "RBLODCMB" and the "TDLOAD" texts, type 1 on mode and frequency, and other types get no text.
constexpr Int kBuffer = 50;
constexpr std::size_t kText = 80;
constexpr Int kLines = 4;

// Texts keep a fixed width of 80; the replacements below swap equal numbers of characters so that
// this length holds.
std::string blank80() { return std::string(kText, ' '); }

// VALUE in the form 0.dddddddd E+xx (8 decimals, four-character exponent).
std::string fractionForm(Real value) {
  // Zero and non-finite values are caught first because the exponent comes from a logarithm.
  if (value == 0.0 || !std::isfinite(value)) return "0.00000000E+00";
  // One more than the usual exponent puts the mantissa below 1: 12.5 gives e = 2 and
  // 0.12500000E+02.
  int e = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
  double m = value / std::pow(10.0, e);
  m = std::round(m * 1e8) / 1e8;
  // Rounding can carry the mantissa up to 1: 9.999999999 rounds to 1.0 with e = 1 and is shifted
  // to 0.10000000E+02.
  if (std::fabs(m) >= 1.0) {
    m /= 10.0;
    ++e;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.8fE%+03d", m, e);
  return buf;
}

// Reports a failed record-layer operation OP with its status and gives -1.
void unhandled(std::string_view op, Int status, Int& IERR) {
  MSGPUT("Unhandled RIZODIR error = $$$$$ ");
  MSGINT(static_cast<Int4>(status));
  MSGPUT("RENRES:$$$$$$ " + resultsStatusText(status, 72));
  MSGCHR(op);
  MSGUSE(2);
  IERR = -1;
}

}  // namespace

void RENRES(Int /*IDUM1*/, Int /*IDUM2*/, Int IRES, Int NRES, Int& IERR) {
  IERR = 0;
  std::array<Real4, kBuffer> buf{};
  Int nw = 0, st = 0;
  const Int ref[1] = {IRES};
  GRES73("RDRESREF", nw, ref, 1, buf.data(), kBuffer, st);
  // A positive status ends the call with IERR 0 and no text; only a negative one is an error.
  if (st > 0) return;
  if (st < 0) return unhandled("GRES73", st, IERR);
  // Words count from 1, and one beyond the record reads as 0. The lambda refers to buf and nw
  // themselves, so after the "RBLODCMB" read it returns words of that record.
  auto word = [&](Int j) { return j >= 1 && j <= std::min(nw, kBuffer) ? nearest(buf[static_cast<std::size_t>(j - 1)]) : 0; };
  const Int icase = word(4), type = word(5), triples = std::max<Int>(word(7), 0);
  // Kept aside because the combination read reuses buf and nw, while words of the reference record
  // are still needed later.
  const std::array<Real4, kBuffer> resref = buf;
  const Int resrefWords = std::min(nw, kBuffer);

  Int idgr = 0, nref = 0, irec = 0;
  IDGW73("TDRESREF", idgr, nref, irec, st);
  if (st < 0) return unhandled("IDGW73", st, IERR);
  if (st == kUnknownDataGroup || st == kNoPointerTable) {
    const Int sizes[1] = {NRES};
    Int pst = 0;
    // Table code from the group's own data: irec 4 and nref 1 give 41, the code RESC74 uses for
    // this group.
    PTAB73("TDRESREF", sizes, 10 * irec + nref, pst);
    if (pst < 0) return unhandled("PTAB73", pst, IERR);
  } else if (st != 0) {
    return unhandled("IDGW73", st, IERR);
  }

  std::string name = blank80();
  std::array<std::string, kLines> lines;
  lines.fill(blank80());
  Int nt = 0, nl = 0;
  GTXT73("TDRESREF", ref, 1, name, nt, kLines, lines.data(), nl, st);
  if (st == 0) return;

  auto write = [&](const std::string& tname, const std::string* text, Int count) {
    // Stands in when there are no lines, so the writer gets a valid text even though the caller
    // passed a null pointer.
    const std::string none = blank80();
    Int wst = 0;
    PTXT73("TDRESREF", ref, 1, tname, 1, count > 0 ? text : &none, count, wst);
  };
  // The "TDLOAD" text of load case LC into NAME and LINES (NT, NL); the reader's status.
  auto loadText = [&](Int lc, std::string& tname, std::array<std::string, kLines>& tlines, Int& tnt, Int& tnl) {
    tname = blank80();
    tlines.fill(blank80());
    const Int lref[1] = {lc};
    Int lst = 0;
    GTXT73("TDLOAD", lref, 1, tname, tnt, kLines, tlines.data(), tnl, lst);
    return lst;
  };

  if (type == 0 || type == 6) {
    buf.fill(0.0f);
    GRES73("RBLODCMB", nw, ref, 1, buf.data(), kBuffer, st);
    if (st == 0) {
      const Int K = word(4);
      if (K == 1) {
        const Int lc = word(5);
        const Int lst = loadText(lc, name, lines, nt, nl);
        if (lst == 0) {
          write(name, lines.data(), nl);
        } else if (lst > 0) {
          // A load case without a text gets a name made from its number, such as LLC00012 for 12.
          // A negative status writes nothing.
          char generated[16];
          std::snprintf(generated, sizeof generated, "LLC%05lld", static_cast<long long>(lc));
          std::string n = blank80();
          n.replace(0, std::string(generated).size(), generated);
          write(n, nullptr, 0);
        }
      } else if (K >= 2) {
        std::string n = blank80();
        n.replace(0, 11, "COMBINATION");
        char digits[16];
        // The remainder keeps the number within the four characters replaced next: 12345 becomes
        // 2345.
        std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(icase % 10000));
        n.replace(4, 4, digits);
        std::array<std::string, kLines> collected;
        collected.fill(blank80());
        Int count = 0;
        // Only the load cases the record's words hold are visited.
        for (Int k = 1; k <= K && 5 + 3 * (k - 1) <= std::min(nw, kBuffer); ++k) {
          std::string tname;
          std::array<std::string, kLines> tlines;
          Int tnt = 0, tnl = 0;
          // Load cases with a name fill the lines in order; after four, further names are dropped.
          if (loadText(word(5 + 3 * (k - 1)), tname, tlines, tnt, tnl) == 0 && tnt == 1 && count < kLines)
            collected[static_cast<std::size_t>(count++)] = tname;
        }
        write(n, collected.data(), count);
      }
    } else {
      const Int lc = resrefWords >= 5 ? nearest(resref[4]) : 0;
      if (loadText(lc, name, lines, nt, nl) == 0) write(name, lines.data(), nl);
    }
  } else if (type == 1) {
    std::string n = blank80();
    n.replace(0, 10, "EIGENVALUE");
    std::string line = blank80();
    bool found = false;
    // Only the triples that the record's words hold.
    for (Int t = 0; t < triples && 10 + 3 * t <= resrefWords; ++t) {
      const auto at = [&](Int j) { return resref[static_cast<std::size_t>(j - 1)]; };
      // With several triples of type 1 the last one determines mode and frequency, since each
      // overwrites name and line.
      if (nearest(at(8 + 3 * t)) != 1) continue;
      char mode[16];
      std::snprintf(mode, sizeof mode, "%6lld", static_cast<long long>(nearest(at(9 + 3 * t))));
      n.replace(10, 6, mode);
      std::string f = fractionForm(at(10 + 3 * t));
      // Right-aligned in 16 characters, so the frequency line takes 25 characters with its label.
      if (f.size() < 16) f.insert(0, 16 - f.size(), ' ');
      line = blank80();
      line.replace(0, 9 + f.size(), "FREQUENCY" + f);
      found = true;
    }
    write(n, &line, found ? 1 : 0);
  }
}

}  // namespace pelmox
