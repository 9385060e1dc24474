// The game connection's wire format: the frame around every message and the encoding of
// typed payload fields. The library and the development game server both build on this
// one file, so the two sides cannot drift apart. docs/protocol.md is its description.
//
// A frame is a 10-byte header followed by the payload:
//   offset 0  2 bytes  magic 0x9E 0x5C
//   offset 2  4 bytes  payload length, unsigned, big-endian
//   offset 6  4 bytes  command id, signed two's complement, big-endian
//   offset 10 ...      payload
// Payload fields are big-endian as well (network byte order throughout).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifndef RAVELIN_MAX_FRAME_SIZE
#define RAVELIN_MAX_FRAME_SIZE 1048576
#endif

namespace ravelin::wire {

inline constexpr unsigned char kMagic0 = 0x9E;
inline constexpr unsigned char kMagic1 = 0x5C;
inline constexpr std::size_t kHeaderSize = 10;

// The largest frame (header included) that either side sends or accepts unless told
// otherwise; a build setting (RAVELIN_MAX_FRAME_SIZE).
inline constexpr std::uint32_t kDefaultMaxFrameSize = RAVELIN_MAX_FRAME_SIZE;
static_assert(kDefaultMaxFrameSize > kHeaderSize, "RAVELIN_MAX_FRAME_SIZE must leave room for a payload");

// The largest payload that fits a frame of at most `maxFrameSize` bytes.
constexpr std::uint32_t MaxPayload(std::uint32_t maxFrameSize) {
  return maxFrameSize > kHeaderSize ? maxFrameSize - static_cast<std::uint32_t>(kHeaderSize) : 0;
}

inline void StoreU16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
inline void StoreU32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}
inline void StoreU64(unsigned char* p, std::uint64_t v) {
  StoreU32(p, static_cast<std::uint32_t>(v >> 32));
  StoreU32(p + 4, static_cast<std::uint32_t>(v));
}
inline std::uint16_t LoadU16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t LoadU32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}
inline std::uint64_t LoadU64(const unsigned char* p) { return (std::uint64_t{LoadU32(p)} << 32) | LoadU32(p + 4); }

// Writes the header of a frame with `payloadLength` bytes of payload.
inline void EncodeHeader(unsigned char* out, std::int32_t cmd, std::uint32_t payloadLength) {
  out[0] = kMagic0;
  out[1] = kMagic1;
  StoreU32(out + 2, payloadLength);
  StoreU32(out + 6, static_cast<std::uint32_t>(cmd));
}

// Appends one whole frame to `out`. The caller has checked the payload against its limit.
void AppendFrame(std::vector<unsigned char>& out, std::int32_t cmd, const unsigned char* payload,
                 std::uint32_t payloadLength);

// Cuts a byte stream into frames. It keeps at most one unfinished frame, and only the bytes
// of it that have arrived: a header that announces more than the limit is refused before
// anything is reserved for it, so a peer cannot make this side allocate what it claims.
class FrameDecoder {
 public:
  enum class Status { Ok, BadMagic, TooLarge };

  explicit FrameDecoder(std::uint32_t maxFrameSize = kDefaultMaxFrameSize) : _maxFrameSize(maxFrameSize) {}

  // Feeds `size` bytes and calls onFrame(cmd, payload, payloadLength) for every frame they
  // complete, in order; the payload pointer is valid during the call only. Stops at the
  // first fault and returns it; after a fault the decoder takes nothing more.
  template <class OnFrame>
  Status Feed(const unsigned char* data, std::size_t size, OnFrame&& onFrame);

  Status Fault() const { return _fault; }
  // A readable account of the fault ("frame of 4294967295 bytes exceeds the maximum of ...").
  std::string FaultText() const;
  // True while part of a frame (header or payload) has arrived and the rest has not.
  bool MidFrame() const { return _headerFill > 0; }
  // Bytes of the unfinished frame received so far and the frame's full size (0 while the
  // header itself is incomplete).
  std::size_t PartialBytes() const { return _headerFill + _payload.size(); }
  std::size_t PartialFrameSize() const { return _headerFill == kHeaderSize ? kHeaderSize + _length : 0; }

 private:
  bool CheckHeader();

  std::uint32_t _maxFrameSize;
  unsigned char _header[kHeaderSize] = {};
  std::size_t _headerFill = 0;
  std::uint32_t _length = 0;
  std::int32_t _cmd = 0;
  std::vector<unsigned char> _payload;  // the unfinished payload; its capacity is kept
  Status _fault = Status::Ok;
  unsigned char _badMagic[2] = {};
};

template <class OnFrame>
FrameDecoder::Status FrameDecoder::Feed(const unsigned char* data, std::size_t size, OnFrame&& onFrame) {
  if (_fault != Status::Ok) return _fault;
  while (size > 0) {
    if (_headerFill < kHeaderSize) {
      const std::size_t take = std::min(size, kHeaderSize - _headerFill);
      std::memcpy(_header + _headerFill, data, take);
      _headerFill += take;
      data += take;
      size -= take;
      // The magic is checked as soon as it is here, so that a stream of garbage is refused
      // on its first bytes rather than after a whole header's worth.
      if (_headerFill >= 2 && (_header[0] != kMagic0 || _header[1] != kMagic1)) {
        _badMagic[0] = _header[0];
        _badMagic[1] = _header[1];
        return _fault = Status::BadMagic;
      }
      if (_headerFill < kHeaderSize) break;
      if (!CheckHeader()) return _fault;
    }
    if (_payload.empty() && size >= _length) {
      // The whole payload is in this read: hand it over where it lies, without a copy.
      onFrame(_cmd, data, _length);
      data += _length;
      size -= _length;
      _headerFill = 0;
      continue;
    }
    const std::size_t take = std::min<std::size_t>(size, _length - _payload.size());
    _payload.insert(_payload.end(), data, data + take);
    data += take;
    size -= take;
    if (_payload.size() == _length) {
      onFrame(_cmd, _payload.data(), _length);
      _payload.clear();
      _headerFill = 0;
    }
  }
  return Status::Ok;
}

// Appends typed fields to a payload. Integers and floats are big-endian; a string is its
// byte length (u32) followed by the bytes; an array's element count is a u32.
class PayloadWriter {
 public:
  explicit PayloadWriter(std::vector<unsigned char>& out) : _out(out) {}

  void PutBool(bool v) { _out.push_back(v ? 1 : 0); }
  void PutU8(std::uint8_t v) { _out.push_back(v); }
  void PutU16(std::uint16_t v) { Put(v, 2, &StoreU16); }
  void PutU32(std::uint32_t v) { Put(v, 4, &StoreU32); }
  void PutU64(std::uint64_t v) { Put(v, 8, &StoreU64); }
  void PutI8(std::int8_t v) { PutU8(static_cast<std::uint8_t>(v)); }
  void PutI16(std::int16_t v) { PutU16(static_cast<std::uint16_t>(v)); }
  void PutI32(std::int32_t v) { PutU32(static_cast<std::uint32_t>(v)); }
  void PutI64(std::int64_t v) { PutU64(static_cast<std::uint64_t>(v)); }
  void PutF32(float v);
  void PutF64(double v);
  void PutString(std::string_view v);
  void PutCount(std::uint32_t n) { PutU32(n); }

 private:
  template <class T>
  void Put(T v, std::size_t n, void (*store)(unsigned char*, T)) {
    const std::size_t at = _out.size();
    _out.resize(at + n);
    store(_out.data() + at, v);
  }
  std::vector<unsigned char>& _out;
};

// Reads typed fields from a payload. Every getter returns false, and takes nothing, when
// the bytes left are too few. It holds only pointers and never allocates, so it may run
// inside a protected Lua call.
class PayloadReader {
 public:
  PayloadReader(const unsigned char* data, std::size_t size) : _p(data), _left(size) {}

  bool GetBool(bool& v);  // false also for a byte other than 0 or 1
  bool GetU8(std::uint8_t& v);
  bool GetU16(std::uint16_t& v);
  bool GetU32(std::uint32_t& v);
  bool GetU64(std::uint64_t& v);
  bool GetI8(std::int8_t& v);
  bool GetI16(std::int16_t& v);
  bool GetI32(std::int32_t& v);
  bool GetI64(std::int64_t& v);
  bool GetF32(float& v);
  bool GetF64(double& v);
  // The string's bytes stay in the payload; `v` points into it.
  bool GetString(std::string_view& v);
  bool GetCount(std::uint32_t& n) { return GetU32(n); }

  std::size_t Remaining() const { return _left; }
  const unsigned char* Position() const { return _p; }

 private:
  const unsigned char* Take(std::size_t n) {
    if (_left < n) return nullptr;
    const unsigned char* at = _p;
    _p += n;
    _left -= n;
    return at;
  }
  const unsigned char* _p;
  std::size_t _left;
};

}  // namespace ravelin::wire
