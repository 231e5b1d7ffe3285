#pragma once
// What every drawn component shares: its material, and the geometry it hands the renderer
// each frame. A material is shared between renderers until one asks for material(): that
// renderer then draws its own copy from then on, so fading one enemy leaves the others alone.
//
//   renderer->material()->SetColor({1, 0, 0, 0.5f});   // this renderer only
//   renderer->sharedMaterial()->SetColor(...);          // every renderer sharing it
//
// Prefabs give the material inline or by path: "material": {"shader":"Standard","color":[...]}
// or "material": "Materials/Rock" (see Material.h).

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Bounds.h"

namespace eng {

class Material;
class Mesh;
struct SkinPalette;

// Where a camera looks from, for geometry that turns to face it (lines, particles).
struct ViewPoint {
    glm::vec3 position{0.f};
    glm::vec3 forward{0.f, 0.f, 1.f};
    glm::vec3 right{1.f, 0.f, 0.f};
    glm::vec3 up{0.f, 1.f, 0.f};
};

// One mesh to draw with this renderer's material.
struct DrawData {
    const Mesh* mesh = nullptr;
    glm::mat4 localToWorld{1.f};
    bool isTwoSided = false;   // camera-facing geometry: drawn whatever its winding

    // Asked by a renderer that skins in its vertex shader: a skinned mesh then hands its rest
    // mesh and the joints' palette instead of bending the vertices itself; with mergesSkins the
    // parts of one skeleton come as one mesh, from the first part drawn.
    bool wantsGpuSkin = false;
    bool mergesSkins = false;
    const SkinPalette* skin = nullptr;   // set with the rest mesh; null: `mesh` is drawn as it is
    const Bounds* localBounds = nullptr; // in place of the mesh's own (its pose moves it)
};

class BaseRenderer : public Component {
public:
    BaseRenderer();
    ~BaseRenderer() override;

    // ---- materials
    // As set: possibly shared with other renderers. May be null (drawn with a plain white one).
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material, copied from the shared one on first call (a new Standard
    // one when there is none); never null.
    const std::shared_ptr<Material>& material();
    // Takes `material` as this renderer's own (it is not copied again).
    void SetMaterial(std::shared_ptr<Material> material);
    bool hasOwnMaterial() const { return isOwnMaterial_; }
    // What the renderer draws with: the material set, or the kind's default one.
    const Material* materialToDraw() const;
    // This renderer's own materials, one per material slot (one slot per renderer).
    std::vector<std::shared_ptr<Material>> materials() { return {material()}; }

    // ---- drawing
    // Breaks ties in the transparent queue: higher draws later, over lower.
    int sortingOrder = 0;
    // The geometry for a camera at `view`; false when there is nothing to draw this frame.
    virtual bool GetDrawData(const ViewPoint& view, DrawData& out) = 0;
    // Where the geometry is in the world, for culling and distance sorting.
    Bounds worldBounds(const ViewPoint& view);

    // Every renderer that exists (active or not, see isActiveAndEnabled()).
    static const std::vector<BaseRenderer*>& all();

    // Registers the fields every renderer has ("material", "sortingOrder"), for Base<BaseRenderer>().
    static const ComponentRegistry::Type& RegisterBaseFields();

protected:
    // The material drawn when none is set: lines and particles draw unlit, meshes lit.
    virtual std::shared_ptr<Material> DefaultMaterial() const;

private:
    std::shared_ptr<Material> material_;
    bool isOwnMaterial_ = false;
};

}  // namespace eng
