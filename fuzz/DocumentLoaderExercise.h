#pragma once
// One input through the document loader: as a prefab, as a scene and as a data asset; whatever loads
// is built into a fresh world and written back. Shared by the fuzzer and the replay test.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/serial/Assets.h"
#include "engine/serial/DataAsset.h"
#include "engine/serial/ObjectWriter.h"
#include "engine/serial/SceneDocument.h"
#include "tools/content-check/ContentTypes.h"
#include "tools/content-check/SampleTypes.h"

namespace fuzzing {

inline constexpr const char* kLabel = "input.json";

struct Outcome {
    bool prefabLoaded = false;
    bool sceneLoaded = false;
    bool dataRead = false;
    /// Empty when the loader kept its contract: a success has no errors, a failure has at least one,
    /// and every error names a file and a reason.
    std::string broken;
};

inline void PrepareDocumentLoader(const std::filesystem::path& contentRoot) {
    engine::Debug::SetConsoleEnabled(false);
    // Every type the content checker knows, so the engine components in content/ get mutated too.
    contentcheck::RegisterContentTypes(engine::TypeRegistry::Global());
    engine::Assets::SetContentRoot(contentRoot);
    engine::Assets::SetStrict(true);
}

inline void CheckErrors(bool ok, const engine::ContentErrors& errors, const char* what, Outcome& outcome) {
    if (!outcome.broken.empty()) return;
    if (ok && !errors.empty()) outcome.broken = std::string(what) + " succeeded with errors";
    if (!ok && errors.empty()) outcome.broken = std::string(what) + " failed without saying why";
    for (const auto& e : errors)
        if (e.file.empty() || e.reason.empty())
            outcome.broken = std::string(what) + " gave an error without file or reason: " + e.Text();
}

inline Outcome ExerciseDocumentLoader(std::string_view text) {
    Outcome outcome;
    auto prefab = engine::Assets::LoadPrefabText(text, kLabel);
    outcome.prefabLoaded = prefab.ok();
    CheckErrors(prefab.ok() && prefab.value, prefab.errors, "prefab", outcome);
    auto scene = engine::Assets::LoadSceneText(text, kLabel);
    outcome.sceneLoaded = scene.ok();
    CheckErrors(scene.ok() && scene.value, scene.errors, "scene", outcome);

    if (prefab.ok() || scene.ok()) {
        engine::World world;
        if (prefab.ok()) {
            if (engine::GameObject* copy = prefab.value.Instantiate(world)) {
                engine::WrittenTree written = engine::WriteObjectTree(*copy);
                auto reread = engine::Assets::LoadPrefabText(written.json.dump(), "written.json");
                if (written.errors.empty() && !reread.ok() && outcome.broken.empty())
                    outcome.broken = "a written tree did not load back: " + engine::JoinErrors(reread.errors);
            } else if (outcome.broken.empty()) {
                outcome.broken = "a loaded prefab did not instantiate";
            }
        }
        if (scene.ok()) scene.value->Build(world.sceneManager().GetActiveScene());
        world.RunFrame(1.f / 60);
    }

    contentcheck::SampleSettings settings;
    // Not strict: config files carry a "type" key, and the play-mode path gets its share.
    auto report = engine::ReadDataText(text, settings, kLabel, false);
    outcome.dataRead = report.ok();
    CheckErrors(report.ok(), report.errors, "data", outcome);
    return outcome;
}

}  // namespace fuzzing
