// Test support: the records stored through PREC74, captured in call order instead of written.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "retracking/result_record_output.hpp"

namespace pelmox {

struct Prec74Record {
  std::string name;
  std::vector<Int> references;
  std::vector<Real> words;
};
struct Prec74Capture {
  std::vector<Prec74Record> records;
};
inline Prec74Capture prec74Capture;

// Forgets the captured records and has PREC74 capture from now on (0 as its flag).
inline void resetPrec74Capture() {
  prec74Capture = {};
  prec74Writer = [](std::string_view name, const Int* ref, Int nref, const Real* data, Int nwg, Int& ierr) {
    Prec74Record r;
    r.name = std::string(name);
    if (nref > 0) r.references.assign(ref, ref + nref);
    if (nwg > 0) r.words.assign(data, data + nwg);
    prec74Capture.records.push_back(std::move(r));
    ierr = 0;
  };
}
// PREC74 writes to the record layer again.
inline void endPrec74Capture() {
  prec74Capture = {};
  prec74Writer = nullptr;
}

}  // namespace pelmox
