#pragma once

// The bytes of a RIFF/WAVE file: its format and its samples. Only what plays is accepted:
// PCM, 8 or 16 bits, mono or stereo, 1000 to 384000 Hz.

#include <string_view>

namespace quillomat::platform {

struct WaveFormat {
  int channels = 0;
  int bits = 0;
  unsigned rate = 0;
};

enum class WaveError {
  kNone,
  kNotWave,            // no "RIFF" ... "WAVE" header
  kFormatCutShort,     // a "fmt " chunk under 16 bytes, or cut off by the end of the file
  kNotPcm,             // compressed (ADPCM, float, ...)
  kUnsupportedFormat,  // channels, bits or rate that are not played
  kDataBeforeFormat,   // samples come before their format
  kNoData,             // no "data" chunk
};

struct ParsedWave {
  WaveError error = WaveError::kNone;
  WaveFormat format;
  // Whole frames of the "data" chunk; a view into the parsed bytes. A data size past the end
  // of the file (a file cut short) gives the samples that are there.
  std::string_view samples;
};

ParsedWave ParseWave(std::string_view bytes);

// A short English description of the fault, such as "not a WAV file".
const char* WaveErrorText(WaveError error);

}  // namespace quillomat::platform
