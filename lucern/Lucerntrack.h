#pragma once
// The shape the user tracks over the picture: its kind, its points in picture coordinates with
// the client pixels they were last drawn at, the point being dragged, the geometry of the kinds,
// the mouse rules and the drawing of shape and handles.

#include <array>
#include <vector>

#include "lucern/Lucernview.h"
#include "platform/vcl/Gdi.h"

enum LucernTrackKind : LONG {
  kTrackNone = 0,
  kTrackPoint = 1,
  kTrackLine = 2,
  kTrackEllipse = 3,
  kTrackRectangle = 4,
  kTrackPolyline = 5,
  kTrackPolygon = 6,
  kTrackFixedRectangle = 7,
  kTrackPie = 8,
  kTrackSector = 9,
  kTrackSimpleSector = 10,
  kTrackSimplePie = 11,
};

// The Type of a Track event.
enum LucernTrackType : LONG { kTrackDown = 0, kTrackDrag = 1, kTrackUp = 2, kTrackEnd = 3 };

inline constexpr int kTrackSlots = 128;
// The most points a caller's array may hand in.
inline constexpr int kTrackPointsIn = 126;

struct PointD {
  double x;
  double y;
};

struct TrackSlot {
  double x = 0;
  double y = 0;
  int screenX = 0;  // client pixels, written by Draw
  int screenY = 0;
};

double PointDistance(PointD a, PointD b);
// The angle at v between the rays to a and to b, in radians from 0 to pi; 0 when a distance is 0.
double AngleAtVertex(PointD v, PointD a, PointD b);
// The point at polar angle theta (radians) of the ellipse with semi-axes a (horizontal) and b,
// relative to its centre; (0, 0) when a semi-axis is 0.
PointD EllipsePoint(double a, double b, double theta);
// The angle in degrees of p about `centre`, with `reference` on the ray of angle 0, growing
// clockwise on the screen, in [0, 360].
double AngleAbout(PointD centre, PointD reference, PointD p);
// The sweep from one angle to another in degrees, in [0, 360).
double SweepFrom(double from, double to);
double DegreesToRadians(double degrees);

// The angles of a pie or sector as the events report them, from its points in picture
// coordinates: the box of points 0 and 1, the start and end points, and the ratio point of a sector.
struct PieShape {
  double left, top, right, bottom;
  double startAngle;
  double sweepAngle;
  double ratio;
};

class LucernTrack {
 public:
  LONG kind = kTrackNone;
  std::array<TrackSlot, kTrackSlots> points{};
  int count = 0;
  int active = -1;

  void Clear() {
    count = 0;
    active = -1;
  }
  PointD At(int index) const { return {points[index].x, points[index].y}; }
  void Put(int index, PointD p) {
    points[index].x = p.x;
    points[index].y = p.y;
  }

  // The BeginTrack family, in picture coordinates: lays out the points of `kind`.
  void Begin(LONG kind, const std::vector<PointD>& laidOut);
  void BeginBox(LONG kind, double left, double top, double right, double bottom);
  void BeginPie(LONG kind, double left, double top, double right, double bottom, double startAngle,
                double sweepAngle, double ratio);
  void BeginSimple(LONG kind, PointD centre, double radius1, double radius2, double startAngle,
                   double sweepAngle);

  // The handle within 4 pixels of a client point, the last first; -1 when none.
  int HitTestHandle(int x, int y) const;

  // The mouse rules. Each answers whether the Track event of its type follows.
  bool LeftDown(PointD mouse, int clientX, int clientY);
  bool Move(PointD mouse);
  bool LeftUp(PointD mouse);

  PieShape PieValues() const;
  // Radius1, Radius2, StartAngle and SweepAngle of a simple sector or pie.
  void Simple(double& radius1, double& radius2, double& startAngle, double& sweepAngle) const;

  // Draws shape and handles inverted (dotted lines, 9 x 9 squares) onto dc, placing the points
  // by the visible picture rectangle in the client rectangle.
  void Draw(HDC dc, const VisibleRect& visible, const RECT& client);

 private:
  void DrawSector(HDC dc);
  void DrawSimple(HDC dc);
};

// Reads a caller's point array: one dimension of VT_R8, an even count, at most kTrackPointsIn
// points. False leaves `out` empty.
bool ReadPointArray(SAFEARRAY** location, std::vector<PointD>& out);
