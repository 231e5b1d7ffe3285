#pragma once
// Draws the mesh of the MeshFilter on the same object with this renderer's material.

#include "engine/render/BaseRenderer.h"

namespace eng {

class MeshRenderer : public BaseRenderer {
public:
    bool GetDrawData(const ViewPoint& view, DrawData& out) override;
};

}  // namespace eng
