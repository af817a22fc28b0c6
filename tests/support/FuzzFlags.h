// libFuzzer flags a fuzz target runs with unless its command line says otherwise: called from
// the target's LLVMFuzzerInitialize, which libFuzzer calls before it reads its flags. They
// go in front of the command line's own, and of two settings of a flag the later one holds.
#pragma once

#include <initializer_list>
#include <vector>

inline void PutDefaultFuzzFlags(int* argc, char*** argv, std::initializer_list<const char*> flags) {
    static std::vector<char*> args;  // libFuzzer keeps the pointers for the whole run
    args.assign(*argv, *argv + (*argc > 0 ? 1 : 0));
    for (const char* flag : flags) args.push_back(const_cast<char*>(flag));
    for (int i = 1; i < *argc; ++i) args.push_back((*argv)[i]);
    *argc = static_cast<int>(args.size());
    args.push_back(nullptr);  // argv's own end mark
    *argv = args.data();
}

// The script engine's targets run with a rare-feature threshold of 16 instead of 255: for
// each run, libFuzzer's entropic schedule looks every feature it saw fewer times than the
// threshold up in its list of rare features, and that list keeps every such feature. A run
// of a script touches thousands of features, and in a run of minutes most are seen fewer
// than 255 times: the look-ups took a quarter of each run of the executor's target (two
// fifths once the target itself was quicker), and at 16 they take a tenth, with the same
// coverage at equal runs.
inline void PutScriptFuzzFlags(int* argc, char*** argv) {
    PutDefaultFuzzFlags(argc, argv, {"-entropic_feature_frequency_threshold=16"});
}
