#pragma once

#include <cstdint>

// What a sign-up row's buttons tell the sign-up list: approve (`though`) or refuse the
// sign-up of this id.
class cellDelegate {
public:
    virtual ~cellDelegate() = default;
    virtual void though(std::int64_t signUpId) = 0;
    virtual void refuse(std::int64_t signUpId) = 0;
};
