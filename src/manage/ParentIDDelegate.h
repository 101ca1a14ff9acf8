#pragma once

#include <optional>
#include <string>

// What the shipping form tells the order list after a successful shipment: the reply's
// `rel_deal_id` as text (the goods whose orders the list narrows to), or none when the
// reply had no id there, which clears the list's filter.
class ParentIDDelegate {
public:
    virtual ~ParentIDDelegate() = default;
    virtual void ParentID(const std::optional<std::string>& relDealId) = 0;
};
