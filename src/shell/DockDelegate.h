#pragma once

class Dock;

// The call-back of a two-button switch: the index of the button touched.
class DockDelegate {
public:
    virtual ~DockDelegate() = default;
    virtual void btnClick(int index) = 0;
};

// What a dock's delegate may answer: the selection moved from one item to another. The
// dock asks whether its delegate answers it before sending it.
class DockItemSelectedDelegate {
public:
    virtual ~DockItemSelectedDelegate() = default;
    virtual void dockItemSelectedFromTo(Dock* dock, int from, int to) = 0;
};
