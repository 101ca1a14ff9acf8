/*
 * Fills one review-list cell from any of the four row models. setCellContent visits the row's
 * variant and gathers a Texts value: the name, the score, a caption, a red figure with its unit, a
 * grey caption or orange price in label1 and, for every kind but the deal, a second figure. apply
 * then writes those texts, resets the moved labels to the frames kept in awakeFromNib before
 * shifting them per kind, and last places the word after the score by measuring the score's text.
 * The seven layout labels are held weakly, and each one that is gone is skipped.
 */
#include "reviews/CommentListCell.h"

#include "base/Text.h"
#include "core/MyTool.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "shell/CellLoader.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"

namespace {

const gfx::Color kCaptionGrey = gfx::Color::rgb255(120, 120, 120);
const gfx::Color kPriceOrange = gfx::Color::rgb255(255, 120, 0);

// The figures as the cell formats them: "%0.0f" of a score or price widened to double.
std::string whole(float value) {
    return base::format("%0.0f", static_cast<double>(value));
}

}  // namespace

// What a row shows, whatever its kind.
struct CommentListCell::Texts {
    std::string name;
    float score = 0;
    std::string caption;     // label2
    std::string figure;      // the first figure's own text, shown in red
    std::string figureUnit;  // what follows it in dp_count
    std::string label1;      // the deal's price, or the second figure's caption
    bool label1IsCaption = false;
    bool secondFigure = false;
    std::string second;  // current_price
    bool store = false;
};

void CommentListCell::registerClass() {
    ui::ClassRegistrar<CommentListCell>("TableViewCell")
        .outlet("avg_point", &CommentListCell::avg_point)
        .outlet("soureWorldLabel", &CommentListCell::soureWorldLabel)
        .outlet("sub_name", &CommentListCell::sub_name)
        .outlet("label2", &CommentListCell::label2)
        .outlet("dp_count", &CommentListCell::dp_count)
        .outlet("label1", &CommentListCell::label1)
        .outlet("current_price", &CommentListCell::current_price);
}

std::shared_ptr<CommentListCell> CommentListCell::fromLayout() {
    return cellFromLayout<CommentListCell>(kReuseIdentifier);
}

void CommentListCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    // These frames are read before any content moves the labels; apply starts again from them each
    // time, so shifts never pile up on a reused cell.
    if (auto l = label2.lock()) label2Frame_ = l->frame();
    if (auto l = dp_count.lock()) dpCountFrame_ = l->frame();
    if (auto l = current_price.lock()) currentPriceFrame_ = l->frame();
}

void CommentListCell::setCellContent(const CommentRow& row) {
    // The variant's index is the kind, 0 to 3, so sort follows the row without a separate field.
    sort = kindOf(row);
    Texts t;
    std::visit(
        [&t](const auto& model) {
            using M = std::decay_t<decltype(model)>;
            t.score = model.avg_point;
            // This caption serves three kinds; only the store branch replaces it.
            t.caption = "已    有:";
            if constexpr (std::is_same_v<M, CommentList>) {
                t.name = model.sub_name;
                t.figure = model.dp_count;
                t.figureUnit = " 人点评";
                t.label1 = "￥" + whole(model.current_price);
            } else if constexpr (std::is_same_v<M, CommentYouhui>) {
                t.name = model.name;
                t.figure = model.user_count;
                t.figureUnit = " 人下载";
                t.label1 = "还剩余 :";
                t.label1IsCaption = true;
                t.secondFigure = true;
                t.second = model.total_num + " 张";
            } else if constexpr (std::is_same_v<M, CommentActivity>) {
                t.name = model.name;
                t.figure = model.submit_count;
                t.figureUnit = " 人报名";
                t.label1 = "还剩余 :";
                t.label1IsCaption = true;
                t.secondFigure = true;
                t.second = model.total_count + " 名额";
            } else {
                t.name = model.name;
                t.caption = "人均消费:";
                t.figure = model.ref_avg_price;
                t.figureUnit = " 元";
                t.label1 = "好评率 :";
                t.label1IsCaption = true;
                t.secondFigure = true;
                t.second = model.good_rate + " %";
                t.store = true;
            }
        },
        row);
    apply(t);
}

void CommentListCell::apply(const Texts& t) {
    if (auto l = dp_count.lock()) {
        // The red run is measured with base::utf16Length on the shown figure, so it ends exactly
        // where the unit starts and the unit keeps the label's own colour.
        const std::string figure = MyTool::shownText(t.figure);
        gfx::AttributedText text{figure + t.figureUnit, {}};
        text.runs.push_back(gfx::TextRun{0, base::utf16Length(figure), gfx::Color::redColor(), std::nullopt});
        l->setAttributedText(text);
    }
    if (auto l = label2.lock()) l->setText(t.caption);
    if (auto l = label1.lock()) {
        l->setText(t.label1);
        // Grey marks label1 as a caption for the second figure; orange marks it as the deal's
        // price.
        l->setTextColor(t.label1IsCaption ? kCaptionGrey : kPriceOrange);
    }
    if (auto l = current_price.lock()) {
        l->setHidden(!t.secondFigure);
        // The deal row empties as well as hides this label, so a reused cell carries no old
        // figure.
        l->setText(t.secondFigure ? MyTool::shownText(t.second) : std::string());
    }

    // Back to the layout file's frames, then the kind's moves.
    const auto moved = [](gfx::Rect r, double dx, double dw) {
        return gfx::Rect{r.x() + dx, r.y(), r.width() + dw, r.height()};
    };
    // A store row, for example, ends with current_price 60 to the right, label2 30 wider for its
    // longer caption and dp_count 20 to the right; a deal row gets all three back at their layout
    // frames.
    if (auto l = current_price.lock()) l->setFrame(moved(currentPriceFrame_, t.secondFigure ? 60 : 0, 0));
    if (auto l = label2.lock()) l->setFrame(moved(label2Frame_, 0, t.store ? 30 : 0));
    if (auto l = dp_count.lock()) l->setFrame(moved(dpCountFrame_, t.store ? 20 : 0, 0));

    const std::string score = whole(t.score);
    if (auto l = avg_point.lock()) l->setText(score);
    MyTool::showText(sub_name, t.name);
    if (auto word = soureWorldLabel.lock()) {
        if (auto l = avg_point.lock()) {
            const gfx::Rect f = word->frame();
            // The word sits 10 points after the score's width in the 48-point system font and 20
            // below the score label's top; a score 30 points wide in a label at x 15 puts it at x
            // 55.
            const double x = l->frame().x() + gfx::measureText(score, gfx::Font::systemFont(48)).width + 10;
            word->setFrame({x, l->frame().y() + 20, f.width(), f.height()});
        }
    }
}
