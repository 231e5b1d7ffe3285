/*
 * Keeps the outlines to draw and finds the effect that callers register them with. An effect joins
 * an instance list when constructed, not when enabled, so Instance() can fall back to one that is
 * switched off. Outlines are held through Ref, and those that have died are skipped on reading.
 */
#include "engine/render/OutlineEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/InstanceList.h"
#include "engine/render/Outline.h"

namespace eng {

OutlineEffect::OutlineEffect() { InstanceList<OutlineEffect>::Add(this); }

OutlineEffect::~OutlineEffect() { InstanceList<OutlineEffect>::Remove(this); }

OutlineEffect* OutlineEffect::Instance() {
    const auto& all = InstanceList<OutlineEffect>::all();
    for (OutlineEffect* e : all) {
        if (e->isActiveAndEnabled() && !e->gameObject()->isStaged()) return e;
    }
    // A switched-off effect still keeps its list: outlines added while it is off show when it is on.
    for (OutlineEffect* e : all) {
        if (!e->gameObject()->isStaged() && !e->isDestroyScheduled()) return e;
    }
    return nullptr;
}

void OutlineEffect::AddOutline(Outline* outline) {
    if (!outline || Contains(outline)) return;
    outlines_.emplace_back(outline);
}

void OutlineEffect::RemoveOutline(Outline* outline) {
    // Dead references are swept out in the same pass, so a null argument removes just those.
    std::erase_if(outlines_, [outline](const Ref<Outline>& o) { return !o || o.Get() == outline; });
}

void OutlineEffect::ClearOutlines() { outlines_.clear(); }

bool OutlineEffect::Contains(const Outline* outline) const {
    // A null argument would match a dead entry, which is why AddOutline tests for null first.
    return std::any_of(outlines_.begin(), outlines_.end(), [outline](const Ref<Outline>& o) { return o.Get() == outline; });
}

std::vector<Outline*> OutlineEffect::outlines() const {
    std::vector<Outline*> out;
    for (const Ref<Outline>& o : outlines_) {
        if (Outline* live = o.Get()) out.push_back(live);
    }
    return out;
}

ENG_REGISTER_COMPONENT(OutlineEffect);

}  // namespace eng
