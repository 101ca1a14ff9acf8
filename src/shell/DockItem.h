#pragma once

#include "ui/Button.h"

// One dock button: its image above a small title, never highlighted.
class DockItem : public ui::Button {
public:
    DockItem();
    explicit DockItem(const gfx::Rect& frame);

    void setHighlighted(bool highlighted) override;
    gfx::Rect imageRectForContentRect(const gfx::Rect& contentRect) const override;
    gfx::Rect titleRectForContentRect(const gfx::Rect& contentRect) const override;

private:
    void setUp();
};
