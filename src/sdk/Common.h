#pragma once

namespace Quillora {

/// The debug menu's save wipe.
class Common {
public:
    /// Wipes now, again when the program quits, and asks it to quit.
    static void DeleteAllSave();
    /// Deletes every preference and the data folder with all its contents.
    static void TryDeleteAllSave();
};

}  // namespace Quillora
