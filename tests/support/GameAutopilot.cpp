#include "tests/support/GameAutopilot.h"

#include "audio/UnitVoices.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "core/UnitDeviceCallbacks.h"
#include "core/UnitResetAll.h"
#include "data/UnitWorldFile.h"
#include "graphics/UnitCamera.h"
#include "render/UnitInterface.h"
#include "render/UnitPanelLayout.h"
#include "script/UnitEvents.h"
#include "script/UnitTalk.h"
#include "tests/support/StartupTestSupport.h"
#include "world/UnitGuide.h"
#include "world/UnitTerrain.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int32_t KeyCodeUp = 38, KeyCodeSpace = 32;
// Where a gun's shots start and how far they turn from the aim (the player's shooting).
constexpr float ShotHandHeight = 1.3f, ShotSideTurn = 0.05f;
constexpr uint8_t ZoomViewMode = 3;  // the sight's view

Vector3Type Flat(const Vector3Type& v) { return Vector3(v.x, 0, v.z); }

// Key codes of the characters the menus' text entry takes: letters (as capitals), digits
// and the space; anything else has none.
int32_t TypedKey(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return c;
    return 0;
}

}  // namespace

TGameAutopilot::~TGameAutopilot() { Stop(); }

bool TGameAutopilot::Start(const std::string& programFolder, int32_t width, int32_t height,
                           const std::string& dumpFile) {
    Stop();
    ResetAllUnits();
    SetupFoldersFrom(programFolder, "");
    Mesh.CreateSwapFile();
    Device = TDrawDevice::CreateRecording(width, height);
    StartupSoundOutput = SoundOutputMode::DeviceLess;
    SetPlatformConstantFrameTime(FrameTime);
    RegisterDeviceCallbacks();  // keys and buttons reach the game as the framework hands them on
    SetInputScript({});         // no buttons held
    WorldDumpFile = dumpFile;
    FrameNumber = 0;
    Events.clear();
    std::fill(KeysDown.begin(), KeysDown.end(), false);
    Failure.clear();
    Running = true;
    try {
        LoadGameData();
    } catch (const std::exception& e) {
        Failure = e.what();
        Stop();
        return false;
    }
    return true;
}

void TGameAutopilot::Stop() {
    if (!Running) return;
    Running = false;
    AppendWorldDump("exit");
    WorldDumpFile.clear();
    Mesh.DeleteSwapFile();
    ResetAllUnits();
    ReleaseRenderTargets();
    SetPlatformCallbacks({});
    Device.reset();
    SetPlatformConstantFrameTime(0);
    StartupSoundOutput = SoundOutputMode::Device;
}

bool TGameAutopilot::Ended() const { return !Running || QuitRequested || TerminateRequested; }

void TGameAutopilot::Step(std::vector<InputEventType> events) {
    if (Ended()) return;
    ++FrameNumber;
    // As the program's main loop: the frame's input, the clock's step, the frame, and the
    // releases of quick taps that the frame has now seen.
    for (InputEventType& e : events) {
        e.Frame = FrameNumber;
        if (e.Kind == InputEventKind::KeyDown || e.Kind == InputEventKind::KeyUp)
            KeysDown[size_t(std::clamp(e.Key, 0, InputScriptKeyCodes - 1))] = e.Kind == InputEventKind::KeyDown;
        DeliverInputEvent(e);
        Events.push_back(e);
    }
    // Nothing here reads the drawing calls: a session's worth of them would only cost memory
    // and the time to grow it.
    Device->ClearRecordLog();
    PlatformAdvanceFrameClock();
    GameFrame();
    EndInputFrame();
}

void TGameAutopilot::Wait(int32_t frames) {
    for (int32_t i = 0; i < frames && !Ended(); ++i) Step();
}

bool TGameAutopilot::WaitUntil(const std::function<bool()>& done, int32_t maxFrames) {
    for (int32_t i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        if (Ended()) return false;
        Step();
    }
    return done();
}

namespace {
InputEventType KeyEvent(int32_t key, bool down) {
    InputEventType e;
    e.Kind = down ? InputEventKind::KeyDown : InputEventKind::KeyUp;
    e.Key = key;
    return e;
}
InputEventType CursorEvent(int32_t x, int32_t y) {
    InputEventType e;
    e.Kind = InputEventKind::Cursor;
    e.X = x;
    e.Y = y;
    return e;
}
InputEventType ButtonEvent(InputButton button, bool down) {
    InputEventType e;
    e.Kind = down ? InputEventKind::ButtonDown : InputEventKind::ButtonUp;
    e.Button = button;
    return e;
}
}  // namespace

void TGameAutopilot::Press(int32_t key) { Step({KeyEvent(key, /*down=*/true)}); }
void TGameAutopilot::Release(int32_t key) { Step({KeyEvent(key, /*down=*/false)}); }

void TGameAutopilot::Tap(int32_t key, int32_t holdFrames) {
    Press(key);
    Wait(std::max(holdFrames, 1) - 1);
    Release(key);
}

void TGameAutopilot::Type(const std::string& text) {
    for (char c : text)
        if (const int32_t key = TypedKey(c)) Tap(key);
}

void TGameAutopilot::Click(int32_t x, int32_t y, InputButton button) {
    Step({CursorEvent(x, y), ButtonEvent(button, /*down=*/true)});
    Step({ButtonEvent(button, /*down=*/false)});
}

float TGameAutopilot::HeadingError(const Vector3Type& point) {
    // The view's heading: the mouse turns it within the frame, and the player takes it on
    // the next (its own heading would answer one frame late, and the turn overshoot).
    Vector3Type forward, up;
    Camera.GetCameraDirection(forward, up);
    forward = Flat(forward);
    const Vector3Type to = Flat(VectorSubtract(point, PlayerPose.Position));
    if (VectorLength(to) < 1e-4f || VectorLength(forward) < 1e-4f) return 0;
    // Positive: the point lies to the right (+x is right of +z seen from above).
    const float cross = forward.z * to.x - forward.x * to.z;
    const float dot = forward.x * to.x + forward.z * to.z;
    return std::atan2(cross, dot) * 180.0f / Pi;
}

float TGameAutopilot::DistanceTo(const Vector3Type& point) {
    return VectorLength(Flat(VectorSubtract(point, PlayerPose.Position)));
}

int32_t TGameAutopilot::TurnOffset(float degrees) const {
    // The view turns to the ray through the cursor: a screen offset grows with the tangent
    // of the angle. The camera's own projection says how many pixels a tangent is.
    Vector3Type eye, centre, side;
    eye = Camera.GetCameraPosition();
    const float cx = float(CursorHomeX), cy = float(CursorHomeY), probe = 100;
    Camera.ScreenToWorld(centre.x, centre.y, cx, cy, centre.z);
    Camera.ScreenToWorld(side.x, side.y, cx + probe, cy, side.z);
    const Vector3Type a = Flat(VectorSubtract(centre, eye)), b = Flat(VectorSubtract(side, eye));
    const float la = VectorLength(a), lb = VectorLength(b);
    float probeAngle = 0.5f;  // radians; a camera that cannot say turns by steps
    if (la > 1e-5f && lb > 1e-5f)
        probeAngle = std::acos(std::clamp((a.x * b.x + a.z * b.z) / (la * lb), -1.0f, 1.0f));
    const int32_t limit = std::max(1, ScreenWidth / 2 - 2);
    const float angle = std::clamp(degrees, -80.0f, 80.0f) * Pi / 180.0f;
    const float pixels = probe * std::tan(angle) / std::max(std::tan(probeAngle), 1e-3f);
    return int32_t(std::clamp(std::lround(pixels), long(-limit), long(limit)));
}

namespace {
Vector3Type PixelRay(float x, float y) {
    Vector3Type eye, p;
    eye = Camera.GetCameraPosition();
    Camera.ScreenToWorld(p.x, p.y, x, y, p.z);
    const Vector3Type r = VectorSubtract(p, eye);
    return VectorLength(r) > 1e-6f ? VectorNormalize(r) : r;
}
float Yaw(const Vector3Type& d) { return std::atan2(d.x, d.z); }
float Pitch(const Vector3Type& d) { return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)); }
float Wrapped(float a) { return std::remainder(a, 2 * Pi); }
}  // namespace

bool TGameAutopilot::CursorForDirection(const Vector3Type& direction, int32_t& x, int32_t& y) const {
    // The look takes the ray through the cursor: find the pixel whose ray is the direction,
    // by steps measured on the camera as it stands (the rays bend with the lens).
    float px = float(CursorHomeX), py = float(CursorHomeY);
    const float step = 10;
    for (int i = 0; i < 8; ++i) {
        const Vector3Type r = PixelRay(px, py), rx = PixelRay(px + step, py), ry = PixelRay(px, py + step);
        const float dyaw = Wrapped(Yaw(rx) - Yaw(r)) / step, dpitch = (Pitch(ry) - Pitch(r)) / step;
        if (std::fabs(dyaw) < 1e-6f || std::fabs(dpitch) < 1e-6f) return false;
        px += Wrapped(Yaw(direction) - Yaw(r)) / dyaw;
        py += (Pitch(direction) - Pitch(r)) / dpitch;
        px = std::clamp(px, 1.0f, float(ScreenWidth - 2));
        py = std::clamp(py, 1.0f, float(ScreenHeight - 2));
    }
    x = int32_t(std::lround(px));
    y = int32_t(std::lround(py));
    return true;
}

bool TGameAutopilot::FireAt(const std::function<Vector3Type()>& target, const std::function<bool()>& done,
                            int32_t maxFrames) {
    bool reached = false, down = false;
    for (int32_t i = 0; i < maxFrames && !Ended(); ++i) {
        if (done()) {
            reached = true;
            break;
        }
        std::vector<InputEventType> events;
        // The shot leaves the hand between the barrel and the view, turned a little to one
        // side: the view aims from the hand, turned back by as much. Through the sight it
        // leaves the eye along the view: the view aims from the eye.
        const bool sighted = ViewMode == ZoomViewMode;
        Vector3Type from = VectorAdd(PlayerPose.Position, Vector3(0, ShotHandHeight, 0));
        if (sighted) from = Camera.GetCameraPosition();
        Vector3Type d = VectorSubtract(target(), from);
        if (VectorLength(d) > 1e-4f) {
            d = VectorNormalize(d);
            const float turn = sighted ? 0.0f : ShotSideTurn;
            const float c = std::cos(-turn), s = std::sin(-turn);
            d = Vector3(d.x * c + d.z * s, d.y, -d.x * s + d.z * c);
            int32_t x = 0, y = 0;
            if (CursorForDirection(d, x, y) && (x != CursorHomeX || y != CursorHomeY))
                events.push_back(CursorEvent(x, y));
        }
        // The left button counts for the frame of its press: one click a shot.
        down = !down;
        events.push_back(ButtonEvent(InputButton::Left, down));
        Step(std::move(events));
    }
    if (!reached) reached = done();
    if (down) Step({ButtonEvent(InputButton::Left, /*down=*/false)});
    return reached;
}

bool TGameAutopilot::KeepClicking(InputButton button, const std::function<bool()>& done, int32_t maxFrames) {
    bool down = false;
    for (int32_t i = 0; i < maxFrames && !Ended() && !done(); ++i) {
        down = !down;
        Step({ButtonEvent(button, down)});
    }
    if (down) Step({ButtonEvent(button, /*down=*/false)});
    return done();
}

bool TGameAutopilot::TurnToward(const Vector3Type& point, float toleranceDegrees, int32_t maxFrames) {
    for (int32_t i = 0; i < maxFrames && !Ended(); ++i) {
        const float error = HeadingError(point);
        if (std::fabs(error) <= toleranceDegrees) return true;
        const int32_t dx = TurnOffset(error);
        if (dx == 0) return true;
        Step({CursorEvent(CursorHomeX + dx, CursorHomeY)});
    }
    return std::fabs(HeadingError(point)) <= toleranceDegrees;
}

bool TGameAutopilot::WalkToward(const Vector3Type& point, const std::function<bool()>& done, int32_t maxFrames) {
    bool reached = false;
    for (int32_t i = 0; i < maxFrames && !Ended(); ++i) {
        if (done()) {
            reached = true;
            break;
        }
        std::vector<InputEventType> events;
        if (!KeysDown[KeyCodeUp]) events.push_back(KeyEvent(KeyCodeUp, /*down=*/true));
        const float error = HeadingError(point);
        // Near the point the heading swings; steer only while it is some way off.
        if (std::fabs(error) > 2.0f && DistanceTo(point) > 0.5f)
            if (const int32_t dx = TurnOffset(error)) events.push_back(CursorEvent(CursorHomeX + dx, CursorHomeY));
        Step(std::move(events));
    }
    if (!reached) reached = done();
    if (KeysDown[KeyCodeUp]) Release(KeyCodeUp);
    return reached;
}

bool TGameAutopilot::WalkTo(const Vector3Type& point, float within, int32_t maxFrames) {
    return WalkToward(point, [&] { return DistanceTo(point) <= within; }, maxFrames);
}

bool TGameAutopilot::WalkUntilLabel(const Vector3Type& point, const std::string& label, int32_t maxFrames) {
    return WalkToward(
        point, [&] { return PlayerPointer.UseTargetName == label; }, maxFrames);
}

namespace {
// The row of the shown question's answer with that text, -1 none.
int32_t OfferedAnswer(const std::string& answer) {
    if (TalkState.Partner < 0 || TalkState.Mode != 2) return -1;
    for (size_t i = 0; i < TalkState.Options.size(); ++i)
        if (SpokenText(TalkState.Options[i].Text) == answer) return int32_t(i);
    return -1;
}
// A screen row inside the answer's rows, -1 when it is not laid out on the screen.
int32_t AnswerRowY(int32_t answer) {
    for (int32_t y = TalkOptionsTop(); y < ScreenHeight; ++y)
        if (TalkOptionAt(y) == answer) return y + TalkRowHeight / 2;
    return -1;
}
}  // namespace

bool TGameAutopilot::Answer(const std::string& answer, int32_t maxFrames) {
    for (int32_t i = 0; i < maxFrames && !Ended(); ++i) {
        const int32_t row = OfferedAnswer(answer);
        if (row < 0) {
            Step();
            continue;
        }
        // Space cuts the voice short in every run, whatever the sound device's pace: the
        // answers are offered the frame it is pressed.
        Tap(KeyCodeSpace);
        if (TalkState.VoiceState != 2) continue;
        const int32_t y = AnswerRowY(OfferedAnswer(answer));
        if (y < 0) return false;
        const int32_t line = TalkState.Line;
        Click(60, y);
        return TalkState.Line != line || TalkState.Partner < 0 || TalkState.Mode != 2;
    }
    return false;
}

bool TGameAutopilot::WaitConversationEnd(int32_t maxFrames) {
    for (int32_t i = 0; i < maxFrames && !Ended(); ++i) {
        if (TalkState.Partner < 0) return true;
        if (TalkState.VoiceState == 1 || TalkState.VoiceState == 3)
            Tap(KeyCodeSpace);
        else
            Step();
    }
    return TalkState.Partner < 0;
}

// Rows are 32 pixels high; only the cursor's height counts, so every click is at the
// middle of its row and of the screen.
PanesPointType PanelGridCellOnScreen(int32_t cell, bool partnerGrid) {
    const int32_t left = partnerGrid ? PartnerGridLeft() : PanelGridLeft;
    const int32_t pitch = partnerGrid ? PartnerSlotPitch : OwnSlotPitch;
    return ScreenPointOfPanes(float(left + (cell % PanelColumns) * pitch) + float(pitch) / 2,
                              float(PanelGridTop + (cell / PanelColumns) * pitch) + float(pitch) / 2);
}

void TGameAutopilot::ClickGridCell(int32_t cell, bool partnerGrid) {
    const PanesPointType at = PanelGridCellOnScreen(cell, partnerGrid);
    Click(at.X, at.Y);
}

void TGameAutopilot::ClickMainMenuRow(int32_t row) { Click(ScreenWidth / 2, ScreenHeight / 2 - 64 + 32 * (row - 1) + 16); }
void TGameAutopilot::ClickSlotRow(int32_t slot) { Click(ScreenWidth / 2, ScreenHeight / 2 - 128 + 32 * slot + 16); }
void TGameAutopilot::ClickExitConfirmation() { Click(ScreenWidth / 2, ScreenHeight / 2 + 16); }

bool SaveQuickStanding(const StandingSaveType& save, std::string& error) {
    TGameAutopilot pilot;
    if (!pilot.Start(save.ProgramFolder, save.Width, save.Height)) {
        error = pilot.Error();
        return false;
    }
    HelpCalled = false;
    HelpSuppressed = true;
    pilot.Wait(2);
    if (save.Prepare) save.Prepare();
    PlayerPose.Position = Vector3(save.X, save.Y.value_or(GetGroundHeight(save.X, save.Z)), save.Z);
    PlayerPose.PreviousPosition = PlayerPose.Position;
    PlayerPose.Forward = save.Forward;
    Camera.SetCameraDirection(save.Look, {0, 1, 0});
    pilot.Wait(3);
    RunCommandLine("SAVE, QUICK", OwnerCharacter, PlayerInstance);
    pilot.Wait(2);
    pilot.Stop();
    return true;
}
