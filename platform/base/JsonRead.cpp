/*
 * Implements the header's readers by switching on each value's runtime type, so none of them
 * throws and a value of the wrong type yields empty text, zero or a null pointer. The keyed forms
 * go through member, which returns null for a non-object or an absent key; at turns that into a
 * shared null value, so the single-value readers fall to their default case. Integer reads clamp
 * to the target type rather than wrapping.
 */
#include "base/JsonRead.h"

#include <cmath>
#include <limits>

#include "base/Text.h"

namespace base::json {

namespace {

template <typename Int>
Int fromDouble(double d) {
    // NaN gives 0; otherwise the value is truncated toward zero and then clamped, so 3.9 gives 3,
    // -2.7 gives -2, and 1e20 read as int32 gives 2147483647.
    if (std::isnan(d)) return 0;
    d = std::trunc(d);
    if (d >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(d);
}

template <typename Int>
Int integer(const Value& v) {
    switch (v.type()) {
        case Value::value_t::number_integer: {
            const auto n = v.get<std::int64_t>();
            // For int32, 5000000000 clamps to 2147483647; for int64 the bounds are those of the
            // source type, so nothing changes.
            if (n > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
            if (n < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
            return static_cast<Int>(n);
        }
        case Value::value_t::number_unsigned: {
            const auto n = v.get<std::uint64_t>();
            // An unsigned value can only overflow upward, so only the maximum is checked:
            // 18446744073709551615 read as int64 gives 9223372036854775807.
            if (n > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
            return static_cast<Int>(n);
        }
        case Value::value_t::number_float: return fromDouble<Int>(v.get<double>());
        case Value::value_t::boolean: return v.get<bool>() ? 1 : 0;
        case Value::value_t::string: {
            const auto& s = v.get_ref<const std::string&>();
            // Strings go to the platform's text parsers, chosen by width: intValue for 32 bits,
            // longLongValue for 64.
            if constexpr (sizeof(Int) == 4) {
                return base::intValue(s);
            } else {
                return base::longLongValue(s);
            }
        }
        default: return 0;
    }
}

const Value& nullValue() {
    // Never deleted, so the reference that at hands out stays valid for the rest of the process.
    static const Value* null = new Value(nullptr);
    return *null;
}

const Value& at(const Value& object, std::string_view key) {
    const Value* m = member(object, key);
    return m ? *m : nullValue();
}

}  // namespace

std::string text(const Value& v) {
    switch (v.type()) {
        case Value::value_t::string: return v.get<std::string>();
        case Value::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
        case Value::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
        case Value::value_t::number_float: return base::formatNumber(v.get<double>());
        case Value::value_t::boolean: return v.get<bool>() ? "1" : "0";
        default: return {};
    }
}

std::int32_t int32(const Value& v) { return integer<std::int32_t>(v); }
std::int64_t int64(const Value& v) { return integer<std::int64_t>(v); }

double real(const Value& v) {
    switch (v.type()) {
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        // Integers are converted to double, so values beyond 2^53 may lose their lowest digits.
        case Value::value_t::number_float: return v.get<double>();
        case Value::value_t::boolean: return v.get<bool>() ? 1.0 : 0.0;
        case Value::value_t::string: return base::doubleValue(v.get_ref<const std::string&>());
        default: return 0.0;
    }
}

const Value* member(const Value& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    return &*it;
}

bool has(const Value& object, std::string_view key) {
    const Value* m = member(object, key);
    // A key whose value is null counts as absent here, although member still finds it.
    return m && !m->is_null();
}

std::string text(const Value& object, std::string_view key) { return text(at(object, key)); }
std::int32_t int32(const Value& object, std::string_view key) { return int32(at(object, key)); }
std::int64_t int64(const Value& object, std::string_view key) { return int64(at(object, key)); }
double real(const Value& object, std::string_view key) { return real(at(object, key)); }

const Value* array(const Value& object, std::string_view key) {
    const Value* m = member(object, key);
    return m && m->is_array() ? m : nullptr;
}

const Value* object(const Value& obj, std::string_view key) {
    const Value* m = member(obj, key);
    return m && m->is_object() ? m : nullptr;
}

}  // namespace base::json
