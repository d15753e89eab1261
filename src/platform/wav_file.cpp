#include "platform/wav_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace quillomat::platform {

namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kExtensible = 0xFFFE;

uint32_t Le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t Le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}

ParsedWave Fail(WaveError error) {
  ParsedWave result;
  result.error = error;
  return result;
}

}  // namespace

ParsedWave ParseWave(std::string_view b) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
    return Fail(WaveError::kNotWave);
  }
  // The RIFF size is not trusted: writers that stream leave it wrong. The chunks are read
  // up to the end of the bytes.
  bool have_format = false;
  WaveFormat f;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id = b.substr(at, 4);
    const uint64_t size = Le32(b, at + 4);
    const size_t body = at + 8;
    const size_t available = b.size() - body;
    if (id == "fmt ") {
      if (size < 16 || available < 16) return Fail(WaveError::kFormatCutShort);
      uint16_t tag = Le16(b, body);
      // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its GUID.
      if (tag == kExtensible && size >= 40 && available >= 40) tag = Le16(b, body + 24);
      if (tag != kPcm) return Fail(WaveError::kNotPcm);
      f.channels = Le16(b, body + 2);
      f.rate = Le32(b, body + 4);
      f.bits = Le16(b, body + 14);
      if ((f.channels != 1 && f.channels != 2) || (f.bits != 8 && f.bits != 16) || f.rate < 1000 ||
          f.rate > 384000) {
        return Fail(WaveError::kUnsupportedFormat);
      }
      have_format = true;
    } else if (id == "data") {
      if (!have_format) return Fail(WaveError::kDataBeforeFormat);
      const size_t n = static_cast<size_t>(std::min<uint64_t>(size, available));
      const size_t frame = static_cast<size_t>(f.channels * f.bits / 8);
      ParsedWave result;
      result.format = f;
      result.samples = b.substr(body, n - n % frame);
      return result;
    }
    // A chunk of odd size is followed by one byte of padding.
    at = body + static_cast<size_t>(std::min<uint64_t>(size + (size & 1), available));
  }
  return Fail(WaveError::kNoData);
}

const char* WaveErrorText(WaveError error) {
  switch (error) {
    case WaveError::kNone:
      return "a playable WAV file";
    case WaveError::kNotWave:
      return "not a WAV file";
    case WaveError::kFormatCutShort:
      return "the format chunk is cut short";
    case WaveError::kNotPcm:
      return "not PCM samples";
    case WaveError::kUnsupportedFormat:
      return "only 8 or 16 bits, mono or stereo, 1000 to 384000 Hz are played";
    case WaveError::kDataBeforeFormat:
      return "the samples come before their format";
    case WaveError::kNoData:
      return "no samples";
  }
  return "";
}

}  // namespace quillomat::platform
