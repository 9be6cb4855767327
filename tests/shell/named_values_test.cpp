// Tests of the named-value store: fetching names never stored, replacing values, the limit
// of 100 names, 90-character names and values, and operations that do nothing.
#include "shell/named_values.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pelmox {
namespace {

// The '#' filling shows whether GET wrote to the full length of the caller's text; a position it
// left alone would still hold '#'. The length of that text also decides how much of the value
// comes back.
std::string get(std::string_view name, std::size_t length = 90) {
  std::string value(length, '#');
  NAMVAL("GET", name, value);
  return value;
}

std::string padded(std::string_view text, std::size_t length) {
  std::string out(text);
  out.resize(length, ' ');
  return out;
}

// The store is shared by the whole process, so it is emptied on both sides of a test and the order
// of the tests does not matter.
class NamedValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { resetNamedValues(); }
  void TearDown() override { resetNamedValues(); }
};

// An unknown name gives blanks over the full length of the receiving text, so a caller cannot tell
// it from a stored blank value.
TEST_F(NamedValuesTest, GetOfANameNeverStoredIsBlank) {
  EXPECT_EQ(get("OUTNAME"), std::string(90, ' '));
  NAMVAL("PUT", "INPNAME", std::string_view("PELMOX.INP"));
  EXPECT_EQ(get("OUTNAME", 12), std::string(12, ' ')) << "another name stays unknown";
}

// The new value is shorter than the old one, and the comparison runs over 90 characters. If the
// old text were not cleared, "NOOPEN" would be followed by the "MLG" of "FIRST.MLG".
TEST_F(NamedValuesTest, PutOfAnExistingNameReplacesItsValueAndKeepsTheCount) {
  NAMVAL("PUT", "OUTNAME", std::string_view("FIRST.MLG"));
  NAMVAL("PUT", "INPNAME", std::string_view("PELMOX.INP"));
  NAMVAL("PUT", "OUTNAME", std::string_view("NOOPEN"));
  EXPECT_EQ(namedValueStore.count, 2);
  EXPECT_EQ(get("OUTNAME"), padded("NOOPEN", 90));
  EXPECT_EQ(get("INPNAME"), padded("PELMOX.INP", 90));
}

TEST_F(NamedValuesTest, NamesCompareWithTrailingBlanksIgnored) {
  struct Case {
    std::string put, get;
    bool found;
  };
  const Case cases[] = {
      {"OUTNAME", "OUTNAME      ", true},
      {"OUTNAME   ", "OUTNAME", true},
      {"OUTNAME", " OUTNAME", false},  // leading blanks count
      {"OUTNAME", "outname", false},   // letter case counts
      {std::string(90, 'N') + "TAIL", std::string(90, 'N'), true},  // 90 characters compared
  };
  for (const Case& c : cases) {
    // Emptying the store per case means that only the case's own PUT can answer the GET.
    resetNamedValues();
    NAMVAL("PUT", c.put, std::string_view("V"));
    EXPECT_EQ(get(c.get, 1), c.found ? "V" : " ") << "put \"" << c.put << "\", get \"" << c.get << "\"";
  }
}

TEST_F(NamedValuesTest, ValuesAreKeptWith90CharactersAndFittedToTheCallersText) {
  // The letters b and c stand at positions 90 and 91, so the cut must keep the first and drop the
  // second. A receiving text of 95 characters then ends in b and five blanks.
  const std::string longValue = std::string(89, 'a') + "bc";  // 91 characters
  NAMVAL("PUT", "INSTALLATION", longValue);
  EXPECT_EQ(get("INSTALLATION"), std::string(89, 'a') + "b") << "cut at 90";
  EXPECT_EQ(get("INSTALLATION", 3), "aaa") << "cut to the caller's length";
  EXPECT_EQ(get("INSTALLATION", 95), std::string(89, 'a') + "b     ") << "blank-padded";
  std::string callerText = "Offshore dept";  // a PUT through the receiving form
  NAMVAL("PUT", "INSTALLATION", callerText);
  EXPECT_EQ(callerText, "Offshore dept") << "PUT leaves the caller's text alone";
  EXPECT_EQ(get("INSTALLATION", 13), "Offshore dept");
}

// The limit applies to distinct names. Once 100 are held, a new name is ignored without any sign
// to the caller, while a PUT to a known name still replaces its value.
TEST_F(NamedValuesTest, The101stDistinctNameIsNotStored) {
  for (int i = 1; i <= 100; ++i)
    NAMVAL("PUT", "NAME" + std::to_string(i), std::string_view("V" + std::to_string(i)));
  EXPECT_EQ(namedValueStore.count, 100);
  NAMVAL("PUT", "NAME101", std::string_view("V101"));
  EXPECT_EQ(namedValueStore.count, 100);
  EXPECT_EQ(get("NAME101", 4), "    ") << "dropped without a report";
  EXPECT_EQ(get("NAME100", 4), "V100");
  NAMVAL("PUT", "NAME1", std::string_view("NEW"));
  EXPECT_EQ(get("NAME1", 4), "NEW ") << "a stored name can still be replaced when full";
}

TEST_F(NamedValuesTest, OtherOperationsDoNothing) {
  NAMVAL("PUT", "OUTNAME", std::string_view("NOOPEN"));
  const char* operations[] = {"put", "get", "DEL", "", "PUTX"};
  // The operation must match exactly, including letter case and length. The two calls try a known
  // name with a receiving text and a new name with a read-only one; neither may change the text or
  // the count.
  for (const char* op : operations) {
    std::string value = "untouched";
    NAMVAL(op, "OUTNAME", value);
    EXPECT_EQ(value, "untouched") << "operation \"" << op << "\"";
    NAMVAL(op, "NEWNAME", std::string_view("X"));
    EXPECT_EQ(namedValueStore.count, 1) << "operation \"" << op << "\"";
  }
  NAMVAL("GET", "OUTNAME", std::string_view("ignored"));  // GET without a receiving text
  EXPECT_EQ(get("OUTNAME", 6), "NOOPEN");
}

}  // namespace
}  // namespace pelmox
