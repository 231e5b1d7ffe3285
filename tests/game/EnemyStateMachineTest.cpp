// The enemies' state machine and AI states: the machine's errors and switches, the states
// built from the kind's list, the transition table (idle timing, patrol, escape and chase by
// combat mode, facing and attacking with the cool-down, the hurt reaction, death), and a
// machine that stands still unless the game plays.

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/core/GameEnumNames.h"
#include "game/enemy/AtkState.h"
#include "game/enemy/BaseState.h"
#include "game/enemy/ChaseState.h"
#include "game/enemy/IdleState.h"
#include "game/enemy/MeleeEnemy.h"
#include "game/enemy/Monster.h"
#include "game/enemy/NormalEnemy.h"
#include "game/enemy/PatrolState.h"
#include "tests/fixtures/fight/EnemyWorld.h"

namespace {

using tarsuvo_test::EnemyWorld;
using tarsuvo_test::kFuzhu;
using tarsuvo_test::kMelee;
using tarsuvo_test::kNormal;
using tarsuvo_test::LogCapture;

// A state that writes down every call the machine makes, and may switch in QuitReason.
class ProbeState : public BaseState {
public:
    // The journal is kept by reference and belongs to the fixture, so it outlives the machine a
    // test creates, and several states can write to it in one common order.
    ProbeState(States id, std::vector<std::string>& journal) : BaseState(id), journal_(journal) {}

    // Eat serves as the mark for no switch, so a probe cannot be told to switch to Eat itself.
    States switchOnQuit = States::Eat;   // Eat: stay

    void OnEnter() override { Note("enter"); }
    void OnUpdate() override { Note("update"); }
    void OnFixedxUpdate() override { Note("fixed"); }
    void OnExit() override { Note("exit"); }
    void QuitReason() override {
        // Noted before the switch, so the journal shows the question first and then the exit and
        // the enter it caused.
        Note("quit");
        if (switchOnQuit != States::Eat) machine->SwitchState(switchOnQuit);
    }

private:
    // An entry is the call and the number of the state's id. Of builds the expected entries in the
    // same way, so the two have to stay alike.
    void Note(const char* what) {
        journal_.push_back(std::string(what) + " " + std::to_string(static_cast<int>(stateID())));
    }
    std::vector<std::string>& journal_;
};

// Runs the machine with probe states instead of an enemy's own. These tests give it no owner, so
// what they see comes from the machine alone.
class EnemyMachineTest : public EnemyWorld {
protected:
    // The machine takes over the state, and the returned pointer is good only as long as the
    // machine keeps it. When a second state of the same id is refused, the result must not be
    // used.
    ProbeState* Add(FiniteStateMachine& machine, States id) {
        auto state = std::make_unique<ProbeState>(id, journal);
        ProbeState* raw = state.get();
        // A probe switches through its machine pointer in QuitReason, so the pointer has to be set
        // before the machine can run it.
        state->SetMachine(&machine);
        machine.AddState(std::move(state));
        return raw;
    }
    static std::string Of(const char* what, States id) {
        return std::string(what) + " " + std::to_string(static_cast<int>(id));
    }

    std::vector<std::string> journal;
};

// ---- the machine

TEST_F(EnemyMachineTest, TheFirstStateAddedIsCurrentWithoutBeingEntered) {
    FiniteStateMachine machine(nullptr);
    EXPECT_EQ(machine.currentStateBase, nullptr);
    ProbeState* idle = Add(machine, States::Idle);
    Add(machine, States::Patrol);
    EXPECT_EQ(machine.currentStateBase, idle);
    EXPECT_EQ(machine.currentStateID, States::Idle);
    // Adding makes the first state current but does not call its OnEnter. Whoever builds a machine
    // has to switch to the first state if its entry work is needed.
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(machine.CheckState(States::Patrol));
    EXPECT_FALSE(machine.CheckState(States::Hurt));
}

TEST_F(EnemyMachineTest, ASwitchExitsEntersAndRemembersTheLastState) {
    FiniteStateMachine machine(nullptr);
    Add(machine, States::Idle);
    Add(machine, States::Patrol);
    machine.SwitchState(States::Patrol);
    machine.SwitchState(States::Patrol);   // carried out in full
    EXPECT_EQ(journal, (std::vector<std::string>{Of("exit", States::Idle), Of("enter", States::Patrol),
                                                  Of("exit", States::Patrol), Of("enter", States::Patrol)}));
    EXPECT_EQ(machine.currentStateID, States::Patrol);
    // The second switch left Patrol for Patrol, so the last state is Patrol as well and no longer
    // Idle.
    EXPECT_EQ(machine.lastStateID, States::Patrol);
}

TEST_F(EnemyMachineTest, MisuseWritesItsLineAndChangesNothing) {
    FiniteStateMachine machine(nullptr);
    {
        // Each misuse has a capture in a block of its own, so the counts cannot mix lines from
        // different mistakes.
        LogCapture log;
        machine.AddState(nullptr);
        EXPECT_EQ(log.Count("无法添加空状态"), 1);
        EXPECT_EQ(machine.currentStateBase, nullptr);
    }
    ProbeState* idle = Add(machine, States::Idle);
    {
        LogCapture log;
        Add(machine, States::Idle);
        EXPECT_EQ(log.Count("当前状态已存在Idle"), 1);
        EXPECT_EQ(machine.stateDic.size(), 1u);
        // The refused state must not replace the one already there: the pointer is still the first
        // instance.
        EXPECT_EQ(machine.stateDic.at(States::Idle).get(), idle);
    }
    {
        LogCapture log;
        machine.SwitchState(States::Hurt);
        EXPECT_EQ(log.Count("状态机中不存在此状态，无法切换Hurt"), 1);
        EXPECT_EQ(machine.currentStateBase, idle);
        EXPECT_EQ(machine.currentStateID, States::Idle);
        // A switch has to look up its target before it exits the current state. Exiting first
        // would leave the machine between two states when the target is missing.
        EXPECT_TRUE(journal.empty()) << "nothing was exited or entered";
    }
    {
        LogCapture log;
        machine.DeleteState(States::Chase);
        EXPECT_EQ(log.Count("此状态未加入状态机，无法删除"), 1);
        EXPECT_EQ(machine.stateDic.size(), 1u);
    }
}

TEST_F(EnemyMachineTest, DeletingAStateRemovesItAndTheRunningOneLeavesNoCurrentState) {
    FiniteStateMachine machine(nullptr);
    Add(machine, States::Idle);
    Add(machine, States::Patrol);
    // Patrol is not running here, so this removal leaves Idle current. Removing Idle next empties
    // the current state.
    machine.DeleteState(States::Patrol);
    EXPECT_FALSE(machine.CheckState(States::Patrol));
    machine.DeleteState(States::Idle);
    EXPECT_EQ(machine.currentStateBase, nullptr);
    machine.OnFixedStep();   // nothing to run, nothing to crash
    // Deleting the running state does not call its OnExit, so cleanup written there does not
    // happen on this path.
    EXPECT_TRUE(journal.empty());
}

// A state gets the chance to leave before it works. When it does, the new state gets its fixed
// call in the same step, so no step is lost to the change.
TEST_F(EnemyMachineTest, AStepAsksTheStateToQuitThenRunsWhateverIsCurrentAfterIt) {
    FiniteStateMachine machine(nullptr);
    ProbeState* idle = Add(machine, States::Idle);
    Add(machine, States::Patrol);
    idle->switchOnQuit = States::Patrol;
    machine.OnFixedStep();
    EXPECT_EQ(journal, (std::vector<std::string>{Of("quit", States::Idle), Of("exit", States::Idle),
                                                  Of("enter", States::Patrol), Of("fixed", States::Patrol)}));
    journal.clear();
    // The frame update runs the current state without asking it to quit: the journal holds a
    // single entry.
    machine.OnUpdate(nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{Of("update", States::Patrol)}));
}

// Runs one test for each game state and takes its value through GetParam.
class EnemyMachineGameStateTest : public EnemyMachineTest, public testing::WithParamInterface<GameState> {};

TEST_P(EnemyMachineGameStateTest, TheMachineRunsOnlyWhileTheGamePlays) {
    FiniteStateMachine machine(nullptr);
    Add(machine, States::Idle);
    GameManager::GetInstance()->SetGameState(GetParam());
    machine.OnFixedStep();
    machine.OnUpdate(nullptr);
    if (GetParam() == GameState::Play) {
        // The three entries are quit and fixed from the step, and update from the frame.
        EXPECT_EQ(journal.size(), 3u);
    } else {
        EXPECT_TRUE(journal.empty());
    }
}

// Names each test instance after its game state, so a failure report does not just show an index.
std::string GameStateParamName(const testing::TestParamInfo<GameState>& info) { return GameStateName(info.param); }

INSTANTIATE_TEST_SUITE_P(GameStates, EnemyMachineGameStateTest,
                         testing::Values(GameState::Play, GameState::Stop, GameState::Finsh), GameStateParamName);

// ---- the states of an enemy

class EnemyStatesTest : public EnemyWorld {
protected:
    // The cast is unchecked, so the caller must name the type that belongs to the id. An id the
    // enemy lacks makes at throw.
    template <typename T>
    static T* StateOf(BaseEnemy* enemy, States id) {
        return static_cast<T*>(enemy->fsm->stateDic.at(id).get());
    }
    // Degrees between the enemy's forward and the way to the player, on the ground.
    float AngleToPlayer(const BaseEnemy* enemy) const {
        const glm::vec3 from = enemy->transform()->position();
        const glm::vec3 to = playerObject->transform()->position();
        // Height is dropped on both directions, so a slope does not count as looking away. The
        // player must not stand exactly above or below the enemy, as a zero vector cannot be
        // normalized.
        const glm::vec3 d = glm::normalize(glm::vec3(to.x - from.x, 0.f, to.z - from.z));
        const glm::vec3 f = enemy->transform()->forward();
        // Rounding can push the dot product slightly past 1, for which acos gives NaN. The clamp
        // keeps it in range.
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(glm::vec3(f.x, 0.f, f.z)), d), -1.f, 1.f)));
    }
    // Height is left out, so the enemy's pivot and a point on the floor can be compared.
    static float GroundDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // Unscaled time goes on while the game is paused, which the cool-down checks need.
    double Now() const { return world.clock().unscaledTime(); }
};

TEST_F(EnemyStatesTest, ANewEnemyHasItsKindsStatesAndIdlesOnlyOnceItsCreatorSwitchesToIdle) {
    // Create stops before the placing and the first switch, which are done by hand below. That
    // makes the state between them visible.
    Monster* enemy = Create<Monster>(kFuzhu);
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->fsm->stateDic.size(), 7u);
    EXPECT_EQ(enemy->fsm->currentStateID, States::Idle);
    auto* idle = StateOf<IdleState>(enemy, States::Idle);
    EXPECT_EQ(enemy->fsm->currentStateBase, idle);
    // IdleState draws its wait as it is entered, so zero shows that becoming the first state did
    // not enter it.
    EXPECT_EQ(idle->waitTime, 0.f) << "not entered yet";
    EXPECT_TRUE(enemy->navAgent->enabled()) << "entering Idle would have stopped the agent";

    enemy->Init({0.f, 0.f, 0.f});
    // Entering Idle is what gives the enemy a wait of 0.7 up to 2.5 seconds, stops its agent and
    // sets its states field.
    enemy->fsm->SwitchState(States::Idle);
    EXPECT_GE(idle->waitTime, 0.7f);
    EXPECT_LT(idle->waitTime, 2.5f);
    EXPECT_FALSE(enemy->navAgent->enabled());
    EXPECT_EQ(enemy->states, States::Idle);
}

TEST_F(EnemyStatesTest, AnEnemyIdlesForItsWaitTimeThenPatrols) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    // The wait varies from one entry to the next, so the test reads the drawn value and times
    // itself by it: 0.05 before the end still Idle, 0.05 after it Patrol.
    const float wait = StateOf<IdleState>(enemy, States::Idle)->waitTime;
    RunFor(wait - 0.05);
    EXPECT_EQ(enemy->states, States::Idle);
    RunFor(0.1);
    EXPECT_EQ(enemy->states, States::Patrol);
}

class EnemyPausedTest : public EnemyStatesTest, public testing::WithParamInterface<GameState> {};

TEST_P(EnemyPausedTest, NothingAdvancesUnlessTheGamePlays) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    auto* idle = StateOf<IdleState>(enemy, States::Idle);
    const float wait = idle->waitTime;
    GameManager::GetInstance()->SetGameState(GetParam());
    // Longer than the longest wait of 2.5 seconds, so a timer that kept running would have ended
    // whatever value was drawn.
    RunFor(4.0);
    EXPECT_EQ(idle->waitTime, wait) << "the idle timer did not count down";
    EXPECT_EQ(enemy->states, States::Idle);

    // A patrolling enemy does not notice the player either.
    enemy->fsm->SwitchState(States::Patrol);
    PlaceInFront(enemy, 3.f);
    RunFor(1.0);
    EXPECT_EQ(enemy->states, States::Patrol);

    GameManager::GetInstance()->SetGameState(GameState::Play);
    // The player has been within the alert distance all along, so the patrol notices it as soon as
    // steps run again.
    RunFor(0.05);
    EXPECT_EQ(enemy->states, States::Chase);
}

INSTANTIATE_TEST_SUITE_P(Paused, EnemyPausedTest, testing::Values(GameState::Stop, GameState::Finsh),
                         GameStateParamName);

TEST_F(EnemyStatesTest, APatrolWalksToAPointNearbyAndIdlesThere) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->fsm->SwitchState(States::Patrol);
    auto* patrol = StateOf<PatrolState>(enemy, States::Patrol);
    // Copied now, because the target belongs to the state and a later entry may choose another.
    const glm::vec3 target = patrol->targetPoint;
    EXPECT_TRUE(patrol->isPatrol);
    EXPECT_LE(GroundDistance(target, glm::vec3(0.f)), 20.5f);
    EXPECT_FLOAT_EQ(enemy->navSpeed, enemy->walkSpeed);
    EXPECT_FLOAT_EQ(enemy->navAgent->speed, 2.f);
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Walk", "Idle"}), "Walk");

    // A walk of up to 20 units at speed 2 takes about 10 seconds on a straight way. The rest
    // allows for detours.
    ASSERT_TRUE(RunUntil([&] { return enemy->states != States::Patrol; }, 20.0));
    EXPECT_EQ(enemy->states, States::Idle);
    EXPECT_LE(GroundDistance(enemy->transform()->position(), target), 1.f);
    EXPECT_FALSE(patrol->isPatrol);
    // Idle stops the agent on entry, so a disabled agent shows that the walk ended through the
    // switch.
    EXPECT_FALSE(enemy->navAgent->enabled());
}

TEST_F(EnemyStatesTest, APatrolWithoutAPathIdles) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->fsm->SwitchState(States::Patrol);
    // Takes the path away after the patrol has asked for it, which stands for a target that cannot
    // be reached. The next step has to end the patrol instead of waiting to arrive.
    enemy->navAgent->ResetPath();
    RunFor(0.03);
    EXPECT_EQ(enemy->states, States::Idle);
}

struct NoticeCase {
    const char* name;
    const char* path;
    CombatMode mode;
    // Patrol here means that the enemy walks on, either because its mode ignores the player or
    // because it lacks the state it would need.
    States expected;
    bool isRefused;   // the machine lacks the state asked for
    // Lets the test framework print the case by its name instead of its raw bytes.
    friend void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyNoticeTest : public EnemyStatesTest, public testing::WithParamInterface<NoticeCase> {};

TEST_P(EnemyNoticeTest, APatrolThatNoticesThePlayerFleesChasesOrWalksOnByItsCombatMode) {
    const NoticeCase& c = GetParam();
    BaseEnemy* enemy = Create<BaseEnemy>(c.path);
    ASSERT_NE(enemy, nullptr);
    SetCombatMode(enemy->monsterType, c.mode);
    enemy->Init({0.f, 0.f, 0.f});
    enemy->fsm->SwitchState(States::Patrol);
    PlaceInFront(enemy, 5.f);   // alert distance 8
    // Started after the switch to Patrol, so it holds only what the steps after the player's
    // arrival wrote.
    LogCapture log;
    RunFor(0.05);
    EXPECT_EQ(enemy->states, c.expected);
    // Tests for at least one line, not exactly one: an enemy whose switch is refused stays in
    // Patrol and can ask again on a later step.
    EXPECT_EQ(log.Count("状态机中不存在此状态，无法切换") > 0, c.isRefused);
}

// The last two rows differ in how a missing state shows. The person without Chase walks on
// silently, while the melee enemy without Escape asks the machine anyway and gets the error line.
INSTANTIATE_TEST_SUITE_P(
    CombatModes, EnemyNoticeTest,
    testing::Values(NoticeCase{"InitiativeChases", kFuzhu, CombatMode::Initiative, States::Chase, false},
                    NoticeCase{"EscapeFlees", kFuzhu, CombatMode::Escape, States::Escape, false},
                    NoticeCase{"PassiveIgnores", kFuzhu, CombatMode::Passive, States::Patrol, false},
                    NoticeCase{"PersonFlees", kNormal, CombatMode::Escape, States::Escape, false},
                    NoticeCase{"InitiativeWithoutChaseWalksOn", kNormal, CombatMode::Initiative, States::Patrol, false},
                    NoticeCase{"EscapeWithoutEscapeIsRefused", kMelee, CombatMode::Escape, States::Patrol, true}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyStatesTest, APatrolFarFromThePlayerWalksOn) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->fsm->SwitchState(States::Patrol);
    // Patrolling towards the player would bring it nearer, so the run is kept to a few steps.
    PlaceInFront(enemy, 8.f);   // exactly the alert distance is not closer than it
    RunFor(0.05);
    EXPECT_EQ(enemy->states, States::Patrol);
}

TEST_F(EnemyStatesTest, AFlightRunsToAPointNearbyAndEndsThere) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    // Outside the alert distance of 8 but well inside the 30 at which a flight is over, so the
    // flight has to run its course to the chosen point.
    PlaceInFront(enemy, 10.f);
    enemy->fsm->SwitchState(States::Escape);
    EXPECT_FLOAT_EQ(enemy->navSpeed, enemy->runSpeed);
    EXPECT_FLOAT_EQ(enemy->navAgent->speed, 4.f);
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Run", "Idle"}), "Run");
    ASSERT_TRUE(RunUntil([&] { return enemy->states != States::Escape; }, 20.0));
    EXPECT_EQ(enemy->states, States::Idle);
    EXPECT_FALSE(enemy->navAgent->enabled());
}

TEST_F(EnemyStatesTest, AFlightEndsAtOnceWithThePlayerMoreThanThirtyAway) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    // Just past the limit of 30, so the first step already ends the flight, long before any point
    // could be reached.
    PlaceInFront(enemy, 30.5f);
    enemy->fsm->SwitchState(States::Escape);
    RunFor(0.03);
    EXPECT_EQ(enemy->states, States::Idle);
}

TEST_F(EnemyStatesTest, AChaseRunsAfterThePlayerAndAttacksWithinReach) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    PlaceInFront(enemy, 7.f);
    enemy->fsm->SwitchState(States::Chase);
    EXPECT_FLOAT_EQ(enemy->navAgent->speed, 4.f);
    EXPECT_FLOAT_EQ(enemy->navAgent->stoppingDistance, 2.f);
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Run", "Idle"}), "Run");

    // The player moves off sideways, well within the leash: the chase follows it.
    RunFor(0.5);
    // The enemy has run for half a second at speed 4, so at most about 2 units. The player is then
    // some 13 away, below the leash of 20.
    PlaceAt(glm::vec3(12.f, 0.f, 7.f));
    RunFor(0.5);
    EXPECT_EQ(enemy->states, States::Chase);
    // The destination has to be renewed as the player moves. One set only on entering would still
    // point at the old place, about 12 away.
    EXPECT_LE(GroundDistance(enemy->navAgent->destination(), playerObject->transform()->position()), 0.2f);

    ASSERT_TRUE(RunUntil([&] { return enemy->states == States::Atk; }, 10.0));
    EXPECT_LT(glm::distance(enemy->transform()->position(), playerObject->transform()->position()), 2.f);
    EXPECT_FALSE(enemy->navAgent->enabled());
    EXPECT_FLOAT_EQ(enemy->navAgent->stoppingDistance, 0.f) << "reset as the chase ended";
}

// The chase may switch to Atk only when isAtk is down. Until then an enemy in reach stays in
// Chase, stands still and shows the Idle animation.
TEST_F(EnemyStatesTest, AChaseThatArrivesDuringTheCoolDownWaitsInIdleThenAttacks) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    PlaceInFront(enemy, 1.f);
    // An attack was just left: its cool-down runs 1 s of real time from here.
    enemy->isAtk = true;
    enemy->fsm->SwitchState(States::Atk);
    enemy->fsm->SwitchState(States::Chase);
    const double left = Now();
    const glm::vec3 at = enemy->transform()->position();

    RunFor(0.9);
    EXPECT_EQ(enemy->states, States::Chase);
    EXPECT_TRUE(enemy->isAtk);
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Idle", "Run"}), "Idle");
    EXPECT_LT(GroundDistance(enemy->transform()->position(), at), 0.05f) << "it stands still";

    ASSERT_TRUE(RunUntil([&] { return enemy->states == States::Atk; }, 1.0));
    // The tolerance takes up the rounding of added frame times. The upper bound of 1.1 allows for
    // the frames between the end of the cool-down and the next step.
    EXPECT_GE(Now() - left, 1.0 - 1e-6);
    EXPECT_LT(Now() - left, 1.1);
}

TEST_F(EnemyStatesTest, AnAttackTurnsAFifthOfTheWayEachStepThenStrikes) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));   // facing +Z
    // The enemy's own z is used so that the angle is exactly a right one, and 1.5 lies within the
    // reach of 2.
    PlaceAt(glm::vec3(1.5f, 0.f, enemy->transform()->position().z)); // 90 degrees to the right, in reach
    enemy->fsm->SwitchState(States::Atk);
    ASSERT_NEAR(AngleToPlayer(enemy), 90.f, 0.1f);

    // 90 × 0.8^n: still more than 8 degrees off after ten turns, within after eleven.
    float angle = AngleToPlayer(enemy);
    for (int step = 1; step <= 11; ++step) {
        // The machine is stepped directly, so each round is exactly one turn and no frame comes
        // between.
        enemy->fsm->OnFixedStep();
        ASSERT_FALSE(enemy->isAtk) << "step " << step;
        const float now = AngleToPlayer(enemy);
        // Compared with the angle of the step before and not with 90 × 0.8^n, so small errors do
        // not add up over the rounds.
        EXPECT_NEAR(now, angle * 0.8f, 0.05f) << "step " << step;
        angle = now;
    }
    EXPECT_NEAR(angle, 7.73f, 0.05f);
    // After ten turns the angle is about 9.66 degrees and after eleven 7.73. A dot product of 0.99
    // stands for about 8.1, so the twelfth step finds the enemy facing, turns it fully and
    // strikes.
    enemy->fsm->OnFixedStep();
    EXPECT_TRUE(enemy->isAtk);
    EXPECT_LT(AngleToPlayer(enemy), 0.1f) << "it looks straight at the player as it strikes";
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Atk_1", "Idle"}), "Atk_1");
    EXPECT_EQ(enemy->states, States::Atk);
}

TEST_F(EnemyStatesTest, AnAttackFromAboveOnASlopeRightsTheBodyAndStrikes) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    // Tipped 20 degrees nose-down, as looking at a player further down a slope leaves it: its
    // forward on the ground is cos 20 = 0.94 of a unit, never "facing" by the 0.99 test if that
    // test were not made on the ground.
    enemy->transform()->SetRotation(glm::angleAxis(glm::radians(20.f), glm::vec3(1.f, 0.f, 0.f)));
    ASSERT_LT(enemy->transform()->forward().y, -0.3f);
    // The offset is about 1.73 long, within the reach of 2, and on the ground it lies 45 degrees
    // to the side, so the enemy must turn as well as right itself.
    PlaceAt(enemy->transform()->position() + glm::vec3(1.f, -1.f, 1.f));   // below, in reach
    enemy->fsm->SwitchState(States::Atk);

    // 45 degrees fall below 8.1 after eight turns, so 40 steps are plenty. The loop ends at the
    // strike, before later steps can change the pose.
    for (int step = 0; step < 40 && !enemy->isAtk; ++step) enemy->fsm->OnFixedStep();
    EXPECT_TRUE(enemy->isAtk) << "it never came to face the player";
    EXPECT_LT(AngleToPlayer(enemy), 0.1f);
    EXPECT_NEAR(enemy->transform()->forward().y, 0.f, 1e-4f) << "it strikes standing upright";
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Atk_1", "Idle"}), "Atk_1");
}

TEST_F(EnemyStatesTest, AnAttackEndsAsTheAnimatorLeavesItsClipAndCoolsDownInRealTime) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    PlaceInFront(enemy, 1.f);
    enemy->fsm->SwitchState(States::Atk);
    RunFor(0.05);
    ASSERT_TRUE(enemy->isAtk);
    ASSERT_EQ(enemy->states, States::Atk);

    // The attack clip lasts 0.6 s, then the animator returns to Idle.
    ASSERT_TRUE(RunUntil([&] { return enemy->states != States::Atk; }, 2.0));
    // The attack hands over to Chase, not Idle. Chase then decides between closing in, waiting out
    // the cool-down and striking again.
    EXPECT_EQ(enemy->states, States::Chase);
    EXPECT_TRUE(enemy->animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    const double left = Now();

    // The cool-down runs on through a pause.
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    RunFor(0.95);
    EXPECT_TRUE(enemy->isAtk);
    RunFor(0.1);
    EXPECT_FALSE(enemy->isAtk);
    EXPECT_LT(Now() - left, 1.1);
}

TEST_F(EnemyStatesTest, AnAttackOnAPlayerOutOfAlertRangeGivesUp) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    PlaceAt(glm::vec3(0.f, 0.f, -9.f));   // behind, beyond the alert distance of 8
    enemy->fsm->SwitchState(States::Atk);
    // A single step, so the states checked below are those set within it and not by a later one.
    enemy->fsm->OnFixedStep();
    EXPECT_EQ(enemy->states, States::Idle);
    EXPECT_FALSE(enemy->isAtk);
    // The step went on after the switch: the enemy still turned towards the player.
    EXPECT_LT(AngleToPlayer(enemy), 179.f);
}

// ---- the leash: a chase is given up

struct LeashCase {
    const char* name;
    glm::vec3 enemyAt, playerAt;   // the floor ends at z = 40: a player beyond it stands where no path leads
    // The check takes the last frame at or before this time. With 0.0 no frame qualifies, and the
    // state just after the switch counts.
    double chasingAt;              // game seconds into the chase when it is still on
    // The loop runs to this time. A negative value runs it for 30 seconds and requires the enemy
    // to stay engaged on each frame.
    double givenUpBy;              // ... and by when it is over; negative: it never is within the run
    friend void PrintTo(const LeashCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyLeashTest : public EnemyStatesTest, public testing::WithParamInterface<LeashCase> {};

// Two separate limits are tested. The player at 20.5 is beyond the leash at once. The one past the
// floor's edge is 15.5 away, inside the leash, so only the time out of reach can end that chase.
TEST_P(EnemyLeashTest, AChaseEndsBeyondTheLeashOrAfterTwentySecondsOutOfReach) {
    const LeashCase& c = GetParam();
    Monster* enemy = Spawn<Monster>(kFuzhu, c.enemyAt);
    ASSERT_NE(enemy, nullptr);
    PlaceAt(c.playerAt);
    enemy->fsm->SwitchState(States::Chase);
    // Atk counts as well, because a fight in reach changes between the two states and would
    // otherwise look as if it had been given up.
    const auto isEngaged = [enemy] { return enemy->states == States::Chase || enemy->states == States::Atk; };
    // Game time, as the limits of the chase are counted in game seconds.
    const double start = world.clock().time();
    const double end = start + (c.givenUpBy >= 0.0 ? c.givenUpBy : 30.0);
    bool wasChasingAt = isEngaged();
    while (world.clock().time() < end) {
        Frame();
        const double t = world.clock().time() - start;
        if (t <= c.chasingAt) wasChasingAt = isEngaged();
        if (c.givenUpBy < 0.0) {
            // ASSERT ends the run on the frame the enemy lets go, so the message gives the true
            // time and state.
            ASSERT_TRUE(isEngaged()) << "let go at " << t << " s in " << StatesName(enemy->states);
        }
    }
    EXPECT_TRUE(wasChasingAt) << "given up before " << c.chasingAt << " s";
    // The case that keeps fighting has no giving up to measure, so the cool-down part does not
    // apply to it.
    if (c.givenUpBy < 0.0) return;
    EXPECT_TRUE(enemy->states == States::Patrol || enemy->states == States::Idle) << StatesName(enemy->states);

    // Given up, the hunter leaves the player alone for the cool-down, even close by.
    const double gaveUp = world.clock().time();
    ASSERT_TRUE(RunUntil(
        [&] {
            // Moved on every frame to stay 5 away, inside the alert distance of 8. Otherwise the
            // enemy's walk could lead it out of range, and a late chase would say nothing about
            // the cool-down.
            PlaceAtDistance(enemy, 5.f);   // the player follows its walks
            return enemy->states == States::Chase;
        },
        ChaseState::kNoticeCoolDown + 4.0));
    // gaveUp is read when the loop ends, which can be later than the real moment. In the case
    // without a path that lies between 19.8 and 20.3 seconds, hence the allowance of 0.5.
    EXPECT_GE(world.clock().time() - gaveUp, ChaseState::kNoticeCoolDown - 0.5);
}

// The fixture's rows: reach 2, alert 8, so the leash is 20 m.
INSTANTIATE_TEST_SUITE_P(
    Leash, EnemyLeashTest,
    testing::Values(LeashCase{"FartherThanTheLeash", {0.f, 0.f, 0.f}, {0.f, 0.f, 20.5f}, 0.0, 0.1},
                    LeashCase{"StandingWhereNoPathLeads", {0.f, 0.f, 30.f}, {0.f, 0.f, 45.5f}, 19.8, 20.3},
                    LeashCase{"InReachTheFightGoesOn", {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 30.0, -1.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct HurtCase {
    const char* name;
    CombatMode mode;
    // The state that follows the hurt reaction. For a passive monster it differs from what it does
    // when it merely sees the player.
    States after;
    friend void PrintTo(const HurtCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyHurtTest : public EnemyStatesTest, public testing::WithParamInterface<HurtCase> {};

TEST_P(EnemyHurtTest, AHurtMonsterFightsBackOrFleesOnceItsHurtAnimationIsNearlyOver) {
    const HurtCase& c = GetParam();
    // The mode is set for the whole monster type and not on one enemy, and it is set before the
    // enemy is spawned.
    SetCombatMode(MonsterType::Fuzhu, c.mode);
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->fsm->SwitchState(States::Patrol);
    PlaceInFront(enemy, 5.f);
    RunFor(0.1);
    // Shows the behaviour before the blow: a passive monster still patrols with the player 5 away,
    // while the others have already reacted.
    ASSERT_EQ(enemy->states, c.mode == CombatMode::Passive ? States::Patrol : c.after);

    // Brings the modes that have reacted back to Patrol, so each case takes the blow from the same
    // state.
    enemy->fsm->SwitchState(States::Patrol);
    // Damage is given as a negative amount. This blow is too small to kill, whereas the 30 used in
    // the death tests is enough.
    enemy->GetHit(-5);
    EXPECT_EQ(enemy->states, States::Hurt);
    EXPECT_FALSE(enemy->navAgent->enabled());
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Hurt", "Walk"}), "Hurt");
    // The hurt clip lasts 0.4 s: 90 % of it is 0.36 s.
    RunFor(0.3);
    EXPECT_EQ(enemy->states, States::Hurt);
    RunFor(0.15);
    EXPECT_EQ(enemy->states, c.after);
}

INSTANTIATE_TEST_SUITE_P(CombatModes, EnemyHurtTest,
                         testing::Values(HurtCase{"PassiveFightsBack", CombatMode::Passive, States::Chase},
                                         HurtCase{"InitiativeFightsBack", CombatMode::Initiative, States::Chase},
                                         HurtCase{"EscapeFlees", CombatMode::Escape, States::Escape}),
                         [](const testing::TestParamInfo<HurtCase>& info) { return std::string(info.param.name); });

// Switching from Die to Die is carried out like any other switch, so the death event starts again.
// The machine does not guard against a second death, and a caller that switches twice pays twice.
TEST_F(EnemyStatesTest, DyingTwiceRunsTheDeathEventTwice) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f}, 2);
    ASSERT_NE(enemy, nullptr);
    const int coins = Saved().coins;
    enemy->GetHit(-30);
    ASSERT_EQ(enemy->states, States::Die);
    // The handle is copied because the second death stores its own in the same field. The first
    // routine is not stopped by that: both go on and pay.
    const eng::RoutineHandle first = enemy->dieRoutine;
    enemy->fsm->SwitchState(States::Die);
    EXPECT_EQ(enemy->states, States::Die);
    EXPECT_NE(enemy->dieRoutine, first);
    // Covers the delay between a death and its payment for both routines, which started together.
    // Each pays 3, so the sum is 6.
    RunFor(1.3);
    EXPECT_EQ(Saved().coins, coins + 2 * 3) << "each death event pays the genes";
}

TEST_F(EnemyStatesTest, ThereIsNoWayOutOfDeath) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    // Within reach, where a living enemy would attack, so a state that still reacted to the player
    // would show.
    PlaceInFront(enemy, 1.f);
    enemy->GetHit(-30);
    // Longer than the longest idle wait, the attack cool-down and the hurt clip, so none of these
    // timers brings the enemy back.
    RunFor(5.0);
    EXPECT_EQ(enemy->states, States::Die);
    EXPECT_FALSE(enemy->navAgent->enabled());
}

}  // namespace
