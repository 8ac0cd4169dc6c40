/*
 * Keeps a queue of scripted dialog answers and a log of dialogs asked about; AskScript logs before
 * it looks at the queue, so a dialog that finds no answer and shows itself is logged too.
 */
#include "platform/vcl/DialogScript.h"

#include <deque>
#include <utility>

namespace {

struct Script {
  std::deque<DialogAnswer> answers;
  std::vector<ShownDialog> shown;
};

Script& TheScript() {
  static Script script;
  return script;
}

}  // namespace

std::optional<DialogAnswer> AskScript(const String& kind, const String& caption, const String& text) {
  Script& script = TheScript();
  script.shown.push_back({kind, caption, text});
  if (script.answers.empty()) return std::nullopt;
  DialogAnswer answer = script.answers.front();
  script.answers.pop_front();
  return answer;
}

void QueueDialogAnswer(const DialogAnswer& answer) { TheScript().answers.push_back(answer); }

std::vector<ShownDialog> TakeShownDialogs() { return std::exchange(TheScript().shown, {}); }
