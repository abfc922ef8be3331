/*
 * Builds three scenes in code: a showcase of primitives, particles and HUD, a fixed picture for
 * render tests, and one with nothing but a camera. Register hands the builder functions to the
 * scene manager under their names, and each builder fills the scene it is given. Small helpers
 * create the objects that recur, such as props, cameras and canvas elements. The numbers in the
 * test scene depend on one another and on the logical 540 × 1170 view, so they should be changed
 * together.
 */
#include "app/DemoScenes.h"

#include "app/DemoHud.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkyGradient.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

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
    // Planes serve as ground here, so they get no blob shadow; other shapes do.
    renderer.blobShadow = type != PrimitiveType::Plane;
    return renderer;
}

void AddSkyAndSun(engine::Scene& scene) {
    scene.CreateGameObject("Sky").AddComponent<engine::SkyGradient>();
    auto& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<engine::Light>();
}

// A screen canvas laid out for the logical 540 × 1170 view and scaled with the screen's width.
engine::GameObject& AddCanvas(engine::Scene& scene) {
    auto& go = scene.CreateGameObject("Canvas");
    go.AddComponent<engine::Canvas>();
    auto& scaler = go.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {540, 1170};
    // Zero matches the width alone: a screen 1080 pixels wide scales the canvas by 2, whatever its
    // height.
    scaler.matchWidthOrHeight = 0;
    return go;
}

// A UI element covering the parent's share anchorMin..anchorMax, plus sizeDelta canvas units.
engine::GameObject& AddElement(engine::GameObject& parent, const char* name, glm::vec2 anchorMin,
                               glm::vec2 anchorMax, glm::vec2 sizeDelta = {0, 0},
                               glm::vec2 pivot = {0.5f, 0.5f}) {
    auto& go = parent.world().CreateGameObject(name, &parent.transform());
    auto& rect = engine::RectTransform::Ensure(go);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    // Where both anchors are the same point, the parent's share is zero and sizeDelta is the whole
    // size. Where they are apart, zero leaves exactly the share between them.
    rect.SetSizeDelta(sizeDelta);
    rect.SetAnchoredPosition({0, 0});
    return go;
}

engine::Camera& AddCamera(engine::Scene& scene, glm::vec3 position, glm::vec3 lookAt) {
    auto& go = scene.CreateGameObject("Main Camera");
    // The tag sets this camera apart from an extra one, such as the test scene's inset camera,
    // which gets none.
    go.tag = "MainCamera";
    go.transform().SetPosition(position);
    // Comes after the position, because the direction is worked out from where the camera stands.
    go.transform().LookAt(lookAt);
    return go.AddComponent<engine::Camera>();
}

void BuildDemo(engine::Scene& scene) {
    AddSkyAndSun(scene);
    AddCamera(scene, {0, 3.2f, -7.5f}, {0, 0.9f, 0});
    Prop(scene, "Ground", PrimitiveType::Plane, {0, 0, 0}, {4, 1, 4}, Colored({1, 1, 1}, "grass", 10));
    // The heights set the props on the ground at y 0. Box, sphere and cone are centred at half
    // their y scale (1.2 gives 0.6), capsule and cylinder at their full y scale (0.75 gives 0.75),
    // so a new scale needs a new height.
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
    // One renderer holds all the parts, placed relative to the raptor's origin at ground level, so
    // moving or turning the object carries the whole creature along.
    auto& body = raptor.AddComponent<MeshRenderer>();
    const Material skin = Colored({0.45f, 0.6f, 0.3f}, "noise", 2);
    const Material dark = Colored({0.3f, 0.4f, 0.2f});
    // Turned 90 degrees about x, the upright capsule lies along z and forms the trunk.
    body.AddPart(PrimitiveType::Capsule, skin, {0, 1.4f, 0}, {0.8f, 0.7f, 0.8f}, {90, 0, 0});
    body.AddPart(PrimitiveType::Box, skin, {0, 2.0f, 1.1f}, {0.55f, 0.5f, 0.8f}, {-10, 0, 0});
    body.AddPart(PrimitiveType::Cone, dark, {0, 1.45f, -1.5f}, {0.45f, 1.6f, 0.45f}, {-95, 0, 0});
    // The legs mirror each other at x -0.3 and 0.3. As with the props, a y scale of 0.55 needs a
    // centre at 0.55 for the feet to touch the ground.
    body.AddPart(PrimitiveType::Cylinder, dark, {-0.3f, 0.55f, 0.1f}, {0.22f, 0.55f, 0.22f});
    body.AddPart(PrimitiveType::Cylinder, dark, {0.3f, 0.55f, 0.1f}, {0.22f, 0.55f, 0.22f});
    Material eye = Colored({1, 0.9f, 0.2f});
    eye.emission = {0.8f, 0.6f, 0};
    body.AddPart(PrimitiveType::Sphere, eye, {-0.2f, 2.15f, 1.45f}, {0.12f, 0.12f, 0.12f});
    body.AddPart(PrimitiveType::Sphere, eye, {0.2f, 2.15f, 1.45f}, {0.12f, 0.12f, 0.12f});
    // Set here because the raptor is not made through Prop, which would decide it.
    body.blobShadow = true;

    // Sparks rising off the cone's tip, as hit effects will look until real ones exist.
    auto& sparksGo = scene.CreateGameObject("Sparks");
    // The cone is centred at y 0.6 and is 1.2 high, so its tip is at 1.2, just below this point.
    sparksGo.transform().SetPosition({1.8f, 1.25f, 3.4f});
    // Turns the emission direction from forward to straight up.
    sparksGo.transform().SetEulerAngles({-90, 0, 0});
    auto& sparks = sparksGo.AddComponent<engine::ParticleSystem>();
    sparks.startLifetime = {0.8f, 1.4f};
    sparks.startSpeed = {0.6f, 1.4f};
    sparks.startSize = {0.08f, 0.16f};
    sparks.startColor = {{1, 0.85f, 0.3f, 1}, {1, 0.45f, 0.1f, 1}};
    sparks.gravityModifier = 0.1f;
    sparks.emissionRate = 24;
    sparks.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    sparks.shape.angle = 20;
    sparks.shape.radius = 0.2f;
    // Ample room: 24 sparks a second living at most 1.4 s make about 34 at a time.
    sparks.maxParticles = 200;
    // Only alpha changes, so each spark keeps its start colour while it fades out.
    sparks.colorOverLifetime = engine::LifetimeCurve<glm::vec4>::Linear({1, 1, 1, 1}, {1, 1, 1, 0});

    auto& hud = scene.CreateGameObject("Demo HUD").AddComponent<DemoHud>();
    // Elements are passed on in the order they are added, so each box comes before the icon and
    // text on it. A radius of 0.025 is half the height of 0.05, which rounds the ends fully.
    hud.AddRect({0.03f, 0.925f, 0.3f, 0.05f}, {0, 0, 0, 0.45f}, 0.025f);
    // Width and height are shares of different sides: 0.08 × 0.04 comes to about 43 × 47 pixels on
    // a 540 × 1170 view, nearly square.
    hud.AddSprite("coin", {0.04f, 0.93f, 0.08f, 0.04f});
    hud.AddText("1250", {0.12f, 0.925f, 0.2f, 0.05f}, 0.03f);
    hud.AddRect({0.67f, 0.925f, 0.3f, 0.05f}, {0, 0, 0, 0.45f}, 0.025f);
    hud.AddSprite("star", {0.68f, 0.93f, 0.08f, 0.04f});
    hud.AddText("36", {0.76f, 0.925f, 0.2f, 0.05f}, 0.03f);
    hud.AddText("关卡 1", {0.3f, 0.86f, 0.4f, 0.06f}, 0.04f, {1, 1, 1, 1});
    // The hearts start at 0.06, 0.13 and 0.2; the last ends at 0.26, clear of the label that
    // begins at 0.3.
    for (int i = 0; i < 3; ++i) hud.AddSprite("heart", {0.06f + 0.07f * float(i), 0.87f, 0.06f, 0.03f});
    hud.AddRect({0.2f, 0.82f, 0.6f, 0.015f}, {0, 0, 0, 0.5f}, 0.0075f);
    // Shares its left edge with the dark track; 0.38 of 0.6 shows it about 63 percent full.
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

// A red cube filling the middle of the view in front of the sky, magenta particles up to its right, and
// UI toolkit elements: a dark panel with "关卡" near the top, a half-filled green bar above it, a coin in
// the bottom-right corner and in the bottom-left corner the image of a second camera (a green ball on
// yellow) drawn into a render texture. The render test samples them all.
void BuildTestCube(engine::Scene& scene) {
    AddSkyAndSun(scene);
    AddCamera(scene, {0, 0, -5}, {0, 0, 0});
    Prop(scene, "Red Cube", PrimitiveType::Box, {0, 0, 0}, {1.5f, 1.5f, 1.5f}, Colored({1, 0, 0}),
         {10, 25, 0});

    // Screen point (0.85, 0.72) of the view at 3 units from the camera.
    auto& puffGo = scene.CreateGameObject("Puff");
    // The camera is at z -5, so z -2 is 3 units away. The offsets agree with a 60 degree vertical
    // view at 540 × 1170: half the height there is 1.73, and 0.44 of it is 0.76; half the width is
    // 0.8, and 0.7 of it is 0.56.
    puffGo.transform().SetPosition({0.56f, 0.76f, -2});
    auto& puff = puffGo.AddComponent<engine::ParticleSystem>();
    // One burst without looping, no speed, a lifetime of 100 s and a fixed seed keep the puff in
    // place, so the picture does not depend on which early frame is sampled.
    puff.looping = false;
    puff.startLifetime = {100, 100};
    puff.startSpeed = {0, 0};
    puff.startSize = {0.3f, 0.3f};
    puff.startColor = {{1, 0, 1, 1}, {1, 0, 1, 1}};
    puff.emissionRate = 0;
    puff.bursts.push_back({0, 5, 1, 0.01f});
    puff.shape.type = engine::ParticleShape::Type::Sphere;
    puff.shape.radius = 0.001f;
    puff.randomSeed = 1;

    // Placed 100 units to the side, outside the main camera's view; the inset camera stands 3
    // units in front of it.
    Prop(scene, "Green Ball", PrimitiveType::Sphere, {100, 0, 0}, {1, 1, 1}, Colored({0, 1, 0}));
    auto& inset = scene.CreateGameObject("Inset Camera");
    inset.transform().SetPosition({100, 0, -3});
    auto& insetCamera = inset.AddComponent<engine::Camera>();
    // A plain yellow background instead of the sky gives the test a known colour around the ball.
    insetCamera.clearFlags = engine::Camera::ClearFlags::SolidColor;
    insetCamera.backgroundColor = {1, 1, 0, 1};
    // The name must match the RawImage's texture below, which is how the picture gets onto the
    // canvas.
    insetCamera.targetTexture =
        std::make_shared<engine::RenderTexture>(engine::RenderTexture{"inset", 128, 128});

    auto& canvas = AddCanvas(scene);
    auto& panel = AddElement(canvas, "Panel", {0.25f, 0.8f}, {0.75f, 0.9f});
    panel.AddComponent<engine::Image>().color = {0.1f, 0.1f, 0.1f, 1};
    auto& title = AddElement(panel, "Title", {0, 0}, {1, 1}).AddComponent<engine::Text>();
    title.SetText("关卡");
    // The panel takes a tenth of the height, 117 units in the logical view, so text of size 70
    // fits.
    title.fontSize = 70;
    title.alignment = engine::TextAnchor::MiddleCenter;
    auto& bar = AddElement(canvas, "Bar", {0.05f, 0.93f}, {0.45f, 0.97f}).AddComponent<engine::Image>();
    bar.color = {0, 1, 0, 1};
    bar.type = engine::ImageType::Filled;
    bar.fillMethod = engine::FillMethod::Horizontal;
    // The bar runs from 0.05 to 0.45 of the width, so filled and empty parts meet at 0.25.
    bar.SetFillAmount(0.5f);
    // Squares in pixels: the canvas scales both axes by the screen's width.
    AddElement(canvas, "Coin", {0.7f, 0.02f}, {0.7f, 0.02f}, {120, 120}, {0, 0})
        .AddComponent<engine::Image>()
        .sprite = "coin";
    // The size is 162 units each way, 0.3 of the canvas width, and square like the 128 × 128
    // texture. Pivot zero puts the bottom-left corner on the anchor.
    AddElement(canvas, "Inset", {0.02f, 0.02f}, {0.02f, 0.02f}, {0.3f * 540, 0.3f * 540}, {0, 0})
        .AddComponent<engine::RawImage>()
        .texture = "inset";
}

// Has no sky, light or props, so a test sees just what the engine draws by itself.
void BuildEmpty(engine::Scene& scene) {
    AddCamera(scene, {0, 1, -5}, {0, 0, 0});
}

}  // namespace

void DemoScenes::Register(engine::SceneManager& scenes) {
    // Uses the header's constant, so the registered name and the default scene's name stay the
    // same.
    scenes.RegisterScene(kDefaultScene, BuildDemo);
    scenes.RegisterScene("test_cube", BuildTestCube);
    scenes.RegisterScene("test_empty", BuildEmpty);
}

}  // namespace primal
