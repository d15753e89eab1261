#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound.h"
#include "platform/wav_file.h"

namespace quillomat::x11 {

// WAV files larger than this are not played: 64 MiB holds over six minutes of 16-bit stereo
// at 44100 Hz, far more than a macro's sound, and the whole file is held in memory while it
// plays, so a huge or endless file cannot take the machine's memory.
inline constexpr int64_t kMaxWaveFileBytes = int64_t{64} << 20;

struct WaveFile {
  std::string error;  // empty when the file plays
  platform::WaveFormat format;
  std::string samples;
};
// Reads a WAV file: only a regular file (a FIFO or a device by that name is refused at once,
// never waited on) of at most kMaxWaveFileBytes, with a format that plays.
WaveFile ReadWaveFile(const std::string& path);

// WAV files through ALSA's default device; the bell through the X server.
class AlsaSound : public platform::Sound {
 public:
  AlsaSound();
  ~AlsaSound() override;
  // A new sound stops the one still playing. A missing, unreadable or unplayable file, or a
  // machine without a sound device, is silent.
  void PlayWave(const std::string& path, bool wait) override;
  void Bell() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillomat::x11
