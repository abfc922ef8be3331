#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/serial/AssetRef.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
class Image;
}  // namespace engine
namespace Config {
class LevelConfig;
class WeaponOrderConfig;
}  // namespace Config
namespace Data {
class GameData;
class GameDataModel;
}  // namespace Data

namespace Manager {

/// The loader scene's one job, once per app start: read the saved game, count the launch, and load the
/// current level's scene asynchronously while the loading bar fills.
class GameLoader : public engine::Component {
public:
    PRIMAL_COMPONENT(GameLoader);
    static void Describe(engine::Fields& f);

    GameLoader();
    /// A copy makes its own view of the saved data when it wakes.
    GameLoader(const GameLoader& other);
    ~GameLoader() override;

    /// A filled image; its fill follows the load's progress (0 to 1).
    engine::Ref<engine::Image> loadingProgress;
    engine::AssetRef<Data::GameData> gameData;
    engine::AssetRef<Config::WeaponOrderConfig> weaponOrderConfig;
    engine::AssetRef<Config::LevelConfig> levelConfig;

    /// Loads the saved game, makes the view on it, counts the launch, empties the bar.
    void Awake() override;
    /// Starts the scene load.
    void Start() override;

    const Data::GameDataModel* gameDataModel() const { return _gameDataModel.get(); }

private:
    engine::Routine LoadLevel();
    void SetProgress(float fill);

    std::unique_ptr<Data::GameDataModel> _gameDataModel;
};

}  // namespace Manager
