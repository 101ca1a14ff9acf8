/*
 * Lays out sections and rows as a scroll view, asking its data source and delegate through
 * whichever small interfaces they implement. rebuildGeometry measures each section's header, row
 * tops and heights and footer into sections_ and sets the content size; geometryValid_ marks when
 * that must be redone. layoutTiles runs on layout and on every offset change, and shows cells and
 * header views only for what meets the visible bounds. Cells that scroll out go to a reuse queue
 * keyed by identifier, which dequeueReusableCellWithIdentifier draws from. Selection is kept as an
 * index path apart from the cells and reapplied to each cell as it appears.
 */
#include "ui/TableView.h"

#include <algorithm>

#include "base/Log.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {

// Without a frame the table starts 320 by 480 points.
TableView::TableView() : TableView(gfx::Rect{0, 0, 320, 480}) {}

// The table always bounces vertically, even when its rows fit. Plain tables are white, grouped
// ones light grey.
TableView::TableView(const gfx::Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Plain ? gfx::Color::whiteColor() : gfx::Color::white(0.94));
}

TableView::~TableView() = default;

// Header and footer defaults depend on the style, so a change reloads everything.
void TableView::setStyle(TableViewStyle style) {
    if (style_ == style) return;
    style_ = style;
    setBackgroundColor(style == TableViewStyle::Plain ? gfx::Color::whiteColor() : gfx::Color::white(0.94));
    reloadData();
}

// The data source is kept weakly; setting it or the delegate reloads, since either may answer
// sizes and cells.
void TableView::setDataSource(const std::shared_ptr<Object>& dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void TableView::setDelegate(const std::shared_ptr<Object>& delegate) {
    ScrollView::setDelegate(delegate);
    reloadData();
}

// The fixed height applies only when the delegate gives no height per row; any change reloads.
void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    reloadData();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    setNeedsLayout();
}

// The table header sits above the first section, so its height moves every section; geometry is
// rebuilt at the next layout, which also gives it the table's width.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeader_) tableHeader_->removeFromSuperview();
    tableHeader_ = std::move(view);
    if (tableHeader_) addSubview(tableHeader_);
    geometryValid_ = false;
    setNeedsLayout();
}

// The table footer goes below the last section and is placed there at the next rebuild.
void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooter_) tableFooter_->removeFromSuperview();
    tableFooter_ = std::move(view);
    if (tableFooter_) addSubview(tableFooter_);
    geometryValid_ = false;
    setNeedsLayout();
}

// The background view sits at index 0, beneath the cells, and each layout sets it to the bounds so
// it stays in view while scrolling.
void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

// Everything shown is discarded: visible cells go to the reuse queue, header views are dropped,
// and the next layout remeasures and asks for cells anew.
void TableView::reloadData() {
    geometryValid_ = false;
    for (auto& [ip, cell] : std::map(visible_)) enqueue(cell);
    visible_.clear();
    for (auto& [key, view] : headers_) view->removeFromSuperview();
    headers_.clear();
    setNeedsLayout();
}

// Returns the most recently queued cell for that identifier after prepareForReuse, or null when
// none waits.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reuse_.find(identifier);
    if (it == reuse_.end() || it->second.empty()) return nullptr;
    std::shared_ptr<TableViewCell> cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// Takes a cell off the table and queues it once; a cell with an empty identifier is removed but
// never queued.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    if (!cell) return;
    if (cell->superview() == this) cell->removeFromSuperview();
    if (cell->reuseIdentifier().empty()) return;
    auto& queue = reuse_[cell->reuseIdentifier()];
    if (std::find(queue.begin(), queue.end(), cell) == queue.end()) queue.push_back(cell);
}

// Measures in content coordinates from below the table header. Without a TableViewDataSource there
// are no sections; without a section count there is one; negative counts and heights count as
// zero. Example: table header 44, one plain section of 3 rows with rowHeight 44 and no titles:
// rows at 44, 88 and 132, content height 176.
void TableView::rebuildGeometry() {
    geometryValid_ = true;
    sections_.clear();
    auto source = dataSource_.lock();
    auto* rows = dynamic_cast<TableViewDataSource*>(source.get());
    auto delegateObject = delegate();
    const double width = bounds().width();
    double y = tableHeader_ ? tableHeader_->frame().height() : 0;
    if (tableHeader_) tableHeader_->setFrame({0, 0, width, tableHeader_->frame().height()});
    if (rows) {
        int count = 1;
        if (auto* n = dynamic_cast<TableViewNumberOfSections*>(source.get())) count = n->numberOfSectionsInTableView(this);
        count = std::max(0, count);
        const bool grouped = style_ == TableViewStyle::Grouped;
        for (int s = 0; s < count; ++s) {
            Section section;
            section.top = y;
            // A delegate height wins, then a fixed height set to zero or more, then defaults:
            // grouped 38 with a title, else 10; plain 22 with a title or a delegate that gives
            // views, else 0.
            auto extent = [&](bool footer) -> double {
                if (!footer) {
                    if (auto* h = dynamic_cast<TableViewHeightForHeader*>(delegateObject.get())) {
                        return std::max(0.0, h->tableViewHeightForHeaderInSection(this, s));
                    }
                    if (headerHeight_ >= 0) return headerHeight_;
                    auto* title = dynamic_cast<TableViewTitleForHeader*>(source.get());
                    const bool titled = title && !title->tableViewTitleForHeaderInSection(this, s).empty();
                    const bool hasView = dynamic_cast<TableViewViewForHeader*>(delegateObject.get()) != nullptr;
                    if (grouped) return titled ? 38 : 10;
                    return titled || hasView ? 22 : 0;
                }
                if (auto* h = dynamic_cast<TableViewHeightForFooter*>(delegateObject.get())) {
                    return std::max(0.0, h->tableViewHeightForFooterInSection(this, s));
                }
                if (footerHeight_ >= 0) return footerHeight_;
                auto* title = dynamic_cast<TableViewTitleForFooter*>(source.get());
                const bool titled = title && !title->tableViewTitleForFooterInSection(this, s).empty();
                const bool hasView = dynamic_cast<TableViewViewForFooter*>(delegateObject.get()) != nullptr;
                if (grouped) return titled ? 38 : 10;
                return titled || hasView ? 22 : 0;
            };
            section.header = extent(false);
            y += section.header;
            section.rowsTop = y;
            const int n = std::max(0, rows->tableViewNumberOfRowsInSection(this, s));
            auto* heights = dynamic_cast<TableViewHeightForRow*>(delegateObject.get());
            section.rowTops.reserve(static_cast<std::size_t>(n));
            section.heights.reserve(static_cast<std::size_t>(n));
            for (int r = 0; r < n; ++r) {
                const double h = heights ? std::max(0.0, heights->tableViewHeightForRowAtIndexPath(this, {s, r}))
                                         : rowHeight_;
                section.rowTops.push_back(y);
                section.heights.push_back(h);
                y += h;
            }
            section.footer = extent(true);
            y += section.footer;
            section.bottom = y;
            sections_.push_back(std::move(section));
        }
    }
    if (tableFooter_) {
        tableFooter_->setFrame({0, y, width, tableFooter_->frame().height()});
        y += tableFooter_->frame().height();
    }
    setContentSize({width, y});
}

// Remeasures only when marked stale; callers then read sections_.
bool TableView::ensureGeometry() {
    if (!geometryValid_) rebuildGeometry();
    return true;
}

// Returns the cached view for a section's header or footer, else the delegate's view, else one
// built from the data source's title with a Label tagged 1 so layoutTiles can inset it. An empty
// title gives null and caches nothing, so it is asked again at the next layout.
std::shared_ptr<View> TableView::headerViewFor(int section, bool footer) {
    const auto key = std::make_pair(section, footer);
    if (auto it = headers_.find(key); it != headers_.end()) return it->second;
    auto source = dataSource_.lock();
    auto delegateObject = delegate();
    std::shared_ptr<View> view;
    if (!footer) {
        if (auto* d = dynamic_cast<TableViewViewForHeader*>(delegateObject.get())) {
            view = d->tableViewViewForHeaderInSection(this, section);
        }
    } else if (auto* d = dynamic_cast<TableViewViewForFooter*>(delegateObject.get())) {
        view = d->tableViewViewForFooterInSection(this, section);
    }
    if (!view) {
        std::string title;
        if (!footer) {
            if (auto* t = dynamic_cast<TableViewTitleForHeader*>(source.get())) title = t->tableViewTitleForHeaderInSection(this, section);
        } else if (auto* t = dynamic_cast<TableViewTitleForFooter*>(source.get())) {
            title = t->tableViewTitleForFooterInSection(this, section);
        }
        if (title.empty()) return nullptr;
        view = std::make_shared<View>();
        if (style_ == TableViewStyle::Plain) view->setBackgroundColor(gfx::Color::white(0.97));
        auto label = std::make_shared<Label>();
        label->setText(title);
        label->setFont(style_ == TableViewStyle::Plain ? gfx::Font::boldSystemFont(15) : gfx::Font::systemFont(14));
        label->setTextColor(style_ == TableViewStyle::Plain ? gfx::Color::black() : gfx::Color::white(0.43));
        label->setTag(1);
        label->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view->addSubview(label);
    }
    headers_[key] = view;
    addSubview(view);
    return view;
}

// laying_ makes a nested call, such as one from an offset change during a delegate callback,
// return at once.
void TableView::layoutTiles() {
    if (laying_) return;
    laying_ = true;
    ensureGeometry();
    auto source = dataSource_.lock();
    auto* rows = dynamic_cast<TableViewDataSource*>(source.get());
    const gfx::Rect view = bounds();
    const double width = view.width();
    if (backgroundView_) backgroundView_->setFrame(view);

    // The rows and section headers that intersect the visible rectangle.
    std::vector<IndexPath> wanted;
    std::vector<std::pair<int, bool>> wantedHeaders;
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const Section& sec = sections_[static_cast<std::size_t>(s)];
        // Sections wholly outside the view are skipped; a header or footer is wanted when its band
        // overlaps the view.
        if (sec.bottom <= view.minY() || sec.top >= view.maxY()) continue;
        if (sec.header > 0 && sec.top < view.maxY() && sec.top + sec.header > view.minY()) wantedHeaders.push_back({s, false});
        const double footerTop = sec.bottom - sec.footer;
        if (sec.footer > 0 && footerTop < view.maxY() && sec.bottom > view.minY()) wantedHeaders.push_back({s, true});
        // upper_bound finds the first row starting below the view's top; the row before it may
        // straddle the top, so the scan starts there. Example: rows at 0, 44, 88 and view top 50
        // give index 2, so the scan starts at row 1. Zero-height rows are never shown.
        auto first = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), view.minY());
        std::size_t r = first == sec.rowTops.begin() ? 0 : static_cast<std::size_t>(first - sec.rowTops.begin()) - 1;
        for (; r < sec.rowTops.size(); ++r) {
            const double top = sec.rowTops[r], h = sec.heights[r];
            if (top >= view.maxY()) break;
            if (top + h <= view.minY() || h <= 0) continue;
            wanted.push_back({s, static_cast<int>(r)});
        }
    }

    // Cells that left the view go to the reuse queue first, so the new rows can have them.
    for (auto it = visible_.begin(); it != visible_.end();) {
        // wanted was built in section, then row order, which binary_search relies on.
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            auto cell = it->second;
            it = visible_.erase(it);
            enqueue(cell);
        } else {
            ++it;
        }
    }
    // Header views that left the view are dropped, not reused.
    for (auto it = headers_.begin(); it != headers_.end();) {
        if (std::find(wantedHeaders.begin(), wantedHeaders.end(), it->first) == wantedHeaders.end()) {
            it->second->removeFromSuperview();
            it = headers_.erase(it);
        } else {
            ++it;
        }
    }

    auto delegateObject = delegate();
    const bool separators = separatorStyle_ != TableViewCellSeparatorStyle::None;
    // A row already shown keeps its cell; a new row asks the data source, and without one no new
    // cells appear. A missing cell, or one already shown for another row, is logged and skipped.
    for (const IndexPath& ip : wanted) {
        const Section& sec = sections_[static_cast<std::size_t>(ip.section)];
        const gfx::Rect frame{0, sec.rowTops[static_cast<std::size_t>(ip.row)], width,
                              sec.heights[static_cast<std::size_t>(ip.row)]};
        auto found = visible_.find(ip);
        std::shared_ptr<TableViewCell> cell;
        if (found != visible_.end()) {
            cell = found->second;
        } else {
            if (!rows) break;
            cell = rows->tableViewCellForRowAtIndexPath(this, ip);
            if (!cell) {
                base::logError("ui: the table's data source gave no cell for section " + std::to_string(ip.section) +
                               " row " + std::to_string(ip.row));
                continue;
            }
            bool shownElsewhere = false;
            for (auto& [other, c] : visible_) shownElsewhere = shownElsewhere || c == cell;
            if (shownElsewhere) {
                base::logError("ui: the table's data source gave one cell for two rows");
                continue;
            }
            // A cell the data source made anew may still sit in the queue; it is in use now.
            for (auto& [id, queue] : reuse_) queue.erase(std::remove(queue.begin(), queue.end(), cell), queue.end());
            visible_[ip] = cell;
            // Cells go just above the background view, so the background stays beneath and header
            // views, brought to front below, stay over them.
            if (cell->superview() != this) {
                std::size_t index = backgroundView_ ? 1 : 0;
                insertSubview(cell, index);
            }
            // Selection lives in selected_, so a reused cell takes its new row's state before the
            // delegate hears willDisplay.
            cell->setSelected(selected_ && *selected_ == ip);
            if (auto* d = dynamic_cast<TableViewWillDisplayCell*>(delegateObject.get())) {
                d->tableViewWillDisplayCellForRowAtIndexPath(this, cell.get(), ip);
            }
        }
        if (!(cell->frame() == frame)) cell->setFrame(frame);
        cell->setSeparator(separators, separatorColor_);
        cell->layoutIfNeeded();
    }
    // Header views are placed over their bands and brought to front so rows do not cover them; a
    // built title label is inset 15 points on each side.
    for (const auto& key : wantedHeaders) {
        auto header = headerViewFor(key.first, key.second);
        if (!header) continue;
        const Section& sec = sections_[static_cast<std::size_t>(key.first)];
        const gfx::Rect frame = key.second ? gfx::Rect{0, sec.bottom - sec.footer, width, sec.footer}
                                           : gfx::Rect{0, sec.top, width, sec.header};
        header->setFrame(frame);
        if (auto label = header->viewWithTag(1); label && dynamic_cast<Label*>(label.get())) {
            label->setFrame({15, 0, width - 30, frame.height()});
        }
        bringSubviewToFront(header.get());
    }
    laying_ = false;
}

void TableView::layoutSubviews() { layoutTiles(); }

void TableView::contentOffsetDidChange() {
    // Rows scrolled into view get their cells at once.
    layoutTiles();
}

// A width change remeasures, since the header, footer and content width come from it; a height
// change only re-tiles.
void TableView::boundsSizeChanged(gfx::Size oldSize) {
    if (oldSize.width != bounds().width()) geometryValid_ = false;
    setNeedsLayout();
    ScrollView::boundsSizeChanged(oldSize);
}

// Counts come from the geometry, rebuilt first if stale, so they match what the data source
// answered at that rebuild.
int TableView::numberOfSections() {
    ensureGeometry();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[static_cast<std::size_t>(section)].heights.size());
}

// An index path out of range gives an empty rect, which scrollToRowAtIndexPath takes as nothing to
// do.
gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) {
    ensureGeometry();
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return {};
    const Section& sec = sections_[static_cast<std::size_t>(ip.section)];
    if (ip.row < 0 || ip.row >= static_cast<int>(sec.heights.size())) return {};
    return {0, sec.rowTops[static_cast<std::size_t>(ip.row)], bounds().width(),
            sec.heights[static_cast<std::size_t>(ip.row)]};
}

gfx::Rect TableView::rectForHeaderInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const Section& sec = sections_[static_cast<std::size_t>(section)];
    return {0, sec.top, bounds().width(), sec.header};
}

// Scans every row in content coordinates; a point in a header, a footer or outside all rows gives
// none.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point) {
    ensureGeometry();
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const Section& sec = sections_[static_cast<std::size_t>(s)];
        for (std::size_t r = 0; r < sec.rowTops.size(); ++r) {
            if (point.y >= sec.rowTops[r] && point.y < sec.rowTops[r] + sec.heights[r]) return IndexPath{s, static_cast<int>(r)};
        }
    }
    return std::nullopt;
}

// Only visible cells are searched; a queued cell gives none.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (const auto& [ip, c] : visible_) {
        if (c.get() == cell) return ip;
    }
    return std::nullopt;
}

// Any pending layout runs first, so the list matches the current offset, in the map's key order.
std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (const auto& [ip, c] : visible_) out.push_back(ip);
    return out;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (const auto& [ip, c] : visible_) out.push_back(c);
    return out;
}

// No layout runs here: a row not tiled yet gives null even if pending layout would show it.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

// Example: view 400 high, row from 1000 to 1044: Top gives 1000, Middle 822, Bottom 644; None
// moves only when the row is partly hidden. The result is clamped to the resting edges, keeping
// the horizontal offset.
void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    const gfx::Rect row = rectForRowAtIndexPath(indexPath);
    if (row.isEmpty()) return;
    const double h = bounds().height();
    double y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::Top: y = row.minY(); break;
        case TableViewScrollPosition::Middle: y = row.midY() - h / 2; break;
        case TableViewScrollPosition::Bottom: y = row.maxY() - h; break;
        case TableViewScrollPosition::None:
            if (row.minY() < y) y = row.minY();
            if (row.maxY() > y + h) y = row.maxY() - h;
            break;
    }
    y = std::clamp(y, minContentOffset().y, maxContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

// The previously selected row's cell, if shown, is deselected without telling the delegate;
// nullopt just clears the selection.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                     TableViewScrollPosition position) {
    if (selected_) {
        if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
    }
    selected_ = indexPath;
    if (!indexPath) return;
    if (auto cell = cellForRowAtIndexPath(*indexPath)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
    if (selected_ && *selected_ == indexPath) selected_.reset();
}

// A tap selects the cell's row: a different selected row is deselected and reported first, then
// the selection is reported, again even for the row already selected. keep holds the table while
// delegate calls might release it.
void TableView::cellWasTapped(TableViewCell& cell) {
    if (!allowsSelection_) return;
    const std::optional<IndexPath> ip = indexPathForCell(&cell);
    if (!ip) return;
    std::shared_ptr<View> keep = sharedView();
    auto delegateObject = delegate();
    if (selected_ && *selected_ != *ip) {
        const IndexPath previous = *selected_;
        deselectRowAtIndexPath(previous, false);
        if (auto* d = dynamic_cast<TableViewDidDeselectRow*>(delegateObject.get())) {
            d->tableViewDidDeselectRowAtIndexPath(this, previous);
        }
    }
    selected_ = ip;
    cell.setSelected(true);
    if (auto* d = dynamic_cast<TableViewDidSelectRow*>(delegateObject.get())) d->tableViewDidSelectRowAtIndexPath(this, *ip);
}

}  // namespace ui
