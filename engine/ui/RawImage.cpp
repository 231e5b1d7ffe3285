#include "engine/ui/RawImage.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawState.h"
#include "engine/ui/UiPainter.h"

namespace eng {

void RawImage::Populate(UiPainter& painter) {
    const RectTransform* rect = rectTransform();
    if (!rect || !texture) return;
    const Rect r = rect->rect();
    if (r.width <= 0 || r.height <= 0) return;
    // Pixels kept in memory are stored top row first; a texture the GPU drew into has its
    // bottom row first.
    glm::vec2 uvLL(uvRect.x, uvRect.y), uvUR(uvRect.x + uvRect.z, uvRect.y + uvRect.w);
    if (!texture->isRenderTarget()) {
        uvLL.y = 1.f - uvLL.y;
        uvUR.y = 1.f - uvUR.y;
    }
    painter.SubmitRect(*rect, TextureRef(texture), texture, r, uvLL, uvUR, painter.Shade(*this, color));
}

void RawImage::WriteDrawState(UiDrawState& state) const {
    Graphic::WriteDrawState(state);
    state.Put(texture.get());
    if (texture) state.Put(texture->isRenderTarget());
    state.Put(uvRect);
}

ENG_REGISTER_COMPONENT(RawImage).Base<Graphic>().Field("uvRect", &RawImage::uvRect);

}  // namespace eng
