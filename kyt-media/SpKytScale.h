#pragma once
// TspKytScale: the capacity and time ruler of the skinned forms. It draws as TZorbScale does, in
// the system's colours, or in the skin data's colour set once SkinData is assigned; its labels
// take the complement of the background colour.

#include "kyt-media/ScaleControl.h"
#include "kyt-media/SpKytTypes.h"
#include "platform/skinpack/SkinCtrls.h"

class TspKytScale : public TScaleControl<TspSkinCustomControl, TspKytPositionImage, TspKytBorderStyle> {
 public:
  explicit TspKytScale(TComponent* AOwner);

 protected:
  TScaleLook Look() const override;
};
