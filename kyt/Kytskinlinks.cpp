/*
 * Copies pictures, colours and fonts from skin elements into listed components. Register sorts a
 * component by its class name and binds it at once when an element is bound; later skin changes
 * run BindAll over the list. For most classes Bind loads an element named after the component or
 * its Tag, copies what is needed and releases the element again. The list does not own its
 * components, so free notifications take destroyed ones out of it.
 */
#include "kyt/Kytskinlinks.h"

#include <algorithm>
#include <string>

#include "kyt/Kytdrawing.h"
#include "kyt/Kytpicturepanel.h"
#include "kyt/Kytshareimage.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/WinStrings.h"

namespace {

const String kElementName = u"TKytSkinLinks";

enum class LinkedKind { None, MaskedImage, ShareImage, Label, Shape, ImageList, PicturePanel };

// A subclass does not match: the class's own name decides.
LinkedKind KindOf(TComponent* Control) {
  if (!Control) return LinkedKind::None;
  const String name = Control->ClassName();
  const struct {
    const char16_t* name;
    LinkedKind kind;
  } table[] = {{u"TKytMaskedImage", LinkedKind::MaskedImage},
               {u"TKytShareImage", LinkedKind::ShareImage},
               {u"TLabel", LinkedKind::Label},
               {u"TShape", LinkedKind::Shape},
               {u"TImageList", LinkedKind::ImageList},
               {u"TKytPicturePanel", LinkedKind::PicturePanel}};
  for (const auto& entry : table)
    if (SameText(name, entry.name)) return entry.kind;
  return LinkedKind::None;
}

// An element loaded for one copy only, released again afterwards.
class OneShotElement {
 public:
  OneShotElement(TKytSkinContainer* Container, String Name)
      : FContainer(Container),
        FName(std::move(Name)),
        FElement(Container->RegisterComponent(FName, FName, nullptr, false)) {}
  // Releases under the same two names that were registered, and only when the registration gave an
  // element.
  ~OneShotElement() {
    if (FElement) FContainer->UnregisterComponent(FName, FName, nullptr);
  }
  // A copy would release the same registration a second time.
  OneShotElement(const OneShotElement&) = delete;
  OneShotElement& operator=(const OneShotElement&) = delete;
  TKytSkinElement* operator->() const { return FElement; }
  explicit operator bool() const { return FElement != nullptr; }
  TKytSkinElement* get() const { return FElement; }

 private:
  // The declaration order matters: FElement's initialiser reads FName, because the constructor's
  // Name has been moved from by then.
  TKytSkinContainer* FContainer;
  String FName;
  TKytSkinElement* FElement;
};

// A label with Tag 3 reads the element "TLabel3", so labels with equal tags share one look.
String TaggedName(const char16_t* Base, TComponent* Control) {
  return String(Base) + Utf8ToString(std::to_string(Control->Tag()));
}

void BindLabel(TLabel* Label, TKytSkinElement* Element) {
  // The word -1 means "leave this property as it is". A word past the element's count reads as
  // 0x80000001, which is neither -1 nor 0, and so takes the non-zero branch.
  if (const int word = Element->GetData(0); word != -1) Label->SetTransparent(word != 0);
  if (const int word = Element->GetData(1); word != -1) {
    if (word != 0)
      Label->SetParentColor(true);
    else
      Label->SetColor(Element->GetColor(0));
  }
  if (const int word = Element->GetData(2); word != -1) {
    if (word != 0)
      Label->SetParentFont(true);
    else if (TFont* font = Element->GetFont(0))
      Label->Font()->Assign(font);
  }
}

// Each picture cut to picture 0's size, masked by colour 0 when the element has colours, and
// added as one image of the list's own size: top-left, the rest of it transparent.
void BindImageList(TCustomImageList* List, TKytSkinElement* Element) {
  // The list is emptied first, so an element without pictures leaves it empty.
  List->Clear();
  TKytShareResBmp* first = Element->GetPicture(0);
  if (!first) return;
  const TRect cut = Rect(0, 0, first->Width(), first->Height());
  const TRect whole = Rect(0, 0, List->Width(), List->Height());
  const bool masked = !Element->Colors().empty();
  for (int j = 0; j < Element->GetPicturesCount(); ++j) {
    TBitmap work, image, mask;
    work.SetSize(cut.Width(), cut.Height());
    Element->GetPicture(static_cast<WORD>(j))->DrawPart(work.Canvas(), false, cut, cut);
    image.SetSize(whole.Width(), whole.Height());
    image.Canvas()->Brush()->SetColor(clWhite);
    image.Canvas()->FillRect(whole);
    image.Canvas()->Draw(0, 0, &work);
    mask.SetSize(whole.Width(), whole.Height());
    mask.Canvas()->Brush()->SetColor(clWhite);
    mask.Canvas()->FillRect(whole);
    // In the mask white is transparent and black is opaque. Without colours, a 16x16 picture in a
    // 32x32 list gets a black 16x16 square at the top left, and the white around it stays
    // transparent.
    if (masked) {
      TBitmap pictureMask;
      CopyBitmapMask(&work, &pictureMask, Element->GetColor(0));
      mask.Canvas()->Draw(0, 0, &pictureMask);
    } else {
      mask.Canvas()->Brush()->SetColor(clBlack);
      mask.Canvas()->FillRect(cut);
    }
    List->Add(&image, &mask);
  }
}

}  // namespace

bool CopySkinPicture(TKytSkinElement* Element, int Index, TPicture* Picture) {
  TKytShareResBmp* source = Element->GetPicture(static_cast<WORD>(Index));
  if (!source) return false;
  TBitmap* bitmap = Picture->Bitmap();
  bitmap->SetSize(source->Width(), source->Height());
  // DrawPart takes its source relative to the picture, so the area starts at 0, 0 wherever the
  // picture lies in the shared bitmap: a rectangle from 40, 0 to 56, 16 gives a 16x16 area.
  const TRect area = Rect(0, 0, source->Width(), source->Height());
  source->DrawPart(bitmap->Canvas(), false, area, area);
  return true;
}

void ChangeSkinLinks(TComponent* Control, TKytSkinLinks*& Links, TKytSkinLinks* Value) {
  if (Value == Links) return;
  if (Links) {
    Links->Unregister(Control);
    Links->RemoveFreeNotification(Control);
  }
  // Links is set before Register is called, because Register can bind Control at once and its
  // owner's field should already hold the new value.
  Links = Value;
  if (!Links) return;
  Links->FreeNotification(Control);
  // A refusal undoes the notification just requested, so Control keeps no tie to links it did not
  // join.
  if (!Links->Register(Control)) {
    Links->RemoveFreeNotification(Control);
    Links = nullptr;
  }
}

TKytSkinLinks::TKytSkinLinks(TComponent* AOwner) : TKytSkinned(AOwner, kElementName) {}

// The free notifications stay: the listed controls hear that the links are gone.
TKytSkinLinks::~TKytSkinLinks() = default;

bool TKytSkinLinks::Register(TComponent* Control) {
  if (KindOf(Control) == LinkedKind::None) return false;
  // Duplicates are not filtered: a control registered twice is bound twice and needs two calls of
  // Unregister.
  FControls.push_back(Control);
  Control->FreeNotification(this);
  if (Element()) Bind(Control);
  return true;
}

void TKytSkinLinks::Unregister(TComponent* Control) {
  const auto found = std::find(FControls.begin(), FControls.end(), Control);
  if (found == FControls.end()) return;
  FControls.erase(found);
  // The notification is dropped only with the last occurrence; while another one is listed, the
  // list must still hear of the control's destruction.
  if (std::find(FControls.begin(), FControls.end(), Control) == FControls.end())
    Control->RemoveFreeNotification(this);
}

void TKytSkinLinks::SkinChanged() {
  // Without an element the controls keep what was last copied into them.
  if (Element()) BindAll();
}

void TKytSkinLinks::ThemaChanged(bool) {
  // The loop runs over a copy, so a message handler that registers or unregisters a control does
  // not invalidate the iteration.
  for (TComponent* control : std::vector<TComponent*>(FControls))
    if (KindOf(control) == LinkedKind::MaskedImage)
      static_cast<TControl*>(control)->Perform(WM_SIZE, SIZE_RESTORED, 0);
}

void TKytSkinLinks::Notification(TComponent* AComponent, TOperation Operation) {
  TKytSkinned::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  // Compares pointers only and takes out each occurrence, since the component is already being
  // destroyed.
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AComponent), FControls.end());
}

void TKytSkinLinks::BindAll() {
  FRefreshed = 0;
  // Binding and OnRefreshItem can change FControls, so the loop walks a snapshot. The total passed
  // to the event is read from the live list: three unchanged controls report 1 of 3, 2 of 3 and 3
  // of 3.
  const std::vector<TComponent*> controls = FControls;
  for (TComponent* control : controls) {
    Bind(control);
    ++FRefreshed;
    if (OnRefreshItem) OnRefreshItem(this, FRefreshed, static_cast<int>(FControls.size()));
  }
}

void TKytSkinLinks::Bind(TComponent* Control) {
  switch (KindOf(Control)) {
    case LinkedKind::MaskedImage:
      static_cast<TControl*>(Control)->Perform(MSG_SKINLINK, 0, 0);
      break;
    case LinkedKind::ShareImage: {
      auto* image = static_cast<TKytShareImage*>(Control);
      // The element lives until the end of this if statement and is released before UpdateImage,
      // so the copying has to be finished inside the block. Picture 1 serves as the mask only in a
      // masked element.
      if (OneShotElement element{SkinContainer(), Control->Name()}) {
        CopySkinPicture(element.get(), 0, image->Picture());
        if (element->Masked) CopySkinPicture(element.get(), 1, image->MaskPicture());
      }
      image->UpdateImage();
      break;
    }
    case LinkedKind::Label:
      if (OneShotElement element{SkinContainer(), TaggedName(u"TLabel", Control)})
        BindLabel(static_cast<TLabel*>(Control), element.get());
      break;
    case LinkedKind::Shape:
      if (OneShotElement element{SkinContainer(), TaggedName(u"TShape", Control)}) {
        auto* shape = static_cast<TShape*>(Control);
        // Colour 0 is the outline and colour 1 the filling; a colour the element lacks shows as
        // clFuchsia.
        shape->Pen()->SetColor(element->GetColor(0));
        shape->Brush()->SetColor(element->GetColor(1));
      }
      break;
    case LinkedKind::ImageList:
      if (OneShotElement element{SkinContainer(), Control->Name()})
        BindImageList(static_cast<TCustomImageList*>(Control), element.get());
      break;
    case LinkedKind::PicturePanel:
      if (OneShotElement element{SkinContainer(), Control->Name()}) {
        // The panel takes the whole shared bitmap, not one of the pictures cut from it; without a
        // bitmap it keeps its picture.
        if (TBitmap* whole = element->GetPictures()->Bitmap()) {
          TPicture picture;
          picture.SetGraphic(whole);
          static_cast<TKytPicturePanel*>(Control)->SetPicture(&picture);
        }
      }
      break;
    case LinkedKind::None:
      break;
  }
}
