// The start dialog's form: what its controls hold, the handlers of its events, and the
// files behind it ("Splash.ini" and "Splash.bmp" beside the program, "Config.dat" in the
// user folder). The platform shows the form; everything it decides happens here.
#pragma once

#include "platform/PlatformStartDialog.h"

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

extern StartDialogFormType FormSplash;  // TFormSplash: the one start dialog
extern bool StartDialogStarted;         // Start was pressed
extern int32_t SavedResolutionIndex;    // the resolution index kept while full screen is chosen
extern bool WindowedMode;               // results of the dialog
extern int32_t BackBufferWidth, BackBufferHeight;

constexpr const char* StartDialogCaption = "Quillmoor";

void ResetStartDialog();  // the form as built, before FormCreate
void FormCreate();
void cbxModeChange();
void btnStartClick();

// The steps of FormCreate that read files, each usable alone (tests).
void ReadSplashIni(const std::string& path);
void ReadSplashIniText(std::string_view text);
void ReadConfigFile(const std::string& path);
void ReadConfigBytes(const uint8_t* data, size_t size);
bool WriteConfigFile(const std::string& path);
