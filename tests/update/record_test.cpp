/*
 * Checks how UserRecord reads and writes typed values in the key-value store that belongs to the
 * running engine. The first test stores values of several kinds and reads them back through
 * getters of the same and of other kinds. The second ends one engine and starts another on the
 * same folder, so what it reads must have come from disk.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "testsupport/TestSupport.h"
#include "update/UserRecord.h"

using client::UserRecord;

namespace {

engine::EngineOptions Options(const testsupport::TempDir& data) {
  return engine::EngineOptions{.persistentDataPath = data.Str()};
}

TEST(UserRecord, GettersGiveTheStoredValueOfTheirKindElseTheDefault) {
  testsupport::TempDir data;
  engine::Engine e{Options(data)};
  auto& record = UserRecord::GetInstance();
  record.SetInt("five", 5);
  record.SetInt("zero", 0);
  record.SetBool("yes", true);
  record.SetBool("no", false);
  record.SetString("text", "abc");
  engine::PlayerPrefs::SetFloat("real", 1.5f);  // another kind, as a script could leave it

  struct IntCase {
    const char* key;
    std::int32_t defaultValue;
    std::int32_t expected;
  };
  // A stored zero must win over the default: "zero" with default 7 gives 0, while "text" gives 7
  // because its value is not an integer.
  const IntCase ints[] = {
      {"missing", 0, 0}, {"missing", 7, 7}, {"five", 7, 5},
      {"zero", 7, 0},    {"yes", 0, 1},  // a boolean is the integer 1 or 0
      {"no", 7, 0},      {"text", 7, 7},    {"real", 7, 7},
  };
  for (const auto& c : ints) EXPECT_EQ(record.GetInt(c.key, c.defaultValue), c.expected) << c.key;
  EXPECT_EQ(record.GetInt("missing"), 0);

  struct BoolCase {
    const char* key;
    bool defaultValue;
    bool expected;
  };
  // "text" is asked with both defaults, since one row alone could not tell a returned default from
  // a fixed answer.
  const BoolCase bools[] = {
      {"missing", false, false}, {"missing", true, true}, {"five", false, true}, {"zero", true, false},
      {"yes", false, true},      {"no", true, false},     {"text", true, true},  {"text", false, false},
  };
  for (const auto& c : bools) EXPECT_EQ(record.GetBool(c.key, c.defaultValue), c.expected) << c.key;
  EXPECT_FALSE(record.GetBool("missing"));

  EXPECT_EQ(record.GetString("text"), "abc");
  EXPECT_EQ(record.GetString("missing"), "");
  EXPECT_EQ(record.GetString("missing", "d"), "d");
  EXPECT_EQ(record.GetString("five", "d"), "d");
}

TEST(UserRecord, ValuesSurviveARestart) {
  testsupport::TempDir data;
  {
    // The inner scope ends this engine before the second one opens the same folder.
    engine::Engine e{Options(data)};
    UserRecord record;  // any instance: the store is the engine's
    record.InitDB();
    record.SetInt("ResVersion", 57);
    record.SetString("AppDate", "2024-05-01");
    record.SetBool("flag", true);
    record.CloseDB();
  }  // the engine writes the store as it shuts down
  engine::Engine e{Options(data)};
  auto& record = UserRecord::GetInstance();
  EXPECT_EQ(record.GetInt("ResVersion"), 57);
  EXPECT_EQ(record.GetString("AppDate"), "2024-05-01");
  EXPECT_TRUE(record.GetBool("flag"));
}

}  // namespace
