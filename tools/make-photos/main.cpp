// Re-run from the repository root:
//   cmake --build <build> --target make-photos && <build>/make-photos tools/demo-server/images
//
// make-photos: paints the demo server's review photographs, 1080 x 810 JPEG files that look
// like pictures a customer took (a table of food, a café, a street at dusk: textures, soft
// focus, light fall-off and grain), so the application's picture strips load real-sized
// photographs from the demo server.

#include <cstdio>
#include <filesystem>
#include <string>

#include "Photo.h"
#include "Scenes.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: make-photos <output-folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    int written = 0;
    for (const auto& scene : photos::scenes()) {
        photos::Photo photo(1080, 810);
        scene.paint(photo);
        const std::string path = (folder / scene.fileName).string();
        if (std::string problem = photo.writeJpeg(path, 80); !problem.empty()) {
            std::fprintf(stderr, "make-photos: %s\n", problem.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("make-photos: wrote %d photographs to %s\n", written, folder.string().c_str());
    return 0;
}
