/*
 * Canvas lets callers draw in points over a Cairo context: the constructor scales the context
 * once, and every shape method builds a fresh path and passes it to fillPath or strokePath. Those
 * two choose a solid or tiled source through setSource and apply the colour's alpha. save/restore
 * and transparency layers push a marker on levels_; pop checks the top marker, so a closing call
 * that does not match the innermost opening is ignored instead of reaching Cairo. drawImage splits
 * a stretchable image into up to nine parts with splitAxis and draws each part through drawPart.
 * BitmapContext owns an image surface, a context on it and a Canvas over that context, and tears
 * them down in the order canvas, context, surface.
 */
#include "gfx/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "gfx/Image.h"

namespace gfx {

namespace {

// Largest side, in pixels, that pixelsFor gives; larger requests are clamped to it.
constexpr int kMaxPixels = 16384;

// Brings a colour or alpha component into [0, 1]: 1.4 gives 1, -0.2 gives 0, and NaN or an
// infinity gives 0.
double unit(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

bool finiteRect(const Rect& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // The radius is at most half the shorter side, so the corners never overlap: a 40 x 10
    // rectangle asked for radius 8 gets 5, and its short sides become half circles. A non-finite
    // radius gives 0 and a plain rectangle.
    const double rad = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(x1 - x0, y1 - y0) / 2);
    cairo_new_path(cr);
    if (rad <= 0) {
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    // The arcs run corner by corner starting at the top right, in y-down space. Each arc is joined
    // to the end of the one before by a straight edge, and close_path adds the last edge.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - rad, y0 + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr, x1 - rad, y1 - rad, rad, 0, M_PI / 2);
    cairo_arc(cr, x0 + rad, y1 - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + rad, y0 + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const std::vector<Point>& points) {
    cairo_new_path(cr);
    // With no current point, the first line_to acts as a move_to, and close_path joins the last
    // point back to the first.
    for (const auto& p : points) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
}

// True when user space maps onto device space without rotation or skew, so that an edge
// can be moved onto a pixel boundary.
bool axisAligned(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Scaling and translation are allowed. Only rotation or skew, which fill the off-diagonal
    // terms, rule out snapping.
    return m.xy == 0 && m.yx == 0;
}

// The user-space coordinate nearest to `v` that falls on a device pixel boundary.
double snapX(cairo_t* cr, double v) {
    // y is held at 0 because, on an axis-aligned matrix, device x does not depend on y. Example at
    // scale 3: user 10.2 maps to device 30.6, rounds to 31 and maps back to about 10.333.
    double x = v, y = 0;
    cairo_user_to_device(cr, &x, &y);
    x = std::round(x);
    cairo_device_to_user(cr, &x, &y);
    return x;
}

double snapY(cairo_t* cr, double v) {
    double x = 0, y = v;
    cairo_user_to_device(cr, &x, &y);
    y = std::round(y);
    cairo_device_to_user(cr, &x, &y);
    return y;
}

// Source pixel edges and destination edges along one axis of a (possibly) stretchable image:
// keep `cap` points, stretch the one point after them, keep the rest. A cap of 0, or one that
// leaves no point to stretch, scales the whole axis.
struct Axis {
    std::vector<int> source;
    std::vector<double> dest;
};

// Example: cap 10 points, 60 pixels, scale 2 gives capPx 20, stretchPx 2 and restPx 38, so head is
// 10 points and tail 19. Drawn 100 points long, the edges are start, +10, +81, +100. Drawn 20
// points long, f is 20/29, so head is about 6.9 and tail about 13.1. The middle part then has zero
// width and drawPart skips it.
Axis splitAxis(int capPoints, int pixels, double scale, double start, double length) {
    const int capPx = static_cast<int>(std::lround(capPoints * scale));
    // The stretched column is one point's worth of pixels, and never less than one pixel.
    const int stretchPx = std::max(1, static_cast<int>(std::lround(scale)));
    // Fallback: one part mapping all pixels onto the whole length.
    if (capPoints <= 0 || capPx + stretchPx > pixels) return {{0, pixels}, {start, start + length}};
    const int restPx = pixels - capPx - stretchPx;
    double head = capPx / scale, tail = restPx / scale;
    if (head + tail > length) {  // drawn smaller than its caps: the caps shrink alike
        const double f = head + tail > 0 ? length / (head + tail) : 0;
        head *= f;
        tail *= f;
    }
    return {{0, capPx, capPx + stretchPx, pixels},
            {start, start + head, start + length - tail, start + length}};
}

// Draws pixels [sx, sx+sw) x [sy, sy+sh) of `surface` into the destination rectangle. The
// part is cut out as a sub-surface with padded edges, so that filtering never blends in the
// neighbouring pixels of the image and a stretched column stays exactly its own colour.
void drawPart(cairo_t* cr, cairo_surface_t* surface, int sx, int sy, int sw, int sh, double dx, double dy,
              double dw, double dh, double alpha, bool whole) {
    // Zero-sized parts are skipped; the negated tests also reject NaN sizes.
    if (sw <= 0 || sh <= 0 || !(dw > 0) || !(dh > 0)) return;
    // Either branch yields one reference of our own, so the destroy at the end balances both.
    cairo_surface_t* part = whole ? cairo_surface_reference(surface)
                                  : cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, dx, dy, dw, dh);
    // The padded pattern would otherwise cover everything outside the part, so painting is clipped
    // to the destination.
    cairo_clip(cr);
    cairo_translate(cr, dx, dy);
    // Maps sw source pixels onto dw user units, and sh onto dh.
    cairo_scale(cr, dw / sw, dh / sh);
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // PAD repeats the part's edge pixels beyond its border, so filtering at the border never fades
    // toward transparent.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    // Restoring drops the source that was set on the part, then our own reference to the part is
    // released.
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

}  // namespace

// A non-finite or non-positive scale falls back to 1. The context is scaled here once, so every
// later coordinate is in points.
Canvas::Canvas(cairo_t* cr, double scale) : cr_(cr), scale_(std::isfinite(scale) && scale > 0 ? scale : 1.0) {
    cairo_scale(cr_, scale_, scale_);
}

void Canvas::save() {
    cairo_save(cr_);
    levels_.push_back(Level::Save);
}

bool Canvas::pop(Level level, const char* what) {
    // Only the innermost opening may be closed. A restore() while a layer is open is refused,
    // which keeps Cairo's save stack and group stack in step.
    if (levels_.empty() || levels_.back() != level) {
        base::logWarning(std::string("canvas: ") + what + " without its opening call; ignored");
        return false;
    }
    levels_.pop_back();
    return true;
}

void Canvas::restore() {
    if (pop(Level::Save, "restore")) cairo_restore(cr_);
}

void Canvas::translate(double dx, double dy) {
    // Non-finite offsets are skipped, as concat skips the matrices Cairo refuses.
    if (std::isfinite(dx) && std::isfinite(dy)) cairo_translate(cr_, dx, dy);
}

void Canvas::concat(const AffineTransform& t) {
    // A zero determinant means the matrix cannot be inverted, for example a = 2, b = c = d = 0.
    const double det = t.a * t.d - t.b * t.c;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(t.tx) || !std::isfinite(t.ty))
        return;  // Cairo refuses these
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

void Canvas::clipToRect(const Rect& r) {
    if (!finiteRect(r)) return;
    cairo_new_path(cr_);
    // Built from the min and max edges rather than from origin and size.
    cairo_rectangle(cr_, r.minX(), r.minY(), r.maxX() - r.minX(), r.maxY() - r.minY());
    cairo_clip(cr_);
}

void Canvas::clipToRoundedRect(const Rect& r, double radius) {
    if (!finiteRect(r)) return;
    roundedRectPath(cr_, r, radius);
    cairo_clip(cr_);
}

void Canvas::setSource(const Color& c) {
    if (c.pattern && c.pattern->pixelWidth() > 0 && c.pattern->pixelHeight() > 0) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(c.pattern->surface());
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        // The pattern matrix maps user space to pattern space, so one point covers `scale` pixels.
        // For example, a 20-pixel tile at scale 2 repeats every 10 points, anchored at the
        // user-space origin in force now.
        cairo_matrix_init_scale(&m, c.pattern->scale(), c.pattern->scale());  // one tile per point size
        cairo_pattern_set_matrix(pattern, &m);
        cairo_set_source(cr_, pattern);
        // cairo_set_source keeps its own reference, so the local one is dropped.
        cairo_pattern_destroy(pattern);
        return;
    }
    cairo_set_source_rgba(cr_, unit(c.red), unit(c.green), unit(c.blue), c.pattern ? 0.0 : unit(c.alpha));
}

void Canvas::fillPath(const Color& c) {
    // Every fill consumes the path, and a clear colour discards it too, so it never joins the next
    // shape.
    if (c.isClear()) {
        cairo_new_path(cr_);
        return;
    }
    // A surface source carries no alpha of its own. The path therefore becomes the clip, which
    // consumes it, and the pattern is painted at the colour's alpha inside a save/restore.
    if (c.pattern && c.alpha < 1) {
        cairo_save(cr_);
        cairo_clip(cr_);
        setSource(c);
        cairo_paint_with_alpha(cr_, unit(c.alpha));
        cairo_restore(cr_);
        return;
    }
    setSource(c);
    cairo_fill(cr_);
}

void Canvas::strokePath(double lineWidth, const Color& c) {
    // A NaN, zero or negative width draws nothing but still discards the path.
    if (c.isClear() || !std::isfinite(lineWidth) || lineWidth <= 0) {
        cairo_new_path(cr_);
        return;
    }
    // The line width stays set on the context after the call.
    cairo_set_line_width(cr_, lineWidth);
    if (c.pattern && c.alpha < 1) {
        // The stroke is drawn opaque into a group, and the group is then composited at the
        // colour's alpha, since the tiled source has no alpha of its own.
        cairo_push_group(cr_);
        setSource(c);
        cairo_stroke(cr_);
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, unit(c.alpha));
        return;
    }
    setSource(c);
    cairo_stroke(cr_);
}

void Canvas::fillRect(const Rect& r, const Color& c) {
    // Fills skip empty rectangles; strokeRect does not, so a zero-height rectangle still strokes
    // as a line.
    if (!finiteRect(r) || r.isEmpty()) return;
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.minX(), r.minY(), r.maxX() - r.minX(), r.maxY() - r.minY());
    fillPath(c);
}

void Canvas::fillRoundedRect(const Rect& r, double radius, const Color& c) {
    if (!finiteRect(r) || r.isEmpty()) return;
    roundedRectPath(cr_, r, radius);
    fillPath(c);
}

void Canvas::strokeRect(const Rect& r, double lineWidth, const Color& c) {
    if (!finiteRect(r)) return;
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.minX(), r.minY(), r.maxX() - r.minX(), r.maxY() - r.minY());
    strokePath(lineWidth, c);
}

void Canvas::strokeRoundedRect(const Rect& r, double radius, double lineWidth, const Color& c) {
    if (!finiteRect(r)) return;
    roundedRectPath(cr_, r, radius);
    strokePath(lineWidth, c);
}

void Canvas::fillEllipse(const Rect& r, const Color& c) {
    if (!finiteRect(r) || r.isEmpty()) return;
    cairo_new_path(cr_);
    // The temporary scale turns a unit circle into the ellipse, and the path keeps that shape
    // after restore. Scaling is only undone for later path building, which is why this works for a
    // fill but would distort a stroke width.
    cairo_save(cr_);
    cairo_translate(cr_, r.midX(), r.midY());
    cairo_scale(cr_, (r.maxX() - r.minX()) / 2, (r.maxY() - r.minY()) / 2);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);  // the path stays, in the coordinates it was made in
    fillPath(c);
}

void Canvas::fillPolygon(const std::vector<Point>& points, const Color& c) {
    if (points.size() < 3) return;
    polygonPath(cr_, points);
    // The fill rule stays set on the context after the call.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    fillPath(c);
}

void Canvas::strokePolygon(const std::vector<Point>& points, double lineWidth, const Color& c) {
    // Two points are accepted; they form a closed path that strokes as one segment traced both
    // ways.
    if (points.size() < 2) return;
    polygonPath(cr_, points);
    strokePath(lineWidth, c);
}

void Canvas::strokeLine(Point from, Point to, double lineWidth, const Color& c) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    // Butt caps end the line exactly at `from` and `to`. The cap stays set on the context
    // afterwards.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    strokePath(lineWidth, c);
}

void Canvas::drawImage(const Image& image, const Rect& dest, double alpha) {
    // The negated test also rejects a NaN alpha; values above 1 are capped on the next line.
    if (!finiteRect(dest) || dest.isEmpty() || !(alpha > 0)) return;
    alpha = std::min(alpha, 1.0);
    const int pw = image.pixelWidth(), ph = image.pixelHeight();
    if (pw <= 0 || ph <= 0) return;
    const Rect d(dest.minX(), dest.minY(), dest.maxX() - dest.minX(), dest.maxY() - dest.minY());
    if (!image.isStretchable()) {
        drawPart(cr_, image.surface(), 0, 0, pw, ph, d.x(), d.y(), d.width(), d.height(), alpha, true);
        return;
    }
    Axis xs = splitAxis(image.leftCap(), pw, image.scale(), d.x(), d.width());
    Axis ys = splitAxis(image.topCap(), ph, image.scale(), d.y(), d.height());
    // Only inner edges are snapped; the outer edges stay where the caller placed them.
    if (axisAligned(cr_)) {
        // Inner edges on whole device pixels: neighbouring parts then meet without a seam.
        for (std::size_t i = 1; i + 1 < xs.dest.size(); ++i) xs.dest[i] = snapX(cr_, xs.dest[i]);
        for (std::size_t i = 1; i + 1 < ys.dest.size(); ++i) ys.dest[i] = snapY(cr_, ys.dest[i]);
    }
    // With neither axis split there is one part, and drawPart uses the surface itself rather than
    // a sub-surface.
    const bool whole = xs.source.size() == 2 && ys.source.size() == 2;
    // Rows come from ys and columns from xs: 1, 2 x 2 or 3 x 3 parts.
    for (std::size_t j = 0; j + 1 < ys.source.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.source.size(); ++i) {
            drawPart(cr_, image.surface(), xs.source[i], ys.source[j], xs.source[i + 1] - xs.source[i],
                     ys.source[j + 1] - ys.source[j], xs.dest[i], ys.dest[j], xs.dest[i + 1] - xs.dest[i],
                     ys.dest[j + 1] - ys.dest[j], alpha, whole);
        }
    }
}

void Canvas::beginTransparencyLayer() {
    cairo_push_group(cr_);
    levels_.push_back(Level::Layer);
}

void Canvas::endTransparencyLayer(double alpha) {
    if (!pop(Level::Layer, "endTransparencyLayer")) return;
    cairo_pop_group_to_source(cr_);
    // The alpha is clamped to [0, 1]; an unmatched call returns above without touching the group
    // stack.
    cairo_paint_with_alpha(cr_, unit(alpha));
}

int BitmapContext::pixelsFor(double points, double scale) {
    if (!(std::isfinite(scale) && scale > 0)) scale = 1.0;
    // Example: 10.5 points at scale 2 gives 21, and 10.3 at scale 3 gives ceil(30.9) = 31. The
    // small epsilon stops a product such as 10/3 x 3, landing a hair above 10, from becoming 11.
    // Negative sizes give 0 and NaN gives 0.
    const double px = std::ceil(points * scale - 1e-6);
    return std::isfinite(px) ? static_cast<int>(std::clamp(px, 0.0, double(kMaxPixels))) : 0;
}

BitmapContext::BitmapContext(Size size, double scale, bool opaque)
    : size_(size), scale_(std::isfinite(scale) && scale > 0 ? scale : 1.0) {
    // A size that rounds to 0 pixels still makes a surface; drawing on it changes nothing.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsFor(size.width, scale_),
                                          pixelsFor(size.height, scale_));
    cr_ = cairo_create(surface_);
    if (opaque) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
    }
    // The canvas is made after the opaque fill, while the context is still in pixel units as
    // Canvas requires.
    canvas_ = std::make_unique<Canvas>(cr_, scale_);
}

BitmapContext::BitmapContext(unsigned char* pixels, int width, int height, int stride, double scale)
    : scale_(std::isfinite(scale) && scale > 0 ? scale : 1.0) {
    // Unusable memory leaves the caller's pixels untouched: a 0 x 0 surface owned by Cairo takes
    // its place and the size is zero.
    const bool usable = pixels && width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels &&
                        stride >= cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) &&
                        stride % 4 == 0;
    surface_ = usable
                   ? cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride)
                   : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    // Size in points is pixels divided by scale; for example, 750 pixels at scale 2 gives 375
    // points.
    size_ = usable ? Size{width / scale_, height / scale_} : Size{};
    cr_ = cairo_create(surface_);
    canvas_ = std::make_unique<Canvas>(cr_, scale_);
}

BitmapContext::~BitmapContext() {
    // The canvas holds the raw context, so it goes first; then the context, then the surface it
    // draws on.
    canvas_.reset();
    cairo_destroy(cr_);
    cairo_surface_finish(surface_);  // everything drawn is in the pixels before their owner reads them
    cairo_surface_destroy(surface_);
}

std::shared_ptr<const Image> BitmapContext::image() const {
    // A surface in an error state yields no image.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return nullptr;
    // Flushing makes pending drawing visible in the surface's memory before it is copied.
    cairo_surface_flush(surface_);
    const int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    const int stride = cairo_image_surface_get_stride(surface_);
    // Both surfaces are ARGB32 of the same width, so the rows are copied in one block when their
    // strides agree.
    if (w > 0 && h > 0 && stride == cairo_image_surface_get_stride(copy)) {
        std::memcpy(cairo_image_surface_get_data(copy), cairo_image_surface_get_data(surface_),
                    static_cast<std::size_t>(stride) * h);
    }
    // Tells Cairo its pixels were written directly, outside its own drawing calls.
    cairo_surface_mark_dirty(copy);
    auto image = std::make_shared<const Image>(copy, scale_);
    // The Image took its own reference, so the local one is released.
    cairo_surface_destroy(copy);
    return image;
}

}  // namespace gfx
