#pragma once

// What every command dialog shares apart from its widgets: the result token and values that a
// successful "&Ok" leaves behind, and the reading and padding of the numbers typed into it.
// Each dialog's logic is a class named after the dialog, driven by a struct of its control
// values; its view (in ui/) copies the values in and out and shows a refusal.

#include <optional>
#include <string>

#include "platform/forms.h"
#include "platform/message_boxes.h"

namespace quillomat::language {

using platform::FormQuestion;
using platform::FormRefusal;
using platform::Trimmed;

// The result of "&Ok": the token (empty until an "&Ok" succeeds, which the callers take as
// "cancelled") and the values that a script line keeps.
template <class Values>
class CommandDialog {
 public:
  const std::string& result_token() const { return result_token_; }
  const Values& result() const { return result_; }
  bool confirmed() const { return !result_token_.empty(); }

 protected:
  void SetResult(std::string token, Values values) {
    result_token_ = std::move(token);
    result_ = std::move(values);
  }

 private:
  std::string result_token_;
  Values result_{};
};

// A refusal titled "Error" with the focus on the named control.
inline FormRefusal DialogError(const char* text, const char* field) {
  return {platform::kErrorTitle, text, field};
}

// A whole number typed into a box (blanks around it ignored, an optional sign, at most 9
// digits); nothing for any other text.
std::optional<int> WholeNumber(const std::string& text);
// A decimal number ("1.5", ".5", "2", an optional sign); nothing for any other text.
std::optional<double> DecimalNumber(const std::string& text);
// The number in plain decimal with zeros put in front up to the width.
std::string ZeroPadded(int value, int width);
// The value with two decimals, with one "0" in front when that gives 4 characters ("01.50").
std::string TwoDecimals(double value);

}  // namespace quillomat::language
