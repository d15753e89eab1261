// Any bytes as a macro file: the reader and the loader must neither crash nor change a byte
// that was there (a load takes out only the placeholders of captures that never finished, and
// leaves a file that is not a macro file as it is), and the tables must agree with the file.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_event_loop.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_message_boxes.h"
#include "startup/settings.h"
#include "store/macro_file.h"
#include "store/macro_file_io.h"

namespace {

using namespace quillomat;

// Makes one temporary directory per process on the first call, since the static is set only once,
// and every run then rewrites the same file in it; mkdtemp fills in the XXXXXX in place, and a
// failure aborts because there would be no file to test.
const std::string& FilePath() {
  static const std::string path = [] {
    std::string dir = "/tmp/qlx-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) abort();
    return dir + "/fuzz.qlx";
  }();
  return path;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "invariant broken: %s\n", what);
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = FilePath();
  {
    // The stream closes at the end of this block, so every byte is on disk before the reader and
    // the loader open the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const int64_t rec = store::kMacroRecordSize;

  const auto all = store::ReadMacroFileRecords(path);
  Check(all.status == store::ReadStatus::kOk, "a regular file reads");
  // The reader splits the file into whole records and a short tail; for example, a file of 2
  // records plus 5 bytes gives records_in_file 2 and trailing_bytes 5.
  Check(all.records_in_file * rec + all.trailing_bytes == static_cast<int64_t>(size), "sizes");
  Check(all.records.size() == static_cast<size_t>(all.records_in_file), "all records read");
  // With a limit of 2 the reader returns at most two records but still reports how many the whole
  // file holds.
  const auto few = store::ReadMacroFileRecords(path, 2);
  Check(few.records.size() == std::min<size_t>(2, all.records.size()), "limit honoured");
  Check(few.records_in_file == all.records_in_file, "limit keeps the size");

  auto settings = std::make_unique<startup::SettingsRecord>();
  auto index = std::make_unique<store::SharedIndex>();
  sim::SimHookLibrary hooks;
  sim::SimMessageBoxes boxes;
  sim::SimEventLoop loop;
  // The loader works against the simulated hooks, boxes and loop, so the temporary file is the
  // only real thing it touches.
  store::MacroFile file(startup::MacroFileSettingsOf(*settings), *index, hooks, boxes, loop);
  file.LoadMacroFile(path);

  const int count = file.Count();
  Check(count >= 0 && count <= store::kMaxMacros, "count in range");
  Check(hooks.Shared().Count() == count, "count published");
  const std::vector<uint8_t> after = ReadAll(path);
  if (file.LastLoadStatus() == store::LoadStatus::kNotMacroFile) {
    Check(count == 0 && after == std::vector<uint8_t>(data, data + size),
          "a file that is not a macro file is left as it is");
    return 0;
  }
  // The placeholders of captures that never finished are the only records a load takes out.
  std::vector<uint8_t> kept;
  // Builds what the file must hold after a load by walking the input in record-sized steps, for
  // example pieces of rec, rec and 3 for a size of 2*rec+3; a short last piece is always kept, and
  // a whole record is dropped only if it is an unfinished capture among the first kMaxMacros.
  for (size_t at = 0; at < size; at += rec) {
    const size_t n = std::min<size_t>(rec, size - at);
    if (n == static_cast<size_t>(rec) && at / rec < store::kMaxMacros &&
        store::MacroRecord::FromBytes(data + at).IsUnfinishedCapture()) {
      continue;
    }
    kept.insert(kept.end(), data + at, data + at + n);
  }
  // From here on, data and size describe the expected content rather than the raw input.
  data = kept.data();
  size = kept.size();
  // The loader may append to the file but must keep all of the kept bytes at its start.
  Check(after.size() >= size && (size == 0 || std::memcmp(after.data(), data, size) == 0),
        "the loader never changes what the file held");
  // A file with a tail or with more records than the tables take must not grow; otherwise it must
  // hold exactly count records.
  if (all.trailing_bytes > 0 || all.records_in_file > store::kMaxMacros) {
    Check(after.size() == size, "nothing appended to a file that cannot take it");
  } else {
    Check(static_cast<int64_t>(after.size()) == count * rec, "the tables match the file");
  }
  // Macros are numbered from 1, and the index keeps only the first 20 characters of a scope name.
  for (int n = 1; n <= count; ++n) {
    store::MacroRecord r;
    Check(file.ReadMacro(n, r), "every loaded record reads");
    Check(index->Activation(n) == r.activation.Get(), "index entry");
    Check(index->ScopeName(n) == r.scope_name.Get().substr(0, 20), "scope name entry");
  }
  // Deleting macro 1 must leave the old file minus its first record, with the rest moved up.
  if (count > 0) {
    Check(file.DeleteMacro(1), "delete");
    const std::vector<uint8_t> deleted = ReadAll(path);
    Check(deleted.size() + rec == after.size() &&
              std::memcmp(deleted.data(), after.data() + rec, deleted.size()) == 0,
          "delete removes exactly the first record");
  }
  return 0;
}
