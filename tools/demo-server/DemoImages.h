#pragma once

#include <optional>
#include <string_view>

namespace demo {

// The pictures the demo server serves at /images/<name>: the files of
// tools/demo-server/images, built into the server (so it needs no folder at run time).
struct DemoImage {
    std::string_view name;
    std::string_view contentType;  // from the file's ending
    std::string_view bytes;
};

class DemoImages {
public:
    // The picture of that exact name; nullopt for any other name (a name is never a path).
    static std::optional<DemoImage> find(std::string_view name);
    // The content type of a picture file's name; empty for an ending that is no picture.
    static std::string_view contentType(std::string_view name);
};

}  // namespace demo
