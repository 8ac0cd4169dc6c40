/*
 * Draws a form's shadow in a separate layered window kept directly behind the form. Pictures from
 * the skin or from SetShadowParam are combined by UpdateShadowData into FBuffer, which
 * RenderShadow fits to the form's current size. Two message hooks, shared by the instances and
 * counted, find the shadow through a property on the form's window and turn the form's messages
 * into UpdateShadow calls. A form that has no window yet waits in UnhandledForms until its
 * WM_CREATE passes the hook.
 */
#include "kyt-media/KytFormShadow.h"

#include <algorithm>

#include "kyt-media/KytSkinData.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/LayeredWindows.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Threads.h"

// The hooks, the count and the list are common to the instances: the first Initialize creates them
// and the last Deinitialize removes them.
HHOOK TKytFormShadow::WndProcHookHandle = nullptr;
HHOOK TKytFormShadow::WndProcRetHookHandle = nullptr;
int TKytFormShadow::WndProcHookRefCount = 0;
std::vector<TKytFormShadow*>* TKytFormShadow::UnhandledForms = nullptr;

namespace {

void Forget(std::vector<TKytFormShadow*>* list, TKytFormShadow* shadow) {
  if (list != nullptr) std::erase(*list, shadow);
}

// A picture's pixels as 32-bit rows, bottom-up.
TShadowPixels PixelsOf(TBitmap* picture) {
  const int width = picture->Width(), height = picture->Height();
  TShadowPixels pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A positive height asks for bottom-up rows, so the first pixel is the bottom left one;
  // RenderShadow turns the rows round again.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  if (GetDIBits(nullptr, picture->Handle(), 0, height, pixels.data(), &info, DIB_RGB_COLORS) !=
      height)
    return {};
  return pixels;
}

}  // namespace

TKytFormShadow::TKytFormShadow(TComponent* AOwner) : TspSkinComponent(AOwner) {
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(10);
  FTimer->OnTimer = [this](TObject* Sender) { OnUpdateTimer(Sender); };
  // Pictures and buffer come before Initialize, which already draws the shadow if the form has a
  // window.
  InitializeResources();
  UpdateShadowData();
  Initialize();
}

TKytFormShadow::~TKytFormShadow() {
  // Comes first, as it takes the property off the form's window; after that the hooks can no
  // longer reach this object.
  Deinitialize();
  FreePictures();
}

TForm* TKytFormShadow::GetTargetForm() const {
  TComponent* owner = Owner();
  // An owner in destruction counts as no form, so nothing is called on a half-destroyed one.
  if (owner == nullptr || (owner->ComponentState() & csDestroying)) return nullptr;
  return dynamic_cast<TForm*>(owner);
}

void TKytFormShadow::SetSkinDataName(const String& Value) {
  if (Value == FSkinDataName) return;
  FSkinDataName = Value;
  ChangeSkinData();
}

void TKytFormShadow::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (Value)
    Initialize();
  else
    Deinitialize();
}

void TKytFormShadow::SetHideOpaquePixels(bool Value) {
  if (Value == FHideOpaquePixels) return;
  FHideOpaquePixels = Value;
  UpdateShadowData();
  UpdateShadow(uaUpdate);
}

void TKytFormShadow::SetAlpha(int Value) {
  Value = std::clamp(Value, 0, 255);
  if (Value == FAlpha) return;
  FAlpha = Value;
  UpdateShadowData();
  UpdateShadow(uaUpdate);
}

void TKytFormShadow::FreePictures() {
  // FFormImage is either an own copy or a bitmap borrowed from the skin, and FOwnPictures tells
  // which. The flag must therefore still describe the old picture when this runs.
  if (FOwnPictures) delete FFormImage;
  FFormImage = nullptr;
  FAlphaImage.reset();
}

void TKytFormShadow::SetShadowParam(TBitmap* FormImage, TBitmap* AlphaImage, TPoint LeftTop,
                                    TPoint RightBottom, int LeftSpacing, int TopSpacing,
                                    int RightSpacing, int BottomSpacing) {
  // Two pictures of equal size are copied and replace the skin's. Any other input, null included,
  // goes back to the skin's section.
  if (FormImage != nullptr && AlphaImage != nullptr && !FormImage->Empty() &&
      FormImage->Width() == AlphaImage->Width() && FormImage->Height() == AlphaImage->Height()) {
    FreePictures();
    FFormImage = new TBitmap;
    FFormImage->Assign(FormImage);
    FAlphaImage = std::make_unique<TBitmap>();
    FAlphaImage->Assign(AlphaImage);
    FOwnPictures = true;
    FWidth = AlphaImage->Width();
    FHeight = AlphaImage->Height();
    SetSpacings(LeftSpacing, TopSpacing, RightSpacing, BottomSpacing);
    FLeftTop = LeftTop;
    FRightMargin = MarginOf(FWidth, RightBottom.X);
    FTopMargin = MarginOf(FHeight, RightBottom.Y);
  } else {
    FreePictures();
    // InitializeResources borrows the form picture from the skin; with the flag still set, a later
    // FreePictures would delete the skin's bitmap.
    FOwnPictures = false;
    InitializeResources();
  }
  UpdateShadowData();
  UpdateShadow(uaUpdate);
}

void TKytFormShadow::BeforeChangeSkinData() {
  // The skin's pictures go with the old skin; the buffer made from them stays meanwhile.
  if (!FOwnPictures) FreePictures();
}

void TKytFormShadow::ChangeSkinData() {
  // Pictures given through SetShadowParam outrank the skin, so a skin change leaves them alone.
  if (FOwnPictures) return;
  InitializeResources();
  UpdateShadowData();
  UpdateShadow(uaUpdate);
}

void TKytFormShadow::InitializeResources() {
  // Nothing of an earlier picture outlives a section that gives none.
  FreePictures();
  FBuffer.clear();
  FWidth = FHeight = 0;
  FSkinControlIndex =
      FSkinData == nullptr || FSkinData->Empty() ? -1 : FSkinData->GetControlIndex(FSkinDataName);
  if (FSkinControlIndex < 0) return;
  auto* data = dynamic_cast<TKytFormShadowSkinData*>(FSkinData->CtrlList()[FSkinControlIndex]);
  if (data == nullptr) return;
  // Everything the section says is kept inside the pictures it names.
  TBitmap* picture = FSkinData->Picture(data->PictureIndex);
  const TShadowGeometry geometry =
      ShadowGeometry(data->SkinRect, data->LTPoint, data->RBPoint, picture ? picture->Width() : 0,
                     picture ? picture->Height() : 0);
  if (picture != nullptr && !geometry.SkinRect.IsEmpty()) {
    // The alpha picture is cut out of the skin's larger picture into an own bitmap, while the form
    // picture below is only borrowed.
    FAlphaImage = std::make_unique<TBitmap>();
    FAlphaImage->SetPixelFormat(pf32bit);
    FAlphaImage->SetSize(geometry.SkinRect.Width(), geometry.SkinRect.Height());
    BitBlt(FAlphaImage->Canvas()->Handle(), 0, 0, geometry.SkinRect.Width(),
           geometry.SkinRect.Height(), picture->Canvas()->Handle(), geometry.SkinRect.Left,
           geometry.SkinRect.Top, SRCCOPY);
  }
  FFormImage = data->FormImageIndex < 0 ? nullptr : FSkinData->Picture(data->FormImageIndex);
  FWidth = FAlphaImage ? FAlphaImage->Width() : 0;
  FHeight = FAlphaImage ? FAlphaImage->Height() : 0;
  SetSpacings(data->LeftSpacing, data->TopSpacing, data->RightSpacing, data->BottomSpacing);
  FLeftTop = geometry.LeftTop;
  FRightMargin = geometry.RightMargin;
  FTopMargin = geometry.TopMargin;
}

void TKytFormShadow::SetSpacings(int Left, int Top, int Right, int Bottom) {
  FLeftSpacing = ShadowSpacing(Left), FTopSpacing = ShadowSpacing(Top);
  FRightSpacing = ShadowSpacing(Right), FBottomSpacing = ShadowSpacing(Bottom);
}

void TKytFormShadow::UpdateShadowData() {
  // Missing or unequal pictures leave FBuffer as it is. After InitializeResources that means
  // empty, and so no shadow.
  if (FFormImage == nullptr || !FAlphaImage || FWidth < 1 || FHeight < 1) return;
  if (FFormImage->Width() != FWidth || FFormImage->Height() != FHeight ||
      FAlphaImage->Width() != FWidth || FAlphaImage->Height() != FHeight)
    return;
  const TShadowPixels buffer =
      PremultiplyShadow(PixelsOf(FFormImage), PixelsOf(FAlphaImage.get()),
                        static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight),
                        FHideOpaquePixels, FAlpha);
  // A failed combination keeps the last good buffer.
  if (!buffer.empty()) FBuffer = buffer;
}

// The caller owns the returned bitmap; null means there is nothing to show.
TBitmap* TKytFormShadow::RenderShadow(const TRect& Target) {
  const int w = Target.Width(), h = Target.Height();
  const TShadowPixels pixels =
      RenderShadowPixels(FBuffer, FWidth, FHeight, FLeftTop, FRightMargin, FTopMargin, w, h);
  if (pixels.empty()) return nullptr;
  auto* bitmap = new TBitmap;
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(w, h);
  for (int y = 0; y < h; ++y)  // bottom-up rows
    std::copy_n(pixels.data() + static_cast<std::size_t>(y) * w, w,
                static_cast<std::uint32_t*>(bitmap->ScanLine(h - 1 - y)));
  return bitmap;
}

TWindowState TKytFormShadow::FormWindowState() const {
  if (FSkinForm != nullptr) return FSkinForm->WindowState();
  // Relies on UpdateShadow having checked the target form before asking for the state.
  return GetTargetForm()->WindowState();
}

void TKytFormShadow::CreateShadowWindow() {
  // Owned by this component, so Notification clears the pointer if the window is freed elsewhere.
  FShadowWindow = new TForm(this);
  FShadowWindow->SetBorderStyle(bsNone);
  FShadowWindow->SetEnabled(false);
  FShadowWindow->SetColor(clBlack);
  HWND window = FShadowWindow->Handle();
  // Layered is required by UpdateLayeredWindow; transparent lets mouse clicks through to what lies
  // beneath, and no-activate keeps the focus away from the shadow.
  SetWindowLongW(
      window, GWL_EXSTYLE,
      GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT);
}

void TKytFormShadow::HideShadowWindow() {
  if (FShadowWindow != nullptr && IsWindowVisible(FShadowWindow->Handle()))
    ShowWindow(FShadowWindow->Handle(), SW_HIDE);
}

void TKytFormShadow::UpdateShadow(TUpdateAction Action) {
  // This is how Deinitialize gets rid of the window: it clears FInitialized and calls in here.
  if (!FInitialized) {
    delete FShadowWindow;
    FShadowWindow = nullptr;
    FHasPicture = false;
    return;
  }
  TForm* form = GetTargetForm();
  if (form == nullptr) return;
  if (FShadowWindow == nullptr) CreateShadowWindow();
  if (!FHandled) {
    HideShadowWindow();
    return;
  }
  const TWindowState state = FormWindowState();
  if (!IsWindowVisible(FFormWindow) || state == wsMinimized || state == wsMaximized) {
    HideShadowWindow();
    return;
  }
  RECT bounds{};
  GetWindowRect(FFormWindow, &bounds);
  // The form's bounds widened by the spacings: a form from 100 to 500 with 10 on both sides gives
  // a shadow from 90 to 510.
  const TRect target(bounds.left - FLeftSpacing, bounds.top - FTopSpacing,
                     bounds.right + FRightSpacing, bounds.bottom + FBottomSpacing);
  HWND shadow = FShadowWindow->Handle();
  switch (Action) {
    case uaMove:
      // Passing the form's window as the one to insert after puts the shadow right behind it. A
      // move keeps the size, so the picture is not rendered again.
      SetWindowPos(shadow, FFormWindow, target.Left, target.Top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    case uaResize:
    case uaUpdate: {
      std::unique_ptr<TBitmap> picture(RenderShadow(target));
      // Without a picture an empty layered window would show as a plain black one: keep it hidden.
      FHasPicture = picture != nullptr;
      // Leaves the switch only, so that the check below it hides the window.
      if (!FHasPicture) break;
      POINT at{target.Left, target.Top}, from{0, 0};
      SIZE size{target.Width(), target.Height()};
      // The constant alpha stays at 255 because FAlpha is already worked into the buffer.
      // AC_SRC_ALPHA expects premultiplied colours, which UpdateShadowData prepared.
      BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      UpdateLayeredWindow(shadow, nullptr, &at, &size, picture->Canvas()->Handle(), &from, 0,
                          &blend, ULW_ALPHA);
      SetWindowPos(shadow, FFormWindow, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    }
    case uaDelay:
    case uaActivate:
      // Puts the work off to the timer, so the form can finish its change first; requests before
      // the tick end in one update.
      FTimer->SetEnabled(true);
      return;
  }
  if (!FHasPicture)
    HideShadowWindow();
  else if (!IsWindowVisible(shadow)) {
    // Shows without activating, so the form keeps the focus; the next call puts the shadow behind
    // the form again.
    ShowWindow(shadow, SW_SHOWNA);
    SetWindowPos(shadow, FFormWindow, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TKytFormShadow::OnUpdateTimer(TObject*) {
  // Makes the timer fire once per request.
  FTimer->SetEnabled(false);
  UpdateShadow(uaUpdate);
}

bool TKytFormShadow::Initialize() {
  if ((ComponentState() & csDesigning) || !FEnabled || FInitialized) return false;
  TForm* form = GetTargetForm();
  if (form == nullptr || !CanRestackTopLevelWindows()) return false;
  if (WndProcHookHandle == nullptr) {
    WndProcHookHandle =
        SetWindowsHookExW(WH_CALLWNDPROC, &CallWndProcHook, nullptr, GetCurrentThreadId());
    if (WndProcHookHandle == nullptr) return false;
  }
  if (WndProcRetHookHandle == nullptr) {
    WndProcRetHookHandle =
        SetWindowsHookExW(WH_CALLWNDPROCRET, &CallWndProcRetHook, nullptr, GetCurrentThreadId());
    if (WndProcRetHookHandle == nullptr) {
      // Both hooks are in place or neither is, so a later Initialize can start afresh.
      UnhookWindowsHookEx(WndProcHookHandle);
      WndProcHookHandle = nullptr;
      return false;
    }
  }
  if (UnhandledForms == nullptr) UnhandledForms = new std::vector<TKytFormShadow*>;
  // Asking for the handle would create the window too early, so a form without one is put on the
  // waiting list.
  if (form->HandleAllocated())
    HandleForm();
  else
    UnhandledForms->push_back(this);
  // Must be set before UpdateShadow, which would otherwise delete the shadow window instead of
  // drawing.
  FInitialized = true;
  ++WndProcHookRefCount;
  UpdateShadow(uaUpdate);
  return true;
}

void TKytFormShadow::Deinitialize() {
  if (!FInitialized || WndProcHookRefCount <= 0) return;
  // The window the property sits on, not the form: the form may be going already.
  UnhandleForm();
  // After UnhandleForm, because that puts this object back on the waiting list, where it would be
  // left as a dangling pointer.
  Forget(UnhandledForms, this);
  if (WndProcHookRefCount == 1) {
    UnhookWindowsHookEx(WndProcHookHandle);
    UnhookWindowsHookEx(WndProcRetHookHandle);
    WndProcHookHandle = WndProcRetHookHandle = nullptr;
    delete UnhandledForms;
    UnhandledForms = nullptr;
  }
  FInitialized = false;
  --WndProcHookRefCount;
  FTimer->SetEnabled(false);
  UpdateShadow(uaUpdate);
}

void TKytFormShadow::HandleForm() {
  TForm* form = GetTargetForm();
  if (form == nullptr || !form->HandleAllocated()) return;
  FFormWindow = form->Handle();
  // The property is the link from a window to its shadow object; both hooks look it up for each
  // message.
  SetPropW(FFormWindow, ShadowControlPropName, this);
  Forget(UnhandledForms, this);
  if (FSkinForm == nullptr) {
    for (int i = 0; i < form->ComponentCount() && FSkinForm == nullptr; ++i)
      FSkinForm = dynamic_cast<TspDynamicSkinForm*>(form->Components(i));
    // Asks to be told when the skin form is freed, so that Notification can clear the pointer.
    if (FSkinForm != nullptr) FSkinForm->FreeNotification(this);
  }
  FHandled = true;
}

void TKytFormShadow::UnhandleForm() {
  if (!FHandled) return;
  RemovePropW(FFormWindow, ShadowControlPropName);
  FFormWindow = nullptr;
  // Back to waiting, because a form may destroy its window and create another one; the next
  // WM_CREATE then connects the shadow again.
  if (UnhandledForms != nullptr) UnhandledForms->push_back(this);
  if (FSkinForm != nullptr) FSkinForm->RemoveFreeNotification(this);
  FSkinForm = nullptr;
  FHandled = false;
}

void TKytFormShadow::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSkinForm) FSkinForm = nullptr;
  if (Operation == opRemove && AComponent == FShadowWindow) FShadowWindow = nullptr;
  // Catches a skin form added to the same owner after HandleForm searched for one.
  if (Operation == opInsert && FSkinForm == nullptr && AComponent->Owner() == Owner())
    if (auto* skinForm = dynamic_cast<TspDynamicSkinForm*>(AComponent)) {
      FSkinForm = skinForm;
      skinForm->FreeNotification(this);
    }
}

void TKytFormShadow::ProcessFormMessage(HWND, UINT, WPARAM, LPARAM) {}

bool TKytFormShadow::ProcessFormRetMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM) {
  // This hook runs after the form has handled the message, so after a move or resize GetWindowRect
  // gives the new bounds.
  if (!FInitialized || FShadowWindow == nullptr || Window != FFormWindow) return false;
  switch (Message) {
    case WM_DESTROY:
      UnhandleForm();
      return true;
    case WM_MOVE:
    case WM_MOVING:
      UpdateShadow(uaMove);
      return true;
    case WM_SIZE:
    case WM_SIZING:
      UpdateShadow(uaResize);
      return true;
    case WM_ACTIVATE:
      UpdateShadow(uaActivate);
      return true;
    case WM_SHOWWINDOW:
      // WM_SHOWWINDOW comes before the form is really hidden. The delayed update then finds it
      // invisible and hides the shadow.
      if (WParam == 0) UpdateShadow(uaActivate);
      return true;
    default:
      return false;
  }
}

LRESULT TKytFormShadow::CallWndProcHook(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION && WndProcHookHandle != nullptr) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (auto* shadow = static_cast<TKytFormShadow*>(GetPropW(message->hwnd, ShadowControlPropName)))
      shadow->ProcessFormMessage(message->hwnd, message->message, message->wParam, message->lParam);
  }
  return CallNextHookEx(WndProcHookHandle, Code, WParam, LParam);
}

LRESULT TKytFormShadow::CallWndProcRetHook(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION && WndProcRetHookHandle != nullptr) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(LParam);
    if (auto* shadow =
            static_cast<TKytFormShadow*>(GetPropW(message->hwnd, ShadowControlPropName))) {
      shadow->ProcessFormRetMessage(message->hwnd, message->message, message->wParam,
                                    message->lParam);
    } else if (message->message == WM_CREATE && message->lResult == 0 &&
               UnhandledForms != nullptr) {
      for (TKytFormShadow* waiting : *UnhandledForms) {
        TForm* form = waiting->GetTargetForm();
        // Checks for an allocated handle first, since Handle would create a window for a form
        // still without one.
        if (form != nullptr && form->HandleAllocated() && form->Handle() == message->hwnd) {
          waiting->HandleForm();
          // HandleForm has removed the entry from the list being walked, so going on with the loop
          // would use an invalid iterator.
          break;
        }
      }
    }
  }
  return CallNextHookEx(WndProcRetHookHandle, Code, WParam, LParam);
}
