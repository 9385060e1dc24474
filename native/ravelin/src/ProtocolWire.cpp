/*
 * Builds outgoing frames and turns values into payload bytes and back. AppendFrame writes a header
 * and its payload in one piece; on the receiving side the decoder checks the announced length and
 * keeps any fault for FaultText to describe. The payload writer and reader mirror each other, and
 * the getters return false and leave their output untouched when the bytes do not suffice.
 */
#include "ProtocolWire.h"

#include <bit>
#include <cstdio>

namespace ravelin::wire {

// `payload` must not point into `out`, since the resize may move that buffer. It may be null when
// `payloadLength` is 0, because the copy is then skipped.
void AppendFrame(std::vector<unsigned char>& out, std::int32_t cmd, const unsigned char* payload,
                 std::uint32_t payloadLength) {
  const std::size_t at = out.size();
  out.resize(at + kHeaderSize + payloadLength);
  EncodeHeader(out.data() + at, cmd, payloadLength);
  if (payloadLength > 0) std::memcpy(out.data() + at + kHeaderSize, payload, payloadLength);
}

// Needs the header bytes up to offset 9 in `_header`: length at 2, command at 6. Both are stored
// before the check so that FaultText can report them.
bool FrameDecoder::CheckHeader() {
  _length = LoadU32(_header + 2);
  _cmd = static_cast<std::int32_t>(LoadU32(_header + 6));
  // The sum is taken in 64 bits: in 32, a length of 4294967295 would wrap to a small total and
  // pass.
  if (std::uint64_t{_length} + kHeaderSize > _maxFrameSize) {
    _fault = Status::TooLarge;
    return false;
  }
  return true;
}

std::string FrameDecoder::FaultText() const {
  char text[160];
  switch (_fault) {
    case Status::Ok:
      return "no fault";
    case Status::BadMagic:
      std::snprintf(text, sizeof text, "not a frame: bad magic 0x%02X 0x%02X (expected 0x%02X 0x%02X)", _badMagic[0],
                    _badMagic[1], kMagic0, kMagic1);
      return text;
    case Status::TooLarge:
      std::snprintf(text, sizeof text, "frame of %llu bytes (command %d) exceeds the maximum of %u bytes",
                    static_cast<unsigned long long>(std::uint64_t{_length} + kHeaderSize), _cmd, _maxFrameSize);
      return text;
  }
  return "unknown fault";
}

// Floats travel as their bit pattern, so 1.0f is written as 0x3F800000 and -0.0 keeps its sign.
void PayloadWriter::PutF32(float v) { PutU32(std::bit_cast<std::uint32_t>(v)); }
void PayloadWriter::PutF64(double v) { PutU64(std::bit_cast<std::uint64_t>(v)); }

void PayloadWriter::PutString(std::string_view v) {
  PutU32(static_cast<std::uint32_t>(v.size()));
  _out.insert(_out.end(), v.begin(), v.end());
}

// Only 0 and 1 are accepted; a byte of 2 fails before anything is consumed.
bool PayloadReader::GetBool(bool& v) {
  if (_left < 1 || _p[0] > 1) return false;
  v = Take(1)[0] == 1;
  return true;
}
bool PayloadReader::GetU8(std::uint8_t& v) {
  const unsigned char* p = Take(1);
  if (p == nullptr) return false;
  v = p[0];
  return true;
}
bool PayloadReader::GetU16(std::uint16_t& v) {
  const unsigned char* p = Take(2);
  if (p == nullptr) return false;
  v = LoadU16(p);
  return true;
}
bool PayloadReader::GetU32(std::uint32_t& v) {
  const unsigned char* p = Take(4);
  if (p == nullptr) return false;
  v = LoadU32(p);
  return true;
}
bool PayloadReader::GetU64(std::uint64_t& v) {
  const unsigned char* p = Take(8);
  if (p == nullptr) return false;
  v = LoadU64(p);
  return true;
}
// Signed values are read as unsigned and reinterpreted, so 0xFF gives -1.
bool PayloadReader::GetI8(std::int8_t& v) {
  std::uint8_t u;
  if (!GetU8(u)) return false;
  v = static_cast<std::int8_t>(u);
  return true;
}
bool PayloadReader::GetI16(std::int16_t& v) {
  std::uint16_t u;
  if (!GetU16(u)) return false;
  v = static_cast<std::int16_t>(u);
  return true;
}
bool PayloadReader::GetI32(std::int32_t& v) {
  std::uint32_t u;
  if (!GetU32(u)) return false;
  v = static_cast<std::int32_t>(u);
  return true;
}
bool PayloadReader::GetI64(std::int64_t& v) {
  std::uint64_t u;
  if (!GetU64(u)) return false;
  v = static_cast<std::int64_t>(u);
  return true;
}
bool PayloadReader::GetF32(float& v) {
  std::uint32_t u;
  if (!GetU32(u)) return false;
  v = std::bit_cast<float>(u);
  return true;
}
bool PayloadReader::GetF64(double& v) {
  std::uint64_t u;
  if (!GetU64(u)) return false;
  v = std::bit_cast<double>(u);
  return true;
}
// The view points into the payload without copying, so it must not outlive that buffer.
bool PayloadReader::GetString(std::string_view& v) {
  if (_left < 4) return false;
  const std::uint32_t n = LoadU32(_p);
  // Subtracting from `_left`, known to be at least 4, cannot underflow, whereas `n + 4` could
  // overflow. With 8 bytes left and n = 5, 4 < 5 fails with the prefix still unread.
  if (_left - 4 < n) return false;
  Take(4);
  v = std::string_view(reinterpret_cast<const char*>(Take(n)), n);
  return true;
}

}  // namespace ravelin::wire
