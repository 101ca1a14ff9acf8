#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/FakeServer.h"

// The fake shops' lists come in pages of ten rows: the page a request asks for, that page's
// rows, and the counters the shop sends beside them under "page".
namespace support {

inline constexpr std::size_t kShopPageSize = 10;

// The request's `page` parameter as atoi reads it; the first page for anything below 1 (no
// parameter, 0, a negative number, a non-number).
inline int requestedPage(const Request& request) {
    return std::max(1, std::atoi(request.param("page").c_str()));
}

// The rows of page `page`, counted from 1: the first page for a number below 1, none past
// the last page.
template <class Row>
std::vector<Row> pageRows(const std::vector<Row>& rows, int page) {
    const std::size_t from =
        page < 1 ? 0 : std::min(rows.size(), static_cast<std::size_t>(page - 1) * kShopPageSize);
    const std::size_t to = std::min(rows.size(), from + kShopPageSize);
    return std::vector<Row>(rows.begin() + static_cast<std::ptrdiff_t>(from),
                            rows.begin() + static_cast<std::ptrdiff_t>(to));
}

// The counters of page `page` of `count` rows: {"page": page, "page_total": pages}.
inline nlohmann::json pageCounters(int page, std::size_t count) {
    return {{"page", page}, {"page_total", static_cast<int>((count + kShopPageSize - 1) / kShopPageSize)}};
}

// A page of json rows as the fake shops answer it: the counters under "page", the page's rows
// as a list under `rowsKey`.
inline nlohmann::json pageReply(const std::vector<nlohmann::json>& rows, int page,
                                const char* rowsKey = "item") {
    return {{"page", pageCounters(page, rows.size())}, {rowsKey, pageRows(rows, page)}};
}

}  // namespace support
