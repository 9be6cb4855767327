// Texts of the record layer's status codes 7301..7356 and their lookup.
#include "results/status_texts.hpp"

#include <cstdio>
#include <cstdlib>

namespace pelmox {

namespace {
// Turns a record-layer status into a fixed-width message. SMSG73 takes the absolute value of the
// code as the index into a table of 56 entries, pads the entry to 60 characters and copies it into
// the caller's string without changing its length. Codes outside the table, and gaps inside it,
// share one placeholder text whose nine "$" are then overwritten with the signed number.
// resultsStatusText wraps this for callers that want a new string.
constexpr std::string_view kUndefined = "ERROR MESSAGE NOT DEFINED, $$$$$$$$$";
}

// The position is the only link between code and text: code c is entry c - 7301, so 7301 is entry
// 0 and 7356 is entry 55. A gap must keep its kUndefined entry, or the texts after it move to the
// wrong codes.
const std::array<std::string_view, 56> RESULTS_STATUS_CODES = {
    "End of result file.",                                // 7301
    "End of superelement.",                               // 7302
    "End of data group type.",                            // 7303
    "Data group longer than buffer.",                     // 7304
    "Reference outside pointer table.",                   // 7305
    "Record is empty or not established.",                // 7306
    "Record is already established with same reference.", // 7307
    "Impossible file type for operation.",                // 7308
    "Pointer table is not established.",                  // 7309
    "Pointer table already exists.",                      // 7310
    "Scratch array not located.",                         // 7311
    "Failure to create pointer table.",                   // 7312
    "Error in allocation of pointer table.",              // 7313
    "Error writing to pointer table.",                    // 7314
    "Error writing to addressable results file.",         // 7315
    "Error writing to formatted results file.",           // 7316
    "Error writing to unformatted results file.",         // 7317
    "Error in allocation of result file record.",         // 7318
    "Writing is not allowed on this file.",               // 7319
    kUndefined,                                           // 7320
    "Pointer table is temporary and not completed.",      // 7321
    "Failure to release pointer table.",                  // 7322
    kUndefined,                                           // 7323
    "Error reading pointer table.",                       // 7324
    "Error reading addressable result file.",             // 7325
    "Error reading from formatted results file.",         // 7326
    "Error reading from unformatted results file.",       // 7327
    "Failure to release record.",                         // 7328
    kUndefined,                                           // 7329
    kUndefined,                                           // 7330
    "Unknown data group type.",                           // 7331
    "Pointer is outside record size.",                    // 7332
    "Attempt to reduce pointer table size is ignored.",   // 7333
    "Maximum number of pointer table headers exceeded.",  // 7334
    "Maximum reference value exceeded.",                  // 7335
    "Reference value is zero or negative.",               // 7336
    "Pointer table is empty or corrupted.",               // 7337
    "Wrong number of Reference values.",                  // 7338
    "Unsupported data group type.",                       // 7339
    kUndefined,                                           // 7340
    "File does not contain result data base.",            // 7341
    "Result data with same reference already exists.",    // 7342
    kUndefined,                                           // 7343
    "Impossible to update file key table.",               // 7344
    "Specified Reference not found.",                     // 7345
    "Result data not found.",                             // 7346
    "Result data with same reference already exists.",    // 7347
    kUndefined,                                           // 7348
    "Error closing direct access results file.",          // 7349
    kUndefined,                                           // 7350
    "More records with same identification.",             // 7351
    "Last record with this identification.",              // 7352
    "Record type 5 cannot be extended by PREM73.",        // 7353
    "Data precision has changed.",                        // 7354
    kUndefined,                                           // 7355
    "Record is empty or destroyed.",                      // 7356
};

void SMSG73(Int ISTAT, std::string& TEXT) {
  // The sign only tells a failure from a condition, so -7324 and 7324 find the same text.
  const Int a = std::llabs(ISTAT);
  const std::string_view text = (a >= 7301 && a <= 7356)
                                    ? RESULTS_STATUS_CODES[static_cast<std::size_t>(a - 7301)]
                                    : kUndefined;
  // Fixed-length assignment of the 60-character text.
  std::string padded(text);
  // The table entries are stored without trailing blanks; the padding to 60 happens here.
  padded.resize(kStatusTextWidth, ' ');
  const std::size_t n = TEXT.size();
  // The length of TEXT rules: a shorter TEXT cuts the message, a longer one is filled with blanks,
  // an empty one stays empty.
  for (std::size_t i = 0; i < n; ++i) TEXT[i] = i < padded.size() ? padded[i] : ' ';
  // No defined text contains a "$", so finding one marks the placeholder. A TEXT cut before
  // character 28 has none left and returns here.
  if (TEXT.find('$') == std::string::npos) return;
  // The number goes right-justified into characters 28..36, replacing the nine "$".
  char field[32];
  // The signed status is printed, not its absolute value: -7320 gives four blanks and "-7320".
  std::snprintf(field, sizeof field, "%9lld", static_cast<long long>(ISTAT));
  std::string_view digits(field);
  // A number wider than nine characters cannot fit the field and is shown as nine asterisks.
  if (digits.size() > 9) digits = std::string_view("*********");
  for (std::size_t i = 0; i < 9; ++i) {
    // "ERROR MESSAGE NOT DEFINED, " takes 27 characters, so the first "$" has index 27 and the
    // last 35. The two must change together.
    const std::size_t pos = 27 + i;
    if (pos < n) TEXT[pos] = digits[i];
  }
}

std::string resultsStatusText(Int ISTAT, std::size_t length) {
  std::string text(length, ' ');
  SMSG73(ISTAT, text);
  return text;
}

}  // namespace pelmox
