#pragma once
// Every scene object and component is an Object with a handle: an index into one table of
// slots plus the slot's generation. A handle to a destroyed object resolves to nothing, even
// after its slot has been reused, so "does this enemy still exist" is always one safe test.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: the null handle

    bool IsNull() const { return generation == 0; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

class Object;

// The slot table behind all handles. Main thread only.
class ObjectTable {
public:
    static Object* Resolve(ObjectId id) {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static std::size_t LiveCount() { return liveCount_; }

private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);

    static inline std::vector<Slot> slots_;
    static inline std::vector<std::uint32_t> freeSlots_;
    static inline std::size_t liveCount_ = 0;
};

// Thrown when code reaches through an empty or dead reference. The engine catches it around
// every hook, routine step and callback, logs it and goes on with the frame.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // Destroy was called; the object goes away at the end of the frame.
    bool isDestroyScheduled() const { return destroyScheduled_; }

private:
    friend class World;
    ObjectId id_;
    bool destroyScheduled_ = false;
};

}  // namespace eng
