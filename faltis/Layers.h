#pragma once
// The layer unit of the cover document model: drawing context, picture storage, pens and
// brushes, the layer contents, layers, the layer list and the product mask.

#include "faltis/LayersContent.h"
#include "faltis/LayersDrawing.h"
#include "faltis/LayersLayer.h"
#include "faltis/LayersList.h"
#include "faltis/LayersMask.h"
#include "faltis/LayersPolyContents.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersShapes.h"
#include "faltis/LayersStorage.h"
#include "faltis/LayersStyle.h"
#include "faltis/LayersTextContents.h"
