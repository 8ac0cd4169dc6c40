#pragma once
// The drawing context every layer content draws through: the two shared painters, the state of
// the running drawing pass, the standard font sizes, the default texts of new layers, the picture
// storage server and a few free helpers. All of it belongs to the GUI thread; passes never nest.

#include "faltis/LayersStorage.h"
#include "interfaces/ZorbTinctor3.h"
#include "platform/win/WinTypes.h"

namespace Layers {

// None until CreatePainters.
extern TImagePaint3* ImagePainter;
extern TImageTextStatic3* TextPainter;
// Creates both painters unless they exist; DestroyPainters frees them.
void CreatePainters();
void DestroyPainters();

// True while a layer list draws into DrawTarget with the image painter started on it.
extern bool DrawingPass;
extern SAFEARRAY* DrawTarget;
// While ScaledDrawing is true, coordinates, sizes and pen widths are multiplied by DrawScale.
extern bool ScaledDrawing;
extern float DrawScale;
// The coordinate or size as it reaches the painter.
double Scaled(double Value);
// Toward zero, held to the 32-bit range (NaN gives 0): numbers from files may be anything.
int TruncToInt(double Value);
// How far from an outline (in canvas pixels) a point still hits it.
extern double HitTolerance;

// The standard font sizes, ended by 0.
extern const int FontSizes[18];
// 0 for -1, else the size at Index (0..16).
int FontSizeAt(int Index);
// The index of Size in the table, or -1.
int FontSizeIndex(int Size);
// The nearest standard size; a tie goes to the smaller one.
int NearestFontSize(int Size);

// The texts of a new text content and of an image content without a picture.
extern String DefaultText;
extern String EmptyImageText;

// The picture storages of the program; frees what is left when the program ends.
extern TDataStorageServer* StorageServer;

// The folder of the brush textures (the program folder's "Textures" until start-up sets it),
// without a trailing "/".
const String& TexturesFolder();
void SetTexturesFolder(const String& Folder);

// A new Width x Height pixel array with Source drawn scaled into it over transparent white; none
// while a drawing pass is open or when the array cannot be made.
SAFEARRAY* ScaleBitmap(SAFEARRAY* Source, int Width, int Height);

// The name without the digits at its end.
String RemoveTrailingDigits(const String& Name);

// Reals in the cover program's XML: the general format with a decimal comma ("100", "12,5",
// "1E-6"). The reader takes an optional sign, digits with one comma and an exponent, and refuses
// what would not write back to a number that reads (beyond 1,79769313486231E308, non-zero values
// below 2,22507385850721E-308).
String FloatToStrComma(double Value);
bool StrToFloatComma(const String& Text, double& Value);

}  // namespace Layers
