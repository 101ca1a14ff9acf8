#pragma once

#include <cstdint>

// Told of the taps on a review cell's buttons: `which` is 0 for the reply button and 1 for
// the edit button of the reply box; `row` is the cell's row.
class CommentDatailCellDelegate {
public:
    virtual ~CommentDatailCellDelegate() = default;
    virtual void DetailbtnClick(std::int32_t which, std::int64_t row) = 0;
};
