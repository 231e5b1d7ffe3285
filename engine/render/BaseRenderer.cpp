/*
 * Lists every renderer from construction to destruction and settles which material each one uses.
 * The ownership flag decides whether material() has to clone first; drawing takes the set material
 * or the default and never clones. World bounds come from the same per-view geometry that
 * subclasses supply for drawing.
 */
#include "engine/render/BaseRenderer.h"

#include "engine/render/InstanceList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFieldCodecs.h"

namespace eng {

BaseRenderer::BaseRenderer() { InstanceList<BaseRenderer>::Add(this); }

BaseRenderer::~BaseRenderer() { InstanceList<BaseRenderer>::Remove(this); }

const std::vector<BaseRenderer*>& BaseRenderer::all() { return InstanceList<BaseRenderer>::all(); }

void BaseRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    // Clearing the flag makes the next material() clone again, even if this renderer had its own
    // copy before.
    isOwnMaterial_ = false;
}

const std::shared_ptr<Material>& BaseRenderer::material() {
    if (!isOwnMaterial_) {
        // The conditional yields a temporary pointer, which this reference keeps alive until the
        // clone is named.
        const std::shared_ptr<Material>& source = material_ ? material_ : DefaultMaterial();
        auto copy = source->Clone();
        copy->name = source->name.empty() ? std::string("Instance") : source->name + " (Instance)";
        material_ = std::move(copy);
        isOwnMaterial_ = true;
    }
    return material_;
}

void BaseRenderer::SetMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    // Null leaves the flag clear, so a later material() clones the default instead of returning
    // null.
    isOwnMaterial_ = material_ != nullptr;
}

const Material* BaseRenderer::materialToDraw() const {
    if (material_) return material_.get();
    // The defaults live as long as the program: the pointer stays good.
    return DefaultMaterial().get();
}

Bounds BaseRenderer::worldBounds(const ViewPoint& view) {
    DrawData data;
    if (!GetDrawData(view, data) || !data.mesh) return Bounds{transform()->position(), glm::vec3(0.f)};
    return data.mesh->bounds().Transformed(data.localToWorld);
}

std::shared_ptr<Material> BaseRenderer::DefaultMaterial() const {
    // Built on the first call and then shared; material() clones it, so per-renderer edits stay
    // out of it.
    static const std::shared_ptr<Material> standard = [] {
        auto m = Material::Create("Standard");
        m->name = "Default";
        return m;
    }();
    return standard;
}

const ComponentRegistry::Type& BaseRenderer::RegisterBaseFields() {
    return ComponentRegistry::Register<BaseRenderer>("BaseRenderer")
        .Field("material", &BaseRenderer::material_)
        .Field("sortingOrder", &BaseRenderer::sortingOrder);
}

namespace {
[[maybe_unused]] const ComponentRegistry::Type& registeredBase = BaseRenderer::RegisterBaseFields();
}

}  // namespace eng
