/*
 * Paints the six review photographs listed by scenes(), each on a Photo whose hard-coded
 * coordinates (1080, 810) assume a 1080 x 810 picture. Most scenes follow the same order: a
 * fillPixels texture as background, optional paintSoft layers for out-of-focus parts, Cairo shapes
 * through photo.cr(), then vignette and finally grain, so the grain lies over everything. Every
 * random choice comes from a fixed seed, so the files come out the same on each run. Changing the
 * order of uniform() calls within a scene changes every later shape.
 */
#include "Scenes.h"

#include <cmath>

namespace photos {

namespace {

// One full turn, used for whole-circle arcs and random angles.
constexpr double kTau = 2 * M_PI;

// A wooden table top seen from above: planks with grain, knots and a warm light from the left.
void woodTable(Photo& photo, const Rgb& light, const Rgb& dark, std::uint32_t seed) {
    const double h = photo.height();
    photo.fillPixels([&](int x, int y) {
        // Planks are 135 px tall; y = 300 lies in plank 2. The plank index offsets the noise so
        // neighbouring planks differ.
        const double plank = std::floor(y / 135.0);
        // x is sampled far more coarsely than y, so the grain streaks run along x.
        const double grain = fractalNoise(x * 0.004 + plank * 7.3, y * 0.06, 5, seed);
        // A sine along x, bent by the grain, draws the ring lines.
        const double rings = 0.5 + 0.5 * std::sin(x * 0.018 + grain * 9 + plank * 2.1);
        double t = 0.35 * grain + 0.35 * rings + 0.3 * noise(x * 0.01, plank, seed + 9);
        // True only for the first few rows of each plank, which are darkened to 55% as the seam.
        const double seam = std::fabs(std::fmod(y, 135.0) - 0.5) < 2 ? 0.55 : 1.0;  // the gap between planks
        // Left edge 1.05 and right edge 0.75, with up to 0.1 less at the top and bottom rows:
        // light from the left.
        const double lightFall = 1.05 - 0.3 * (x / double(photo.width())) - 0.1 * std::fabs(y / h - 0.5);
        Rgb c = mix(dark, light, t);
        return Rgb{c.r * seam * lightFall, c.g * seam * lightFall, c.b * seam * lightFall};
    });
}

// A round plate or bowl rim with its shadow on the table.
void plate(cairo_t* cr, double cx, double cy, double r, const Rgb& colour) {
    // The shadow is offset down and right and is larger than the plate.
    softEllipse(cr, cx + r * 0.08, cy + r * 0.1, r * 1.12, r * 1.1, Rgb{0, 0, 0}, 0.45);
    // The centre is 60% of the way to white and the rim 25% of the way to black.
    shadedEllipse(cr, cx, cy, r, r, mix(colour, Rgb{1, 1, 1}, 0.6), mix(colour, Rgb{0, 0, 0}, 0.25));
}

void noodles(Photo& photo) {
    woodTable(photo, rgb255(176, 120, 72), rgb255(92, 54, 30), 11);
    cairo_t* cr = photo.cr();
    const double cx = 540, cy = 420;
    plate(cr, cx, cy, 330, rgb255(236, 232, 224));
    // The broth, darker towards the rim.
    shadedEllipse(cr, cx, cy, 270, 270, rgb255(214, 132, 56), rgb255(128, 58, 18));
    Random random(5);
    // Noodles: pale curved strands.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Strands start within 200 px of the centre, inside the broth's 270 px radius, on a slightly
    // flattened disc.
    for (int i = 0; i < 260; ++i) {
        const double a = random.uniform(0, kTau), d = random.uniform(0, 200);
        const double x = cx + d * std::cos(a), y = cy + d * std::sin(a) * 0.95;
        const double turn = random.uniform(0, kTau);
        cairo_move_to(cr, x, y);
        // Control points at radii 60, 90 and 70, each turned a further 1.2 rad, bend every strand
        // into a hook.
        cairo_curve_to(cr, x + 60 * std::cos(turn), y + 60 * std::sin(turn), x + 90 * std::cos(turn + 1.2),
                       y + 90 * std::sin(turn + 1.2), x + 70 * std::cos(turn + 2.4),
                       y + 70 * std::sin(turn + 2.4));
        // Cairo reads line width and source at stroke time, so setting them after the path still
        // applies.
        cairo_set_line_width(cr, random.uniform(6, 9));
        setColour(cr, mix(rgb255(246, 222, 160), rgb255(222, 186, 110), random.uniform()), 0.95);
        cairo_stroke(cr);
    }
    // Slices of braised beef.
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        // Slices step down and to the right, each rotated 0.25 rad more than the last.
        cairo_translate(cr, cx - 150 + i * 40, cy - 120 + i * 22);
        cairo_rotate(cr, -0.6 + i * 0.25);
        shadedEllipse(cr, 0, 0, 62, 34, rgb255(150, 82, 52), rgb255(78, 36, 20));
        cairo_restore(cr);
    }
    // Half an egg and green onion.
    shadedEllipse(cr, cx + 130, cy + 70, 70, 54, rgb255(255, 255, 250), rgb255(214, 210, 200));
    // The yolk is offset a few pixels from the white's centre.
    shadedEllipse(cr, cx + 136, cy + 74, 32, 28, rgb255(255, 196, 60), rgb255(224, 132, 20));
    for (int i = 0; i < 40; ++i) {
        // Onion pieces fall 40-230 px from the centre, reaching past the broth onto the rim.
        const double a = random.uniform(0, kTau), d = random.uniform(40, 230);
        shadedEllipse(cr, cx + d * std::cos(a), cy + d * std::sin(a), 11, 9, rgb255(150, 210, 90),
                      rgb255(60, 130, 40));
    }
    // Chopsticks across the bowl.
    for (int i = 0; i < 2; ++i) {
        // Chopsticks run from lower left to upper right, across the whole bowl.
        cairo_move_to(cr, 120 + i * 30, 760);
        cairo_line_to(cr, 980 + i * 10, 120 + i * 26);
        cairo_set_line_width(cr, 16 - i * 2);
        setColour(cr, rgb255(70, 40, 24));
        cairo_stroke(cr);
    }
    photo.vignette(0.45);
    photo.grain(9, 101);
}

void dumplings(Photo& photo) {
    // A dark stone table, out of focus towards the top.
    photo.fillPixels([](int x, int y) {
        const double n = fractalNoise(x * 0.01, y * 0.01, 5, 21);
        // Brighter towards the bottom by up to 0.06.
        const double v = 0.16 + 0.12 * n + 0.06 * (y / 810.0);
        return Rgb{v, v * 0.95, v * 0.9};
    });
    // Factor 6: the two lights are drawn at 180 x 135 and enlarged, so they come out blurred.
    photo.paintSoft(6, [](cairo_t* cr) {
        softEllipse(cr, 880, 120, 260, 170, rgb255(255, 214, 150), 0.55);
        softEllipse(cr, 160, 90, 180, 120, rgb255(255, 236, 200), 0.35);
    });
    cairo_t* cr = photo.cr();
    const double cx = 540, cy = 450;
    softEllipse(cr, cx + 30, cy + 40, 450, 380, Rgb{0, 0, 0}, 0.6);
    // The bamboo steamer: woven rings and spokes.
    shadedEllipse(cr, cx, cy, 400, 360, rgb255(222, 186, 120), rgb255(140, 98, 48));
    // Fourteen rings with radii 60 to 372, squashed to 0.9 height like the 400 x 360 steamer. The
    // path is built while scaled, and the restore before stroking keeps the 3 px line even.
    for (int ring = 0; ring < 14; ++ring) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1, 0.9);
        cairo_arc(cr, 0, 0, 60 + ring * 24, 0, kTau);
        cairo_restore(cr);
        cairo_set_line_width(cr, 3);
        setColour(cr, rgb255(120, 82, 40), 0.35);
        cairo_stroke(cr);
    }
    // The paper liner, then the dumplings on it.
    shadedEllipse(cr, cx, cy, 340, 306, rgb255(250, 246, 236), rgb255(206, 196, 176));
    Random random(7);
    // Offsets of the nine dumplings from the steamer's centre.
    const double spots[][2] = {{-170, -130}, {0, -160},   {170, -120}, {-210, 20}, {-40, 10},
                               {130, 30},    {-150, 160}, {30, 170},   {200, 150}};
    for (const auto& spot : spots) {
        const double x = cx + spot[0], y = cy + spot[1];
        softEllipse(cr, x + 10, y + 22, 92, 70, rgb255(120, 100, 70), 0.45);
        shadedEllipse(cr, x, y, 86, 66, rgb255(255, 253, 246), rgb255(214, 204, 186));
        // The pleats on top.
        for (int p = 0; p < 7; ++p) {
            // Seven pleats 14 px apart span x - 42 to x + 42, each jittered by up to 2 px.
            const double px = x - 42 + p * 14 + random.uniform(-2, 2);
            cairo_move_to(cr, px, y - 30);
            cairo_curve_to(cr, px + 4, y - 14, px - 2, y + 2, px + 3, y + 10);
            cairo_set_line_width(cr, 2.5);
            setColour(cr, rgb255(196, 184, 160), 0.8);
            cairo_stroke(cr);
        }
        softEllipse(cr, x - 30, y - 28, 26, 14, Rgb{1, 1, 1}, 0.7);
    }
    photo.vignette(0.5);
    photo.grain(8, 102);
}

void latte(Photo& photo) {
    // A marble table with soft grey veins, lit from a window on the right.
    photo.fillPixels([](int x, int y) {
        const double n = fractalNoise(x * 0.003, y * 0.003, 6, 31);
        // Raising |sin| to the 0.25 pushes most values towards 1: 0.5 becomes about 0.84 and 0.01
        // about 0.32, so dark veins form only near the sine's zeros.
        const double vein = std::pow(std::fabs(std::sin((x * 0.004 + y * 0.002 + n * 6) * 3.1)), 0.25);
        // Rises from 0.82 at the left edge to 0.96 at the right.
        const double light = 0.82 + 0.14 * (x / 1080.0);
        const double v = light * (0.78 + 0.22 * vein);
        return Rgb{v, v * 0.985, v * 0.97};
    });
    cairo_t* cr = photo.cr();
    const double cx = 500, cy = 420;
    // Saucer, cup and the coffee with its leaf of milk.
    plate(cr, cx, cy, 300, rgb255(250, 250, 248));
    softEllipse(cr, cx - 20, cy + 12, 230, 220, Rgb{0, 0, 0}, 0.35);
    shadedEllipse(cr, cx, cy, 215, 215, rgb255(255, 255, 255), rgb255(206, 204, 200));
    shadedEllipse(cr, cx, cy, 180, 180, rgb255(170, 110, 62), rgb255(96, 52, 24));
    softEllipse(cr, cx, cy + 10, 120, 110, rgb255(248, 232, 206), 0.95);
    cairo_move_to(cr, cx, cy - 95);
    // Six arcs, 28 px apart, with half-widths narrowing from 100 to 40. They form one path,
    // stroked together below.
    for (int i = 0; i < 6; ++i) {
        const double y = cy - 80 + i * 28, w = 100 - i * 12;
        cairo_move_to(cr, cx - w, y);
        cairo_curve_to(cr, cx - w * 0.4, y + 30, cx + w * 0.4, y + 30, cx + w, y);
    }
    cairo_set_line_width(cr, 9);
    setColour(cr, rgb255(150, 94, 52), 0.85);
    cairo_stroke(cr);
    // The leaf's stem, stroked in the same brown, since the source is not changed.
    cairo_move_to(cr, cx, cy - 90);
    cairo_line_to(cr, cx, cy + 110);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The handle and a spoon.
    cairo_save(cr);
    // The handle sits to the right of the cup, tilted 0.5 rad.
    cairo_translate(cr, cx + 250, cy + 40);
    cairo_rotate(cr, 0.5);
    shadedEllipse(cr, 0, 0, 70, 34, rgb255(255, 255, 255), rgb255(190, 188, 184));
    cairo_restore(cr);
    cairo_move_to(cr, cx - 120, cy + 260);
    cairo_line_to(cr, cx + 160, cy + 330);
    cairo_set_line_width(cr, 14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, rgb255(196, 198, 204));
    cairo_stroke(cr);
    // Window light on the right, a little over-exposed.
    softEllipse(cr, 1080, 300, 420, 520, rgb255(255, 250, 236), 0.35);
    photo.vignette(0.3);
    photo.grain(6, 103);
}

void cake(Photo& photo) {
    // A café behind the plate, far out of focus: warm lights on a dark room.
    photo.fillPixels([](int x, int y) {
        // Brighter towards the top; the red, green and blue factors give the room a warm cast.
        const double v = 0.2 + 0.1 * (1 - y / 810.0) + 0.05 * fractalNoise(x * 0.005, y * 0.005, 3, 41);
        return Rgb{v * 1.15, v * 0.95, v * 0.8};
    });
    // Factor 8 draws the 26 lights at 135 x 101 and enlarges them into bokeh. Their Random is
    // local, so it starts afresh on each call.
    photo.paintSoft(8, [](cairo_t* cr) {
        Random random(43);
        for (int i = 0; i < 26; ++i) {
            softEllipse(cr, random.uniform(0, 1080), random.uniform(0, 420), 40, 40,
                        mix(rgb255(255, 196, 110), rgb255(255, 238, 210), random.uniform()),
                        random.uniform(0.4, 0.9));
        }
    });
    cairo_t* cr = photo.cr();
    // The table edge and the plate.
    cairo_rectangle(cr, 0, 520, 1080, 290);
    setColour(cr, rgb255(120, 78, 50));
    cairo_fill(cr);
    plate(cr, 540, 600, 380, rgb255(244, 242, 236));
    // A slice: sponge and cream in layers, with a strawberry on top.
    const double layers[][2] = {{0, 0.0}, {1, 0.2}, {0, 0.4}, {1, 0.6}, {0, 0.8}};
    for (const auto& layer : layers) {
        const double top = 360 + layer[1] * 240, height = 48;
        // Each layer is a parallelogram 48 px tall that drops 70 px from x = 320 to x = 760.
        cairo_move_to(cr, 320, top + height);
        cairo_line_to(cr, 760, top + height + 70);
        cairo_line_to(cr, 760, top + 70);
        cairo_line_to(cr, 320, top);
        cairo_close_path(cr);
        setColour(cr, layer[0] == 0 ? rgb255(236, 196, 120) : rgb255(252, 246, 236));
        cairo_fill(cr);
    }
    // The cream on top and the fruit.
    cairo_move_to(cr, 320, 360);
    cairo_line_to(cr, 760, 430);
    cairo_line_to(cr, 640, 330);
    cairo_close_path(cr);
    setColour(cr, rgb255(255, 250, 244));
    cairo_fill(cr);
    shadedEllipse(cr, 600, 340, 60, 52, rgb255(246, 76, 70), rgb255(150, 16, 24));
    for (int i = 0; i < 10; ++i) {
        // Ten seeds in rows of four: i % 4 picks the column and i / 4 the row, giving rows of 4, 4
        // and 2.
        softEllipse(cr, 580 + (i % 4) * 14, 320 + (i / 4) * 16, 3, 4, rgb255(255, 236, 150), 0.9);
    }
    softEllipse(cr, 585, 318, 18, 10, Rgb{1, 1, 1}, 0.6);
    photo.vignette(0.55);
    photo.grain(10, 104);
}

void diningRoom(Photo& photo) {
    // A restaurant at night, out of focus: a warm wall, lamps, tables and chairs.
    photo.fillPixels([](int x, int y) {
        // A bell-shaped bump centred at x = 600 lights the wall there, and it darkens towards the
        // bottom.
        const double v = 0.28 + 0.18 * std::exp(-std::pow((x - 600) / 500.0, 2)) - 0.12 * (y / 810.0);
        const double n = 0.04 * fractalNoise(x * 0.008, y * 0.008, 3, 51);
        return Rgb{(v + n) * 1.2, (v + n) * 0.92, (v + n) * 0.7};
    });
    // Factor 5 blurs every lamp and table in the room.
    photo.paintSoft(5, [](cairo_t* cr) {
        for (int i = 0; i < 5; ++i) {
            // Five lamps, 210 px apart from x = 120 to 960, each with a cord, a glow and a bulb.
            const double x = 120 + i * 210;
            cairo_rectangle(cr, x - 3, 0, 6, 150);
            setColour(cr, rgb255(40, 30, 24));
            cairo_fill(cr);
            softEllipse(cr, x, 170, 120, 90, rgb255(255, 210, 140), 0.75);
            shadedEllipse(cr, x, 160, 36, 30, rgb255(255, 246, 220), rgb255(255, 176, 80));
        }
        for (int i = 0; i < 4; ++i) {
            // Four tables centred between the lamps, each with a top, two legs and a pale cloth
            // highlight.
            const double x = 230 + i * 210;
            cairo_rectangle(cr, x - 90, 520, 180, 30);
            setColour(cr, rgb255(90, 52, 32));
            cairo_fill(cr);
            cairo_rectangle(cr, x - 80, 550, 14, 200);
            cairo_rectangle(cr, x + 66, 550, 14, 200);
            setColour(cr, rgb255(50, 30, 20));
            cairo_fill(cr);
            softEllipse(cr, x, 500, 60, 22, rgb255(250, 240, 226), 0.8);
        }
    });
    photo.vignette(0.6);
    photo.grain(12, 105);
}

void storefront(Photo& photo) {
    // A street at dusk: the sky, the shop's lit window under its sign, reflections on the pavement.
    photo.fillPixels([](int x, int y) {
        // The top 300 rows are sky. Squaring t keeps the blue longer, turning orange near the
        // horizon: at y = 150 the mix is only 0.25.
        if (y < 300) {
            const double t = y / 300.0;
            return mix(rgb255(40, 60, 120), rgb255(236, 146, 96), t * t);
        }
        // Below the sky lies the wet pavement. Noise is finer in y than in x, so its streaks lie
        // horizontally.
        const double wet = 0.12 + 0.08 * fractalNoise(x * 0.01, y * 0.04, 4, 61);
        return Rgb{wet, wet * 1.05, wet * 1.2};
    });
    cairo_t* cr = photo.cr();
    // Buildings.
    const double blocks[][4] = {{0, 120, 260, 300}, {260, 60, 560, 360}, {820, 140, 260, 280}};
    for (const auto& b : blocks) {
        cairo_rectangle(cr, b[0], b[1], b[2], b[3]);
        setColour(cr, rgb255(46, 40, 44));
        cairo_fill(cr);
    }
    Random random(63);
    // Forty candidate windows, about half skipped by a coin flip. A skipped window still uses up
    // its position draws, so later windows depend on earlier ones.
    for (int i = 0; i < 40; ++i) {
        const double x = random.uniform(10, 1050), y = random.uniform(140, 330);
        if (random.uniform() < 0.5) continue;
        cairo_rectangle(cr, x, y, 22, 30);
        setColour(cr, mix(rgb255(255, 214, 140), rgb255(255, 244, 220), random.uniform()), 0.9);
        cairo_fill(cr);
    }
    // The shop: its window and sign.
    cairo_rectangle(cr, 340, 300, 400, 180);
    setColour(cr, rgb255(255, 226, 170));
    cairo_fill(cr);
    softEllipse(cr, 540, 390, 360, 200, rgb255(255, 210, 140), 0.5);
    cairo_rectangle(cr, 330, 250, 420, 46);
    setColour(cr, rgb255(200, 40, 30));
    cairo_fill(cr);
    softEllipse(cr, 540, 272, 260, 50, rgb255(255, 120, 80), 0.4);
    // People inside, seen through the glass: soft shadows.
    photo.paintSoft(3, [](cairo_t* cr) {
        // The clip is in full-size coordinates, because paintSoft scales the small surface. It
        // keeps the figures inside the window before blurring.
        cairo_rectangle(cr, 340, 300, 400, 180);
        cairo_clip(cr);
        // Each person is an x position and a vertical offset: a body at y 440 and a head 90 px
        // higher.
        const double people[][2] = {{390, 0}, {470, 14}, {600, -6}, {690, 10}};
        for (const auto& person : people) {
            softEllipse(cr, person[0], 440 + person[1], 40, 90, rgb255(70, 50, 40), 0.8);
            softEllipse(cr, person[0] + 4, 350 + person[1], 22, 24, rgb255(70, 50, 40), 0.75);
        }
    });
    // Reflections on the wet street.
    photo.paintSoft(4, [](cairo_t* cr) {
        softEllipse(cr, 540, 620, 260, 120, rgb255(255, 210, 140), 0.45);
        softEllipse(cr, 540, 560, 220, 30, rgb255(255, 120, 80), 0.3);
        // A separate Random, so the reflections do not depend on any earlier draws.
        Random lights(64);
        for (int i = 0; i < 12; ++i) {
            softEllipse(cr, lights.uniform(0, 1080), lights.uniform(520, 800), 24, 60, rgb255(255, 236, 200),
                        0.3);
        }
    });
    photo.vignette(0.5);
    photo.grain(11, 106);
}

}  // namespace

// The vector's order sets the order in which the files are painted and written.
std::vector<Scene> scenes() {
    return {
        {"review-noodles.jpg", noodles},   {"review-dumplings.jpg", dumplings},
        {"review-latte.jpg", latte},       {"review-cake.jpg", cake},
        {"review-dining.jpg", diningRoom}, {"review-street.jpg", storefront},
    };
}

}  // namespace photos
