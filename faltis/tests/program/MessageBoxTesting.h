#pragma once
// The program's message box answered as a person would: every box shown is recorded with its
// caption and text and closed by the button of the next queued result, or by Escape (2) when
// nothing is queued or the box has no such button.

#include <deque>
#include <utility>
#include <vector>

#include "faltis/Zorbmessagedlg.h"
#include "kyt/Kytbutton.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinUser.h"

class MessageBoxAnswers {
 public:
  struct Shown {
    String caption;
    String text;
    bool operator==(const Shown&) const = default;
  };
  MessageBoxAnswers() {
    SetModalFormHandler(u"frmMessageDlg", [this](TCustomForm* Form) {
      auto* box = static_cast<TfrmMessageDlg*>(Form);
      shown_.push_back({box->Caption(), box->edMsg->Text()});
      const int result = results_.empty() ? 2 : results_.front();
      if (!results_.empty()) results_.pop_front();
      for (TKytButton* button : box->ButtonList())
        if (button->Tag() == result) return InjectClick(button, 10, 10);
      InjectKey(VK_ESCAPE);
    });
  }
  ~MessageBoxAnswers() { SetModalFormHandler(u"frmMessageDlg", nullptr); }
  MessageBoxAnswers(const MessageBoxAnswers&) = delete;
  MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

  void Queue(int Result) { results_.push_back(Result); }
  std::vector<Shown> Take() { return std::exchange(shown_, {}); }

 private:
  std::deque<int> results_;
  std::vector<Shown> shown_;
};
