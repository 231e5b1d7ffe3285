/*
 * Owns one enemy's states and passes frame and physics ticks to the current one while the game is
 * in Play. SwitchState exits the old state, moves the ids and the pointer, then enters the new
 * one, so OnEnter already sees itself as current. A state has to be added before anything can
 * switch to it.
 */
#include "game/enemy/FiniteStateMachine.h"

#include <string>

#include "engine/core/Log.h"
#include "game/core/GameEnumNames.h"
#include "game/core/GameManager.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/BaseState.h"

FiniteStateMachine::FiniteStateMachine(BaseEnemy* owner) : baseEnemy(owner) {}

// Defined here, where BaseState is a complete type, because destroying the unique_ptrs in stateDic
// needs one.
FiniteStateMachine::~FiniteStateMachine() = default;

void FiniteStateMachine::AddState(std::unique_ptr<BaseState> state) {
    if (!state) {
        eng::Log::Error(kLogModule, "无法添加空状态");
        return;
    }
    const States id = state->stateID();
    if (stateDic.count(id)) {
        eng::Log::Error(kLogModule, std::string("当前状态已存在") + StatesName(id));
        return;
    }
    if (!currentStateBase) {
        // The first state is where the machine starts, but nobody has entered it yet.
        currentStateBase = state.get();
        currentStateID = id;
    }
    // Moving the unique_ptr leaves the state itself in place, so currentStateBase stays valid.
    stateDic.emplace(id, std::move(state));
}

void FiniteStateMachine::DeleteState(States stateID) {
    auto it = stateDic.find(stateID);
    if (it == stateDic.end()) {
        eng::Log::Error(kLogModule, "此状态未加入状态机，无法删除");
        return;
    }
    // Deleting the running state leaves the machine without one until the next switch.
    if (it->second.get() == currentStateBase) currentStateBase = nullptr;
    // currentStateID keeps the deleted id, and the next switch stores it as lastStateID.
    stateDic.erase(it);
}

void FiniteStateMachine::SwitchState(States stateID) {
    auto it = stateDic.find(stateID);
    if (it == stateDic.end()) {
        eng::Log::Error(kLogModule, std::string("状态机中不存在此状态，无法切换") + StatesName(stateID));
        return;
    }
    // A switch to the current state is not filtered out: it exits and enters again. The first
    // switch also exits the first added state, so OnExit has to cope without an earlier OnEnter.
    if (currentStateBase) currentStateBase->OnExit();
    lastStateID = currentStateID;
    currentStateBase = it->second.get();
    currentStateID = stateID;
    currentStateBase->OnEnter();
    if (BaseEnemy* enemy = baseEnemy.Get()) enemy->UpdateStateShow();
}

bool FiniteStateMachine::CheckState(States stateID) const { return stateDic.count(stateID) != 0; }

void FiniteStateMachine::OnUpdate(eng::GameObject* /*obj*/) {
    if (!IsPlaying() || !currentStateBase) return;
    currentStateBase->OnUpdate();
}

void FiniteStateMachine::OnFixedStep() {
    if (!IsPlaying() || !currentStateBase) return;
    currentStateBase->QuitReason();
    // QuitReason may have switched: the step goes on in the state that is current now.
    if (currentStateBase) currentStateBase->OnFixedxUpdate();
}

bool FiniteStateMachine::IsPlaying() { return GameManager::GetInstance()->CheckGameState(GameState::Play); }
