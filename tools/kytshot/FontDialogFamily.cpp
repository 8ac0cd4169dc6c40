// The "Select Font" window of the Kyt font dialog over the installed fonts, each drawn in its own
// face: a bold italic red serif with the opacity field, and a name being typed and completed in
// the flat gradient look.

#include <memory>

#include "kyt/Kytfontdialog.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/VclTesting.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

void PlaceFontDialog(Sheet& S, TKytFontDialog* Dialog, int Left, int Top, const String& Title,
                     void (*Act)(TfrmFontDialog*)) {
  auto form = std::make_unique<TfrmFontDialog>(Dialog);
  Dialog->Initialize(form.get());
  PlaceWindowShot(S, form.get(), Left, Top, Title, [&] {
    if (Act) Act(form.get());
  });
}

}  // namespace

void BuildFontDialogs(Sheet& S) {
  S.form->SetBounds(20, 20, 1000, 340);
  S.form->Show();
  // The installed faces, not the one face every test draws with.
  SetFontFaceOverride(u"");
  auto* dialog = new TKytFontDialog(S.form);
  dialog->SetSkinContainer(S.container);
  dialog->SetAlphaShow(true);
  dialog->SetAlpha(180);
  TFont font;
  font.SetName(u"DejaVu Serif");
  font.SetSize(14);
  font.SetStyle({fsBold, fsItalic});
  font.SetColor(0x0000FF);
  dialog->SetFont(&font);
  PlaceFontDialog(S, dialog, 8, 4, u"Bold italic red serif, opacity shown", nullptr);

  dialog->SetAlphaShow(false);
  dialog->SetBorderStyle(sFlatRect);
  dialog->SetGradient(true);
  dialog->SetColorFace(0xF0E0D0);
  dialog->SetColorFaceEnd(0xC0A080);
  font.SetStyle({});
  font.SetColor(0x336699);
  dialog->SetFont(&font);
  PlaceFontDialog(
      S, dialog, 500, 4, u"\"dejavu sans m\" typed and completed, flat gradient",
      [](TfrmFontDialog* F) {
        F->eFontName->SetFocus();
        F->eFontName->InnerEdit()->SelectAll();
        for (const char16_t* key :
             {u"d", u"e", u"j", u"a", u"v", u"u", u" ", u"s", u"a", u"n", u"s", u" ", u"m"})
          InjectKey(key[0] == u' ' ? VK_SPACE : static_cast<WORD>(key[0] - 32), {}, key);
      });
  SetFontFaceOverride(u"DejaVu Sans");
}

}  // namespace kytshot
