// Identification of the program. The texts are fixed for this release; a string of size 0
// receives the text itself, any other is blank-padded or cut to its size.
#include "retracking/program_identification.hpp"

#include <algorithm>
#include <string_view>

#include "control/line_helpers.hpp"

namespace pelmox {
namespace {

void assign(std::string& field, std::string_view text) {
  const std::size_t width = field.size();
  if (width == 0) {
    field = text;
    return;
  }
  field.assign(width, ' ');
  const std::size_t n = std::min(width, text.size());
  field.replace(0, n, text.substr(0, n));
}

}  // namespace

void VR3301(std::string& name, std::string& title, std::string& version, std::string& update,
            std::string& remark, std::string& releaseDate) {
  assign(name, "PELMOX");
  assign(title, "Superelement Structural Analysis");
  assign(version, "8.4-01");
  assign(update, "");
  assign(remark, "");
  assign(releaseDate, "20-NOV-2008");
}

void VR3302(std::string&, std::string&, std::string&, std::string&, std::string&, std::string&) {
  writeMessage(" *** DUMMY KORMIN ROUTINE ENTERED !!! VR3302 ***");
}

}  // namespace pelmox
