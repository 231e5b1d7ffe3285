#pragma once
// State behaviour types by name, so controllers written in JSON can name them. Types register
// once, at static initialisation (ENG_REGISTER_STATE_BEHAVIOUR); afterwards the table is only
// read, which the loading thread may do while it decodes a controller.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

class StateMachineBehaviour;

class BehaviourRegistry {
public:
    using Factory = std::unique_ptr<StateMachineBehaviour> (*)();

    template <typename T> static bool Register(std::string name) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>,
                      "a state behaviour derives from StateMachineBehaviour");
        static_assert(std::is_default_constructible_v<T>, "a registered state behaviour needs a default constructor");
        return Add(std::move(name), [] { return std::unique_ptr<StateMachineBehaviour>(std::make_unique<T>()); });
    }

    static bool IsRegistered(std::string_view name);
    // A fresh instance, or nullptr for a name nobody registered.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);

private:
    // false (and a log line) when the name is taken.
    static bool Add(std::string name, Factory factory);
};

}  // namespace eng
