#include "app/DemoScenes.h"

#include "app/DemoHud.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkyGradient.h"

namespace primal {
namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::PrimitiveType;

Material Colored(glm::vec3 rgb, const char* texture = "", float textureScale = 1) {
    Material m;
    m.color = {rgb, 1};
    m.texture = texture;
    m.textureScale = textureScale;
    return m;
}

MeshRenderer& Prop(engine::Scene& scene, const char* name, PrimitiveType type, glm::vec3 position,
                   glm::vec3 scale, Material material, glm::vec3 euler = {0, 0, 0}) {
    auto& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(scale);
    go.transform().SetEulerAngles(euler);
    auto& renderer = go.AddComponent<MeshRenderer>();
    renderer.primitive = type;
    renderer.material = std::move(material);
    renderer.blobShadow = type != PrimitiveType::Plane;
    return renderer;
}

void AddSkyAndSun(engine::Scene& scene) {
    scene.CreateGameObject("Sky").AddComponent<engine::SkyGradient>();
    auto& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<engine::Light>();
}

engine::Camera& AddCamera(engine::Scene& scene, glm::vec3 position, glm::vec3 lookAt) {
    auto& go = scene.CreateGameObject("Main Camera");
    go.tag = "MainCamera";
    go.transform().SetPosition(position);
    go.transform().LookAt(lookAt);
    return go.AddComponent<engine::Camera>();
}

void BuildDemo(engine::Scene& scene) {
    AddSkyAndSun(scene);
    AddCamera(scene, {0, 3.2f, -7.5f}, {0, 0.9f, 0});
    Prop(scene, "Ground", PrimitiveType::Plane, {0, 0, 0}, {4, 1, 4}, Colored({1, 1, 1}, "grass", 10));
    Prop(scene, "Red Cube", PrimitiveType::Box, {0, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, Colored({0.9f, 0.1f, 0.1f}),
         {0, 30, 0});
    Prop(scene, "Blue Sphere", PrimitiveType::Sphere, {-2.2f, 0.5f, 0.8f}, {1, 1, 1},
         Colored({0.2f, 0.4f, 1}));
    Prop(scene, "Yellow Capsule", PrimitiveType::Capsule, {2.2f, 0.75f, 0.6f}, {0.75f, 0.75f, 0.75f},
         Colored({1, 0.85f, 0.2f}, "stripes", 2));
    Prop(scene, "Green Cylinder", PrimitiveType::Cylinder, {-1.8f, 0.6f, 3.5f}, {0.8f, 0.6f, 0.8f},
         Colored({0.25f, 0.75f, 0.35f}, "noise"));
    Prop(scene, "Orange Cone", PrimitiveType::Cone, {1.8f, 0.6f, 3.4f}, {1.1f, 1.2f, 1.1f},
         Colored({1, 0.55f, 0.15f}));
    Prop(scene, "Crate", PrimitiveType::Box, {3.4f, 0.4f, -1.5f}, {0.8f, 0.8f, 0.8f},
         Colored({0.75f, 0.55f, 0.35f}, "checker", 2), {0, -20, 0});

    // A raptor-like creature built from primitives, as enemies will be until real models exist.
    auto& raptor = scene.CreateGameObject("Raptor");
    raptor.transform().SetPosition({0, 0, 6});
    raptor.transform().SetEulerAngles({0, 200, 0});
    auto& body = raptor.AddComponent<MeshRenderer>();
    const Material skin = Colored({0.45f, 0.6f, 0.3f}, "noise", 2);
    const Material dark = Colored({0.3f, 0.4f, 0.2f});
    body.AddPart(PrimitiveType::Capsule, skin, {0, 1.4f, 0}, {0.8f, 0.7f, 0.8f}, {90, 0, 0});
    body.AddPart(PrimitiveType::Box, skin, {0, 2.0f, 1.1f}, {0.55f, 0.5f, 0.8f}, {-10, 0, 0});
    body.AddPart(PrimitiveType::Cone, dark, {0, 1.45f, -1.5f}, {0.45f, 1.6f, 0.45f}, {-95, 0, 0});
    body.AddPart(PrimitiveType::Cylinder, dark, {-0.3f, 0.55f, 0.1f}, {0.22f, 0.55f, 0.22f});
    body.AddPart(PrimitiveType::Cylinder, dark, {0.3f, 0.55f, 0.1f}, {0.22f, 0.55f, 0.22f});
    Material eye = Colored({1, 0.9f, 0.2f});
    eye.emission = {0.8f, 0.6f, 0};
    body.AddPart(PrimitiveType::Sphere, eye, {-0.2f, 2.15f, 1.45f}, {0.12f, 0.12f, 0.12f});
    body.AddPart(PrimitiveType::Sphere, eye, {0.2f, 2.15f, 1.45f}, {0.12f, 0.12f, 0.12f});
    body.blobShadow = true;

    auto& hud = scene.CreateGameObject("Demo HUD").AddComponent<DemoHud>();
    hud.AddRect({0.03f, 0.925f, 0.3f, 0.05f}, {0, 0, 0, 0.45f}, 0.025f);
    hud.AddSprite("coin", {0.04f, 0.93f, 0.08f, 0.04f});
    hud.AddText("1250", {0.12f, 0.925f, 0.2f, 0.05f}, 0.03f);
    hud.AddRect({0.67f, 0.925f, 0.3f, 0.05f}, {0, 0, 0, 0.45f}, 0.025f);
    hud.AddSprite("star", {0.68f, 0.93f, 0.08f, 0.04f});
    hud.AddText("36", {0.76f, 0.925f, 0.2f, 0.05f}, 0.03f);
    hud.AddText("关卡 1", {0.3f, 0.86f, 0.4f, 0.06f}, 0.04f, {1, 1, 1, 1});
    for (int i = 0; i < 3; ++i) hud.AddSprite("heart", {0.06f + 0.07f * float(i), 0.87f, 0.06f, 0.03f});
    hud.AddRect({0.2f, 0.82f, 0.6f, 0.015f}, {0, 0, 0, 0.5f}, 0.0075f);
    hud.AddRect({0.2f, 0.82f, 0.38f, 0.015f}, {0.3f, 0.9f, 0.3f, 1}, 0.0075f);
    hud.AddSprite("crosshair", {0.45f, 0.6f, 0.1f, 0.05f}, {1, 1, 1, 0.9f});
    hud.AddSprite("hand", {0.55f, 0.2f, 0.12f, 0.06f});
    hud.AddText("按住射击", {0.25f, 0.14f, 0.5f, 0.05f}, 0.032f);
    hud.AddRect({0.3f, 0.04f, 0.4f, 0.07f}, {0.15f, 0.65f, 0.95f, 1}, 0.035f);
    hud.AddText("免费", {0.3f, 0.04f, 0.4f, 0.07f}, 0.04f);
    hud.AddSprite("arrow_left", {0.1f, 0.05f, 0.1f, 0.05f});
    hud.AddSprite("arrow_right", {0.8f, 0.05f, 0.1f, 0.05f});
    hud.AddSprite("lock", {0.86f, 0.84f, 0.08f, 0.04f});
}

// A red cube filling the middle of the view in front of the sky, a dark panel with "关卡" near the top,
// and in the bottom-left corner the image of a second camera (a green ball on yellow) drawn into a
// render texture: the render test samples all three.
void BuildTestCube(engine::Scene& scene) {
    AddSkyAndSun(scene);
    AddCamera(scene, {0, 0, -5}, {0, 0, 0});
    Prop(scene, "Red Cube", PrimitiveType::Box, {0, 0, 0}, {1.5f, 1.5f, 1.5f}, Colored({1, 0, 0}),
         {10, 25, 0});

    Prop(scene, "Green Ball", PrimitiveType::Sphere, {100, 0, 0}, {1, 1, 1}, Colored({0, 1, 0}));
    auto& inset = scene.CreateGameObject("Inset Camera");
    inset.transform().SetPosition({100, 0, -3});
    auto& insetCamera = inset.AddComponent<engine::Camera>();
    insetCamera.clearFlags = engine::Camera::ClearFlags::SolidColor;
    insetCamera.backgroundColor = {1, 1, 0, 1};
    insetCamera.targetTexture =
        std::make_shared<engine::RenderTexture>(engine::RenderTexture{"inset", 128, 128});

    auto& hud = scene.CreateGameObject("Test HUD").AddComponent<DemoHud>();
    hud.AddRect({0.25f, 0.8f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.1f, 1}, 0);
    hud.AddText("关卡", {0.25f, 0.8f, 0.5f, 0.1f}, 0.06f);
    // Square in pixels: 0.3 of the width, as tall.
    DemoHud::Element& image = hud.AddSprite("inset", {0.02f, 0.02f, 0.3f, 0.3f * 540.f / 1170.f});
    image.kind = engine::OverlayDrawList::Kind::Texture;
}

void BuildEmpty(engine::Scene& scene) {
    AddCamera(scene, {0, 1, -5}, {0, 0, 0});
}

}  // namespace

void DemoScenes::Register(engine::SceneManager& scenes) {
    scenes.RegisterScene(kDefaultScene, BuildDemo);
    scenes.RegisterScene("test_cube", BuildTestCube);
    scenes.RegisterScene("test_empty", BuildEmpty);
}

}  // namespace primal
