// One key release in the file dialog's name box in folders of 1,000, 10,000 and 100,000 entries:
// the walk of the viewer's list and the rebuilt completion list shown under the box; against a
// QCompleter over a QStringList of the same names, shown the same way. The typed prefix alternates
// between two letters, each matching one entry in 26, so that neither side answers from the last
// walk.

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "kyt/dialogs/KytFileDialogForm.h"
#include "platform/com/Apartment.h"
#include "platform/shell/ShellLink.h"
#include "platform/vcl/Application.h"
#include "platform/win/WinStrings.h"

namespace {

// "<letter>entry <n>" for n below count, the letter cycling a to z; one in ten a folder.
std::string EntryName(int n) {
  return std::string(1, static_cast<char>('a' + n % 26)) + "entry " + std::to_string(n);
}

class Folders {
 public:
  ~Folders() {
    for (const auto& [count, path] : made_) std::filesystem::remove_all(path);
  }
  const std::string& Of(int count) {
    std::string& path = made_[count];
    if (!path.empty()) return path;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorb-completion-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    for (int n = 0; n < count; ++n) {
      const std::string name = path + "/" + EntryName(n);
      if (n % 10 == 0)
        std::filesystem::create_directory(name);
      else
        std::ofstream(name + ".txt");
    }
    return path;
  }

 private:
  std::map<int, std::string> made_;
};

Folders& Entries() {
  static Folders folders;
  return folders;
}

// A file dialog window listing the folder of `count` entries, kept for the run and never freed:
// the windows would outlive the application that the main's end takes down.
TfrmFileDialog* WindowOn(int count) {
  static auto* windows = new std::map<int, std::unique_ptr<TfrmFileDialog>>;
  std::unique_ptr<TfrmFileDialog>& window = (*windows)[count];
  if (window) return window.get();
  static const bool registered = [] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return SUCCEEDED(RegisterShellClasses());
  }();
  (void)registered;
  window = std::make_unique<TfrmFileDialog>(nullptr);
  window->fwViewer->SetPath(Utf8ToString(Entries().Of(count)));
  window->Show();
  Application->ProcessMessages();
  return window.get();
}

const char16_t* const kPrefixes[2] = {u"q", u"r"};

void BM_KytNameBoxKeyRelease(benchmark::State& state) {
  TfrmFileDialog* window = WindowOn(static_cast<int>(state.range(0)));
  int turn = 0;
  for (auto _ : state) {
    window->cmbName->SetText(kPrefixes[turn++ & 1]);
    window->UpdateNamePopup(false);
    Application->ProcessMessages();
  }
  state.counters["listed"] = window->fwViewer->ListView()->Items()->Count();
  state.counters["shown"] = window->FNamePopup->GetItems()->Count();
  window->FNamePopup->Hide();
}

void BM_QCompleterPrefix(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  QStringList names;
  for (int n = 0; n < count; ++n)
    names << QString::fromStdString(EntryName(n) + (n % 10 == 0 ? "" : ".txt"));
  QLineEdit edit;
  edit.resize(255, 23);
  edit.show();
  QCompleter completer(names);
  completer.setCaseSensitivity(Qt::CaseInsensitive);
  completer.setWidget(&edit);
  int turn = 0;
  for (auto _ : state) {
    completer.setCompletionPrefix(turn++ & 1 ? "r" : "q");
    completer.complete();
    QApplication::processEvents();
  }
  state.counters["listed"] = count;
  state.counters["shown"] = completer.completionCount();
  completer.popup()->hide();
}

}  // namespace

BENCHMARK(BM_KytNameBoxKeyRelease)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QCompleterPrefix)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
