// The start-up report: when each start-up screen was shown (the logos and the progress
// steps, so each loading phase's time is the distance between two steps) and how large
// the loaded tables are. The switch --startup-report FILE writes it after start-up.
// Times are wall-clock milliseconds from the start of LoadGameData.
#pragma once

#include <string>
#include <vector>

struct StartupStepType {
    std::string Label;  // "logo 1", "progress 30", "world loaded"
    double Milliseconds = 0;
    std::string Phase;  // what was loaded since the step before ("world catalogues"); may be empty
};
extern std::vector<StartupStepType> StartupSteps;  // in the order they happened

void BeginStartupReport();  // clears the steps, starts the clock, watches the start-up screens
void MarkStartupStep(const std::string& label, const std::string& phase = "");
void EndStartupReport();  // the "world loaded" step; stops watching
void ResetStartupReport();  // no steps, the clock unset
std::string StartupReportText();
bool WriteStartupReport(const std::string& path);  // false when the file cannot be written
