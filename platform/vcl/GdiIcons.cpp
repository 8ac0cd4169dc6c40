// Icons and the frames the system draws for buttons and caption buttons.

#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/GdiRecording.h"

namespace {

// Draws icons and classic button frames on a device context, solid parts through gdi::FillSolid
// and lines, marks and images through gdi::DrawLayer. DrawFrameControl sends check boxes and radio
// buttons to CheckOrRadio; other shapes get their edge from Ring calls, each shrinking the
// rectangle for what follows, then a filled face and, for caption buttons, a Glyph. DrawIconEx
// settles the size, paints the background if one is given and blends the icon over it.
void Fill(HDC dc, int left, int top, int right, int bottom, int sysColor) {
  // Right and bottom are exclusive here, while QRect's corner points are inclusive, hence the
  // minus 1: left 10 and right 11 fill one column.
  gdi::FillSolid(dc, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), GetSysColor(sysColor));
}

// One ring of a classic 3D edge: top and left in one colour, bottom and right in another.
void Ring(HDC dc, RECT& r, int topLeft, int bottomRight) {
  // The top and left strips stop one pixel short, which leaves the top right and bottom left
  // corners to the second colour.
  Fill(dc, r.left, r.top, r.right - 1, r.top + 1, topLeft);
  Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
  Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
  r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

void Glyph(HDC dc, const RECT& r, UINT state, const std::function<void(QPainter&, QRect)>& draw) {
  const QRect area(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
  const int shift = (state & DFCS_PUSHED) ? 1 : 0;
  const COLORREF color = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  // Draws in copy mode whatever raster mode the caller has set, and puts that mode back
  // afterwards.
  const int mode = std::exchange(dc->state.rop2, R2_COPYPEN);
  gdi::DrawLayer(dc, area, [&](QPainter& painter) {
    painter.setPen(QPen(gdi::ToQColor(color), 2));
    // Half the shorter side but at least 4: an area of 16 by 14 gives 7.
    const int size = std::max(4, std::min(area.width(), area.height()) / 2);
    QRect box(0, 0, size, size);
    box.moveCenter(area.center() + QPoint(shift, shift));
    draw(painter, box);
  });
  dc->state.rop2 = mode;
}

// A check box's sunken square with its tick, or a radio button's sunken circle with its dot.
void CheckOrRadio(HDC dc, RECT r, UINT state) {
  const QColor face = gdi::ToQColor(GetSysColor((state & (DFCS_INACTIVE | DFCS_PUSHED)) ? COLOR_BTNFACE : COLOR_WINDOW));
  const QColor mark = gdi::ToQColor(GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  // Two rings take two pixels off each side, so a 13 pixel check box keeps a 9 pixel interior. The
  // radio button keeps its full area.
  if (!(state & DFCS_BUTTONRADIO)) {
    Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  const QRect area(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
  const int mode = std::exchange(dc->state.rop2, R2_COPYPEN);
  gdi::DrawLayer(dc, area, [&](QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, state & DFCS_BUTTONRADIO);
    if (state & DFCS_BUTTONRADIO) {
      // Half a pixel in on each side keeps the 1 pixel outline within the area.
      const QRectF circle = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
      painter.setPen(QPen(gdi::ToQColor(GetSysColor(COLOR_BTNSHADOW)), 1));
      painter.setBrush(face);
      painter.drawEllipse(circle);
      if (state & DFCS_CHECKED) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(mark);
        // Used as a radius: a circle 12 wide gets a dot about 6.9 across.
        const double d = circle.width() / 3.5;
        painter.drawEllipse(circle.center(), d, d);
      }
      return;
    }
    painter.fillRect(area, face);
    if (!(state & DFCS_CHECKED)) return;
    painter.setPen(QPen(mark, 2));
    const QRectF box = QRectF(area).adjusted(2, 2, -2, -2);
    painter.drawPolyline(QPolygonF{{box.left(), box.center().y()},
                                   {box.left() + box.width() * 0.4, box.bottom() - 1},
                                   {box.right(), box.top() + 1}});
  });
  dc->state.rop2 = mode;
}

}  // namespace

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  RecordedCallScope record(dc, "DrawFrameControl", {static_cast<int>(type)}, rect, nullptr, 0, state);
  if (!dc || !rect) return FALSE;
  // Ring shrinks the rectangle it is given, so a copy keeps the caller's unchanged.
  RECT r = *rect;
  if (type != DFC_CAPTION && type != DFC_BUTTON) return FALSE;
  if (type == DFC_BUTTON && !(state & DFCS_BUTTONPUSH)) {
    CheckOrRadio(dc, r, state);
    return TRUE;
  }
  // Flat wins over pushed and has one ring instead of two, so its face is a pixel larger on each
  // side.
  if (state & DFCS_FLAT) {
    Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
  } else if (state & DFCS_PUSHED) {
    Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  } else {
    Ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  }
  Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  if (type != DFC_CAPTION) return TRUE;
  Glyph(dc, r, state, [&](QPainter& painter, QRect box) {
    // The low byte names the glyph; flags such as DFCS_PUSHED and DFCS_INACTIVE lie above it.
    switch (state & 0xFF) {
      case DFCS_CAPTIONCLOSE:
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
        break;
      case DFCS_CAPTIONMIN:
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        break;
      case DFCS_CAPTIONMAX:
        painter.drawRect(box);
        break;
      case DFCS_CAPTIONRESTORE:
        // The two squares overlap: in a box 9 wide each is 6 wide, the first moved 3 right, the
        // second 3 down.
        painter.drawRect(box.adjusted(box.width() / 3, 0, 0, -box.height() / 3));
        painter.drawRect(box.adjusted(0, box.height() / 3, -box.width() / 3, 0));
        break;
      default:
        break;
    }
  });
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background,
                UINT flags) {
  RecordedCallScope record(dc, "DrawIconEx", {x, y, width, height, static_cast<int>(flags)});
  if (!dc || !icon) return FALSE;
  QSize size(width, height);
  // A zero in either measure discards both; the size then comes from the system metrics or the
  // image itself.
  if (width == 0 || height == 0) {
    size = (flags & DI_DEFAULTSIZE) ? QSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON))
                                    : icon->image.size();
  }
  // Painted before the image so that the icon's transparent parts show the brush.
  if (background) {
    RECT area{x, y, x + size.width(), y + size.height()};
    FillRect(dc, &area, background);
  }
  const QImage image = icon->image.size() == size
                           ? icon->image
                           : icon->image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  gdi::DrawLayer(dc, QRect(QPoint(x, y), size), [&](QPainter& painter) {
    painter.drawImage(QPoint(x, y), image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }, gdi::Combine::Blend);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DestroyIcon(HICON icon) {
  if (!icon) return FALSE;
  // An icon with a nonzero systemId is left alive and still reported as destroyed; any other is
  // freed, and its handle is dead afterwards.
  if (icon->systemId == 0) delete icon;
  return TRUE;
}
