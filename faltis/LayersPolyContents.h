#pragma once
// The open chain of segments drawn with the pen, and the closed polygon filled with the brush
// and outlined with the pen. Both keep their corners as a point array: a 1-D VT_R8 array
// x0, y0, x1, y1 ... (an odd last element is no point).

#include "faltis/LayersContent.h"

class TPolyContent : public TVectorLayerContent {
 public:
  // None while the content has no points.
  SAFEARRAY* Points() const { return FPoints.get(); }
  int PointCount() const;
  // Keeps a copy of Points (none for none) and calls Changed.
  void SetPoints(SAFEARRAY* Points);

  // Moves every point and calls Changed once; a content without points is left alone.
  void Offset(double Dx, double Dy) override;
  // The points are dropped first: a content that fails to read keeps those read so far.
  bool ReadXML(IXMLDOMNode* Node) override;
  String SaveToXML() const override;

 protected:
  explicit TPolyContent(std::uint32_t Kind) : TVectorLayerContent(Kind) {}
  TPolyContent(const TPolyContent& Source);
  // The points as the painter gets them: the content's own array at scale 1, a scaled copy
  // while scaled drawing is on.
  struct TDrawnPoints {
    SAFEARRAY* Array = nullptr;
    bool Owned = false;
    ~TDrawnPoints();
  };
  void PointsToDraw(TDrawnPoints& Drawn) const;
  double X(int Index) const;
  double Y(int Index) const;

 private:
  struct ArrayDeleter {
    void operator()(SAFEARRAY* Array) const { SafeArrayDestroy(Array); }
  };
  std::unique_ptr<SAFEARRAY, ArrayDeleter> FPoints;
};

class TPolylineContent : public TPolyContent {
 public:
  TPolylineContent() : TPolyContent(2) {}
  void Draw() override;
  std::unique_ptr<TLayerContent> Clone() const override;
  // The band of the line around any of the segments.
  bool HitTest(double X, double Y) const override;

 protected:
  TPolylineContent(const TPolylineContent&) = default;
};

class TPolygoneContent : public TPolyContent {
 public:
  TPolygoneContent() : TPolyContent(4) {}
  void Draw() override;
  std::unique_ptr<TLayerContent> Clone() const override;
  // Inside by the even-odd rule; no tolerance.
  bool HitTest(double X, double Y) const override;

 protected:
  TPolygoneContent(const TPolygoneContent&) = default;
};
