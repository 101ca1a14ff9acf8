/*
 * Maps a time fraction to a curve's progress. Linear returns its input; the three eased curves
 * solve a cubic Bezier through fixed control points, trying Newton steps first and falling back to
 * bisection when those fail to settle.
 */
#include "ui/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A cubic Bezier from (0,0) to (1,1) with control points (x1,y1) and (x2,y2), solved for x by
// Newton's method with a bisection fallback, as timing functions are.
double bezier(double x1, double y1, double x2, double y2, double x) {
    auto coord = [](double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    auto slope = [](double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
    };
    // Newton's method starts from t = x and stops once the x error is under 1e-7. It gives up when
    // the slope is too flat to divide by.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double err = coord(x1, x2, t) - x;
        if (std::fabs(err) < 1e-7) return coord(y1, y2, t);
        const double d = slope(x1, x2, t);
        if (std::fabs(d) < 1e-6) break;
        t -= err / d;
    }
    double lo = 0, hi = 1;
    t = x;
    // Bisection restarts from x and keeps the root between lo and hi; 40 halvings shrink the
    // interval far below the 1e-7 tolerance.
    for (int i = 0; i < 40; ++i) {
        const double v = coord(x1, x2, t);
        if (std::fabs(v - x) < 1e-7) break;
        (v < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return coord(y1, y2, t);
}

}  // namespace

double evaluateCurve(AnimationCurve curve, double t) {
    // Clamping first means 1.5 yields exactly 1, and both ends skip the solver.
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0 || t == 1) return t;
    switch (curve) {
        case AnimationCurve::Linear: return t;
        case AnimationCurve::EaseIn: return bezier(0.42, 0, 1, 1, t);
        case AnimationCurve::EaseOut: return bezier(0, 0, 0.58, 1, t);
        case AnimationCurve::EaseInOut: return bezier(0.42, 0, 0.58, 1, t);
    }
    return t;
}

}  // namespace ui
