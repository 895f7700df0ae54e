/*
 * Drives the sound commands (bgm, se, voice, volume) through the scenario executor and checks what
 * they leave behind. Each check builds an Element from a tag and attributes and dispatches it
 * under a chosen play mode and choice-block flag. It then reads the sound manager's state, the
 * text box's page voice fields or the executor's deferred elements. Where audible output matters,
 * Render advances the rig's manual clock one frame at a time and pumps the mixer, and Peak
 * measures the loudest sample. Each test starts by asserting the rig is ready and ends by
 * releasing every sound, so sounds from one test do not carry into the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/IVoiceSwitchSource.h"
#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "objects/Object.h"
#include "objects/ObjectManager.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

using Scenario::PlayAuto;
using Scenario::PlayJump;
using Scenario::PlayNormal;
using Scenario::PlaySkipAll;
using Scenario::PlaySkipRead;
using Attributes = std::vector<std::pair<std::string, std::string>>;

// A character's mouth on a layer: counts the levels it is fed.
class MouthProbe : public Objects::Object, public Audio::SoundManager::IGainListener {
public:
    // Only calls with a non-negative position are counted; calls with a negative position leave
    // the count unchanged.
    void OnGain(uint16_t, int32_t position) override
    {
        if (position >= 0)
            ++levels;
    }
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    // The voice test only needs this to rise above zero, which shows the layer was fed by a
    // playing voice.
    int levels = 0;
};

// Every character muted but the given one.
class MutedVoices : public Audio::IVoiceSwitchSource {
public:
    // With this false, only index 0 has a name ("A") and every index reports play 0;
    // AMutedCharacterIsPlayedSilently expects A0001 to be kept at volume -9900 under this source.
    bool AllVoicesEnabled() const override { return false; }
    std::string GetCharacterVoiceName(int index) const override { return index == 0 ? "A" : ""; }
    int GetCharacterVoicePlay(int) const override { return 0; }
};

// The sound commands on the real scenario scene, the sound manager on the
// rig's manual clock.
class SoundCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ok());
        sounds = Audio::SoundManager::GetInstance();
        ASSERT_NE(sounds, nullptr);
    }
    void TearDown() override
    {
        if (sounds != nullptr)
            sounds->ReleaseAll();
    }
    // The mode and choice flag hold only for this one dispatch and are reset to normal and 0
    // afterwards, so later frames and dispatches run in normal mode. The executor's result is
    // returned; every call the tests check expects 1.
    int Dispatch(const std::string& tag, const Attributes& attributes, int mode = PlayNormal, int selectItem = 0)
    {
        rig.Conductor().playMode = mode;
        rig.Conductor().selectItemFlag = selectItem;
        Scenario::Element element(tag);
        for (const auto& [name, value] : attributes)
            element.AddAttribute(name, value);
        const int result = rig.Conductor().GetExecutor().Dispatch(&element);
        rig.Conductor().playMode = PlayNormal;
        rig.Conductor().selectItemFlag = 0;
        return result;
    }
    // Sound time passes: the clock moves and the mixer renders it.
    std::vector<int16_t> Render(uint32_t ms)
    {
        std::vector<int16_t> samples;
        // Time passes in whole frames, so a duration is rounded up to the next frame: with a 10 ms
        // frame, Render(150) runs 15 frames and Render(0) renders nothing.
        for (uint32_t passed = 0; passed < ms; passed += Testing::ScenarioRig::kFrameMs) {
            rig.Advance(Testing::ScenarioRig::kFrameMs);
            // Each pump appends to the same vector, so the result holds every frame's samples in
            // order.
            sounds->Pump(&samples);
        }
        return samples;
    }
    static double Peak(const std::vector<int16_t>& samples)
    {
        // An int is used so that abs of -32768 cannot overflow; an empty vector gives 0.
        int peak = 0;
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }

    Testing::ScenarioRig rig;
    Audio::SoundManager* sounds = nullptr;
};

struct GateCase {
    const char* tag;
    const char* name;
    int mode;
    int selectItem;
    // Whether the named sound is expected to exist, and to be playing, right after the dispatch.
    bool plays;
};

TEST_F(SoundCommandsTest, MusicEffectsAndVoicesOverPlayModesAndChoiceBlocks)
{
    // bgm plays in normal mode outside a choice block and in jump mode only inside one. se also
    // plays in auto but not while skipping. voice follows se, except that in jump mode it plays
    // only inside a choice block.
    const std::vector<GateCase> cases = {
        {"bgm", "bgm_title", PlayNormal, 0, true},   {"bgm", "bgm_title", PlayNormal, 1, false},
        {"bgm", "bgm_title", PlayJump, 0, false},    {"bgm", "bgm_title", PlayJump, 1, true},
        {"se", "se_decide", PlayNormal, 0, true},    {"se", "se_decide", PlayAuto, 0, true},
        {"se", "se_decide", PlaySkipRead, 0, false}, {"se", "se_decide", PlaySkipAll, 0, false},
        {"se", "se_decide", PlayNormal, 1, false},   {"se", "se_decide", PlayJump, 1, true},
        {"voice", "A0001", PlayNormal, 0, true},     {"voice", "A0001", PlayAuto, 0, true},
        {"voice", "A0001", PlaySkipRead, 0, false},  {"voice", "A0001", PlaySkipAll, 0, false},
        {"voice", "A0001", PlayJump, 0, false},      {"voice", "A0001", PlayJump, 1, true},
    };
    Objects::TextBox& box = *rig.Box();
    for (const GateCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " mode " + std::to_string(c.mode) + "/" + std::to_string(c.selectItem));
        // Each case starts with no sounds and an empty page voice, so Exists and the box fields
        // reflect only this dispatch.
        sounds->ReleaseAll();
        box.pageVoice.clear();
        box.voiceEnded = 0;
        EXPECT_EQ(Dispatch(c.tag, {{"name", c.name}}, c.mode, c.selectItem), 1);
        EXPECT_EQ(sounds->Exists(c.name), c.plays);
        if (c.plays) {
            EXPECT_EQ(sounds->GetState(c.name), Audio::Sound::Playing);
        }
        if (std::string(c.tag) == "voice") {
            // A skipped voice still names the page voice and marks it ended (voiceEnded 1), so the
            // page does not wait. A voice that is neither played nor skipped leaves the name
            // empty.
            const bool skipping = c.mode == PlaySkipRead || c.mode == PlaySkipAll;
            // A skipped voice is named for the backlog; the page has none to wait for.
            EXPECT_EQ(box.pageVoice, c.plays || skipping ? c.name : "");
            EXPECT_EQ(box.voiceEnded, skipping ? 1 : 0);
        }
    }
    // Silence while skipping: nothing reaches the mixer.
    sounds->ReleaseAll();
    Dispatch("se", {{"name", "se_decide"}}, PlaySkipAll);
    // An effect dispatched in skip-all mode renders 200 ms of pure silence.
    EXPECT_EQ(Peak(Render(200)), 0);
}

TEST_F(SoundCommandsTest, EffectVolumesLoopsAndFades)
{
    struct VolumeCase {
        const char* volume;
        double gain; // negative: the effect's own volume
    };
    Dispatch("se", {{"name", "se_decide"}});
    // The volume of a dispatch without "volume" is the baseline that a non-numeric value falls
    // back to.
    const int own = sounds->GetVolume("se_decide");
    // The value is a percentage clamped to 0–100: "50" gives gain 0.5, "500" gives 1.0, "-20"
    // gives 0.0, and "abc" keeps the effect's own volume.
    for (const VolumeCase& c : {VolumeCase{"50", 0.5}, VolumeCase{"500", 1.0}, VolumeCase{"-20", 0.0},
                                VolumeCase{"abc", -1}}) {
        SCOPED_TRACE(c.volume);
        sounds->ReleaseAll();
        Dispatch("se", {{"name", "se_decide"}, {"volume", c.volume}});
        ASSERT_TRUE(sounds->Exists("se_decide"));
        EXPECT_EQ(sounds->GetVolume("se_decide"), c.gain < 0 ? own : Audio::SoundManager::GainToVolume(c.gain));
    }
    // The rendered gain follows: half volume is quieter than full.
    sounds->ReleaseAll();
    Dispatch("se", {{"name", "se_decide"}});
    const double full = Peak(Render(150));
    sounds->ReleaseAll();
    Dispatch("se", {{"name", "se_decide"}, {"volume", "30"}});
    const double quiet = Peak(Render(150));
    EXPECT_GT(full, 0);
    // At 30 percent the peak must fall below 90 percent of the full-volume peak.
    EXPECT_LT(quiet, full * 0.9);

    // A fade-in climbs over the timer's ticks; a negative one plays at once.
    sounds->ReleaseAll();
    // The volume is read at dispatch, after 500 ms and after a further 700 ms. That last point is
    // past the 1000 ms fade, and each reading must be higher than the one before.
    Dispatch("se", {{"name", "se_rain"}, {"fadeintime", "1000"}, {"loop", "on"}});
    const int start = sounds->GetVolume("se_rain");
    Render(500);
    const int middle = sounds->GetVolume("se_rain");
    Render(700);
    const int end = sounds->GetVolume("se_rain");
    EXPECT_LT(start, middle);
    EXPECT_LT(middle, end);
    sounds->ReleaseAll();
    Dispatch("se", {{"name", "se_rain"}, {"fadeintime", "-5"}});
    // A negative fade time is treated as no fade: the effect starts at the volume the completed
    // fade reached.
    EXPECT_EQ(sounds->GetVolume("se_rain"), end);

    // "on" loops; any other value plays once.
    sounds->ReleaseAll();
    Dispatch("se", {{"name", "se_decide"}});
    const float length = sounds->GetLength("se_decide"); // ms
    ASSERT_GT(length, 0.0f);
    // 500 ms past the effect's length, so a non-looping effect has certainly ended; an 800 ms
    // effect gives 1300.
    const auto past = static_cast<uint32_t>(length) + 500;
    sounds->ReleaseAll();
    Dispatch("se", {{"name", "se_decide"}, {"loop", "on"}});
    Render(past);
    EXPECT_TRUE(sounds->Exists("se_decide") && !sounds->IsStopped("se_decide"));
    sounds->ReleaseAll();
    Dispatch("se", {{"name", "se_decide"}, {"loop", "yes"}});
    Render(past);
    // Only the exact value "on" loops, so "yes" plays once and is then removed or stopped.
    EXPECT_TRUE(!sounds->Exists("se_decide") || sounds->IsStopped("se_decide"));
}

TEST_F(SoundCommandsTest, MusicPausesAndResumes)
{
    // Music that loops as a whole: a pause in an intro hands over to the
    // loop part, which is the sound manager's own concern.
    Dispatch("bgm", {{"name", "bgm_night"}});
    // Some playback first, so the paused position is past the start.
    Render(100);
    EXPECT_EQ(Dispatch("bgm", {{"state", "pause"}}), 1);
    EXPECT_EQ(sounds->GetState("bgm_night"), Audio::Sound::Paused);
    // While paused, 1500 ms render silent and the position does not move.
    const int32_t paused = sounds->GetPosition("bgm_night");
    EXPECT_EQ(Peak(Render(1500)), 0);
    EXPECT_EQ(sounds->GetPosition("bgm_night"), paused);
    // State "sleep" leaves paused music paused.
    Dispatch("bgm", {{"state", "sleep"}});
    EXPECT_EQ(sounds->GetState("bgm_night"), Audio::Sound::Paused);
    Dispatch("bgm", {{"state", "resume"}});
    EXPECT_EQ(sounds->GetState("bgm_night"), Audio::Sound::Playing);
    // After resume, sound is heard again and the position moves beyond the paused one.
    EXPECT_GT(Peak(Render(1500)), 0);
    EXPECT_GT(sounds->GetPosition("bgm_night"), paused);
    // A second piece replaces the first.
    Dispatch("bgm", {{"name", "bgm_title"}});
    EXPECT_FALSE(sounds->Exists("bgm_night"));
    EXPECT_TRUE(sounds->Exists("bgm_title"));
}

TEST_F(SoundCommandsTest, VolumeChecksItsValue)
{
    struct Case {
        Attributes attributes;
        const char* log;
    };
    Dispatch("bgm", {{"name", "bgm_title"}});
    const int before = sounds->GetVolume("bgm_title");
    // Each refused call still returns 1, writes its message to the log and leaves the volume as it
    // was. The accepted range is 0 to 100 inclusive, so 101 and -1 are both refused.
    const std::vector<Case> refused = {
        {{{"value", "50"}}, "<volume>：nameの指定が必要です。"},
        {{{"name", "bgm_title"}}, "<volume>：valueの指定が必要です。"},
        {{{"name", "bgm_title"}, {"value", "abc"}}, "<volume>：valueの指定が不正です:abc"},
        {{{"name", "bgm_title"}, {"value", "101"}}, "<volume>：valueは0～100の間で指定してください。"},
        {{{"name", "bgm_title"}, {"value", "-1"}}, "<volume>：valueは0～100の間で指定してください。"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.log);
        rig.log.Clear();
        EXPECT_EQ(Dispatch("volume", c.attributes), 1);
        EXPECT_TRUE(rig.log.Contains(c.log)) << rig.log.All();
        EXPECT_EQ(sounds->GetVolume("bgm_title"), before);
    }
    rig.log.Clear();
    // A name with no sound behind it is accepted with no log message at all.
    EXPECT_EQ(Dispatch("volume", {{"name", "nothing"}, {"value", "50"}}), 1);
    EXPECT_TRUE(rig.log.Messages().empty()) << rig.log.All();
    // In any mode, also inside a choice block.
    Dispatch("volume", {{"name", "bgm_title"}, {"value", "0"}}, PlaySkipAll, 1);
    EXPECT_EQ(sounds->GetVolume("bgm_title"), Audio::SoundManager::GainToVolume(0.0));
    // The first 100 ms are skipped so the ramp down does not count toward the peak.
    Render(100); // the gain ramps down over a few milliseconds
    EXPECT_EQ(Peak(Render(1500)), 0);
}

TEST_F(SoundCommandsTest, VoicesMoveTheMouthsOfTheNamedLayers)
{
    Objects::ObjectManager& objects = rig.Scene().GetObjectManager();
    const int left = Objects::ObjectManager::LayerIndex("立ち絵左");
    const int right = Objects::ObjectManager::LayerIndex("立ち絵右");
    // Comma, space and comma with spaces must all reach both layers, and the scene keeps the
    // target string exactly as written.
    for (const char* targets : {"立ち絵左,立ち絵右", "立ち絵左 立ち絵右", "立ち絵左 , 立ち絵右"}) {
        SCOPED_TRACE(targets);
        sounds->ReleaseAll();
        MouthProbe leftMouth;
        MouthProbe rightMouth;
        // Each probe is both the layer object and its own gain listener.
        objects.Add(&leftMouth, left, &leftMouth);
        objects.Add(&rightMouth, right, &rightMouth);
        EXPECT_EQ(Dispatch("voice", {{"name", "A0001"}, {"object", targets}}), 1);
        EXPECT_EQ(rig.Scene().voiceTarget, targets);
        EXPECT_EQ(rig.Box()->pageVoice, "A0001");
        EXPECT_EQ(rig.Box()->voiceEnded, 0);
        rig.Frame(10);
        EXPECT_GT(leftMouth.levels, 0);
        EXPECT_GT(rightMouth.levels, 0);
        // The probes are locals destroyed at the end of each pass, so they are detached from the
        // sound manager and the layers first.
        sounds->RemoveGainListener(&leftMouth);
        sounds->RemoveGainListener(&rightMouth);
        objects.Remove(&leftMouth, left);
        objects.Remove(&rightMouth, right);
    }
}

TEST_F(SoundCommandsTest, AVoiceCompletesTheDelayedSetsOfItsPage)
{
    Scenario::ScenarioExecutor& executor = rig.Conductor().GetExecutor();
    // A 60000 ms delay keeps all three elements pending while the voice is dispatched.
    auto set = std::make_unique<Scenario::Element>("set");
    set->AddAttribute("object", "girl");
    executor.Defer(std::move(set), 60000);
    auto given = std::make_unique<Scenario::Element>("set");
    given->AddAttribute("voicefile", "B0001");
    executor.Defer(std::move(given), 60000);
    executor.Defer(std::make_unique<Scenario::Element>("se"), 60000);
    // The voice fills voicefile and voicetarget into the pending set elements. A set that already
    // has a voicefile keeps it but still gets the target, and the se element gets no voicefile.
    Dispatch("voice", {{"name", "A0001"}, {"object", "立ち絵中"}});
    const auto& deferred = executor.GetDeferred();
    ASSERT_EQ(deferred.size(), 3u);
    auto it = deferred.begin();
    EXPECT_EQ(it->element->GetAttribute("voicefile"), "A0001");
    EXPECT_EQ(it->element->GetAttribute("voicetarget"), "立ち絵中");
    ++it;
    EXPECT_EQ(it->element->GetAttribute("voicefile"), "B0001"); // a value given stays
    EXPECT_EQ(it->element->GetAttribute("voicetarget"), "立ち絵中");
    ++it;
    EXPECT_FALSE(it->element->HasAttribute("voicefile"));
    // Without "object" the delayed sets are left alone, as in a skip.
    executor.DiscardDeferred();
    executor.Defer(std::make_unique<Scenario::Element>("set"), 60000);
    // Neither a voice without "object" nor one in skip-all mode touches the pending set.
    Dispatch("voice", {{"name", "A0001"}});
    Dispatch("voice", {{"name", "A0001"}, {"object", "立ち絵中"}}, PlaySkipAll);
    EXPECT_FALSE(executor.GetDeferred().front().element->HasAttribute("voicefile"));
    executor.DiscardDeferred();
}

TEST_F(SoundCommandsTest, BrokenVoicesLeaveThePageWithoutVoice)
{
    rig.log.Clear();
    // A voice without a name logs the error and still returns 1.
    EXPECT_EQ(Dispatch("voice", {{"object", "立ち絵中"}}), 1);
    EXPECT_TRUE(rig.log.Contains("<voice>：nameの指定が必要です。"));
    rig.Box()->voiceEnded = 0;
    // A voice file that cannot be played marks the page's voice as ended, with or without a
    // target, so the page does not wait for it.
    EXPECT_EQ(Dispatch("voice", {{"name", "Z9999"}}), 1);
    EXPECT_EQ(rig.Box()->voiceEnded, 1);
    rig.Box()->voiceEnded = 0;
    EXPECT_EQ(Dispatch("voice", {{"name", "Z9999"}, {"object", "立ち絵中"}}), 1);
    EXPECT_EQ(rig.Box()->voiceEnded, 1);
    // Without a window the voice still plays.
    rig.Scene().DeleteTextBoxes();
    EXPECT_EQ(Dispatch("voice", {{"name", "A0001"}, {"object", "立ち絵中"}}), 1);
    EXPECT_TRUE(sounds->Exists("A0001"));
}

TEST_F(SoundCommandsTest, AMutedCharacterIsPlayedSilently)
{
    MutedVoices muted;
    sounds->SetVoiceSwitchSource(&muted);
    Dispatch("voice", {{"name", "A0001"}});
    Render(120);
    EXPECT_TRUE(sounds->Exists("A0001"));
    EXPECT_EQ(sounds->GetVolume("A0001"), -9900);
    // Detached again so no later test uses the local source after it is gone.
    sounds->SetVoiceSwitchSource(nullptr);
}

TEST_F(SoundCommandsTest, AutoLeavesThePageOnceItsVoiceHasEnded)
{
    // A speed of 0 makes text appear at once, so only the voice can hold the first page in auto
    // mode.
    Objects::Text::SetMessageSpeedSource([] { return 0; });
    rig.WriteScript("auto", {"<voice name=\"A0001\">あ<pb>", "い<pb>"});
    rig.Conductor().playMode = PlayAuto;
    rig.Start("auto");
    rig.Frame();
    ASSERT_EQ(rig.Conductor().stateId, 5);
    const uint32_t started = Testing::ScenarioRig::Now();
    const float length = sounds->GetLength("A0001"); // ms
    ASSERT_GT(length, 0.0f);
    // Frames run until the second page's text shows, giving up after 2000.
    EXPECT_TRUE(rig.FrameUntil([&] { return rig.Box()->body.text.find("い") != std::string::npos; }, 2000));
    Objects::Text::SetMessageSpeedSource(nullptr);
    // Auto mode must have stayed on the first page for at least the voice's length.
    EXPECT_GE(Testing::ScenarioRig::Now() - started, static_cast<uint32_t>(length));
    EXPECT_EQ(rig.Box()->voiceEnded, 0);
    rig.Conductor().playMode = PlayNormal;
}

} // namespace
