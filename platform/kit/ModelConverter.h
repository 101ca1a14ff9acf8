#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"

// The dictionary-to-model converter: rows of a server reply become model objects by
// property name. A model declares its properties once, as a schema of (JSON key, member)
// pairs; values are read with the tolerant readers of base/JsonRead.h (text from numbers,
// numbers from text, 64-bit ids exact, null and absent as empty or 0). Keys the schema
// does not name are ignored.
//
//   struct Stores {
//       std::int64_t id = 0;
//       std::string name;
//       static const kit::ModelSchema<Stores>& schema() {
//           static const kit::ModelSchema<Stores> s{{"id", &Stores::id}, {"name", &Stores::name}};
//           return s;
//       }
//   };
//   std::vector<Stores> rows = kit::modelsFromArray<Stores>(reply["location_list"]);
namespace kit {

template <class Model>
class ModelSchema {
public:
    // A property that is read by the model's own function: a nested record, or a value of
    // more than one shape.
    using Reader = void (*)(Model& model, const nlohmann::json& value);
    using Member = std::variant<std::string Model::*, std::int32_t Model::*, std::int64_t Model::*,
                                std::optional<std::int64_t> Model::*, float Model::*, double Model::*,
                                bool Model::*, Reader>;
    struct Property {
        std::string key;
        Member member;
    };

    ModelSchema(std::initializer_list<Property> properties) : properties_(properties) {}

    // Sets every declared property that the object carries; others keep their values.
    void fill(Model& model, const nlohmann::json& object) const {
        for (const auto& p : properties_) {
            const nlohmann::json* value = base::json::member(object, p.key);
            if (!value) continue;
            std::visit(
                [&](auto member) {
                    if constexpr (std::is_same_v<decltype(member), Reader>) {
                        member(model, *value);
                    } else {
                        assign(model.*member, *value);
                    }
                },
                p.member);
        }
    }

    const std::vector<Property>& properties() const { return properties_; }

private:
    static void assign(std::string& field, const nlohmann::json& v) { field = base::json::text(v); }
    static void assign(std::int32_t& field, const nlohmann::json& v) { field = base::json::int32(v); }
    static void assign(std::int64_t& field, const nlohmann::json& v) { field = base::json::int64(v); }
    // An id that may be missing: a null leaves it unset as a missing key does.
    static void assign(std::optional<std::int64_t>& field, const nlohmann::json& v) {
        if (!v.is_null()) field = base::json::int64(v);
    }
    static void assign(float& field, const nlohmann::json& v) {
        field = static_cast<float>(base::json::real(v));
    }
    static void assign(double& field, const nlohmann::json& v) { field = base::json::real(v); }
    static void assign(bool& field, const nlohmann::json& v) { field = base::json::int64(v) != 0; }

    std::vector<Property> properties_;
};

// One model from an object; a value that is not an object gives a model with its defaults.
template <class Model>
Model modelFromObject(const nlohmann::json& object) {
    Model model{};
    Model::schema().fill(model, object);
    return model;
}

// Models from the objects of an array, in order; elements that are not objects are
// skipped, and a value that is not an array gives none.
template <class Model>
std::vector<Model> modelsFromArray(const nlohmann::json& array) {
    std::vector<Model> models;
    if (!array.is_array()) return models;
    for (const auto& element : array) {
        if (element.is_object()) models.push_back(modelFromObject<Model>(element));
    }
    return models;
}

}  // namespace kit
