// The capture options as the dialogs show and store them, and "Capture Complete"'s list,
// second window and "&Ok".

#include "capture/capture_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_message_boxes.h"

namespace quillomat::capture {
namespace {

using platform::MessageResult;

TEST(CaptureOptions, EnablingFollowsTheBoxes) {
  struct Case {
    bool keys, mouse, relative_to_screen, time;
    OptionEnabling expected;
  };
  // In every row the first and last flags copy Keys and Time and the second copies Mouse; the
  // third is set only when Mouse is on and Screen is off, which rows one and two show by differing
  // only there.
  const Case cases[] = {
      {true, true, true, true, {true, true, false, true}},
      {true, true, false, true, {true, true, true, true}},
      {false, true, false, false, {false, true, true, false}},
      // Without Mouse neither Screen/Window nor Window Size, whatever the choice.
      {true, false, false, true, {true, false, false, true}},
      {false, false, true, false, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    CaptureOptions o;
    o.keys = c.keys;
    o.mouse = c.mouse;
    o.relative_to_screen = c.relative_to_screen;
    o.time = c.time;
    // Booleans stream as 0/1, so a failing row is named like 1101.
    SCOPED_TRACE(testing::Message() << c.keys << c.mouse << c.relative_to_screen << c.time);
    EXPECT_EQ(EnablingFor(o), c.expected);
  }
}

TEST(CaptureDefaults, OkStoresAllNineAndWritesTheSettings) {
  startup::SettingsRecord settings;
  int saves = 0;
  // The save callback counts its calls and reports success.
  TCaptureDefaults dialog(settings, [&] { return ++saves > 0; });
  // Fresh settings show as the default options.
  EXPECT_EQ(dialog.FormShow(), CaptureOptions{});

  // Every option the other way from its default.
  const CaptureOptions changed{false, false, false, false, false, false, 4, false, false};
  // nullopt means accepted, and the settings were written once, through the callback.
  EXPECT_EQ(dialog.OkButtonClick(changed), std::nullopt);
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(settings.capture_keys || settings.capture_double_alt || settings.capture_mouse ||
               settings.capture_relative_to_screen || settings.capture_window_size ||
               settings.capture_time || settings.capture_prompt || settings.capture_global);
  EXPECT_EQ(settings.capture_speed, 4);
  EXPECT_EQ(dialog.FormShow(), changed);

  // Speeds 1 to 3 are stored as given.
  for (int speed : {1, 2, 3}) {
    CaptureOptions o = changed;
    o.speed = speed;
    dialog.OkButtonClick(o);
    EXPECT_EQ(settings.capture_speed, speed);
  }
  // A stored speed that no button stands for is shown, and stored again, as actual speed.
  settings.capture_speed = 7;
  EXPECT_EQ(dialog.FormShow().speed, 1);
}

TEST(CaptureDefaults, AFailedWriteIsARefusalAndKeepsTheOptions) {
  startup::SettingsRecord settings;
  TCaptureDefaults dialog(
      settings, [] { return false; }, "/cfg/QUILX.INI");
  CaptureOptions o;
  o.mouse = false;
  const auto refusal = dialog.OkButtonClick(o);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->title, "Error");
  EXPECT_EQ(refusal->text, "The settings could not be saved to /cfg/QUILX.INI.");
  // The record already holds the new options although the write failed; only the refusal reports
  // the failure.
  EXPECT_FALSE(settings.capture_mouse);
}

// "Capture Complete" over an index with a few macros.
class CapCompleteTest : public testing::Test {
 protected:
  // SetUp rebuilds the index and the record from scratch, so a test can call it again to start
  // over.
  void SetUp() override {
    index_ = store::SharedIndex();
    record_ = store::MacroRecord();
    Add(store::kScopeGlobal, 0);     // Ctrl+A
    Add(store::kScopeWindow, 1);     // Ctrl+B, window-specific
    Add(store::kScopeWindow, 1);     // Ctrl+B again
    Add(store::kScopePopupMenu, 2);  // Ctrl+C
    Add(store::kScopeSystem, 263);   // Ctrl+Alt+Shift+X
    Add(store::kScopeGlobal, 557);   // Win+D
    // A Trigword macro, whose activation is the Trigword marker rather than a hot-key number.
    Add(store::kScopeGlobal, store::kTrigwordMacro);
    record_.nickname.Set("Capture");
    record_.trigword.Set("capture");
    record_.activation.Set(store::kTrigwordMacro);
    record_.scope.Set(store::kScopeGlobal);
    // Set here so the scope test can check it is still 1 after Ok.
    record_.top_most_only = 1;
  }

  void Add(uint16_t scope, uint16_t activation) {
    store::MacroRecord r;
    r.scope.Set(scope);
    r.activation.Set(activation);
    r.active = 1;
    // Items are numbered from 1: the count grows first, and the item is then written at the new
    // count.
    index_.SetCount(index_.Count() + 1);
    index_.SetItem(index_.Count(), r);
  }

  TCapComplete Dialog() {
    // Each call builds a new dialog over the same index, settings and record, so what one Ok
    // stores is seen by the next dialog.
    return TCapComplete(index_, settings_, record_, "EDITOR", second_window_);
  }

  // Ok as the view does it: the reserved-key question goes to the message boxes first.
  std::optional<FormRefusal> Ok(TCapComplete& dialog, const CapCompleteControls& c) {
    bool accepted = true;
    // Any answer but No, Yes included, counts as accepted; with no question, Ok goes straight
    // through.
    if (const auto q = dialog.OkQuestion(c)) {
      accepted =
          boxes_.Show(q->title, q->text, platform::MessageButtons::kYesNo) != MessageResult::kNo;
    }
    return dialog.OkButtonClick(c, accepted);
  }

  store::SharedIndex index_;
  startup::SettingsRecord settings_;
  store::MacroRecord record_;
  sim::SimHookLibrary hooks_;
  // 0x77 is the window id the focus test expects to find in the hooks' shared block.
  activation::SecondWindow second_window_{index_, hooks_, 0x77};
  sim::SimMessageBoxes boxes_;
};

TEST_F(CapCompleteTest, LinesCountTheMacrosOfEachHotKey) {
  const std::vector<HotKeyLine> lines = Dialog().Lines();
  // 720 lines, one per hot key; index 0 is Ctrl+A, the key of activation 0.
  ASSERT_EQ(lines.size(), 720u);
  EXPECT_EQ(lines[0].Text(), "Ctrl+A  (1 macro in use)");
  // Two window macros on Ctrl+B give the plural; a key with no macro reads Not in Use.
  EXPECT_EQ(lines[1].Text(), "Ctrl+B  (2 macros in use)");
  EXPECT_EQ(lines[3], (HotKeyLine{"Ctrl+D", "Not in Use"}));
  EXPECT_EQ(lines[719].name, "Shift+Alt+MMouse");
}

TEST_F(CapCompleteTest, OkChecksInOrder) {
  struct Case {
    const char* what;
    CapCompleteControls controls;
    std::vector<MessageResult> answers;  // to the reserved-key question
    const char* refusal;                 // nullptr: accepted; "": already told
    const char* field;
    // How many reserved-key questions the boxes must have shown.
    size_t questions;
  };
  const auto hot = [](int key, bool global) {
    CapCompleteControls c;
    c.hot_key = key;
    c.global = global;
    c.trigword = "";  // an empty Trigword does not matter for a hot key
    return c;
  };
  const auto word = [](const char* name) {
    CapCompleteControls c;
    c.hot_keys = false;
    c.trigword = name;
    c.hot_key = 0;  // a selected line does not matter for a Trigword
    return c;
  };
  // Global is refused on a key used by a global, popup or system macro but allowed over a window
  // macro's key, and a program-scoped key may share a global's. ' tw ' passes because its outer
  // blanks are trimmed before the blank check.
  const Case cases[] = {
      {"nothing selected", hot(-1, true), {}, kNoHotKeySelected, kHotKeyField, 0},
      {"global on a global key", hot(0, true), {}, kGlobalHotKeyInUse, kHotKeyField, 0},
      {"global on a popup key", hot(2, true), {}, kGlobalHotKeyInUse, kHotKeyField, 0},
      {"global on a system key", hot(263, true), {}, kGlobalHotKeyInUse, kHotKeyField, 0},
      // The in-use refusal comes before the reserved-key question.
      {"global on a reserved global key", hot(557, true), {}, kGlobalHotKeyInUse, kHotKeyField, 0},
      {"global on a window macro's key", hot(1, true), {}, nullptr, "", 0},
      {"program on a global key", hot(0, false), {}, nullptr, "", 0},
      {"reserved key refused", hot(557, false), {MessageResult::kNo}, "", kHotKeyField, 1},
      {"reserved key accepted", hot(557, false), {MessageResult::kYes}, nullptr, "", 1},
      {"empty Trigword", word("   "), {}, kNoTrigwordName, kTrigwordField, 0},
      {"Trigword with a blank inside", word("a b"), {}, kInvalidTrigwordName, kTrigwordField, 0},
      {"Trigword", word(" tw "), {}, nullptr, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rerunning SetUp and resetting the boxes makes each case start from the same index, record
    // and answer queue.
    SetUp();
    boxes_ = sim::SimMessageBoxes();
    for (MessageResult a : c.answers) boxes_.Answer(a);
    const store::MacroRecord before = record_;
    TCapComplete dialog = Dialog();
    const auto refusal = Ok(dialog, c.controls);
    EXPECT_EQ(boxes_.shown().size(), c.questions);
    if (c.refusal) {
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(refusal->text, c.refusal);
      EXPECT_EQ(refusal->field, c.field);
      EXPECT_FALSE(dialog.accepted());
      // A refusal leaves the record unchanged, byte for byte.
      EXPECT_EQ(std::memcmp(&before, &record_, sizeof before), 0) << "the record changed";
    } else {
      EXPECT_EQ(refusal, std::nullopt);
      EXPECT_TRUE(dialog.accepted());
    }
  }
}

TEST_F(CapCompleteTest, OkStoresActivationNicknameAndScope) {
  // The form starts as global because the record's scope is global.
  CapCompleteControls c = Dialog().FormShow();
  EXPECT_TRUE(c.hot_keys);
  EXPECT_TRUE(c.global);
  c.hot_key = 4;  // Ctrl+E
  c.global = false;
  c.nickname = "  Signature  ";
  EXPECT_EQ(Dialog().OkButtonClick(c), std::nullopt);
  EXPECT_EQ(record_.activation.Get(), 4);
  // The nickname is stored trimmed.
  EXPECT_EQ(record_.nickname.Get(), "Signature");
  EXPECT_EQ(record_.scope.Get(), store::kScopeProgram);
  // A macro that is not global gets program scope, named after the program passed to the dialog.
  EXPECT_EQ(record_.scope_name.Get(), "EDITOR");
  // Ok leaves top_most_only as SetUp set it.
  EXPECT_EQ(record_.top_most_only, 1);

  SetUp();
  c = Dialog().FormShow();
  c.hot_keys = false;
  // ' sig12345678 ' trims to 11 characters, and cutting it to 10 drops the final 8.
  c.trigword = " sig12345678 ";  // cut to 10
  EXPECT_EQ(Dialog().OkButtonClick(c), std::nullopt);
  EXPECT_EQ(record_.activation.Get(), store::kTrigwordMacro);
  EXPECT_EQ(record_.trigword.Get(), "sig1234567");
  // Global is still on from FormShow, so the scope stays global.
  EXPECT_EQ(record_.scope.Get(), store::kScopeGlobal);
}

TEST_F(CapCompleteTest, TheEntryFieldHoldsTheSecondWindowWhileFocused) {
  std::vector<int> shown;
  {
    TCapComplete dialog = Dialog();
    dialog.HotKeyFieldFocused([&](int index) { shown.push_back(index); });
    // Focusing the field writes the second window's id into the hooks' shared block and raises its
    // flag.
    EXPECT_EQ(hooks_.Shared().second_window.Get(), 0x77u);
    EXPECT_EQ(hooks_.Shared().second_window_flag, 1);
    // While the field holds the second window, a hot key meant for the dialog reaches the callback
    // with its line index.
    EXPECT_TRUE(second_window_.Deliver({activation::kHotKeyForDialog, 42, 0}));
    EXPECT_EQ(shown, std::vector<int>{42});
    dialog.HotKeyFieldLeft();
    EXPECT_EQ(hooks_.Shared().second_window_flag, 0);
    // After the field is left, the flag is down and index 43 no longer reaches the callback.
    second_window_.Deliver({activation::kHotKeyForDialog, 43, 0});
    EXPECT_EQ(shown, std::vector<int>{42});

    // Closing the dialog with the field focused gives the hot keys back.
    dialog.HotKeyFieldFocused([&](int index) { shown.push_back(index); });
  }
  // The dialog's destructor releases the second window even though the field was still focused.
  EXPECT_EQ(hooks_.Shared().second_window_flag, 0);
  EXPECT_FALSE(second_window_.held());
}

}  // namespace
}  // namespace quillomat::capture
