// Writes the small seed corpus of the ".snd" fuzz target: sndcorpus DIR
#include <cstdio>
#include <string>

#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaveWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sndcorpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const auto mono = BuildWaveImage(1, 22050, 16, RampSamples(16, 1, 0, 900));
    const auto stereo8 = BuildWaveImage(2, 11025, 8, RampSamples(8, 2, 0, 3000), 40);
    // Every write below runs even after an earlier one has failed, since &= does not
    // short-circuit; a single failure is still enough for exit status 1.
    bool ok = true;
    ok &= WriteFileBytes(
        dir + "/bank.snd",
        BuildSoundFile({{"STEP", mono}, {"STEP-A1", {}}, {"STEP-02", stereo8}, {"DOOR", mono}}));
    ok &= WriteFileBytes(dir + "/lettered_first.snd", BuildSoundFile({{"HELLO-A1", stereo8}, {"BYE", mono}}));
    ok &= WriteFileBytes(dir + "/empty.snd", Bytes().I32(0));
    ok &= WriteFileBytes(dir + "/wave.wav", mono);
    // The wave image really begins at byte 10, after four bytes of count, two of length-prefixed
    // name and four holding 4000.
    ok &= WriteFileBytes(dir + "/lying_offset.snd", Bytes().I32(1).Str8("A").I32(4000).Append(mono));
    return ok ? 0 : 1;
}
