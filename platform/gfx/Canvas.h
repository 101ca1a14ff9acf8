#pragma once

#include <memory>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

class Image;

// Drawing in points over a Cairo context whose device units are pixels (`scale` pixels per
// point). Pattern colours tile their image at its point size, with the tiles' origin at the
// user-space origin of the moment; stretchable images stretch between their caps.
// A canvas, like its context, belongs to the thread that made it.
class Canvas {
public:
    // Does not own the context. Scales the context's transformation by `scale`, so hand it a
    // context whose user space is still in pixels (as cairo_create gives it).
    Canvas(cairo_t* cr, double scale);
    cairo_t* cairo() const { return cr_; }
    double scale() const { return scale_; }

    // save/restore and the transparency layers nest; an unbalanced restore() or
    // endTransparencyLayer() is ignored (with a warning) instead of breaking the context.
    void save();
    void restore();
    void translate(double dx, double dy);
    void concat(const AffineTransform& t);

    void clipToRect(const Rect& r);
    void clipToRoundedRect(const Rect& r, double radius);

    void fillRect(const Rect& r, const Color& c);
    void fillRoundedRect(const Rect& r, double radius, const Color& c);
    void strokeRect(const Rect& r, double lineWidth, const Color& c);
    void strokeRoundedRect(const Rect& r, double radius, double lineWidth, const Color& c);
    // Strokes are centred on the path, as the platform's are (half the width falls outside
    // a stroked rectangle).
    void fillEllipse(const Rect& r, const Color& c);
    // Non-zero winding, so a five-pointed star given point by point is filled in its centre too.
    void fillPolygon(const std::vector<Point>& points, const Color& c);
    void strokePolygon(const std::vector<Point>& points, double lineWidth, const Color& c);
    void strokeLine(Point from, Point to, double lineWidth, const Color& c);

    // Scales the image into `dest`; a stretchable image is drawn in nine parts.
    void drawImage(const Image& image, const Rect& dest, double alpha = 1.0);

    // Everything drawn between these two is composited at `alpha` as one layer.
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha);

private:
    friend class TextLayout;
    void setSource(const Color& c);
    void fillPath(const Color& c);
    void strokePath(double lineWidth, const Color& c);
    enum class Level : char { Save, Layer };
    bool pop(Level level, const char* what);
    cairo_t* cr_;
    double scale_;
    std::vector<Level> levels_;
};

// An offscreen bitmap to draw into (the platform's image context).
// Its bitmap is ceil(size * scale) pixels each way (an opaque one starts black). Any thread
// may make and use its own.
class BitmapContext {
public:
    BitmapContext(Size size, double scale, bool opaque = false);
    // Draws into memory that the caller owns and keeps while the context lives (a host's
    // frame texture): `width` x `height` premultiplied native-endian ARGB pixels, `stride`
    // bytes a row, at `scale` pixels per point. Nothing is filled. What is drawn is in the
    // memory once the context is gone.
    BitmapContext(unsigned char* pixels, int width, int height, int stride, double scale);
    // The pixels of a bitmap of `points` at `scale` (what the first constructor makes).
    static int pixelsFor(double points, double scale);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    Canvas& canvas() { return *canvas_; }
    Size size() const { return size_; }
    // A snapshot of what has been drawn so far (none when the bitmap could not be made).
    std::shared_ptr<const Image> image() const;

private:
    Size size_;
    double scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::unique_ptr<Canvas> canvas_;
};

}  // namespace gfx
