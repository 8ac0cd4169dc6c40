#include "fuzz/kyt_skin_file/SkinnedControls.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BuildPaths.h"
#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytgroupbox.h"
#include "kyt/Kytradiobutton.h"
#include "kyt/Kytskincontainer.h"
#include "kyt/base/SkinFile.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/VclTesting.h"

namespace kytfuzz {

namespace {

// Each element costs a few binds and paints: later records are still read above, not painted.
constexpr std::size_t kMaxElements = 3;
constexpr const char* kBaseNames[] = {"TKytButton", "TKytCheckBox", "TKytRadioButton", "TKytGroupBox",
                                      "TKytAppPerfect"};

std::unique_ptr<TBitmap> Filled(int Width, int Height, TColor Color) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Width, Height);
  bitmap->Canvas()->Brush()->SetColor(Color);
  bitmap->Canvas()->FillRect(Rect(0, 0, Width, Height));
  return bitmap;
}

TImageList* SolidImages(TComponent* Owner, TColor Color) {
  auto* list = new TImageList(Owner);
  list->SetSize(6, 6);
  list->Add(Filled(6, 6, Color).get(), nullptr);
  return list;
}

// The postfix that binds the controls to an element, as the record's name ends.
std::string PostfixBytes(std::size_t Number) { return "#" + std::to_string(Number); }

String Postfix(std::size_t Number) {
  const std::string text = PostfixBytes(Number);
  return String(text.begin(), text.end());
}

// The skin file the container reads: the input's header, then for each element painted a copy of
// its record under each control's name with postfix First + its index, then the input's records
// as they stand (so that links by name still find them).
std::vector<std::uint8_t> RenamedSkin(const std::uint8_t* Skin, const std::vector<RecordSpan>& Records,
                                      std::size_t End, std::size_t First) {
  std::vector<std::uint8_t> file(Skin, Skin + kytskin::kHeaderSize);
  for (std::size_t i = 0; i < Records.size(); ++i) {
    for (const char* base : kBaseNames) {
      const std::size_t at = file.size();
      file.insert(file.end(), Skin + Records[i].start, Skin + Records[i].start + Records[i].size);
      const std::string name = base + PostfixBytes(First + i);
      file[at] = static_cast<std::uint8_t>(name.size());
      std::copy(name.begin(), name.end(), file.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    }
  }
  file.insert(file.end(), Skin + kytskin::kHeaderSize, Skin + End);
  return file;
}

template <class Control>
void Paint(Control* C, TBitmap* Canvas) {
  C->PaintTo(Canvas->Canvas()->Handle(), 0, 0);
}

// At rest, hot, pressed, released (a check box or radio button is then checked) and disabled.
template <class Control>
void PaintStates(Control* C, TBitmap* Canvas) {
  Paint(C, Canvas);
  C->Perform(CM_MOUSEENTER, 0, 0);
  Paint(C, Canvas);
  C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(3, 3));
  Paint(C, Canvas);
  C->Perform(WM_LBUTTONUP, 0, PointToLParam(3, 3));
  Paint(C, Canvas);
  C->Perform(CM_MOUSELEAVE, 0, 0);
  C->SetEnabled(false);
  Paint(C, Canvas);
  C->SetEnabled(true);
}

class Controls {
 public:
  Controls() {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 200, 110);
    form->SetCaption(u"Skin");
    frame = new TKytAppPerfect(form);
    frame->SetMaximizeBtn(true);
    frame->SetMinimizeBtn(true);
    frame->SetChangeSkinBtn(true);
    container = new TKytSkinContainer(form);
    button = Add<TKytButton>(5, 5, 75, 23);
    button->SetCaption(u"Burn");
    button->SetImageList(SolidImages(form, clAqua));
    button->SetMaskImageList(SolidImages(form, clGray));
    button->SetImageIndex(0);
    button->SetSkinRegion(true);
    check = Add<TKytCheckBox>(5, 32, 90, 17);
    check->SetCaption(u"Verify");
    radio = Add<TKytRadioButton>(5, 52, 90, 17);
    radio->SetCaption(u"Fast");
    group = Add<TKytGroupBox>(100, 5, 95, 70);
    group->SetCaption(u"Copies");
    form->HandleNeeded();
    controlShot = Filled(95, 70, clFuchsia);
    fd = memfd_create("kyt-skin", 0);
    path = u"/proc/self/fd/" + ToString(std::to_string(fd));
    container->SetPath(path);
    BindTo(postfix);
    button->SetSkinContainer(container);
    check->SetSkinContainer(container);
    radio->SetSkinContainer(container);
    group->SetSkinContainer(container);
    frame->SetSkinContainer(container);
  }

  void PaintElements(const std::uint8_t* Skin, const std::vector<RecordSpan>& Records, std::size_t End) {
    // The first element takes the postfix the controls already have, so that the refresh below
    // binds them to it; the next ones count on from there.
    const std::vector<std::uint8_t> file = RenamedSkin(Skin, Records, End, postfix);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size()))
      std::abort();
    // One button style per input (before the refresh, which makes its pictures): all four over a run.
    button->SetBtnStyle(static_cast<TKytButtonStyle>(inputs++ % 4));
    // The same path with new contents: drop the last input's elements.
    container->Refresh();
    for (std::size_t i = 0; i < Records.size(); ++i) {
      if (i > 0) BindTo(++postfix);
      PaintStates(button, controlShot.get());
      PaintStates(check, controlShot.get());
      PaintStates(radio, controlShot.get());
      PaintStates(group, controlShot.get());
      PaintFrame();
    }
  }

 private:
  template <class Control>
  Control* Add(int Left, int Top, int Width, int Height) {
    auto* control = new Control(form);
    control->SetParent(form);
    control->SetBounds(Left, Top, Width, Height);
    return control;
  }

  static String ToString(const std::string& Text) { return String(Text.begin(), Text.end()); }

  void BindTo(std::size_t Number) {
    const String value = Postfix(Number);
    button->SetSkinPostfix(value);
    check->SetSkinPostfix(value);
    radio->SetSkinPostfix(value);
    group->SetSkinPostfix(value);
    frame->SetSkinPostfix(value);
  }

  // The non-client area active, with the close button hot and pressed, and inactive.
  void PaintFrame() {
    form->Perform(WM_NCACTIVATE, 1, 0);
    form->Perform(WM_NCPAINT, 1, 0);
    TKytAppPerfectButton* close = frame->Button(0);
    close->Hover = close->Pressed = true;
    form->Perform(WM_NCPAINT, 1, 0);
    close->Hover = close->Pressed = false;
    form->Perform(WM_NCACTIVATE, 0, 0);
    form->Perform(WM_NCPAINT, 1, 0);
  }

  TForm* form;
  TKytAppPerfect* frame;
  TKytSkinContainer* container;
  TKytButton* button;
  TKytCheckBox* check;
  TKytRadioButton* radio;
  TKytGroupBox* group;
  std::unique_ptr<TBitmap> controlShot;
  int fd;
  String path;
  std::size_t postfix = 0;  // the controls' postfix number
  std::size_t inputs = 0;
};

// Lives as long as the process (the application outlives every input).
Controls* controls = nullptr;

}  // namespace

void InitSkinnedControls() {
  // "MY_BTNS24GRAY" for the radio buttons.
  setenv("ZORB_RESOURCE_DIR", ZORB_SOURCE_DIR "/resources", 0);
  InitVclTesting();
  controls = new Controls;
}

void PaintSkinnedControls(const std::uint8_t* Skin, const std::vector<RecordSpan>& Records) {
  if (Records.empty()) return;
  const std::vector<RecordSpan> painted(Records.begin(),
                                        Records.begin() + static_cast<std::ptrdiff_t>(std::min(Records.size(), kMaxElements)));
  controls->PaintElements(Skin, painted, Records.back().start + Records.back().size);
}

}  // namespace kytfuzz
