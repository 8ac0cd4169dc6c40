#include "faltis/Zorbmessagedlg.h"

int ShowMessageDlg(const String& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, TKytSkinContainer*) {
  return MessageDlg(Text, Kind, Buttons, 0);
}
