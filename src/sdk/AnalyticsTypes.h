/*
 * Defines the enumerations that classify analytics calls, numbered explicitly so that inserting or
 * reordering a member does not shift the others.
 */
#pragma once
#include "engine/serial/EnumNames.h"

namespace Quillora {

// 5 and 6 are unassigned, so the values cannot serve as a gapless index.
enum class StandardEventType : int {
    Install = 0,
    SessionStart = 1,
    HardwareInfo = 2,
    Screen = 3,
    Button = 4,
    AdCompleted = 7,
    LevelStarted = 8,
    LevelSucceeded = 9,
    Retention = 10,
    LevelFailed = 11,
    Progress = 12,
    Attribution = 13,
    Log = 14,
    AdStarted = 15,
    AdStarting = 16,
    AdRevenue = 17,
    ABTestStart = 18,
    ABTestEnd = 19,
};

// Values rise with severity, so levels can be compared by number.
enum class LogLevel : int { DEBUG = 0, WARNING = 1, ERROR = 2, FATAL = 3 };
PRIMAL_ENUM_NAMES(LogLevel, DEBUG, WARNING, ERROR, FATAL)

enum class AdType : int { INTERSTITIAL = 0, REWARDED = 1, BANNER = 2 };
const char* AdTypeName(AdType type);

enum class LevelEventType : int { STARTED = 0, FAILED = 1, SUCCEEDED = 2, RESUMED = 3 };

}  // namespace Quillora
