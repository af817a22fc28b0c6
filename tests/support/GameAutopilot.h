// The game played in-process by goals, as a person at the keyboard would play it: the
// program's start-up on a data folder, the recording drawing device, device-less sound, a
// constant 33 ms clock and the seeded random numbers of such a run, and the frame driver's
// frames one by one. Each goal (turn toward a point, walk until the use label names
// something, answer a question, click a menu row, type a name) reads the game's state after
// every frame and decides the next frame's keys, buttons and cursor, which reach the game
// through the same route as an input script's. Everything it did is kept as an input script
// (Script()): replayed into the built program with --constant-frame-time 33 (or the frame
// time set) at the same size, it plays the same game.
#pragma once

#include "base/UnitMath.h"
#include "platform/PlatformInputScript.h"
#include "render/UnitPanelLayout.h"
#include "tests/support/DeviceTestSupport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

constexpr uint32_t AutopilotFrameTime = 33;  // ms a frame, as --constant-frame-time 33, unless set

// The middle of cell `cell` (counted from the first shown) of the inventory's grid, or of
// the exchange partner's, where the panes draw it on this screen.
PanesPointType PanelGridCellOnScreen(int32_t cell, bool partnerGrid);

class TGameAutopilot {
  public:
    TGameAutopilot() = default;
    TGameAutopilot(const TGameAutopilot&) = delete;
    TGameAutopilot& operator=(const TGameAutopilot&) = delete;
    ~TGameAutopilot();

    // The frame time of the next start (ms), as --constant-frame-time gives it: a person's
    // slower machine, and a run that spends fewer frames on the same play.
    void SetFrameTime(uint32_t milliseconds) { FrameTime = milliseconds; }
    // Program start on the program folder (its "Data/" beside it; saves go to "Data/Save/"),
    // a back buffer of width x height, and --dump-world's file when dumpFile is not empty.
    // False, with the reason in Error(), when start-up fails.
    bool Start(const std::string& programFolder, int32_t width, int32_t height, const std::string& dumpFile = "");
    // The end of the run: the exit listing of --dump-world, every unit back to its start.
    void Stop();

    int32_t Frame() const { return FrameNumber; }  // frames run so far, counted as the program counts them
    bool Ended() const;                             // the game asked to end: the program would exit now
    const std::string& Error() const { return Failure; }
    std::string Script() const { return FormatInputScript(Events); }  // everything done, as an input script

    // One frame with these events fed before it (the frame number is filled in).
    void Step(std::vector<InputEventType> events = {});
    void Wait(int32_t frames);
    // Frames until done() holds after one (true), or until maxFrames have run or the game
    // ended (false). done() is asked before the first frame too.
    bool WaitUntil(const std::function<bool()>& done, int32_t maxFrames);

    // Keys by their codes (38 Up, 113 F2, 'A'): down for holdFrames frames, then up.
    void Tap(int32_t key, int32_t holdFrames = 1);
    void Press(int32_t key);
    void Release(int32_t key);
    // Letters, digits and spaces, one key a frame, as the menus' text entry takes them.
    void Type(const std::string& text);
    // The cursor to (x, y) and the button pressed in the same frame, let go the next.
    void Click(int32_t x, int32_t y, InputButton button = InputButton::Left);

    // Turns the view (and the player with it) until the player faces the point within
    // toleranceDegrees, by moving the cursor off the centre as the mouse would.
    bool TurnToward(const Vector3Type& point, float toleranceDegrees, int32_t maxFrames);
    // Holds Up, steering toward the point, until done() holds (then lets go of Up); false
    // after maxFrames. The two forms below are its common goals.
    bool WalkToward(const Vector3Type& point, const std::function<bool()>& done, int32_t maxFrames);
    bool WalkTo(const Vector3Type& point, float within, int32_t maxFrames);
    bool WalkUntilLabel(const Vector3Type& point, const std::string& label, int32_t maxFrames);

    // These click every other frame (a held button would do as well: it stays a held key).
    // FireAt aims each frame at target() with a gun drawn, until done().
    bool FireAt(const std::function<Vector3Type()>& target, const std::function<bool()>& done, int32_t maxFrames);
    // Clicks the button until done() (a line reeled in, say); false after maxFrames.
    bool KeepClicking(InputButton button, const std::function<bool()>& done, int32_t maxFrames);

    // The conversation: waits for a question offering the answer (its voice skipped with
    // Space), then clicks that answer.
    bool Answer(const std::string& answer, int32_t maxFrames);
    // Waits for the conversation to end, skipping said lines' voices.
    bool WaitConversationEnd(int32_t maxFrames);

    // Cell `cell` (counted from the first shown) of the inventory's grid, or of the exchange
    // partner's, clicked in its middle where the panes draw it on this screen.
    void ClickGridCell(int32_t cell, bool partnerGrid);

    // The built-in menu's rows: page 0's rows 1..5 and the slot pages' rows 0..9, clicked where
    // the menu lays them out on this screen.
    void ClickMainMenuRow(int32_t row);
    void ClickSlotRow(int32_t slot);
    void ClickExitConfirmation();

    // The horizontal angle in degrees from the player's heading to the point, -180..180.
    static float HeadingError(const Vector3Type& point);
    static float DistanceTo(const Vector3Type& point);  // horizontal

  private:
    // The cursor position whose ray the look takes is the direction; false when the camera
    // cannot say.
    bool CursorForDirection(const Vector3Type& direction, int32_t& x, int32_t& y) const;
    // The cursor offset from the centre that turns the view by the angle, within the screen.
    int32_t TurnOffset(float degrees) const;
    InstalledDevice Device;
    uint32_t FrameTime = AutopilotFrameTime;
    bool Running = false;
    int32_t FrameNumber = 0;
    std::vector<InputEventType> Events;
    std::vector<bool> KeysDown = std::vector<bool>(size_t(InputScriptKeyCodes), false);
    std::string Failure;
};

// A game saved as "QUICK" (Home loads it) by an in-process start of the program's folder,
// for a replay into the built program to begin somewhere of the test's choosing: the guide
// kept away, then `Prepare` (items given, places on the screen noted), then the player put
// on the ground at (X, Z) (or at the height Y, on a floor there), facing along `Forward`
// with the view along `Look`.
struct StandingSaveType {
    std::string ProgramFolder;
    int32_t Width = 800, Height = 600;
    float X = 0, Z = 0;
    std::optional<float> Y;  // none: the ground's height
    Vector3Type Forward = {0, 0, 1};  // level
    Vector3Type Look = {0, 0, 1};
    std::function<void()> Prepare;
};
// False, with the reason in `error`, when the start failed.
bool SaveQuickStanding(const StandingSaveType& save, std::string& error);
