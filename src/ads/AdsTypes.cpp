/*
 * Adds the banner manager, the connectivity gate and its panel to the type registry, so content
 * can name them.
 */
#include "src/ads/AdsTypes.h"

#include "engine/serial/TypeRegistry.h"
#include "src/ads/BannerManager.h"
#include "src/ads/InternetRequireChecker.h"
#include "src/ads/InternetRequirePanel.h"

namespace Manager {

void RegisterAdsTypes(engine::TypeRegistry& r) {
    r.Add<BannerManager>();
    r.Add<InternetRequireChecker>();
    r.Add<UI::InternetRequirePanel>();
}

}  // namespace Manager
