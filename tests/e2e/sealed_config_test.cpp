// A package whose only "LogEnable" sits in the enciphered configuration, made by gcpack
// and read by gameclient: the content build and the client agree on the cipher.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/TestSupport.h"

using testsupport::RunCommand;

TEST(SealedConfig, TheLogSwitchInTheEncipheredFileWinsAndShowsTheLog) {
  testsupport::TempDir app, data;
  const auto plain = app.Write("sources/internal.json", R"({"LogEnable": true, "ResRawMode": true})");
  // The plain file says the opposite: the enciphered one wins on a key written in both.
  app.Write("StreamingAssets/config.game", R"({"LogEnable": false, "ResRawMode": true})");
  std::string out;
  ASSERT_EQ(RunCommand(std::string(GCPACK) + " seal-config " + plain.string() + " " + app.Str() + "/StreamingAssets/internal",
                &out),
            0)
      << out;
  EXPECT_EQ(testsupport::ReadFile(app.Path() / "StreamingAssets/internal").find("LogEnable"), std::string::npos)
      << "the sealed file must not hold the plain text";

  out.clear();
  ASSERT_EQ(RunCommand(std::string(GAMECLIENT) + " --app " + app.Str() + " --data " + data.Str() + " --clock virtual --frames 3",
                &out),
            0)
      << out;
  EXPECT_NE(out.find("GameClient InitialState Enter!"), std::string::npos) << out;

  // Without the enciphered file the plain "false" holds and the log stays empty.
  std::filesystem::remove(app.Path() / "StreamingAssets/internal");
  out.clear();
  ASSERT_EQ(RunCommand(std::string(GAMECLIENT) + " --app " + app.Str() + " --data " + data.Str() + " --clock virtual --frames 3",
                &out),
            0);
  EXPECT_EQ(out, "");
}
