/*
 * Draws a frame with OpenGL: the world through its cameras, then flat overlay and UI lists on top.
 * Initialize must succeed first, with a current context. After BeginFrame, RenderWorld collects
 * lights, cameras and renderers, and RenderCamera draws sky, opaque meshes, blob shadows,
 * transparent meshes and particles in that order; DrawUI and DrawOverlay follow, as they may show
 * textures the cameras filled. The passes share GL state, and DrawMesh, DrawQuad2D and DrawUIQuad
 * rely on their caller having the right shader in use. Textures are made on first use and kept by
 * name until Shutdown.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshGenerator.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ProceduralTexture.h"
#include "engine/graphics/SkyGradient.h"
#include "engine/graphics/SpriteGenerator.h"

namespace engine {
namespace {

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

// The light direction is the way the light travels, hence the minus sign in the dot product. The
// ambient factor is 1.0 for a face looking up, 0.8 for a vertical one and 0.6 for one looking
// down. Unlit materials skip both terms, but emission is added either way.
const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform int uTextured;
uniform float uTextureScale;
uniform int uUnlit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 albedo = uColor;
    if (uTextured == 1) albedo *= texture(uTexture, vUv * uTextureScale);
    vec3 n = normalize(vNormal);
    // Sky light from above, a little less from below: cheap hemispheric ambient.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 lit = uUnlit == 1 ? albedo.rgb : albedo.rgb * (ambient + uLightColor * diffuse);
    fragColor = vec4(lit + uEmission, albedo.a);
}
)";

// Vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), a triangle that covers
// the whole view; no vertex data is read. Depth 1 puts it on the far plane.
const char* kScreenVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle covering the view.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is projected back to the far plane, and the direction from the camera to that point
// picks the colour by its height alone. At y = 0 the result is the horizon colour; with exponent
// 0.5, y = 0.25 gives pow = 0.5, halfway to the top colour.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    float y = direction.y;
    vec3 color = y >= 0.0 ? mix(uHorizon, uTop, pow(y, uExponent)) : mix(uHorizon, uBottom, pow(-y, uExponent));
    fragColor = vec4(color, 1.0);
}
)";

// Spreads the unit square over the ground plane: corner 0..1 becomes -1..1, so the quad reaches
// uRadius to each side of the centre in x and z, with y left at the centre's height.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCenter;
uniform float uRadius;
out vec2 vLocal;
void main() {
    vLocal = aCorner * 2.0 - 1.0;
    vec3 world = uCenter + vec3(vLocal.x, 0.0, vLocal.y) * uRadius;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kShadowFragment = R"(#version 330 core
in vec2 vLocal;
uniform float uStrength;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = uStrength * (1.0 - smoothstep(0.35, 1.0, r));
    if (a <= 0.001) discard;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uViewSize;
out vec2 vUv;
void main() {
    vUv = aCorner;
    vec2 pixel = uRect.xy + aCorner * uRect.zw;
    gl_Position = vec4(pixel / uViewSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uFill cuts the quad at that fraction of its width without squeezing the picture. For the
// corners, d is the distance to the rounded outline, negative inside: in a 100 × 40 rectangle with
// radius 10 the centre has d = -20 and keeps its alpha, while the very corner has d ≈ 4.1 and is
// dropped. The radius is limited to half the shorter side.
const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform vec4 uRect;
uniform sampler2D uTexture;
uniform int uTextured;
uniform int uFlipV;
uniform float uRadius;
uniform float uFill;
out vec4 fragColor;
void main() {
    if (vUv.x > uFill) discard;
    vec4 color = uColor;
    if (uTextured == 1) color *= texture(uTexture, vec2(vUv.x, uFlipV == 1 ? 1.0 - vUv.y : vUv.y));
    if (uRadius > 0.0) {
        // Rounded corners from the distance to a rounded box, one pixel of feather.
        vec2 halfSize = uRect.zw * 0.5;
        float r = min(uRadius, min(halfSize.x, halfSize.y));
        vec2 q = abs(vUv * uRect.zw - halfSize) - halfSize + vec2(r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        color.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

// UI quads: any four corners (rotated, scaled elements), texture coordinates from a sub-rectangle, and
// the Filled image modes cut in the element's own 0..1 space.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec2 uCorners[4];
uniform vec2 uViewSize;
uniform vec4 uUv;
out vec2 vLocal;
out vec2 vUv;
void main() {
    vLocal = aCorner;
    vUv = uUv.xy + aCorner * uUv.zw;
    vec2 bottom = mix(uCorners[0], uCorners[3], aCorner.x);
    vec2 top = mix(uCorners[1], uCorners[2], aCorner.x);
    vec2 pixel = mix(bottom, top, aCorner.y);
    gl_Position = vec4(pixel / uViewSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fills are cut by discarding pixels, so the texture is not stretched. For a radial fill the angle
// from the start edge is wrapped into 0..TAU before the comparison: clockwise from straight up
// (TAU / 4), a pixel straight right has angle 0 and gives a = TAU / 4, so a full-circle sweep
// shows it from a fill amount of 0.25 on.
const char* kUiFragment = R"(#version 330 core
in vec2 vLocal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uTextured;
uniform int uFlipV;
// 0 none, 1 horizontal, 2 vertical, 3 radial
uniform int uFillMode;
uniform float uFillAmount;
uniform int uFillFromEnd;
uniform vec2 uFillCenter;
uniform float uFillStart;
uniform float uFillSweep;
uniform int uFillClockwise;
out vec4 fragColor;
const float TAU = 6.28318530718;
void main() {
    if (uFillMode == 1) {
        float x = uFillFromEnd == 1 ? 1.0 - vLocal.x : vLocal.x;
        if (x > uFillAmount) discard;
    } else if (uFillMode == 2) {
        float y = uFillFromEnd == 1 ? 1.0 - vLocal.y : vLocal.y;
        if (y > uFillAmount) discard;
    } else if (uFillMode == 3) {
        vec2 d = vLocal - uFillCenter;
        float theta = atan(d.y, d.x);
        float a = uFillClockwise == 1 ? uFillStart - theta : theta - uFillStart;
        a = mod(a + 4.0 * TAU, TAU);
        if (a > uFillAmount * uFillSweep + 1e-4) discard;
    }
    vec4 color = uColor;
    if (uTextured == 1) color *= texture(uTexture, vec2(vUv.x, uFlipV == 1 ? 1.0 - vUv.y : vUv.y));
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

// Particles: camera-facing quads around each particle, drawn as soft discs.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vec3 world = aCenter + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * aSize);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The corners run from -1 to 1, so the length is 0 at the centre and 1 at the disc's edge. The
// particle keeps its own alpha up to 0.55 and fades to nothing at 1, and the quad's corners are
// discarded.
const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, length(vCorner)));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

constexpr float kPi = 3.14159265358979f;

// A circular sector in the element's 0..1 space, with angles in radians counted counter-clockwise
// from +x. The visible part is sweep times the fill amount.
struct RadialFill {
    glm::vec2 center;
    float startAngle;
    float sweep;
};

// Where a radial fill turns around and the direction it starts from when it runs clockwise: the
// edge of the filled region that a clockwise sweep leaves first. Counter-clockwise fills start from
// the other edge of the same sector.
RadialFill RadialFillFor(FillMethod method, int origin, bool clockwise) {
    // Wraps any origin into 0..3, negative ones too: -1 % 4 is -1 in C++, and (-1 + 4) % 4 gives
    // 3. The tables below are indexed with it.
    origin = ((origin % 4) + 4) % 4;
    glm::vec2 center{0.5f, 0.5f};
    float start = 0;  // clockwise start, radians from +x
    float sweep = 2 * kPi;
    if (method == FillMethod::Radial90) {
        static constexpr glm::vec2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float kStarts[4] = {0.5f, 0.f, -0.5f, 1.f};  // up, right, down, left
        center = kCorners[origin];
        start = kStarts[origin] * kPi;
        sweep = 0.5f * kPi;
    } else if (method == FillMethod::Radial180) {
        static constexpr glm::vec2 kEdges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float kStarts[4] = {1.f, 0.5f, 0.f, -0.5f};  // left, up, right, down
        center = kEdges[origin];
        start = kStarts[origin] * kPi;
        sweep = kPi;
    } else {
        static constexpr float kStarts[4] = {-0.5f, 0.f, 0.5f, 1.f};  // bottom, right, top, left
        start = kStarts[origin] * kPi;
    }
    // The counter-clockwise start is the far edge of the same sector: a quarter at the bottom-left
    // corner starts at up (0.5 pi) clockwise and at right (0) counter-clockwise. A full circle
    // begins and ends on the same edge, so it is not moved.
    if (!clockwise && sweep < 2 * kPi) start -= sweep;
    return {center, start, sweep};
}

void SetMatrix(int location, const glm::mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

Renderer::~Renderer() {
    Shutdown();
}

bool Renderer::Initialize(const Settings& settings, std::string& error) {
    _settings = settings;
    if (!BuildShaders(error)) return false;
    BuildMeshes();
    std::string textError;
    // A font that fails to load is not an error: only text is left out, and the methods that draw
    // or measure text check _textReady first.
    _textReady = _text.Initialize(settings.fontFile, textError);
    if (!_textReady) Debug::LogWarning(textError + "; texts are not drawn");
    _ready = true;
    return true;
}

// Needs the GL context to be current, so it has to run before the window closes. Clearing _ready
// makes a second call skip the deletions, and emptying the maps keeps dead handles from being
// found again.
void Renderer::Shutdown() {
    // Shaders may exist after a failed Initialize; everything else only once it succeeded.
    _meshShader.Release();
    _skyShader.Release();
    _shadowShader.Release();
    _overlayShader.Release();
    _uiShader.Release();
    _particleShader.Release();
    if (!_ready) return;
    _text.Shutdown();
    for (auto& mesh : _meshes) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
    glDeleteBuffers(1, &_quadVbo);
    glDeleteVertexArrays(1, &_quadVao);
    glDeleteBuffers(1, &_particleVbo);
    glDeleteVertexArrays(1, &_particleVao);
    glDeleteVertexArrays(1, &_screenVao);
    for (auto& [name, texture] : _materialTextures) glDeleteTextures(1, &texture);
    for (auto& [name, sprite] : _spriteTextures) glDeleteTextures(1, &sprite.texture);
    for (auto& [name, target] : _targets) {
        glDeleteFramebuffers(1, &target.fbo);
        glDeleteTextures(1, &target.color);
        glDeleteRenderbuffers(1, &target.depth);
    }
    _materialTextures.clear();
    _spriteTextures.clear();
    _targets.clear();
    _ready = false;
}

bool Renderer::BuildShaders(std::string& error) {
    // The chain stops at the first shader that fails, so no later Build can overwrite error. Those
    // already built are released by Shutdown.
    return _meshShader.Build("mesh", kMeshVertex, kMeshFragment, error) &&
           _skyShader.Build("sky", kScreenVertex, kSkyFragment, error) &&
           _shadowShader.Build("shadow", kShadowVertex, kShadowFragment, error) &&
           _overlayShader.Build("overlay", kOverlayVertex, kOverlayFragment, error) &&
           _uiShader.Build("ui", kUiVertex, kUiFragment, error) &&
           _particleShader.Build("particle", kParticleVertex, kParticleFragment, error);
}

void Renderer::BuildMeshes() {
    for (int i = 0; i < kPrimitiveTypeCount; ++i) {
        const MeshData data = MeshGenerator::Generate(static_cast<PrimitiveType>(i));
        GpuMesh& mesh = _meshes[std::size_t(i)];
        glGenVertexArrays(1, &mesh.vao);
        glBindVertexArray(mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &mesh.ibo);
        // The element buffer binding is recorded in the bound vertex array, so DrawMesh needs to
        // bind only the vertex array. Attribute pointers likewise remember the array buffer bound
        // when they are set, which fixes the order here: vertex array, buffer, then pointers.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        mesh.indexCount = int(data.indices.size());
    }
    // A unit square (0..1) for overlay items and blob shadows.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &_quadVao);
    glBindVertexArray(_quadVao);
    glGenBuffers(1, &_quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // Particle quads, refilled every camera: centre (3), corner (2), size (1), colour (4).
    glGenVertexArrays(1, &_particleVao);
    glBindVertexArray(_particleVao);
    glGenBuffers(1, &_particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    // Ten floats per vertex, 40 bytes; the offsets of 3, 5 and 6 floats must match the order in
    // which DrawParticles fills its vertices.
    constexpr GLsizei kStride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(5 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(6 * sizeof(float)));
    // The full-screen triangle needs no buffers, but core profile needs a bound vertex array.
    glGenVertexArrays(1, &_screenVao);
    glBindVertexArray(0);
}

// Takes tightly packed RGBA rows. The first row lands at v = 0, the bottom in GL, which is why
// sprites are drawn with flipV. Repeat suits tiled material textures; clamping keeps a sprite's
// opposite edges from bleeding into each other.
unsigned Renderer::Upload(const RgbaImage& image, bool repeat) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

unsigned Renderer::MaterialTexture(const std::string& name) {
    auto it = _materialTextures.find(name);
    if (it != _materialTextures.end()) return it->second;
    unsigned texture = 0;
    if (ProceduralTexture::Exists(name)) {
        texture = Upload(ProceduralTexture::Generate(name), true);
    } else {
        Debug::LogWarning("render: unknown texture \"" + name + "\"; drawing the plain colour");
    }
    // An unknown name is stored as 0 as well, so its warning appears once and DrawMesh treats the
    // material as untextured from then on.
    _materialTextures.emplace(name, texture);
    return texture;
}

// Like MaterialTexture, remembers failures as 0 and warns once per name. The size is kept beside
// the handle for DrawUIImage's aspect correction.
unsigned Renderer::SpriteTexture(std::string_view name) {
    auto it = _spriteTextures.find(name);
    if (it != _spriteTextures.end()) return it->second.texture;
    Sprite sprite;
    if (SpriteGenerator::Exists(name)) {
        const RgbaImage image = SpriteGenerator::Generate(name);
        sprite.texture = Upload(image, false);
        sprite.size = {image.width, image.height};
    } else {
        Debug::LogWarning("render: unknown sprite \"" + std::string(name) + "\"; not drawn");
    }
    _spriteTextures.emplace(std::string(name), sprite);
    return sprite.texture;
}

// Returns the framebuffer for a render texture's name, building it on first use and giving it new
// storage when the size changes; the GL handles stay the same, so the colour handle remains valid
// across a resize. Building ends with the default framebuffer bound, so the caller binds the
// target afterwards.
Renderer::Target& Renderer::TargetFor(const RenderTexture& texture) {
    Target& target = _targets[texture.name];
    const int w = std::max(texture.width, 1), h = std::max(texture.height, 1);
    if (target.fbo != 0 && target.width == w && target.height == h) return target;
    if (target.fbo == 0) {
        glGenFramebuffers(1, &target.fbo);
        glGenTextures(1, &target.color);
        glGenRenderbuffers(1, &target.depth);
    }
    target.width = w;
    target.height = h;
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Without this the default minifying filter expects mipmaps, and a texture that has none
    // counts as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::LogError("render: render texture \"" + texture.name + "\" cannot be drawn into");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target;
}

// Returns 0 until a camera has set up a target of that name; callers then skip the item or try a
// sprite.
unsigned Renderer::RenderTextureTexture(std::string_view name) const {
    auto it = _targets.find(name);
    return it == _targets.end() ? 0 : it->second.color;
}

void Renderer::BeginFrame(glm::ivec2 framebufferSize) {
    _framebuffer = framebufferSize;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor box, so a scissor left on from an earlier pass would keep the bars
    // around the view from being cleared to black.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::EndFrame() {
    _text.EndFrame();
    glBindVertexArray(0);
}

// Finds lights, cameras and renderers anew on each call. The lists hold plain pointers, so no
// object in them may be destroyed while the cameras draw.
void Renderer::RenderWorld(World& world, glm::ivec4 viewRect) {
    // The first enabled light of the loaded scenes lights every camera.
    _lightDirection = {0.3f, -1, 0.4f};
    // Without an enabled light these values hold: no diffuse part, and an ambient of 0.6 that
    // shows a downward face at 0.36.
    _lightColor = {0, 0, 0};
    _ambient = {0.6f, 0.6f, 0.6f};
    for (Light* light : world.FindObjectsOfType<Light>()) {
        if (!light->enabled()) continue;
        _lightDirection = glm::normalize(light->transform().forward());
        _lightColor = light->color * light->intensity;
        _ambient = light->ambientColor;
        break;
    }
    _cameras.clear();
    _renderers.clear();
    _particleSystems.clear();
    for (Scene* scene : world.sceneManager().GetLoadedScenes()) {
        for (auto& root : scene->roots()) {
            root->GetComponentsInChildren(_cameras);
            root->GetComponentsInChildren(_renderers);
            root->GetComponentsInChildren(_particleSystems);
        }
    }
    _cameras.erase(std::remove_if(_cameras.begin(), _cameras.end(), [](Camera* c) { return !c->enabled(); }),
                   _cameras.end());
    // Cameras drawing into textures first, so screen cameras (and the overlay) can show this frame's image.
    std::stable_sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
        // A texture camera of depth 5 still comes before a screen camera of depth 0. Within each
        // group lower depth draws first, so higher depth ends up on top, and the stable sort keeps
        // equal depths in the order they were found.
        const bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        if (at != bt) return at;
        return a->depth < b->depth;
    });
    for (Camera* camera : _cameras) RenderCamera(world, *camera, viewRect);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::RenderCamera(World& world, const Camera& camera, glm::ivec4 viewRect) {
    glm::vec4 pixels = camera.pixelRect();
    if (camera.targetTexture) {
        const Target& target = TargetFor(*camera.targetTexture);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // On screen the camera's rectangle is moved by the view's corner, so it lands inside the
        // letterbox. A render texture has its own origin and needs no shift.
        pixels.x += float(viewRect.x);
        pixels.y += float(viewRect.y);
    }
    const glm::ivec4 vp{int(std::lround(pixels.x)), int(std::lround(pixels.y)), int(std::lround(pixels.z)),
                        int(std::lround(pixels.w))};
    if (vp.z <= 0 || vp.w <= 0) return;
    glViewport(vp.x, vp.y, vp.z, vp.w);
    // The viewport does not limit glClear, the scissor does: without it a camera with a small
    // rectangle would clear the whole target.
    glScissor(vp.x, vp.y, vp.z, vp.w);
    glEnable(GL_SCISSOR_TEST);
    // Depth clears have no effect while depth writes are off.
    glDepthMask(GL_TRUE);

    const glm::mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const glm::vec3 eye = camera.transform().position();
    SkyGradient* sky = nullptr;
    // Skybox with no enabled SkyGradient leaves sky null, and the camera falls back to its
    // background colour. The clear runs even with a sky, since depth has to be reset.
    if (camera.clearFlags == Camera::ClearFlags::Skybox) {
        for (SkyGradient* s : world.FindObjectsOfType<SkyGradient>())
            if (s->enabled()) {
                sky = s;
                break;
            }
    }
    switch (camera.clearFlags) {
        case Camera::ClearFlags::Skybox:
        case Camera::ClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.x, camera.backgroundColor.y, camera.backgroundColor.z,
                         camera.backgroundColor.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Nothing:
            break;
    }
    if (sky) DrawSky(*sky, viewProj, eye);

    // Collect what this camera sees (by layer); compounds contribute one draw per part.
    _opaque.clear();
    _transparent.clear();
    _blobs.clear();
    for (const MeshRenderer* r : _renderers) {
        if (!r->enabled()) continue;
        const GameObject& go = r->gameObject();
        // A layer outside 0..31 has no bit in the mask, so such an object is not culled by layer;
        // the range check also keeps the shift valid.
        if (go.layer >= 0 && go.layer < 32 && (camera.cullingMask & (1 << go.layer)) == 0) continue;
        const glm::mat4& model = go.transform().localToWorldMatrix();
        // Part -1 stands for the renderer's own primitive and material. Distance is taken to the
        // matrix's origin, not to the nearest surface, and only the transparent list is sorted by
        // it.
        auto add = [&](int part, const glm::mat4& m, const Material& material) {
            const float distance = glm::length(glm::vec3(m[3]) - eye);
            (material.transparent ? _transparent : _opaque).push_back({r, part, m, distance});
        };
        if (r->parts.empty()) {
            add(-1, model, r->material);
        } else {
            for (std::size_t i = 0; i < r->parts.size(); ++i)
                add(int(i), model * r->parts[i].LocalMatrix(), r->parts[i].material);
        }
        if (r->blobShadow) {
            glm::vec3 center, half;
            r->LocalBounds(center, half);
            const glm::vec3 worldCenter = glm::vec3(model * glm::vec4(center, 1));
            const glm::vec3 scale = go.transform().lossyScale();
            // Half the wider ground extent, enlarged by a tenth plus 0.1: half sizes of 0.5 at
            // scale 2 give 1.1 × 1 + 0.1 = 1.2. Rotation is not considered. A radius set on the
            // renderer is taken as it is, without scale.
            const float radius =
                r->blobShadowRadius > 0
                    ? r->blobShadowRadius
                    : 1.1f * std::max(half.x * std::abs(scale.x), half.z * std::abs(scale.z)) + 0.1f;
            const float bottom = worldCenter.y - half.y * std::abs(scale.y) - _settings.shadowPlaneY;
            // Fades as the object rises above the ground.
            const float strength = 0.45f * std::clamp(1.f - bottom / 4.f, 0.f, 1.f);
            if (strength > 0)
                _blobs.push_back({{worldCenter.x, _settings.shadowPlaneY, worldCenter.z}, radius, strength});
        }
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // Uniforms go to the program in use and stay with it, so what is set here once per camera
    // still holds for the transparent pass.
    _meshShader.Use();
    SetMatrix(_meshShader.Uniform("uViewProj"), viewProj);
    glUniform3fv(_meshShader.Uniform("uLightDirection"), 1, glm::value_ptr(_lightDirection));
    glUniform3fv(_meshShader.Uniform("uLightColor"), 1, glm::value_ptr(_lightColor));
    glUniform3fv(_meshShader.Uniform("uAmbient"), 1, glm::value_ptr(_ambient));
    glUniform1i(_meshShader.Uniform("uTexture"), 0);
    auto drawOne = [&](const Draw& d) {
        const MeshRenderer::Part* part = d.part >= 0 ? &d.renderer->parts[std::size_t(d.part)] : nullptr;
        DrawMesh(part ? part->primitive : d.renderer->primitive, part ? part->material : d.renderer->material,
                 d.model);
    };
    for (const Draw& d : _opaque) drawOne(d);

    glEnable(GL_BLEND);
    // Colour is mixed by alpha, while alpha itself adds up: half-transparent over an opaque pixel
    // gives 0.5 + 1 × 0.5 = 1. With the same factors for both it would be 0.75, and a render
    // texture would turn see-through where something transparent was drawn.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended things are tested against the opaque depth but write none, so they do not hide one
    // another.
    glDepthMask(GL_FALSE);
    DrawBlobShadows(viewProj);

    std::sort(_transparent.begin(), _transparent.end(),
              [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
    _meshShader.Use();
    for (const Draw& d : _transparent) drawOne(d);
    DrawParticles(camera, viewProj);
    // BeginFrame clears depth without setting the mask itself, so writes have to be left on here.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::DrawParticles(const Camera& camera, const glm::mat4& viewProj) {
    const glm::vec3 eye = camera.transform().position();
    _particleDraws.clear();
    for (const ParticleSystem* system : _particleSystems) {
        if (!system->enabled() || system->particleCount() == 0) continue;
        const GameObject& go = system->gameObject();
        if (go.layer >= 0 && go.layer < 32 && (camera.cullingMask & (1 << go.layer)) == 0) continue;
        _particleDraws.push_back({system, glm::length(system->transform().position() - eye)});
    }
    if (_particleDraws.empty()) return;
    // Whole systems back to front; blending within one is order-independent enough for soft discs.
    std::sort(_particleDraws.begin(), _particleDraws.end(),
              [](const ParticleDraw& a, const ParticleDraw& b) { return a.distance > b.distance; });
    _particleVertices.clear();
    // Two triangles with corners from -1 to 1, unlike the 0..1 quad buffer; the shader scales them
    // by half the size, so a particle of size 0.4 spans 0.2 to each side.
    static constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const ParticleDraw& draw : _particleDraws) {
        const glm::mat4 toWorld = draw.system->particleToWorldMatrix();
        for (const Particle& p : draw.system->particles()) {
            const glm::vec3 center = glm::vec3(toWorld * glm::vec4(p.position, 1));
            for (const auto& corner : kCorners) {
                // Each particle becomes six full vertices, 60 floats. Only the centre goes through
                // the system's matrix; the size is passed on unscaled.
                _particleVertices.insert(_particleVertices.end(),
                                         {center.x, center.y, center.z, corner[0], corner[1], p.size,
                                          p.color.x, p.color.y, p.color.z, p.color.w});
            }
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _particleShader.Use();
    SetMatrix(_particleShader.Uniform("uViewProj"), viewProj);
    const glm::vec3 right = camera.transform().right(), up = camera.transform().up();
    glUniform3fv(_particleShader.Uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(_particleShader.Uniform("uUp"), 1, glm::value_ptr(up));
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_particleVertices.size() * sizeof(float)),
                 _particleVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(_particleVertices.size() / 10));
}

void Renderer::DrawSky(const SkyGradient& sky, const glm::mat4& viewProj, glm::vec3 cameraPosition) {
    // The sky neither tests nor writes depth, so whatever is drawn later covers it, however far
    // away. Depth testing and culling stay off afterwards; RenderCamera turns them on again before
    // the meshes.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    _skyShader.Use();
    SetMatrix(_skyShader.Uniform("uInverseViewProj"), glm::inverse(viewProj));
    glUniform3fv(_skyShader.Uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
    glUniform3fv(_skyShader.Uniform("uTop"), 1, glm::value_ptr(sky.topColor));
    glUniform3fv(_skyShader.Uniform("uHorizon"), 1, glm::value_ptr(sky.horizonColor));
    glUniform3fv(_skyShader.Uniform("uBottom"), 1, glm::value_ptr(sky.bottomColor));
    // pow(0, 0) is undefined in GLSL, so the exponent is kept above zero for pixels right at the
    // horizon.
    glUniform1f(_skyShader.Uniform("uExponent"), std::max(sky.exponent, 0.01f));
    glBindVertexArray(_screenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Expects the mesh shader in use with the camera's uniforms set; only the values that vary per
// object are set here.
void Renderer::DrawMesh(PrimitiveType type, const Material& material, const glm::mat4& model) {
    const GpuMesh& mesh = _meshes[std::size_t(type)];
    // The world is left-handed, so outward triangles appear clockwise; a mirrored object flips that.
    const float det = glm::determinant(glm::mat3(model));
    glFrontFace(det < 0 ? GL_CCW : GL_CW);
    // Flat shapes are seen from both sides.
    if (type == PrimitiveType::Quad) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    SetMatrix(_meshShader.Uniform("uModel"), model);
    // Keeps normals perpendicular under uneven scale: with scale (2, 1, 1) the normal (1, 1, 0)
    // becomes (0.5, 1, 0), which still stands square on the stretched surface, where the model
    // matrix itself would give (2, 1, 0).
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(_meshShader.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(_meshShader.Uniform("uColor"), 1, glm::value_ptr(material.color));
    glUniform3fv(_meshShader.Uniform("uEmission"), 1, glm::value_ptr(material.emission));
    glUniform1i(_meshShader.Uniform("uUnlit"), material.unlit ? 1 : 0);
    const unsigned texture = material.texture.empty() ? 0 : MaterialTexture(material.texture);
    glUniform1i(_meshShader.Uniform("uTextured"), texture ? 1 : 0);
    glUniform1f(_meshShader.Uniform("uTextureScale"), material.textureScale);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

void Renderer::DrawBlobShadows(const glm::mat4& viewProj) {
    if (_blobs.empty()) return;
    glDisable(GL_CULL_FACE);
    // Just above the ground, without fighting it for depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    _shadowShader.Use();
    SetMatrix(_shadowShader.Uniform("uViewProj"), viewProj);
    glBindVertexArray(_quadVao);
    const int center = _shadowShader.Uniform("uCenter"), radius = _shadowShader.Uniform("uRadius"),
              strength = _shadowShader.Uniform("uStrength");
    for (const Blob& blob : _blobs) {
        glUniform3fv(center, 1, glm::value_ptr(blob.position));
        glUniform1f(radius, blob.radius);
        glUniform1f(strength, blob.strength);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Expects DrawOverlay to have set the program, the quad's vertex array and texture unit 0. Texture
// 0 means a plain colour; a corner radius of 0 leaves square corners.
void Renderer::DrawQuad2D(glm::vec4 rect, glm::vec4 color, unsigned texture, bool flipV, float cornerRadius,
                          float fill, glm::vec2 viewSize) {
    glUniform4fv(_overlayShader.Uniform("uRect"), 1, glm::value_ptr(rect));
    glUniform2fv(_overlayShader.Uniform("uViewSize"), 1, glm::value_ptr(viewSize));
    glUniform4fv(_overlayShader.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform1i(_overlayShader.Uniform("uTextured"), texture ? 1 : 0);
    glUniform1i(_overlayShader.Uniform("uFlipV"), flipV ? 1 : 0);
    glUniform1f(_overlayShader.Uniform("uRadius"), cornerRadius);
    glUniform1f(_overlayShader.Uniform("uFill"), std::clamp(fill, 0.f, 1.f));
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

// Depth testing is off, so items cover each other in list order. Positions are pixels of the view
// from its bottom-left; the viewport and scissor keep everything inside the letterbox.
void Renderer::DrawOverlay(const OverlayDrawList& list, glm::ivec4 viewRect) {
    if (list.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewRect.x, viewRect.y, viewRect.z, viewRect.w);
    glScissor(viewRect.x, viewRect.y, viewRect.z, viewRect.w);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _overlayShader.Use();
    glUniform1i(_overlayShader.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_quadVao);
    const glm::vec2 viewSize{float(viewRect.z), float(viewRect.w)};
    for (const OverlayDrawList::Item& item : list) {
        switch (item.kind) {
            case OverlayDrawList::Kind::Rect:
                DrawQuad2D(item.rect, item.color, 0, false, item.cornerRadius, item.fill, viewSize);
                break;
            case OverlayDrawList::Kind::Sprite:
                if (unsigned t = SpriteTexture(item.name))
                    DrawQuad2D(item.rect, item.color, t, true, 0, item.fill, viewSize);
                break;
            case OverlayDrawList::Kind::Texture:
                // Render textures have their bottom row first, so they are not flipped, unlike
                // sprites. One not drawn yet is skipped.
                if (unsigned t = RenderTextureTexture(item.name))
                    DrawQuad2D(item.rect, item.color, t, false, 0, item.fill, viewSize);
                break;
            case OverlayDrawList::Kind::Text: {
                if (!_textReady) break;
                const TextRenderer::Glyphs glyphs = _text.Get(item.name, int(std::lround(item.fontSize)));
                if (!glyphs.texture) break;
                float w = float(glyphs.width), h = float(glyphs.height);
                // Long texts shrink to fit the rectangle's width.
                if (w > item.rect.z && w > 0) {
                    h *= item.rect.z / w;
                    w = item.rect.z;
                }
                float x = item.rect.x;
                if (item.align == OverlayDrawList::Align::Center) x += (item.rect.z - w) * 0.5f;
                if (item.align == OverlayDrawList::Align::Right) x += item.rect.z - w;
                const float y = item.rect.y + (item.rect.w - h) * 0.5f;
                DrawQuad2D({std::round(x), std::round(y), w, h}, item.color, glyphs.texture, true, 0, 1,
                           viewSize);
                break;
            }
        }
    }
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

// Gives the same advances that DrawUIText breaks its lines with. The function holds this renderer
// by pointer, so it must not be called after the renderer is gone.
GlyphAdvance Renderer::GlyphMetrics() {
    if (!_textReady) return {};
    return [this](char32_t codepoint, float size) { return _text.Advance(codepoint, size); };
}

// Corners run bottom-left, top-left, top-right, bottom-right. The flip is applied after the uv
// rectangle: with rectangle (0, 0, 1, 0.5) and flipV, v runs from 1 to 0.5, the lower half of a
// picture stored top row first. uViewSize and uFillMode are left as the caller set them.
void Renderer::DrawUIQuad(const glm::vec2 (&corners)[4], glm::vec4 color, unsigned texture, bool flipV,
                          glm::vec4 uvRect) {
    glUniform2fv(_uiShader.Uniform("uCorners"), 4, glm::value_ptr(corners[0]));
    glUniform4fv(_uiShader.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform4fv(_uiShader.Uniform("uUv"), 1, glm::value_ptr(uvRect));
    glUniform1i(_uiShader.Uniform("uTextured"), texture ? 1 : 0);
    glUniform1i(_uiShader.Uniform("uFlipV"), flipV ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

// An Image without a name is a plain coloured quad; one whose sprite is unknown is not drawn at
// all.
void Renderer::DrawUIImage(const UIDrawList& list, const UIDrawItem& item) {
    const std::string_view name = list.Name(item);
    unsigned texture = 0;
    bool flipV = false;
    glm::vec2 corners[4] = {item.corners[0], item.corners[1], item.corners[2], item.corners[3]};
    glm::vec4 uv{0, 0, 1, 1};
    if (item.kind == UIDrawKind::RawImage) {
        // A handle from whoever made the texture, else a camera's render texture (rows bottom-up),
        // else a named sprite.
        texture = item.textureId != 0 ? item.textureId : RenderTextureTexture(name);
        // Checking Exists first matters: SpriteTexture would warn about a render texture that
        // merely has no picture yet and remember the name as unknown.
        if (texture == 0 && !name.empty() && SpriteGenerator::Exists(name)) {
            texture = SpriteTexture(name);
            flipV = true;
        }
        if (texture == 0) return;  // nothing drawn into it yet
        uv = {item.uvRect.x, item.uvRect.y, item.uvRect.width, item.uvRect.height};
    } else if (!name.empty()) {
        texture = SpriteTexture(name);
        if (texture == 0) return;  // unknown sprite, reported once
        flipV = true;
        if (item.preserveAspect) {
            // The lookup cannot miss, since SpriteTexture has just found or stored an entry for
            // this name.
            const glm::ivec2 size = _spriteTextures.find(name)->second.size;
            const glm::vec2 across = corners[3] - corners[0], up = corners[1] - corners[0];
            const float w = glm::length(across), h = glm::length(up);
            if (size.x > 0 && size.y > 0 && w > 0 && h > 0) {
                const float aspect = float(size.x) / float(size.y);
                // Shrinks one side only, around the centre and along the element's own axes, so
                // rotation is kept. A 100 × 100 sprite in a 200 × 100 element has aspect 1 against
                // 2, giving scale (0.5, 1) and a 100 × 100 picture.
                const glm::vec2 scale =
                    w / h > aspect ? glm::vec2(aspect * h / w, 1) : glm::vec2(1, w / (aspect * h));
                const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
                const glm::vec2 halfAcross = across * 0.5f * scale.x, halfUp = up * 0.5f * scale.y;
                corners[0] = centre - halfAcross - halfUp;
                corners[1] = centre - halfAcross + halfUp;
                corners[2] = centre + halfAcross + halfUp;
                corners[3] = centre + halfAcross - halfUp;
            }
        }
    }
    int mode = 0;
    if (item.kind == UIDrawKind::Image && item.imageType == ImageType::Filled) {
        // Nothing is drawn at 0 or less; at 1 or more the mode stays 0 and the whole image is
        // drawn without a cut.
        if (item.fillAmount <= 0) return;
        if (item.fillAmount < 1) {
            switch (item.fillMethod) {
                case FillMethod::Horizontal:
                    mode = 1;
                    break;
                case FillMethod::Vertical:
                    mode = 2;
                    break;
                default:
                    mode = 3;
                    break;
            }
        }
    }
    glUniform1i(_uiShader.Uniform("uFillMode"), mode);
    if (mode != 0) {
        glUniform1f(_uiShader.Uniform("uFillAmount"), item.fillAmount);
        // Origin 1 means from the right for a horizontal fill and from the top for a vertical one;
        // radial fills read the origin in RadialFillFor instead.
        glUniform1i(_uiShader.Uniform("uFillFromEnd"), item.fillOrigin == 1 ? 1 : 0);
        if (mode == 3) {
            const RadialFill radial = RadialFillFor(item.fillMethod, item.fillOrigin, item.fillClockwise);
            glUniform2fv(_uiShader.Uniform("uFillCenter"), 1, glm::value_ptr(radial.center));
            glUniform1f(_uiShader.Uniform("uFillStart"), radial.startAngle);
            glUniform1f(_uiShader.Uniform("uFillSweep"), radial.sweep);
            glUniform1i(_uiShader.Uniform("uFillClockwise"), item.fillClockwise ? 1 : 0);
        }
    }
    DrawUIQuad(corners, item.color, texture, flipV, uv);
    // DrawUIText shares this program and does not set the mode, so a leftover cut would clip the
    // next text.
    if (mode != 0) glUniform1i(_uiShader.Uniform("uFillMode"), 0);
}

void Renderer::DrawUIText(const UIDrawList& list, const UIDrawItem& item) {
    if (!_textReady) return;
    const std::string_view text = list.Name(item);
    const float ppu = item.pixelsPerUnit > 0 ? item.pixelsPerUnit : 1.f;
    const glm::vec2 across = item.corners[3] - item.corners[0], up = item.corners[1] - item.corners[0];
    const float widthPx = glm::length(across), heightPx = glm::length(up);
    if (text.empty() || item.fontSize <= 0 || widthPx <= 0 || heightPx <= 0) return;
    const glm::vec2 ux = across / widthPx, uy = up / heightPx;

    // Break and measure in the element's units, exactly as the UI's layout does, then scale to pixels.
    const GlyphAdvance advance = GlyphMetrics();
    // An element 400 pixels wide at 2 pixels per unit wraps at 200 units; -1 is passed when the
    // text should not wrap.
    const float wrapWidth = item.horizontalOverflow == HorizontalWrapMode::Wrap ? widthPx / ppu : -1.f;
    UITextLayout::Break(text, item.fontSize, wrapWidth, &advance, _lines);
    const float lineHeight = item.fontSize * 1.2f * item.lineSpacing * ppu;
    std::size_t count = _lines.size();
    // Keeps only whole lines. Font size 20 at 2 pixels per unit and spacing 1 gives a line of 48
    // pixels, so 100 pixels hold two. The small addend keeps a line that fits exactly from being
    // lost to rounding.
    if (item.verticalOverflow == VerticalWrapMode::Truncate && lineHeight > 0)
        count =
            std::min(count, std::size_t(std::max(0.f, std::floor((heightPx + 1e-3f * ppu) / lineHeight))));
    if (count == 0) return;

    const int column = int(item.alignment) % 3, row = int(item.alignment) / 3;  // row 0 upper, 2 lower
    const float block = float(count) * lineHeight;
    // Measured upward from the element's lower edge. For the middle row, a 96-pixel block in 100
    // pixels has its top at 98, and the two line centres land at 74 and 26, evenly about 50.
    const float top = row == 0 ? heightPx : row == 1 ? (heightPx + block) * 0.5f : block;
    const int pixelSize = std::max(1, int(std::lround(item.fontSize * ppu)));
    // Screen-aligned text lands on whole pixels, so glyphs stay crisp.
    const bool aligned = std::abs(ux.y) < 1e-4f && std::abs(uy.x) < 1e-4f;
    for (std::size_t i = 0; i < count; ++i) {
        const UITextLayout::Line& line = _lines[i];
        // An empty line draws nothing but still takes its height, because y is computed from i.
        if (line.end <= line.begin) continue;
        const TextRenderer::Glyphs glyphs =
            _text.Get(text.substr(line.begin, line.end - line.begin), pixelSize);
        if (!glyphs.texture) continue;
        const float w = float(glyphs.width), h = float(glyphs.height);
        const float x = column == 0 ? 0.f : column == 1 ? (widthPx - w) * 0.5f : widthPx - w;
        const float y = top - (float(i) + 0.5f) * lineHeight - h * 0.5f;
        glm::vec2 origin = item.corners[0] + ux * x + uy * y;
        if (aligned) origin = glm::round(origin);
        const glm::vec2 corners[4] = {origin, origin + uy * h, origin + ux * w + uy * h, origin + ux * w};
        DrawUIQuad(corners, item.color, glyphs.texture, true);
    }
}

void Renderer::DrawUI(const UIDrawList& list, glm::ivec4 viewRect) {
    if (list.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewRect.x, viewRect.y, viewRect.z, viewRect.w);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _uiShader.Use();
    glUniform1i(_uiShader.Uniform("uTexture"), 0);
    glUniform1i(_uiShader.Uniform("uFillMode"), 0);
    const glm::vec2 viewSize{float(viewRect.z), float(viewRect.w)};
    glUniform2fv(_uiShader.Uniform("uViewSize"), 1, glm::value_ptr(viewSize));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_quadVao);
    for (const UIDrawItem& item : list.items()) {
        // A world-space canvas the UI could not project has no screen corners: nothing to draw.
        if (item.worldSpace && item.corners[0] == item.corners[2]) continue;
        // The view limits the clip too, so no item reaches the bars.
        const Rect clip = Rect::Intersect(item.clip, Rect{0, 0, viewSize.x, viewSize.y});
        if (clip.width <= 0 || clip.height <= 0) continue;
        // Rounded outwards so partly covered pixels stay: a clip from 10.4 to 30.6 becomes 10 to
        // 31, 21 pixels wide.
        const int x0 = int(std::floor(clip.x)), y0 = int(std::floor(clip.y));
        const int x1 = int(std::ceil(clip.xMax())), y1 = int(std::ceil(clip.yMax()));
        glScissor(viewRect.x + x0, viewRect.y + y0, x1 - x0, y1 - y0);
        if (item.kind == UIDrawKind::Text) {
            DrawUIText(list, item);
        } else {
            DrawUIImage(list, item);
        }
    }
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

// Reads from the window's framebuffer, so call it after drawing and before the swap, while the
// back buffer still holds the frame. An empty rectangle yields an image without pixels.
RgbaImage Renderer::ReadPixels(glm::ivec4 rect) const {
    RgbaImage image;
    if (rect.z <= 0 || rect.w <= 0) return image;
    image.width = rect.z;
    image.height = rect.w;
    image.pixels.resize(std::size_t(rect.z) * std::size_t(rect.w) * 4);
    std::vector<std::uint8_t> bottomUp(image.pixels.size());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(rect.x, rect.y, rect.z, rect.w, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = std::size_t(rect.z) * 4;
    // GL returns the bottom row first, so the rows are copied in reverse to put the top one first.
    // With three rows, output row 0 comes from source row 2.
    for (int y = 0; y < rect.w; ++y)
        std::copy_n(bottomUp.data() + std::size_t(rect.w - 1 - y) * row, row,
                    image.pixels.data() + std::size_t(y) * row);
    // The image is the frame as seen: fully opaque.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

}  // namespace engine
