// Re-run from the repository root: cmake --build <build> --target make-images && LSAN_OPTIONS=suppressions=tests/lsan.supp <build>/make-images resources/images
//
// make-images: draws the application's images (the "@2x" PNG files in resources/images) from code,
// so every icon and background of the application can be remade and changed in one place.
//
//   make-images <output-folder> [--sheet <contact-sheet.png>]

#include <cstdio>
#include <cstring>
#include <string>

#include "Catalogue.h"
#include "Render.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: make-images <output-folder> [--sheet <contact-sheet.png>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    std::string sheet;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sheet") == 0) {
            if (i + 1 >= argc)
                return usage();
            sheet = argv[++i];
        } else if (argv[i][0] == '-' || !folder.empty()) {
            return usage();
        } else {
            folder = argv[i];
        }
    }
    if (folder.empty())
        return usage();

    const auto entries = images::catalogue();
    if (std::string problem = images::writeAll(entries, folder); !problem.empty()) {
        std::fprintf(stderr, "make-images: %s\n", problem.c_str());
        return 1;
    }
    std::printf("make-images: wrote %zu images to %s\n", entries.size(), folder.c_str());
    if (!sheet.empty()) {
        if (std::string problem = images::writeContactSheet(entries, sheet); !problem.empty()) {
            std::fprintf(stderr, "make-images: %s\n", problem.c_str());
            return 1;
        }
        std::printf("make-images: contact sheet %s\n", sheet.c_str());
    }
    return 0;
}
