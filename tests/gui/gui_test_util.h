#pragma once

// What the gui tests of the dialogs share: a named child that must be there, and a fresh
// folder of files for the tests that browse.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>

namespace quillomat::ui {

// The child of that object name (the field names the dialogs' refusals use); a failure when
// there is none.
template <class T = QWidget>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}
template <class T = QWidget>
T* Child(QWidget& parent, const char* name) {
  return Child<T>(&parent, name);
}

// A folder of its own for each test, removed afterwards; Make puts a small text file in it.
class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillomat-guitest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Make(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << "text\n";
    return path;
  }

  std::string dir_;
};

}  // namespace quillomat::ui
