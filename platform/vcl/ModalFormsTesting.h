#pragma once
// Test hook of modal forms.

#include <functional>

#include "platform/win/WinTypes.h"

class TCustomForm;

// The handler set for a form's Name runs once that form is shown by ShowModal, inside its modal
// loop, and answers it as a person would (InjectClick, InjectKey, SetModalResult). A form the
// handler leaves open closes with mrCancel, so no test waits for a person. The handler of ""
// serves every form without one of its own; a null handler removes one.
void SetModalFormHandler(const String& FormName, std::function<void(TCustomForm* Form)> Handler);
