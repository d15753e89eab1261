#pragma once

// Running the built qlx from a test, with its output kept in a temporary directory.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "macro_file_test_util.h"

// Its own namespace, so that argument-dependent lookup on TempDir does not find Qlx() and a
// test can define a Qlx() of its own.
namespace quillomat::qlx_test {

using testutil::Bytes;
using testutil::ReadBytes;
using testutil::TempDir;

struct QlxResult {
  int code = -1;  // the exit code, or -1 when qlx did not exit
  std::string out, err;
};

// A word for the shell, in single quotes.
inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs "qlx ARGS" through the shell, so args is shell text; env ("NAME=VALUE ...") goes before
// the command. Standard output and error are written to files in dir and read back whole.
inline QlxResult Qlx(const TempDir& dir, const std::string& args, const std::string& env = "") {
  const std::string out = dir / "stdout", err = dir / "stderr";
  const int status = std::system(
      (env + Quote(QLX_PATH) + " " + args + " >" + Quote(out) + " 2>" + Quote(err)).c_str());
  QlxResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const Bytes o = ReadBytes(out), e = ReadBytes(err);
  r.out.assign(o.begin(), o.end());
  r.err.assign(e.begin(), e.end());
  return r;
}

// qlx with its settings and program folders inside dir, so no user's settings are read.
inline QlxResult QlxInOwnFolders(const TempDir& dir, const std::string& args) {
  return Qlx(
      dir, args,
      "XDG_CONFIG_HOME=" + Quote(dir / "config") + " QUILLOMAT_HOME=" + Quote(dir / "home") + " ");
}

}  // namespace quillomat::qlx_test
