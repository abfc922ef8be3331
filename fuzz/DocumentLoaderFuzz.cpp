// libFuzzer target for the content document loader (scenes, prefabs, data assets).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/DocumentLoaderExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once, on the first input; later inputs reuse the registered types
    // and content root.
    static const bool prepared = [] {
        fuzzing::PrepareDocumentLoader(PRIMAL_FUZZ_CONTENT_DIR);
        return true;
    }();
    (void)prepared;
    const fuzzing::Outcome outcome =
        fuzzing::ExerciseDocumentLoader(std::string_view(reinterpret_cast<const char*>(data), size));
    // Refused input is a normal result. Only a broken contract aborts, which libFuzzer reports as
    // a crash together with the input.
    if (!outcome.broken.empty()) {
        std::fprintf(stderr, "document loader contract broken: %s\n", outcome.broken.c_str());
        std::abort();
    }
    return 0;
}
