#pragma once
// A stand-in "uxtheme.dll" for tests: it records every call and can refuse the library, one of
// its functions or a theme class. Drawing paints nothing; OpenThemeData gives a handle per call.

#include <string>
#include <vector>

#include "platform/vcl/UxTheme.h"

struct UxThemeCall {
  std::string function;    // "OpenThemeData", "DrawThemeBackground"...
  std::u16string text;     // the class list or the drawn text
  int part = 0;
  int state = 0;
  RECT rect{};
  DWORD flags = 0;
  HTHEME theme = nullptr;
  HDC dc = nullptr;
  HWND window = nullptr;
};

class UxThemeRecorder {
 public:
  // Registers itself as "uxtheme.dll"; the destructor unregisters it. One at a time.
  UxThemeRecorder();
  ~UxThemeRecorder();
  UxThemeRecorder(const UxThemeRecorder&) = delete;
  UxThemeRecorder& operator=(const UxThemeRecorder&) = delete;

  // The library cannot be loaded.
  void RefuseLibrary(bool refuse);
  // GetProcAddress does not find this function.
  void RefuseFunction(const std::string& name);
  // OpenThemeData gives null for this class (compared without case).
  void RefuseClass(const std::u16string& className);
  // IsThemeActive and IsAppThemed answer this.
  void SetActive(bool active);
  // Parts that IsThemeBackgroundPartiallyTransparent reports.
  void SetPartiallyTransparent(bool transparent);
  // The size GetThemePartSize answers.
  void SetPartSize(SIZE size);
  // GetVersionExA reports this Windows major version (minor 0) until the recorder is destroyed.
  void ReportWindowsVersion(int major);

  const std::vector<UxThemeCall>& Calls() const { return calls_; }
  int Count(const std::string& function) const;
  // Handles opened and not yet closed.
  int OpenHandles() const { return open_; }
  void ClearCalls() { calls_.clear(); }

 private:
  void Register();
  friend struct UxThemeRecorderAccess;
  std::vector<UxThemeCall> calls_;
  std::vector<std::string> refusedFunctions_;
  std::vector<std::u16string> refusedClasses_;
  bool refuseLibrary_ = false;
  bool active_ = true;
  bool partiallyTransparent_ = false;
  SIZE partSize_{13, 13};
  int open_ = 0;
  bool reportsVersion_ = false;
};
