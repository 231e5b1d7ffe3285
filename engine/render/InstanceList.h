#pragma once
// Every live instance of one component type, for the renderer to walk without searching the
// world: an instance adds itself in its constructor and leaves in its destructor, so the list
// never holds a dead pointer. Whether an instance is active and enabled is checked by the
// reader. Main thread only.

#include <algorithm>
#include <vector>

namespace eng {

template <typename T> class InstanceList {
public:
    static const std::vector<T*>& all() { return items(); }
    static void Add(T* item) { items().push_back(item); }
    static void Remove(T* item) {
        auto& list = items();
        if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
    }

private:
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace eng
