// Version record of the interface-file toolkit.
#pragma once
#include <string>

namespace pelmox {

// Fills the six texts (each blank-padded or cut to its present length; an empty text receives
// the value at its own length) with the toolkit's name "RIZODIR", title "Torva Interface File
// Toolkit", version "8.3-05", blank update and extra fields and release date "20-NOV-2008".
void ZUFVER(std::string& NAME, std::string& TITLE, std::string& VERS, std::string& UPDATE,
            std::string& EXTRA, std::string& DATE);

}  // namespace pelmox
