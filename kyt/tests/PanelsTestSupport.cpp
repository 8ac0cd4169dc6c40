/*
 * Makes the skins, forms, panels and message logs that the tests work on. Solid pictures are
 * packed into one bitmap with a rectangle list, the elements are written to a skin file, and a
 * container loads them through that file's path. The log sits in a control's WindowProc chain, so
 * it relies on the procedure it found there staying valid.
 */
#include "kyt/tests/PanelsTestSupport.h"

#include "kyt/Kytpicturepanel.h"
#include "platform/vcl/Application.h"

namespace kyttest {

kytskin::ElementSpec PictureElement(const std::string& Name,
                                    std::vector<std::uint32_t> PictureColors,
                                    std::vector<std::int32_t> Colors,
                                    std::vector<std::int32_t> Data, int Width, int Height) {
  kytskin::ElementSpec element;
  element.name = Name;
  element.colors = std::move(Colors);
  element.data = std::move(Data);
  // Without picture colours the bitmap and rects keep their defaults, so an element can carry
  // colours and data words alone.
  if (!PictureColors.empty()) {
    std::vector<bmp::Pixels> pictures;
    for (std::uint32_t color : PictureColors)
      pictures.push_back(SolidPicture(Width, Height, color, false));
    kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
    element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
    element.rects = std::move(packed.rects);
  }
  return element;
}

TKytSkinContainer* LoadedContainer(TComponent* Form, std::vector<kytskin::ElementSpec> Elements) {
  kytskin::SkinSpec skin;
  skin.elements = std::move(Elements);
  // Form is the owner and frees the container, so callers must not delete it.
  auto* container = new TKytSkinContainer(Form);
  container->SetPath(WriteSkinFile(skin));
  return container;
}

MessageLog::MessageLog(TControl* Control) : FControl(Control), FInner(Control->WindowProc) {
  // The lambda holds this, which is why the log can't be copied. The message is stored before it
  // is passed on, so Heard has it as it arrived, without a Result set by the control.
  Control->WindowProc = [this](TMessage& Message) {
    Heard.push_back(Message);
    FInner(Message);
  };
}

// Puts back the procedure found at construction, so two logs on one control must go in reverse
// order of their making.
MessageLog::~MessageLog() { FControl->WindowProc = FInner; }

int MessageLog::Count(UINT Msg) const {
  int count = 0;
  for (const TMessage& message : Heard) count += message.Msg == Msg;
  return count;
}

std::unique_ptr<TForm> ShownForm(int Width, int Height, TColor Color) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, Width, Height);
  form->SetColor(Color);
  form->Show();
  Application->ProcessMessages();
  return form;
}

TKytPicturePanel* RedBluePanel(TForm* Form) {
  auto* panel = new TKytPicturePanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(0, 0, 200, 50);
  // Colours are 0x00BBGGRR: 0x0000FF makes both pixels red, then 0xFF0000 turns the right one
  // blue.
  auto halves = Filled(2, 1, 0x0000FF);
  halves->Canvas()->SetPixels(1, 0, 0xFF0000);
  TPicture picture;
  picture.SetGraphic(halves.get());
  panel->SetPicture(&picture);
  return panel;
}

}  // namespace kyttest
