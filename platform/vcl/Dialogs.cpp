/*
 * Asks the user a question, or for files or a colour, through a queued answer or a modal Qt
 * dialog. Each dialog calls AskScript first and builds a Qt dialog only when no answer comes back.
 * The two message functions turn their own button and icon codes into a BoxButton list and share
 * RunBox. The file dialog sends scripted and real choices alike through Accept, so both get the
 * same extension handling. The Execute methods call OnShow before they read their fields, so a
 * handler can still change them, and OnClose once the result is stored.
 */
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/vcl/DialogScript.h"
#include "platform/vcl/QtText.h"

namespace {

// Ties a Qt button to the number the caller gets back when it is clicked.
struct BoxButton {
  QMessageBox::StandardButton button;
  int result;
};

// Runs a Qt message box with the given buttons; Escape or the frame's close gives `closeResult`.
int RunBox(const String& caption, const String& text, QMessageBox::Icon icon,
           const std::vector<BoxButton>& buttons, int defaultIndex, int closeResult) {
  QMessageBox box(icon, ToQString(caption), ToQString(text), QMessageBox::NoButton, QApplication::activeWindow());
  for (const BoxButton& b : buttons) box.addButton(b.button);
  // An index beyond the list is ignored and the default is left to Qt: MB_DEFBUTTON3 on a
  // two-button box gives index 2, which matches nothing.
  if (defaultIndex >= 0 && defaultIndex < static_cast<int>(buttons.size()))
    box.setDefaultButton(buttons[defaultIndex].button);
  box.exec();
  // With no button clicked this is NoButton, which no entry holds, so the loop falls through to
  // closeResult.
  auto clicked = box.standardButton(box.clickedButton());
  for (const BoxButton& b : buttons)
    if (b.button == clicked) return b.result;
  return closeResult;
}

// "Pictures|*.jpg;*.png|All|*.*" as Qt's "Pictures (*.jpg *.png)" list.
QStringList NameFilters(const String& filter) {
  QStringList parts = ToQString(filter).split(u'|');
  QStringList filters;
  // Steps over whole pairs; a last description without patterns is dropped, so "A|*.a|B" gives one
  // filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + " (" + parts[i + 1].split(u';').join(u' ') + ")";
  return filters;
}

String WithDefaultExt(const String& path, const String& defaultExt) {
  size_t slash = path.find_last_of(u'/');
  size_t dot = path.find_last_of(u'.');
  // A dot counts only after the last slash: with "txt", "/a.b/c" becomes "/a.b/c.txt", while
  // "/a/c.png" stays as it is.
  bool hasExt = dot != String::npos && (slash == String::npos || dot > slash);
  return hasExt || defaultExt.empty() ? path : path + u"." + defaultExt;
}

}  // namespace

int MessageBoxW(HWND, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  String text = lpText != nullptr ? String(lpText) : String();
  String caption = lpCaption != nullptr ? String(lpCaption) : u"Error";
  if (auto answer = AskScript(u"MessageBox", caption, text)) return answer->result;
  using B = QMessageBox;
  std::vector<BoxButton> buttons;
  int closeResult = IDCANCEL;
  // The low four bits pick the buttons, the next four the icon and the next four the default.
  // 0x134 gives Yes and No, the warning icon and index 1, so No is the default. A set without
  // Cancel needs its own closeResult, and unknown sets fall back to a lone OK.
  switch (uType & 0xF) {
    case MB_OKCANCEL: buttons = {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}}; break;
    case MB_YESNOCANCEL: buttons = {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}}; break;
    case MB_YESNO: buttons = {{B::Yes, IDYES}, {B::No, IDNO}}; closeResult = IDNO; break;
    case MB_RETRYCANCEL: buttons = {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}}; break;
    default: buttons = {{B::Ok, IDOK}}; closeResult = IDOK; break;
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (uType & 0xF0) {
    case MB_ICONHAND: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONASTERISK: icon = QMessageBox::Information; break;
  }
  return RunBox(caption, text, icon, buttons, static_cast<int>((uType >> 8) & 0xF), closeResult);
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  static const String kCaptions[] = {u"Warning", u"Error", u"Information", u"Confirm", String()};
  // DlgType indexes both this table and kIcons, so both must keep the order of TMsgDlgType.
  String caption = kCaptions[DlgType];
  // Filled in before AskScript, so the log holds the caption a user would see.
  if (caption.empty()) caption = FromQString(QApplication::applicationName());
  if (auto answer = AskScript(u"MessageDlg", caption, Msg)) return answer->result;
  using B = QMessageBox;
  const std::pair<TMsgDlgBtn, BoxButton> kButtons[] = {
      {mbYes, {B::Yes, mrYes}},          {mbNo, {B::No, mrNo}},          {mbOK, {B::Ok, mrOk}},
      {mbCancel, {B::Cancel, mrCancel}}, {mbAbort, {B::Abort, mrAbort}}, {mbRetry, {B::Retry, mrRetry}},
      {mbIgnore, {B::Ignore, mrIgnore}}, {mbAll, {B::YesToAll, mrAll}},  {mbNoToAll, {B::NoToAll, mrNoToAll}},
      {mbYesToAll, {B::YesToAll, mrYesToAll}}, {mbHelp, {B::Help, mrNone}},
  };
  std::vector<BoxButton> buttons;
  // Buttons are added in the table's order, not the caller's, and RunBox gets index 0 as default:
  // for mbOKCancel that is OK. Moving a row can therefore change which button Enter presses.
  for (const auto& [kind, button] : kButtons)
    if (Buttons.Contains(kind)) buttons.push_back(button);
  const QMessageBox::Icon kIcons[] = {B::Warning, B::Critical, B::Information, B::Question, B::NoIcon};
  return RunBox(caption, Msg, kIcons[DlgType], buttons, 0, mrCancel);
}

void ShowMessage(const String& Msg) { MessageDlg(Msg, mtCustom, {mbOK}, 0); }

bool TOpenDialog::Execute() {
  if (OnShow) OnShow(this);
  bool accepted = false;
  if (auto answer = AskScript(Saving() ? u"Save" : u"Open", title_, fileName_)) {
    accepted = answer->result != 0;
    // A refused answer leaves the file name, list and filter index as they were.
    if (accepted) Accept(answer->files, answer->filterIndex);
  } else {
    QFileDialog dialog(QApplication::activeWindow(), ToQString(title_));
    dialog.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Saving()                                           ? QFileDialog::AnyFile
                       : options_.Contains(TOpenOption::ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                                          : QFileDialog::ExistingFile);
    // Qt asks before overwriting unless told not to, so the option is needed when the prompt was
    // not requested.
    if (!options_.Contains(TOpenOption::ofOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters = NameFilters(filter_);
    dialog.setNameFilters(filters);
    if (filterIndex_ >= 1 && filterIndex_ <= filters.size()) dialog.selectNameFilter(filters[filterIndex_ - 1]);
    if (!initialDir_.empty()) dialog.setDirectory(ToQString(initialDir_));
    if (!fileName_.empty()) dialog.selectFile(ToQString(fileName_));
    accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
      std::vector<String> chosen;
      for (const QString& file : dialog.selectedFiles()) chosen.push_back(FromQString(file));
      // indexOf gives -1 for a filter not in the list; adding 1 makes that 0, which Accept takes
      // as "keep the old index", and otherwise turns it into the 1-based FilterIndex.
      Accept(chosen, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    }
  }
  if (OnClose) OnClose(this);
  return accepted;
}

void TOpenDialog::Accept(std::vector<String> chosen, int filterIndex) {
  files_.Clear();
  // Open dialogs pass through here as well as save dialogs, so a name without an extension gains
  // the default one in both.
  for (const String& file : chosen) files_.Add(WithDefaultExt(file, defaultExt_));
  if (files_.Count() > 0) fileName_ = files_[0];
  if (filterIndex > 0) filterIndex_ = filterIndex;
}

bool TColorDialog::Execute() {
  if (OnShow) OnShow(this);
  bool accepted = false;
  if (auto answer = AskScript(u"Color", String(), String())) {
    accepted = answer->result != 0;
    if (accepted) color_ = answer->color;
  } else {
    TColor rgb = ColorToRGB(color_);
    // Red sits in the lowest byte: 0xFF8000 splits into red 0, green 0x80 and blue 0xFF. The
    // chosen colour is packed back in the same order below.
    QColorDialog dialog(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF), QApplication::activeWindow());
    accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
      QColor chosen = dialog.selectedColor();
      color_ = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    }
  }
  if (OnClose) OnClose(this);
  return accepted;
}
