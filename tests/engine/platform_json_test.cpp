// JSON objects read into records: typed fields, nesting, and errors that name the field.
#include <gtest/gtest.h>

#include "engine/platform/json_record.h"

namespace {

using engine::FromJson;
using engine::JsonError;
using engine::JsonErrorKind;

// weight is left out of the first element in the reading test below, so its default of 1 has to
// hold for nested records as well as for top-level ones.
struct Unit {
  std::string id;
  int weight = 1;
  static void Describe(engine::JsonRecord<Unit>& r) { r.required("id", &Unit::id).optional("weight", &Unit::weight); }
};

struct Config {
  bool enabled = false;
  int count = 7;
  int64_t big = 0;
  float ratio = 0.5f;
  std::string name = "default";
  std::vector<Unit> units;
  std::optional<double> limit;
  // Ties each JSON name to a member. Only "enabled" is required, so {"enabled": false} is the
  // smallest text that reads, and each error case below that isn't about "enabled" must still
  // supply it to get as far as its own fault.
  static void Describe(engine::JsonRecord<Config>& r) {
    r.required("enabled", &Config::enabled)
        .optional("count", &Config::count)
        .optional("big", &Config::big)
        .optional("ratio", &Config::ratio)
        .optional("name", &Config::name)
        .optional("units", &Config::units)
        .optional("limit", &Config::limit);
  }
};

TEST(PlatformJsonTest, ReadsTypedFieldsAndIgnoresUnknownOnes) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the check on big fails if
  // integers pass through a double on the way in. The ratio is written as the integer 2 to show
  // that a float field takes it, and the null limit must read as an empty optional.
  Config c = FromJson<Config>(R"({
    "enabled": true, "count": -3, "big": 9007199254740993, "ratio": 2, "name": "x",
    "units": [{"id": "a"}, {"id": "b", "weight": 4}], "limit": null, "unknown": {"deep": [1, 2]}
  })");
  EXPECT_TRUE(c.enabled);
  EXPECT_EQ(c.count, -3);
  EXPECT_EQ(c.big, 9007199254740993LL);
  EXPECT_FLOAT_EQ(c.ratio, 2.f);
  EXPECT_EQ(c.name, "x");
  ASSERT_EQ(c.units.size(), 2u);
  EXPECT_EQ(c.units[0].weight, 1);
  EXPECT_EQ(c.units[1].id, "b");
  EXPECT_EQ(c.units[1].weight, 4);
  EXPECT_FALSE(c.limit.has_value());

  Config d = FromJson<Config>(R"({"enabled": false, "limit": 2.5})");
  EXPECT_EQ(d.count, 7);  // absent optional fields keep their defaults
  EXPECT_EQ(d.name, "default");
  EXPECT_EQ(d.limit, 2.5);
}

TEST(PlatformJsonTest, ErrorsNameTheFieldAndWhatWasExpected) {
  struct Case {
    const char* text;
    JsonErrorKind kind;
    const char* field;
    const char* inMessage;
  };
  // Field paths use zero-based indexes, so the second unit without an id is "units[1].id".
  // 3000000000 is a whole number but lies above the int maximum of 2147483647, and 1e300 fits a
  // double but not a float, whose maximum is about 3.4e38.
  const Case cases[] = {
      {R"([true])", JsonErrorKind::NotAnObject, "", "expected a JSON object, got an array"},
      {R"("enabled")", JsonErrorKind::NotAnObject, "", "got a string"},
      {R"({})", JsonErrorKind::MissingField, "enabled", "missing field \"enabled\""},
      {R"({"enabled": "true"})", JsonErrorKind::WrongType, "enabled", "expected a boolean, got a string"},
      {R"({"enabled": 1})", JsonErrorKind::WrongType, "enabled", "expected a boolean"},
      {R"({"enabled": true, "count": 1.5})", JsonErrorKind::WrongType, "count", "expected an integer"},
      {R"({"enabled": true, "count": 3000000000})", JsonErrorKind::WrongType, "count", "in range"},
      {R"({"enabled": true, "ratio": 1e300})", JsonErrorKind::WrongType, "ratio", "expected a number in range"},
      {R"({"enabled": true, "name": null})", JsonErrorKind::WrongType, "name", "expected a string, got null"},
      {R"({"enabled": true, "units": {"id": "a"}})", JsonErrorKind::WrongType, "units", "expected an array"},
      {R"({"enabled": true, "units": [{"id": "a"}, 5]})", JsonErrorKind::WrongType, "units[1]", "expected an object"},
      {R"({"enabled": true, "units": [{"id": "a"}, {"weight": 2}]})", JsonErrorKind::MissingField, "units[1].id",
       "missing field \"units[1].id\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      FromJson<Config>(c.text);
      // Reached only when the text was read without an exception, which would otherwise let the
      // case pass with nothing checked.
      ADD_FAILURE() << "no error";
    } catch (const JsonError& e) {
      EXPECT_EQ(e.kind, c.kind);
      EXPECT_EQ(e.field, c.field);
      EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
    }
  }
}

TEST(PlatformJsonTest, ParseErrorsCarryTheirPosition) {
  struct Case {
    std::string text;
    size_t line, column;
  };
  // Positions count from 1. In the first case the closing brace at column 16 is what breaks "tru",
  // so the position is where reading failed, while the oversized number is reported at its minus
  // sign, column 11. In the last case ten characters come before the brackets, so column 522 is
  // the 512th bracket, which is level 513 with the outer object counted.
  const Case cases[] = {
      {"{\"enabled\": tru}", 1, 16},
      {"{\n  \"enabled\": true,\n  }", 3, 3},
      {"", 1, 1},
      {"<html>502 Bad Gateway</html>", 1, 1},
      {"{\"enabled\": true,\n \"limit\": -1e999}", 2, 11},  // a number too large for a double
      {"{\"units\": " + std::string(600, '[') + std::string(600, ']') + "}", 1, 522},  // the bracket past 512 deep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      FromJson<Config>(c.text);
      ADD_FAILURE() << "no error";
    } catch (const JsonError& e) {
      EXPECT_EQ(e.kind, JsonErrorKind::Parse);
      EXPECT_EQ(e.line, c.line);
      EXPECT_EQ(e.column, c.column);
      // The position has to appear in the text a person reads as well as in the line and column
      // members.
      EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line) + ", column " + std::to_string(c.column)),
                std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
