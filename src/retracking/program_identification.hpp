// Identification of the program: its name, title, version and release date, as the banner,
// the run start and the "DATE" records of the interface files show them.
#pragma once
#include <string>

namespace pelmox {

// Program identification: name "PELMOX", title, version "8.4-01", implementation update,
// remark, release date "20-NOV-2008"; each text blank-padded or cut to its string's length.
void VR3301(std::string& name, std::string& title, std::string& version, std::string& update,
            std::string& remark, std::string& releaseDate);
// Kormin identification: writes " *** DUMMY KORMIN ROUTINE ENTERED !!! VR3302 ***" on IW and
// leaves the six texts as they are.
void VR3302(std::string& NAME, std::string& TITLE, std::string& VERSION, std::string& UPDATE,
            std::string& REMARK, std::string& DATE);

}  // namespace pelmox
