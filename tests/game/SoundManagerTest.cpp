/*
 * Tests the sound manager's effects and music against short silent clips written to a temporary
 * asset folder. A request returns before its clip is loaded, and the fixture's Steps lets the
 * loading finish and then runs frames, so results are checked a frame or two after the call.
 * Effects live as audio sources on one object named "Sound" and are tracked in soundList, while
 * music has a single source on "BgMusic". The on and off switches are checked both in the game
 * data and in the preference store.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/core/DataManager.h"
#include "game/core/PathData.h"
#include "game/framework/SoundManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/WavFile.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

using tarsuvo_test::LogCapture;

// A power of two, so frame times add up without rounding: 4 frames make 0.25 s and 16 make one
// second.
constexpr double kStep = 1.0 / 16.0;

// A WAV file of `seconds` of silence, 16-bit mono at 8 kHz.
std::string SilentWav(double seconds) {
    constexpr std::uint32_t kRate = 8000;
    // Adding 0.5 rounds to the nearest sample before the cast cuts off the fraction. For 0.25 s
    // that gives 2000 samples.
    return tarsuvo_test::MonoWav16(kRate, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate + 0.5)));
}

class SoundManagerTest : public tarsuvo_test::FrameworkWorld {
protected:
    SoundManagerTest() {
        eng::AudioSystem::SetSilent(true);
        // The lengths matter to the tests: effects end after 4 frames, music after 32 unless it
        // loops.
        assets.Write("Sound/Click.wav", SilentWav(0.25));
        assets.Write("Sound/Z_Eat.wav", SilentWav(0.25));
        assets.Write("Sound/bgm.wav", SilentWav(2.0));
        // Clears what earlier runs stored, so that Stored() shows only what the current test has
        // written.
        eng::Prefs::DeleteAll();
    }

    // Frames with the loading thread's work in, so that clips arrive in the next frame.
    void Steps(int n = 1) {
        for (int i = 0; i < n; ++i) {
            eng::Resources::WaitForBackgroundWork();
            Frame(kStep);
        }
    }
    // Looks the carrier up by name on each call, so it also works after the object was destroyed
    // or before it was made, and then gives an empty list.
    std::vector<eng::AudioSource*> EffectSources() const {
        eng::GameObject* go = eng::GameObject::Find("Sound");
        return go ? go->GetComponents<eng::AudioSource>() : std::vector<eng::AudioSource*>{};
    }

    static GameData& Saved() { return DataManager::GetInstance().gameData; }
    // The record as stored in the preference store.
    static std::string Stored() { return eng::Prefs::GetString(PathData::Json_GameData); }

    tarsuvo_test::TempAssetRoot assets;
    // Bound to the instance that exists when the fixture is built. A test that resets the
    // singletons must fetch the manager again.
    SoundManager& sound = SoundManager::GetInstance();
};

// ---- effects

TEST_F(SoundManagerTest, TwoClicksInOneFrameGiveTwoSourcesBothRemovedOnceFinished) {
    sound.PlaySound("Click", 0.7f, false, nullptr);
    sound.PlaySound("Click", 0.7f, false, nullptr);
    ASSERT_NE(eng::GameObject::Find("Sound"), nullptr);  // the carrier is made at once
    // Two frames are 0.125 s, enough for the clips to arrive but shorter than their 0.25 s, so
    // both must still be playing.
    Steps(2);
    ASSERT_EQ(sound.soundList.size(), 2u);
    const auto sources = EffectSources();
    ASSERT_EQ(sources.size(), 2u);
    for (eng::AudioSource* s : sources) {
        EXPECT_TRUE(s->isPlaying());
        EXPECT_FLOAT_EQ(s->volume, 0.7f);
        EXPECT_FALSE(s->loop);
        ASSERT_TRUE(s->clip);
        EXPECT_EQ(s->clip->path, "Sound/Click");
    }
    Steps(6);  // 0.375 s: both clips are over
    EXPECT_TRUE(sound.soundList.empty());
    EXPECT_TRUE(EffectSources().empty());
}

TEST_F(SoundManagerTest, ALoopingEffectStaysUntilStopped) {
    eng::AudioSource* eating = nullptr;
    // The callback hands over the source only once the clip has arrived, which is why the pointer
    // is still null right after the call.
    sound.PlaySound("Z_Eat", 1.f, true, [&](eng::AudioSource* s) { eating = s; });
    EXPECT_EQ(eating, nullptr);  // the clip is not there yet
    Steps(2);
    ASSERT_NE(eating, nullptr);
    EXPECT_TRUE(eating->loop);
    Steps(16);  // four times the clip's length
    ASSERT_EQ(sound.soundList.size(), 1u);
    EXPECT_TRUE(eating->isPlaying());

    sound.StopSound(eating);
    // The source leaves the list at once, but its component is checked only after another frame.
    EXPECT_TRUE(sound.soundList.empty());
    Steps();
    EXPECT_TRUE(EffectSources().empty());
}

TEST_F(SoundManagerTest, StopSoundOfASourceNotInTheListDoesNothing) {
    auto* other = eng::GameObject::Create("Radio")->AddComponent<eng::AudioSource>();
    other->clip = eng::Resources::Load<eng::AudioClip>("Sound/bgm");
    other->Play();
    // Tried twice, first with no carrier at all and later with one effect in the list. Neither the
    // foreign source nor that effect may be touched.
    sound.StopSound(other);  // before "Sound" exists
    sound.PlaySound("Z_Eat", 1.f, true, nullptr);
    Steps(2);
    sound.StopSound(other);
    EXPECT_TRUE(other->isPlaying());
    EXPECT_EQ(sound.soundList.size(), 1u);
    Steps();
    EXPECT_NE(eng::GameObject::Find("Radio")->GetComponent<eng::AudioSource>(), nullptr);
}

TEST_F(SoundManagerTest, ChangeSoundValueSetsEveryEffect) {
    // The two effects start at different volumes, so finding 0.3 on both shows that each was
    // changed.
    sound.PlaySound("Z_Eat", 1.f, true, nullptr);
    sound.PlaySound("Click", 0.7f, true, nullptr);
    Steps(2);
    sound.ChangeSoundValue("ignored", 0.3f);
    EXPECT_FLOAT_EQ(sound.soundValue, 0.3f);
    for (const auto& s : sound.soundList) EXPECT_FLOAT_EQ(s->volume, 0.3f);
}

TEST_F(SoundManagerTest, WithEffectsOffNothingIsMadeAndNobodyIsCalledBack) {
    sound.ChangeSoundState(false);
    EXPECT_FALSE(Saved().isPlaySound);
    EXPECT_NE(Stored().find("\"isPlaySound\":false"), std::string::npos) << Stored();
    int calls = 0;
    sound.PlaySound("Click", 1.f, false, [&](eng::AudioSource*) { ++calls; });
    Steps(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(eng::GameObject::Find("Sound"), nullptr);
}

TEST_F(SoundManagerTest, EffectsAlreadyPlayingGoOnWhenEffectsAreSwitchedOff) {
    // The switch only keeps new effects from starting. One that is already looping stays in the
    // list and plays on.
    sound.PlaySound("Z_Eat", 1.f, true, nullptr);
    Steps(2);
    sound.ChangeSoundState(false);
    Steps(2);
    ASSERT_EQ(sound.soundList.size(), 1u);
    EXPECT_TRUE(sound.soundList[0]->isPlaying());
}

TEST_F(SoundManagerTest, AMissingSoundIsOneLogLineAndNoSource) {
    LogCapture log;
    int calls = 0;
    sound.PlaySound("NoSuchSound", 1.f, false, [&](eng::AudioSource*) { ++calls; });
    Steps(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(EffectSources().empty());
    EXPECT_EQ(log.Count("Sound/NoSuchSound"), 1);
    // The total is checked as well as the count for the name, so a failed load may not add a
    // second message of another wording.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SoundManagerTest, EffectsAfterASceneSwitchGetANewCarrier) {
    sound.PlaySound("Z_Eat", 1.f, true, nullptr);
    Steps(2);
    // Destroys the carrier along with the scene. The list has to drop the lost sources, and the
    // next effect has to make a new "Sound" object instead of using the old one.
    world.UnloadSceneObjects();
    Steps();
    EXPECT_TRUE(sound.soundList.empty());  // gone with their object
    sound.PlaySound("Click", 1.f, false, nullptr);
    Steps(2);
    EXPECT_EQ(EffectSources().size(), 1u);
}

// ---- music

TEST_F(SoundManagerTest, MusicLoopsOnBgMusicAtTheVolumeSetBeforeItArrived) {
    sound.PlayMusic("bgm");
    // The music source exists as soon as music is asked for, so a volume set before the clip
    // arrives has somewhere to go and must survive the clip's arrival.
    ASSERT_TRUE(sound.bgMusic);
    EXPECT_EQ(sound.bgMusic->gameObject()->name, "BgMusic");
    sound.ChangeBGValue(0.4f);  // the clip has not arrived yet
    Steps(2);
    EXPECT_TRUE(sound.bgMusic->isPlaying());
    EXPECT_TRUE(sound.bgMusic->loop);
    EXPECT_FLOAT_EQ(sound.bgMusic->volume, 0.4f);
    Steps(48);  // 3 s, past the clip's 2 s
    EXPECT_TRUE(sound.bgMusic->isPlaying());

    sound.PauseBGMusic();
    EXPECT_TRUE(sound.bgMusic->isPaused());
    sound.StopBGMusic();
    EXPECT_FALSE(sound.bgMusic->isPlaying());
}

TEST_F(SoundManagerTest, SwitchingMusicBackOnPlaysTheLastMusicAgain) {
    struct Case {
        const char* what;
        bool isMusicOnAtFirst;
    };
    for (const Case& c : {Case{"music on when asked for", true}, Case{"music off when asked for", false}}) {
        SCOPED_TRACE(c.what);
        SingletonResets::ResetAllForTests();
        world.UnloadSceneObjects();
        // Set after the reset, which would otherwise replace the game data, and before PlayMusic,
        // which acts on it.
        Saved().isPlayMusic = c.isMusicOnAtFirst;
        SoundManager& fresh = SoundManager::GetInstance();

        fresh.PlayMusic("bgm");
        Steps(2);
        // With music off there may be no source at all, so the pointer is tested before it is
        // asked whether it plays.
        EXPECT_EQ(fresh.bgMusic && fresh.bgMusic->isPlaying(), c.isMusicOnAtFirst);

        fresh.ChangeMusicState(false);
        EXPECT_FALSE(Saved().isPlayMusic);
        EXPECT_NE(Stored().find("\"isPlayMusic\":false"), std::string::npos) << Stored();
        Steps();
        EXPECT_FALSE(fresh.bgMusic && fresh.bgMusic->isPlaying());

        fresh.ChangeMusicState(true);
        EXPECT_TRUE(Saved().isPlayMusic);
        EXPECT_NE(Stored().find("\"isPlayMusic\":true"), std::string::npos) << Stored();
        // In the second case the music was never heard, yet it must start now: the manager has to
        // remember the name even when asked while music is off.
        Steps(2);
        ASSERT_TRUE(fresh.bgMusic);
        EXPECT_TRUE(fresh.bgMusic->isPlaying());
        ASSERT_TRUE(fresh.bgMusic->clip);
        EXPECT_EQ(fresh.bgMusic->clip->path, "Sound/bgm");
    }
}

TEST_F(SoundManagerTest, WithBothSwitchesOffNoObjectIsMade) {
    sound.ChangeMusicState(false);
    sound.ChangeSoundState(false);
    // Counted after the switches are thrown, so only objects made by the two play calls would
    // change the number.
    const std::size_t before = world.objectCount();
    sound.PlayMusic("bgm");
    sound.PlaySound("Click", 1.f, false, nullptr);
    Steps(3);
    EXPECT_EQ(world.objectCount(), before);
    EXPECT_FALSE(sound.bgMusic);
    EXPECT_FALSE(sound.soundObj);
}

TEST_F(SoundManagerTest, MusicSwitchedOffWhileItsClipLoadsStaysSilent) {
    sound.PlayMusic("bgm");
    // The request is already under way here, so the switch has to be respected again when the clip
    // arrives, not just when music is asked for.
    sound.ChangeMusicState(false);
    Steps(3);
    EXPECT_FALSE(sound.bgMusic->isPlaying());
}

}  // namespace
