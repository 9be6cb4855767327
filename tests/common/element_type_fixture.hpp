// Test support for element-type control data: element types created in the control-data
// arrays as the element-type creation leaves them (MPCD in array 11 with the level, MPLCD of
// 250 words in array 12 with slot 13, MPAR of 36 words in array 13 with the user number and
// word 32 = 600, an IAS entry for a superelement or trans-element), and writers of their
// control arrays, MPCD words, MPLCD slots and MPAR words; and ElementTypeFixture, which opens
// the data handling system as a run does with 60 control-data arrays, the allocation accounts
// and four matrix-data files, with clean superelement records and work arrays.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "common/datahandling_test_support.hpp"
#include "control/element_control_data.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox::testing {

// One word of a control-data array.
inline void putWord(Int ia, Int ip, Int value) {
  Int p = ip;
  SCDW00(ia, p, value);
}
inline Int getWord(Int ia, Int ip) { return ICDR00(ia, ip); }

// Creates element type IELT (numbers are given in increasing order from 1): NSE subelements,
// user number SELTYP (0: no IAS entry), user LEVEL. Returns IELT.
inline Int createElementType(Int ielt, Int seltyp, Int level, Int nse = 0) {
  const Int nmpcd = safe.NMPCD();
  std::vector<Int> mpcd(nmpcd, 0), mplcd(kMplcdCreated, 0), mpar(safe.NMPAR(), 0);
  const Int ipmplc = IACD03(kMplcdArray, kMplcdCreated);
  const Int ipmpar = IACD03(kMparArray, safe.NMPAR());
  mpcd[mpcdWord::NSE - 1] = nse;
  mpcd[mpcdWord::NLEVEL - 1] = level;
  mpcd[mpcdWord::IPMPLC - 1] = ipmplc;
  mpcd[mpcdWord::NMPLCD - 1] = kMplcdCreated;
  mplcd[mplcdSlot::IPMPAR - 1] = ipmpar;
  mpar[mparWord::SELTYP - 1] = seltyp;
  mpar[mparWord::CREATED - 1] = 600;
  Int ip = nmpcd * (ielt - 1) + 1;
  NCDW01(kMpcdArray, ip, nmpcd, mpcd.data());
  const Int used = IACD03(kMpcdArray, 0) - 1;  // reserve array 11 up to this entry's end
  if (used < nmpcd * ielt) IACD03(kMpcdArray, nmpcd * ielt - used);
  ip = ipmplc;
  NCDW01(kMplcdArray, ip, kMplcdCreated, mplcd.data());
  ip = ipmpar;
  NCDW01(kMparArray, ip, safe.NMPAR(), mpar.data());
  if (seltyp != 0) {
    const Int entry[5] = {seltyp, ielt, level, nse < 0 ? nse : 0, 0};
    ip = IACD03(iselty.IAIAS, 5);
    NCDW01(iselty.IAIAS, ip, 5, entry);
    ++iselty.NIAS;
  }
  EXPECT_EQ(safe.IERR(), 0) << "creating element type " << ielt;
  return ielt;
}

inline Int mpcdWordOf(Int ielt, Int w) { return getWord(kMpcdArray, safe.NMPCD() * (ielt - 1) + w); }
inline void setMpcdWord(Int ielt, Int w, Int v) { putWord(kMpcdArray, safe.NMPCD() * (ielt - 1) + w, v); }
inline Int slotOf(Int ielt, Int slot) { return getWord(kMplcdArray, mpcdWordOf(ielt, mpcdWord::IPMPLC) + slot - 1); }
inline void setSlot(Int ielt, Int slot, Int v) { putWord(kMplcdArray, mpcdWordOf(ielt, mpcdWord::IPMPLC) + slot - 1, v); }
inline Int mparWordOf(Int ielt, Int w) { return getWord(kMparArray, slotOf(ielt, mplcdSlot::IPMPAR) + w - 1); }
inline void setMparWord(Int ielt, Int w, Int v) { putWord(kMparArray, slotOf(ielt, mplcdSlot::IPMPAR) + w - 1, v); }

// Stores VALUES as a new block of control array SLOT (1..100) of element type IELT and points
// the MPLCD slot at it; returns the block's first word.
inline Int setControlArray(Int ielt, Int slot, const std::vector<Int>& values) {
  const Int first = IACD03(slot, static_cast<Int>(values.size()));
  Int ip = first;
  if (!values.empty()) NCDW01(slot, ip, static_cast<Int>(values.size()), values.data());
  setSlot(ielt, slot, first);
  EXPECT_EQ(safe.IERR(), 0) << "control array " << slot;
  return first;
}

// Words P..P+N-1 of control array SLOT of IELT, read through its MPLCD slot.
inline std::vector<Int> controlArray(Int ielt, Int slot, Int n, Int p = 1) {
  std::vector<Int> w(static_cast<std::size_t>(n));
  Int ip = slotOf(ielt, slot) + p - 1;
  if (n > 0) NCDR01(slot, ip, n, w.data());
  return w;
}

class ElementTypeFixture : public DhsFixture {
 protected:
  static constexpr Int kArrays = 60;
  static constexpr Int kFiles = 4;
  static constexpr Int kBuffer = 64;
  // Control-data arrays to open; fixtures that reach the retracking's arrays ask for more.
  virtual Int arrayCount() const { return kArrays; }

  void SetUp() override {
    DhsFixture::SetUp();
    resetOpeningRecords();
    safe.IPSW08() = -1;
    resetIselty();
    resetWorkArrays();
    openSystem();
  }
  void TearDown() override {
    safe.IERR() = 0;
    if (open_) MACL02(0);
    resetIselty();
    resetWorkArrays();
    resetCDPagePool();
    resetBufferPool();
    resetControlData();
    resetAllocationAccounts();
    DhsFixture::TearDown();
  }

 private:
  void openSystem() {
    const Int mnws[kFiles] = {1, 1, 1, 1}, mmdfu[kFiles] = {0, 0, 0, 0};
    openControlData(200000, kBuffer, arrayCount(), kFiles, mnws, mmdfu, "NEW");
    if (HasFatalFailure()) return;
    const Int flags[kFiles] = {1, 1, 1, 1};
    const Int sizes[kFiles] = {1000000000, 1000000000, 1000000000, 1000000000};
    ALOP03(kBuffer, flags, sizes);
    ASSERT_EQ(safe.IERR(), 0) << "accounts";
    for (Int i = 1; i <= kFiles; ++i) {
      std::string name = path("m" + std::to_string(i) + ".dhs"), cstat = "NEW";
      Int code = 1;
      MAOP02(i, code, 9 + i, name, cstat);
      ASSERT_EQ(safe.IERR(), 0) << "MAOP02 " << i;
    }
    open_ = true;
  }
  bool open_ = false;
};

}  // namespace pelmox::testing
