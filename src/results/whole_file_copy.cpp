// Whole-file copy between the three forms of interface file. A direct-access input is walked
// data group by data group through its pointer tables; a sequential input record by record,
// its own control records (pointer-table headers, precision records) acting on the output as
// the reader meets them. Each record is read and written in the precision of its data group,
// through buffers of 1028 words; a longer record continues in chunks of 1024 words.
#include "results/whole_file_copy.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/status_texts.hpp"
#include "results/superelement_references.hpp"

namespace pelmox {

namespace {

constexpr Int kBuffer = 1028;
constexpr Int kChunk = 1024;

Int& W(Int IDGR, Int n) { return recordLayer.word(IDGR, n); }

void stopWith(Int status, Int& ISTAT) {
  ISTAT = status;
  printLayerErrorReturn("MRES73", ISTAT);
}

bool isHierarchy(const std::string& name) { return name == "HIERARCH" || name == "HSUPTRAN"; }

// One copy: the sides, the buffers and the precision being read.
struct Copy {
  ResultsFileSlot* in = nullptr;
  ResultsFileSlot* out = nullptr;
  bool outDirect = false;
  std::array<Real4, kBuffer> single{};
  std::array<Real, kBuffer> twice{};

  // Writes a control record of the copy (4-byte words, through the single-precision writer).
  Int control(std::string_view name, Int nwg, Real4 a, Real4 b) {
    std::array<Real4, 4> rec = {a, b, 0.0f, 0.0f};
    Int nrec = 4, st = 0;
    PRES73_R(name, nwg, rec.data(), nrec, st);
    return st;
  }

  // The one-word "FORMAT16" in front of a data group when the output is sequential and wide.
  Int narrowBefore() {
    Int st = 0;
    if (!outDirect && out->fieldWidth > 16) st = control("FORMAT16", 1, 16.8f, 0.0f);
    out->fieldWidth = 16;
    return st;
  }

  // The two-word "FORMAT16" at the end of a data group copied in double precision.
  Int narrowAfter() {
    Int st = 0;
    if (!outDirect && out->fieldWidth > 16) {
      st = control("FORMAT16", 2, 2.0f, 16.8f);
      out->fieldWidth = 16;
    }
    return st;
  }

  // Reads the next record in the precision DBL: NAME (in or out), NW, status.
  Int read(bool dbl, std::string& name, Int& nw, Int nrec) {
    Int st = 0;
    Int maxw = nrec;
    if (dbl) GREC73_D(name, nw, twice.data(), maxw, st);
    else GREC73_R(name, nw, single.data(), maxw, st);
    return st;
  }

  Real word(bool dbl, Int j) const {
    return dbl ? twice[static_cast<std::size_t>(j - 1)] : single[static_cast<std::size_t>(j - 1)];
  }

  // Writes the record just read (NW words delivered of NWG in all); NREC gives back what was
  // written.
  Int write(bool dbl, const std::string& name, Int nwg, Int& nrec) {
    Int st = 0;
    if (dbl) PRES73_D(name, nwg, twice.data(), nrec, st);
    else PRES73_R(name, nwg, single.data(), nrec, st);
    return st;
  }

  // The rest of a record cut after its first DONE words (NWG in all): read from word DONE + 1
  // in chunks of 1024 and written on. Returns 0 or the status that stops the copy.
  Int rest(bool dbl, const std::string& name, Int nwg, Int done, Int inputCursor) {
    Int IDGR = 0, nref = 0, irec = 0, st = 0;
    IDGR73(name, IDGR, nref, irec, st);
    Int refs[3] = {0, 0, 0};
    if (st == kUnknownDataGroup) nref = 1;
    if (nref == 0) {
      refs[0] = inputCursor;
    } else {
      for (Int k = 0; k < std::min<Int>(nref, 3); ++k) refs[k] = nearest(word(dbl, k + 2));
      if (irec == 3 && nref >= 1) refs[0] = nearest(word(dbl, 3));
      if (irec == 5 && nref == 2) refs[1] = nearest(word(dbl, 6));
    }
    Int ip = done + 1;
    while (ip <= nwg) {
      Int got = 0, maxw = kChunk, rst = 0;
      if (dbl) GREM73_D(name, got, refs, nref, ip, twice.data(), maxw, rst);
      else GREM73_R(name, got, refs, nref, ip, single.data(), maxw, rst);
      if (rst == 7332) return 0;
      // A name without a table is a condition of the sequential reader, not a failure.
      if (rst == kNoPointerTable || rst == kUnknownDataGroup) rst = 0;
      if (rst != 0 && rst != kLongerThanBuffer) return rst;
      if (got < 1) return rst == 0 ? 0 : -kLongerThanBuffer;  // nothing delivered: no progress
      // A direct-access record is addressed by its full length, a sequential continuation by
      // the words still to come.
      const Int wanted = outDirect ? nwg : nwg - ip + 1;
      Int nrec = got, wst = 0;
      if (dbl) PREM73_D(name, wanted, refs, nref, ip, twice.data(), nrec, wst);
      else PREM73_R(name, wanted, refs, nref, ip, single.data(), nrec, wst);
      if (wst != 0 && wst != kLongerThanBuffer) return wst;
      if (rst != kLongerThanBuffer && wst != kLongerThanBuffer) return 0;
      ip += std::min(kChunk, got);
    }
    return 0;
  }

  // Copies records until the end of the data group (NAME given, direct input) or of the file
  // (sequential input). DBL is the precision to start in. Returns the status that ends it: 7303
  // (group done), 7301/7302 (file or superelement done) or a stopping status.
  Int records(bool direct, const std::string& group, bool dbl, Int irec, Int IDGR) {
    for (;;) {
      std::string name = group;
      Int nw = 0;
      const Int nrec = (irec >= 2 && irec <= 5) ? 1025 : kBuffer;
      const Int cursor = direct ? W(IDGR, 5) : 0;
      const Int st = read(dbl, name, nw, nrec);
      switch (st) {
        case 0:
        case kLongerThanBuffer:
        case kNoPointerTable:
        case kUnknownDataGroup:
        case kMoreRecordsSameId:
        case kLastRecordSameId: {
          const Int nwg = st == kLongerThanBuffer ? std::max<Int>(nearest(word(dbl, 1)), nw) : nw;
          Int written = nw;
          const Int wst = write(dbl, name, nwg, written);
          if (wst < 0 || (wst != 0 && wst != 7305 && wst != kRecordExists && wst != kLongerThanBuffer))
            return wst;
          if (st == kLongerThanBuffer) {
            if (wst < 0) return wst;
            const Int rst = rest(dbl, name, nwg, nw, direct ? W(IDGR, 5) : cursor);
            if (rst != 0) return rst;
          }
          lastWrite = wst == kLongerThanBuffer ? 0 : wst;
          break;
        }
        case kEndOfDataGroup:
          if (dbl) {
            const Int fst = narrowAfter();
            if (fst < 0) return fst;
          }
          if (direct) return st;
          break;
        case kEndOfResultFile:
        case kEndOfSuperelement:
          return st;
        case kPrecisionChanged:
          // A sequential input went back to 16-column fields: so does the output.
          if (dbl) {
            const Int fst = narrowAfter();
            if (fst < 0) return fst;
          }
          dbl = !dbl;
          break;
        default:
          return st;
      }
    }
  }

  Int lastWrite = 0;
};

}  // namespace

void MRES73(Int IOPT, Int& ISTAT) {
  ISTAT = 0;
  // The copy writes the output file's words as the input file has them.
  forgetLookups();
  Copy c;
  c.in = inputSlot();
  c.out = outputSlot();
  if (!c.in || !c.out) {
    ISTAT = -kImpossibleFileType;
    layerPrint(" *** Impossible file type for operation.");
    printLayerErrorReturn("MRES73", ISTAT);
    return;
  }
  const std::string inForm(inputForm()), outForm(outputForm());
  const bool inDirect = inForm == "KELDAT";
  c.outDirect = outForm == "KELDAT";
  if (recordLayer.printSwitch >= 3)
    layerPrint("     MRES73 opt" + fmtInt(IOPT, 6) + " from " + inForm + fmtInt(c.in->file, 4) + " to " + outForm +
               fmtInt(c.out->file, 4));
  if (inDirect == c.outDirect && c.in->file == c.out->file) {
    ISTAT = kImpossibleFileType;
    layerPrint(" *** Impossible file type for operation.");
    layerPrint("     Input  file:" + form11(inForm) + " Unit" + fmtInt(c.in->file, 4));
    layerPrint("     Output file:" + form11(outForm) + " Unit" + fmtInt(c.out->file, 4));
    printLayerErrorReturn("MRES73", ISTAT);
    return;
  }
  if (outForm == "UNFORMATTED") {
    c.out->recordSize = kChunk;
    const Int st = c.control("IRECSIZE", 4, 2.0f, static_cast<Real4>(kChunk));
    if (st < 0) return stopWith(st, ISTAT);
  }
  // The output's tables in memory are released, unless the input is direct access too: the
  // release forgets the input's tables with them, and nothing would be left to copy.
  if (c.outDirect && IOPT < 10 && !inDirect) {
    Int st = 0;
    RSEL73(st);
    if (st < 0) return stopWith(st, ISTAT);
  }
  const Int selection = IOPT % 10;
  if (inDirect) {
    // The input file is not written while it is copied: its tables' slots are read ahead.
    const SlotReadAhead readAhead;
    const Int inputFile = c.in->file;
    const Int known = recordLayer.directoryCount;
    for (Int k = 1; k <= known; ++k) {
      const std::string name = recordLayer.name(k);
      if (blankText(name)) continue;
      const Int IDGR = idgrOf(k);
      Int code = W(IDGR, 7);
      const Int precision = std::max<Int>(code / 100, 1), irec = (code / 10) % 10, nref = code % 10;
      if (name == "RVNODDIS") {
        code = precision * 100 + irec * 10 + nref;
      } else {
        const Int st = c.narrowBefore();
        if (st < 0) return stopWith(st, ISTAT);
      }
      if (W(IDGR, 6) != inputFile || W(IDGR, 3) == 0) continue;
      if ((selection == 1 && isHierarchy(name)) || (selection == 2 && !isHierarchy(name))) continue;
      if (W(IDGR, 4) < 0) {
        Int st = 0;
        PTCL73(name, st);
        if (st < 0) return stopWith(st, ISTAT);
      }
      W(IDGR, 5) = 0;
      W(IDGR, 8) = 0;
      if (nref >= 2) W(IDGR, 17) = 0;
      if (nref >= 3) W(IDGR, 18) = 0;
      const Int extents[3] = {W(IDGR, 3), W(IDGR, 13), W(IDGR, 14)};
      if (c.outDirect || nref == 0 || nref == 2 || nref == 3 || irec == 4 || precision == 2) {
        Int st = 0;
        PTAB73(name, extents, code, st);
        if (st < 0) return stopWith(st, ISTAT);
      }
      const bool dbl = c.out->fieldWidth > 20 || precision == 2;
      const Int st = c.records(true, name, dbl, irec, IDGR);
      if (st != kEndOfDataGroup) return stopWith(st, ISTAT);
    }
    ISTAT = c.lastWrite;
  } else {
    const Int st = c.records(false, "", c.out->fieldWidth > 20, 0, 0);
    if (st != kEndOfResultFile && st != kEndOfSuperelement) return stopWith(st, ISTAT);
    ISTAT = st;
  }
  if (!c.outDirect) {
    ISTAT = c.control("IEND", 4, 1.0f, 0.0f);
    if (ISTAT < 0) printLayerErrorReturn("MRES73", ISTAT);
  }
}

}  // namespace pelmox
