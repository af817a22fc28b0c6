/*
 * Holds the start dialog's state and turns it into the window mode and back buffer size that the
 * game starts with. FormCreate fills the form in layers: the built-in values, then Splash.ini,
 * then the user's Config.dat, so a later layer wins over an earlier one. The event handlers then
 * change the same global form while it is shown. Pressing Start turns the two selected indices
 * into WindowedMode and the buffer size, saves the indices and asks the form to close. The folder
 * globals must be set up before FormCreate runs.
 */
#include "core/UnitStartDialog.h"

#include "base/ByteReader.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformFramework.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

// The form as built, before FormCreate: the program starts with it, and a reset gives it again.
static StartDialogFormType BuiltForm() {
    // The number of items matters as well as their text: the last mode counts as full screen, and
    // the last resolution is the one full screen forces. Splash.ini may rename the items but never
    // adds or removes one.
    StartDialogFormType form;
    form.Caption = StartDialogCaption;
    form.ModeItems = {"Window", "Full Screen"};
    form.ResolutionItems = {"800x600", "1024x768", "1280x1024", "Desktop"};
    form.FontName = "Arial";
    form.ButtonCaption = "Start";
    return form;
}

StartDialogFormType FormSplash = BuiltForm();
bool StartDialogStarted;
int32_t SavedResolutionIndex;
bool WindowedMode = true;
int32_t BackBufferWidth = 1024, BackBufferHeight = 768;

void ResetStartDialog() {
    FormSplash = BuiltForm();
    StartDialogStarted = false;
    SavedResolutionIndex = 0;
    WindowedMode = true;
    BackBufferWidth = 1024;
    BackBufferHeight = 768;
}

// With two modes this is index 1, the same value btnStartClick tests for. An index of -1, meaning
// no selection, is not full screen.
static bool FullScreenSelected() {
    return !FormSplash.ModeItems.empty() && FormSplash.ModeIndex == int32_t(FormSplash.ModeItems.size()) - 1;
}

// Full screen takes the desktop's size, so the last item is shown and the list locked. Callers
// store the old index in SavedResolutionIndex first, because it is overwritten here.
static void SelectLastResolution() {
    FormSplash.ResolutionIndex = int32_t(FormSplash.ResolutionItems.size()) - 1;
    FormSplash.ResolutionEnabled = false;
}

// Only the head of a file is read: nine short lines are all the dialog uses.
// False when the file is missing or cannot be read.
static bool ReadFileHead(const std::string& path, size_t limit, std::string& text) {
    std::vector<uint8_t> bytes;
    if (!PlatformReadFile(path, bytes, int64_t(limit)).Ok()) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Lines count by position, so a blank line still takes its number. A text without a final line
// break still gives its last line, and a carriage return before the break is dropped.
void ReadSplashIniText(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < 9) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string line(text.substr(0, end));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    // A missing line stops the reading where it happens; what was set before stays.
    auto lineAt = [&lines](size_t number) -> const std::string& {
        if (number > lines.size())
            throw std::out_of_range("Splash.ini has no line " + std::to_string(number));
        return lines[number - 1];
    };
    try {
        FormSplash.FontName = lineAt(1);
        int32_t charset = 0;
        // A second line that is not a whole number leaves the charset alone and the reading goes
        // on.
        if (IsWholeInt(lineAt(2), &charset)) FormSplash.Charset = charset;
        FormSplash.ModeItems.at(0) = lineAt(3);
        FormSplash.ModeItems.at(1) = lineAt(4);
        FormSplash.ModeIndex = 0;
        for (size_t i = 0; i < 4; ++i) FormSplash.ResolutionItems.at(i) = lineAt(5 + i);
        FormSplash.ResolutionIndex = 0;
        FormSplash.ButtonCaption = lineAt(9);
    } catch (const std::out_of_range&) {
    }
}

void ReadSplashIni(const std::string& path) {
    std::string head;
    if (ReadFileHead(path, 64 * 1024, head)) ReadSplashIniText(head);
}

// The data is two 32-bit integers, mode then resolution. For 0 and 2 the dialog shows a window at
// 1280x1024. For 1 and 2 it shows full screen: 2 goes into SavedResolutionIndex and the list jumps
// to index 3.
void ReadConfigBytes(const uint8_t* data, size_t size) {
    ByteReader reader(data, size, "Config.dat");
    try {
        int32_t mode = reader.I32();
        // Selecting an index without an item selects none: the list shows no mode, and
        // Start opens a window.
        if (mode < 0 || mode >= int32_t(FormSplash.ModeItems.size())) mode = -1;
        FormSplash.ModeIndex = mode;
        int32_t resolution = reader.I32();
        if (resolution < 0 || resolution >= int32_t(FormSplash.ResolutionItems.size())) resolution = 1;
        FormSplash.ResolutionIndex = resolution;
        if (FullScreenSelected()) {
            SavedResolutionIndex = FormSplash.ResolutionIndex;
            SelectLastResolution();
        }
    } catch (const LoadError&) {  // too short: the defaults
        // Both indices are set again because the mode may already have been taken from a file that
        // ends before the resolution.
        FormSplash.ModeIndex = 0;
        FormSplash.ResolutionIndex = 1;
    }
}

// A file that is there but cannot be read counts as a damaged one.
void ReadConfigFile(const std::string& path) {
    std::string head;
    // Empty data makes ReadConfigBytes fall back to its defaults, so an unreadable file needs no
    // path of its own.
    if (!ReadFileHead(path, 8, head)) head.clear();
    ReadConfigBytes(reinterpret_cast<const uint8_t*>(head.data()), head.size());
}

bool WriteConfigFile(const std::string& path) {
    uint8_t bytes[8];
    const int32_t values[2] = {FormSplash.ModeIndex, FormSplash.ResolutionIndex};
    // Bytes go out lowest first whatever the machine's own order. A mode of -1 becomes four ff
    // bytes.
    for (int v = 0; v < 2; ++v)
        for (int b = 0; b < 4; ++b) bytes[v * 4 + b] = uint8_t(uint32_t(values[v]) >> (8 * b));
    std::ofstream file(ResolvePath(path), std::ios::binary | std::ios::trunc);
    // The flush is part of the result, since a full disk may show only when the buffered bytes
    // leave the stream.
    return file.write(reinterpret_cast<const char*>(bytes), sizeof bytes) && file.flush();
}

void FormCreate() {
    StartDialogStarted = false;
    PlatformSetApplicationTitle(FormSplash.Caption);
    AppFolderName = FormSplash.Caption;
    UserSaveFolder = UserBaseFolder + AppFolderName + "/Save/";
    UserFolder = UserBaseFolder + AppFolderName + "/";
    SaveFolder = UserSaveFolder;  // saved games and scores with the user's other files
    // Opening a file for writing creates no folders, so this has to exist before btnStartClick
    // writes Config.dat into its parent.
    if (!PlatformFolderExists(UserBaseFolder + FormSplash.Caption + "/Save"))
        PlatformCreateFolders(UserBaseFolder + FormSplash.Caption + "/Save");
    if (PlatformFileExists(ProgramFolder + "Splash.bmp"))
        LoadStartDialogPicture(ProgramFolder + "Splash.bmp", FormSplash);
    if (PlatformFileExists(ProgramFolder + "Splash.ini")) ReadSplashIni(ProgramFolder + "Splash.ini");
    // Must follow Splash.ini, which sets both indices to 0 and would wipe out the user's last
    // choice.
    if (PlatformFileExists(UserFolder + "Config.dat")) ReadConfigFile(UserFolder + "Config.dat");
}

// Going from window to full screen with index 1 stores 1 and shows 3; going back shows 1 again and
// unlocks the list.
void cbxModeChange() {
    if (FullScreenSelected()) {
        SavedResolutionIndex = FormSplash.ResolutionIndex;
        SelectLastResolution();
    } else {
        FormSplash.ResolutionIndex = SavedResolutionIndex;
        FormSplash.ResolutionEnabled = true;
    }
}

void btnStartClick() {
    StartDialogStarted = true;
    WindowedMode = FormSplash.ModeIndex != 1;
    // This size stands for index 1, for an index outside the list, and for a desktop whose size
    // cannot be found.
    BackBufferWidth = 1024;
    BackBufferHeight = 768;
    switch (FormSplash.ResolutionIndex) {
    case 0:
        BackBufferWidth = 800, BackBufferHeight = 600;
        break;
    case 1:
        break;
    case 2:
        BackBufferWidth = 1280, BackBufferHeight = 1024;
        break;
    case 3: {
        int32_t width = 0, height = 0;
        if (PlatformDesktopSize(width, height)) BackBufferWidth = width, BackBufferHeight = height;
        break;
    }
    default:
        break;
    }
    WriteConfigFile(UserFolder + "Config.dat");  // a choice that cannot be written is not remembered
    FormSplash.CloseRequested = true;
}
