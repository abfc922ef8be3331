#pragma once
#include <string>
#include <vector>

#include "engine/serial/TypeRegistry.h"

namespace Config {

/// The level catalogue: the level scenes in play order (seven consecutive entries per weapon of the
/// weapon order) and the balloon bonus level.
class LevelConfig {
public:
    PRIMAL_TYPE_NAME(LevelConfig);

    struct LevelList {
        /// The scene to load.
        std::string levelSceneName;
        /// Not read.
        std::string levelSceneName_B;
        /// The display name pattern (see Util::LevelNameCounter::ConvertLevelName).
        std::string levelNameString;
        /// Content aid: the scene is not in content/scenes yet. Without it, a missing scene is an error
        /// of strict loads (content-check, tests) and a warning in play; with it, a scene that does
        /// exist is the error, so the mark goes once the scene lands.
        bool sceneComesLater = false;

        static void Describe(engine::Fields& f);
    };

    std::vector<LevelList> levelLists;
    LevelList balloonLevel;

    /// The scene name of every entry, in order.
    std::vector<std::string> levels() const;
    /// The scene of the entry the index selects: below 0 the first, past the end wrapping around.
    /// Empty (with an error line) when the catalogue is empty.
    std::string GetLevelSceneClamped(int index) const;
    /// The display name of that entry for the index.
    std::string GetLevelNameClamped(int index) const;

    static void Describe(engine::Fields& f);

private:
    const LevelList* Entry(int index) const;
};

}  // namespace Config

/// Reads an entry like any described struct, then checks that its scene exists in the content.
template <>
struct engine::FieldCodec<Config::LevelConfig::LevelList> {
    static bool Read(const Json& j, Config::LevelConfig::LevelList& out, ReadContext& ctx);
    static void Write(const Config::LevelConfig::LevelList& v, Json& out, WriteContext& ctx);
};
