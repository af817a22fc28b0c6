/*
 * Packs the settings without padding, so the order of the chained calls is the file layout. Five
 * flags take one byte, written as 0 or 1, and the other fifteen fields take four bytes, which
 * gives the 65.
 */
#include "tools/writers/WaterSettingsWriter.h"

#include "tools/writers/ByteWriter.h"

std::vector<uint8_t> BuildWaterSettings(const WaterSettingsType& s) {
    return Bytes()
        .U8(s.BaseOn ? 1 : 0)
        .U32(s.BaseFactor)
        .U8(s.CausticOn ? 1 : 0)
        .U8(s.CausticFog ? 1 : 0)
        .U32(s.CausticFogColor)
        .F32(s.Density)
        .F32(s.Speed)
        .F32(s.CausticLOffset)
        .F32(s.CausticLScale)
        .I32(s.CausticColorOp)
        .I32(s.CausticAlphaOp)
        .I32(s.CausticBlendOp)
        .U8(s.BumpOn ? 1 : 0)
        .U8(s.BumpFog ? 1 : 0)
        .U32(s.BumpFogColor)
        .F32(s.BumpLOffset)
        .F32(s.BumpLScale)
        .I32(s.BumpColorOp)
        .I32(s.BumpAlphaOp)
        .I32(s.BumpBlendOp);
}
