/*
 * Binds the fields of the graphics components to the key names used in content files. Each
 * Describe pairs a key with a member pointer, and RegisterGraphicsTypes adds the components to the
 * registry. The keys are separate strings, so renaming a member leaves its key as it was.
 */
#include "engine/graphics/GraphicsTypes.h"

#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkyGradient.h"
#include "engine/serial/TypeRegistry.h"

// Colours without alpha (glm::vec3) are written [r, g, b], 0–1.
namespace engine {

void Material::Describe(Fields& f) {
    // This colour carries alpha, so it goes through Color, while the glm::vec3 emission uses
    // Field.
    f.Color("color", &Material::color);
    f.Field("emission", &Material::emission);
    f.Field("transparent", &Material::transparent);
    f.Field("texture", &Material::texture);
    f.Field("textureScale", &Material::textureScale).Range(0, 1e6);
    f.Field("unlit", &Material::unlit);
}

void MeshRenderer::Part::Describe(Fields& f) {
    f.Field("primitive", &Part::primitive);
    f.Field("localPosition", &Part::localPosition);
    f.Field("localRotation", &Part::localRotation);
    f.Field("localScale", &Part::localScale);
    f.Field("material", &Part::material);
}

// Material and Part have their own Describe because they appear here as nested values.
void MeshRenderer::Describe(Fields& f) {
    f.Field("primitive", &MeshRenderer::primitive);
    f.Field("material", &MeshRenderer::material);
    f.Field("parts", &MeshRenderer::parts);
    f.Field("blobShadow", &MeshRenderer::blobShadow);
    f.Field("blobShadowRadius", &MeshRenderer::blobShadowRadius).Range(0, 1e6);
}

void Light::Describe(Fields& f) {
    // "type" names the component in content.
    f.Field("lightType", &Light::type);
    f.Field("color", &Light::color);
    f.Field("intensity", &Light::intensity).Range(0, 1e6);
    f.Field("ambientColor", &Light::ambientColor);
}

void SkyGradient::Describe(Fields& f) {
    f.Field("topColor", &SkyGradient::topColor);
    f.Field("horizonColor", &SkyGradient::horizonColor);
    f.Field("bottomColor", &SkyGradient::bottomColor);
    f.Field("exponent", &SkyGradient::exponent).Range(0, 1e3);
}

// Material and Part are not added themselves; they are described as values held by MeshRenderer.
void RegisterGraphicsTypes(TypeRegistry& registry) {
    registry.Add<MeshRenderer>();
    registry.Add<Light>();
    registry.Add<SkyGradient>();
}

}  // namespace engine
