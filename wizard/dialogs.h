// The questions and messages the window puts to the user. The program uses
// Qt's dialogs; tests answer through their own implementation.
#ifndef TARVOSE_WIZARD_DIALOGS_H_
#define TARVOSE_WIZARD_DIALOGS_H_

#include <QString>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tarvo {

// One showing of the window's file-open dialog. Only an existing file can
// be chosen. Paths are in the file system's encoding.
struct OpenFileRequest {
  std::string title;
  // Qt form: "Quake 3 level (*.bsp)".
  std::string filter;
  // The folder the dialog opens in; empty for the current folder.
  std::string folder;
  // Proposed in the name field; may be a whole path.
  std::string proposed_name;
  // Added to a name typed without extension.
  std::string default_extension;
};

enum class BeepKind { kInformation, kError };

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The chosen path, or nothing when the user cancels.
  virtual std::optional<std::string> OpenFile(QWidget* parent, const OpenFileRequest& request) = 0;
  // A modal question with the buttons Yes and No; true for Yes. Lines of
  // `text` are separated by "\r".
  virtual bool Confirm(QWidget* parent, const QString& text) = 0;
  // A modal question with one button for each of `answers`, in their
  // order; returns the position of the answer chosen. Esc, and closing the
  // box, choose the last answer.
  virtual int Choose(QWidget* parent, const QString& text, const std::vector<QString>& answers) = 0;
  // A modal error message with an OK button.
  virtual void Error(QWidget* parent, const QString& text) = 0;
  virtual void Beep(BeepKind kind) = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_DIALOGS_H_
