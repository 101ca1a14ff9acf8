#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DemoContext.h"
#include "shop/ShopStore.h"

// What the modules' replies have in common: a refusal, the signed-in account's shop, and
// the page counters and rows of a paged list.
namespace demo {

inline constexpr int kPageSize = 10;

inline void refuse(nlohmann::json& reply, const std::string& info) {
    reply["status"] = 0;
    reply["info"] = info;
}

// The signed-in account's shop, or the refusal already in the reply.
inline std::optional<std::int64_t> shopOrRefuse(DemoContext& context, nlohmann::json& reply) {
    auto shop = ShopStore(context.db).supplierOf(*context.accountId);
    if (!shop) refuse(reply, "商户不存在");
    return shop;
}

// The page a list request asks for: 1 when none or none sensible.
inline std::int64_t askedPage(const DemoContext& context) {
    const auto asked = context.request.number("page").value_or(1);
    return asked < 1 ? 1 : asked;
}

// The page counters of a list of `rowCount` rows as the paged lists read them.
inline nlohmann::json pageCounters(std::int64_t page, std::int64_t rowCount) {
    return {{"page", page}, {"page_total", (rowCount + kPageSize - 1) / kPageSize}};
}

// Whether the page (1 or more) holds any of `rowCount` rows: a page past the end holds none,
// and its offset, which may not even fit in 64 bits, is never computed.
inline bool pageHasRows(std::int64_t page, std::int64_t rowCount) {
    return page <= (rowCount + kPageSize - 1) / kPageSize;
}

// One page of `rows` under `rowsKey` with its counters.
template <class Row, class ToJson>
void putPage(DemoContext& context, nlohmann::json& reply, const std::vector<Row>& rows, ToJson toJson,
             const char* rowsKey = "item") {
    const std::int64_t number = askedPage(context);
    const auto count = static_cast<std::int64_t>(rows.size());
    nlohmann::json items = nlohmann::json::array();
    if (pageHasRows(number, count)) {
        for (auto i = static_cast<std::size_t>((number - 1) * kPageSize);
             i < rows.size() && items.size() < kPageSize; ++i) {
            items.push_back(toJson(rows[i]));
        }
    }
    reply["page"] = pageCounters(number, count);
    reply[rowsKey] = std::move(items);
}

}  // namespace demo
