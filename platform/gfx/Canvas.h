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
// point). Pattern colours tile their image; stretchable images stretch between their caps.
class Canvas {
public:
    Canvas(cairo_t* cr, double scale);  // does not own the context
    cairo_t* cairo() const { return cr_; }
    double scale() const { return scale_; }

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
    void fillPolygon(const std::vector<Point>& points, const Color& c);
    void strokeLine(Point from, Point to, double lineWidth, const Color& c);

    // Scales the image into `dest`; a stretchable image is drawn in nine parts.
    void drawImage(const Image& image, const Rect& dest, double alpha = 1.0);

    // Everything drawn between these two is composited at `alpha` as one layer.
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha);

private:
    void setSource(const Color& c);
    cairo_t* cr_;
    double scale_;
};

// An offscreen bitmap to draw into (the platform's image context).
class BitmapContext {
public:
    BitmapContext(Size size, double scale, bool opaque = false);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    Canvas& canvas() { return *canvas_; }
    Size size() const { return size_; }
    // A snapshot of what has been drawn so far.
    std::shared_ptr<const Image> image() const;

private:
    Size size_;
    double scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::unique_ptr<Canvas> canvas_;
};

}  // namespace gfx
