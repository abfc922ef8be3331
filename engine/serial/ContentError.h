#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One problem of a content document: which file, where in it (a JSON pointer) and why.
struct ContentError {
    /// Relative to the content root ("prefabs/enemies/raptor.json"), or the label given to a text.
    std::string file;
    /// JSON pointer of the offending value ("/roots/0/components/1/maxHealth"); empty for the whole file.
    std::string pointer;
    std::string reason;

    /// "file:pointer: reason", or "file: reason" when the whole file is meant.
    std::string Text() const;
    bool operator==(const ContentError&) const = default;
};
using ContentErrors = std::vector<ContentError>;

/// Every line's Text(), one per line.
std::string JoinErrors(const ContentErrors& errors);
/// Drops repeated lines, keeping the first of each (a nested file's errors can reach a report twice).
void RemoveDuplicateErrors(ContentErrors& errors);
/// JSON pointer escaping of one key ("~" becomes "~0", "/" becomes "~1").
std::string EscapePointerToken(std::string_view key);

}  // namespace engine
