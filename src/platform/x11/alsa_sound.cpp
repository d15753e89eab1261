#include "platform/x11/alsa_sound.h"

#include <X11/Xlib.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/outside_file.h"
#include "platform/x11/x11_errors.h"

namespace quillomat::x11 {

namespace {

// ALSA reports a missing device on stderr; here that is simply silence.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

WaveFile ReadWaveFile(const std::string& path) {
  WaveFile out;
  platform::OutsideText file =
      platform::ReadOutsideFile(path, static_cast<size_t>(kMaxWaveFileBytes));
  if (!file.ok()) {
    out.error = file.error;
    return out;
  }
  std::string& bytes = file.bytes;
  const platform::ParsedWave parsed = platform::ParseWave(bytes);
  if (parsed.error != platform::WaveError::kNone) {
    out.error = platform::WaveErrorText(parsed.error);
    return out;
  }
  out.format = parsed.format;
  // The samples are cut out of the file's bytes in place rather than copied.
  const size_t offset = static_cast<size_t>(parsed.samples.data() - bytes.data());
  const size_t size = parsed.samples.size();
  bytes.resize(offset + size);
  bytes.erase(0, offset);
  out.samples = std::move(bytes);
  return out;
}

struct AlsaSound::Impl {
  std::mutex mu;
  std::thread player;
  std::atomic<bool> stop{false};
  Display* dpy = nullptr;

  void StopPlaying() {
    stop = true;
    if (player.joinable()) player.join();
    stop = false;
  }

  static void Play(const platform::WaveFormat f, const std::string samples,
                   std::atomic<bool>* stop) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
    const snd_pcm_format_t format = f.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, f.channels, f.rate, 1,
                           200000) < 0) {
      snd_pcm_close(pcm);
      return;
    }
    const size_t frame = static_cast<size_t>(f.channels * f.bits / 8);
    const size_t frames = samples.size() / frame;
    size_t done = 0;
    while (done < frames && !*stop) {
      const size_t chunk = std::min<size_t>(frames - done, f.rate / 20 + 1);
      snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done * frame, chunk);
      if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
      if (n < 0) break;
      done += static_cast<size_t>(n);
    }
    if (*stop) {
      snd_pcm_drop(pcm);
    } else {
      snd_pcm_drain(pcm);
    }
    snd_pcm_close(pcm);
  }
};

AlsaSound::AlsaSound() : impl_(std::make_unique<Impl>()) { snd_lib_error_set_handler(QuietAlsa); }

AlsaSound::~AlsaSound() {
  impl_->StopPlaying();
  if (impl_->dpy) {
    RemoveErrorTrap(impl_->dpy);
    XCloseDisplay(impl_->dpy);
  }
}

void AlsaSound::PlayWave(const std::string& path, bool wait) {
  std::lock_guard lock(impl_->mu);
  impl_->StopPlaying();
  WaveFile wave = ReadWaveFile(path);
  if (!wave.error.empty()) return;
  impl_->player = std::thread(Impl::Play, wave.format, std::move(wave.samples), &impl_->stop);
  if (wait) impl_->player.join();
}

void AlsaSound::Bell() {
  std::lock_guard lock(impl_->mu);
  if (!impl_->dpy) {
    impl_->dpy = XOpenDisplay(nullptr);
    if (!impl_->dpy) return;
    InstallErrorTrap(impl_->dpy);
  }
  XBell(impl_->dpy, 0);
  XFlush(impl_->dpy);
}

}  // namespace quillomat::x11
