/*
 * Proves levels by playing them: each selected catalogue entry gets a temporary folder, a prepared
 * save file and a headless game run with the autoplay bot. ReadCatalogue and Select choose the
 * entries, and RunScene does the rest for one entry at a time. During the run a ProofTally
 * observes the trace, stops the game once the outcome is known, and supplies the figures for the
 * SceneResult. Trace observers, the bot factory, console output and SDK state are process-wide, so
 * runs must follow one another and each has to undo its own setup.
 */
#include "tools/level-proof/ProofRunner.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "tools/level-proof/ProbeServer.h"
#include "app/Autoplay.h"
#include "app/GameRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/serial/Assets.h"
#include "engine/serial/TypeRegistry.h"
#include "engine/storage/Application.h"
#include "engine/trace/Trace.h"
#include "src/game/Install.h"
#include "src/player/PlayerHealthController.h"
#include "src/progression/DataAssets.h"
#include "src/progression/GameData.h"
#include "src/progression/GameDataModel.h"
#include "src/progression/LevelConfig.h"
#include "src/progression/LevelManager.h"
#include "src/progression/WeaponOrderConfig.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/DevicePrefs.h"
#include "src/sdk/QuilloraSettings.h"

namespace LevelProof {
namespace {

constexpr const char* kCatalogueAsset = "LevelConfig";
constexpr const char* kWeaponOrderAsset = "WeaponOrderConfig";

// A fresh folder for one run, removed with everything in it at the end.
struct RunFolder {
    std::filesystem::path path;
    bool Make(std::string& error) {
        // mkdtemp overwrites the XXXXXX in place with a unique suffix, so the pattern has to be a
        // writable string of our own.
        std::string pattern = (std::filesystem::temp_directory_path() / "level-proof-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            error = "cannot make a folder under " + std::filesystem::temp_directory_path().string();
            return false;
        }
        // Set only on success, so after a failed Make the destructor has nothing to remove.
        path = pattern;
        return true;
    }
    ~RunFolder() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// The SDK's settings with the collection addresses emptied: a proof run keeps its records on the device.
bool WriteSdkSettings(const std::string& contentDir, const std::filesystem::path& file, std::string& error) {
    const std::filesystem::path source = std::filesystem::path(contentDir) / "config" / "QuilloraSettings.json";
    std::ifstream in(source);
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the check
    // below turns into an error. The ordered variant keeps the keys in the source file's order.
    auto settings = nlohmann::ordered_json::parse(in, nullptr, false);
    if (!in || settings.is_discarded() || !settings.is_object()) {
        error = source.string() + ": not a readable settings file";
        return false;
    }
    settings["BigqueryCollectionUrl"] = "";
    settings["SnowflakeCollectionUrl"] = "";
    std::ofstream out(file);
    out << settings.dump(2);
    if (!out) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

// Each run is a new launch of the program: the SDK's process-wide state starts afresh.
void ResetProcessState() {
    Quillora::Analytics::ResetForTests();
    Quillora::DevicePrefs::ResetForTests();
    Quillora::QuilloraSettings::ResetForTests();
    Manager::LevelManager::temp_isLastLevelFail = false;
}

}  // namespace

// Types are registered and the content root set here, so the asset lookups in ReadCatalogue and
// WriteSave depend on a constructed runner.
ProofRunner::ProofRunner(ProofOptions options) : _options(std::move(options)) {
    primal::AppOptions app;
    app.contentDir = _options.contentDir;
    _contentDir = primal::ContentDirectory(app);
    Game::RegisterTypes(engine::TypeRegistry::Global());
    engine::Assets::SetContentRoot(_contentDir);
    engine::Assets::SetStrict(false);
}

bool ProofRunner::ReadCatalogue(std::vector<CatalogueEntry>& entries, std::string& error) {
    entries.clear();
    const engine::AssetRef<Config::LevelConfig> catalogue = engine::Assets::Get<Config::LevelConfig>(kCatalogueAsset);
    if (!catalogue) {
        error = _contentDir + "/config/" + kCatalogueAsset + ".json: the level catalogue cannot be read";
        return false;
    }
    for (std::size_t i = 0; i < catalogue->levelLists.size(); ++i) {
        const auto& entry = catalogue->levelLists[i];
        // The index is the entry's position in the catalogue; WriteSave later derives the weapon
        // block and level counter from it, so it must not be renumbered after filtering.
        entries.push_back({int(i), entry.levelSceneName, entry.sceneComesLater});
    }
    return true;
}

// The filters add up. With firstBlock, index 6 stays and 7 goes; asking for scene 9 as well then
// selects nothing. An entry that comes later is dropped even when it is named by index.
std::vector<CatalogueEntry> ProofRunner::Select(const std::vector<CatalogueEntry>& entries) const {
    std::vector<CatalogueEntry> out;
    for (const CatalogueEntry& e : entries) {
        if (e.comesLater) continue;
        if (_options.firstBlock && e.index >= Data::GameDataModel::kLevelsPerWeapon) continue;
        if (_options.scene && e.index != *_options.scene) continue;
        out.push_back(e);
    }
    return out;
}

bool ProofRunner::WriteSave(const CatalogueEntry& entry, const std::filesystem::path& dataDir,
                            std::string& error) {
    const auto order = engine::Assets::Get<Config::WeaponOrderConfig>(kWeaponOrderAsset);
    const auto game = engine::Assets::Get<Data::GameData>(Data::DataAssets::kGameDataAsset);
    if (!order || !game) {
        error = std::string("the weapon order or the saved game's authored values (") + kWeaponOrderAsset + ", " +
                Data::DataAssets::kGameDataAsset + ") cannot be read";
        return false;
    }
    // The loader opens counter mod 7 + 7 x (the order's weapon at the stored position): find the position
    // whose weapon owns the entry's block.
    const int block = entry.index / Data::GameDataModel::kLevelsPerWeapon;
    int position = -1;
    for (int p = 0; p < Data::GameData::weaponDataCount && position < 0; ++p)
        if (order->GetAbMappedWeaponIndex(p) == block) position = p;
    if (position < 0) {
        error = "no weapon of the weapon order owns block " + std::to_string(block);
        return false;
    }
    // The data path is switched before Save, so that the save lands in this run's folder.
    if (!engine::Application::SetPersistentDataPath(dataDir)) {
        error = dataDir.string() + ": cannot be used as the data folder";
        return false;
    }
    Data::GameData& data = *game;
    // Restoring comes before the two assignments, so the save differs from the authored values
    // only in level counter and weapon position.
    data.RestoreAuthoredValues();
    data.currentLevel = entry.index;
    data.currentWeapon = position;
    if (!data.Save()) {
        error = "the save file in " + dataDir.string() + " cannot be written";
        return false;
    }
    return true;
}

// Failures during setup return early with the error set and the default outcome. After the game
// has run, the tallied figures are filled in even when an error is recorded.
SceneResult ProofRunner::RunScene(const CatalogueEntry& entry) {
    SceneResult result;
    result.index = entry.index;
    result.scene = entry.scene;
    // Declared before the probe and the runner, so it is destroyed after them and the folder
    // outlasts everything that uses it.
    RunFolder folder;
    if (!folder.Make(result.error)) return result;
    primal::AppOptions options;
    options.headless = true;
    options.autoplay = true;
    options.seconds = _options.secondsLimit;
    options.contentDir = _options.contentDir;
    options.dataDir = (folder.path / "data").string();
    options.sdkSettingsFile = (folder.path / "sdk.json").string();
    const ProbeServer probe;
    options.probeUrl = probe.Url();
    if (options.probeUrl.empty()) {
        result.error = "the local connectivity probe could not start";
        return result;
    }
    if (!WriteSdkSettings(_contentDir, options.sdkSettingsFile, result.error)) return result;
    if (!WriteSave(entry, options.dataDir, result.error)) return result;

    // Reset before the runner is built, so flags and cached SDK state from the previous scene
    // cannot reach this one.
    ResetProcessState();
    const bool console = engine::Debug::ConsoleEnabled();
    // Verbose can only keep the console on; it does not turn on one that was already off.
    engine::Debug::SetConsoleEnabled(_options.verbose && console);
    engine::World* world = nullptr;
    ProofTally tally;
    // Captures the pointer by reference because the world does not exist yet; onWorldCreated fills
    // it in during the run. Until then the probe reports no health.
    tally.healthProbe = [&world]() -> std::optional<int> {
        if (world == nullptr) return std::nullopt;
        const auto* health = world->FindObjectOfType<Player::PlayerHealthController>();
        if (health == nullptr) return std::nullopt;
        return health->currentHealth;
    };
    // Only requests a stop: the call comes from inside trace handling, while the game is still
    // running.
    tally.onDecided = [] { primal::GameRunner::RequestStop(); };
    primal::Autoplay::SetBotFactory(Game::AddAutoplayBot);
    engine::Trace::AddObserver(&tally);
    int code = primal::GameRunner::kExitOk;
    {
        primal::GameRunner runner(options, nullptr);
        runner.onWorldCreated = [&world](engine::World& w) { world = &w; };
        code = runner.Run();
    }
    // The runner is gone, so the pointer is cleared to keep the probe from reaching into a
    // destroyed world.
    world = nullptr;
    engine::Trace::RemoveObserver(&tally);
    primal::Autoplay::SetBotFactory(nullptr);
    engine::Debug::SetConsoleEnabled(console);

    // These checks share one error field and a later one replaces an earlier one, so unreadable
    // trace lines take precedence over a wrong scene, and that over the exit code.
    if (code != primal::GameRunner::kExitOk) result.error = "the game stopped with exit code " + std::to_string(code);
    // The loader comes first; the next scene must be the one the save file names.
    const auto& scenes = tally.scenesLoaded();
    // The size test comes first, so scenes[1] is read only when a second scene was loaded.
    if (scenes.size() < 2 || scenes[1] != entry.scene)
        result.error = "the loader opened " + (scenes.size() < 2 ? std::string("no level scene") : scenes[1]) +
                       " instead";
    if (tally.unreadableLines() > 0)
        result.error = std::to_string(tally.unreadableLines()) + " trace lines could not be read";
    result.outcome = tally.outcome();
    result.seconds = tally.seconds();
    result.shots = tally.shots();
    result.kills = tally.kills();
    result.healthLeft = tally.healthLeft();
    return result;
}

}  // namespace LevelProof
