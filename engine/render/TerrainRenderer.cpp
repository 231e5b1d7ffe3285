/*
 * Keeps a ground mesh in step with the TerrainCollider on the same object, building lazily when
 * drawn instead of being told of changes. GetDrawData() calls Refresh(), which compares the
 * collider's grid and the look settings with the copies taken at the last build. The instance list
 * behind all() follows construction and destruction.
 */
#include "engine/render/TerrainRenderer.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/InstanceList.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/render/TerrainMesh.h"

namespace eng {

TerrainRenderer::TerrainRenderer() { InstanceList<TerrainRenderer>::Add(this); }

TerrainRenderer::~TerrainRenderer() { InstanceList<TerrainRenderer>::Remove(this); }

const std::vector<TerrainRenderer*>& TerrainRenderer::all() { return InstanceList<TerrainRenderer>::all(); }

void TerrainRenderer::Refresh() {
    const TerrainCollider* ground = GetComponent<TerrainCollider>();
    if (!ground) {
        mesh_.reset();
        return;
    }
    // The cheap comparisons come first, so the sample-by-sample one of the heights runs only when
    // the grid's size still matches.
    if (hasBuilt_ && ground->width == builtWidth_ && ground->depth == builtDepth_ && ground->cellSize == builtCellSize_ &&
        ground->heights == builtHeights_ && isFlat == builtFlat_ && isColoredByHeight == builtColored_ &&
        lowColor == builtLow_ && highColor == builtHigh_) {
        return;
    }
    TerrainMesh::Options options;
    options.isFlat = isFlat;
    options.hasHeightColors = isColoredByHeight;
    options.lowColor = lowColor;
    options.highColor = highColor;
    // A grid not filled in yet draws nothing (the collider reports a bad one itself).
    const bool isGrid = ground->width >= 2 && ground->depth >= 2 &&
                        ground->heights.size() == static_cast<std::size_t>(ground->width) * ground->depth;
    mesh_ = isGrid ? TerrainMesh::Build(ground->width, ground->depth, ground->cellSize, ground->heights, options) : nullptr;
    // Set even when the grid was unusable and mesh_ is null, so the same bad grid is not examined
    // again until something changes.
    hasBuilt_ = true;
    builtWidth_ = ground->width;
    builtDepth_ = ground->depth;
    builtCellSize_ = ground->cellSize;
    // A full copy, not a reference: samples edited in place in the collider would otherwise always
    // compare equal.
    builtHeights_ = ground->heights;
    builtFlat_ = isFlat;
    builtColored_ = isColoredByHeight;
    builtLow_ = lowColor;
    builtHigh_ = highColor;
}

bool TerrainRenderer::GetDrawData(const ViewPoint&, DrawData& out) {
    Refresh();
    if (!mesh_) return false;
    // A borrowed pointer: mesh_ keeps the ownership, and a later rebuild may release that mesh.
    out.mesh = mesh_.get();
    out.localToWorld = transform()->localToWorldMatrix();
    return true;
}

ENG_REGISTER_COMPONENT(TerrainRenderer)
    .Base<BaseRenderer>()
    .Field("isFlat", &TerrainRenderer::isFlat)
    .Field("isColoredByHeight", &TerrainRenderer::isColoredByHeight)
    .Field("lowColor", &TerrainRenderer::lowColor)
    .Field("highColor", &TerrainRenderer::highColor);

}  // namespace eng
