// Controls that paint themselves: on their own window, or on their parent's.

#include "platform/vcl/WindowState.h"

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  SetHandle(nullptr);
  DeleteDC(std::exchange(FDeviceContext, nullptr));
}

// Outside WM_PAINT the canvas draws straight onto the window's backing store, so the drawing
// shows at once; a control without a window draws on its parent's, inside its own bounds.
void TControlCanvas::CreateHandle() {
  if (FDeviceContext) return;
  if (auto* window = dynamic_cast<TWinControl*>(FControl)) {
    window->HandleNeeded();
    FDeviceContext = window->Window()->CreateDC(false);
  } else if (TWinControl* parent = FControl->Parent()) {
    parent->HandleNeeded();
    WindowState* state = parent->Window();
    const QRect client = state->ClientArea();
    const QPoint origin = client.topLeft() + QPoint(FControl->Left(), FControl->Top());
    FDeviceContext = state->CreateDCFor(origin, QRect(origin, QSize(FControl->Width(), FControl->Height())) & client);
  }
  if (FDeviceContext) SetHandle(FDeviceContext);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(new TControlCanvas(this)) {}

TCustomControl::~TCustomControl() {
  delete FCanvas;
  FCanvas = nullptr;
}

void TCustomControl::PaintWindow(HDC DC) {
  FCanvas->Lock();
  FCanvas->FreeHandle();
  FCanvas->SetHandle(DC);
  try {
    Paint();
  } catch (...) {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(new TControlCanvas(this)) {}

TGraphicControl::~TGraphicControl() {
  delete FCanvas;
  FCanvas = nullptr;
}

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_PAINT) return TControl::Dispatch(Message);
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return;
  FCanvas->Lock();
  FCanvas->FreeHandle();
  FCanvas->SetHandle(dc);
  try {
    Paint();
  } catch (...) {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}
