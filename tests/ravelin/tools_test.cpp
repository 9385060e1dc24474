// The tools group of ravelin through its C interface: MD5, the packaging cipher, the logger.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ravelin/ravelin.h"

extern "C" {
const char* ravelin_test_md5_from_c(const unsigned char* bytes, int32_t len);
void ravelin_test_encrypt_from_c(unsigned char* bytes, uint32_t len, uint32_t seed);
}

namespace {

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string Md5(const std::string& s) {
  const char* text = GameTool_GetMD5(Bytes(s), static_cast<int32_t>(s.size()));
  return text == nullptr ? "(null)" : text;
}

std::string Hex(const std::vector<unsigned char>& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::vector<unsigned char> Pattern(std::size_t size, unsigned salt = 0) {
  std::vector<unsigned char> v(size);
  for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<unsigned char>(i * 131 + salt * 7 + 1);
  return v;
}

std::vector<unsigned char> Encrypted(std::vector<unsigned char> bytes, std::uint32_t seed) {
  GameTool_EncryptData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), seed);
  return bytes;
}

// The logger callback is a bare function pointer, so what it collects lives in globals.
// It appends without a lock of its own on purpose: the library promises never to enter the
// callback from two threads at once, and ThreadSanitizer holds it to that.
std::vector<std::string> g_lines;
void CollectLine(const char* text) { g_lines.emplace_back(text); }

// Two counting callbacks for the swap test; each wakes the test once it has seen enough.
std::mutex g_countMutex;
std::condition_variable g_countChanged;
std::atomic<int> g_countA{0};
std::atomic<int> g_countB{0};

void Count(std::atomic<int>& counter) {
  counter.fetch_add(1);
  std::lock_guard lock(g_countMutex);
  g_countChanged.notify_all();
}
void CountA(const char*) { Count(g_countA); }
void CountB(const char*) { Count(g_countB); }

void WaitFor(const std::atomic<int>& counter, int atLeast) {
  std::unique_lock lock(g_countMutex);
  g_countChanged.wait(lock, [&] { return counter.load() >= atLeast; });
}

class RavelinTools : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    g_countA = 0;
    g_countB = 0;
    GameTool_SetLoggerFunc(CollectLine);
  }
  void TearDown() override { GameTool_SetLoggerFunc(nullptr); }
};

// ---- MD5 --------------------------------------------------------------------------------

TEST_F(RavelinTools, Md5MatchesTheReferenceVectorsInLowercase) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      // The test suite of the MD5 definition.
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // The length counts, not a terminating NUL.
      {std::string(1, '\0'), "93b885adfe0da089cdf634904fd59f71"},
  };
  for (const Case& c : cases) EXPECT_EQ(Md5(c.input), c.digest) << "input of " << c.input.size() << " bytes";
  EXPECT_STREQ(ravelin_test_md5_from_c(Bytes("abc"), 3), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(RavelinTools, Md5OfNothingAcceptsANullPointerAndRefusesBadArguments) {
  EXPECT_STREQ(GameTool_GetMD5(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(GameTool_GetMD5(Bytes("abc"), -1), nullptr);
  EXPECT_EQ(GameTool_GetMD5(nullptr, 3), nullptr);
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_NE(g_lines[0].find("length -1"), std::string::npos) << g_lines[0];
  EXPECT_NE(g_lines[1].find("length 3"), std::string::npos) << g_lines[1];
}

TEST_F(RavelinTools, Md5TextOfOneThreadSurvivesCallsOnOtherThreads) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::vector<std::vector<std::string>> inputs(kThreads);
  std::vector<std::vector<std::string>> expected(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    for (int r = 0; r < kRounds; ++r) {
      inputs[t].push_back("thread " + std::to_string(t) + " round " + std::to_string(r));
      expected[t].push_back(Md5(inputs[t].back()));
    }
  }
  std::barrier sync(kThreads);
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        const std::string& in = inputs[t][r];
        const char* text = GameTool_GetMD5(Bytes(in), static_cast<int32_t>(in.size()));
        // Every thread now digests before any looks at its text again.
        sync.arrive_and_wait();
        if (text == nullptr || expected[t][r] != text) ++wrong[t];
        sync.arrive_and_wait();
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// ---- Cipher -----------------------------------------------------------------------------

TEST_F(RavelinTools, DecryptUndoesEncryptForEveryLengthSeedAndOffset) {
  const std::uint32_t seeds[] = {0u, 1u, 2u, 0x12345678u, 0x80000000u, 0xffffffffu};
  const std::size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 255, 1000, 4097};
  constexpr std::size_t kGuard = 16;
  for (std::uint32_t seed : seeds) {
    for (std::size_t length : lengths) {
      for (std::size_t offset : {0, 1, 3, 7}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " length " + std::to_string(length) + " offset " +
                     std::to_string(offset));
        // The data sits at an odd place inside a larger buffer whose other bytes must stay.
        const std::vector<unsigned char> original = Pattern(offset + length + kGuard, seed);
        std::vector<unsigned char> buffer = original;
        unsigned char* data = buffer.data() + offset;
        GameTool_EncryptData(data, static_cast<std::uint32_t>(length), seed);
        if (length >= 8) {
          EXPECT_NE(Hex(buffer), Hex(original));
        }
        GameTool_DecryptData(data, static_cast<std::uint32_t>(length), seed);
        EXPECT_EQ(Hex(buffer), Hex(original));
      }
    }
  }
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(RavelinTools, KeystreamDependsOnPositionOnlyNotOnAddressOrLength) {
  const std::uint32_t seed = 0x5eed1234u;
  const std::vector<unsigned char> plain = Pattern(200);
  const std::vector<unsigned char> whole = Encrypted(plain, seed);
  for (std::size_t length = 0; length <= plain.size(); ++length) {
    // A prefix enciphers to the prefix of the whole: the block and tail paths agree.
    std::vector<unsigned char> prefix(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length));
    prefix = Encrypted(prefix, seed);
    ASSERT_TRUE(std::equal(prefix.begin(), prefix.end(), whole.begin())) << "length " << length;
  }
  for (std::size_t offset = 1; offset < 16; ++offset) {
    std::vector<unsigned char> shifted(offset + plain.size());
    std::memcpy(shifted.data() + offset, plain.data(), plain.size());
    ravelin_test_encrypt_from_c(shifted.data() + offset, static_cast<std::uint32_t>(plain.size()), seed);
    ASSERT_TRUE(std::equal(whole.begin(), whole.end(), shifted.begin() + static_cast<std::ptrdiff_t>(offset)))
        << "offset " << offset;
  }
}

TEST_F(RavelinTools, DifferentSeedsGiveDifferentCiphertexts) {
  const std::vector<unsigned char> plain(64, 0);
  std::set<std::string> seen;
  for (std::uint32_t seed = 0; seed < 512; ++seed) seen.insert(Hex(Encrypted(plain, seed)));
  seen.insert(Hex(Encrypted(plain, 0xffffffffu)));
  EXPECT_EQ(seen.size(), 513u);
  EXPECT_EQ(seen.count(Hex(plain)), 0u);
}

TEST_F(RavelinTools, KeystreamStaysTheOneThatPackagedFilesWereMadeWith) {
  // Every packaged file and configuration entry is enciphered with this keystream: a
  // change here means all of them must be packaged again, so it must be deliberate.
  // Two whole steps and a tail, so that both the vector path and the byte path are pinned.
  const std::vector<unsigned char> zeros(160, 0);
  EXPECT_EQ(Hex(Encrypted(zeros, 0x12345678u)),
            "d5e0f96cd0f343fc7b4093a103489ca00fd152c7df8b90ca6f8b4601d9f1c234"
            "29ace55d1c82fed788e48e84c9c7983d3734f51c23448ea3d740261afbe51828"
            "d75f5a7d62a5b8e54dead84c48773b8ee26a69a45426980f9302ff47dbf2b84f"
            "f6c8ac7ba2b285607db0a928a2a8cb33cdbe5addbc807d5c101fb7fd1d40e968"
            "8009a41e182682cdae5aa6a14dfe0ef331f948613fd05c72c5851c7c1bf40aae");
}

TEST_F(RavelinTools, CipherWithoutBytesChangesNothingAndKeepsTheSeedOutOfTheLog) {
  GameTool_EncryptData(nullptr, 0, 987654321u);
  EXPECT_TRUE(g_lines.empty());
  GameTool_EncryptData(nullptr, 12, 987654321u);
  GameTool_DecryptData(nullptr, 12, 987654321u);
  ASSERT_EQ(g_lines.size(), 2u);
  for (const std::string& line : g_lines) {
    EXPECT_NE(line.find("length 12"), std::string::npos) << line;
    EXPECT_EQ(line.find("987654321"), std::string::npos) << line;
  }
}

// ---- Logger -----------------------------------------------------------------------------

TEST_F(RavelinTools, LinesFromManyThreadsAllArriveWhole) {
  constexpr int kThreads = 8;
  constexpr int kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each refused call logs one line that names its length, so every line is unique.
      for (int i = 0; i < kLines; ++i) GameTool_GetMD5(nullptr, 1 + t * kLines + i);
    });
  }
  for (auto& th : threads) th.join();
  GameTool_SetLoggerFunc(nullptr);

  std::multiset<std::string> got(g_lines.begin(), g_lines.end());
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kThreads * kLines));
  for (int n = 1; n <= kThreads * kLines; ++n) {
    const std::string line =
        "GameTool_GetMD5: invalid arguments (null bytes, length " + std::to_string(n) + ")";
    ASSERT_EQ(got.count(line), 1u) << line;
  }
}

TEST_F(RavelinTools, NoCallbackDropsLinesAndAReplacedCallbackIsNeverCalledAgain) {
  GameTool_SetLoggerFunc(nullptr);
  GameTool_GetMD5(nullptr, 1);
  EXPECT_TRUE(g_lines.empty());

  // Threads keep logging while the callback is swapped; after the swap returns, the old
  // callback must not run any more, not even for a line that was already on its way.
  GameTool_SetLoggerFunc(CountA);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&stop] {
      while (!stop.load()) GameTool_GetMD5(nullptr, 5);
    });
  }
  WaitFor(g_countA, 200);
  GameTool_SetLoggerFunc(CountB);
  const int countedAtSwap = g_countA.load();
  WaitFor(g_countB, 200);
  stop = true;
  for (auto& th : threads) th.join();
  EXPECT_EQ(g_countA.load(), countedAtSwap);
}

}  // namespace
