#pragma once
// Test hooks of the forms and services.
//
// Dialogs: while answers are queued, every message box, standard dialog or page setup takes the
// next one instead of showing itself, so tests never wait for a person. Every dialog asked for
// is recorded.

#include <vector>

#include "platform/win/Windows.h"

struct DialogAnswer {
  int result = 1;             // message boxes: the ID* or mr*; Execute and page setup: non-zero accepts
  std::vector<String> files;  // file dialogs: the chosen paths
  int filterIndex = 0;        // file dialogs: the chosen filter (1-based); 0 keeps it
  std::int32_t color = 0;     // colour dialog: the chosen TColor
};

struct ShownDialog {
  String kind;  // "MessageBox", "MessageDlg", "Open", "Save", "Color", "PageSetup"
  String caption;
  String text;
};

void QueueDialogAnswer(const DialogAnswer& answer);
std::vector<ShownDialog> TakeShownDialogs();
