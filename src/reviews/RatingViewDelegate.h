#pragma once

#include <cstdint>

// Told of the ratings that a rating view shows. The rating view sends only ratingChanged2.
class RatingViewDelegate {
public:
    virtual ~RatingViewDelegate() = default;
    virtual void ratingChanged(float newRating) = 0;
    // `tag` is the rating view's tag.
    virtual void ratingChanged2(std::int64_t tag, float newRating) = 0;
};
