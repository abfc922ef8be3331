#include "engine/render/Renderer.h"

#include <epoxy/gl.h>
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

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

const char* kScreenVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle covering the view.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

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
    _textReady = _text.Initialize(settings.fontFile, textError);
    if (!_textReady) Debug::LogWarning(textError + "; texts are not drawn");
    _ready = true;
    return true;
}

void Renderer::Shutdown() {
    // Shaders may exist after a failed Initialize; everything else only once it succeeded.
    _meshShader.Release();
    _skyShader.Release();
    _shadowShader.Release();
    _overlayShader.Release();
    if (!_ready) return;
    _text.Shutdown();
    for (auto& mesh : _meshes) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
    glDeleteBuffers(1, &_quadVbo);
    glDeleteVertexArrays(1, &_quadVao);
    glDeleteVertexArrays(1, &_screenVao);
    for (auto& [name, texture] : _materialTextures) glDeleteTextures(1, &texture);
    for (auto& [name, texture] : _spriteTextures) glDeleteTextures(1, &texture);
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
    return _meshShader.Build("mesh", kMeshVertex, kMeshFragment, error) &&
           _skyShader.Build("sky", kScreenVertex, kSkyFragment, error) &&
           _shadowShader.Build("shadow", kShadowVertex, kShadowFragment, error) &&
           _overlayShader.Build("overlay", kOverlayVertex, kOverlayFragment, error);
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
    // The full-screen triangle needs no buffers, but core profile needs a bound vertex array.
    glGenVertexArrays(1, &_screenVao);
    glBindVertexArray(0);
}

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
    _materialTextures.emplace(name, texture);
    return texture;
}

unsigned Renderer::SpriteTexture(const std::string& name) {
    auto it = _spriteTextures.find(name);
    if (it != _spriteTextures.end()) return it->second;
    unsigned texture = 0;
    if (SpriteGenerator::Exists(name)) {
        texture = Upload(SpriteGenerator::Generate(name), false);
    } else {
        Debug::LogWarning("render: unknown sprite \"" + name + "\"; not drawn");
    }
    _spriteTextures.emplace(name, texture);
    return texture;
}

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

unsigned Renderer::RenderTextureTexture(std::string_view name) const {
    auto it = _targets.find(std::string(name));
    return it == _targets.end() ? 0 : it->second.color;
}

void Renderer::BeginFrame(glm::ivec2 framebufferSize) {
    _framebuffer = framebufferSize;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::EndFrame() {
    _text.EndFrame();
    glBindVertexArray(0);
}

void Renderer::RenderWorld(World& world, glm::ivec4 viewRect) {
    // The first enabled light of the loaded scenes lights every camera.
    _lightDirection = {0.3f, -1, 0.4f};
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
    for (Scene* scene : world.sceneManager().GetLoadedScenes()) {
        for (auto& root : scene->roots()) {
            root->GetComponentsInChildren(_cameras);
            root->GetComponentsInChildren(_renderers);
        }
    }
    _cameras.erase(std::remove_if(_cameras.begin(), _cameras.end(), [](Camera* c) { return !c->enabled(); }),
                   _cameras.end());
    // Cameras drawing into textures first, so screen cameras (and the overlay) can show this frame's image.
    std::stable_sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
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
        pixels.x += float(viewRect.x);
        pixels.y += float(viewRect.y);
    }
    const glm::ivec4 vp{int(std::lround(pixels.x)), int(std::lround(pixels.y)), int(std::lround(pixels.z)),
                        int(std::lround(pixels.w))};
    if (vp.z <= 0 || vp.w <= 0) return;
    glViewport(vp.x, vp.y, vp.z, vp.w);
    glScissor(vp.x, vp.y, vp.z, vp.w);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    const glm::mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const glm::vec3 eye = camera.transform().position();
    SkyGradient* sky = nullptr;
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
        if (go.layer >= 0 && go.layer < 32 && (camera.cullingMask & (1 << go.layer)) == 0) continue;
        const glm::mat4& model = go.transform().localToWorldMatrix();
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
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBlobShadows(viewProj);

    std::sort(_transparent.begin(), _transparent.end(),
              [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
    _meshShader.Use();
    for (const Draw& d : _transparent) drawOne(d);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::DrawSky(const SkyGradient& sky, const glm::mat4& viewProj, glm::vec3 cameraPosition) {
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
    glUniform1f(_skyShader.Uniform("uExponent"), std::max(sky.exponent, 0.01f));
    glBindVertexArray(_screenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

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
    for (int y = 0; y < rect.w; ++y)
        std::copy_n(bottomUp.data() + std::size_t(rect.w - 1 - y) * row, row,
                    image.pixels.data() + std::size_t(y) * row);
    // The image is the frame as seen: fully opaque.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

}  // namespace engine
