// Data-generation prints and lookups (PRII81, PRTY80, PTYP05, BIFS05, FEMA80, PCAD85).
#include "model/datagen_prints.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "model/stored_records.hpp"
#include "results/data_group_table.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Size in words of PRII81's read buffer, and so also the longest line it accepts.
constexpr Int kPrintBuffer = 600;
// Null until the driver registers an action; PCAD85 then reports a failure for the first list
// entry instead of calling through it.
SplitLoadAction splitLoadAction = nullptr;

// Shared first two lines of the error reports of BIFS05 and FEMA80; each caller adds its own line
// with the arguments.
void errorLines(std::string_view routine, Int flag) {
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
}

// Sums of word counts per matrix-data file 1..4 of a table of three-word entries.
void printSums(const std::array<Int, 5>& sums, Int IOPP, bool mgladi) {
  // Files with a zero sum get no line in either form. sums[0] is never printed, because the file
  // number itself is the index.
  writeMessage("");
  if (IOPP > 0) {
    writeMessage("     Sum " + std::string(33, ' ') + " Variables stored" + "   " + " MD-file no.");
    for (Int f = 1; f <= 4; ++f)
      if (sums[static_cast<std::size_t>(f)] > 0)
        writeMessage(std::string(49, ' ') + intField(sums[static_cast<std::size_t>(f)], 10) +
                     "    " + intField(f, 10));
    return;
  }
  for (Int f = 1; f <= 4; ++f)
    if (sums[static_cast<std::size_t>(f)] > 0)
      writeMessage(std::string(mgladi ? " MD-DATA FROM MGLADI:      " : " MD-DATA FROM INPUT FILES: ") +
                   intField(sums[static_cast<std::size_t>(f)], 11) + " variables stored " +
                   "in MD-file no." + intField(f, 3));
}

// KIND is the position of an entry in MGLADI counted from 1, not a stored code. Numbers without a
// text give 40 blanks, so that the columns after it stay aligned.
std::string mgladiDescription(Int kind) {
  switch (kind) {
    case 1: return padded("  EC    Beam element data", 40);
    case 2: return padded("  Load sums", 40);
    case 9: return padded("  BELOAD1", 40);
    case 12: return padded("  Mass sums", 40);
    default: return std::string(40, ' ');
  }
}

}  // namespace

void PRII81(Int IA, Int IP, Int N, Int NWL) {
  if (NWL < 1) {
    writeMessage(" NO PRINT FROM PRII81 SINCE NWL IS LESS THAN 1 (NWL=" + intField(NWL, 6) + ")");
    return;
  }
  if (NWL > kPrintBuffer) {
    writeMessage(" NO PRINT FROM PRII81 SINCE NICOM" + std::string("IS LESS THAN NWL(") +
                 intField(kPrintBuffer, 5) + "-" + intField(NWL, 2) + ")");
    return;
  }
  // The largest multiple of NWL that fits the buffer, so a block ends at a line end and only the
  // last line of the print can be short. NWL 14 gives 14 * 42 = 588 words a read, NWL 10 the full
  // 600.
  const Int chunk = NWL * (kPrintBuffer / NWL);
  std::vector<Int> buffer(static_cast<std::size_t>(chunk));
  Int done = 0;
  while (done < N) {
    const Int n = std::min(chunk, N - done);
    // The address is worked out afresh from DONE in each round and handed over in a copy, so the
    // loop does not depend on what the read does to its argument.
    Int ip = IP + done;
    controlData.MODECD = 2;
    NCDR01(IA, ip, n, buffer.data());
    if (safe.IERR() < 0) {
      writeMessage(" *** ERROR RETURN FROM PRII81 " + std::string("SINCE DHS ERROR IS DETECTED"));
      return;
    }
    for (Int k = 0; k < n; k += NWL) {
      // The heading number counts from 1 at word IP, not from the start of the array: with NWL 10
      // the lines are headed 1, 11, 21, whatever IP is.
      std::string line = " " + intField(done + k + 1, 5) + ":";
      for (Int j = k; j < std::min(n, k + NWL); ++j)
        line += intField(buffer[static_cast<std::size_t>(j)], 10);
      writeMessage(line);
    }
    done += n;
  }
}

void PRTY80(Int ISELTY) {
  if (safe.IPSW08() > 4) writeMessage(" ENTERING PRTY80");
  const std::vector<std::string> lines = {
      std::string(65, ' '), padded("DATAGENERATION - SUPERELEMENT TYPE" + intField(ISELTY, 6), 65),
      std::string(65, ' ')};
  SUBHDG(lines, 3, 0);
  TABHDG({}, 0);
  CHGPAG(0);
  if (safe.IPSW08() > 4) writeMessage(" LEAVING PRTY80");
}

void PTYP05(Int IELT, Int& IERR) {
  IERR = 0;
  if (safe.IPSWCD() > 0) {
    writeMessage(" ENTERING PTYP05");
    writeMessage("     IELT =" + intField(IELT, 6));
  }
  writeMessage(" PRINT OF CD-ARRAYS, KELDAT ELEMENT " + intField(IELT, 5));
  writeMessage(std::string(40, '*'));
  writeMessage(" POINTERS TO CD (MPCD) :");
  writeMessage(std::string(23, '*'));
  // Each element owns 14 consecutive words of MPCD, so element 3 begins at word 29.
  const Int first = 14 * (IELT - 1) + 1;
  PRII81(kMpcdArray, first, 14, 10);
  // PRII81 prints the words but does not hand them back, so they are read again here. Its only
  // sign of failure is IERR of /SAFE/, which is therefore tested first.
  Int mpcd[14] = {};
  bool ok = safe.IERR() >= 0 && readControlWords(kMpcdArray, first, 14, mpcd);
  if (ok) {
    writeMessage(" POINTERS TO LOCAL CD (MPLCD) :");
    writeMessage(std::string(30, '*'));
    // MPCD words 13 and 14 are the start and the length of the element's stretch of MPLCD.
    PRII81(kMplcdArray, mpcd[12], mpcd[13], 10);
    ok = safe.IERR() >= 0;
  }
  if (!ok) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM PTYP05 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT-DHS.");
  } else {
    writeMessage(" SUBELEMENT TYPE NUMBERS (MSETN) :");
    writeMessage(std::string(33, '*'));
    // Without subelements only the heading is printed. Otherwise MPLCD word 14 points to the list
    // of type numbers in array 14, and MPCD word 1 is its length.
    if (mpcd[0] > 0) {
      const Int msetn = ICDR00(kMplcdArray, mpcd[12] + 13);
      if (safe.IERR() >= 0) PRII81(14, msetn, mpcd[0], 10);
    }
  }
  if (safe.IPSWCD() > 0) writeMessage(" LEAVING  PTYP05");
}

void BIFS05(Int IELT, Int IOPP, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) {
    writeMessage(" ENTERING BIFS05");
    writeMessage("     IELT =" + intField(IELT, 6) + " IOPP =" + intField(IOPP, 3));
  }
  auto fail = [&]() {
    IERR = -1;
    errorLines("BIFS05", IERR);
    writeMessage("     IELT =" + intField(IELT, 6) + " IOPP =" + intField(IOPP, 3));
  };
  Int mpcd[14] = {};
  if (!readControlWords(kMpcdArray, 14 * (IELT - 1) + 1, 14, mpcd)) return fail();
  // An element without subelements prints no summary and returns IERR 0.
  if (mpcd[0] >= 1) {
    // MPLCD word n lies at mpcd[12] + n - 1, so word 57, the pointer to MLADI, is at offset 56.
    // Words 67 and 13 are reached in the same way below.
    const Int ip57 = ICDR00(kMplcdArray, mpcd[12] + 56);
    std::vector<Int> mladi(kMladiWords);
    if (safe.IERR() < 0 || !readControlWords(kMladiArray, ip57, kMladiWords, mladi.data()))
      return fail();
    std::array<Int, 5> sums{};
    if (IOPP > 0) {
      writeMessage(" MD-DATA FROM INPUT FILES:");
      writeMessage("     Data group     Variables stored" + std::string(3, ' ') + " MD-file no." +
                   std::string(3, ' ') + " MD-pointer");
    }
    for (Int g = 1; g <= kDataGroupSlots; ++g) {
      const GroupEntry e = groupEntry(mladi.data(), g);
      if (e.words < 1) continue;
      // The range test keeps a file number outside 1 to 4 from indexing past SUMS. Such a group
      // still gets its own line but is left out of the sums.
      if (e.file >= 1 && e.file <= 4) sums[static_cast<std::size_t>(e.file)] += e.words;
      if (IOPP > 0)
        writeMessage(std::string(6, ' ') + groupName(g) + std::string(12, ' ') +
                     intField(e.words, 10) + "    " + intField(e.file, 10) + "    " +
                     intField(e.address, 10));
    }
    printSums(sums, IOPP, false);
    const Int ip67 = ICDR00(kMplcdArray, mpcd[12] + 66);
    const Int ipmpar = ICDR00(kMplcdArray, mpcd[12] + 12);
    if (safe.IERR() < 0) return fail();
    // A negative pointer leaves out the MGLADI part altogether. Zero means an empty table, for
    // which the headings still appear but no entries.
    if (ip67 >= 0) {
      const Int length = ipmpar > 0 ? ICDR00(kMparArray, ipmpar + 32) : 0;
      std::vector<Int> mgladi(static_cast<std::size_t>(std::max<Int>(length, 0)));
      // The length comes from MPAR word 33 and is cut to zero when negative. The read is skipped
      // for pointer 0, where there is nothing to fetch.
      if (safe.IERR() < 0 || (ip67 > 0 && !readControlWords(67, ip67, length, mgladi.data())))
        return fail();
      if (ip67 == 0) mgladi.clear();
      std::array<Int, 5> msums{};
      if (IOPP > 0) {
        writeMessage(" MD-DATA FROM MGLADI:");
        writeMessage("     Description " + std::string(25, ' ') + " Variables stored" +
                     std::string(3, ' ') + " MD-file no.       MD-pointer");
      }
      // Entries are file, address, words. The bound drops an incomplete last entry: with 8 words,
      // K takes 0 and 3 but not 6. K = 3 is entry 2, the load sums.
      for (std::size_t k = 0; k + 2 < mgladi.size(); k += 3) {
        const Int words = mgladi[k + 2], file = mgladi[k];
        if (words < 1) continue;
        if (file >= 1 && file <= 4) msums[static_cast<std::size_t>(file)] += words;
        if (IOPP > 0)
          writeMessage(std::string(5, ' ') + intField(static_cast<Int>(k / 3 + 1), 4) +
                       mgladiDescription(static_cast<Int>(k / 3 + 1)) + intField(words, 10) +
                       "    " + intField(file, 10) + std::string(8, ' ') +
                       intField(mgladi[k + 1], 10));
      }
      printSums(msums, IOPP, true);
      writeMessage("");
    }
  }
  if (safe.IPSW08() > 3) {
    writeMessage(" LEAVING BIFS05");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

void FEMA80(std::string_view ICHAR, Int IELT, std::array<Int, 3>& IADR, Int& IERR) {
  IADR = {0, 0, 0};
  IERR = 0;
  // The name is looked up before any control data are read, so an unknown name gives -3 whatever
  // the state of IELT.
  const Int g = dataGroupType(ICHAR);
  if (g == 0) {
    IERR = -3;
  } else {
    Int mpcd[14] = {};
    if (!readControlWords(kMpcdArray, 14 * (IELT - 1) + 1, 14, mpcd)) {
      IERR = -1;
    } else {
      // A superelement without an MPLCD stretch ends as -5, the same as one whose MLADI pointer is
      // zero.
      const Int ip57 = mpcd[12] > 0 ? ICDR00(kMplcdArray, mpcd[12] + 56) : 0;
      // The failure flag is tested before the pointer, since a zero from a failed read must not be
      // taken for a missing MLADI. Group G has its three words at ip57 + 3 * (G - 1), so group 5
      // starts at offset 12.
      if (safe.IERR() < 0) IERR = -1;
      else if (ip57 == 0) IERR = -5;
      else if (!readControlWords(kMladiArray, ip57 + 3 * (g - 1), 3, IADR.data())) IERR = -1;
    }
  }
  if (IERR != 0) {
    errorLines("FEMA80", IERR);
    writeMessage("     ICHAR =" + padded(ICHAR, 8) + " IELT =" + intField(IELT, 6));
  }
  if (safe.IPSW08() > 5)
    writeMessage("     FEMA80: ICHAR =" + padded(ICHAR, 8) + " IELT =" + intField(IELT, 6) +
                 " IADR =" + intField(IADR[0], 4) + intField(IADR[1], 10) + intField(IADR[2], 10));
}

void setSplitLoadAction(SplitLoadAction action) { splitLoadAction = action; }

void PCAD85(Int NSUB, const Int* SUBS, Int& IERR) {
  IERR = 0;
  Int mode = 0;
  // Only the return value of SPLT00 decides here; MODE is not looked at. Outside a split run, or
  // with an empty list, nothing is loaded and IERR stays 0.
  if (!SPLT00("GET", "SPLIT", mode) || NSUB < 1 || SUBS == nullptr) return;
  const Int n = std::min<Int>(NSUB, 100);
  std::vector<Int> buffer(7500);
  for (Int i = 1; i <= n; ++i) {
    const Int* e = SUBS + 3 * (i - 1);
    // Preset to failure, so that an unregistered action ends in the error branch below.
    Int flag = -1;
    // The entry's third word is passed before its second, as the order of SplitLoadAction demands.
    if (splitLoadAction != nullptr) splitLoadAction(e[0], e[2], e[1], 7500, buffer.data(), flag);
    // Any non-zero flag, positive ones too, stops the loading. Entries loaded before it are not
    // undone here.
    if (flag != 0) {
      writeMessage(" *** ERROR RETURN FROM PCAD85 *** ");
      writeMessage("     I     =" + intField(i, 6));
      IERR = -1;
      return;
    }
  }
}

}  // namespace pelmox
