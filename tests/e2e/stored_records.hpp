// The data records of a sequential results file as an end-to-end test reads them back: each
// with its data group and its words (single precision, as stored).
#pragma once
#include <string>
#include <vector>

namespace pelmox::e2e {

// A record of the results file: its data group and its words (single precision).
struct StoredRecord {
  std::string name;
  std::vector<double> words;
};

// The data records of the sequential results file PATH; definition records are passed over.
std::vector<StoredRecord> storedRecords(const std::string& path);

// The records of data group NAME, in file order.
std::vector<StoredRecord> named(const std::vector<StoredRecord>& all, const std::string& name);

}  // namespace pelmox::e2e
