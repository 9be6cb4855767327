// LCIN80, LCLI80, LMAT80 (see the header). Record words are 1-based as in the records; all
// integers are the nearest integers of the stored reals.
#include "elements/layer_data.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

// Turns the references of a layered element into a table of ten integers and sixty reals per
// layer. LCIN80 finds the reference direction and the layer list, then calls LCLI80 for each
// layer; that reads eccentricity, thickness or stiffener section and calls LMAT80 for the
// material. A negative flag ends the work at each level, while 1 marks a warning with usable data.
// LCIN80 clears materialOfElement before its layers and LMAT80 may set it; together with the loop
// cache it decides whether a finished stack is reused for later elements.
constexpr Int kBntrcos = 40, kGslayer = 104, kGslplate = 105, kGslstiff = 106, kGeccen = 55,
              kGecc = 108, kGelth = 9, kGbarm = 16, kGsepspec = 107, kMisosel = 18, kMorssel = 25;

Int nint(Real x) { return nearestInt(x); }

// Set when a layer's material was looked up for the element itself (MORSSEL and its EREF80
// transformation): that call's layers are not kept for other elements.
bool materialOfElement = false;

// The most layer stacks kept while the element loop runs (a model names few).
constexpr std::size_t kKeptLayerData = 64;

// Lines to the print file (one line reserved each) and to IW.
void both(std::initializer_list<std::string> lines) {
  // A line goes to two places, and CHGLIN must come before WRLINE because it reserves the line on
  // the print file.
  for (const auto& l : lines) {
    CHGLIN(1);
    WRLINE(std::string_view(l));
    PRTTXT(static_cast<int>(safe.IW()), l);
  }
}

// Only writes the message; the calling lambda sets IERR.
void errorReturn(const char* name, Int flag, const std::string& parameters) {
  writeMessageBlanks(1);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage(" WITH INPUT PARAMETERS:");
  writeMessage(parameters);
}

std::string elementHeading(Int iex) {
  return " *** ERROR in Input Interface File for element" + intField(iex, 7);
}
std::string layerHeading(Int iex, Int ilay) {
  return elementHeading(iex) + " layer no." + intField(ilay, 3);
}

}  // namespace

// Fills ELMAIN (6 words) and ELI (21 words) for one layer from its material record. ELI is cleared
// first, so a term no branch sets stays 0. ARR is scratch for the record and is cleared over all
// NARR words, so it must not hold anything the caller still needs.
void LMAT80(Int IELT, Int ISE, Int LAYTYP, Int MATNO, Real& SHEAR, const Real* DFACT, Real ANGLE,
            const Real* QVEC, Real* ARR, Int NARR, Int& ANISTR, Real* ELMAIN, Real* ELI, Int& IERR) {
  const Int trace = safe.IPSW08();
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturn("LMAT80", flag,
                "     IELT =" + intField(IELT, 5) + "   ISE =" + intField(ISE, 6) + "   LAYTYP =" +
                    intField(LAYTYP, 3) + "   MATNO =" + intField(MATNO, 6) + "   NARR =" + intField(NARR, 5));
  };
  if (trace > 2) writeMessage(" ENTERING LMAT80");
  IERR = 0;
  std::fill_n(ELI, 21, 0.0);
  const bool plate = LAYTYP == 1;
  if (plate) {
    // A plate whose shear factor is absent or 1.2 gets -1, which later selects the short isotropic
    // form; another factor gives 0. For a stiffener the flag tells whether it is turned by an
    // angle.
    ANISTR = std::fabs(SHEAR) < 1.0e-6 || std::fabs(SHEAR - 1.2) < 1.0e-6 ? -1 : 0;
  } else {
    ANISTR = std::fabs(ANGLE) > 1.0e-6 ? 1 : 0;
  }
  // The default is written back to the caller's SHEAR, and it also keeps the divisions below from
  // dividing by zero.
  if (std::fabs(SHEAR) < 1.0e-6) SHEAR = 1.2;
  Int idtype = 0, e = 0;
  std::fill_n(ARR, NARR, 0.0);
  FREF80(IELT, 1, MATNO, NARR, std::span<Real>(ARR, static_cast<std::size_t>(NARR)), idtype, e);
  if (e < 0) return fail(-2);
  // Words beyond NARR read as 0 instead of running past the buffer.
  auto word = [&](Int k) { return k <= NARR ? ARR[k - 1] : 0.0; };
  if (idtype == kMisosel) {
    const Real E = word(2), nu = word(3);
    if (ANISTR < 0) {
      // The short form keeps the first six record words as they are and leaves ELI at zero.
      for (Int k = 1; k <= 6; ++k) ELMAIN[k - 1] = word(k);
    } else {
      const Real e0[6] = {E, QVEC[0], QVEC[1], QVEC[2], word(4) * DFACT[0], DFACT[0]};
      std::copy(e0, e0 + 6, ELMAIN);
      if (plate) {
        // Plane-stress terms: E 210000 and nu 0.3 give c about 230769, nu * c about 69231 and g
        // about 80769, the last then divided by SHEAR for the two transverse terms.
        const Real c = E / (1.0 - nu * nu), g = (1.0 - nu) * c * 0.5;
        ELI[2] = ELI[4] = c;
        ELI[3] = nu * c;
        ELI[7] = g;
        ELI[11] = ELI[16] = g / SHEAR;
      } else {
        // A stiffener gets one direct and one shear term, both scaled by DFACT[0] to spread the
        // bar over its spacing.
        ELI[2] = E * DFACT[0];
        ELI[16] = E * DFACT[0] * 0.5 / SHEAR;
      }
      ELI[1] = ANGLE;
      // The second value of each pair is scaled by DFACT[1], which LCLI80 sets to 0 for
      // stiffeners, so they keep only the first.
      ELI[17] = word(5), ELI[18] = word(5) * DFACT[1];
      ELI[19] = word(6), ELI[20] = word(6) * DFACT[1];
    }
  } else if (idtype == kMorssel) {
    // This material is accepted for plate layers only; a stiffener naming it ends with -5.
    if (!plate) return fail(-5);
    // The EREF80 lookup below depends on ISE, so LCIN80 must not reuse the finished stack for
    // another element.
    materialOfElement = true;
    ANISTR = 0;
    for (Int k = 1; k <= 6; ++k) ELMAIN[k - 1] = word(k);
    // Record words 7 to 27 become ELI, which is why the buffer needs at least 27 words to carry
    // the whole material.
    for (Int k = 1; k <= 21; ++k) ELI[k - 1] = word(6 + k);
    std::array<Real, 4> tr{};
    Int ipdat = 0;
    EREF80(IELT, ISE, 71, 4, tr, ipdat, e);
    if (e < 0) return fail(-2);
    // Without a transformation record the layer's own angle is added to the material angle. With
    // one, the record's angles are added instead.
    if (ipdat == 0) {
      ELI[1] += ANGLE;
    } else {
      ANISTR = 1;
      const Int option = nint(tr[2]);
      if (option != 0 && option != 1) return fail(-4);
      // Option 1 adds a second angle: tr[1] 30 and tr[3] 15 turn the material by 45, while option
      // 0 turns it by 30.
      ELI[1] += tr[1] + (option == 1 ? tr[3] : 0.0);
    }
  } else {
    return fail(-6);
  }
  if (trace > 2) {
    PRRM30(ELMAIN, 1, 6, "ELMA", ISE);
    PRRM30(ELI, 1, 21, "ELI", ISE);
    writeMessage(" LEAVING LMAT80");
  }
}

// Builds one layer in its own ten-word and sixty-word blocks. The real block holds ELMAIN in words
// 1-6, ELI in 7-27, thickness from 28 and eccentricities from 36. Records are read in order of
// dependence: the layer record names all the others, and a stiffener's section and spacing must be
// known before LMAT80 can scale its material.
void LCLI80(Int IELT, Int ISE, Int IEXNO, Int ILAY, Int LAYNO, const Real* QVEC, Int* IARR,
            Int NIARR, Real* ARRL, Int NARRL, Real* ARR, Int NARR, Int ISTRES, Int& IERR) {
  const Int trace = safe.IPSW08(), iw = safe.IW();
  // The parameter line is put together only when it is written.
  auto parameters = [&] {
    return "     IELT =" + intField(IELT, 5) + "   ISE =" + intField(ISE, 6) + "   IEXNO =" + intField(IEXNO, 8) +
           "   ILAY =" + intField(ILAY, 4) + "   LAYNO =" + intField(LAYNO, 8) + "   ISTRES =" + intField(ISTRES, 2);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturn("LCLI80", flag, parameters());
  };
  // An absent record of reference type REFTY; IDTYPE the type found.
  auto absent = [&](Int refty, Int idtype) {
    // The reference type alone picks the text, so a record of the wrong type is reported as not
    // found too.
    const char* what = refty == 14   ? "     GSLPLATE/GSLSTIFF record for definition of plate or stiffener layer was not found."
                       : refty == 7  ? "     GECC record for eccentricities was not found."
                       : refty == 6  ? "     GELTH record for thickness was not found."
                       : refty == 9  ? "     GBARM record for stiffener section was not found."
                                     : "     GSEPSPEC record for stiffener separation was not found.";
    both({layerHeading(IEXNO, ILAY), what});
    writeMessage("     IDTYPE FROM FREF80 =" + intField(idtype, 6));
    fail(-4);
  };
  if (trace > 2) {
    writeMessage(" ENTERING LCLI80");
    writeMessage(parameters());
  }
  IERR = 0;
  // Eight eccentricity vectors from word 36 end at word 59, the least length that holds a layer.
  if (NARRL < 59) return fail(-6);
  std::fill_n(ARRL, std::min<Int>(NARRL, 60), 0.0);
  if (NIARR < 10) return fail(-7);
  const Int base = 60 * (ILAY - 1);
  // Addresses count from the start of the whole ARR, not from this layer's block: layer 2 has base
  // 60 and gets 61, 67, 88 and 96.
  const Int d[10] = {0, 0, 0, 0, base + 1, base + 7, 0, base + 28, 0, base + 36};
  std::copy(d, d + 10, IARR);

  // The layer record is fetched with 30 words, so the buffer is never shorter.
  const Int nwork = std::max<Int>(NARR, 30);
  std::vector<Real> rec(static_cast<std::size_t>(nwork), 0.0);
  auto fetch = [&](Int refty, Int refno, Int count, Int& idtype) -> bool {
    // Clearing first makes the unused tail of a short record read as 0 and removes the previous
    // record.
    std::fill(rec.begin(), rec.end(), 0.0);
    Int e = 0;
    idtype = 0;
    FREF80(IELT, refty, refno, count, std::span<Real>(rec.data(), static_cast<std::size_t>(count)), idtype, e);
    return e >= 0;
  };
  Int idtype = 0;
  if (!fetch(14, LAYNO, 30, idtype) || (idtype != kGslplate && idtype != kGslstiff))
    return absent(14, idtype);
  const Int laytyp = idtype == kGslplate ? 1 : 2;
  // The layer record is copied because each later fetch overwrites rec.
  const std::vector<Real> layer(rec.begin(), rec.begin() + 30);
  auto lw = [&](Int k) { return k >= 1 && k <= 30 ? layer[static_cast<std::size_t>(k - 1)] : 0.0; };
  const char* recordName = laytyp == 1 ? "GSLPLATE" : "GSLSTIFF";
  auto wrong = [&](std::initializer_list<std::string> lines) {
    std::vector<std::string> all{layerHeading(IEXNO, ILAY)};
    all.insert(all.end(), lines.begin(), lines.end());
    for (const auto& l : all) {
      CHGLIN(1);
      WRLINE(std::string_view(l));
      PRTTXT(static_cast<int>(iw), l);
    }
    fail(-5);
  };
  const std::string eccCount = std::string("     no. of eccentricity referencies is wrong in ") + recordName + " record.";

  const Int matno = nint(lw(2));
  Real shear = lw(3);
  const Int necc = nint(lw(4));
  // The count is checked before the words placed after the references are read.
  if (necc < 0 || necc > 8)
    return wrong({eccCount, "     The number is negative or greater than the number of nodes."});
  // One eccentricity slot exists even when there are no references, so the shift starts with the
  // second. With necc 3, references fill words 5-7, the geometry count is word 8 and its reference
  // word 9; with necc 0 or 1 these two are words 6 and 7.
  const Int k = std::max<Int>(necc - 1, 0);
  const Int ngeo = nint(lw(6 + k));
  if (ngeo != 1) {
    return wrong({std::string("     no. of geometry referencies is wrong in ") + recordName + " record.",
                  "     Only one geometry reference is allowed, i.e.",
                  laytyp == 1 ? "     all nodes of the element must have the same thickness."
                              : "     the cross section is not allowed to vary over the element."});
  }
  const Int georef = nint(lw(7 + k));
  // The geometry count has just been held to 1, so it adds no further shift.
  const Int j = k;
  const Real angle = laytyp == 1 ? lw(8 + j) : lw(9 + j);
  const Int sepref = laytyp == 2 ? nint(lw(8 + j)) : 0;

  // Eccentricities.
  if (necc == 1) {
    const Int ref = nint(lw(5));
    // Reference 0 means no eccentricity, and the kind in IARR[8] stays 0.
    if (ref != 0) {
      if (!fetch(7, ref, 8, idtype)) return absent(7, idtype);
      if (idtype == kGeccen) {
        // Kind 3 makes LCMX80 use the first vector for all nodes; the same vector is still stored
        // in all eight places.
        IARR[8] = 3;
        for (Int n = 0; n < 8; ++n)
          for (Int c = 0; c < 3; ++c) ARRL[35 + 3 * n + c] = rec[static_cast<std::size_t>(1 + c)];
      } else if (idtype == kGecc) {
        if (nint(rec[1]) != 1) return wrong({"     Only IOPT = 1 in GECC record is implemented."});
        // Kind -1 marks a single distance along the normal instead of a vector.
        IARR[8] = -1;
        ARRL[35] = rec[2];
      } else {
        return absent(7, idtype);
      }
    }
  } else if (necc >= 2) {
    for (Int i = 0; i < necc; ++i) {
      // A reference to anything but a GECCEN vector is refused, as it is for a single reference.
      if (!fetch(7, nint(lw(5 + i)), 8, idtype)) return absent(7, idtype);
      if (idtype == kGecc) {
        return wrong({eccCount, "     Only one eccentricity reference is allowed, i.e.",
                      "     all nodes of the element must have the same eccentricity."});
      }
      if (idtype != kGeccen) return absent(7, idtype);
      for (Int c = 0; c < 3; ++c) ARRL[35 + 3 * i + c] = rec[static_cast<std::size_t>(1 + c)];
      // With eight references the kind is 24, which matches the 3*NNOD that LCMX80 accepts for an
      // eight-node element.
      IARR[8] = 3 * necc;
    }
  }

  // Thickness or stiffener section.
  if (georef < 1) {
    return wrong({std::string("     Geometry reference was not found in ") + recordName + " record.",
                  "     Geometry is not connected to this layer."});
  }
  const Int georefty = laytyp == 1 ? 6 : 9;
  if (!fetch(georefty, georef, 8, idtype) || idtype != (laytyp == 1 ? kGelth : kGbarm))
    return absent(georefty, idtype);
  ARRL[27] = rec[1];
  // One thickness for all nodes; LCIN80 refuses a stack with another value here.
  IARR[6] = 1;

  // Plates take their material unscaled.
  Real dfact[2] = {1.0, 1.0};
  if (laytyp == 2) {
    Real w = rec[2];
    const Real w4 = rec[3];
    const std::string warning = " *** WARNING *** Input Interface File for element" + intField(IEXNO, 7) +
                                " layer no." + intField(ILAY, 3) + " contains";
    // Top and bottom widths that differ by more than a thousandth of w4 are averaged: 10 and 12
    // give 11 and flag 1. A w4 that is practically zero leaves w alone.
    if (w4 > 10.0 * DMCH00(1) && std::fabs(w - w4) > 0.001 * w4) {
      w = 0.5 * (w + w4);
      IERR = 1;
      both({warning, "     unallowed section data in GBARM record."});
      for (const char* l : {"     Width of bar at top and bottom are different.", "     Average is used."}) {
        CHGLIN(1);
        WRLINE(std::string_view(l));
      }
    }
    if (!fetch(15, sepref, 8, idtype) || idtype != kGsepspec) return absent(15, idtype);
    if (nint(rec[1]) > 0)
      both({warning, "     distance to first stiffener in GSEPSPEC record.",
            "     This distance will be ignored by PELMOX."});
    if (rec[2] > 1.0)
      both({warning, "     more than one distance between stiffeners GSEPSPEC record.",
            "     Only the first one will be used."});
    const Real s = rec[4];
    // Written as a negated comparison so that a NaN spacing is refused along with zero and
    // negative ones.
    if (!(s > 0.0)) {
      // The stiffener's material is smeared over its spacing: none is no stiffener.
      return wrong({"     Spacing of stiffeners in GSEPSPEC record is not positive."});
    }
    // A bar 12 wide at spacing 600 contributes 0.02 of its material; with ISTRES 1 the factor
    // stays 1.
    dfact[0] = ISTRES == 1 ? 1.0 : w / s;
    dfact[1] = 0.0;
  }
  Int anistr = 0, e = 0;
  // LMAT80 reuses rec as its scratch, so everything needed from the earlier records has been taken
  // out by now.
  LMAT80(IELT, ISE, laytyp, matno, shear, dfact, angle, QVEC, rec.data(), 30, anistr, ARRL, ARRL + 6, e);
  if (e < 0) return fail(-2);
  IARR[0] = laytyp;
  IARR[1] = anistr;
  if (trace > 2) {
    PRIM80(IARR, 1, 10, "LAYER", ILAY);
    PRRM30(ARRL + 27, 1, 8, "THI", ILAY);
    PRRM30(ARRL + 35, 1, 24, "ECC", ILAY);
    writeMessage(" LEAVING LCLI80");
  }
}

// Checks both array sizes before writing a layer, then fills one block per layer and finishes with
// the thickness shares, which need the total of all layers. The layer numbers follow the blocks in
// ARR, and the last 30 words serve as scratch.
void LCIN80(Int IELT, const Real* GELM, Int NGELM, Int* IARR, Int NIARR, Int& INEXT, Real* ARR,
            Int NARR, Int& NEXT, Int& NLAY, Int ISTRES, Int& IERR) {
  const Int trace = safe.IPSW08();
  // A word outside the element record reads as 0, so a short record leads to a failed lookup and
  // not to a read past its end.
  auto gelm = [&](Int k) { return k >= 1 && k <= NGELM ? nint(GELM[k - 1]) : 0; };
  const Int iex = gelm(1), ise = gelm(2);
  auto parameters = [&] {
    return "     IELT =" + intField(IELT, 5) + "   NGELM =" + intField(NGELM, 4) + "   NIARR =" + intField(NIARR, 8) +
           "   NARR =" + intField(NARR, 8) + "   ISTRES =" + intField(ISTRES, 2);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturn("LCIN80", flag, parameters());
  };
  if (trace > 2) {
    writeMessage(" ENTERING LCIN80");
    writeMessage(parameters());
  }
  IERR = 0;
  // An early failure therefore returns an empty stack with both next-free addresses at the start.
  NLAY = 0;
  INEXT = NEXT = 1;
  // While the element loop keeps its lookups, the layers of a clean call come again from the
  // kept words: the same words, the same counts, nothing written either way.
  const bool keep = loopLookupCaches.on && safe.IERR() >= 0 && trace < 1;
  // Superelement, reference direction, layer list and ISTRES together identify a stack; the
  // element number is deliberately absent.
  const std::array<Int, 4> key{IELT, gelm(24), gelm(21), ISTRES};
  if (keep) {
    for (const LoopLookupCaches::LayerData& kept : loopLookupCaches.layers) {
      if (kept.key != key) continue;
      const Int nlay = kept.nlay;
      // Arrays too small for the kept stack leave the search, so the normal path below reports the
      // size error.
      if (NARR < 61 * nlay + 31 || NIARR < 10 * nlay) break;
      std::copy(kept.iarr.begin(), kept.iarr.end(), IARR);
      std::copy(kept.arr.begin(), kept.arr.end(), ARR);
      NLAY = nlay;
      INEXT = 10 * nlay + 1;
      NEXT = 60 * nlay + 1;
      return;
    }
  }
  // Cleared for each stack, since a value left from an earlier element would keep this one out of
  // the cache.
  materialOfElement = false;
  auto absent = [&](const char* what, Int ref, Int idtype) {
    both({elementHeading(iex), what, "     Reference number in GELREF1 =" + intField(ref, 8)});
    writeMessage("     IDTYPE FROM FREF80 =" + intField(idtype, 6));
    fail(-4);
  };
  std::array<Real, 8> q{};
  Int idtype = 0, e = 0;
  const Int qref = gelm(24);
  FREF80(IELT, 10, qref, 8, q, idtype, e);
  if (e < 0 || idtype != kBntrcos)
    return absent("     BNTRCOS record for reference direction was not found.", qref, idtype);
  // The direction is taken from words 2, 5 and 8, three apart, so all eight words are needed.
  const Real qvec[3] = {q[1], q[4], q[7]};

  const Int lref = gelm(21);
  std::array<Real, 2> head{};
  // Two words are enough to learn the layer count; the full list is read once the sizes have been
  // checked.
  FREF80(IELT, 13, lref, 2, head, idtype, e);
  if (e < 0 || idtype != kGslayer)
    return absent("     GSLAYER for layer specification was not found.", lref, idtype);
  const Int nlay = nint(head[1]);
  if (nlay < 1) {
    both({elementHeading(iex), "     GSLAYER for layer specification has no layers.",
          "     Reference number in GELREF1 =" + intField(lref, 8)});
    return fail(-4);
  }
  // Three layers use 180 words of blocks, 3 layer numbers and 30 of scratch, 213 in all, and the
  // check asks for 214.
  if (NARR < 61 * nlay + 31) return fail(-5);
  if (NIARR < 10 * nlay) return fail(-6);
  NLAY = nlay;
  INEXT = 10 * nlay + 1;
  // NEXT points just past the blocks, so the caller regards the layer numbers and the scratch as
  // free space.
  NEXT = 60 * nlay + 1;
  std::vector<Real> list(static_cast<std::size_t>(nlay + 2), 0.0);
  FREF80(IELT, 13, lref, nlay + 2, list, idtype, e);
  if (e < 0) return fail(-4);
  std::copy(list.begin() + 2, list.end(), ARR + 60 * nlay);

  Real* records = ARR + 61 * nlay;
  for (Int l = 1; l <= nlay; ++l) {
    Int el = 0;
    // Two words precede the layer numbers in the list, so layer l is at index l + 1.
    LCLI80(IELT, ise, iex, l, nint(list[static_cast<std::size_t>(l + 1)]), qvec, IARR + 10 * (l - 1), 10,
           ARR + 60 * (l - 1), 60, records, 30, ISTRES, el);
    // The first failing layer stops the stack; its own messages are already written and the caller
    // sees -2.
    if (el < 0) return fail(-2);
  }

  Int without = 0;
  for (Int l = 0; l < nlay; ++l)
    if (IARR[10 * l + 8] == 0) ++without;
  // One layer may lie on the nodes, but two without eccentricity share the same position, so the
  // stack is returned with a warning.
  if (without >= 2) {
    IERR = 1;
    both({" *** WARNING for element" + intField(iex, 7),
          "     There are" + intField(without, 3) + " layers without eccentricities.",
          "     Stresses, forces and temperature load will be wrong for this element."});
  }
  Real total = 0.0;
  for (Int l = 0; l < nlay; ++l) {
    if (IARR[10 * l + 6] != 1) return fail(-7);
    total += ARR[60 * l + 27];
  }
  // The shares divide by the total: a stack without thickness has none.
  if (total == 0.0) return fail(-7);
  // Thicknesses 10 and 30 give 25 and 75 per cent. The share replaces the first ELI word, the
  // address THIL78 reads, so this must follow the LMAT80 calls.
  for (Int l = 0; l < nlay; ++l) ARR[60 * l + 6] = 100.0 * ARR[60 * l + 27] / total;
  // Plates of isotropic material depend on the element through nothing but its references; a
  // stiffener's notes and an orthotropic material's element transformation are asked each time.
  bool plates = true;
  for (Int l = 0; l < nlay; ++l) plates = plates && IARR[10 * l] == 1;
  // A stack that raised a warning is not kept, so the warning is written again for each element
  // that uses it. A full cache simply stops growing.
  if (keep && plates && !materialOfElement && IERR == 0 && safe.IERR() >= 0 &&
      loopLookupCaches.layers.size() < kKeptLayerData) {
    // The vectors own copies, so the entry stays valid when the caller reuses IARR and ARR.
    loopLookupCaches.layers.push_back(
        {key, nlay, std::vector<Int>(IARR, IARR + 10 * nlay), std::vector<Real>(ARR, ARR + 61 * nlay + 30)});
  }
  if (trace > 2) {
    PRIM80(IARR, 10, nlay, "IARR", ise);
    writeMessage(" LEAVING LCIN80");
  }
}

}  // namespace pelmox
