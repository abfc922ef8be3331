// content-check [content-folder]: loads every scene, prefab and config asset strictly and prints each
// problem as "file:pointer: reason". Exit code 0 when there is none, 1 when there is any, 2 on misuse.
#include <cstdio>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/serial/TypeRegistry.h"
#include "tools/content-check/ContentChecker.h"
#include "tools/content-check/ContentTypes.h"


int main(int argc, char** argv) {
    if (argc > 2 ||
        (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: content-check [content-folder]   (default: ./content)\n");
        return 2;
    }
    const std::filesystem::path root = argc == 2 ? argv[1] : "content";
    // The problems are printed below, once each; the loader's own log lines would repeat them.
    engine::Debug::SetConsoleEnabled(false);
    contentcheck::RegisterContentTypes(engine::TypeRegistry::Global());

    const contentcheck::CheckReport report = contentcheck::CheckContent(root);
    for (const auto& line : report.problems) std::printf("%s\n", line.c_str());
    std::printf("content-check: %d file%s, %zu problem%s\n", report.files, report.files == 1 ? "" : "s",
                report.problems.size(), report.problems.size() == 1 ? "" : "s");
    return report.problems.empty() ? 0 : 1;
}
