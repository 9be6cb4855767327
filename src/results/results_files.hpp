// Selection of the record layer's current files and the wind-up close. SRES73 tells the layer
// which open file (a Keldat matrix-data file, or a formatted or unformatted unit) is the
// current input and which the current output file, initialises the layer on the first Keldat
// file and sets its print switch; CLOS73 forgets all data groups and closes the Keldat and
// formatted files of the current slots before a fatal stop. The caller opens every file.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Selects input file IIN of form CIN and output file IOUT of form COUT ("KELDAT",
// "FORMATTED", "UNFORMATTED"; "DEFAULT" keeps a side, "CURRENT" keeps it and returns its file
// number; a negative number releases the file's slot; any other word gives the side up).
// IPRINT becomes the print switch. ISTAT 0, 7341 (a first Keldat input file without results)
// or 7399 (all ten slots taken; nothing changed).
void SRES73(Int& IIN, std::string_view CIN, Int& IOUT, std::string_view COUT, Int IPRINT,
            Int& ISTAT);
// Wind-up close: releases the record space chunks, forgets every data group, closes the
// Keldat files of the current slots (once when both are the same file) and the formatted
// ones, and frees those slots; unformatted units stay open. IOPT negative also ends the
// toolkit (PGMEND). ISTAT 0, -7311 or -7349.
void CLOS73(Int IOPT, Int& ISTAT);

// Initialises the layer (directory, reading order, reserved scratch arrays) unless done.
void initialiseRecordLayer();

}  // namespace pelmox
