#pragma once
// Controls of the main window made in code: each named, on its parent, in the form's skin.

#include "faltis/Mainform.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytskincontainer.h"
#include "platform/vcl/Menus.h"

template <class T>
T* Make(TMainFrm* Owner, TWinControl* Parent, const char16_t* Name, TAlign Align = alNone) {
  T* control = new T(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  if (Align != alNone) control->SetAlign(Align);
  if constexpr (requires { control->SetSkinContainer(Owner->MainContainer); })
    control->SetSkinContainer(Owner->MainContainer);
  return control;
}

inline TKytLabel* Label(TMainFrm* Form, TWinControl* Parent, const char16_t* Name, const char16_t* Caption,
                        TRect Bounds) {
  TKytLabel* label = Make<TKytLabel>(Form, Parent, Name);
  label->SetCaption(Caption);
  label->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  return label;
}

// A menu item added to Parent; Name may be null.
inline TMenuItem* MenuItem(TMainFrm* Form, TMenuItem* Parent, const char16_t* Name, const char16_t* Caption,
                           TNotifyEvent OnClick, TShortCut ShortCut = scNone) {
  TMenuItem* item = new TMenuItem(Form);
  if (Name) item->SetName(Name);
  item->SetCaption(Caption);
  item->SetShortCut(ShortCut);
  item->OnClick = std::move(OnClick);
  Parent->Add(item);
  return item;
}
