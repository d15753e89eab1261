#pragma once

// What every dialog's logic hands back to its view instead of showing it: a refusal (the
// dialog stays open and the named control gets the focus) or a Yes/No question whose answer
// the view passes back. The views show them through the message boxes with these exact texts.

#include <string>

namespace quillomat::platform {

struct FormRefusal {
  std::string title;  // "Error"
  std::string text;
  std::string field;  // the object name of the control that gets the focus

  bool operator==(const FormRefusal&) const = default;
};

// A question the user answers Yes or No before the dialog goes on.
struct FormQuestion {
  std::string title;  // "Warning"
  std::string text;

  bool operator==(const FormQuestion&) const = default;
};

// Text typed into an edit box is used without leading and trailing blanks.
std::string Trimmed(const std::string& text);

}  // namespace quillomat::platform
