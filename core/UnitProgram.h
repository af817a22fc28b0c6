// The program from its first instruction to its exit: folders, the start dialog, the
// window and device through the framework, the swap file, the start-up loader, the main
// loop and the clean-up. The screen saver is off for the whole run, however it ends.
#pragma once

#include <string>

int ProgramEntry(int argc, char** argv);  // the process exit code
void SetupFolders();                      // every folder from the program's folder
void SetupFoldersFrom(const std::string& programFolder, const std::string& userDataFolder);  // tests
