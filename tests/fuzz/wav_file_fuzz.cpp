// Any bytes as a WAV file: the parser reads only inside them, and what it accepts is a format
// that plays with whole frames taken from inside the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/wav_file.h"

namespace {

using namespace quillomat::platform;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that any read past the end is caught.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const ParsedWave wave = ParseWave(bytes);
  Check(WaveErrorText(wave.error)[0] != '\0', "every fault has a text");
  if (wave.error != WaveError::kNone) {
    Check(wave.samples.empty(), "a refusal gives no samples");
    return 0;
  }
  const WaveFormat& f = wave.format;
  Check(f.channels == 1 || f.channels == 2, "channels");
  Check(f.bits == 8 || f.bits == 16, "bits");
  Check(f.rate >= 1000 && f.rate <= 384000, "rate");
  Check(wave.samples.size() % static_cast<size_t>(f.channels * f.bits / 8) == 0, "whole frames");
  Check(wave.samples.data() >= bytes.data() + 44 &&
            wave.samples.data() + wave.samples.size() <= bytes.data() + bytes.size(),
        "samples after the headers, inside the file");
  return 0;
}
