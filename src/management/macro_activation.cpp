/*
 * Implements the Add Macro and Copy/Move dialogs as form logic that fills the caller's working
 * MacroRecord, plus helpers that name a macro and renumber popup menus when one is removed. At
 * construction each dialog records which catalogue hot keys are held by macros of certain scopes.
 * Checks run in a fixed order: RefusalBeforeQuestion, then the CheckBad question, then the write.
 * The view first calls Question or OkQuestion, asks the user, and passes the answer to ButtonClick
 * or OkButtonClick. A declined question comes back as a refusal with the warning title and no
 * text.
 */
#include "management/macro_activation.h"

#include <algorithm>

#include "activation/scheduler.h"
#include "activation/trigwords.h"
#include "capture/capture_dialogs.h"
#include "platform/message_boxes.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {

namespace {

using platform::FormRefusal;

// The field names the control the error concerns; it is empty when no control is meant.
FormRefusal Error(const std::string& text, const std::string& field = "") {
  return {platform::kErrorTitle, text, field};
}

// Valid catalogue indices run from 0 to kCatalogueSize - 1, and -1 means nothing is selected.
bool IsHotKey(int index) { return index >= 0 && index < store::kCatalogueSize; }

}  // namespace

// --- "Add Macro" ------------------------------------------------------------------------------

AddLayout AddLayoutFor(AddKind kind) {
  switch (kind) {
    case AddKind::kHotKeys:
      return {419, true, false, "&Enter Directly", true, true};
    case AddKind::kTrigwords:
      return {160, false, true, "&Enter Directly", true, true};
    case AddKind::kTimed:
      return {129, false, false, "&Enter Directly", false, true};
    case AddKind::kPopupMenu:
      break;
  }
  return {419, true, false, "&Build Menu", false, false};
}

TAddNewHotKey::TAddNewHotKey(const store::SharedIndex& index, store::MacroRecord& record,
                             activation::SecondWindow& second_window, int new_number)
    : index_(index), record_(record), field_(second_window), new_number_(new_number) {
  // Looked up by catalogue index. Every lookup below comes after IsHotKey has accepted that index.
  held_globally_ = activation::HotKeysHeldBy(
      index, {store::kScopeGlobal, store::kScopePopupMenu, store::kScopeSystem});
  // Index numbers run from 1 to Count(). only_system_ stays true when the index is empty or every
  // macro has SYSTEM scope.
  for (int n = 1; n <= index.Count(); ++n) {
    if (index.Scope(n) != store::kScopeSystem) only_system_ = false;
  }
}

std::optional<FormRefusal> TAddNewHotKey::RefusalBeforeQuestion(AddButton button,
                                                                const AddControls& c) const {
  const AddLayout layout = AddLayoutFor(c.kind);
  // A button that the kind disables does nothing.
  if ((button == AddButton::kCapture && !layout.capture_enabled) ||
      (button == AddButton::kScripting && !layout.scripting_enabled)) {
    // Returned before any other check, with no title or text.
    return FormRefusal{};
  }
  const bool menu = c.kind == AddKind::kPopupMenu;
  // Checked before the hot key, so an index of only SYSTEM macros reports this first, even when no
  // key is selected.
  if (menu && only_system_) return Error(kOnlySystemMacros);
  if (layout.hot_key_part && !IsHotKey(c.hot_key)) {
    return Error(capture::kNoHotKeySelected, capture::kHotKeyField);
  }
  // The index is in range here: the popup layout has hot_key_part set, so the IsHotKey check just
  // above has already passed.
  if (menu && held_globally_[static_cast<size_t>(c.hot_key)]) {
    return Error(kMenuHotKeyTaken, capture::kHotKeyField);
  }
  return std::nullopt;
}

std::optional<platform::FormQuestion> TAddNewHotKey::Question(AddButton button,
                                                              const AddControls& c) const {
  // There is no question for kinds without a hot key, nor when a check would refuse anyway, so the
  // user is never asked before an error.
  if (!AddLayoutFor(c.kind).hot_key_part || RefusalBeforeQuestion(button, c)) return std::nullopt;
  return store::CheckBad(c.hot_key);
}

std::optional<FormRefusal> TAddNewHotKey::ButtonClick(AddButton button, const AddControls& c,
                                                      bool question_accepted) {
  if (auto refusal = RefusalBeforeQuestion(button, c)) return refusal;
  // The question is recomputed here. If the user declined it, the result is a warning-titled
  // refusal with empty text that points at the hot-key field.
  if (!question_accepted && Question(button, c)) {
    return FormRefusal{platform::kWarningTitle, "", capture::kHotKeyField};
  }
  // The input is trimmed, then cut to kMaxTrigword (10) characters. An all-blank entry is refused
  // only for the Trigword kind.
  const std::string trigword = platform::Trimmed(c.trigword).substr(0, kMaxTrigword);
  if (c.kind == AddKind::kTrigwords && trigword.empty()) {
    return Error(capture::kNoTrigwordName, capture::kTrigwordField);
  }

  AddRequest request;
  // The Direct button maps to kDirect; for the popup kind, kMenuBuilder replaces whatever button
  // was pressed.
  request.editor = button == AddButton::kScripting ? AddEditor::kScript
                   : button == AddButton::kCapture ? AddEditor::kCapture
                                                   : AddEditor::kDirect;
  switch (c.kind) {
    case AddKind::kTimed:
      record_.activation.Set(store::kTimedMacro);
      request.kind = EditorKind::kTimed;
      break;
    case AddKind::kTrigwords:
      record_.activation.Set(store::kTrigwordMacro);
      record_.trigword.Set(trigword);
      request.kind = EditorKind::kTrigword;
      // Only the capture editor gets the "Trigword: " prefix; e.g. "abc" becomes "Trigword: abc",
      // while other editors get "abc".
      request.heading = request.editor == AddEditor::kCapture ? "Trigword: " + trigword : trigword;
      break;
    case AddKind::kHotKeys:
    case AddKind::kPopupMenu:
      record_.activation.Set(static_cast<uint16_t>(c.hot_key));
      request.heading = store::HotKeyName(c.hot_key);
      // Set when a GLOBAL, Popup Menu or SYSTEM macro already holds the key; the editor then
      // refuses GLOBAL scope.
      request.also_global = held_globally_[static_cast<size_t>(c.hot_key)];
      if (c.kind == AddKind::kPopupMenu) request.editor = AddEditor::kMenuBuilder;
      break;
  }
  request_ = request;
  // Reached only on success; every refusal returns before it.
  field_.Left();
  return std::nullopt;
}

// --- "Copy Hot Key" / "Move Hot Key" ----------------------------------------------------------

CopyOrMoveLayout CopyOrMoveLayoutFor(CopyTarget target) {
  switch (target) {
    case CopyTarget::kHotKey:
      // Fields: client height, buttons' top, hot-key part, Trigword part. Timed falls through to
      // the default after the switch.
      return {420, 396, true, false};
    case CopyTarget::kTrigword:
      return {150, 127, false, true};
    case CopyTarget::kTimed:
      break;
  }
  return {122, 99, false, false};
}

std::string CopyOrMoveHeading(bool copy, const store::MacroRecord& record) {
  const std::string verb = copy ? "COPY " : "MOVE ";
  const uint16_t activation = record.activation.Get();
  if (activation == store::kTimedMacro) return verb + "Timed Macro TO";
  if (activation == store::kTrigwordMacro) return verb + record.trigword.Get() + " TO";
  return verb + store::HotKeyName(activation) + " TO";
}

TCopyOrMove::TCopyOrMove(const store::SharedIndex& index, store::MacroRecord& record,
                         activation::SecondWindow& second_window, bool copy, std::string heading,
                         platform::LocalTime today)
    : index_(index),
      record_(record),
      field_(second_window),
      copy_(copy),
      heading_(std::move(heading)),
      today_(today) {
  // Unlike Add Macro, SYSTEM macros are not counted as holding a key.
  held_globally_ = activation::HotKeysHeldBy(index, {store::kScopeGlobal, store::kScopePopupMenu});
}

std::optional<FormRefusal> TCopyOrMove::RefusalBeforeQuestion(const CopyOrMoveControls& c) const {
  // Only the hot-key target has checks before its question; the Trigword and Timed targets are
  // checked in OkButtonClick.
  if (c.target != CopyTarget::kHotKey) return std::nullopt;
  if (!IsHotKey(c.hot_key)) return Error(capture::kNoHotKeySelected, capture::kHotKeyField);
  // A held key blocks the copy or move only when the macro itself has GLOBAL scope.
  if (record_.scope.Get() == store::kScopeGlobal &&
      held_globally_[static_cast<size_t>(c.hot_key)]) {
    return Error(std::string("A \"GLOBAL\" or \"POPUP MENU\" hot key already exists for this "
                             "selection. The \"") +
                     (copy_ ? "COPY" : "MOVE") + "\" did not take place.",
                 capture::kHotKeyField);
  }
  return std::nullopt;
}

std::optional<platform::FormQuestion> TCopyOrMove::OkQuestion(const CopyOrMoveControls& c) const {
  if (c.target != CopyTarget::kHotKey || RefusalBeforeQuestion(c)) return std::nullopt;
  return store::CheckBad(c.hot_key);
}

std::optional<FormRefusal> TCopyOrMove::OkButtonClick(const CopyOrMoveControls& c,
                                                      bool question_accepted) {
  switch (c.target) {
    case CopyTarget::kTimed:
      // A macro that is already timed keeps its schedule. Any other macro first gets the default
      // timer for today.
      if (record_.activation.Get() != store::kTimedMacro) {
        activation::DefaultTimer(record_, today_);
      }
      record_.activation.Set(store::kTimedMacro);
      schedule_wanted_ = true;
      break;
    case CopyTarget::kTrigword: {
      const std::string trigword = platform::Trimmed(c.trigword);
      if (trigword.empty()) return Error(kNoTrigwordWasEntered, capture::kTrigwordField);
      // Every character of the full trimmed text must pass IsTrigwordChar; the cut to 10
      // characters happens after this check.
      if (!std::all_of(trigword.begin(), trigword.end(), activation::IsTrigwordChar)) {
        return Error(capture::kInvalidTrigwordName, capture::kTrigwordField);
      }
      record_.activation.Set(store::kTrigwordMacro);
      record_.trigword.Set(trigword.substr(0, kMaxTrigword));
      break;
    }
    case CopyTarget::kHotKey:
      if (auto refusal = RefusalBeforeQuestion(c)) return refusal;
      if (!question_accepted && OkQuestion(c)) {
        return FormRefusal{platform::kWarningTitle, "", capture::kHotKeyField};
      }
      record_.activation.Set(static_cast<uint16_t>(c.hot_key));
      break;
  }
  // done_ is set only on success, so a refused Ok leaves done() false.
  done_ = true;
  field_.Left();
  return std::nullopt;
}

// --- Removal ----------------------------------------------------------------------------------

std::string RemovalName(const store::MacroRecord& record) {
  const uint16_t activation = record.activation.Get();
  if (activation == store::kTimedMacro) return "Timed Macro";
  if (activation == store::kTrigwordMacro) return record.trigword.Get();
  return store::HotKeyName(activation);
}

std::string RemoveQuestion(const store::MacroRecord& record) {
  // E.g. the Trigword "abc" gives: Are you sure you want to remove the Trigword "abc"?
  const std::string name = "\"" + RemovalName(record) + "\"?";
  if (record.activation.Get() == store::kTrigwordMacro) {
    return "Are you sure you want to remove the Trigword " + name;
  }
  return "Are you sure you want to remove " + name;
}

std::string RemoveFromMenuQuestion(const store::MacroRecord& record) {
  return "This macro is contained in a \"Popup Menu\".  It will be removed from the \"Popup "
         "Menu\".  Are you sure you want to remove \"" +
         RemovalName(record) + "\"?";
}

bool MenuLists(const store::MacroRecord& menu, int n) {
  const auto items = menu.MenuItems();
  return std::find(items.begin(), items.end(), n) != items.end();
}

bool RemoveMenuItem(store::MacroRecord& menu, int n) {
  auto items = menu.MenuItems();
  bool changed = false, removed = false;
  if (auto at = std::find(items.begin(), items.end(), n); at != items.end()) {
    items.erase(at);
    changed = removed = true;
  }
  // Example: items {2,5,7} with n = 5. The 5 is erased and 7 becomes 6, giving {2,6}, so each item
  // still names the same macro once the records above 5 shift down.
  for (uint16_t& item : items) {
    if (item > n) {
      --item;
      changed = true;
    }
  }
  if (changed) menu.SetMenuItems(items);
  // The slot the last item left holds nothing.
  const size_t freed = 2 + 2 * items.size();
  if (removed && freed + 1 < sizeof menu.macro_text)
    menu.macro_text[freed] = menu.macro_text[freed + 1] = 0;
  // True when an item was erased or any item was renumbered.
  return changed;
}

}  // namespace quillomat::management
