/*
 * Builds view trees from JSON layout files kept in the bundle's "layouts" folder. Each node's
 * class comes from the ClassRegistry, and each of its other keys is set through applyProperty.
 * Outlets and actions found while building are only recorded in a Load; once every object exists
 * they are bound, outlets first and then actions, and registered outlets missing from the file are
 * reported. awakeFromNib then runs on every built object, children before parents. A bad value is
 * reported in the LayoutResult and the log, leaves that property unset, and loading goes on.
 */
#include "ui/LayoutLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/Text.h"
#include "gfx/Image.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

namespace ui {

namespace {

using nlohmann::json;

// The cast to unsigned char keeps tolower defined for bytes above 127; only ASCII letters change.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One load: the file's objects, the connections to make, and the problems found.
struct Load {
    // Gathers one load's outlets, actions and built objects, and writes its problems into the
    // caller's LayoutResult.
    explicit Load(LayoutResult& r) : result(r) {}
    LayoutResult& result;
    Object* owner = nullptr;
    std::string ownerClass;
    struct Outlet {
        Object* receiver;
        std::string name;
        std::shared_ptr<Object> value;
    };
    struct Action {
        Object* receiver;
        std::shared_ptr<Control> control;
        ControlEvent event;
        std::string name;
    };
    std::vector<Outlet> outlets;
    std::vector<Action> actions;
    // build pushes a view only after its subviews, so this order is post-order; awakeFromNib
    // follows it.
    std::vector<std::shared_ptr<Object>> created;  // children before their parents

    // Each problem is kept in the result and also logged with the file's name.
    void error(const std::string& message) {
        result.errors.push_back(message);
        base::logError("layout file \"" + result.name + "\": " + message);
    }
    void warning(const std::string& message) {
        result.warnings.push_back(message);
        base::logWarning("layout file \"" + result.name + "\": " + message);
    }
};

// Only JSON numbers count, so a quoted "1" gives nothing.
std::optional<double> number(const json& v) {
    if (v.is_number()) return v.get<double>();
    return std::nullopt;
}

// The lookup lowercases the name, so "Gray", "gray" and "GREY" all give the same half white.
std::optional<gfx::Color> namedColor(const std::string& name) {
    static const std::map<std::string, gfx::Color> colors = {
        {"black", gfx::Color::black()},
        {"white", gfx::Color::whiteColor()},
        {"clear", gfx::Color::clear()},
        {"red", gfx::Color::rgba(1, 0, 0)},
        {"green", gfx::Color::rgba(0, 1, 0)},
        {"blue", gfx::Color::rgba(0, 0, 1)},
        {"gray", gfx::Color::white(0.5)},
        {"grey", gfx::Color::white(0.5)},
        {"lightgray", gfx::Color::white(2.0 / 3)},
        {"darkgray", gfx::Color::white(1.0 / 3)},
        {"orange", gfx::Color::rgba(1, 0.5, 0)},
        {"yellow", gfx::Color::rgba(1, 1, 0)},
    };
    auto it = colors.find(lower(name));
    if (it == colors.end()) return std::nullopt;
    return it->second;
}

// Takes 6 or 8 hex digits after trimming and one optional '#'. "#FF8000" gives red 255/255 = 1,
// green 128/255 ≈ 0.502, blue 0 and alpha 1. An eighth pair gives the alpha, and a three-digit
// form such as "#FFF" is refused.
std::optional<gfx::Color> hexColor(std::string text) {
    text = base::trim(text);
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    auto channel = [&](std::size_t i) { return std::stoi(text.substr(i, 2), nullptr, 16) / 255.0; };
    return gfx::Color::rgba(channel(0), channel(2), channel(4), text.size() == 8 ? channel(6) : 1.0);
}

// Takes a name or hex string; an array of 3 or 4 numbers read as 0–255 channels, with an optional
// alpha from 0 to 1; or an object with "pattern", "white" or "hex". Every form that fails falls
// through to the one error at the end.
std::optional<gfx::Color> parseColor(const json& v, Load& load, const std::string& key) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (auto c = namedColor(s)) return c;
        if (auto c = hexColor(s)) return c;
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        bool ok = true;
        for (const auto& e : v) ok = ok && e.is_number();
        if (ok) {
            // The channels are read as int, so a fraction such as 127.9 is cut down to 127.
            return gfx::Color::rgb255(v[0].get<int>(), v[1].get<int>(), v[2].get<int>(),
                                      v.size() == 4 ? v[3].get<double>() : 1.0);
        }
    } else if (v.is_object()) {
        if (v.contains("pattern") && v["pattern"].is_string()) {
            auto image = gfx::Image::named(v["pattern"].get<std::string>());
            if (!image) {
                load.error("image \"" + v["pattern"].get<std::string>() + "\" of " + key + " is not in the bundle");
                return std::nullopt;
            }
            return gfx::Color::patternImage(image);
        }
        // "alpha" defaults to 1 and applies to both "white" and "hex". "white" is checked first,
        // so an object that has both uses white, and one with neither is an error.
        const double alpha = number(v.value("alpha", json())).value_or(1.0);
        if (auto w = number(v.value("white", json()))) return gfx::Color::white(*w, alpha);
        if (v.contains("hex") && v["hex"].is_string()) {
            if (auto c = hexColor(v["hex"].get<std::string>())) return c->withAlpha(alpha);
        }
    }
    load.error("\"" + key + "\" is not a colour: " + v.dump());
    return std::nullopt;
}

// An object takes a default size of 17, and a "name" wins over "bold". A bare number means the
// system font at that size. A string must be a name then a size above 0, so "system 0" is refused.
std::optional<gfx::Font> parseFont(const json& v, Load& load, const std::string& key) {
    if (v.is_object()) {
        const double size = number(v.value("size", json())).value_or(17);
        if (v.contains("name") && v["name"].is_string()) return gfx::Font::named(v["name"].get<std::string>(), size);
        const bool bold = v.value("bold", false);
        return bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size);
    }
    if (v.is_number()) return gfx::Font::systemFont(v.get<double>());
    if (v.is_string()) {
        // "system 14", "bold 14", "HelveticaNeue-Bold 18"
        std::istringstream in(v.get<std::string>());
        std::string name;
        double size = 0;
        if (in >> name >> size && size > 0) {
            if (lower(name) == "system") return gfx::Font::systemFont(size);
            if (lower(name) == "bold") return gfx::Font::boldSystemFont(size);
            return gfx::Font::named(name, size);
        }
    }
    load.error("\"" + key + "\" is not a font: " + v.dump());
    return std::nullopt;
}

// The order is x, y, width, height, and all four must be numbers.
std::optional<gfx::Rect> parseRect(const json& v, Load& load, const std::string& key) {
    if (v.is_array() && v.size() == 4 && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
        return gfx::Rect{v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>()};
    }
    load.error("\"" + key + "\" is not [x, y, width, height]: " + v.dump());
    return std::nullopt;
}

std::optional<gfx::Size> parseSize(const json& v, Load& load, const std::string& key) {
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        return gfx::Size{v[0].get<double>(), v[1].get<double>()};
    }
    load.error("\"" + key + "\" is not [width, height]: " + v.dump());
    return std::nullopt;
}

// The order is top, left, bottom, right, and not CSS's top, right, bottom, left.
std::optional<gfx::EdgeInsets> parseInsets(const json& v, Load& load, const std::string& key) {
    if (v.is_array() && v.size() == 4 && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
        return gfx::EdgeInsets{v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>()};
    }
    load.error("\"" + key + "\" is not [top, left, bottom, right]: " + v.dump());
    return std::nullopt;
}

// An empty string means no image and gives null without an error. A missing image or a value that
// is not a string also gives null after an error, and callers pass that null on, so the image is
// cleared either way.
std::shared_ptr<const gfx::Image> parseImage(const json& v, Load& load, const std::string& key) {
    if (!v.is_string()) {
        load.error("\"" + key + "\" is not an image name: " + v.dump());
        return nullptr;
    }
    const std::string name = v.get<std::string>();
    if (name.empty()) return nullptr;
    auto image = gfx::Image::named(name);
    if (!image) load.error("image \"" + name + "\" of " + key + " is not in the bundle");
    return image;
}

// Matches case-insensitively against lowercase map keys. On failure the error lists every accepted
// name in the map's sorted order, such as "(one of: center, fill, left, right)".
template <class E>
std::optional<E> parseEnum(const json& v, const std::map<std::string, E>& names, Load& load, const std::string& key) {
    if (v.is_string()) {
        auto it = names.find(lower(v.get<std::string>()));
        if (it != names.end()) return it->second;
    }
    std::string known;
    for (const auto& [n, e] : names) known += (known.empty() ? "" : ", ") + n;
    load.error("\"" + key + "\" has the unknown value " + v.dump() + " (one of: " + known + ")");
    return std::nullopt;
}

// Only JSON true and false are taken; 0, 1 and "true" are errors.
std::optional<bool> parseBool(const json& v, Load& load, const std::string& key) {
    if (v.is_boolean()) return v.get<bool>();
    load.error("\"" + key + "\" is not true or false: " + v.dump());
    return std::nullopt;
}

// A number is kept as its JSON text, so 3 becomes "3" and 2.5 becomes "2.5".
std::optional<std::string> parseText(const json& v, Load& load, const std::string& key) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return v.dump();
    load.error("\"" + key + "\" is not a text: " + v.dump());
    return std::nullopt;
}

const std::map<std::string, TextAlignment>& alignments() {
    static const std::map<std::string, TextAlignment> m = {{"left", TextAlignment::Left},
                                                           {"center", TextAlignment::Center},
                                                           {"right", TextAlignment::Right},
                                                           {"justified", TextAlignment::Justified},
                                                           {"natural", TextAlignment::Natural}};
    return m;
}

const std::map<std::string, ControlState>& states() {
    // "highlightedselected" sets the values for both flags together, a state the four single names
    // cannot reach.
    static const std::map<std::string, ControlState> m = {
        {"normal", ControlState::Normal},
        {"highlighted", ControlState::Highlighted},
        {"disabled", ControlState::Disabled},
        {"selected", ControlState::Selected},
        {"highlightedselected", ControlState::Highlighted | ControlState::Selected},
    };
    return m;
}

// An unknown or empty name gives nothing, and the caller turns that into an error.
std::optional<ControlEvent> parseEvent(const std::string& name) {
    static const std::map<std::string, ControlEvent> m = {
        {"touchdown", ControlEvent::TouchDown},
        {"touchdownrepeat", ControlEvent::TouchDownRepeat},
        {"touchdraginside", ControlEvent::TouchDragInside},
        {"touchdragoutside", ControlEvent::TouchDragOutside},
        {"touchdragenter", ControlEvent::TouchDragEnter},
        {"touchdragexit", ControlEvent::TouchDragExit},
        {"touchupinside", ControlEvent::TouchUpInside},
        {"touchupoutside", ControlEvent::TouchUpOutside},
        {"touchcancel", ControlEvent::TouchCancel},
        {"valuechanged", ControlEvent::ValueChanged},
        {"editingdidbegin", ControlEvent::EditingDidBegin},
        {"editingchanged", ControlEvent::EditingChanged},
        {"editingdidend", ControlEvent::EditingDidEnd},
        {"editingdidendonexit", ControlEvent::EditingDidEndOnExit},
    };
    auto it = m.find(lower(name));
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// Button values for one state: title, colours, images.
void applyButtonState(Button& button, const json& values, ControlState state, Load& load) {
    for (const auto& [key, v] : values.items()) {
        if (key == "title") {
            if (auto t = parseText(v, load, key)) button.setTitle(*t, state);
        } else if (key == "titleColor") {
            if (auto c = parseColor(v, load, key)) button.setTitleColor(*c, state);
        } else if (key == "titleShadowColor") {
            if (auto c = parseColor(v, load, key)) button.setTitleShadowColor(*c, state);
        } else if (key == "image") {
            button.setImage(parseImage(v, load, key), state);
        } else if (key == "backgroundImage") {
            button.setBackgroundImage(parseImage(v, load, key), state);
        } else {
            load.warning("button state key \"" + key + "\" is not known");
        }
    }
}

// Sets one property; false when no class of the view takes the key.
bool applyProperty(View& view, const std::string& key, const json& v, Load& load) {
    auto* label = dynamic_cast<Label*>(&view);
    auto* button = dynamic_cast<Button*>(&view);
    auto* control = dynamic_cast<Control*>(&view);
    auto* imageView = dynamic_cast<ImageView*>(&view);
    auto* field = dynamic_cast<TextField*>(&view);
    auto* textView = dynamic_cast<TextView*>(&view);
    auto* scroll = dynamic_cast<ScrollView*>(&view);
    auto* table = dynamic_cast<TableView*>(&view);
    auto* cell = dynamic_cast<TableViewCell*>(&view);
    auto* spinner = dynamic_cast<ActivityIndicatorView*>(&view);

    // View
    if (key == "frame") {
        if (auto r = parseRect(v, load, key)) view.setFrame(*r);
    } else if (key == "tag") {
        // A JSON float such as 3.0 is not an integer, so it is refused.
        if (v.is_number_integer()) view.setTag(v.get<int>());
        else load.error("\"tag\" is not an integer: " + v.dump());
    } else if (key == "hidden") {
        if (auto b = parseBool(v, load, key)) view.setHidden(*b);
    } else if (key == "alpha") {
        if (auto n = number(v)) view.setAlpha(*n);
        else load.error("\"alpha\" is not a number");
    } else if (key == "backgroundColor") {
        if (auto c = parseColor(v, load, key)) view.setBackgroundColor(*c);
    } else if (key == "userInteractionEnabled") {
        if (auto b = parseBool(v, load, key)) view.setUserInteractionEnabled(*b);
    } else if (key == "multipleTouchEnabled") {
        if (auto b = parseBool(v, load, key)) view.setMultipleTouchEnabled(*b);
    } else if (key == "clipsToBounds") {
        if (auto b = parseBool(v, load, key)) view.setClipsToBounds(*b);
    } else if (key == "opaque") {
        if (auto b = parseBool(v, load, key)) view.setOpaque(*b);
    } else if (key == "cornerRadius") {
        // Here, as for borderWidth and rowHeight, a value that is not a number is passed over
        // without any error.
        if (auto n = number(v)) view.layer().setCornerRadius(*n);
    } else if (key == "borderWidth") {
        if (auto n = number(v)) view.layer().setBorderWidth(*n);
    } else if (key == "borderColor") {
        if (auto c = parseColor(v, load, key)) view.layer().setBorderColor(*c);
    } else if (key == "contentMode") {
        static const std::map<std::string, ContentMode> modes = {
            {"scaletofill", ContentMode::ScaleToFill}, {"scaleaspectfit", ContentMode::ScaleAspectFit},
            {"scaleaspectfill", ContentMode::ScaleAspectFill}, {"redraw", ContentMode::Redraw},
            {"center", ContentMode::Center}, {"top", ContentMode::Top}, {"bottom", ContentMode::Bottom},
            {"left", ContentMode::Left}, {"right", ContentMode::Right}, {"topleft", ContentMode::TopLeft},
            {"topright", ContentMode::TopRight}, {"bottomleft", ContentMode::BottomLeft},
            {"bottomright", ContentMode::BottomRight}};
        if (auto m = parseEnum(v, modes, load, key)) view.setContentMode(*m);
    } else if (key == "autoresizing") {
        static const std::map<std::string, unsigned> masks = {
            {"flexibleleftmargin", Autoresizing::FlexibleLeftMargin}, {"flexiblewidth", Autoresizing::FlexibleWidth},
            {"flexiblerightmargin", Autoresizing::FlexibleRightMargin}, {"flexibletopmargin", Autoresizing::FlexibleTopMargin},
            {"flexibleheight", Autoresizing::FlexibleHeight}, {"flexiblebottommargin", Autoresizing::FlexibleBottomMargin}};
        // The listed names are ORed together and unknown names are reported and skipped. Since the
        // mask is set even when the value is not a list, a bad value or an empty list leaves the
        // mask at 0.
        unsigned mask = 0;
        if (v.is_array()) {
            for (const auto& e : v) {
                if (auto m = parseEnum(e, masks, load, key)) mask |= *m;
            }
        } else {
            load.error("\"autoresizing\" is not a list of names");
        }
        view.setAutoresizingMask(mask);
    }
    // Label, text field and text view
    else if (key == "text" && (label || field || textView)) {
        // Each of label, text field and text view that the view turns out to be gets the text.
        if (auto t = parseText(v, load, key)) {
            if (label) label->setText(*t);
            if (field) field->setText(*t);
            if (textView) textView->setText(*t);
        }
    } else if (key == "font" && (label || field || textView || button)) {
        if (auto f = parseFont(v, load, key)) {
            if (label) label->setFont(*f);
            if (field) field->setFont(*f);
            if (textView) textView->setFont(*f);
            // For a button, font, alignment, lines and line breaks all go to its title label.
            if (button) button->titleLabel()->setFont(*f);
        }
    } else if (key == "textColor" && (label || field || textView)) {
        if (auto c = parseColor(v, load, key)) {
            if (label) label->setTextColor(*c);
            if (field) field->setTextColor(*c);
            if (textView) textView->setTextColor(*c);
        }
    } else if (key == "textAlignment" && (label || field || textView || button)) {
        if (auto a = parseEnum(v, alignments(), load, key)) {
            if (label) label->setTextAlignment(*a);
            if (field) field->setTextAlignment(*a);
            if (textView) textView->setTextAlignment(*a);
            if (button) button->titleLabel()->setTextAlignment(*a);
        }
    } else if (key == "numberOfLines" && (label || button)) {
        // A view that is a Label uses its own setting; otherwise the button's title label takes
        // it.
        if (v.is_number_integer()) (label ? label : button->titleLabel().get())->setNumberOfLines(v.get<int>());
        else load.error("\"numberOfLines\" is not an integer");
    } else if (key == "lineBreakMode" && (label || button)) {
        static const std::map<std::string, LineBreakMode> modes = {
            {"wordwrap", LineBreakMode::WordWrap}, {"charwrap", LineBreakMode::CharWrap}, {"clip", LineBreakMode::Clip},
            {"truncatehead", LineBreakMode::TruncateHead}, {"truncatetail", LineBreakMode::TruncateTail},
            {"truncatemiddle", LineBreakMode::TruncateMiddle}};
        if (auto m = parseEnum(v, modes, load, key)) (label ? label : button->titleLabel().get())->setLineBreakMode(*m);
    } else if (key == "highlightedTextColor" && label) {
        if (auto c = parseColor(v, load, key)) label->setHighlightedTextColor(*c);
    } else if (key == "adjustsFontSizeToFitWidth" && label) {
        if (auto b = parseBool(v, load, key)) label->setAdjustsFontSizeToFitWidth(*b);
    }
    // Button
    else if (button && (key == "title" || key == "titleColor" || key == "titleShadowColor" || key == "image" ||
                        key == "backgroundImage")) {
        // A top-level title, colour or image key on a button is shorthand for the normal state and
        // is wrapped into a one-key object.
        applyButtonState(*button, json{{key, v}}, ControlState::Normal, load);
    } else if (key == "states" && button) {
        if (!v.is_object()) {
            load.error("\"states\" is not an object of states");
        } else {
            for (const auto& [stateName, values] : v.items()) {
                // Each state name goes through parseEnum; the values of a known state that are not
                // an object are skipped without an error.
                auto state = parseEnum(json(stateName), states(), load, "states");
                if (state && values.is_object()) applyButtonState(*button, values, *state, load);
            }
        }
    } else if (key == "contentEdgeInsets" && button) {
        if (auto e = parseInsets(v, load, key)) button->setContentEdgeInsets(*e);
    } else if (key == "titleEdgeInsets" && button) {
        if (auto e = parseInsets(v, load, key)) button->setTitleEdgeInsets(*e);
    } else if (key == "imageEdgeInsets" && button) {
        if (auto e = parseInsets(v, load, key)) button->setImageEdgeInsets(*e);
    }
    // Control
    else if (key == "enabled" && control) {
        if (auto b = parseBool(v, load, key)) control->setEnabled(*b);
    } else if (key == "selected" && control) {
        if (auto b = parseBool(v, load, key)) control->setSelected(*b);
    } else if (key == "contentHorizontalAlignment" && control) {
        static const std::map<std::string, ContentHorizontalAlignment> m = {
            {"center", ContentHorizontalAlignment::Center}, {"left", ContentHorizontalAlignment::Left},
            {"right", ContentHorizontalAlignment::Right}, {"fill", ContentHorizontalAlignment::Fill}};
        if (auto a = parseEnum(v, m, load, key)) control->setContentHorizontalAlignment(*a);
    } else if (key == "contentVerticalAlignment" && control) {
        static const std::map<std::string, ContentVerticalAlignment> m = {
            {"center", ContentVerticalAlignment::Center}, {"top", ContentVerticalAlignment::Top},
            {"bottom", ContentVerticalAlignment::Bottom}, {"fill", ContentVerticalAlignment::Fill}};
        if (auto a = parseEnum(v, m, load, key)) control->setContentVerticalAlignment(*a);
    }
    // Image view
    else if (key == "image" && imageView) {
        imageView->setImage(parseImage(v, load, key));
    } else if (key == "highlightedImage" && imageView) {
        imageView->setHighlightedImage(parseImage(v, load, key));
    }
    // Text field
    else if (key == "placeholder" && field) {
        if (auto t = parseText(v, load, key)) field->setPlaceholder(*t);
    } else if (key == "secureTextEntry" && field) {
        if (auto b = parseBool(v, load, key)) field->setSecureTextEntry(*b);
    } else if (key == "borderStyle" && field) {
        static const std::map<std::string, TextBorderStyle> m = {{"none", TextBorderStyle::None},
                                                                 {"line", TextBorderStyle::Line},
                                                                 {"bezel", TextBorderStyle::Bezel},
                                                                 {"roundedrect", TextBorderStyle::RoundedRect}};
        if (auto s = parseEnum(v, m, load, key)) field->setBorderStyle(*s);
    } else if (key == "keyboardType" && (field || textView)) {
        static const std::map<std::string, KeyboardType> m = {
            {"default", KeyboardType::Default}, {"asciicapable", KeyboardType::ASCIICapable},
            {"numbersandpunctuation", KeyboardType::NumbersAndPunctuation}, {"url", KeyboardType::URL},
            {"numberpad", KeyboardType::NumberPad}, {"phonepad", KeyboardType::PhonePad},
            {"emailaddress", KeyboardType::EmailAddress}, {"decimalpad", KeyboardType::DecimalPad}};
        if (auto k = parseEnum(v, m, load, key)) {
            if (field) field->setKeyboardType(*k);
            if (textView) textView->setKeyboardType(*k);
        }
    } else if (key == "editable" && textView) {
        if (auto b = parseBool(v, load, key)) textView->setEditable(*b);
    }
    // Scroll view
    else if (key == "contentSize" && scroll) {
        if (auto s = parseSize(v, load, key)) scroll->setContentSize(*s);
    } else if (key == "showsHorizontalScrollIndicator" && scroll) {
        if (auto b = parseBool(v, load, key)) scroll->setShowsHorizontalScrollIndicator(*b);
    } else if (key == "showsVerticalScrollIndicator" && scroll) {
        if (auto b = parseBool(v, load, key)) scroll->setShowsVerticalScrollIndicator(*b);
    } else if (key == "bounces" && scroll) {
        if (auto b = parseBool(v, load, key)) scroll->setBounces(*b);
    } else if (key == "alwaysBounceVertical" && scroll) {
        if (auto b = parseBool(v, load, key)) scroll->setAlwaysBounceVertical(*b);
    } else if (key == "alwaysBounceHorizontal" && scroll) {
        if (auto b = parseBool(v, load, key)) scroll->setAlwaysBounceHorizontal(*b);
    } else if (key == "scrollEnabled" && scroll) {
        if (auto b = parseBool(v, load, key)) scroll->setScrollEnabled(*b);
    } else if (key == "pagingEnabled" && scroll) {
        if (auto b = parseBool(v, load, key)) scroll->setPagingEnabled(*b);
    }
    // Table
    else if (key == "style" && table) {
        static const std::map<std::string, TableViewStyle> m = {{"plain", TableViewStyle::Plain},
                                                                {"grouped", TableViewStyle::Grouped}};
        if (auto s = parseEnum(v, m, load, key)) table->setStyle(*s);
    } else if (key == "rowHeight" && table) {
        if (auto n = number(v)) table->setRowHeight(*n);
    } else if (key == "separatorStyle" && table) {
        static const std::map<std::string, TableViewCellSeparatorStyle> m = {
            {"none", TableViewCellSeparatorStyle::None}, {"singleline", TableViewCellSeparatorStyle::SingleLine},
            {"singlelineetched", TableViewCellSeparatorStyle::SingleLineEtched}};
        if (auto s = parseEnum(v, m, load, key)) table->setSeparatorStyle(*s);
    } else if (key == "allowsSelection" && table) {
        if (auto b = parseBool(v, load, key)) table->setAllowsSelection(*b);
    }
    // Cell
    else if (key == "reuseIdentifier" && cell) {
        if (auto t = parseText(v, load, key)) cell->setReuseIdentifier(*t);
    } else if (key == "selectionStyle" && cell) {
        static const std::map<std::string, TableViewCellSelectionStyle> m = {
            {"none", TableViewCellSelectionStyle::None}, {"blue", TableViewCellSelectionStyle::Blue},
            {"gray", TableViewCellSelectionStyle::Gray}, {"default", TableViewCellSelectionStyle::Default}};
        if (auto s = parseEnum(v, m, load, key)) cell->setSelectionStyle(*s);
    } else if (key == "accessoryType" && cell) {
        static const std::map<std::string, TableViewCellAccessoryType> m = {
            {"none", TableViewCellAccessoryType::None},
            {"disclosureindicator", TableViewCellAccessoryType::DisclosureIndicator},
            {"detaildisclosurebutton", TableViewCellAccessoryType::DetailDisclosureButton},
            {"checkmark", TableViewCellAccessoryType::Checkmark},
            {"detailbutton", TableViewCellAccessoryType::DetailButton}};
        if (auto a = parseEnum(v, m, load, key)) cell->setAccessoryType(*a);
    }
    // Activity indicator
    else if (key == "hidesWhenStopped" && spinner) {
        if (auto b = parseBool(v, load, key)) spinner->setHidesWhenStopped(*b);
    } else if (key == "animating" && spinner) {
        // Only true starts the spinner; false leaves it as it is.
        if (auto b = parseBool(v, load, key); b && *b) spinner->startAnimating();
    } else {
        return false;
    }
    return true;
}

// These keys shape the tree or are ignored, so the property loop skips them and build handles them
// itself.
const char* const kStructureKeys[] = {"class", "outlet", "subviews", "actions", "comment"};

// `path` names the node for messages, as in "objects/0/2" for the third subview of the first
// object. An unregistered class, or one that is not a view, is reported and replaced by a plain
// View, so the node's properties and subviews still load.
std::shared_ptr<View> build(const json& node, Object* receiver, Load& load, const std::string& path) {
    if (!node.is_object()) {
        load.error(path + " is not an object");
        return nullptr;
    }
    const std::string className = node.contains("class") && node["class"].is_string() ? node["class"].get<std::string>()
                                                                                     : std::string("View");
    auto& registry = ClassRegistry::shared();
    std::shared_ptr<View> view;
    if (!registry.hasClass(className)) {
        load.error(path + ": no class named \"" + className + "\" is registered");
    } else {
        view = std::dynamic_pointer_cast<View>(registry.create(className));
        if (!view) load.error(path + ": class \"" + className + "\" is not a view");
    }
    if (!view) view = std::make_shared<View>();
    // A top-level object with no owner receives the outlets and actions of its subviews.
    Object* target = receiver ? receiver : view.get();

    for (const auto& [key, value] : node.items()) {
        if (std::find(std::begin(kStructureKeys), std::end(kStructureKeys), key) != std::end(kStructureKeys)) continue;
        if (!applyProperty(*view, key, value, load)) {
            load.warning(path + ": \"" + key + "\" is not a property of " + className);
        }
    }
    // A top-level object with no owner would be its own receiver, so its outlet is refused. The
    // recorded outlet holds a shared pointer to the view, which keeps the view alive until
    // binding.
    if (node.contains("outlet")) {
        const json& outlet = node["outlet"];
        if (!outlet.is_string() || outlet.get<std::string>().empty()) {
            load.error(path + ": \"outlet\" is not a name");
        } else if (!receiver && target == view.get()) {
            load.error(path + ": outlet \"" + outlet.get<std::string>() +
                       "\" of a top-level object needs a file owner (\"owner\")");
        } else {
            load.outlets.push_back({receiver ? receiver : target, outlet.get<std::string>(), view});
        }
    }
    if (node.contains("actions")) {
        const json& actions = node["actions"];
        auto control = std::dynamic_pointer_cast<Control>(view);
        if (!actions.is_array()) {
            load.error(path + ": \"actions\" is not a list");
        } else if (!control) {
            load.error(path + ": only controls have actions (" + className + ")");
        } else {
            // An entry that is not an object, or that lacks either field, ends with empty names
            // and is reported, and the remaining entries still load.
            for (const auto& a : actions) {
                const std::string eventName = a.is_object() ? a.value("event", std::string()) : std::string();
                const std::string actionName = a.is_object() ? a.value("action", std::string()) : std::string();
                const auto event = parseEvent(eventName);
                if (!event || actionName.empty()) {
                    load.error(path + ": action " + a.dump() + " needs an \"event\" and an \"action\"");
                    continue;
                }
                // The action is only recorded here; binding waits until the whole file is built,
                // so the receiver's class is looked up once every object exists.
                load.actions.push_back({target, control, *event, actionName});
            }
        }
    }
    if (node.contains("subviews")) {
        const json& subviews = node["subviews"];
        if (!subviews.is_array()) {
            load.error(path + ": \"subviews\" is not a list");
        } else {
            // A cell's subviews go into its content view.
            View* parent = view.get();
            // A cell puts its subviews into its content view and not into itself.
            if (auto* cell = dynamic_cast<TableViewCell*>(view.get())) parent = cell->contentView().get();
            int i = 0;
            for (const auto& child : subviews) {
                // A child that fails to build gives null and is not added, while its siblings go
                // on being built.
                auto sub = build(child, target, load, path + "/" + std::to_string(i++));
                if (sub) parent->addSubview(sub);
            }
        }
    }
    // Pushed after the subviews, so every child comes before its parent.
    load.created.push_back(view);
    return view;
}

}  // namespace

std::filesystem::path LayoutLoader::folder() { return base::Bundle::main().resourcePath("layouts"); }

// An empty name gives false. The error_code form turns a missing folder into false instead of an
// exception.
bool LayoutLoader::exists(const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(folder() / (name + ".json"), ec);
}

// Lists the stems of the folder's .json files, sorted. A missing folder leaves the error in `ec`,
// and the list comes back empty.
std::vector<std::string> LayoutLoader::layoutNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder(), ec)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The options are not read.
LayoutResult LayoutLoader::loadNibNamed(const std::string& name, Object* owner, const nlohmann::json& /*options*/) {
    return loadFile(folder() / (name + ".json"), owner);
}

// A missing file comes back with `found` false. A file that is there but is not JSON comes back
// with `found` true and one error. Parsing without exceptions marks bad input as discarded.
LayoutResult LayoutLoader::loadFile(const std::filesystem::path& path, Object* owner) {
    const std::string name = path.stem().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LayoutResult result;
        result.name = name;
        result.errors.push_back("there is no layout file " + path.string());
        base::logError("layout file \"" + name + "\": there is no file " + path.string());
        return result;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const json layout = json::parse(buffer.str(), nullptr, false);
    if (layout.is_discarded()) {
        LayoutResult result;
        result.name = name;
        result.found = true;
        result.errors.push_back("the file is not valid JSON");
        base::logError("layout file \"" + name + "\": the file is not valid JSON");
        return result;
    }
    return loadJson(layout, owner, name);
}

// Every early return still hands back the result with its error in it.
LayoutResult LayoutLoader::loadJson(const nlohmann::json& layout, Object* owner, const std::string& name) {
    assertMainThread();
    LayoutResult result;
    result.name = name;
    result.found = true;
    Load load(result);
    auto& registry = ClassRegistry::shared();
    if (!layout.is_object() || !layout.contains("objects") || !layout["objects"].is_array()) {
        load.error("the file needs an \"objects\" list");
        return result;
    }
    // The owner's class may be a subclass of the declared one, since isKindOf is used. On any
    // mismatch the receiver stays null, so each top-level view becomes its own receiver and
    // top-level outlets turn into errors.
    Object* receiver = nullptr;
    if (layout.contains("owner")) {
        if (!layout["owner"].is_string()) {
            load.error("\"owner\" is not a class name");
        } else {
            load.ownerClass = layout["owner"].get<std::string>();
            if (!owner) {
                load.error("the file's owner class is " + load.ownerClass + " but it was loaded without an owner");
            } else if (!registry.isKindOf(owner->className(), load.ownerClass)) {
                load.error("the file's owner class is " + load.ownerClass + " but its owner is a " + owner->className());
            } else {
                receiver = owner;
            }
        }
    }
    // Unknown top-level keys give only warnings, and loading goes on.
    for (const auto& [key, value] : layout.items()) {
        if (key != "owner" && key != "objects" && key != "comment") load.warning("\"" + key + "\" is not a known key");
    }
    int i = 0;
    // These are the objects checked for required outlets: the owner alone, or else each top-level
    // view.
    std::vector<Object*> receivers;
    if (receiver) receivers.push_back(receiver);
    for (const auto& node : layout["objects"]) {
        auto view = build(node, receiver, load, "objects/" + std::to_string(i++));
        // build gives null only when the node is not an object.
        if (!view) continue;
        result.objects.push_back(view);
        if (!receiver) receivers.push_back(view.get());
    }

    // Outlets, then actions, then the check for registered outlets that the file lacks.
    std::map<Object*, std::vector<std::string>> bound;
    for (const auto& o : load.outlets) {
        const std::string cls = o.receiver->className();
        bound[o.receiver].push_back(o.name);
        // A ViewController's "view" outlet goes straight to setView with no registered setter.
        if (o.name == "view") {
            if (auto* controller = dynamic_cast<ViewController*>(o.receiver)) {
                controller->setView(std::dynamic_pointer_cast<View>(o.value));
                continue;
            }
        }
        const ClassRegistry::OutletSetter* setter = registry.findOutlet(cls, o.name);
        if (!setter) {
            load.error("outlet \"" + o.name + "\" is not registered for class " + cls);
            continue;
        }
        // The setter gives false when the value's class does not fit the outlet.
        if (!(*setter)(*o.receiver, o.value)) {
            load.error("outlet \"" + o.name + "\" of " + cls + " does not take a " + o.value->className());
        }
    }
    for (const auto& a : load.actions) {
        const std::string cls = a.receiver->className();
        const ClassRegistry::ActionBinder* binder = registry.findAction(cls, a.name);
        if (!binder) {
            load.error("action \"" + a.name + "\" is not registered for class " + cls);
            continue;
        }
        // The binder makes a target from the receiver for the control to call on that event.
        a.control->addTarget((*binder)(*a.receiver), a.event);
    }
    for (Object* r : receivers) {
        // Looking up a receiver with no outlets makes an empty list for it, so each of its
        // required outlets is reported.
        const auto& names = bound[r];
        for (const auto& required : registry.requiredOutlets(r->className())) {
            if (std::find(names.begin(), names.end(), required) == names.end()) {
                load.error("registered outlet \"" + required + "\" of " + r->className() + " is missing from the file");
            }
        }
    }
    // Runs after every outlet and action is bound, in post-order, so each child wakes before its
    // parent.
    for (auto& object : load.created) object->awakeFromNib();
    return result;
}

// An empty list loads every layout in the folder. Each file is read once here only to find its
// owner class, which is then created. An unregistered owner class gives an error result and the
// file is not loaded. A file that cannot be read gives no owner here, and loadFile then reports
// it.
std::vector<LayoutResult> LayoutLoader::loadAll(const std::vector<std::string>& names) {
    std::vector<LayoutResult> results;
    for (const auto& name : names.empty() ? layoutNames() : names) {
        std::ifstream in(folder() / (name + ".json"), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const json layout = json::parse(buffer.str(), nullptr, false);
        std::shared_ptr<Object> owner;
        if (!layout.is_discarded() && layout.is_object() && layout.contains("owner") && layout["owner"].is_string()) {
            owner = ClassRegistry::shared().create(layout["owner"].get<std::string>());
            if (!owner) {
                LayoutResult result;
                result.name = name;
                result.found = true;
                result.errors.push_back("the owner class " + layout["owner"].get<std::string>() + " is not registered");
                base::logError("layout file \"" + name + "\": " + result.errors.back());
                results.push_back(std::move(result));
                continue;
            }
        }
        LayoutResult result = loadFile(folder() / (name + ".json"), owner.get());
        // The result holds the created owner, which keeps it alive after this call returns.
        result.owner = owner;
        results.push_back(std::move(result));
    }
    return results;
}

}  // namespace ui
