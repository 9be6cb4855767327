// Start of a run: identification, print and maintenance files, input file and pool set-up.
#include "driver/run_start.hpp"

#include "driver/input_prescan.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"
#include "shell/named_values.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/print_module.hpp"
#include "shell/window_layer.hpp"

namespace pelmox {
namespace {

void assign(std::string& field, std::string_view text) {
  std::size_t width = field.size();
  if (width == 0) {
    field = text;
    return;
  }
  field.assign(width, ' ');
  field.replace(0, std::min(width, text.size()), text.substr(0, std::min(width, text.size())));
}

// Opens NAME + EXTENSION on UNIT in mode "PRINT"; on failure the error box and a fatal stop.
void openOrStop(Int4 unit, std::string_view name, std::string_view extension) {
  Int4 status = 0;
  OPNFIL(unit, "", name, extension, "PRINT", "FORMATTED", status);
  if (status != 0) {
    KexMessageBox(boxError, "Error opening " + std::string(name) + std::string(extension));
    PGSTOP(1);
  }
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

void OP3301(Int& STATUS) {
  STATUS = 0;
  NAMVAL("PUT", "OUTNAME", std::string_view("NOOPEN"));
  openOrStop(6, "PELMOX", ".LIS");
  openOrStop(7, "FOR007", "");
}

void IP3301(Int& STATUS) {
  STATUS = 0;
  Int4 status = 0;
  OPNFIL(5, "", "PELMOX.INP", "", "READ", "FORMATTED", status);
  if (status != 0) {
    const std::string line = " *** Error opening PELMOX.INP";
    WRLINE(std::string_view(line));
    writeLine(7, line);
    PGSTOP(1);
  }
  Int poolStatus = 0;
  POOL85(poolStatus);
  if (poolStatus != 0) {
    STATUS = -2;
    WRLINE(std::string_view(" *** ERROR RETURN FROM POOL85 ***"));
    WRLINE(std::string_view(" *** ERROR detected. The run is terminated."));
  }
}

}  // namespace pelmox
