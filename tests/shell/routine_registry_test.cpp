// Tests of the routine registry and the version query: lookup by exact and case-blind name,
// replacement, version-routine naming and the fields handed back by GETVRS and VersionText.
#include "shell/routine_registry.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pelmox {
namespace {

// Raised by countingRoutine and set back to 0 in SetUp, so a test can tell from it whether the
// registry really called the routine (1) or left it alone (0).
int plainCalls = 0;
void countingRoutine() { ++plainCalls; }
void otherRoutine() {}

// Identification of the program as a version routine fills it.
void sampleVersion(std::string& programName, std::string& title, std::string& version,
                   std::string& update, std::string& remark, std::string& releaseDate) {
  // Writes a text into a field without changing the field's size, as the text replaces exactly as
  // many characters as it brings. "PELMOX" gives "PELMOX  " in a field of 8 and "PELM" in a field
  // of 4.
  auto put = [](std::string& field, std::string_view text) {
    // Blanking comes first; otherwise the old characters behind a shorter text would stay in the
    // field.
    field.assign(field.size(), ' ');
    field.replace(0, std::min(text.size(), field.size()), text.substr(0, field.size()));
  };
  put(programName, "PELMOX");
  put(title, "Finite element analysis");
  put(version, "8.4-01");
  put(update, "UPD-3");
  put(remark, "Test build");
  put(releaseDate, "01-MAR-2024");
}

// A careless version routine that changes the sizes of its fields.
void resizingVersion(std::string& programName, std::string& title, std::string& version,
                     std::string& update, std::string& remark, std::string& releaseDate) {
  // One field shrinks to a single character, one becomes empty and one grows to 500, while the
  // other three are not touched at all. FieldsKeepTheirWidthsWhateverTheRoutineDoes relies on this
  // mixture.
  programName = "X";
  title.clear();
  version = std::string(500, 'V');
}

// The registry is one global object shared by all tests here. It is reset before and after each
// test, because several tests expect the first version routine to be named VERSION_0 and read
// entries by fixed index.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRoutineRegistry();
    plainCalls = 0;
  }
  void TearDown() override { resetRoutineRegistry(); }
};

TEST_F(RegistryTest, RegisteredRoutineIsCalledByName) {
  Int4 status = -1;
  // The trailing blanks belong to the test: they are cut on registration, so the lookup by
  // "AppMain" below finds the entry.
  REGRTN(countingRoutine, "AppMain   ", status);
  ASSERT_EQ(status, 0);
  RoutinePointer address;
  FNDRTN("AppMain", address, status);
  ASSERT_EQ(status, 0);
  // std::get throws when the variant holds another alternative, so the type is asserted before the
  // call.
  ASSERT_TRUE(std::holds_alternative<PlainRoutine>(address));
  std::get<PlainRoutine>(address)();
  EXPECT_EQ(plainCalls, 1);
}

TEST_F(RegistryTest, CaseFlagDecidesWhetherLetterCaseMatters) {
  // The last argument is the case flag: 1 makes the entry match in any letter case, 0 only as
  // written. It is kept per entry, so both kinds can stand side by side in one registry.
  ASSERT_EQ(RoutineRegister(countingRoutine, "AppMain", 1), 0);
  ASSERT_EQ(RoutineRegister(otherRoutine, "Exact", 0), 0);
  struct Case {
    const char* query;
    const char* found;  // name of the entry found, nullptr for none
  };
  const Case cases[] = {
      {"AppMain", "AppMain"}, {"APPMAIN", "AppMain"}, {"appmain", "AppMain"},
      {"AppMai", nullptr},    {"Exact", "Exact"},     {"EXACT", nullptr},
      {"exact", nullptr},     {"", nullptr},
  };
  for (const Case& c : cases) {
    const RoutineEntry* entry = RoutineFind(c.query);
    if (c.found == nullptr) {
      EXPECT_EQ(entry, nullptr) << "query '" << c.query << "'";
    } else {
      // An ASSERT rather than an EXPECT, because the next line dereferences the entry.
      ASSERT_NE(entry, nullptr) << "query '" << c.query << "'";
      EXPECT_EQ(entry->name, c.found) << "query '" << c.query << "'";
    }
  }
}

TEST_F(RegistryTest, CaseBlindComparisonLooksAtFirst95Characters) {
  const std::string head(95, 'r');
  // The 95 letters of head fill the whole compared part, so "tail-one" starts at character 96 and
  // has no say in a case-blind match.
  ASSERT_EQ(RoutineRegister(countingRoutine, head + "tail-one", 1), 0);
  // Differs only after the 95th character: the same name for a case-blind entry.
  EXPECT_NE(RoutineFind(std::string(95, 'R') + "TAIL-TWO"), nullptr);
  // Differs in the 95th character: another name.
  EXPECT_EQ(RoutineFind(std::string(94, 'R') + "X" + "TAIL-ONE"), nullptr);
}

TEST_F(RegistryTest, RegisteringAgainReplacesAddressInPlace) {
  Int4 status = -1;
  REGRTN(countingRoutine, "First", status);
  REGRTN(otherRoutine, "Second", status);
  REGRTN(otherRoutine, "FIRST", status);  // case-blind match of the existing entry
  EXPECT_EQ(status, 0);
  // Three registrations leave two entries, because "FIRST" matches "First". The entry keeps its
  // position and its original spelling, and just its address changes from countingRoutine to
  // otherRoutine.
  ASSERT_EQ(routineRegistry.entries.size(), 2u);
  EXPECT_EQ(routineRegistry.entries[0].name, "First");
  EXPECT_EQ(std::get<PlainRoutine>(routineRegistry.entries[0].address), &otherRoutine);
}

TEST_F(RegistryTest, StatusOfRegistrationAndLookup) {
  struct Case {
    const char* name;
    Int4 registerStatus;
    const char* storedAs;  // nullptr when nothing is registered
  };
  const Case cases[] = {
      {"Main  ", 0, "Main"},
      {"    ", 0, " "},  // an all-blank name is cut to one blank
      {"", 1, nullptr},
  };
  for (const Case& c : cases) {
    // Each case needs an empty registry, since the checks below expect exactly one entry or none.
    resetRoutineRegistry();
    Int status = -7;
    REGRTN(countingRoutine, c.name, status);
    EXPECT_EQ(status, c.registerStatus) << "name '" << c.name << "'";
    if (c.storedAs == nullptr) {
      EXPECT_TRUE(routineRegistry.entries.empty()) << "name '" << c.name << "'";
    } else {
      ASSERT_EQ(routineRegistry.entries.size(), 1u) << "name '" << c.name << "'";
      EXPECT_EQ(routineRegistry.entries[0].name, c.storedAs) << "name '" << c.name << "'";
    }
  }
  // The address starts out holding a routine, so the monostate check below proves that a failed
  // lookup clears it instead of leaving the old value.
  RoutinePointer address = countingRoutine;
  Int4 status = -7;
  FNDRTN("Unknown", address, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(address));
}

TEST_F(RegistryTest, VersionRoutinesAreNumberedInOrder) {
  // Twelve registrations carry the number past one digit. The number in the name is one less than
  // the registration and is not padded: the 10th is VERSION_9, the 11th VERSION_10.
  for (int k = 0; k < 12; ++k) REGVRS(sampleVersion);
  EXPECT_EQ(routineRegistry.versionCount, 12);
  struct Case {
    int registration;  // 1-based
    const char* name;
  };
  const Case cases[] = {{1, "VERSION_0"}, {10, "VERSION_9"}, {11, "VERSION_10"}, {12, "VERSION_11"}};
  for (const Case& c : cases) {
    EXPECT_EQ(routineRegistry.entries[c.registration - 1].name, c.name)
        << "registration " << c.registration;
  }
}

// The first letter of the key chooses the field and must be a capital, so "Version" works and
// "version" does not. The routine's name, in contrast, is matched in any case, as "version_0"
// shows.
TEST_F(RegistryTest, GetvrsHandsBackTheFieldOfTheKey) {
  REGVRS(sampleVersion);
  struct Case {
    const char* key;
    std::size_t width;
    const char* expected;
  };
  const Case cases[] = {
      {"P", 8, "PELMOX  "},
      {"S", 23, "Finite element analysis"},
      {"S", 6, "Finite"},  // cut to the value's length
      {"Version", 10, "8.4-01    "},
      {"I", 5, "UPD-3"},
      {"R", 12, "Test build  "},
      {"D", 11, "01-MAR-2024"},
      {"version", 20, "Error in GETVRS     "},  // lower-case first letter
      {"X", 15, "Error in GETVRS"},
      {"", 15, "Error in GETVRS"},
  };
  for (const Case& c : cases) {
    // The size of the value sets the width of the answer, and the '#' filling would show through
    // wherever nothing was written. The error text has 15 characters, so a width of 20 adds five
    // blanks.
    std::string value(c.width, '#');
    GETVRS("version_0", c.key, value);
    EXPECT_EQ(value, c.expected) << "key '" << c.key << "' width " << c.width;
  }
  // The last key of the table was an invalid one, yet the status is 0: it tells whether the
  // version routine was found, not whether the key was valid.
  Int4 status = -1;
  VRSSTA(1, status);
  EXPECT_EQ(status, 0);
}

TEST_F(RegistryTest, QueryOfUnregisteredNameGivesBlanksAndStatusOne) {
  // Filled with letters so that blanks afterwards can only come from the call.
  std::string f[6] = {"aa", "bb", "cc", "dd", "ee", "ff"};
  CALVRS("VERSION_0", f[0], f[1], f[2], f[3], f[4], f[5]);
  for (const std::string& field : f) EXPECT_EQ(field, "  ");
  Int4 status = 0;
  VRSSTA(1, status);
  EXPECT_EQ(status, 1);

  std::string value(6, '#');
  GETVRS("VERSION_0", "V", value);
  EXPECT_EQ(value, "      ");
  EXPECT_EQ(VersionText("VERSION_0", "Version"), std::nullopt);

  // The first argument of VRSSTA is the operation: 2 stores the status, 1 reads it back, and 3
  // leaves the caller's variable as it was.
  Int4 setTo = 5;
  VRSSTA(2, setTo);
  VRSSTA(1, status);
  EXPECT_EQ(status, 5);
  Int4 untouched = 9;
  VRSSTA(3, untouched);
  EXPECT_EQ(untouched, 9);
}

TEST_F(RegistryTest, PlainRoutineUnderVersionNameIsNotCalledAsVersionRoutine) {
  Int4 status = -1;
  // A plain routine takes no arguments, so it cannot be called with six fields. An entry of that
  // kind is treated like a missing one: blank fields and status 1.
  REGRTN(countingRoutine, "VERSION_0", status);
  std::string f[6] = {"aa", "bb", "cc", "dd", "ee", "ff"};
  CALVRS("VERSION_0", f[0], f[1], f[2], f[3], f[4], f[5]);
  EXPECT_EQ(plainCalls, 0);
  EXPECT_EQ(f[2], "  ");
  VRSSTA(1, status);
  EXPECT_EQ(status, 1);
}

TEST_F(RegistryTest, VersionTextFindsVersionCaseBlind) {
  REGVRS(sampleVersion);
  // VersionText returns the value without padding, unlike GETVRS, and nullopt instead of blanks
  // when the name is unknown.
  EXPECT_EQ(VersionText("Version_0", "Version"), std::optional<std::string>("8.4-01"));
  EXPECT_EQ(VersionText("Version_0", "Program"), std::optional<std::string>("PELMOX"));
  EXPECT_EQ(VersionText("Version_1", "Version"), std::nullopt);
}

TEST_F(RegistryTest, FieldsKeepTheirWidthsWhateverTheRoutineDoes) {
  REGVRS(resizingVersion);
  std::string f[6] = {std::string(10, '.'), std::string(100, '.'), std::string(10, '.'),
                      std::string(10, '.'), std::string(100, '.'), std::string(11, '.')};
  // The routine returns sizes of 1, 0 and 500 for the first three fields. The caller still gets
  // its own widths back: "X" is padded to 10 and the 500 letters are cut to 10.
  CALVRS("VERSION_0", f[0], f[1], f[2], f[3], f[4], f[5]);
  const std::size_t widths[6] = {10, 100, 10, 10, 100, 11};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f[k].size(), widths[k]) << "field " << k;
  EXPECT_EQ(f[0], "X         ");
  EXPECT_EQ(f[2], std::string(10, 'V'));
  EXPECT_EQ(f[4], std::string(100, ' '));  // blanked before the call, not filled by it
}

}  // namespace
}  // namespace pelmox
