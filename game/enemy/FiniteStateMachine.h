#pragma once
// The AI state machine of one enemy: the states its kind has, keyed by id, and the current one.
// The enemy drives it from its hooks; it only works while the game state is Play. Misuse (an
// empty state, a state added twice, a switch to or deletion of a state it lacks) writes one
// error line and leaves the machine as it was.
//   fsm->AddState(std::make_unique<IdleState>());   // the first added is current, not entered
//   fsm->SwitchState(States::Idle);                 // exit, enter, then the enemy's states copy

#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/GameEnums.h"

class BaseEnemy;
class BaseState;

class FiniteStateMachine {
public:
    static constexpr const char* kLogModule = "FiniteStateMachine";

    explicit FiniteStateMachine(BaseEnemy* owner);
    ~FiniteStateMachine();
    FiniteStateMachine(const FiniteStateMachine&) = delete;
    FiniteStateMachine& operator=(const FiniteStateMachine&) = delete;

    std::map<States, std::unique_ptr<BaseState>> stateDic;
    States currentStateID = States::Idle;
    States lastStateID = States::Idle;
    BaseState* currentStateBase = nullptr;   // none until a state is added
    eng::Ref<BaseEnemy> baseEnemy;

    void AddState(std::unique_ptr<BaseState> state);
    void DeleteState(States stateID);
    void SwitchState(States stateID);
    bool CheckState(States stateID) const;

    // Every frame (`obj` plays no part) and every physics step of the enemy.
    void OnUpdate(eng::GameObject* obj);
    void OnFixedStep();

private:
    static bool IsPlaying();
};
