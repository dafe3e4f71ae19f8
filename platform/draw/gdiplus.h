// The drawing library (platform/draw/): GDI and GDI+'s classes on Qt 6. It
// includes platform/ only. Threads: drawing happens on the user-interface
// thread; a bitmap or graphics object is used by one thread at a time.
//
// The drawing layer: the GDI+ classes the program draws with, on Qt 6.
//
// Every name lives in namespace Gdiplus and is brought into the global
// namespace at the end of this header, so drawing code reads as it does on
// the original platform (`Graphics g(&backBuffer); g.FillRectangle(...)`).
// Coordinates are floats in world units; the world transform maps them to
// device pixels. Pixel centres sit on integer coordinates, as GDI+ places
// them by default. A call the layer cannot honour answers NotImplemented.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QTransform>

#include "platform/types.h"

class QImage;
class QPaintDevice;
class QPainter;
class QPainterPath;

// The wide character of the system's interfaces: UTF-16 code units.
using WCHAR = char16_t;

#ifndef KN_GUID_DEFINED
#define KN_GUID_DEFINED
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
  friend bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
};
using CLSID = GUID;
#endif

namespace Gdiplus {

using REAL = float;
using INT = int;
using UINT = ::UINT;
using ARGB = DWORD;
using PixelFormat = INT;
using GraphicsState = UINT;
using GraphicsContainer = UINT;

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4,
            UnitDocument = 5, UnitMillimeter = 6 };
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
enum CombineMode { CombineModeReplace = 0, CombineModeIntersect = 1, CombineModeUnion = 2,
                   CombineModeXor = 3, CombineModeExclude = 4, CombineModeComplement = 5 };
enum SmoothingMode { SmoothingModeInvalid = -1, SmoothingModeDefault = 0,
                     SmoothingModeHighSpeed = 1, SmoothingModeHighQuality = 2,
                     SmoothingModeNone = 3, SmoothingModeAntiAlias = 4 };
enum TextRenderingHint { TextRenderingHintSystemDefault = 0,
                         TextRenderingHintSingleBitPerPixelGridFit = 1,
                         TextRenderingHintSingleBitPerPixel = 2,
                         TextRenderingHintAntiAliasGridFit = 3, TextRenderingHintAntiAlias = 4,
                         TextRenderingHintClearTypeGridFit = 5 };
enum PixelOffsetMode { PixelOffsetModeInvalid = -1, PixelOffsetModeDefault = 0,
                       PixelOffsetModeHighSpeed = 1, PixelOffsetModeHighQuality = 2,
                       PixelOffsetModeNone = 3, PixelOffsetModeHalf = 4 };
enum InterpolationMode { InterpolationModeInvalid = -1, InterpolationModeDefault = 0,
                         InterpolationModeLowQuality = 1, InterpolationModeHighQuality = 2,
                         InterpolationModeBilinear = 3, InterpolationModeBicubic = 4,
                         InterpolationModeNearestNeighbor = 5,
                         InterpolationModeHighQualityBilinear = 6,
                         InterpolationModeHighQualityBicubic = 7 };
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum CompositingQuality { CompositingQualityInvalid = -1, CompositingQualityDefault = 0,
                          CompositingQualityHighSpeed = 1, CompositingQualityHighQuality = 2,
                          CompositingQualityGammaCorrected = 3,
                          CompositingQualityAssumeLinear = 4 };
enum CoordinateSpace { CoordinateSpaceWorld = 0, CoordinateSpacePage = 1,
                       CoordinateSpaceDevice = 2 };
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2,
                WrapModeTileFlipXY = 3, WrapModeClamp = 4 };
enum DashStyle { DashStyleSolid = 0, DashStyleDash = 1, DashStyleDot = 2, DashStyleDashDot = 3,
                 DashStyleDashDotDot = 4, DashStyleCustom = 5 };
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };
enum LineCap { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3,
               LineCapNoAnchor = 0x10, LineCapSquareAnchor = 0x11, LineCapRoundAnchor = 0x12,
               LineCapDiamondAnchor = 0x13, LineCapArrowAnchor = 0x14, LineCapCustom = 0xff };
enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2,
                LineJoinMiterClipped = 3 };
enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
enum BrushType { BrushTypeSolidColor = 0, BrushTypeHatchFill = 1, BrushTypeTextureFill = 2,
                 BrushTypePathGradient = 3, BrushTypeLinearGradient = 4 };
enum LinearGradientMode { LinearGradientModeHorizontal = 0, LinearGradientModeVertical = 1,
                          LinearGradientModeForwardDiagonal = 2,
                          LinearGradientModeBackwardDiagonal = 3 };
enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2,
                 FontStyleBoldItalic = 3, FontStyleUnderline = 4, FontStyleStrikeout = 8 };
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1,
                       StringAlignmentFar = 2 };
enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000,
};
enum StringTrimming { StringTrimmingNone = 0, StringTrimmingCharacter = 1,
                      StringTrimmingWord = 2, StringTrimmingEllipsisCharacter = 3,
                      StringTrimmingEllipsisWord = 4, StringTrimmingEllipsisPath = 5 };
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2,
                     ImageLockModeUserInputBuf = 4 };
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1,
                        ColorMatrixFlagsAltGray = 2 };
enum ColorAdjustType { ColorAdjustTypeDefault = 0, ColorAdjustTypeBitmap = 1,
                       ColorAdjustTypeBrush = 2, ColorAdjustTypePen = 3,
                       ColorAdjustTypeText = 4 };
enum PathPointType { PathPointTypeStart = 0, PathPointTypeLine = 1, PathPointTypeBezier = 3,
                     PathPointTypePathTypeMask = 0x07, PathPointTypeCloseSubpath = 0x80 };
enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

// Pixel formats: bits per pixel in bits 8-15, as GDI+ numbers them.
constexpr PixelFormat PixelFormatUndefined = 0;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;
constexpr UINT GetPixelFormatSize(PixelFormat f) { return (f >> 8) & 0xFF; }

// ---------------------------------------------------------------- values

class Color {
 public:
  enum : ARGB {
    Black = 0xFF000000, White = 0xFFFFFFFF, Red = 0xFFFF0000, Green = 0xFF008000,
    Lime = 0xFF00FF00, Blue = 0xFF0000FF, Yellow = 0xFFFFFF00, Gray = 0xFF808080,
    Transparent = 0x00FFFFFF,
  };
  Color() = default;
  Color(ARGB argb) : argb_(argb) {}  // NOLINT: implicit as in GDI+
  Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
  BYTE GetA() const { return BYTE(argb_ >> 24); }
  BYTE GetR() const { return BYTE(argb_ >> 16); }
  BYTE GetG() const { return BYTE(argb_ >> 8); }
  BYTE GetB() const { return BYTE(argb_); }
  BYTE GetAlpha() const { return GetA(); }
  BYTE GetRed() const { return GetR(); }
  BYTE GetGreen() const { return GetG(); }
  BYTE GetBlue() const { return GetB(); }
  ARGB GetValue() const { return argb_; }
  void SetValue(ARGB argb) { argb_ = argb; }
  void SetFromCOLORREF(COLORREF c) { argb_ = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
  }
  friend bool operator==(Color a, Color b) { return a.argb_ == b.argb_; }

 private:
  ARGB argb_ = Black;
};

struct PointF {
  REAL X = 0, Y = 0;
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
  PointF operator+(const PointF& o) const { return {X + o.X, Y + o.Y}; }
  PointF operator-(const PointF& o) const { return {X - o.X, Y - o.Y}; }
  friend bool operator==(const PointF& a, const PointF& b) { return a.X == b.X && a.Y == b.Y; }
};

struct Point {
  INT X = 0, Y = 0;
  Point() = default;
  Point(INT x, INT y) : X(x), Y(y) {}
};

struct SizeF {
  REAL Width = 0, Height = 0;
  SizeF() = default;
  SizeF(REAL w, REAL h) : Width(w), Height(h) {}
};

struct RectF {
  REAL X = 0, Y = 0, Width = 0, Height = 0;
  RectF() = default;
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  bool Contains(REAL x, REAL y) const {
    return x >= X && x < X + Width && y >= Y && y < Y + Height;
  }
  void Inflate(REAL dx, REAL dy) { X -= dx; Y -= dy; Width += 2 * dx; Height += 2 * dy; }
  void Offset(REAL dx, REAL dy) { X += dx; Y += dy; }
  void GetBounds(RectF* r) const { *r = *this; }
};

struct Rect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
  operator RectF() const { return RectF(REAL(X), REAL(Y), REAL(Width), REAL(Height)); }
};

// A 5×5 colour matrix, row-vector convention: (r, g, b, a, 1) · m; row 4
// holds the offsets. Components run from 0 to 1.
struct ColorMatrix {
  REAL m[5][5];
};

// ---------------------------------------------------------------- matrix

// A 3×2 affine matrix (m11 m12 m21 m22 dx dy) mapping row vectors:
// x' = x·m11 + y·m21 + dx, y' = x·m12 + y·m22 + dy.
class Matrix {
 public:
  Matrix() = default;
  Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
      : t_(m11, m12, m21, m22, dx, dy) {}
  // The matrix that maps rect onto the parallelogram with the given three
  // corners (top-left, top-right, bottom-left).
  Matrix(const RectF& rect, const PointF* dstplg);
  explicit Matrix(const QTransform& t) : t_(t) {}

  Matrix* Clone() const { return new Matrix(t_); }
  Status GetElements(REAL* m) const;
  Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
  REAL OffsetX() const { return REAL(t_.dx()); }
  REAL OffsetY() const { return REAL(t_.dy()); }
  Status Reset() { t_.reset(); return Ok; }
  Status Multiply(const Matrix* m, MatrixOrder order = MatrixOrderPrepend);
  Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  // Degrees, clockwise on a y-down surface.
  Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
  Status RotateAt(REAL angle, const PointF& center, MatrixOrder order = MatrixOrderPrepend);
  Status Shear(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  Status Invert();
  Status TransformPoints(PointF* pts, INT count = 1) const;
  Status TransformPoints(Point* pts, INT count = 1) const;
  Status TransformVectors(PointF* pts, INT count = 1) const;
  BOOL IsInvertible() const { return t_.isInvertible(); }
  BOOL IsIdentity() const { return t_.isIdentity(); }
  BOOL Equals(const Matrix* m) const { return m && t_ == m->t_; }
  Status GetLastStatus() const { return Ok; }

  const QTransform& transform() const { return t_; }
  void setTransform(const QTransform& t) { t_ = t; }

 private:
  void combine(const QTransform& op, MatrixOrder order);
  QTransform t_;
};

// ---------------------------------------------------------------- paths

class Pen;

// A path as GDI+ keeps it: points with a type byte each (start, line, Bézier
// control or end point, close flag). Adding a segment to an open figure
// joins it to the figure's last point.
class GraphicsPath {
 public:
  explicit GraphicsPath(FillMode fillMode = FillModeAlternate) : fillMode_(fillMode) {}
  GraphicsPath(const PointF* points, const BYTE* types, INT count,
               FillMode fillMode = FillModeAlternate);
  GraphicsPath* Clone() const { return new GraphicsPath(*this); }

  Status Reset();
  Status StartFigure() { newFigure_ = true; return Ok; }
  Status CloseFigure();
  Status CloseAllFigures();
  FillMode GetFillMode() const { return fillMode_; }
  Status SetFillMode(FillMode m) { fillMode_ = m; return Ok; }

  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
  Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
  Status AddLines(const PointF* points, INT count);
  Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
  Status AddArc(const RectF& r, REAL start, REAL sweep) {
    return AddArc(r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
  Status AddBeziers(const PointF* points, INT count);
  // Cardinal spline through the points; tension 0.5 unless given.
  Status AddCurve(const PointF* points, INT count, REAL tension = 0.5f);
  Status AddClosedCurve(const PointF* points, INT count, REAL tension = 0.5f);
  Status AddRectangle(const RectF& r);
  Status AddRectangles(const RectF* rects, INT count);
  Status AddEllipse(REAL x, REAL y, REAL w, REAL h);
  Status AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
  Status AddPie(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
  Status AddPolygon(const PointF* points, INT count);
  Status AddPath(const GraphicsPath* path, BOOL connect);

  Status Transform(const Matrix* matrix);
  // Replaces every curve by line segments no further than flatness from it.
  Status Flatten(const Matrix* matrix = nullptr, REAL flatness = 0.25f);
  Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
  INT GetPointCount() const { return INT(points_.size()); }
  Status GetPathPoints(PointF* points, INT count) const;
  Status GetPathTypes(BYTE* types, INT count) const;
  Status GetLastPoint(PointF* last) const;
  BOOL IsVisible(REAL x, REAL y) const;
  Status GetLastStatus() const { return Ok; }

  const std::vector<PointF>& points() const { return points_; }
  const std::vector<BYTE>& types() const { return types_; }
  QPainterPath toQPainterPath() const;

 private:
  // Appends points to the current figure: the first one starts a figure or
  // joins the open one with a line.
  void beginSegment(const PointF& first);
  void appendArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);

  std::vector<PointF> points_;
  std::vector<BYTE> types_;
  FillMode fillMode_;
  bool newFigure_ = true;
};

// ---------------------------------------------------------------- regions

class Graphics;

// An area of the plane, kept as a filled path in its own coordinates. The
// infinite region is the rectangle GDI+ uses for it.
class Region {
 public:
  Region();  // infinite
  explicit Region(const RectF& r);
  explicit Region(const Rect& r);
  explicit Region(const GraphicsPath* path);
  Region(const Region& o);
  Region& operator=(const Region& o);
  ~Region();
  Region* Clone() const { return new Region(*this); }

  Status MakeInfinite();
  Status MakeEmpty();
  Status Intersect(const RectF& r);
  Status Intersect(const Region* r);
  Status Intersect(const GraphicsPath* p);
  Status Union(const RectF& r);
  Status Union(const Region* r);
  Status Xor(const RectF& r);
  Status Xor(const Region* r);
  Status Exclude(const RectF& r);
  Status Exclude(const Region* r);
  Status Complement(const RectF& r);
  Status Complement(const Region* r);
  Status Combine(const Region* r, CombineMode mode);
  Status Translate(REAL dx, REAL dy);
  Status Transform(const Matrix* m);
  // The graphics argument is accepted as in GDI+; region coordinates are
  // independent of any surface.
  Status GetBounds(RectF* rect, const Graphics* g = nullptr) const;
  Status GetBounds(Rect* rect, const Graphics* g = nullptr) const;
  BOOL IsEmpty(const Graphics* g = nullptr) const;
  BOOL IsInfinite(const Graphics* g = nullptr) const;
  BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
  BOOL IsVisible(const PointF& p, const Graphics* g = nullptr) const { return IsVisible(p.X, p.Y, g); }
  BOOL Equals(const Region* r, const Graphics* g = nullptr) const;
  Status GetLastStatus() const { return Ok; }

  // The area as a path; the infinite region answers GDI+'s huge rectangle.
  QPainterPath path() const;
  void setPath(const QPainterPath& p);

 private:
  Status combine(const QPainterPath& other, bool otherInfinite, CombineMode mode);
  std::unique_ptr<QPainterPath> path_;
  bool infinite_ = true;
};

// ---------------------------------------------------------------- brushes

class Image;

class Brush {
 public:
  virtual ~Brush() = default;
  virtual Brush* Clone() const = 0;
  BrushType GetType() const { return type_; }
  Status GetLastStatus() const { return status_; }

 protected:
  explicit Brush(BrushType t) : type_(t) {}
  BrushType type_;
  Status status_ = Ok;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& c) : Brush(BrushTypeSolidColor), color_(c) {}
  Brush* Clone() const override { return new SolidBrush(*this); }
  Status GetColor(Color* c) const { *c = color_; return Ok; }
  Status SetColor(const Color& c) { color_ = c; return Ok; }

 private:
  Color color_;
};

// A gradient from colour 1 to colour 2 along a direction at an angle
// (degrees clockwise) across a rectangle, repeated beyond it.
class LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, REAL angle,
                      BOOL isAngleScalable = FALSE);
  LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                      LinearGradientMode mode);
  LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2);
  Brush* Clone() const override { return new LinearGradientBrush(*this); }
  Status SetWrapMode(WrapMode m);
  WrapMode GetWrapMode() const { return wrap_; }
  Status GetLinearColors(Color* colors) const;
  Status SetLinearColors(const Color& c1, const Color& c2);
  Status GetRectangle(RectF* r) const { *r = rect_; return Ok; }

  // The gradient line in brush coordinates: colour 1 at start, colour 2 at end.
  PointF start() const { return start_; }
  PointF end() const { return end_; }

 private:
  RectF rect_;
  Color c1_, c2_;
  PointF start_, end_;
  WrapMode wrap_ = WrapModeTile;
};

// Colours from a centre point to the boundary of a closed path; the focus
// scales shrink an inner copy of the path, filled with the centre colour.
class PathGradientBrush : public Brush {
 public:
  explicit PathGradientBrush(const GraphicsPath* path);
  PathGradientBrush(const PointF* points, INT count);
  Brush* Clone() const override { return new PathGradientBrush(*this); }
  Status SetCenterColor(const Color& c) { center_ = c; return Ok; }
  Status GetCenterColor(Color* c) const { *c = center_; return Ok; }
  // One colour for the whole boundary: GDI+'s per-point surround colours are
  // honoured only when they are all equal.
  Status SetSurroundColors(const Color* colors, INT* count);
  Status GetSurroundColors(Color* colors, INT* count) const;
  INT GetSurroundColorCount() const { return 1; }
  Status SetCenterPoint(const PointF& p) { centerPoint_ = p; rays_.clear(); return Ok; }
  Status GetCenterPoint(PointF* p) const { *p = centerPoint_; return Ok; }
  Status SetFocusScales(REAL sx, REAL sy) { focusX_ = sx; focusY_ = sy; return Ok; }
  Status GetFocusScales(REAL* sx, REAL* sy) const { *sx = focusX_; *sy = focusY_; return Ok; }
  // Outside the boundary the surround colour continues (clamp); tiling the
  // gradient beyond its path is not drawn.
  Status SetWrapMode(WrapMode m) { return m == WrapModeClamp ? Ok : NotImplemented; }
  Status GetRectangle(RectF* r) const;

  // The colour at a point in brush coordinates (straight ARGB).
  ARGB ColorAt(REAL x, REAL y) const;
  // Boundary as a flattened closed polygon.
  const std::vector<PointF>& boundary() const { return boundary_; }

 private:
  void prepare();
  // Distance from the centre to the boundary along the direction (ux, uy).
  double boundaryDistance(double ux, double uy) const;
  double rayDistance(double angle) const;

  std::vector<PointF> boundary_;
  mutable std::vector<double> rays_;  // boundary distance per direction, built lazily
  PointF centerPoint_;
  Color center_ = Color(0xFFFFFFFF);
  Color surround_ = Color(0xFFFFFFFF);
  REAL focusX_ = 0, focusY_ = 0;
};

class TextureBrush : public Brush {
 public:
  explicit TextureBrush(Image* image, WrapMode wrap = WrapModeTile);
  TextureBrush(Image* image, WrapMode wrap, const RectF& srcRect);
  TextureBrush(const TextureBrush& o);
  ~TextureBrush() override;
  Brush* Clone() const override { return new TextureBrush(*this); }
  Status SetTransform(const Matrix* m) { transform_ = m->transform(); return Ok; }
  Status GetTransform(Matrix* m) const { m->setTransform(transform_); return Ok; }
  Status ResetTransform() { transform_.reset(); return Ok; }
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  WrapMode GetWrapMode() const { return wrap_; }
  Status SetWrapMode(WrapMode m) { wrap_ = m; return Ok; }

  const QImage& texture() const { return *texture_; }
  const QTransform& transform() const { return transform_; }

 private:
  std::unique_ptr<QImage> texture_;
  WrapMode wrap_;
  QTransform transform_;
};

// ---------------------------------------------------------------- pens

class Pen {
 public:
  Pen(const Color& color, REAL width = 1.0f, Unit unit = UnitWorld);
  Pen(const Brush* brush, REAL width = 1.0f, Unit unit = UnitWorld);
  Pen(const Pen& o);
  ~Pen();
  Pen* Clone() const { return new Pen(*this); }

  Status SetColor(const Color& c);
  Status GetColor(Color* c) const { *c = color_; return Ok; }
  Status SetWidth(REAL w) { width_ = w; return Ok; }
  REAL GetWidth() const { return width_; }
  Unit GetUnit() const { return unit_; }
  Status SetBrush(const Brush* b);
  const Brush* GetBrush() const { return brush_.get(); }
  Status SetDashStyle(DashStyle s);
  DashStyle GetDashStyle() const { return dashStyle_; }
  // Dash and gap lengths in multiples of the width.
  Status SetDashPattern(const REAL* pattern, INT count);
  INT GetDashPatternCount() const { return INT(dashPattern().size()); }
  Status GetDashPattern(REAL* pattern, INT count) const;
  Status SetDashOffset(REAL o) { dashOffset_ = o; return Ok; }
  REAL GetDashOffset() const { return dashOffset_; }
  Status SetDashCap(DashCap c) { dashCap_ = c; return Ok; }
  DashCap GetDashCap() const { return dashCap_; }
  Status SetLineJoin(LineJoin j) { join_ = j; return Ok; }
  LineJoin GetLineJoin() const { return join_; }
  Status SetMiterLimit(REAL m) { miterLimit_ = m; return Ok; }
  Status SetStartCap(LineCap c);
  Status SetEndCap(LineCap c);
  Status SetLineCap(LineCap start, LineCap end, DashCap dash);
  LineCap GetStartCap() const { return startCap_; }
  LineCap GetEndCap() const { return endCap_; }
  Status SetAlignment(PenAlignment a);
  Status GetLastStatus() const { return status_; }

  // The dash pattern in use, in multiples of the width (empty for solid).
  std::vector<REAL> dashPattern() const;
  REAL miterLimit() const { return miterLimit_; }

 private:
  Color color_;
  std::unique_ptr<Brush> brush_;
  REAL width_;
  Unit unit_;
  DashStyle dashStyle_ = DashStyleSolid;
  std::vector<REAL> customDash_;
  REAL dashOffset_ = 0;
  DashCap dashCap_ = DashCapFlat;
  LineJoin join_ = LineJoinMiter;
  REAL miterLimit_ = 10;
  LineCap startCap_ = LineCapFlat, endCap_ = LineCapFlat;
  Status status_ = Ok;
};

// ---------------------------------------------------------------- images

struct BitmapData {
  UINT Width = 0;
  UINT Height = 0;
  INT Stride = 0;
  Gdiplus::PixelFormat PixelFormat = 0;
  void* Scan0 = nullptr;
  std::uintptr_t Reserved = 0;
};

struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

// Encoder parameters are accepted and ignored: every encoder writes with its
// defaults (JPEG at quality 75).
struct EncoderParameters;

// The installed encoders: bmp, jpeg, gif, tiff, png, in that order.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

class ImageAttributes {
 public:
  ImageAttributes* Clone() const { return new ImageAttributes(*this); }
  Status SetColorMatrix(const ColorMatrix* m, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                        ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
  Status GetLastStatus() const { return Ok; }

  const ColorMatrix* colorMatrix() const { return hasMatrix_ ? &matrix_ : nullptr; }

 private:
  ColorMatrix matrix_{};
  bool hasMatrix_ = false;
};

class Image {
 public:
  virtual ~Image();
  // Decodes BMP, PNG, JPEG, GIF and TIFF. File names are UTF-16, or
  // Windows-1252 in the char overloads.
  static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  static Image* FromFile(const char* filename, BOOL useEmbeddedColorManagement = FALSE);
  Image* Clone() const;

  UINT GetWidth() const;
  UINT GetHeight() const;
  PixelFormat GetPixelFormat() const { return format_; }
  ImageType GetType() const { return ImageTypeBitmap; }
  REAL GetHorizontalResolution() const;
  REAL GetVerticalResolution() const;
  Status GetLastStatus() const { return status_; }
  // Encodes with the encoder of that class id (see GetImageEncoders).
  Status Save(const WCHAR* filename, const CLSID* encoder,
              const EncoderParameters* params = nullptr);
  Status Save(const char* filename, const CLSID* encoder,
              const EncoderParameters* params = nullptr);
  // The in-memory counterpart of saving to a stream.
  Status SaveToMemory(std::vector<BYTE>* out, const CLSID* encoder,
                      const EncoderParameters* params = nullptr);

  // The pixels: Format_ARGB32 for straight formats, premultiplied for PARGB,
  // RGB32 for the opaque ones.
  QImage& qimage() { return *image_; }
  const QImage& qimage() const { return *image_; }

 protected:
  Image();
  Image(const QImage& image, PixelFormat format);
  std::unique_ptr<QImage> image_;
  PixelFormat format_ = PixelFormatUndefined;
  Status status_ = Ok;
};

class Bitmap : public Image {
 public:
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  // Over caller-owned pixels, which must outlive the bitmap.
  Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
  explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE);
  explicit Bitmap(const char* filename, BOOL useIcm = FALSE);
  Bitmap(const QImage& image, PixelFormat format);
  ~Bitmap() override;
  static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE) { return new Bitmap(filename, useIcm); }
  static Bitmap* FromFile(const char* filename, BOOL useIcm = FALSE) { return new Bitmap(filename, useIcm); }
  // Decodes an encoded image held in memory (the stream form).
  static Bitmap* FromMemory(const void* data, std::size_t size);

  Bitmap* Clone(const RectF& rect, PixelFormat format) const;
  Bitmap* Clone(const Rect& rect, PixelFormat format) const;
  Bitmap* Clone(REAL x, REAL y, REAL w, REAL h, PixelFormat format) const {
    return Clone(RectF(x, y, w, h), format);
  }
  // Straight ARGB, whatever the stored format.
  Status GetPixel(INT x, INT y, Color* color) const;
  Status SetPixel(INT x, INT y, const Color& color);
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
  Status UnlockBits(BitmapData* data);
  Status SetResolution(REAL dpiX, REAL dpiY);

 private:
  struct Lock;
  std::unique_ptr<Lock> lock_;
};

class Graphics;

// A bitmap prepared for fast drawing onto graphics like the given one.
class CachedBitmap {
 public:
  CachedBitmap(Bitmap* bitmap, Graphics* graphics);
  ~CachedBitmap();
  Status GetLastStatus() const { return status_; }
  const QImage& qimage() const { return *image_; }

 private:
  std::unique_ptr<QImage> image_;
  Status status_ = Ok;
};

// ---------------------------------------------------------------- text

class FontCollection;

class FontFamily {
 public:
  FontFamily();
  // Found by exact, case-sensitive name among the installed families and the
  // common desktop faces they stand in for; FontFamilyNotFound otherwise.
  explicit FontFamily(const WCHAR* name, const FontCollection* collection = nullptr);
  explicit FontFamily(const char* name, const FontCollection* collection = nullptr);
  FontFamily* Clone() const { return new FontFamily(*this); }
  static const FontFamily* GenericSansSerif();
  static const FontFamily* GenericSerif();
  static const FontFamily* GenericMonospace();
  Status GetFamilyName(WCHAR name[32], WORD language = 0) const;
  BOOL IsAvailable() const { return status_ == Ok; }
  Status GetLastStatus() const { return status_; }

  const std::u16string& name() const { return name_; }
  // The installed family that draws it, and whether it is the black weight.
  const std::string& face() const { return face_; }
  bool black() const { return black_; }

 private:
  friend class FontCollection;
  std::u16string name_;
  std::string face_;
  bool black_ = false;
  Status status_ = Ok;
  friend class Font;
};

class FontCollection {
 public:
  virtual ~FontCollection() = default;
  INT GetFamilyCount() const;
  Status GetFamilies(INT numSought, FontFamily* families, INT* numFound) const;
  Status GetLastStatus() const { return Ok; }
};

// The installed families, each under its own name, and the desktop faces
// they stand in for ("Arial", "Tahoma", ...).
class InstalledFontCollection : public FontCollection {};

class Font {
 public:
  Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular,
       Unit unit = UnitPoint);
  // An unknown family name falls back to the default sans-serif family.
  Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular,
       Unit unit = UnitPoint, const FontCollection* collection = nullptr);
  Font(const char* familyName, REAL emSize, INT style = FontStyleRegular,
       Unit unit = UnitPoint, const FontCollection* collection = nullptr);
  Font* Clone() const { return new Font(*this); }
  Status GetFamily(FontFamily* family) const;
  REAL GetSize() const { return size_; }
  INT GetStyle() const { return style_; }
  Unit GetUnit() const { return unit_; }
  // Em size in pixels at 96 dots per inch.
  REAL pixelSize() const;
  REAL GetHeight(REAL dpi) const;
  BOOL IsAvailable() const { return status_ == Ok; }
  Status GetLastStatus() const { return status_; }

  const FontFamily& family() const { return family_; }

 private:
  void init(const FontFamily& family, REAL emSize, INT style, Unit unit);
  FontFamily family_;
  REAL size_ = 0;
  INT style_ = 0;
  Unit unit_ = UnitPoint;
  Status status_ = Ok;
};

class StringFormat {
 public:
  explicit StringFormat(INT flags = 0, WORD language = 0) : flags_(flags) { (void)language; }
  StringFormat(const StringFormat* format);
  StringFormat* Clone() const { return new StringFormat(*this); }
  static const StringFormat* GenericDefault();
  // No padding around the text.
  static const StringFormat* GenericTypographic();
  Status SetFormatFlags(INT flags) { flags_ = flags; return Ok; }
  INT GetFormatFlags() const { return flags_; }
  Status SetAlignment(StringAlignment a);
  StringAlignment GetAlignment() const { return align_; }
  Status SetLineAlignment(StringAlignment a);
  StringAlignment GetLineAlignment() const { return lineAlign_; }
  // Ellipsis trimming is not drawn: those modes answer NotImplemented.
  Status SetTrimming(StringTrimming t);
  StringTrimming GetTrimming() const { return trimming_; }
  Status GetLastStatus() const { return status_; }

  bool typographic() const { return typographic_; }

 private:
  INT flags_ = 0;
  StringAlignment align_ = StringAlignmentNear;
  StringAlignment lineAlign_ = StringAlignmentNear;
  StringTrimming trimming_ = StringTrimmingCharacter;
  bool typographic_ = false;
  Status status_ = Ok;
};

// ---------------------------------------------------------------- graphics

class Graphics {
 public:
  // Over an image, such as a window's back buffer (ARGB32 premultiplied).
  explicit Graphics(QImage* image);
  // Over any paint device, such as a widget's paint surface during a paint.
  explicit Graphics(QPaintDevice* device);
  // Over a painter that is already active; its state is restored at the end.
  explicit Graphics(QPainter* painter);
  explicit Graphics(Image* image);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  static Graphics* FromImage(Image* image) { return new Graphics(image); }

  Status GetLastStatus() const { return status_; }
  Status Flush() { return Ok; }

  // State.
  Status SetSmoothingMode(SmoothingMode m);
  SmoothingMode GetSmoothingMode() const { return smoothing_; }
  Status SetTextRenderingHint(TextRenderingHint h);
  TextRenderingHint GetTextRenderingHint() const { return textHint_; }
  Status SetPixelOffsetMode(PixelOffsetMode m);
  PixelOffsetMode GetPixelOffsetMode() const { return pixelOffset_; }
  Status SetInterpolationMode(InterpolationMode m);
  InterpolationMode GetInterpolationMode() const { return interpolation_; }
  Status SetCompositingMode(CompositingMode m);
  CompositingMode GetCompositingMode() const { return compositing_; }
  Status SetCompositingQuality(CompositingQuality q);
  Status SetPageUnit(Unit u);
  Unit GetPageUnit() const { return UnitPixel; }
  REAL GetDpiX() const;
  REAL GetDpiY() const;
  GraphicsState Save();
  Status Restore(GraphicsState state);

  // World transform.
  Status SetTransform(const Matrix* m);
  Status GetTransform(Matrix* m) const;
  Status ResetTransform();
  Status MultiplyTransform(const Matrix* m, MatrixOrder order = MatrixOrderPrepend);
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
  Status TransformPoints(CoordinateSpace dest, CoordinateSpace src, PointF* pts, INT count);

  // Clip, kept in device coordinates; given and answered in world ones.
  Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
  Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
  Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace) {
    return SetClip(RectF(rect), mode);
  }
  Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
  Status SetClip(const Graphics* g, CombineMode mode = CombineModeReplace);
  Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
  Status IntersectClip(const Region* r) { return SetClip(r, CombineModeIntersect); }
  Status ExcludeClip(const RectF& rect) { return SetClip(rect, CombineModeExclude); }
  Status ExcludeClip(const Region* r) { return SetClip(r, CombineModeExclude); }
  Status ResetClip();
  Status TranslateClip(REAL dx, REAL dy);
  Status GetClip(Region* region) const;
  Status GetClipBounds(RectF* rect) const;
  Status GetVisibleClipBounds(RectF* rect) const;
  BOOL IsClipEmpty() const;
  BOOL IsVisible(REAL x, REAL y) const;
  // The part of the device that drawing may change at all, in device
  // pixels, as a device context's clip region bounds a paint: the clip above
  // works inside it, and neither ResetClip nor Restore lifts it. Null lifts
  // it.
  void LimitToDeviceRect(const Rect* rect);

  // Outlines.
  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) {
    return DrawLine(pen, a.X, a.Y, b.X, b.Y);
  }
  Status DrawLines(const Pen* pen, const PointF* points, INT count);
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
  Status DrawRectangle(const Pen* pen, const RectF& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
  Status DrawEllipse(const Pen* pen, const RectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
  Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status DrawArc(const Pen* pen, const RectF& r, REAL start, REAL sweep) {
    return DrawArc(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  Status DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
  Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3,
                    const PointF& p4);
  Status DrawBeziers(const Pen* pen, const PointF* points, INT count);
  Status DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
  Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
  Status DrawPath(const Pen* pen, const GraphicsPath* path);

  // Fills.
  Status Clear(const Color& color);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
  Status FillRectangle(const Brush* brush, const RectF& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
  Status FillEllipse(const Brush* brush, const RectF& r) { return FillEllipse(brush, r.X, r.Y, r.Width, r.Height); }
  Status FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status FillPolygon(const Brush* brush, const PointF* points, INT count,
                     FillMode mode = FillModeAlternate);
  Status FillClosedCurve(const Brush* brush, const PointF* points, INT count,
                         FillMode mode = FillModeAlternate, REAL tension = 0.5f);
  Status FillPath(const Brush* brush, const GraphicsPath* path);
  Status FillRegion(const Brush* brush, const Region* region);

  // Images. The source rectangle is in pixels of the image.
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h);
  Status DrawImage(Image* image, const RectF& dest) {
    return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
  }
  Status DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcw, REAL srch,
                   Unit srcUnit);
  Status DrawImage(Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcw, REAL srch,
                   Unit srcUnit, const ImageAttributes* attributes = nullptr);
  Status DrawImage(Image* image, const Rect& dest, INT srcx, INT srcy, INT srcw, INT srch,
                   Unit srcUnit, const ImageAttributes* attributes = nullptr) {
    return DrawImage(image, RectF(dest), REAL(srcx), REAL(srcy), REAL(srcw), REAL(srch), srcUnit,
                     attributes);
  }

  // At whole pixels; the world transform may only translate (WrongState
  // otherwise, as GDI+ answers).
  Status DrawCachedBitmap(CachedBitmap* cached, INT x, INT y);

  // Text. Length -1 means up to the terminating zero. The char overloads take
  // Windows-1252 text.
  Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                    const StringFormat* format, const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                    const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                    const StringFormat* format, const Brush* brush);
  Status DrawString(const char* text, INT length, const Font* font, const RectF& layout,
                    const StringFormat* format, const Brush* brush);
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                       const StringFormat* format, RectF* bounds,
                       INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                       const StringFormat* format, RectF* bounds) const;
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                       RectF* bounds) const {
    return MeasureString(text, length, font, layout, nullptr, bounds);
  }
  Status MeasureString(const char* text, INT length, const Font* font, const RectF& layout,
                       const StringFormat* format, RectF* bounds,
                       INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;

  // The painter, set up with the current transform and clip, for the layer's
  // own helpers (the plain GDI mapping).
  QPainter* preparedPainter(bool forText = false);

 private:
  struct State;
  struct Saved;
  void init(QPaintDevice* device, QPainter* borrowed);
  QTransform deviceTransform() const;
  void applyClip();
  Status strokePath(const Pen* pen, const GraphicsPath& path);
  Status fillPath(const Brush* brush, const GraphicsPath& path);
  Status fillPathGradient(const PathGradientBrush& brush, const QPainterPath& devicePath);
  Status text(const std::u16string& text, const Font* font, const RectF& layout,
              const StringFormat* format, const Brush* brush, bool fromPoint);
  Status measure(const std::u16string& text, const Font* font, const RectF& layout,
                 const StringFormat* format, bool fromPoint, RectF* bounds, INT* fitted,
                 INT* lines) const;

  std::unique_ptr<QPainter> ownPainter_;
  QPainter* painter_ = nullptr;
  QPaintDevice* device_ = nullptr;
  std::unique_ptr<State> state_;
  std::vector<Saved> saved_;
  GraphicsState nextSaveId_ = 1;
  SmoothingMode smoothing_ = SmoothingModeNone;
  TextRenderingHint textHint_ = TextRenderingHintSystemDefault;
  PixelOffsetMode pixelOffset_ = PixelOffsetModeDefault;
  InterpolationMode interpolation_ = InterpolationModeBilinear;
  CompositingMode compositing_ = CompositingModeSourceOver;
  Status status_ = Ok;
  bool clipDirty_ = true;
  bool limited_ = false;
  Rect deviceLimit_;  // while limited_
};

// ---------------------------------------------------------------- startup

struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};
// Text needs the application's QGuiApplication; startup answers
// GdiplusNotInitialized without one.
Status GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output);
void GdiplusShutdown(std::uintptr_t token);

}  // namespace Gdiplus

using namespace Gdiplus;  // NOLINT: drawing code names the classes unqualified
