// Named-value store: a fixed table of 100 name/value pairs of 90-character texts, searched
// linearly by name with trailing blanks ignored.
#include "shell/named_values.hpp"

#include <algorithm>

namespace pelmox {
namespace {

// TEXT cut to 90 characters, without its trailing blanks.
std::string_view keyOf(std::string_view text) {
  text = text.substr(0, std::min<std::size_t>(text.size(), kNamedValueWidth));
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// TEXT cut or blank-padded to 90 characters.
std::string padded90(std::string_view text) {
  std::string out(kNamedValueWidth, ' ');
  out.replace(0, std::min<std::size_t>(text.size(), kNamedValueWidth), text.data(),
              std::min<std::size_t>(text.size(), kNamedValueWidth));
  return out;
}

// Index of the entry named NAME, or -1.
int findEntry(std::string_view name) {
  const std::string_view key = keyOf(name);
  for (int i = 0; i < namedValueStore.count; ++i)
    if (keyOf(namedValueStore.names[i]) == key) return i;
  return -1;
}

void putValue(std::string_view name, std::string_view value) {
  const int i = findEntry(name);
  if (i >= 0) {
    namedValueStore.values[i] = padded90(value);
    return;
  }
  if (namedValueStore.count >= kNamedValueCapacity) return;  // full: dropped
  const int n = namedValueStore.count++;
  namedValueStore.names[n] = padded90(name);
  namedValueStore.values[n] = padded90(value);
}

}  // namespace

void resetNamedValues() { namedValueStore = NamedValueStore{}; }

void NAMVAL(std::string_view operation, std::string_view name, std::string& value) {
  const std::string_view op = keyOf(operation);
  if (op == "PUT") {
    putValue(name, value);
  } else if (op == "GET") {
    std::fill(value.begin(), value.end(), ' ');
    const int i = findEntry(name);
    if (i < 0) return;
    const std::string& stored = namedValueStore.values[i];
    std::copy_n(stored.begin(), std::min(value.size(), stored.size()), value.begin());
  }
}

void NAMVAL(std::string_view operation, std::string_view name, std::string_view value) {
  if (keyOf(operation) == "PUT") putValue(name, value);
}

}  // namespace pelmox
