#include "Catalogue.h"

#include <cmath>
#include <numbers>

namespace images {

namespace {

constexpr double kPi = std::numbers::pi;

// ---- Dock icons: 30 x 30 points, outlined in one colour (grey normal, orange selected). ----

constexpr double kDockIcon = 30;
constexpr double kDockStroke = 1.8;

// Verification: a coupon ticket with a tick on it.
void dockVerify(cairo_t* cr, const Rgba& c) {
    ticketPath(cr, 3.5, 7, 23, 16, 2.5, 2.6);
    strokeRound(cr, kDockStroke, c);
    tick(cr, 10.5, 12, 9, 6.5, kDockStroke, c);
}

// Reviews: a speech bubble holding a star.
void dockReviews(cairo_t* cr, const Rgba& c) {
    roundedRectPath(cr, 3.5, 4.5, 23, 17, 4.5);
    strokeRound(cr, kDockStroke, c);
    // The bubble's tail, bottom left, drawn over the outline's gap.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 8.6, 20, 5.2, 3);
    cairo_fill(cr);
    cairo_restore(cr);
    const double tail[] = {8.5, 21.5, 8.2, 26.2, 14, 21.5};
    polylinePath(cr, tail, 3);
    strokeRound(cr, kDockStroke, c);
    starPath(cr, 15, 13.4, 5.2, 2.2);
    setColour(cr, c);
    cairo_fill(cr);
}

// Management: four tiles.
void dockManage(cairo_t* cr, const Rgba& c) {
    constexpr double tile = 9.4, gap = 3.2, origin = (kDockIcon - 2 * tile - gap) / 2;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            const double x = origin + col * (tile + gap), y = origin + row * (tile + gap);
            if (row == 0 && col == 1) {
                // One tile turned to a diamond, the "tools" of the menu.
                const double cx = x + tile / 2, cy = y + tile / 2, r = tile / 2 + 0.7;
                const double diamond[] = {cx, cy - r, cx + r, cy, cx, cy + r, cx - r, cy};
                polylinePath(cr, diamond, 4);
                cairo_close_path(cr);
            } else {
                roundedRectPath(cr, x, y, tile, tile, 2.2);
            }
        }
    }
    strokeRound(cr, kDockStroke, c);
}

// Balance and withdrawals: a wallet with a yuan sign.
void dockMine(cairo_t* cr, const Rgba& c) {
    // Back of the wallet, its flap rising behind the body.
    const double flap[] = {6.5, 8.5, 20.5, 4.2, 22.5, 8.5};
    polylinePath(cr, flap, 3);
    strokeRound(cr, kDockStroke, c);
    roundedRectPath(cr, 3.5, 8.5, 23, 17, 3);
    strokeRound(cr, kDockStroke, c);
    // The clasp on the right edge.
    roundedRectPath(cr, 19.5, 13.5, 7, 7, 2);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    strokeRound(cr, kDockStroke, c);
    cairo_arc(cr, 22.8, 17, 1.1, 0, 2 * kPi);
    setColour(cr, c);
    cairo_fill(cr);
    centredGlyph(cr, "¥", 11, true, 11.5, 17, c);
}

// More: three dots in a ring.
void dockMore(cairo_t* cr, const Rgba& c) {
    cairo_arc(cr, 15, 15, 11, 0, 2 * kPi);
    strokeRound(cr, kDockStroke, c);
    setColour(cr, c);
    for (double x : {9.8, 15.0, 20.2}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, 15, 1.75, 0, 2 * kPi);
    }
    cairo_fill(cr);
}

// ---- Navigation bar icons: white on the orange bar. ----

void backChevron(cairo_t* cr) {
    const double chevron[] = {14.5, 3.5, 6.5, 11, 14.5, 18.5};
    polylinePath(cr, chevron, 3);
    strokeRound(cr, 2.4, kWhite);
}

// Scan: the four corners of a viewfinder and a scan line across it.
void scanIcon(cairo_t* cr) {
    constexpr double lo = 3, hi = 21, arm = 5.5;
    const double corners[4][6] = {
        {lo, lo + arm, lo, lo, lo + arm, lo},
        {hi - arm, lo, hi, lo, hi, lo + arm},
        {hi, hi - arm, hi, hi, hi - arm, hi},
        {lo + arm, hi, lo, hi, lo, hi - arm},
    };
    for (const auto& corner : corners)
        polylinePath(cr, corner, 3);
    strokeRound(cr, 2, kWhite);
    cairo_move_to(cr, 6.5, 12);
    cairo_line_to(cr, 17.5, 12);
    strokeRound(cr, 1.8, kWhite);
}

// List menu: three bulleted lines.
void listIcon(cairo_t* cr) {
    for (double y : {6.5, 12.0, 17.5}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 5, y, 1.5, 0, 2 * kPi);
        setColour(cr, kWhite);
        cairo_fill(cr);
        cairo_move_to(cr, 9.5, y);
        cairo_line_to(cr, 20, y);
        strokeRound(cr, 2, kWhite);
    }
}

// ---- Menu icons: 20 x 20 points, solid orange with a white sign. ----

void menuGroupBuy(cairo_t* cr) {
    fillRoundedRect(cr, 1.5, 1.5, 17, 17, 4, kAccent);
    centredGlyph(cr, "团", 12.5, true, 10, 10, kWhite);
}

void menuCoupon(cairo_t* cr) {
    ticketPath(cr, 1, 4, 18, 12.5, 2, 2.2);
    setColour(cr, kAccent);
    cairo_fill(cr);
    centredGlyph(cr, "¥", 9.5, true, 10, 10.25, kWhite);
}

void menuEvent(cairo_t* cr) {
    // A calendar page with a star: the body, two binder rings, a star on the page.
    fillRoundedRect(cr, 2, 3.5, 16, 15, 3, kAccent);
    for (double x : {6.5, 13.5}) {
        fillRoundedRect(cr, x - 1.4, 1, 2.8, 5.5, 1.4, kWhite);
        fillRoundedRect(cr, x - 0.8, 1.6, 1.6, 4.3, 0.8, kAccent);
    }
    starPath(cr, 10, 12.3, 4.6, 1.95);
    setColour(cr, kWhite);
    cairo_fill(cr);
}

void menuOrders(cairo_t* cr) {
    // An order sheet: the page, and three lines of it.
    fillRoundedRect(cr, 3, 1.5, 14, 17, 3, kAccent);
    for (double y : {6.5, 10.5, 14.5}) {
        cairo_move_to(cr, 6.5, y);
        cairo_line_to(cr, y < 14 ? 13.5 : 11, y);
        strokeRound(cr, 1.6, kWhite);
    }
}

// ---- Keys and buttons. ----

// A pad key: a rounded face over a thin darker lip at its bottom edge.
void padKey(cairo_t* cr, double w, double h, const Rgba& face, const Rgba& lip) {
    fillRoundedRect(cr, 0, 0, w, h, 6, lip);
    fillRoundedRect(cr, 0, 0, w, h - 1.5, 6, face);
}

// The backspace key of the code field: an arrow-shaped key cap with a cross.
void backspace(cairo_t* cr, bool pressed) {
    const double left = 7, right = 33, top = 7.5, bottom = 22.5, mid = 15, shoulder = 14;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, left, mid);
    cairo_line_to(cr, shoulder, top);
    cairo_arc(cr, right - 2.5, top + 2.5, 2.5, -kPi / 2, 0);
    cairo_arc(cr, right - 2.5, bottom - 2.5, 2.5, 0, kPi / 2);
    cairo_line_to(cr, shoulder, bottom);
    cairo_close_path(cr);
    const Rgba cross = pressed ? kWhite : kIconGrey;
    if (pressed) {
        setColour(cr, kAccent);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 1.6);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    } else {
        strokeRound(cr, 1.6, kIconGrey);
    }
    constexpr double cx = 22.5, cy = 15, arm = 3.4;
    cairo_move_to(cr, cx - arm, cy - arm);
    cairo_line_to(cr, cx + arm, cy + arm);
    cairo_move_to(cr, cx + arm, cy - arm);
    cairo_line_to(cr, cx - arm, cy + arm);
    strokeRound(cr, 1.6, cross);
}

// The store chooser: a white box with a hairline border and an orange drop-down arrow.
void storeChooser(cairo_t* cr, double w, double h) {
    fillRoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4, kWhite);
    strokeRoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4, 1, grey(0.78));
    cairo_move_to(cr, w - 30.25, 7);
    cairo_line_to(cr, w - 30.25, h - 7);
    setColour(cr, grey(0.86));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    const double arrow[] = {w - 20, h / 2 - 2.5, w - 15, h / 2 + 2.5, w - 10, h / 2 - 2.5};
    polylinePath(cr, arrow, 3);
    strokeRound(cr, 1.8, kAccent);
}

// The scan window: orange corner brackets over a faint white outline; the centre is clear.
void scanBorder(cairo_t* cr, double size) {
    strokeRoundedRect(cr, 1.25, 1.25, size - 2.5, size - 2.5, 0.5, 0.5, grey(1, 0.55));
    constexpr double arm = 22, thick = 4;
    setColour(cr, kBarOrange);
    const double lo = 0, hi = size;
    // Each corner: a horizontal and a vertical bar along the outer edges.
    for (double x : {lo, hi - arm})
        for (double y : {lo, hi - thick})
            cairo_rectangle(cr, x, y, arm, thick);
    for (double x : {lo, hi - thick})
        for (double y : {lo, hi - arm})
            cairo_rectangle(cr, x, y, thick, arm);
    cairo_fill(cr);
}

// The no-permission banner: a dark translucent band that reads apart from the orange bar it
// slides out from, with a faint lighter hairline at its top; white text sits on it.
void banner(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColour(cr, grey(0.13, 0.8));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, 0.5);
    setColour(cr, grey(1, 0.12));
    cairo_fill(cr);
}

// The dock's background tile: light grey with a hairline along its top.
void dockBackground(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColour(cr, rgb255(247, 247, 247));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, 0.5);
    setColour(cr, grey(0.8));
    cairo_fill(cr);
}

// Rating stars, 12 points square: lit in orange, unlit in light grey, or half of each.
enum class StarFill { Empty, Half, Full };
void ratingStar(cairo_t* cr, StarFill fill) {
    constexpr double cx = 6, cy = 6.4, outer = 5.9, inner = 2.5;
    const Rgba unlit = grey(0.82);
    starPath(cr, cx, cy, outer, inner);
    setColour(cr, fill == StarFill::Full ? kAccent : unlit);
    cairo_fill(cr);
    if (fill == StarFill::Half) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, cx, 12);
        cairo_clip(cr);
        starPath(cr, cx, cy, outer, inner);
        setColour(cr, kAccent);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// A check box, 22 points square: an empty grey-edged box, or an orange one with a white tick.
void checkBox(cairo_t* cr, bool checked) {
    if (checked) {
        fillRoundedRect(cr, 2, 2, 18, 18, 3.5, kAccent);
        tick(cr, 6.5, 7.5, 9.5, 7, 2, kWhite);
    } else {
        fillRoundedRect(cr, 2.6, 2.6, 16.8, 16.8, 3, kWhite);
        strokeRoundedRect(cr, 2.6, 2.6, 16.8, 16.8, 3, 1.2, grey(0.6));
    }
}

// The approved sign-up mark: a white tick on an orange disc, 19 x 20 points.
void approvedTick(cairo_t* cr) {
    cairo_arc(cr, 9.5, 10, 9, 0, 2 * kPi);
    setColour(cr, kAccent);
    cairo_fill(cr);
    tick(cr, 5.3, 6.9, 8.6, 6.1, 1.9, kWhite);
}

// The merchant's reply box behind the reply text: a light warm grey panel with a hairline edge.
void replyBox(cairo_t* cr, double w, double h) {
    fillRoundedRect(cr, 0, 0, w, h, 3, rgb255(246, 244, 241));
    strokeRoundedRect(cr, 0.25, 0.25, w - 0.5, h - 0.5, 3, 0.5, grey(0.84));
}

// The bind prompt's card: a bank card outline with its stripe and a plus sign, in the
// prompt's blue, 34 x 24 points.
void bankCardAdd(cairo_t* cr) {
    const Rgba blue = rgb255(38, 64, 202);
    roundedRectPath(cr, 1, 1, 26, 18, 2.5);
    strokeRound(cr, 1.6, blue);
    cairo_rectangle(cr, 1.8, 5, 24.4, 3);
    setColour(cr, blue);
    cairo_fill(cr);
    cairo_arc(cr, 27, 17, 6.2, 0, 2 * kPi);
    setColour(cr, kWhite);
    cairo_fill_preserve(cr);
    setColour(cr, blue);
    cairo_fill(cr);
    const double bar[] = {27, 13.6, 27, 20.4};
    polylinePath(cr, bar, 2);
    strokeRound(cr, 1.6, kWhite);
    const double cross[] = {23.6, 17, 30.4, 17};
    polylinePath(cr, cross, 2);
    strokeRound(cr, 1.6, kWhite);
}

// The empty history: a light grey list sheet with a yuan sign, 64 x 64 points.
void emptyHistory(cairo_t* cr) {
    const Rgba line = grey(0.78);
    roundedRectPath(cr, 12, 6, 40, 52, 4);
    strokeRound(cr, 2, line);
    for (int i = 0; i < 3; ++i) {
        const double y = 34 + i * 7;
        const double row[] = {20, y, 44, y};
        polylinePath(cr, row, 2);
        strokeRound(cr, 2, line);
    }
    centredGlyph(cr, "¥", 15, true, 32, 19, line);
}

}  // namespace

std::vector<ImageEntry> catalogue() {
    std::vector<ImageEntry> list;
    const auto add = [&list](std::string name, double w, double h, std::function<void(cairo_t*)> paint,
                             std::optional<Rgba> backdrop = std::nullopt, bool tiled = false) {
        list.push_back(ImageEntry{std::move(name), w, h, std::move(paint), backdrop, tiled});
    };
    const Rgba barBackdrop = kBarOrange;

    // Dock: normal and selected icon of each tab, in the order of their image names.
    using DockPainter = void (*)(cairo_t*, const Rgba&);
    const DockPainter dock[] = {dockVerify, dockReviews, dockMine, dockMore, dockManage};
    for (int i = 0; i < 5; ++i) {
        const std::string stem = "tabbar" + std::to_string(i + 1);
        const DockPainter paint = dock[i];
        add(stem, kDockIcon, kDockIcon, [paint](cairo_t* cr) { paint(cr, kIconGrey); },
                        rgb255(247, 247, 247));
        add(stem + "_selected", kDockIcon, kDockIcon,
                        [paint](cairo_t* cr) { paint(cr, kBarOrange); }, rgb255(247, 247, 247));
    }
    add("tarbar_bg", 4, 50, [](cairo_t* cr) { dockBackground(cr, 4, 50); }, {}, true);

    // Navigation bar and shared views.
    add("ico_back", 22, 22, backChevron, barBackdrop);
    add("zBar_btn", 24, 24, scanIcon, barBackdrop);
    add("iconfont_liebiao", 24, 24, listIcon, barBackdrop);
    add("timeline_new_status_background", 20, 35, [](cairo_t* cr) { banner(cr, 20, 35); });

    // Sign-out button, pressed look.
    add("block_whole_01", 300, 44, [](cairo_t* cr) {
                        fillRoundedRect(cr, 0, 0, 300, 44, 5, rgb255(214, 86, 0));
                        fillRoundedRect(cr, 0, 1, 300, 43, 5, rgb255(226, 94, 2));
                    });

    // Verification screen.
    add("iconfont_tuangou", 20, 20, menuGroupBuy, kWhite);
    add("iconfont_youhuijuan", 20, 20, menuCoupon, kWhite);
    add("iconfont_huodong", 20, 20, menuEvent, kWhite);
    // Management menu: the goods orders' tile.
    add("iconfont_dingdan", 20, 20, menuOrders, kWhite);
    add("del", 40, 30, [](cairo_t* cr) { backspace(cr, false); }, kWhite);
    add("del_pressed", 40, 30, [](cairo_t* cr) { backspace(cr, true); }, kWhite);
    add("storesSelected", 240, 35, [](cairo_t* cr) { storeChooser(cr, 240, 35); }, kWhite);
    add("number_bg_normal", 100, 77.5,
                    [](cairo_t* cr) { padKey(cr, 100, 77.5, kWhite, rgb255(200, 190, 182)); }, kPadBrown);
    add("number_bg_highted", 100, 77.5,
                    [](cairo_t* cr) { padKey(cr, 100, 77.5, rgb255(255, 236, 216), rgb255(226, 170, 120)); },
                    kPadBrown);
    add("verify_btn_normal", 205, 77.5,
                    [](cairo_t* cr) { padKey(cr, 205, 77.5, kBarOrange, rgb255(196, 82, 0)); }, kPadBrown);
    add("verify_btn_highlight", 205, 77.5,
                    [](cairo_t* cr) { padKey(cr, 205, 77.5, rgb255(255, 166, 92), rgb255(222, 120, 40)); },
                    kPadBrown);
    add("scan_border", 220, 220, [](cairo_t* cr) { scanBorder(cr, 220); }, grey(0.15));

    // Management: shipping check boxes and the approved sign-up mark.
    add("fuxuankuangNomorl", 22, 22, [](cairo_t* cr) { checkBox(cr, false); }, kWhite);
    add("fuxuankuang", 22, 22, [](cairo_t* cr) { checkBox(cr, true); }, kWhite);
    add("iconfont_zhengque", 19, 20, approvedTick, kWhite);

    // Reviews.
    add("star", 12, 12, [](cairo_t* cr) { ratingStar(cr, StarFill::Empty); }, kWhite);
    add("star_half", 12, 12, [](cairo_t* cr) { ratingStar(cr, StarFill::Half); }, kWhite);
    add("star_score", 12, 12, [](cairo_t* cr) { ratingStar(cr, StarFill::Full); }, kWhite);
    add("btn_answer", 51, 25, [](cairo_t* cr) { fillRoundedRect(cr, 0, 0, 51, 25, 4, kBarOrange); },
                    kWhite);
    // The all/bad switch's marker: centred 18 points left of its button, so the bar lies in
    // the image's right part and shows centred under the button.
    add("comment_hint", 100, 3, [](cairo_t* cr) { fillRoundedRect(cr, 36, 0, 64, 3, 1.5, kBarOrange); },
                    kWhite);
    add("bg_bizreply", 300, 100, [](cairo_t* cr) { replyBox(cr, 300, 100); }, kWhite);
    add("line_seperate", 2, 1,
                    [](cairo_t* cr) {
                        cairo_rectangle(cr, 0, 0, 2, 1);
                        setColour(cr, grey(0.84));
                        cairo_fill(cr);
                    },
                    kWhite, true);

    // Withdrawals: the text-message code key, usable, pressed and counting down.
    add("sms_btn_normal", 93, 30, [](cairo_t* cr) { fillRoundedRect(cr, 0, 0, 93, 30, 4, kBarOrange); },
                    kWhite);
    add("sms_btn_pressed", 93, 30,
                    [](cairo_t* cr) { fillRoundedRect(cr, 0, 0, 93, 30, 4, rgb255(214, 86, 0)); }, kWhite);
    add("sms_btn_disabled", 93, 30,
                    [](cairo_t* cr) { fillRoundedRect(cr, 0, 0, 93, 30, 4, grey(0.72)); }, kWhite);
    add("bank_card_add", 34, 24, bankCardAdd, rgb255(255, 250, 240));
    add("withdraw_empty", 64, 64, emptyHistory, kWhite);
    return list;
}

}  // namespace images
