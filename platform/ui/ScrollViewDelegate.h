#pragma once

namespace ui {

class ScrollView;

// What a scroll view's delegate and observers may answer, one small interface per call.

class ScrollViewDidScroll {
public:
    virtual ~ScrollViewDidScroll() = default;
    virtual void scrollViewDidScroll(ScrollView* scrollView) = 0;
};

// The content size or the scroll view's own size changed (what sits below the content,
// such as a load-more footer, moves with it).
class ScrollViewDidChangeSize {
public:
    virtual ~ScrollViewDidChangeSize() = default;
    virtual void scrollViewDidChangeSize(ScrollView* scrollView) = 0;
};

class ScrollViewWillBeginDragging {
public:
    virtual ~ScrollViewWillBeginDragging() = default;
    virtual void scrollViewWillBeginDragging(ScrollView* scrollView) = 0;
};

// The finger lifted; `decelerate` is true when the content moves on (it bounces back from
// beyond an edge), and scrollViewDidEndDecelerating follows.
class ScrollViewDidEndDragging {
public:
    virtual ~ScrollViewDidEndDragging() = default;
    virtual void scrollViewDidEndDragging(ScrollView* scrollView, bool decelerate) = 0;
};

class ScrollViewDidEndDecelerating {
public:
    virtual ~ScrollViewDidEndDecelerating() = default;
    virtual void scrollViewDidEndDecelerating(ScrollView* scrollView) = 0;
};

class ScrollViewDidEndScrollingAnimation {
public:
    virtual ~ScrollViewDidEndScrollingAnimation() = default;
    virtual void scrollViewDidEndScrollingAnimation(ScrollView* scrollView) = 0;
};

}  // namespace ui
