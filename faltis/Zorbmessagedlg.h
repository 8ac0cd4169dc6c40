#pragma once
// The cover program's message box: the kinds, buttons and results of the class library's.

#include "platform/vcl/Dialogs.h"

class TKytSkinContainer;

int ShowMessageDlg(const String& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, TKytSkinContainer* Container);
