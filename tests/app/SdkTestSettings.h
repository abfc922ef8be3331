#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "src/sdk/Analytics.h"
#include "src/sdk/DevicePrefs.h"
#include "src/sdk/QuilloraSettings.h"
#include "src/sdk/ads/AdManager.h"
#include "tests/support/TestSupport.h"

namespace apptest {

/// Writes the project's SDK settings with other collection addresses (empty: records stay on the
/// device) and returns the file, so test runs never upload to the address a developer's collector uses.
inline std::filesystem::path WriteSdkSettings(const std::filesystem::path& file,
                                              const std::string& bigqueryUrl = "",
                                              const std::string& snowflakeUrl = "") {
    auto settings = nlohmann::ordered_json::parse(
        testsupport::ReadFile(testsupport::ContentDir() / "config" / "QuilloraSettings.json"));
    settings["BigqueryCollectionUrl"] = bigqueryUrl;
    settings["SnowflakeCollectionUrl"] = snowflakeUrl;
    testsupport::WriteFile(file, settings.dump(2));
    return file;
}

/// The SDK keeps process-wide state as it would in an app process; a run in the same test process
/// starts it afresh, like a new launch.
inline void ResetSdkProcessState() {
    Quillora::Analytics::ResetForTests();
    Quillora::DevicePrefs::ResetForTests();
    Quillora::QuilloraSettings::ResetForTests();
    // The ad wrapper subscribes to its network once per process; a new run has a new network.
    Quillora::AdManager::ResetForTests();
}

}  // namespace apptest
