/*
 * Renders strings to textures through SDL2_ttf and measures single characters for layout. Get
 * looks in a cache keyed by size and text, and on a miss opens the font at that size, renders and
 * uploads. Advance measures at one fixed size and scales the result, so it needs no texture.
 * EndFrame moves the frame counter that dates cache entries and removes the stale ones. Shutdown
 * must run with the context current, since it deletes textures.
 */
#include "engine/render/TextRenderer.h"

#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>
#include <algorithm>

#include "engine/core/Debug.h"

namespace engine {

namespace {
// Frames an entry may stay undrawn. The sweep runs on each 60th frame and compares with
// greater-than, so a text last drawn at frame 0 survives the sweep at 120 and goes at 180.
constexpr long kKeepFrames = 120;
}

TextRenderer::~TextRenderer() {
    Shutdown();
}

bool TextRenderer::Initialize(const std::string& fontFile, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("text: SDL2_ttf cannot start: ") + TTF_GetError();
        return false;
    }
    _ttfStarted = true;
    _fontFile = fontFile;
    // Opening one size proves that the file is usable. On failure _ttfStarted stays set, so
    // Shutdown still closes the library.
    if (Font(32) == nullptr) {
        error = "text: font " + fontFile + " cannot be loaded: " + TTF_GetError();
        return false;
    }
    return true;
}

void TextRenderer::Shutdown() {
    for (auto& [key, entry] : _cache)
        if (entry.glyphs.texture) glDeleteTextures(1, &entry.glyphs.texture);
    _cache.clear();
    // Advances belong to the font being closed, so a later Initialize has to measure again.
    _asciiAdvance.fill(0);
    _advance.clear();
    for (auto& [size, font] : _fonts)
        if (font) TTF_CloseFont(font);
    // Fonts are closed before TTF_Quit because SDL2_ttf must still be running to close them. A
    // second Shutdown finds empty maps and a cleared flag and does nothing.
    _fonts.clear();
    if (_ttfStarted) TTF_Quit();
    _ttfStarted = false;
}

_TTF_Font* TextRenderer::Font(int pixelSize) {
    auto it = _fonts.find(pixelSize);
    if (it != _fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(_fontFile.c_str(), pixelSize, 0);
    // The UI lays text out from plain advances; kerning would make drawn lines differ from measured ones.
    if (font) TTF_SetFontKerning(font, 0);
    // A null font is stored too, so a size that failed is not opened again until Shutdown empties
    // the map.
    _fonts[pixelSize] = font;
    return font;
}

TextRenderer::Glyphs TextRenderer::Get(std::string_view text, int pixelSize) {
    if (text.empty() || !_ttfStarted) return {};
    pixelSize = std::clamp(pixelSize, 4, 512);
    // Builds a key such as "24|Score" in a member string, whose buffer is reused from call to
    // call. The size is all digits, so the first bar ends it even when the text has bars of its
    // own.
    _key.assign(std::to_string(pixelSize));
    _key.push_back('|');
    _key.append(text);
    auto it = _cache.find(_key);
    if (it != _cache.end()) {
        it->second.lastUsed = _frame;
        return it->second.glyphs;
    }
    Entry entry;
    entry.lastUsed = _frame;
    TTF_Font* font = Font(pixelSize);
    // SDL2_ttf wants a terminated string, which a string_view does not promise, so the text is
    // read from the key, just past the first bar.
    SDL_Surface* rendered = font ? TTF_RenderUTF8_Blended(font, _key.c_str() + (_key.find('|') + 1),
                                                          SDL_Color{255, 255, 255, 255})
                                 : nullptr;
    // RGBA32 means the bytes R, G, B, A in memory order on either endianness, which is what
    // GL_RGBA with GL_UNSIGNED_BYTE reads.
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rgba) {
        glGenTextures(1, &entry.glyphs.texture);
        glBindTexture(GL_TEXTURE_2D, entry.glyphs.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // SDL may pad its rows. Pitch is in bytes and OpenGL counts pixels of 4 bytes, so a pitch
        // of 256 gives 64. The value is context state and is set back to 0 after the upload, or
        // later uploads would be read with the wrong stride.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        entry.glyphs.width = rgba->w;
        entry.glyphs.height = rgba->h;
    } else {
        Debug::LogWarning(std::string("text: cannot render \"") + std::string(text) +
                          "\": " + TTF_GetError());
    }
    if (rgba) SDL_FreeSurface(rgba);
    if (rendered) SDL_FreeSurface(rendered);
    // A failed text is cached too, so it is reported once and not retried every frame.
    return _cache.emplace(_key, entry).first->second.glyphs;
}

float TextRenderer::Advance(char32_t codepoint, float size) {
    // In the ASCII array 0 means not measured yet; in the map the presence of the key tells.
    float* slot = codepoint < 128 ? &_asciiAdvance[codepoint] : nullptr;
    if (slot == nullptr) {
        auto it = _advance.find(codepoint);
        if (it != _advance.end()) return it->second * size / float(kMetricSize);
    } else if (*slot > 0) {
        return *slot * size / float(kMetricSize);
    }
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    TTF_Font* font = _ttfStarted ? Font(kMetricSize) : nullptr;
    float value = 0;
    if (font && TTF_GlyphMetrics32(font, Uint32(codepoint), &minX, &maxX, &minY, &maxY, &advance) == 0) {
        value = float(advance);
    } else {
        // No font or no glyph: the same guess the UI uses without a font (wide for CJK).
        value = codepoint >= 0x2E80 ? float(kMetricSize) : float(kMetricSize) * 0.5f;
    }
    // A zero advance is stored as a tiny positive number, since 0 would read as unmeasured and ask
    // the font again on each call.
    if (slot) {
        *slot = value > 0 ? value : 1e-6f;
    } else {
        _advance.emplace(codepoint, value);
    }
    // For example, an advance of 32 at 64 pixels gives 8 at size 16.
    return value * size / float(kMetricSize);
}

void TextRenderer::EndFrame() {
    ++_frame;
    if (_frame % 60 != 0) return;
    for (auto it = _cache.begin(); it != _cache.end();) {
        if (_frame - it->second.lastUsed > kKeepFrames) {
            if (it->second.glyphs.texture) glDeleteTextures(1, &it->second.glyphs.texture);
            it = _cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
