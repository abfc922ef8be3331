/*
 * Looks up level scenes and display names in the catalogue and checks each entry against the
 * scenes in the content while it is read. Both lookups go through Entry, which picks the entry for
 * an index and reports an empty catalogue. The codec first reads the described fields, then
 * decides from the scene's existence, the sceneComesLater mark and the strictness of the load
 * whether the entry passes, warns or fails.
 */
#include "src/progression/LevelConfig.h"

#include "engine/core/Debug.h"
#include "engine/serial/Assets.h"
#include "src/core/LevelNameCounter.h"

namespace Config {

void LevelConfig::LevelList::Describe(engine::Fields& f) {
    f.Field("levelSceneName", &LevelList::levelSceneName);
    f.Field("levelSceneName_B", &LevelList::levelSceneName_B);
    f.Field("levelNameString", &LevelList::levelNameString);
    f.Field("sceneComesLater", &LevelList::sceneComesLater);
}

void LevelConfig::Describe(engine::Fields& f) {
    f.Field("levelLists", &LevelConfig::levelLists);
    // Has the same type as the list entries, so the same codec checks its scene.
    f.Field("balloonLevel", &LevelConfig::balloonLevel);
}

std::vector<std::string> LevelConfig::levels() const {
    std::vector<std::string> names;
    names.reserve(levelLists.size());
    for (const LevelList& l : levelLists) names.push_back(l.levelSceneName);
    return names;
}

const LevelConfig::LevelList* LevelConfig::Entry(int index) const {
    const int chosen = Util::LevelNameCounter::ClampedIndex(index, static_cast<int>(levelLists.size()));
    // A negative choice means there is no entry to point at.
    if (chosen < 0) {
        engine::Debug::LogError("LevelConfig: the level catalogue is empty; no scene for level " +
                                std::to_string(index));
        return nullptr;
    }
    return &levelLists[static_cast<std::size_t>(chosen)];
}

std::string LevelConfig::GetLevelSceneClamped(int index) const {
    const LevelList* entry = Entry(index);
    return entry != nullptr ? entry->levelSceneName : std::string();
}

std::string LevelConfig::GetLevelNameClamped(int index) const {
    const LevelList* entry = Entry(index);
    // Passes the requested index, not the wrapped one, so the name is built from the level asked
    // for even when its entry is reused.
    return entry != nullptr ? Util::LevelNameCounter::ConvertLevelName(entry->levelNameString, index)
                            : std::string();
}

}  // namespace Config

bool engine::FieldCodec<Config::LevelConfig::LevelList>::Read(const Json& j,
                                                              Config::LevelConfig::LevelList& out,
                                                              ReadContext& ctx) {
    using List = Config::LevelConfig::LevelList;
    if (!j.is_object()) return ctx.Expected("an object (LevelList)", j);
    // Fills the output before the checks below, so a failed read can leave it changed.
    if (!FieldsOf<List>().ReadObject(detail::AsObject(out), j, ctx)) return false;
    PointerScope scope(ctx, "levelSceneName");
    // Applies to marked entries too: sceneComesLater excuses a missing scene, not a missing name.
    if (out.levelSceneName.empty()) return ctx.Fail("a level needs a scene name");
    const bool exists = Assets::SceneExists(out.levelSceneName);
    if (out.sceneComesLater) {
        // Fails in strict and ordinary loads alike, unlike the missing scene below.
        if (exists)
            return ctx.Fail("scene '" + out.levelSceneName +
                            "' is in content/scenes now; remove \"sceneComesLater\" from this entry");
        return true;
    }
    if (exists) return true;
    const std::string reason = "no scene '" + out.levelSceneName + "' in content/scenes";
    // An ordinary load goes on with a warning and keeps the entry.
    if (ctx.strict()) return ctx.Fail(reason);
    ctx.Warn(reason);
    return true;
}

void engine::FieldCodec<Config::LevelConfig::LevelList>::Write(const Config::LevelConfig::LevelList& v,
                                                               Json& out, WriteContext& ctx) {
    out = Json::object();
    FieldsOf<Config::LevelConfig::LevelList>().WriteObject(detail::AsObject(v), out, ctx);
}
