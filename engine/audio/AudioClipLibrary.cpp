/*
 * Keeps a process-wide map from names to generators and the clips they made, and lets content
 * fields refer to clips by those names. Get fills an entry on demand; reading a field goes from
 * name to clip through it, and writing goes back through NameOf.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <map>

namespace engine {
namespace {

struct Entry {
    AudioClipLibrary::Generator generator;
    std::shared_ptr<const AudioClip> clip;
};

// Built on first call, so registering from another file's static initialiser works. std::less<>
// lets a string_view be looked up without making a string.
std::map<std::string, Entry, std::less<>>& Entries() {
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}

}  // namespace

void AudioClipLibrary::Register(std::string name, Generator generator) {
    // Holders of a clip made earlier keep it alive, but NameOf no longer finds it.
    Entries()[std::move(name)] = Entry{std::move(generator), nullptr};
}

bool AudioClipLibrary::Has(std::string_view name) {
    return Entries().find(name) != Entries().end();
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Get(std::string_view name) {
    auto it = Entries().find(name);
    if (it == Entries().end()) return nullptr;
    Entry& entry = it->second;
    // A null result is not remembered as a failure, so the generator runs again at the next
    // request.
    if (!entry.clip && entry.generator) entry.clip = entry.generator();
    return entry.clip;
}

std::vector<std::string> AudioClipLibrary::Names() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Entries()) names.push_back(name);
    return names;
}

std::string AudioClipLibrary::NameOf(const AudioClip& clip) {
    // Compares addresses, not content or the clip's own name; entries not generated yet hold null
    // and cannot match.
    for (const auto& [name, entry] : Entries())
        if (entry.clip.get() == &clip) return name;
    return {};
}

bool FieldCodec<std::shared_ptr<const AudioClip>>::Read(const Json& j, std::shared_ptr<const AudioClip>& out,
                                                        ReadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return ctx.Expected("an audio clip name or null", j);
    const std::string name = j.get<std::string>();
    // Checked apart from Get, whose null could equally mean a failed generator. Either failure
    // leaves the field's old value untouched.
    if (!AudioClipLibrary::Has(name)) {
        std::string known;
        for (const std::string& n : AudioClipLibrary::Names()) known += (known.empty() ? "" : ", ") + n;
        return ctx.Fail("unknown audio clip '" + name + "' (known: " + (known.empty() ? "none" : known) + ")");
    }
    auto clip = AudioClipLibrary::Get(name);
    if (!clip) return ctx.Fail("audio clip '" + name + "' could not be made");
    out = std::move(clip);
    return true;
}

void FieldCodec<std::shared_ptr<const AudioClip>>::Write(const std::shared_ptr<const AudioClip>& clip, Json& out,
                                                         WriteContext&) {
    if (!clip) {
        out = nullptr;
        return;
    }
    // A clip made in code has no library name; its own name is the best hint for whoever reads the file.
    const std::string name = AudioClipLibrary::NameOf(*clip);
    // This fallback reads back only if a clip is registered under the same name.
    out = name.empty() ? clip->name() : name;
}

}  // namespace engine
