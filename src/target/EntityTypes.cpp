/*
 * Decides whether a kind is a boss by searching BossList, so that list alone sets the answer.
 */
#include "src/target/EntityTypes.h"

#include <algorithm>

namespace Target {

bool EntityTypes::IsEntityBoss(EntityType entityType) {
    return std::find(BossList.begin(), BossList.end(), entityType) != BossList.end();
}

}  // namespace Target
