// The control colour schemes: "gradient" from the button face, "absolutecolors1" in fixed greys.

#include <algorithm>
#include <functional>

#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytfloatspin.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytpopupmenu.h"
#include "kyt/Kytradiobutton.h"
#include "kyt/Kytslider.h"
#include "kyt/Kytspin.h"
#include "kyt/Kyttreeview.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinCase.h"
#include "shared/Zorbheader.h"

namespace {

// The component when its class is exactly `name`: subclasses are not recoloured.
template <class T>
T* Exactly(TComponent* component, const char16_t* name) {
  // The name test comes first, so a descendant that dynamic_cast would accept still gives null.
  // The else-if chains below rely on that null to move on to the next class.
  return component->ClassName() == name ? dynamic_cast<T*>(component) : nullptr;
}

// The three shades are worked out once per ApplyColorScheme call and shared by every control. For
// most faces light is the start of the gradient, dark its end at rest and darker its end while
// active or pressed.
struct Gradient {
  TColor light, dark, darker;
};

// Each channel is clamped on its own, because RGB keeps only the low byte: 240 + 30 would
// otherwise wrap to 14 instead of stopping at 255, and 20 - 30 stops at 0.
TColor Shifted(COLORREF color, int by) {
  const auto channel = [by](int value) { return std::clamp(value + by, 0, 255); };
  return static_cast<TColor>(RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color))));
}

// What the check box and the radio button share.
void ApplyGradientToCheck(TKytCustomCheck* x, const Gradient& g) {
  // The face runs from a dark shade to the window colour, the reverse of the buttons, which start
  // light. Only the start colour changes when the control becomes active.
  x->SetFaceColor(g.dark);
  x->SetActiveFaceColor(g.darker);
  x->SetFaceColorEnd(clWindow);
  x->SetActiveFaceColorEnd(clWindow);
  // These are system colour identifiers passed on unresolved, unlike the shades in g, which are
  // already plain RGB values.
  x->SetBorderColor(clBtnShadow);
  x->SetActiveBorderColor(cl3DDkShadow);
  x->SetGradient(true);
}

// At most one branch runs for a component, since its class name equals one literal at most. A
// class without a branch keeps its colours, and so does a control whose tag fails the test,
// because no later branch matches its name either.
void ApplyGradient(TComponent* c, const Gradient& g) {
  // The tag lets a single control opt out: -10 or 1 for a button, anything negative for a combo
  // box or slider, -10 for a list view or tree view. The other classes are recoloured whatever
  // their tag, and ApplyGreys does not look at tags at all.
  const LONG_PTR tag = c->Tag();
  if (auto* x = Exactly<TKytAppPerfect>(c, u"TKytAppPerfect")) {
    // Only the caption gets shades here; the style is set with it so that both schemes give the
    // same rectangular look.
    x->SetStyle(asRect);
    x->SetColorCaptionStart(g.light);
    x->SetColorCaptionFinish(g.dark);
  } else if (auto* x = Exactly<TKytButton>(c, u"TKytButton"); x && tag != -10 && tag != 1) {
    // The start shade is the same in all three states and only the end moves. With a button face
    // of 200 per channel, the gradient runs from 230 to 170 at rest and from 230 to 140 when
    // active or down.
    x->SetFaceColor(g.light);
    x->SetActiveFaceColor(g.light);
    x->SetDownFaceColor(g.light);
    x->SetEndFaceColor(g.dark);
    x->SetEndActiveFaceColor(g.darker);
    x->SetEndDownFaceColor(g.darker);
    x->SetBorderColor(clBtnShadow);
    x->SetActiveBorderColor(cl3DDkShadow);
    x->SetGradient(true);
    x->SetStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytRadioButton>(c, u"TKytRadioButton")) {
    // The helper takes the common base class, so only the style, which differs between circle and
    // rectangle, is left to the two branches.
    ApplyGradientToCheck(x, g);
    x->SetStyle(sFlatCircle);
  } else if (auto* x = Exactly<TKytCheckBox>(c, u"TKytCheckBox")) {
    ApplyGradientToCheck(x, g);
    x->SetStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytComboBox>(c, u"TKytComboBox"); x && tag >= 0) {
    // Same mapping as for the button, applied to the drop-down button part; the edit part's face
    // is not touched by this scheme.
    x->SetBtnFaceColor(g.light);
    x->SetActBtnFaceColor(g.light);
    x->SetDownBtnFaceColor(g.light);
    x->SetBtnFaceColorEnd(g.dark);
    x->SetActBtnFaceColorEnd(g.darker);
    x->SetDownBtnFaceColorEnd(g.darker);
    x->SetBorderColor(clBtnShadow);
    x->SetActBorderColor(cl3DDkShadow);
    x->SetGradient(true);
    x->SetBorderStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytEdit>(c, u"TKytEdit")) {
    x->SetBorderColor(clBtnShadow);
    x->SetActiveBorderColor(cl3DDkShadow);
    x->SetStyle(sFlatRect);
  } else if (auto* x = c->ClassName() == u"TKytSpin" || c->ClassName() == u"TKytFloatSpin"
                           ? dynamic_cast<TKytSpinFrame*>(c)
                           : nullptr) {
    // Both spin classes are matched by name and then cast to their common base, which offers all
    // the setters used here. That is why this branch does not go through Exactly, which ties one
    // name to one type.
    x->SetSBFaceColor(g.light);
    x->SetSBActiveFaceColor(g.light);
    x->SetSBDownFaceColor(g.light);
    x->SetSBFaceColorEnd(g.dark);
    x->SetSBActiveFaceColorEnd(g.darker);
    x->SetSBDownFaceColorEnd(g.darker);
    x->SetBorderColor(clBtnShadow);
    x->SetActiveBorderColor(cl3DDkShadow);
    x->SetGradient(true);
    x->SetStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytListView>(c, u"TKytListView"); x && tag != -10) {
    // Scroll bar and header share one mapping, so they look alike in each state. The header has no
    // pressed colours set here, only normal and active ones.
    x->SetScrollFaceColor(g.light);
    x->SetActScrollFaceColor(g.light);
    x->SetDownScrollFaceColor(g.light);
    x->SetHeaderColor(g.light);
    x->SetActHeaderColor(g.light);
    x->SetScrollFaceColorEnd(g.dark);
    x->SetHeaderColorEnd(g.dark);
    x->SetActScrollFaceColorEnd(g.darker);
    x->SetActHeaderColorEnd(g.darker);
    x->SetDownScrollFaceColorEnd(g.darker);
    x->SetBorderColor(clBtnShadow);
    x->SetActBorderColor(cl3DDkShadow);
    x->SetGradient(true);
    x->SetBorderStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytTreeView>(c, u"TKytTreeView"); x && tag != -10) {
    // The tree view names its setters differently, but the shades follow the list view's scroll
    // bar mapping state by state.
    x->SetColorScrollFace(g.light);
    x->SetColorScrollFaceActive(g.light);
    x->SetColorScrollFaceDown(g.light);
    x->SetColorScrollFaceEnd(g.dark);
    x->SetColorScrollFaceActiveEnd(g.darker);
    x->SetColorScrollFaceDownEnd(g.darker);
    x->SetColorBorder(clBtnShadow);
    x->SetColorBorderActive(cl3DDkShadow);
    x->SetGradient(true);
    x->SetBorderStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytSlider>(c, u"TKytSlider"); x && tag >= 0) {
    // Only the thumb shows a gradient. The active line gets the same colour at both ends, so it
    // stays flat although the gradient is switched on for the whole control.
    x->SetThumbColor(g.light);
    x->SetActiveThumbColor(g.light);
    x->SetThumbColorEnd(g.dark);
    x->SetActiveThumbColorEnd(g.darker);
    x->SetActiveLineColor(clBtnFace);
    x->SetActiveLineColorEnd(clBtnFace);
    x->SetActiveBorderColor(clBtnShadow);
    x->SetGradient(true);
    x->SetBorderStyle(bsFlatRect);
  } else if (auto* x = Exactly<TKytCheckListBox>(c, u"TKytCheckListBox")) {
    // Unlike the list view, both border states get the same colour here, so the border does not
    // change when the control becomes active.
    x->SetScrollFaceColor(g.light);
    x->SetActScrollFaceColor(g.light);
    x->SetDownScrollFaceColor(g.light);
    x->SetScrollFaceColorEnd(g.dark);
    x->SetActScrollFaceColorEnd(g.darker);
    x->SetDownScrollFaceColorEnd(g.darker);
    x->SetBorderColor(clBtnShadow);
    x->SetActBorderColor(clBtnShadow);
    x->SetGradient(true);
    x->SetBorderStyle(sFlatRect);
  }
}

// The greys of "absolutecolors1".
constexpr TColor kGrey232 = 15263976, kGrey224 = 14737632, kGrey218 = 14342874, kGrey212 = 13948116,
                 kGrey193 = 12698049, kGrey129 = 8487297, kGrey75 = 4934475, kGrey65 = 4276545;

// The same for "absolutecolors1".
void ApplyGreysToCheck(TKytCustomCheck* x) {
  // Background and form use the same grey 232, so the control blends into the form that
  // ApplyColorScheme has coloured.
  x->SetColor(kGrey232);
  x->SetBackColor(kGrey232);
  // All four face colours are white, so the face stays flat even with the gradient on; activity
  // shows in the check mark and the border instead.
  x->SetFaceColor(clWhite);
  x->SetActiveFaceColor(clWhite);
  x->SetFaceColorEnd(clWhite);
  x->SetActiveFaceColorEnd(clWhite);
  x->SetCheckedColor(kGrey75);
  x->SetActiveCheckedColor(kGrey65);
  x->SetBorderColor(kGrey193);
  x->SetActiveBorderColor(kGrey129);
  x->SetGradient(true);
}

// Works like ApplyGradient but from fixed constants, so the result does not depend on the
// desktop's colours. The classes covered differ: panels and popup menus are added, while tree
// views, check list boxes and TKytFloatSpin keep what they have.
void ApplyGreys(TComponent* c) {
  if (auto* x = Exactly<TKytButton>(c, u"TKytButton")) {
    // White fades to grey 224 at rest and to the darker 212 when active or down. The border
    // darkens in the same two steps, from 193 to 129.
    x->SetFaceColor(clWhite);
    x->SetActiveFaceColor(clWhite);
    x->SetDownFaceColor(clWhite);
    x->SetEndFaceColor(kGrey224);
    x->SetEndActiveFaceColor(kGrey212);
    x->SetEndDownFaceColor(kGrey212);
    x->SetBorderColor(kGrey193);
    x->SetActiveBorderColor(kGrey129);
    x->SetDownBorderColor(kGrey129);
    x->SetGradient(true);
    x->SetStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytEdit>(c, u"TKytEdit")) {
    x->SetFaceColor(clWhite);
    x->SetActiveFaceColor(clWhite);
    x->SetBorderColor(kGrey193);
    x->SetActiveBorderColor(kGrey129);
    x->SetStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytComboBox>(c, u"TKytComboBox")) {
    // Here the edit part is set to white as well, besides the drop-down button, which follows the
    // button's greys.
    x->SetFaceColor(clWhite);
    x->SetActFaceColor(clWhite);
    x->SetBtnFaceColor(clWhite);
    x->SetActBtnFaceColor(clWhite);
    x->SetDownBtnFaceColor(clWhite);
    x->SetBtnFaceColorEnd(kGrey224);
    x->SetActBtnFaceColorEnd(kGrey212);
    x->SetDownBtnFaceColorEnd(kGrey212);
    x->SetBorderColor(kGrey193);
    x->SetActBorderColor(kGrey129);
    x->SetGradient(true);
    x->SetBorderStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytSpin>(c, u"TKytSpin")) {
    // The end colour is 212 in every state, so activity shows only in the border, which goes from
    // 193 to 129.
    x->SetFaceColor(clWhite);
    x->SetActiveFaceColor(clWhite);
    x->SetSBFaceColor(clWhite);
    x->SetSBActiveFaceColor(clWhite);
    x->SetSBDownFaceColor(clWhite);
    x->SetSBFaceColorEnd(kGrey212);
    x->SetSBActiveFaceColorEnd(kGrey212);
    x->SetSBDownFaceColorEnd(kGrey212);
    x->SetBorderColor(kGrey193);
    x->SetActiveBorderColor(kGrey129);
    x->SetGradient(true);
    x->SetStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytPanel>(c, u"TKytPanel")) {
    // The same grey as the form's background, so a panel stands out by its border alone.
    x->SetColor(kGrey232);
    x->SetBorderColor(kGrey193);
    x->SetStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytCheckBox>(c, u"TKytCheckBox")) {
    ApplyGreysToCheck(x);
    // Only the check box gets this colour, so it is set here and not in the helper shared with the
    // radio button.
    x->SetGrayedCheckedColor(kGrey129);
    x->SetStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytRadioButton>(c, u"TKytRadioButton")) {
    ApplyGreysToCheck(x);
    x->SetStyle(sRect);
  } else if (auto* x = Exactly<TKytSlider>(c, u"TKytSlider"); x && x->Type() == tProgress) {
    // The list of member pointers compiles only while all these setters have the same signature.
    // Line and background become one flat grey 232, and the next loop gives thumb and border the
    // flat grey 193, so a progress bar looks the same active or not.
    for (auto set : {&TKytSlider::SetLineColor, &TKytSlider::SetLineColorEnd, &TKytSlider::SetActiveLineColor,
                     &TKytSlider::SetActiveLineColorEnd, &TKytSlider::SetBackColor})
      (x->*set)(kGrey232);
    for (auto set : {&TKytSlider::SetThumbColor, &TKytSlider::SetThumbColorEnd, &TKytSlider::SetActiveThumbColor,
                     &TKytSlider::SetActiveThumbColorEnd, &TKytSlider::SetBorderColor,
                     &TKytSlider::SetActiveBorderColor})
      (x->*set)(kGrey193);
  } else if (auto* x = Exactly<TKytSlider>(c, u"TKytSlider"); x && x->Type() == tInnerSlider) {
    // A slider of this type gets a white line and a thumb that fades like a button. A slider whose
    // type is neither of the two tested matches no branch and is left unchanged.
    for (auto set : {&TKytSlider::SetLineColor, &TKytSlider::SetLineColorEnd, &TKytSlider::SetActiveLineColor,
                     &TKytSlider::SetActiveLineColorEnd, &TKytSlider::SetThumbColor,
                     &TKytSlider::SetActiveThumbColor})
      (x->*set)(clWhite);
    x->SetThumbColorEnd(kGrey224);
    x->SetActiveThumbColorEnd(kGrey212);
    x->SetBackColor(kGrey232);
    x->SetBorderColor(kGrey193);
    x->SetActiveBorderColor(kGrey129);
  } else if (auto* x = Exactly<TKytListView>(c, u"TKytListView")) {
    // Header and scroll bar both fade from white to 224, or to 212 when active.
    x->SetBackColor(clWhite);
    x->SetActBackColor(clWhite);
    x->SetHeaderColor(clWhite);
    x->SetActHeaderColor(clWhite);
    x->SetScrollFaceColor(clWhite);
    x->SetActScrollFaceColor(clWhite);
    x->SetHeaderColorEnd(kGrey224);
    x->SetScrollFaceColorEnd(kGrey224);
    x->SetActHeaderColorEnd(kGrey212);
    x->SetActScrollFaceColorEnd(kGrey212);
    // Pressed, the scroll bar has the same grey at both ends and so turns flat, which sets it
    // apart from the active state.
    x->SetDownScrollFaceColor(kGrey212);
    x->SetDownScrollFaceColorEnd(kGrey212);
    x->SetBorderColor(kGrey193);
    x->SetActBorderColor(kGrey129);
    x->SetGradient(true);
    x->SetBorderStyle(sFlatRect);
  } else if (auto* x = Exactly<TKytAppPerfect>(c, u"TKytAppPerfect")) {
    x->SetStyle(asRect);
    // The caption fades only to 218, a grey used nowhere else in this scheme.
    x->SetColorCaptionStart(clWhite);
    x->SetColorCaptionFinish(kGrey218);
  } else if (auto* x = Exactly<TKytPopupMenu>(c, u"TKytPopupMenu")) {
    x->SetFaceColor(kGrey232);
    x->SetBorderStyle(sFlatRect);
  }
}

}  // namespace

// The scheme is chosen once, before the loop, so the name is not compared again for every
// component. Form must not be null for a known scheme; an unknown one returns before Form is
// touched.
void ApplyColorScheme(TCustomForm* Form, int /*SchemeNumber*/, const String& SchemeName) {
  std::function<void(TComponent*)> apply;
  if (EqualsNoCase(SchemeName, u"gradient")) {
    // clBtnFace is a system colour identifier, so it has to be resolved to real channel values
    // before they can be shifted. A face of 240 per channel gives 255 for light (clamped), 210 for
    // dark and 180 for darker.
    const COLORREF face = ColorToRGB(clBtnFace);
    const Gradient colors{Shifted(face, 30), Shifted(face, -30), Shifted(face, -60)};
    apply = [colors](TComponent* component) { ApplyGradient(component, colors); };
  } else if (EqualsNoCase(SchemeName, u"absolutecolors1")) {
    // Only this scheme colours the form itself; "gradient" leaves the form's background alone.
    Form->SetColor(kGrey232);
    apply = ApplyGreys;
  } else {
    // Leaving here matters: apply is still empty, and calling an empty std::function throws.
    return;  // "system" and every other name
  }
  // Components lists what the form owns, whatever control it sits on. The loop does not descend,
  // so components owned by something else, such as a frame, are not reached.
  for (int i = 0; i < Form->ComponentCount(); ++i) apply(Form->Components(i));
}
