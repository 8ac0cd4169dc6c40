#pragma once
// The rich edit as the message box uses it: a memo that finds URLs in its text (EM_AUTOURLDETECT),
// underlines them and, with ENM_LINK in its event mask, tells its parent about mouse messages
// over them (WM_NOTIFY EN_LINK with the link's character range; a non-zero answer keeps the
// message from the edit). OnResizeRequest asks for the height the text needs.

#include "platform/vcl/StdCtrls.h"

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};

struct ENLINK {
  NMHDR nmhdr;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
};

struct REQRESIZE {
  NMHDR nmhdr;
  RECT rc;
};

constexpr UINT EM_GETLINECOUNT = 0x00BA, EM_REQUESTRESIZE = WM_USER + 65, EM_GETEVENTMASK = WM_USER + 59,
               EM_SETEVENTMASK = WM_USER + 69, EM_AUTOURLDETECT = WM_USER + 91;
constexpr DWORD ENM_NONE = 0, ENM_REQUESTRESIZE = 0x00040000, ENM_LINK = 0x04000000;
constexpr UINT EN_REQUESTRESIZE = 0x0701, EN_LINK = 0x070B;

using TRichEditResizeEvent = std::function<void(TObject* Sender, TRect Rect)>;

class TCustomRichEdit : public TCustomMemo {
 public:
  explicit TCustomRichEdit(TComponent* AOwner);

  TRichEditResizeEvent OnResizeRequest;

 protected:
  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void Change() override;
  // Raises OnResizeRequest.
  virtual void RequestSize(const TRect& Rect);

 private:
  // The link under a client point, as a character range (cpMin == cpMax == -1: none).
  CHARRANGE LinkAt(int x, int y);
  void MarkLinks();

  DWORD eventMask_ = ENM_NONE;
  bool detectUrls_ = false;
};

class TRichEdit : public TCustomRichEdit {
 public:
  using TCustomRichEdit::TCustomRichEdit;
};
