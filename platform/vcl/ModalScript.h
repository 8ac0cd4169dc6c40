#pragma once
// Inside the layer: ShowModal asks for the test's handler of a form once the form shows.

#include "platform/vcl/ModalFormsTesting.h"

std::function<void(TCustomForm* Form)> ModalFormHandler(const String& FormName);
