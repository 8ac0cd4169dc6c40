/*
 * Declares a COM object that exposes its tables through a selection: the caller sets sessionNum
 * and trackNum, then reads or writes the properties of the track they pick out. Loading and saving
 * work on those same tables, so the selection and the order of calls matter to the caller.
 */
#pragma once
// CDataLayout: the structure of a disc for copying (sessions, tracks with their sector ranges,
// control nibble and type, the close type and copy mode) and its XML layout file.

#include "dupliq/LayoutTables.h"
#include "interfaces/ZorbDupliq3Lib.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/DispatchImpl.h"

class CDataLayout : public ComClass<CDataLayout, DispatchImpl<IDataLayout>> {
 public:
  HRESULT LoadLayout(BSTR* layoutFileName) override;
  HRESULT SaveLayout(BSTR* layoutFileName) override;
  HRESULT get_sessionCount(LONG* value) override;
  HRESULT put_sessionCount(LONG value) override;
  HRESULT get_sessionNum(LONG* value) override;
  HRESULT put_sessionNum(LONG value) override;
  HRESULT get_trackCount(LONG* value) override;
  HRESULT put_trackCount(LONG value) override;
  HRESULT get_trackNum(LONG* value) override;
  HRESULT put_trackNum(LONG value) override;
  HRESULT get_trackBeginSector(LONG* value) override;
  HRESULT put_trackBeginSector(LONG value) override;
  HRESULT get_trackEndSector(LONG* value) override;
  HRESULT put_trackEndSector(LONG value) override;
  HRESULT get_trackType(SHORT* value) override;
  HRESULT put_trackType(SHORT value) override;
  HRESULT get_trackCtrl(SHORT* value) override;
  HRESULT put_trackCtrl(SHORT value) override;
  HRESULT get_discCloseType(LONG* value) override;
  HRESULT put_discCloseType(LONG value) override;
  HRESULT get_discCopyMode(LONG* value) override;
  HRESULT put_discCopyMode(LONG value) override;
  HRESULT get_discSizeSectors(LONG* value) override;
  HRESULT get_lastError(LONG* value) override;

 private:
  // Save and Load return a layout error code instead of storing it; SaveLayout and LoadLayout put
  // it in lastError_.
  LONG Save(BSTR name);
  LONG Load(BSTR name);

  // Holds the selection as well as the layout data, so Save changes it too.
  LayoutTables tables_;
  LONG lastError_ = 0;
};
