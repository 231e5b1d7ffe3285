#pragma once
// One AI state of an enemy's state machine. The machine calls, every physics step while the
// game plays, QuitReason (decide whether to leave) and then OnFixedxUpdate of whatever state is
// current after it; OnEnter and OnExit around each switch. A state reaches its enemy as
// machine->baseEnemy. Plain object, owned by its machine.

#include "game/core/GameEnums.h"

class BaseEnemy;
class FiniteStateMachine;

class BaseState {
public:
    explicit BaseState(States id) : _stateID(id) {}
    virtual ~BaseState() = default;
    BaseState(const BaseState&) = delete;
    BaseState& operator=(const BaseState&) = delete;

    States stateID() const { return _stateID; }
    void SetMachine(FiniteStateMachine* fsm) { machine = fsm; }

    virtual void OnEnter() {}
    virtual void OnUpdate() {}
    virtual void OnFixedxUpdate() {}
    virtual void OnExit() {}
    virtual void QuitReason() {}

    FiniteStateMachine* machine = nullptr;   // set by the enemy when it builds its states

protected:
    // The enemy that owns the machine, or nullptr once it is gone (or without a machine).
    BaseEnemy* Enemy() const;
    // Straight-line distance from the enemy's root to the player's object; infinity when the
    // scene has no player, so a lone enemy never notices anyone.
    float PlayerDistance() const;
    void SwitchState(States id) const;

private:
    States _stateID;
};
