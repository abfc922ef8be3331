#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/graphics/OverlayDrawList.h"
#include "engine/graphics/PrimitiveType.h"
#include "engine/graphics/RgbaImage.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/UITextLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SkyGradient;
class World;
struct Material;
struct RenderTexture;

/// Draws a world with OpenGL 3.3: every enabled camera (those with a target texture first, then by
/// increasing depth) with its clear flags; meshes lit by the first directional light plus ambient;
/// blob shadows on the ground plane; transparent surfaces back to front; particles as camera-facing
/// soft discs; then the UI toolkit's draw list and the 2D overlay over the game view. Needs a current
/// context for its whole life.
class Renderer {
public:
    struct Settings {
        std::string fontFile = TextRenderer::kDefaultFont;
        /// Height of the ground that blob shadows lie on.
        float shadowPlaneY = 0;
    };

    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds shaders, meshes and the font. False with a reason; text failing alone only warns.
    bool Initialize(const Settings& settings, std::string& error);
    void Shutdown();

    /// Clears the whole framebuffer (the letterbox bars) and prepares a frame.
    void BeginFrame(glm::ivec2 framebufferSize);
    /// Draws every camera of the world; screen cameras go into `viewRect` (x, y from the bottom, w, h).
    void RenderWorld(World& world, glm::ivec4 viewRect);
    /// Draws the overlay items in order over the game view.
    void DrawOverlay(const OverlayDrawList& list, glm::ivec4 viewRect);
    /// Draws the UI toolkit's items back to front over the game view: images (named sprites or plain
    /// colour, simple or filled), raw images (a texture handle or a render texture by name) and texts
    /// (the CJK font, wrapped and aligned as the UI lays them out), each clipped to its mask.
    void DrawUI(const UIDrawList& list, glm::ivec4 viewRect);
    void EndFrame();

    /// The font's advances for the UI's text layout (UISystem::glyphAdvance); empty without a font.
    /// Valid while the renderer lives.
    GlyphAdvance GlyphMetrics();

    /// Reads a rectangle of the framebuffer being drawn (before the swap). Rows from the top.
    RgbaImage ReadPixels(glm::ivec4 rect) const;

    /// The colour texture a camera drew into, by render texture name (0 when none has yet).
    unsigned RenderTextureTexture(std::string_view name) const;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct Draw {
        const MeshRenderer* renderer;
        int part;  // -1: the single primitive
        glm::mat4 model;
        float distance;
    };

    bool BuildShaders(std::string& error);
    void BuildMeshes();
    void RenderCamera(World& world, const Camera& camera, glm::ivec4 viewRect);
    void DrawSky(const SkyGradient& sky, const glm::mat4& viewProj, glm::vec3 cameraPosition);
    void DrawMesh(PrimitiveType type, const Material& material, const glm::mat4& model);
    void DrawBlobShadows(const glm::mat4& viewProj);
    void DrawQuad2D(glm::vec4 rect, glm::vec4 color, unsigned texture, bool flipV, float cornerRadius,
                    float fill, glm::vec2 viewSize);
    void DrawParticles(const Camera& camera, const glm::mat4& viewProj);
    void DrawUIImage(const UIDrawList& list, const UIDrawItem& item);
    void DrawUIText(const UIDrawList& list, const UIDrawItem& item);
    /// One UI quad: corners lower-left, upper-left, upper-right, lower-right in view pixels.
    void DrawUIQuad(const glm::vec2 (&corners)[4], glm::vec4 color, unsigned texture, bool flipV,
                    glm::vec4 uvRect = {0, 0, 1, 1});
    unsigned MaterialTexture(const std::string& name);
    unsigned SpriteTexture(std::string_view name);
    Target& TargetFor(const RenderTexture& texture);
    static unsigned Upload(const RgbaImage& image, bool repeat);

    Settings _settings;
    bool _ready = false;
    ShaderProgram _meshShader, _skyShader, _shadowShader, _overlayShader, _uiShader, _particleShader;
    std::array<GpuMesh, kPrimitiveTypeCount> _meshes{};
    unsigned _screenVao = 0, _quadVao = 0, _quadVbo = 0;
    // Looked up by string_view every frame: transparent hashing spares a string per lookup.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
    struct Sprite {
        unsigned texture = 0;
        glm::ivec2 size{0};
    };
    std::unordered_map<std::string, unsigned> _materialTextures;
    NameMap<Sprite> _spriteTextures;
    NameMap<Target> _targets;
    TextRenderer _text;
    bool _textReady = false;

    // Per camera, rebuilt each frame without reallocating.
    std::vector<Draw> _opaque, _transparent;
    struct Blob {
        glm::vec3 position;
        float radius;
        float strength;
    };
    std::vector<Blob> _blobs;
    std::vector<Camera*> _cameras;
    std::vector<MeshRenderer*> _renderers;
    std::vector<ParticleSystem*> _particleSystems;
    struct ParticleDraw {
        const ParticleSystem* system;
        float distance;
    };
    std::vector<ParticleDraw> _particleDraws;
    std::vector<float> _particleVertices;
    unsigned _particleVao = 0, _particleVbo = 0;
    std::vector<UITextLayout::Line> _lines;
    glm::ivec4 _uiView{0};
    glm::ivec2 _framebuffer{0};

    // Light of the frame.
    glm::vec3 _lightDirection{0, -1, 0};
    glm::vec3 _lightColor{1};
    glm::vec3 _ambient{0.3f};
};

}  // namespace engine
