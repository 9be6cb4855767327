// Error and status reports of the matrix routines: a block framed by blank lines that names the
// problem in two text lines, lists up to six labelled values and names the routine that found
// it, written in full (132 characters) to the print file and without trailing blanks to the
// maintenance file. PSTA88 reports a status of the record layer and, after a negative one,
// closes the matrix interface file.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Reports an error (IERR negative) or a warning of routine NAME: LINE1, LINE2 and the first
// min(NVAL, 6) LABELS with their VALUES (I8 behind the label's last non-blank character).
void PERR88(std::string_view NAME, std::string_view LINE1, std::string_view LINE2,
            std::span<const std::string> LABELS, const Int* VALUES, Int NVAL, Int IERR);
// Reports status ISTAT that routine NAMES[1] of the record layer gave to NAMES[0], with its
// text for |ISTAT| > 7299; after a negative status closes the matrix interface file with
// MFIN68 ("OLD" when an AMDDISP record can be read, else "NEW").
void PSTA88(std::span<const std::string> NAMES, std::string_view LINE1, std::string_view LINE2,
            std::span<const std::string> LABELS, const Int* VALUES, Int NVAL, Int ISTAT);

// PERR88 and PSTA88 (CALLER and record-layer routine LAYER) with the texts and labels
// blank-padded to the 60 characters of the matrix routines' boxes.
void errorBox60(std::string_view NAME, std::string_view LINE1, std::string_view LINE2,
                const std::vector<std::string>& LABELS, const std::vector<Int>& VALUES, Int IERR);
void statusBox60(std::string_view CALLER, std::string_view LAYER, std::string_view LINE1, std::string_view LINE2,
                 const std::vector<std::string>& LABELS, const std::vector<Int>& VALUES, Int ISTAT);

// Reports through the message buffer that the allocation of the one-dimensional real (ALFR88)
// or integer (ALFI88) array ARRAY of DIM elements failed in ROUTINE with status STAT (a blank
// line only when STAT is 0); STAT comes back as -|STAT|.
void ALFR88(std::string_view ROUTINE, std::string_view ARRAY, Int DIM, Int& STAT);
void ALFI88(std::string_view ROUTINE, std::string_view ARRAY, Int DIM, Int& STAT);
// The same for two-dimensional arrays of DIM1 x DIM2 elements.
void AL2R88(std::string_view ROUTINE, std::string_view ARRAY, Int DIM1, Int DIM2, Int& STAT);
void AL2I88(std::string_view ROUTINE, std::string_view ARRAY, Int DIM1, Int DIM2, Int& STAT);

}  // namespace pelmox
