#pragma once

#include <cstdint>

// What an order cell's ship button tells the order list: ship the order of this id.
class EliveryDelegate {
public:
    virtual ~EliveryDelegate() = default;
    virtual void EliveryClick(std::int64_t orderId) = 0;
};
