/*
 * Puts fake theme functions in the module table under the name uxtheme.dll and notes each call
 * made to them. The fakes are plain static functions without an object, so they find the living
 * recorder through one global pointer, which the constructor sets and the destructor clears. Each
 * fake first appends a UxThemeCall, then fills in its arguments and answers from the recorder's
 * settings. Refusing the library or a function rebuilds the registered table, while the other
 * settings are read at the moment of each call.
 */
#include "platform/vcl/UxThemeRecorder.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/win/Modules.h"
#include "platform/win/VersionInfo.h"

namespace {

constexpr char16_t kModuleName[] = u"uxtheme.dll";
constexpr HRESULT kOk = 0, kFail = static_cast<HRESULT>(0x80004005);
// Set for the lifetime of one recorder. The fakes use it without a null check, so they may run
// only while a recorder exists.
UxThemeRecorder* current = nullptr;
// Counts up across recorders and is not reset, so a handle from an earlier recorder is not given
// out again. The values are mere numbers and must not be dereferenced.
std::uintptr_t nextHandle = 0x1000;

// Folds A to Z only; other letters keep their case.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// A negative length means the text ends at its null character, the convention DrawThemeText uses
// for -1. Otherwise exactly length characters are taken. Null gives an empty string.
std::u16string Text(LPCWSTR text, int length = -1) {
  if (!text) return {};
  const auto* chars = reinterpret_cast<const char16_t*>(text);
  return length < 0 ? std::u16string(chars) : std::u16string(chars, static_cast<std::size_t>(length));
}

}  // namespace

// The functions reach the recorder through this friend.
struct UxThemeRecorderAccess {
  // The reference points into the calls_ vector, so it holds only until the next call is recorded
  // or the calls are cleared. Each fake fills it in at once.
  static UxThemeCall& Record(const char* function) {
    UxThemeCall& call = current->calls_.emplace_back();
    call.function = function;
    return call;
  }

  static HTHEME OpenThemeData(HWND window, LPCWSTR classList) {
    UxThemeCall& call = Record("OpenThemeData");
    call.window = window;
    call.text = Text(classList);
    const auto& refused = current->refusedClasses_;
    // A refused open stays in the record with its text and a null theme, and does not count as an
    // open handle.
    if (std::find(refused.begin(), refused.end(), Lower(call.text)) != refused.end()) return nullptr;
    ++current->open_;
    return call.theme = reinterpret_cast<HTHEME>(nextHandle++);
  }
  static HRESULT CloseThemeData(HTHEME theme) {
    // Recorded before the null check, so closing a null theme shows up among the calls but leaves
    // the open count as it was.
    Record("CloseThemeData").theme = theme;
    if (!theme) return kFail;
    --current->open_;
    return kOk;
  }
  static HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT*) {
    UxThemeCall& call = Record("DrawThemeBackground");
    call.theme = theme, call.dc = dc, call.part = part, call.state = state;
    if (rect) call.rect = *rect;
    return kOk;
  }
  static HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags,
                               DWORD, const RECT* rect) {
    UxThemeCall& call = Record("DrawThemeText");
    call.theme = theme, call.dc = dc, call.part = part, call.state = state, call.flags = flags;
    call.text = Text(text, length);
    if (rect) call.rect = *rect;
    return kOk;
  }
  static HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect) {
    UxThemeCall& call = Record("DrawThemeParentBackground");
    call.window = window, call.dc = dc;
    if (rect) call.rect = *rect;
    return kOk;
  }
  static BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) {
    UxThemeCall& call = Record("IsThemeBackgroundPartiallyTransparent");
    call.theme = theme, call.part = part, call.state = state;
    return current->partiallyTransparent_;
  }
  static HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT*, THEMESIZE, SIZE* size) {
    UxThemeCall& call = Record("GetThemePartSize");
    call.theme = theme, call.dc = dc, call.part = part, call.state = state;
    if (size) *size = current->partSize_;
    return kOk;
  }
  static BOOL IsThemeActive() {
    Record("IsThemeActive");
    return current->active_;
  }
  static BOOL IsAppThemed() {
    Record("IsAppThemed");
    return current->active_;
  }
  static HRESULT GetThemeFont(HTHEME theme, HDC dc, int part, int state, int property, LOGFONTW* font) {
    UxThemeCall& call = Record("GetThemeFont");
    // UxThemeCall has no field for a property, so the property number is kept in flags.
    call.theme = theme, call.dc = dc, call.part = part, call.state = state, call.flags = static_cast<DWORD>(property);
    if (!font) return kFail;
    *font = LOGFONTW{};
    font->lfHeight = -12;
    font->lfWeight = FW_BOLD;
    const char16_t face[] = u"Recorded Face";
    // std::end lies past the terminating null, so 14 characters are copied: the 13 of the name and
    // the null. lfFaceName has room for 32.
    std::copy(std::begin(face), std::end(face), reinterpret_cast<char16_t*>(font->lfFaceName));
    return kOk;
  }
  static HRESULT GetThemeEnumValue(HTHEME theme, int part, int state, int, int* value) {
    UxThemeCall& call = Record("GetThemeEnumValue");
    call.theme = theme, call.part = part, call.state = state;
    if (value) *value = 0;
    return kOk;
  }
};

UxThemeRecorder::UxThemeRecorder() {
  // Set before the functions are registered, so that no fake can be looked up while there is no
  // recorder behind it.
  current = this;
  Register();
}

UxThemeRecorder::~UxThemeRecorder() {
  // The table entry goes first and the pointer after it, the reverse of the constructor, so that
  // no new lookup finds a fake without a recorder.
  UnregisterModuleFunctions(kModuleName);
  current = nullptr;
  if (reportsVersion_) SetReportedWindowsVersion(0, 0);
  // Comes last, when the fakes are no longer registered, so the theme layer does not pick them up
  // again.
  if (UxThemeInstalled()) InstallUxTheme();
}

// Builds the table from scratch each time, which lets the refusal methods call it repeatedly. A
// function pointer that a caller fetched earlier stays as it is; the new table matters for later
// lookups.
void UxThemeRecorder::Register() {
  using A = UxThemeRecorderAccess;
  const std::map<std::string, FARPROC> all = {
      {"OpenThemeData", reinterpret_cast<FARPROC>(&A::OpenThemeData)},
      {"CloseThemeData", reinterpret_cast<FARPROC>(&A::CloseThemeData)},
      {"DrawThemeBackground", reinterpret_cast<FARPROC>(&A::DrawThemeBackground)},
      {"DrawThemeText", reinterpret_cast<FARPROC>(&A::DrawThemeText)},
      {"DrawThemeParentBackground", reinterpret_cast<FARPROC>(&A::DrawThemeParentBackground)},
      {"IsThemeBackgroundPartiallyTransparent", reinterpret_cast<FARPROC>(&A::IsThemeBackgroundPartiallyTransparent)},
      {"GetThemePartSize", reinterpret_cast<FARPROC>(&A::GetThemePartSize)},
      {"IsThemeActive", reinterpret_cast<FARPROC>(&A::IsThemeActive)},
      {"IsAppThemed", reinterpret_cast<FARPROC>(&A::IsAppThemed)},
      {"GetThemeFont", reinterpret_cast<FARPROC>(&A::GetThemeFont)},
      {"GetThemeEnumValue", reinterpret_cast<FARPROC>(&A::GetThemeEnumValue)},
  };
  if (refuseLibrary_) {
    UnregisterModuleFunctions(kModuleName);
    return;
  }
  std::map<std::string, FARPROC> offered;
  for (const auto& [name, function] : all)
    if (std::find(refusedFunctions_.begin(), refusedFunctions_.end(), name) == refusedFunctions_.end())
      offered.emplace(name, function);
  RegisterModuleFunctions(kModuleName, std::move(offered));
}

// Passing false registers the functions again, still without those refused one by one.
void UxThemeRecorder::RefuseLibrary(bool refuse) {
  refuseLibrary_ = refuse;
  Register();
}

void UxThemeRecorder::RefuseFunction(const std::string& name) {
  refusedFunctions_.push_back(name);
  Register();
}

// Stored in lower case because OpenThemeData lowers its class list before comparing. The whole
// list must match: refusing "button" refuses "BUTTON" but not "Button;Edit".
void UxThemeRecorder::RefuseClass(const std::u16string& className) { refusedClasses_.push_back(Lower(className)); }
void UxThemeRecorder::SetActive(bool active) { active_ = active; }
void UxThemeRecorder::SetPartiallyTransparent(bool transparent) { partiallyTransparent_ = transparent; }
void UxThemeRecorder::SetPartSize(SIZE size) { partSize_ = size; }

void UxThemeRecorder::ReportWindowsVersion(int major) {
  SetReportedWindowsVersion(static_cast<DWORD>(major), 0);
  reportsVersion_ = true;
}

int UxThemeRecorder::Count(const std::string& function) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                        [&](const UxThemeCall& call) { return call.function == function; }));
}
