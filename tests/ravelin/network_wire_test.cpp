// The wire format shared by the library and gcserver: framing and payload fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ProtocolWire.h"

namespace {

using ravelin::wire::FrameDecoder;
using Bytes = std::vector<unsigned char>;

// Checks the wire format from both ends. Encode turns a list of Frame values into one byte stream,
// and Decode feeds such a stream to a FrameDecoder in pieces and collects what its callback
// delivers, so a round trip ends in comparing two lists. The remaining tests hand the decoder a
// bare header or foreign bytes, and check the payload writer and reader against each other and on
// malformed input.
struct Frame {
  std::int32_t cmd;
  std::string payload;
  bool operator==(const Frame&) const = default;
};

Bytes Encode(const std::vector<Frame>& frames) {
  Bytes out;
  for (const Frame& f : frames) {
    ravelin::wire::AppendFrame(out, f.cmd, reinterpret_cast<const unsigned char*>(f.payload.data()),
                               static_cast<std::uint32_t>(f.payload.size()));
  }
  return out;
}

// Feeds `bytes` in pieces of `step` bytes and collects the frames.
FrameDecoder::Status Decode(FrameDecoder& decoder, const Bytes& bytes, std::size_t step, std::vector<Frame>& out) {
  // `step` must not be zero, or the loop would never advance. The last piece may be shorter, and
  // an empty stream returns Ok without a Feed call.
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    const std::size_t n = std::min(step, bytes.size() - at);
    const auto status =
        decoder.Feed(bytes.data() + at, n, [&](std::int32_t cmd, const unsigned char* p, std::size_t len) {
          out.push_back({cmd, std::string(reinterpret_cast<const char*>(p), len)});
        });
    // Frames delivered before the fault stay in `out`; the garbage test relies on that.
    if (status != FrameDecoder::Status::Ok) return status;
  }
  return FrameDecoder::Status::Ok;
}

TEST(RavelinWire, HeaderIsMagicThenBigEndianLengthThenCommand) {
  const Bytes bytes = Encode({{-2, "hi"}});
  // After the two magic bytes comes the length 2, which counts the payload alone, then -2 in two's
  // complement, FF FF FF FE.
  const Bytes expected = {0x9E, 0x5C, 0x00, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFE, 'h', 'i'};
  EXPECT_EQ(bytes, expected);
}

TEST(RavelinWire, FramesSurviveAnySplitOfTheStream) {
  // Covers an empty payload, both extremes of the command, and a length of 70000 that does not fit
  // in 16 bits.
  const std::vector<Frame> frames = {
      {1, ""}, {7, "a"}, {INT32_MIN, std::string(3000, 'x')}, {INT32_MAX, "tail"}, {0, std::string(70000, 'y')}};
  const Bytes bytes = Encode(frames);
  // Step 1 cuts every header at each byte. Step 10 is exactly one header, so the empty first frame
  // ends on a piece boundary, while 11 takes one byte of the next frame with it. The last step
  // delivers all frames in a single call.
  for (std::size_t step :
       {std::size_t{1}, std::size_t{3}, std::size_t{10}, std::size_t{11}, std::size_t{4096}, bytes.size()}) {
    FrameDecoder decoder;
    std::vector<Frame> out;
    ASSERT_EQ(Decode(decoder, bytes, step, out), FrameDecoder::Status::Ok) << "step " << step;
    EXPECT_EQ(out, frames) << "step " << step;
    EXPECT_FALSE(decoder.MidFrame());
  }
}

TEST(RavelinWire, OversizeHeaderIsRefusedBeforeItsPayloadArrives) {
  // The limit counts the header: a payload of max - 10 bytes fits, one byte more does not.
  constexpr std::uint32_t kMax = 1000;
  for (std::uint32_t payload : {kMax - 10, kMax - 9, 0xFFFFFFFFu}) {
    unsigned char header[ravelin::wire::kHeaderSize];
    ravelin::wire::EncodeHeader(header, 5, payload);
    FrameDecoder decoder(kMax);
    // Only the header is fed, so a refusal can rest on nothing but the announced length.
    const auto status = decoder.Feed(header, sizeof header, [](std::int32_t, const unsigned char*, std::size_t) {});
    // The sum is made in 64 bits: in 32 bits 0xFFFFFFFF + 10 would wrap to 9 and look as if it
    // fitted.
    if (payload + 10ull <= kMax) {
      EXPECT_EQ(status, FrameDecoder::Status::Ok);
      EXPECT_TRUE(decoder.MidFrame());
      // Only what arrived is held, not what the header announced.
      EXPECT_EQ(decoder.PartialBytes(), ravelin::wire::kHeaderSize);
      // For the accepted case this is 990 + 10 = 1000, although only 10 bytes have arrived.
      EXPECT_EQ(decoder.PartialFrameSize(), payload + ravelin::wire::kHeaderSize);
    } else {
      EXPECT_EQ(status, FrameDecoder::Status::TooLarge) << payload;
      EXPECT_NE(decoder.FaultText().find("exceeds the maximum of 1000 bytes"), std::string::npos)
          << decoder.FaultText();
    }
  }
}

TEST(RavelinWire, GarbageIsRefusedOnItsFirstBytesAndFramesBeforeItSurvive) {
  Bytes bytes = Encode({{3, "ok"}});
  const std::string garbage = "GET / HTTP/1.1\r\n";
  bytes.insert(bytes.end(), garbage.begin(), garbage.end());
  FrameDecoder decoder;
  std::vector<Frame> out;
  // The good frame and the garbage arrive in the same Feed call, so the frame must be delivered
  // before the fault is returned.
  EXPECT_EQ(Decode(decoder, bytes, bytes.size(), out), FrameDecoder::Status::BadMagic);
  EXPECT_EQ(out, (std::vector<Frame>{{3, "ok"}}));
  // 0x47 0x45 are the letters G and E that open the garbage.
  EXPECT_NE(decoder.FaultText().find("bad magic 0x47 0x45"), std::string::npos) << decoder.FaultText();
  // After a fault the decoder takes nothing more, even a good frame.
  const Bytes good = Encode({{4, "late"}});
  out.clear();
  EXPECT_EQ(Decode(decoder, good, good.size(), out), FrameDecoder::Status::BadMagic);
  EXPECT_TRUE(out.empty());
}

TEST(RavelinWire, PayloadFieldsRoundTripBigEndian) {
  Bytes payload;
  ravelin::wire::PayloadWriter w(payload);
  // The bool and the i8 take one byte each, which puts the u16 at offsets 2 and 3.
  w.PutBool(true);
  w.PutI8(-1);
  w.PutU16(0x1234);
  w.PutI32(-123456789);
  w.PutU32(0xDEADBEEF);
  w.PutI64(INT64_MIN);
  w.PutF32(1.5f);
  w.PutF64(-0.25);
  w.PutString("name");
  w.PutString("");
  // Spot checks of the layout: the u16 and the string's length prefix are big-endian.
  EXPECT_EQ(payload[2], 0x12);
  EXPECT_EQ(payload[3], 0x34);

  ravelin::wire::PayloadReader r(payload.data(), payload.size());
  bool b = false;
  std::int8_t i8 = 0;
  std::uint16_t u16 = 0;
  std::int32_t i32 = 0;
  std::uint32_t u32 = 0;
  std::int64_t i64 = 0;
  float f32 = 0;
  double f64 = 0;
  std::string_view s1, s2;
  // Fields must be read in the order they were written; && keeps that order and stops at the first
  // failure.
  ASSERT_TRUE(r.GetBool(b) && r.GetI8(i8) && r.GetU16(u16) && r.GetI32(i32) && r.GetU32(u32) && r.GetI64(i64) &&
              r.GetF32(f32) && r.GetF64(f64) && r.GetString(s1) && r.GetString(s2));
  EXPECT_TRUE(b);
  EXPECT_EQ(i8, -1);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(i32, -123456789);
  EXPECT_EQ(u32, 0xDEADBEEF);
  EXPECT_EQ(i64, INT64_MIN);
  EXPECT_EQ(f32, 1.5f);
  EXPECT_EQ(f64, -0.25);
  EXPECT_EQ(s1, "name");
  EXPECT_EQ(s2, "");
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(RavelinWire, ShortPayloadsAreRefusedWithoutTakingAnything) {
  // A string whose length prefix promises more than is left, and a bool byte that is not 0 or 1.
  const Bytes longString = {0x00, 0x00, 0x01, 0x00, 'a', 'b'};
  ravelin::wire::PayloadReader r(longString.data(), longString.size());
  std::string_view s;
  EXPECT_FALSE(r.GetString(s));
  // The prefix promises 256 bytes and two follow. The failed read gives back even the four prefix
  // bytes, so all six remain.
  EXPECT_EQ(r.Remaining(), longString.size());

  const Bytes badBool = {2};
  ravelin::wire::PayloadReader rb(badBool.data(), badBool.size());
  bool b = false;
  EXPECT_FALSE(rb.GetBool(b));
  EXPECT_EQ(rb.Remaining(), 1u);
  std::uint32_t u = 0;
  // The refused bool left its byte in place, but a u32 needs four.
  EXPECT_FALSE(rb.GetU32(u));
}

}  // namespace
