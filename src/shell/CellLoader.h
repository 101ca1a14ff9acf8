#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "ui/LayoutLoader.h"
#include "ui/Object.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

// A new cell from the layout file named after `Cell`'s class (its last top-level object),
// else a plain new `Cell` when the file gives none; either under `identifier`.
template <class Cell>
std::shared_ptr<Cell> cellFromLayout(const std::string& identifier) {
    auto cell =
        ui::LayoutLoader::loadNibNamed(ui::demangledClassName(typeid(Cell)), nullptr).template last<Cell>();
    if (!cell) cell = std::make_shared<Cell>();
    cell->setReuseIdentifier(identifier);
    return cell;
}

// The cell of a list row: one the table hands back for reuse under `identifier` when it is
// a `Cell`, else cellFromLayout. Rows of two kinds use two identifiers, so a cell of one
// kind is never filled for the other.
template <class Cell>
std::shared_ptr<Cell> dequeueCell(ui::TableView& table, const std::string& identifier) {
    if (auto reused = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(identifier))) {
        return reused;
    }
    return cellFromLayout<Cell>(identifier);
}
