// Helper of the interrupted-save test: for every byte read from stdin it saves the four data assets
// (the next generation) into the folder given as the first argument, writing one byte to stdout
// after each file. It runs until it is killed or stdin closes.
#include <unistd.h>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/storage/Application.h"
#include "tests/src/progression/SampleStates.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    engine::Debug::SetConsoleEnabled(false);
    if (!engine::Application::SetPersistentDataPath(argv[1])) return 3;
    const int bulk = std::atoi(argv[2]);
    Data::DataAssets assets = progressiontest::MakeAssets();
    for (int generation = 1;; ++generation) {
        char go = 0;
        if (::read(0, &go, 1) != 1) return 0;
        progressiontest::FillGeneration(assets, generation, bulk);
        const Data::AutoSaveDataAsset* files[] = {assets.gameData.get(), assets.charmUnlockData.get(),
                                                  assets.rewardedItemData.get(), assets.missionData.get()};
        for (const Data::AutoSaveDataAsset* file : files) {
            file->Save();
            const char tick = 1;
            if (::write(1, &tick, 1) != 1) return 0;
        }
    }
}
