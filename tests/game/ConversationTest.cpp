// The conversation as the player controller runs it, frame by frame: the voices and their
// states, a said line's time, a click on an answer, the end of a question left without
// answers and the two speakers turning to each other. The partner's script is run by the
// real executor; the wave channel plays nothing here, so a voice "plays" while the channel
// answers its fallback (or a test says so).
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/UnitConversation.h"
#include "game/UnitPlayer_local.h"
#include "render/UnitPanelLayout.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/support/MathTestSupport.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

// A question with three answers, each answer's reaction a said line.
constexpr const char* ThreeAnswers = R"(
    OUT, Pick one.
    IN, First.
    JUMP, @FIRST
    IN, Second.
    JUMP, @SECOND
    IN, Third.
    JUMP, @THIRD
    WAIT
    @FIRST
    SAY, Chose first.
    @SECOND
    SAY, Chose second.
    @THIRD
    SAY, Chose third.
)";

// The first answer leads to a second question, asked after the answer's voice.
constexpr const char* TwoQuestions = R"(
    OUT, Pick one.
    IN, Again.
    JUMP, @SECOND
    WAIT
    @SECOND
    OUT, Asked again.
    IN, Done.
    END
    WAIT
)";

// A question nobody can answer.
constexpr const char* NoAnswers = R"(
    OUT, Anyone there?
    WAIT
)";

class ConversationTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        SoundFolder = "Sound/";
        ScreenWidth = 1024, ScreenHeight = 768;
        MusicLevel = 100, MusicVolume = 80;
    }
    void TearDown() override {
        TalkState = TalkDataType{};
        PlayerTest::TearDown();
    }

    // The knight, ten units ahead of the player, starts talking with this script.
    int32_t Talk(const char* script, Vector3Type at = Vector3(0, 0, 10)) {
        const int32_t knight = AddTalkPartner("Knight", script, {}, at);
        OpenConversation(knight);
        return knight;
    }
    // The current voice ends (nothing plays on the channel any more).
    static void VoiceEnds() { Sound.WaveFallback = false; }
    // A voice plays on the channel under this name.
    static void VoicePlays(const std::string& name) {
        Sound.WaveName = name;
        Sound.WaveFallback = true;
    }
    // One frame of the controller, without the tick's clearing of the mouse marks after it.
    static void Step() { UpdatePlayer(/*cameraDistance=*/1); }

    // The voice files asked for, in order.
    std::vector<std::string> VoiceFiles() const {
        std::vector<std::string> files;
        for (const SoundCallType& c : Sounds->Calls(SoundCallKind::PlayWaveFile)) files.push_back(c.WaveFile);
        return files;
    }
    static std::string Said() {
        return TalkState.Mode == 1 && !TalkState.Options.empty() ? std::string(SpokenText(TalkState.Options[0].Text))
                                                                 : std::string();
    }
    static std::string VoiceFileOf(const std::string& text) {
        return "Sound/Knight_" + std::string(VoiceNumber(text)) + ".wav";
    }
};

// ---- Choosing an answer ------------------------------------------------------------------

struct RowCase {
    int32_t Y;
    const char* Said;  // the reaction that runs; "" when the click chooses nothing
};

class ConversationRowTest : public ConversationTest, public ::testing::WithParamInterface<RowCase> {};

// Three answers of 1, 2 and 1 screen rows on a 768-pixel screen start at 768 - 256 + 24 = 536:
// the first covers rows 536..559, the second 560..607, the third 608..631.
TEST_P(ConversationRowTest, AClickChoosesTheAnswerWhoseRowsHoldIt) {
    const RowCase& c = GetParam();
    Talk(ThreeAnswers);
    ASSERT_EQ(TalkState.Options.size(), 3u);
    TalkState.Options[0].LineCount = 1;
    TalkState.Options[1].LineCount = 2;
    TalkState.Options[2].LineCount = 1;
    VoiceEnds();
    Frames(1);
    ASSERT_EQ(TalkState.VoiceState, 2);

    Click(40, c.Y);
    Step();
    EXPECT_EQ(MouseButton, 0);  // taken, whatever it hit
    EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
    EXPECT_EQ(Said(), c.Said);
    if (*c.Said) {
        EXPECT_EQ(TalkState.VoiceState, 3);
    } else {
        EXPECT_EQ(TalkState.Mode, 2);
        EXPECT_EQ(TalkState.VoiceState, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ConversationRowTest,
                         ::testing::Values(RowCase{535, ""}, RowCase{536, "Chose first."}, RowCase{559, "Chose first."},
                                           RowCase{560, "Chose second."}, RowCase{607, "Chose second."},
                                           RowCase{608, "Chose third."}, RowCase{631, "Chose third."},
                                           RowCase{632, ""}),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return "Row" + std::to_string(info.param.Y);
                         });

// The click is taken (the button and its key); its count of clicks is left to the end of
// the frame, which clears it.
TEST_F(ConversationTest, AClickWhileTheQuestionIsVoicedIsTakenAndChoosesNothing) {
    Talk(ThreeAnswers);
    ASSERT_EQ(TalkState.VoiceState, 1);  // the question's voice, missing, counts as playing
    for (int32_t frame = 0; frame < 3; ++frame) {
        Click(40, TalkOptionsTop(), /*count=*/2);
        Step();
        EXPECT_EQ(MouseButton, 0);
        EXPECT_EQ(MouseClickCount, 2);
        EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
    }
    EXPECT_EQ(TalkState.Mode, 2);
    EXPECT_EQ(TalkState.VoiceState, 1);
    EXPECT_EQ(VoiceFiles(), std::vector<std::string>{VoiceFileOf(TalkState.Question.Text)});
}

TEST_F(ConversationTest, SpaceSkipsTheQuestionsVoiceAndAClickInThatFrameChooses) {
    Talk(ThreeAnswers);
    const std::string first = TalkState.Options[0].Text;
    Press(KeySpace);
    Click(40, TalkOptionsTop());
    Step();
    EXPECT_FALSE(KeyDownTable[KeySpace]);
    EXPECT_EQ(Sounds->Calls(SoundCallKind::StopWave).size(), 1u);
    EXPECT_EQ(Said(), "Chose first.");
    EXPECT_EQ(TalkState.VoiceState, 3);
    // The question's voice, then the answer's, then the said line's.
    const std::vector<std::string> files = VoiceFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1], VoiceFileOf(first));
}

// The answer's voice plays (its file missing here: it ends at once); the next question's
// voice waits for it and then plays, counted as playing while its file is missing too.
TEST_F(ConversationTest, TheNextQuestionIsVoicedOnceTheAnswersVoiceHasEnded) {
    Talk(TwoQuestions);
    VoiceEnds();
    Frames(1);
    Click(40, TalkOptionsTop());
    Frames(1);
    ASSERT_EQ(TalkDriver::Question(), "Asked again.");
    ASSERT_EQ(TalkState.VoiceState, 3);  // the second question waits, unvoiced
    ASSERT_EQ(VoiceFiles().size(), 2u);   // the first question's voice and the answer's

    VoicePlays(VoiceFiles().back());  // the answer's voice is still heard
    Frames(2);
    EXPECT_EQ(TalkState.VoiceState, 3);
    EXPECT_EQ(VoiceFiles().size(), 2u);

    VoiceEnds();
    Frames(1);
    EXPECT_EQ(TalkState.VoiceState, 1);
    ASSERT_EQ(VoiceFiles().size(), 3u);
    EXPECT_EQ(VoiceFiles()[2], VoiceFileOf(TalkState.Question.Text));
    Frames(5);  // a missing question voice waits for Space
    EXPECT_EQ(TalkState.VoiceState, 1);
    Press(KeySpace);
    Frames(1);
    EXPECT_EQ(TalkState.VoiceState, 2);
}

// The answer's own voice is left playing only when the channel plays that very voice: the
// full name decides, not the four-character dialogue number alone.
TEST_F(ConversationTest, AnAnswersVoiceIsNotRestartedOnlyWhileThatVoicePlays) {
    struct Case {
        const char* Name;
        const char* Playing;  // the wave on the channel ("" nothing)
        bool StillPlaying;
        bool Restarted;
    };
    const Case cases[] = {
        {"its own voice plays", "Sound/Knight_%s.wav", true, false},
        {"its own voice has ended", "Sound/Knight_%s.wav", false, true},
        {"another script's voice of that number", "Sound/Smith_%s.wav", true, true},
        {"a wave named by the number alone", "%s", true, true},
        {"nothing", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TalkState = TalkDataType{};
        Talk(ThreeAnswers);
        const std::string number(VoiceNumber(TalkState.Options[0].Text));
        TalkState.VoiceState = 2;
        std::string playing = c.Playing;
        if (const size_t at = playing.find("%s"); at != std::string::npos) playing.replace(at, 2, number);
        Sound.WaveName = playing;
        Sound.WaveFallback = c.StillPlaying;
        Sounds->Clear();
        Click(40, TalkOptionsTop());
        Step();
        const std::vector<std::string> files = VoiceFiles();
        const bool restarted = !files.empty() && files[0] == "Sound/Knight_" + number + ".wav";
        EXPECT_EQ(restarted, c.Restarted);
        EXPECT_EQ(Said(), "Chose first.");  // chosen either way
        MouseButton = 0;
    }
}

TEST_F(ConversationTest, WithAWaveListTheAnswersVoiceIsTheEntryOfItsFullName) {
    SystemSettings.WAVEGROUP = "Voices";
    Talk(ThreeAnswers);
    TalkState.VoiceState = 2;
    Sounds->Clear();
    Click(40, TalkOptionsTop());
    Step();
    // The list has no such entry: the request names no row and the choice goes on.
    const std::vector<SoundCallType> waves = Sounds->Calls(SoundCallKind::PlayWave);
    ASSERT_FALSE(waves.empty());
    EXPECT_EQ(waves[0].Wave, -1);
    EXPECT_EQ(Said(), "Chose first.");
}

// A line shorter than a dialogue number is its own number: an answer's voice is named by its
// whole text (a file missing here, so the answer's voice ends at once), as the executor names
// a said line's; the answer is chosen all the same.
TEST_F(ConversationTest, AnAnswerUnderFourCharactersIsVoicedByItsWholeText) {
    for (const char* text : {"", "a", "abc", "abcd"}) {
        SCOPED_TRACE(text);
        TalkState = TalkDataType{};
        Talk(ThreeAnswers);
        TalkState.Options[0].Text = text;
        TalkState.VoiceState = 2;
        Sounds->Clear();
        Click(40, TalkOptionsTop());
        Step();
        const std::vector<std::string> files = VoiceFiles();
        ASSERT_EQ(files.size(), 2u);  // the answer's voice, then the said line's
        EXPECT_EQ(files[0], "Sound/Knight_" + std::string(text) + ".wav");
        EXPECT_EQ(files[1], VoiceFileOf(TalkState.Options[0].Text));
        EXPECT_EQ(Said(), "Chose first.");
        MouseButton = 0;
    }
}

// A question shorter than a dialogue number (a line written without its voice code), asked
// after an answer, is voiced by its whole text; its file missing, the answers wait for Space
// as they wait for any missing question voice, and as they wait when the executor voices
// such a question on asking it first.
TEST_F(ConversationTest, AShortQuestionAfterAnAnswerIsVoicedAndItsAnswersWaitForSpace) {
    Talk(TwoQuestions);
    VoiceEnds();
    Frames(1);
    Click(40, TalkOptionsTop());
    Frames(1);
    ASSERT_EQ(TalkDriver::Question(), "Asked again.");
    ASSERT_EQ(TalkState.VoiceState, 3);
    ASSERT_EQ(VoiceFiles().size(), 2u);  // the first question's voice and the answer's
    TalkState.Question.Text = "Hm";
    Frames(1);  // the answer's voice (missing) has ended: the question's voice starts
    ASSERT_EQ(VoiceFiles().size(), 3u);
    EXPECT_EQ(VoiceFiles()[2], "Sound/Knight_Hm.wav");
    Frames(5);
    EXPECT_EQ(TalkState.VoiceState, 1);
    Press(KeySpace);
    Frames(1);
    EXPECT_EQ(TalkState.VoiceState, 2);
}

// ---- Said lines --------------------------------------------------------------------------

TEST_F(ConversationTest, ASaidLineStandsForItsTimeAndTheScriptGoesOnAtZero) {
    Talk(R"(
        SAY, Hello there.
        SAY, And goodbye.
    )");
    ASSERT_EQ(Said(), "Hello there.");
    EXPECT_FLOAT_EQ(TalkState.DisplayTime, 3);  // "Hello there., 0001": 18 div 16 + 2
    TalkState.DisplayTime = 2.0f / 30;            // two frames at the normal rate
    Frames(1);
    EXPECT_EQ(Said(), "Hello there.");
    EXPECT_NEAR(TalkState.DisplayTime, 1.0f / 30, 1e-6f);
    Frames(1);  // exactly 0 left: the script goes on
    EXPECT_EQ(Said(), "And goodbye.");

    TalkState.DisplayTime = 1.5f / 30;  // at twice the frame time one frame takes it below 0
    Frames(1, /*timeScale=*/2);
    EXPECT_EQ(TalkState.Partner, -1);  // past the last line the conversation ends
    EXPECT_EQ(TalkState.Mode, 0);
}

// ---- A question without answers ------------------------------------------------------------

TEST_F(ConversationTest, AQuestionWithoutAnswersEndsAsEndOnceItsVoiceHasEnded) {
    const int32_t knight = Talk(NoAnswers);
    ASSERT_EQ(TalkState.Mode, 2);
    ASSERT_TRUE(TalkState.Options.empty());
    const std::vector<SoundCallType> halved = Sounds->Calls(SoundCallKind::MusicVolume);
    ASSERT_EQ(halved.size(), 1u);
    EXPECT_EQ(halved[0].Volume, 40);
    MapCharacterList[size_t(knight)].Pose.AnimationTime = 5;
    GameInProgress = false;

    Frames(3);  // its voice still plays: nothing ends
    EXPECT_EQ(TalkState.Partner, knight);

    VoiceEnds();
    Click(40, TalkOptionsTop());
    Step();
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_EQ(TalkState.Mode, 0);
    EXPECT_EQ(TalkState.VoiceState, 0);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
    const std::vector<SoundCallType> music = Sounds->Calls(SoundCallKind::MusicVolume);
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[1].Volume, 80);  // back to the playing volume
    EXPECT_EQ(MapCharacterList[size_t(knight)].Pose.Action, ActionStand);
    EXPECT_EQ(MapCharacterList[size_t(knight)].Pose.AnimationTime, 0);
    EXPECT_TRUE(GameInProgress);
}

// ---- Facing -----------------------------------------------------------------------------------

TEST_F(ConversationTest, ThePartnerTurnsToThePlayerAtEightRadiansASecond) {
    for (const float timeScale : {1.0f, 2.0f}) {
        SCOPED_TRACE(timeScale);
        TalkState = TalkDataType{};
        MapCharacterList.resize(1);
        CharacterList.resize(1);
        const int32_t knight = Talk(ThreeAnswers);
        PoseStateType& pose = MapCharacterList[size_t(knight)].Pose;
        pose.Forward = Vector3(1, 0, 0);  // a quarter turn away from the player
        Frames(1, timeScale);
        const float turned = std::acos(std::clamp(VectorDot(pose.Forward, Vector3(1, 0, 0)), -1.0f, 1.0f));
        EXPECT_NEAR(turned, 8.0f * timeScale / 30, 1e-4f);
        EXPECT_LT(pose.Forward.z, 0);  // toward the player, behind it along -z
        EXPECT_FLOAT_EQ(pose.Forward.y, 0);
        EXPECT_NEAR(VectorLength(pose.Forward), 1, 1e-5f);
    }
}

TEST_F(ConversationTest, BothSpeakersEndFacingEachOtherLevelAndTalking) {
    const int32_t knight = Talk(ThreeAnswers, Vector3(6, 1, 8));
    PoseStateType& pose = MapCharacterList[size_t(knight)].Pose;
    pose.Forward = VectorNormalize(Vector3(0, 0.3f, 1));  // facing away, looking up
    pose.Action = ActionStand;
    pose.AnimationTime = 5;
    PlayerPose.Forward = Vector3(-1, 0, 0);
    PlayerPose.Up = VectorNormalize(Vector3(0.2f, 1, 0));
    PlayerPose.Action = ActionTalkB;  // already talking: kept, with its time
    PlayerPose.AnimationTime = 7;
    Frames(1);
    EXPECT_EQ(pose.Action, ActionTalk);
    EXPECT_EQ(pose.AnimationTime, 0) << "the talk starts from its beginning";
    EXPECT_EQ(PlayerPose.AnimationTime, 7);
    Frames(59);
    const Vector3Type toKnight = VectorNormalize(Vector3(6, 0, 8));
    EXPECT_GT(VectorDot(PlayerPose.Forward, toKnight), 0.999f);
    EXPECT_GT(VectorDot(pose.Forward, VectorNegate(toKnight)), 0.999f);
    EXPECT_FLOAT_EQ(pose.Forward.y, 0);
    EXPECT_FLOAT_EQ(PlayerPose.Forward.y, 0);
    EXPECT_EQ(PlayerPose.Up.y, 1);
    EXPECT_EQ(pose.Action, ActionTalk);
    EXPECT_EQ(PlayerPose.Action, ActionTalkB);
    EXPECT_EQ(PlayerPose.Position.x, 0);  // nobody walks during a conversation
    EXPECT_EQ(pose.Position.x, 6);
}

// Speakers on one vertical line have no direction between them: a zero vector normalises to
// (0, 0, 1), so each turns toward +z at its rate, and one already facing it stays.
TEST_F(ConversationTest, SpeakersOnOneVerticalLineTurnTowardPlusZ) {
    const int32_t knight = Talk(ThreeAnswers, Vector3(0, 3, 0));
    const PoseStateType& pose = MapCharacterList[size_t(knight)].Pose;
    MapCharacterList[size_t(knight)].Pose.Forward = Vector3(1, 0, 0);
    Frames(2);
    EXPECT_NEAR(std::asin(std::clamp(pose.Forward.z, -1.0f, 1.0f)), 2 * 8.0f / 30, 1e-4f);
    EXPECT_GT(pose.Forward.x, 0);
    ExpectNear(PlayerPose.Forward, Vector3(0, 0, 1), 1e-6f);
}

// ---- A partner gone --------------------------------------------------------------------------

TEST_F(ConversationTest, APartnerRowGoneClosesTheConversationWithTheMusicBack) {
    struct Case {
        const char* Name;
        void (*Break)(int32_t partner);
    };
    const Case cases[] = {
        {"the row is gone", [](int32_t) { MapCharacterList.resize(1); }},
        {"the row names no type", [](int32_t p) { MapCharacterList[size_t(p)].Character = 99; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TalkState = TalkDataType{};
        MapCharacterList.resize(1);
        CharacterList.resize(1);
        const int32_t knight = Talk(ThreeAnswers);
        c.Break(knight);
        Sounds->Clear();
        Click(40, TalkOptionsTop());
        TalkState.VoiceState = 2;
        Frames(1);
        EXPECT_EQ(TalkState.Partner, -1);
        EXPECT_EQ(TalkState.Mode, 0);
        const std::vector<SoundCallType> music = Sounds->Calls(SoundCallKind::MusicVolume);
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].Volume, 80);
        EXPECT_TRUE(VoiceFiles().empty());
    }
}

}  // namespace
