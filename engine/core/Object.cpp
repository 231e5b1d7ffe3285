/*
 * Hands out and retires the slots behind object handles. An Object takes a slot when constructed
 * and gives it back when destroyed; the generation is raised at that moment, so old handles stop
 * matching before the slot is reused.
 */
#include "engine/core/Object.h"

namespace eng {

ObjectId ObjectTable::Register(Object* object) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].object = object;
    ++liveCount_;
    return ObjectId{index, slots_[index].generation};
}

void ObjectTable::Unregister(ObjectId id) {
    Slot& slot = slots_[id.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;  // 0 stays the null handle
    freeSlots_.push_back(id.index);
    --liveCount_;
}

Object::Object() : id_(ObjectTable::Register(this)) {}

// Runs after the derived destructors, so the handle still resolves while they execute.
Object::~Object() { ObjectTable::Unregister(id_); }

}  // namespace eng
