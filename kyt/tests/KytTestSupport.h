#pragma once
// What the skin engine's tests share: the Qt test environment, skin files written to a fresh
// temporary folder, and a skinnable component that stands in for a Kyt control.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kyt/Kytskincontainer.h"
#include "kyt/base/SkinWriter.h"

namespace kyttest {

// A file in a temporary folder of this process holding Bytes; its path.
String WriteSkinFile(const std::vector<std::uint8_t>& Bytes);
String WriteSkinFile(const kytskin::SkinSpec& Skin);
// A path in the temporary folder where no file is.
String MissingSkinFile();

// A bitmap of one colour, and the colour of one of its pixels.
std::unique_ptr<TBitmap> Filled(int Width, int Height, TColor Color);
TColor At(TBitmap* Bitmap, int X, int Y);

// An element with only a name and colours.
kytskin::ElementSpec ColorElement(const std::string& Name, std::vector<std::int32_t> Colors = {1});

// A stand-in Kyt control: follows the protocol through a TKytSkinBinding and logs the calls.
class TFakeSkinned : public TComponent, public TKytSkinnableComponent {
 public:
  TFakeSkinned(TComponent* AOwner, const String& BaseName = u"TKytButton", const String& ThemeClass = u"BUTTON",
               bool AtFront = false)
      : TComponent(AOwner), Binding(this, BaseName, ThemeClasses(ThemeClass), AtFront) {}

  void SetSkinContainer(TKytSkinContainer* Value) { Binding.SetSkinContainer(Value); }
  void SetSkinPostfix(const String& Value) {
    if (Binding.SetSkinPostfix(Value)) RefreshSkin(Binding.SkinContainer());
  }
  TKytSkinElement* Element() const { return Binding.Element(); }
  bool Themed() const { return Binding.Themed(); }

  void ChangeThema(bool Flag) override {
    Log.push_back(Flag ? "ChangeThema(true)" : "ChangeThema(false)");
    Binding.ChangeThema(Flag);
  }
  void RefreshSkin(TKytSkinContainer* Container) override {
    Log.push_back("RefreshSkin");
    if (OnRefresh) OnRefresh();
    if (ThrowOnRefresh) throw std::runtime_error("refresh refused");
    Binding.RefreshSkin(Container);
  }
  void ResetSkinElement() override {
    Log.push_back("ResetSkinElement");
    Binding.ResetSkinElement();
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Binding.Notification(AComponent, Operation)) Log.push_back("ContainerRemoved");
  }

  bool FitsSkinElement(const TKytSkinElement& Element) const override {
    return !Fits || Fits(Element);
  }

  static std::vector<String> ThemeClasses(const String& Name) {
    return Name.empty() ? std::vector<String>{} : std::vector<String>{Name};
  }

  TKytSkinBinding Binding;
  std::vector<std::string> Log;
  // Unset: every element fits.
  std::function<bool(const TKytSkinElement&)> Fits;
  bool ThrowOnRefresh = false;
  std::function<void()> OnRefresh;
};

}  // namespace kyttest
