// WAV files: the bytes that play, the damaged ones that are refused, and the file read that
// takes only a regular file of bounded size.
#include "platform/wav_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "macro_file_test_util.h"
#include "platform/x11/alsa_sound.h"

namespace quillomat::platform {
namespace {

// Little-endian writers: U16 emits the low byte first, and U32 emits its low 16 bits first. For
// example, U16(0x0102) gives the bytes 02 01.
std::string U16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v)) + U16(v >> 16); }

// Writes the id, a declared size that may differ from the body, then the body, so tests can build
// chunks that lie about their length. No padding byte is ever added.
std::string Chunk(const std::string& id, const std::string& body, uint32_t size) {
  return id + U32(size) + body;
}
std::string Chunk(const std::string& id, const std::string& body) {
  return Chunk(id, body, static_cast<uint32_t>(body.size()));
}

// A 16-byte fmt body: tag, channels, rate, bytes per second, bytes per frame, bits. For 2 channels
// of 16 bits the frame is 2*16/8 = 4 bytes, and at 44100 Hz that makes 176400 bytes per second.
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
}

// WAVE_FORMAT_EXTENSIBLE with the given sub-format.
std::string ExtensibleFmt(uint16_t sub_format, uint16_t channels, uint32_t rate, uint16_t bits) {
  // Everything after the extension size 22 adds up to 2+4+2+14 = 22 bytes, matching that size.
  // Only sub_format changes between cases.
  return Fmt(0xFFFE, channels, rate, bits) + U16(22) + U16(bits) + U32(3) + U16(sub_format) +
         std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}

std::string Riff(const std::string& chunks) {
  // The RIFF size counts the 4 bytes of "WAVE" plus all the chunks.
  return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// Eight sample bytes: whole frames for mono 8 bits, 16-bit mono and 16-bit stereo.
const std::string kPcm = "\x01\x02\x03\x04\x05\x06\x07\x08";
const std::string kMono16 = Chunk("fmt ", Fmt(1, 1, 22050, 16));

TEST(WaveFile, ParsesWhatPlaysAndRefusesTheRest) {
  struct Case {
    const char* name;
    std::string bytes;
    WaveError error;
    WaveFormat format;
    std::string samples;
  };
  // Worked frame counts: stereo 16 bits uses 4-byte frames, so 7 data bytes keep 4. A data size
  // past the end keeps the 5 bytes present, cut to 4 whole 2-byte frames. A 3-byte LIST written
  // without its padding makes the reader skip 4 bytes, eating the "d" of "data", so no data chunk
  // is found.
  const Case cases[] = {
      {"mono 8 bits",
       Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + Chunk("data", kPcm)),
       WaveError::kNone,
       {1, 8, 8000},
       kPcm},
      {"stereo 16 bits keeps whole frames",
       Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", kPcm.substr(0, 7))),
       WaveError::kNone,
       {2, 16, 44100},
       kPcm.substr(0, 4)},
      {"extensible PCM",
       Riff(Chunk("fmt ", ExtensibleFmt(1, 2, 48000, 16)) + Chunk("data", kPcm)),
       WaveError::kNone,
       {2, 16, 48000},
       kPcm},
      {"a longer fmt chunk and other chunks first",
       Riff(Chunk("LIST", "abcd") + Chunk("fmt ", Fmt(1, 1, 8000, 8) + U16(0)) +
            Chunk("fact", U32(8)) + Chunk("data", kPcm)),
       WaveError::kNone,
       {1, 8, 8000},
       kPcm},
      {"an odd chunk is followed by its padding byte",
       Riff(kMono16 + Chunk("LIST", std::string("abc\0", 4), 3) + Chunk("data", kPcm)),
       WaveError::kNone,
       {1, 16, 22050},
       kPcm},
      {"odd data: the padding is not a sample",
       Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + Chunk("data", std::string("abc\0", 4), 3)),
       WaveError::kNone,
       {1, 8, 8000},
       "abc"},
      {"a data size past the end plays what is there",
       Riff(kMono16 + Chunk("data", kPcm.substr(0, 5), 0xFFFFFFFF)),
       WaveError::kNone,
       {1, 16, 22050},
       kPcm.substr(0, 4)},
      {"empty data", Riff(kMono16 + Chunk("data", "")), WaveError::kNone, {1, 16, 22050}, ""},
      {"a RIFF size that lies",
       "RIFF" + U32(4) + "WAVE" + kMono16 + Chunk("data", kPcm),
       WaveError::kNone,
       {1, 16, 22050},
       kPcm},

      {"no bytes", "", WaveError::kNotWave, {}, ""},
      {"cut inside the header", std::string("RIFF\x10\0\0\0WAV", 11), WaveError::kNotWave, {}, ""},
      {"big-endian RIFX",
       "RIFX" + Riff(kMono16 + Chunk("data", kPcm)).substr(4),
       WaveError::kNotWave,
       {},
       ""},
      {"not WAVE", "RIFF" + U32(12) + "AVI " + kMono16, WaveError::kNotWave, {}, ""},
      {"fmt chunk of 14 bytes",
       Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8).substr(0, 14)) + kPcm),
       WaveError::kFormatCutShort,
       {},
       ""},
      {"fmt chunk cut by the end of the file",
       Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8).substr(0, 10), 16)),
       WaveError::kFormatCutShort,
       {},
       ""},
      {"ADPCM",
       Riff(Chunk("fmt ", Fmt(2, 1, 8000, 4)) + Chunk("data", kPcm)),
       WaveError::kNotPcm,
       {},
       ""},
      {"IEEE float",
       Riff(Chunk("fmt ", Fmt(3, 1, 8000, 32)) + Chunk("data", kPcm)),
       WaveError::kNotPcm,
       {},
       ""},
      {"extensible float",
       Riff(Chunk("fmt ", ExtensibleFmt(3, 1, 8000, 32)) + Chunk("data", kPcm)),
       WaveError::kNotPcm,
       {},
       ""},
      {"extensible without its extension",
       Riff(Chunk("fmt ", Fmt(0xFFFE, 1, 8000, 16))),
       WaveError::kNotPcm,
       {},
       ""},
      {"24 bits",
       Riff(Chunk("fmt ", Fmt(1, 1, 8000, 24)) + Chunk("data", kPcm)),
       WaveError::kUnsupportedFormat,
       {},
       ""},
      {"no channels",
       Riff(Chunk("fmt ", Fmt(1, 0, 8000, 8)) + Chunk("data", kPcm)),
       WaveError::kUnsupportedFormat,
       {},
       ""},
      {"six channels",
       Riff(Chunk("fmt ", Fmt(1, 6, 8000, 16)) + Chunk("data", kPcm)),
       WaveError::kUnsupportedFormat,
       {},
       ""},
      {"999 Hz",
       Riff(Chunk("fmt ", Fmt(1, 1, 999, 8)) + Chunk("data", kPcm)),
       WaveError::kUnsupportedFormat,
       {},
       ""},
      {"384001 Hz",
       Riff(Chunk("fmt ", Fmt(1, 1, 384001, 8)) + Chunk("data", kPcm)),
       WaveError::kUnsupportedFormat,
       {},
       ""},
      {"data before fmt",
       Riff(Chunk("data", kPcm) + kMono16),
       WaveError::kDataBeforeFormat,
       {},
       ""},
      {"no data chunk", Riff(kMono16), WaveError::kNoData, {}, ""},
      {"a chunk header cut short", Riff(kMono16 + "dat"), WaveError::kNoData, {}, ""},
      {"a chunk larger than the file hides what follows",
       Riff(kMono16 + Chunk("LIST", "ab", 0xFFFFFFF0) + Chunk("data", kPcm)),
       WaveError::kNoData,
       {},
       ""},
      {"a chunk without its padding byte swallows one byte of the next",
       Riff(kMono16 + Chunk("LIST", "abc") + Chunk("data", kPcm)),
       WaveError::kNoData,
       {},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedWave parsed = ParseWave(c.bytes);
    // The error's text is printed on failure, so a mismatch names the refusal.
    EXPECT_EQ(parsed.error, c.error) << WaveErrorText(parsed.error);
    // Format and samples are compared only for accepted files.
    if (c.error != WaveError::kNone) continue;
    EXPECT_EQ(parsed.format.channels, c.format.channels);
    EXPECT_EQ(parsed.format.bits, c.format.bits);
    EXPECT_EQ(parsed.format.rate, c.format.rate);
    EXPECT_EQ(parsed.samples, c.samples);
  }
}

TEST(WaveFile, ReadsOnlyARegularFileOfBoundedSize) {
  testutil::TempDir dir;
  const std::string wave = Riff(kMono16 + Chunk("data", kPcm));
  testutil::WriteBytes(dir / "ok.wav", testutil::Bytes(wave.begin(), wave.end()));
  // A plain file within the bound reads back with no error, its samples and its rate.
  const x11::WaveFile ok = x11::ReadWaveFile(dir / "ok.wav");
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.samples, kPcm);
  EXPECT_EQ(ok.format.rate, 22050u);

  // A writer that never comes, a folder, a file past the bound (sparse: nothing is written)
  // and a missing file are refused at once.
  ASSERT_EQ(mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir / "folder.wav").c_str(), 0700), 0);
  testutil::WriteBytes(dir / "huge.wav", testutil::Bytes(wave.begin(), wave.end()));
  // Extends the file to one byte past kMaxWaveFileBytes without writing those bytes.
  ASSERT_EQ(truncate((dir / "huge.wav").c_str(), x11::kMaxWaveFileBytes + 1), 0);
  // Every name is refused before reading. A path that continues through the regular file ok.wav is
  // reported as not existing.
  const struct {
    const char* name;
    const char* error;
  } refused[] = {{"fifo.wav", "is a FIFO"},
                 {"folder.wav", "is a directory"},
                 {"huge.wav", "is larger than 64 MiB"},
                 {"missing.wav", "does not exist"},
                 {"ok.wav/x", "does not exist"}};
  for (const auto& r : refused) {
    const x11::WaveFile file = x11::ReadWaveFile(dir / r.name);
    EXPECT_EQ(file.error, r.error) << r.name;
    // A refused file yields no samples.
    EXPECT_EQ(file.samples, "") << r.name;
  }
}

}  // namespace
}  // namespace quillomat::platform
