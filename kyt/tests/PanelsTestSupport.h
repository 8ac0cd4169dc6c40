#pragma once
// What the tests of the panels, pictures, group box, label and skin links share: elements made
// of chosen pictures and words, a log of the messages a control hears, and a shown test form.

#include <memory>
#include <vector>

#include "kyt/Kytpicturepanel.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytTestSupport.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/Forms.h"

namespace kyttest {

// An element whose pictures are solid Width × Height pictures of these colours (0x00BBGGRR, no
// fuchsia corner), with the given colours, data words and fonts.
kytskin::ElementSpec PictureElement(const std::string& Name,
                                    std::vector<std::uint32_t> PictureColors = {},
                                    std::vector<std::int32_t> Colors = {},
                                    std::vector<std::int32_t> Data = {}, int Width = 8,
                                    int Height = 8);

// A container on Form reading a file of these elements.
TKytSkinContainer* LoadedContainer(TComponent* Form, std::vector<kytskin::ElementSpec> Elements);

// Messages one control hears through its WindowProc, from now on until the log goes, which
// must be before the control goes.
class MessageLog {
 public:
  explicit MessageLog(TControl* Control);
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;
  int Count(UINT Msg) const;
  std::vector<TMessage> Heard;

 private:
  TControl* FControl;
  TWndMethod FInner;
};

// A form of Width × Height with a known colour, shown offscreen.
std::unique_ptr<TForm> ShownForm(int Width = 300, int Height = 200, TColor Color = 0x00C08040);

// A 200 × 50 picture panel on Form: red on its left half, blue on its right half.
TKytPicturePanel* RedBluePanel(TForm* Form);

using ::Rgb;

}  // namespace kyttest
