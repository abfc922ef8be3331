// The fuzzer's corpus and a few hundred seeded mutations of it, replayed in the normal suite: the
// loader must keep its contract on every one (no crash, failures carry file and reason).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fuzz/DocumentLoaderExercise.h"
#include "tests/support/TestSupport.h"

namespace {

// The name is the path from the folder's parent, such as "content/scenes/x.json", and the replay
// test uses it to tell scenes from prefabs.
struct Input {
    std::string name;
    std::string text;
};

std::vector<Input> Corpus() {
    const auto content = testsupport::ContentDir();
    std::vector<Input> corpus;
    // The fuzz corpus is expected beside the content folder. Names start with the last folder's
    // own name, so the two sets stay apart, and the forward slashes of generic_string keep the
    // prefix checks working on every platform.
    for (const auto& folder : {content, content.parent_path() / "fuzz" / "corpus"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                corpus.push_back({entry.path().lexically_relative(folder.parent_path()).generic_string(),
                                  testsupport::ReadFile(entry.path())});
    }
    // Directory order is unspecified, and the seeded generator picks files by index. Without the
    // sort, the same seed could mutate different files on another machine.
    std::sort(corpus.begin(), corpus.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
    return corpus;
}

// Works on its own copy of the text but advances the caller's generator, so successive calls give
// different edits in a repeatable sequence.
std::string Mutate(std::string text, std::mt19937& random) {
    // Fragments that random bytes would rarely form: JSON punctuation, numbers at the limits
    // (1e999 overflows a double, 4294967296 is 2 to the 32nd), references, and pieces of prefab
    // and scene syntax.
    static const char* const kTokens[] = {"{",
                                          "}",
                                          "[",
                                          "]",
                                          ",",
                                          ":",
                                          "\"",
                                          "null",
                                          "true",
                                          "-1",
                                          "1e999",
                                          "4294967296",
                                          "0.5",
                                          "\"@\"",
                                          "\"@:\"",
                                          "\"@SampleRoot/SquadA:SampleHealth\"",
                                          "\"prefab:test/sample_target\"",
                                          "\"prefab:../x\"",
                                          "\"asset:test/sample_settings\"",
                                          "\"type\": \"SampleLink\"",
                                          "{\"prefab\": \"test/sample_squad\"}",
                                          "\"children\": [{}]",
                                          "\"overrides\": {\"SampleHealth\": {}}",
                                          "\"\\u0000\"",
                                          "\"\xe4\xb8\x89\"",
                                          "[[[[[[[[",
                                          "\"components\": [{\"type\": \"SampleHealth\"}]"};
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        // Stays below the size, or is 0 for an empty text, so the position is valid for each edit
        // below even after an earlier one has emptied the text.
        const std::size_t at = text.empty() ? 0 : random() % text.size();
        switch (random() % 5) {
            case 0:
                // Any byte value may come out, including ones that are not valid UTF-8.
                if (!text.empty()) text[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                text.erase(at, std::min<std::size_t>(text.size() - at, 1 + random() % 16));
                break;
            case 2:
                text.insert(at, kTokens[random() % std::size(kTokens)]);
                break;
            case 3: {
                // Repeats up to 64 bytes directly before themselves, which can produce doubled
                // keys and list entries.
                const std::size_t length = std::min<std::size_t>(text.size() - at, 1 + random() % 64);
                text.insert(at, text.substr(at, length));
                break;
            }
            default:
                // Cuts the document off at the position, like a file that was only partly written.
                text = text.substr(0, at);
                break;
        }
    }
    return text;
}

}  // namespace

TEST(DocumentLoaderReplay, CorpusAndSeededMutationsKeepTheLoadersContract) {
    fuzzing::PrepareDocumentLoader(testsupport::ContentDir());
    const std::vector<Input> corpus = Corpus();
    // Fatal, because an empty corpus would make the loops prove nothing and the modulo below
    // divide by zero.
    ASSERT_GE(corpus.size(), 7u);

    int loaded = 0;
    for (const Input& input : corpus) {
        const fuzzing::Outcome outcome = fuzzing::ExerciseDocumentLoader(input.text);
        EXPECT_EQ(outcome.broken, "") << input.name;
        // The real content is good content: each file loads as what its folder says it is.
        if (input.name.rfind("content/scenes/", 0) == 0) {
            EXPECT_TRUE(outcome.sceneLoaded) << input.name;
        }
        if (input.name.rfind("content/prefabs/", 0) == 0) {
            EXPECT_TRUE(outcome.prefabLoaded) << input.name;
        }
        loaded += outcome.prefabLoaded || outcome.sceneLoaded || outcome.dataRead ? 1 : 0;
    }
    // Every file must be readable as at least one of prefab, scene or data, so a corpus file that
    // nothing accepts fails here.
    EXPECT_EQ(loaded, static_cast<int>(corpus.size()));

    // The standard fixes this generator's sequence for a given seed. Mutate takes remainders
    // instead of using the library's distributions, whose results may differ between
    // implementations.
    std::mt19937 random(20240611);
    constexpr int kMutations = 400;
    int stillLoading = 0;
    for (int i = 0; i < kMutations; ++i) {
        const Input& seed = corpus[random() % corpus.size()];
        const std::string text = Mutate(seed.text, random);
        const fuzzing::Outcome outcome = fuzzing::ExerciseDocumentLoader(text);
        // Stops at the first broken contract and prints the whole text, so the input can be
        // replayed by itself.
        ASSERT_EQ(outcome.broken, "") << "mutation " << i << " of " << seed.name << ":\n" << text;
        // Plain data reads are left out of this count, since it is about documents that can be
        // built.
        stillLoading += outcome.prefabLoaded || outcome.sceneLoaded ? 1 : 0;
    }
    // Most mutations break the document; some must survive, or the build and write paths went untested.
    EXPECT_GT(stillLoading, 0);
    EXPECT_LT(stillLoading, kMutations);
}
