/*
 * Sets up one cover picture through two drawing paths: BuildScene fills a TLayerList for the
 * caller to render, and QtScene::Draw paints the counterpart straight into a QImage. Both take the
 * shape positions, the style cycle and the texture file from the same helpers, so a change there
 * moves both sides. The picture's place, the font size and the opacity are written out in each
 * half and must be changed in both.
 */
#pragma once
// The cover scene of the layer list benchmarks, built twice: as a layer list drawn by the
// program's painters, and as the same drawing done with QPainter directly (the peer).

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <memory>

#include "faltis/Layers.h"
#include "faltis/Myutils.h"
#include "platform/engines/tinctor3/TextEffects.h"
#include "platform/win/WinStrings.h"

namespace faltisbench {

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

constexpr int kShapes = 20;

// The product shape: the disc inscribed in the view.
class DiscMask : public TLayersMask {
 protected:
  void DrawOutside(IImagePaint3* painter, int width, int height) override {
    painter->DrawInvEllipse(0, 0, width, height);
  }
};

// A 64 x 64 texture in the temporary folder.
inline String TexturePath() {
  static const QString path = [] {
    const QString file = QDir::temp().filePath(QStringLiteral("faltis-bench-texture.png"));
    QImage texture(64, 64, QImage::Format_ARGB32);
    // The channels reach at most 63 * 4 = 252, so they fit a byte.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) texture.setPixel(x, y, qRgb(x * 4, 128, y * 4));
    texture.save(file);
    return file;
  }();
  return Utf8ToString(path.toStdString());
}

// Five columns by four rows, each shape 1.3 cells large so that neighbours overlap. In an 840 x
// 598 view a cell is 168 x 149.5, so shape 7 (column 2, row 1) starts at 340, 153.5 and measures
// 218.4 x 194.35; the last column and row run past the view.
inline QRectF ShapeRect(int i, int width, int height) {
  const double w = width / 5.0, h = height / 4.0;
  return QRectF((i % 5) * w + 4, (i / 5) * h + 4, w * 1.3, h * 1.3);
}

// The fill of shape i: solid, gradient, hatch or texture in turn.
inline int ShapeStyle(int i) { return i % 4; }

template <typename Content>
Content* AddLayer(TLayerList& list, std::unique_ptr<Content> content) {
  // Taken before the move empties content. After the Release below the layer lives by the list's
  // reference, so this pointer is good only while the list keeps the layer.
  Content* held = content.get();
  TLayer* layer = new TLayer;
  layer->SetContent(std::move(content));
  list.Add(layer);
  layer->Release();
  return held;
}

// Twenty shapes, a 1600 x 1200 picture at alpha 200, two texts with blurred shadows and the
// shading mask; returns the first shape, whose changes force a recompose.
inline TVectorLayerContent* BuildScene(TLayerList& list) {
  const int width = list.GetWidth(), height = list.GetHeight();
  TVectorLayerContent* first = nullptr;
  for (int i = 0; i < kShapes; ++i) {
    const QRectF r = ShapeRect(i, width, height);
    std::unique_ptr<TRectBoundableContent> shape;
    if (i % 2 == 0) shape = std::make_unique<TRectContent>();
    else shape = std::make_unique<TEllipseContent>(false);
    shape->Left = r.left(), shape->Top = r.top(), shape->Right = r.right(), shape->Bottom = r.bottom();
    shape->SetBrushStyle(ShapeStyle(i));
    shape->SetBrushPriColor(0x2040C0 + i * 0x000808);
    shape->SetBrushSecColor(0xF0E0A0);
    shape->SetBrushPriAlpha(200);
    shape->SetBrushGradientType(1);
    shape->SetBrushHatchNumber(5);
    if (ShapeStyle(i) == 2) shape->SetBrushTexture(TexturePath());
    shape->SetPenWidth(2);
    TVectorLayerContent* added = AddLayer(list, std::move(shape));
    if (first == nullptr) first = added;
  }
  auto image = std::make_unique<TRasterLayerContent>();
  Array picture(Myutils::CreateImageArray(1600, 1200));
  Myutils::FillImage(picture.get(), 0xC08040A0);
  image->SetBitmap(picture.get());
  // These are edges, not sizes: a width of 840 gives 252 to 588, the 336 that the peer draws as
  // width * 0.4.
  image->Left = width * 0.3, image->Top = height * 0.3, image->Right = width * 0.7, image->Bottom = height * 0.7;
  image->SetAlpha(200);
  AddLayer(list, std::move(image));
  for (int t = 0; t < 2; ++t) {
    auto text = std::make_unique<TTextContent>();
    // Each text gets half of the view: at height 598 they span 40 to 299 and 339 to 598.
    text->Left = 40, text->Top = 40 + t * height / 2.0, text->Right = width - 40, text->Bottom = height / 2.0 + t * height / 2.0;
    text->SetText(t == 0 ? u"Summer holidays" : u"2026");
    text->SetFontSize(48);
    text->SetBrushPriColor(0x0000C0);
    text->SetShadowEnabled(true);
    text->SetShadowBlur(8);
    AddLayer(list, std::move(text));
  }
  TLayersMask* mask = new DiscMask;
  list.SetMask(mask);
  mask->Release();
  list.SetMaskEnabled(true);
  return first;
}

// The same scene with QPainter on a QImage of Width x Height, at Scale.
class QtScene {
 public:
  // The picture and the texture are loaded here, so Draw does not pay for them.
  QtScene() : picture_(1600, 1200, QImage::Format_ARGB32), texture_(TextureImage()) {
    picture_.fill(QColor(0x40, 0x80, 0xA0, 0xC0));
  }

  void Draw(QImage& image, int width, int height, double scale, bool mask) {
    image.fill(mask ? Qt::white : QColor(255, 255, 255, 0));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    for (int i = 0; i < kShapes; ++i) {
      const QRectF r = ShapeRect(i, width, height);
      painter.setPen(QPen(Qt::black, 2));
      painter.setBrush(Brush(i, r));
      if (i % 2 == 0) painter.drawRect(r);
      else painter.drawEllipse(r);
    }
    // Matches the layer's alpha of 200; it is set back to 1 below, or the texts and the mask would
    // fade too.
    painter.setOpacity(200 / 255.0);
    painter.drawImage(QRectF(width * 0.3, height * 0.3, width * 0.4, height * 0.4), picture_);
    painter.setOpacity(1);
    tinctor3::TextSettings settings;
    settings.fontSize = 48 * scale;
    settings.shadowVisible = true;
    settings.shadowBlur = int(8 * scale);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(48 * scale));
    // The text sizes and positions already include scale; with the transform left on, a scale of 2
    // would enlarge the text four times.
    painter.resetTransform();
    for (int t = 0; t < 2; ++t) {
      QPainterPath path;
      path.addText(40 * scale, (40 + t * height / 2.0 + 48) * scale, font,
                   t == 0 ? QStringLiteral("Summer holidays") : QStringLiteral("2026"));
      tinctor3::PaintText(painter, path, settings, textures_, image.rect());
    }
    if (mask) {
      QPainterPath outside;
      // A path fills by the odd-even rule by default, so the ellipse inside the rectangle becomes
      // a hole and only the corners are darkened.
      outside.addRect(image.rect());
      outside.addEllipse(QRectF(image.rect()));
      painter.fillPath(outside, QColor(0, 0, 0, 127));
    }
  }

 private:
  static QImage TextureImage() { return QImage(QString::fromStdString(StringToUtf8(TexturePath()))); }
  QBrush Brush(int i, const QRectF& r) const {
    // Green is the first channel to run out: shape 19 gives 64 + 152 = 216, and 23 is the last
    // index that stays within 255.
    const QColor color(0xC0, 0x40 + i * 8, 0x20 + i * 8, 200);
    switch (ShapeStyle(i)) {
      case 1: {
        QLinearGradient linear(r.topLeft(), r.bottomLeft());
        linear.setColorAt(0, color);
        linear.setColorAt(1, QColor(0xA0, 0xE0, 0xF0));
        return QBrush(linear);
      }
      case 2: return QBrush(texture_);
      case 3: return QBrush(color, Qt::DiagCrossPattern);
      default: return QBrush(color);
    }
  }

  QImage picture_;
  QImage texture_;
  tinctor3::TextureCache textures_;
};

}  // namespace faltisbench
