// The interface-file toolkit's version record.
#include "results/toolkit_version.hpp"

#include <string_view>

namespace pelmox {

namespace {
void fill(std::string& text, std::string_view value) {
  if (text.empty()) {
    text = value;
    return;
  }
  const std::size_t n = text.size();
  text.assign(value.substr(0, n));
  text.resize(n, ' ');
}
}  // namespace

void ZUFVER(std::string& NAME, std::string& TITLE, std::string& VERS, std::string& UPDATE,
            std::string& EXTRA, std::string& DATE) {
  fill(NAME, "RIZODIR");
  fill(TITLE, "Torva Interface File Toolkit");
  fill(VERS, "8.3-05");
  fill(UPDATE, "");
  fill(EXTRA, "");
  fill(DATE, "20-NOV-2008");
}

}  // namespace pelmox
