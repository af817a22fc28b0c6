/*
 * Writes world maps, saved games, score tables and fragments from plain descriptions, field by
 * field into one byte buffer. The Build functions create the buffer and call the Append functions
 * in file order; blocks carry no tag or length, so the order of calls and fields is the format.
 * The version in the header decides which fields exist, and the blocks after it must be written
 * with the same version. Lists mostly start with their count, and several arrays of fixed extent
 * are filled up when the description holds too few values.
 */
#include "tools/writers/WorldWriter.h"

#include <algorithm>
#include <bit>

// Raw copies the height and color grids without converting them, so the machine's own byte order
// ends up in the file.
static_assert(std::endian::native == std::endian::little, "the grids are written as they lie in memory");

namespace {

void Vec(Bytes& out, const WorldVec& v) { out.F32(v.x).F32(v.y).F32(v.z); }

// Writes exactly count values, with zeros for missing ones and extra ones dropped, so that the
// fields after the array keep their place whatever the description holds.
void Floats(Bytes& out, const std::vector<float>& values, size_t count) {
    for (size_t i = 0; i < count; ++i) out.F32(i < values.size() ? values[i] : 0.0f);
}

}  // namespace

// Fills a patch with a running count, so a reader that swaps two arrays or slips by one value gets
// different numbers. The float count runs on from array to array in steps of 0.25, which floats
// hold exactly, and is raised before storing. For 2 columns and 1 row, w is 4 and h is 3: TopEdge
// holds 0.75 to 1.5 and BottomEdge starts at 1.75.
WorldPatchDesc CountingPatch(int8_t columns, int8_t rows) {
    WorldPatchDesc p;
    p.Columns = columns;
    p.Rows = rows;
    const int w = columns + 2, h = rows + 2;
    float next = 0.5f;
    auto fill = [&](std::vector<float>& v, int n) {
        for (int i = 0; i < n; ++i) v.push_back(next += 0.25f);
    };
    fill(p.TopEdge, w);
    fill(p.BottomEdge, w);
    fill(p.LeftEdge, h);
    fill(p.RightEdge, h);
    fill(p.Heights, w * h);
    for (int i = 0; i < w * h; ++i) {
        // The byte wraps at 256: entry 36 is 253 and entry 37 is 4.
        p.Values.push_back(uint8_t(i * 7 + 1));
        p.Colors.push_back(0x10203040u + uint32_t(i));
    }
    // The jitter arrays have no border, so they use the bare columns and rows.
    fill(p.JitterX, columns * rows);
    fill(p.JitterZ, columns * rows);
    return p;
}

void AppendWorldHeader(Bytes& out, int32_t version) {
    // Version 0 gets neither the mark nor the number, and the next block starts at the first byte.
    if (version == 0) return;
    out.Text("FMTS 001").I32(version);
}

void AppendSlotHeader(Bytes& out, int32_t version, const std::string& description, double date,
                      const std::vector<uint32_t>& thumbnail) {
    out.Str32(description);
    // From version 8 a picture of 65536 pixels, 262144 bytes, stands between description and date.
    // It is written at full size even for an empty thumbnail, with zeros for the missing pixels.
    if (version >= 8)
        for (size_t i = 0; i < 65536; ++i) out.U32(i < thumbnail.size() ? thumbnail[i] : 0u);
    out.F64(date);
}

void AppendTerrainBlocks(Bytes& out, const WorldMapDesc& m) {
    // Block 6.
    out.I32(m.CellSizeX).I32(m.CellSizeZ).I32(m.Width).I32(m.Height);
    // The bounds are inclusive, and no cell count is written: a reader has to derive it from these
    // numbers.
    out.I32(m.FirstColumn).I32(m.FirstRow).I32(m.LastColumn).I32(m.LastRow);
    // Block 7: column by column.
    size_t next = 0;
    // Rows run fastest: with columns 0 to 1 and rows 0 to 2, Cells[3] is column 1, row 0. Missing
    // cells are written with default values, so the block fills its bounds.
    for (int32_t c = m.FirstColumn; c <= m.LastColumn; ++c)
        for (int32_t r = m.FirstRow; r <= m.LastRow; ++r) {
            const WorldCellDesc cell = next < m.Cells.size() ? m.Cells[next] : WorldCellDesc{};
            ++next;
            out.U8(cell.Layer1Id).U8(cell.Layer1Turn).U8(cell.Layer2Id).U8(cell.Layer2Turn);
            out.U8(cell.ShadeId).U8(cell.CellByte);
            // A cell takes 6 bytes before version 17 and 10 from then on.
            if (m.Version >= 17) out.I32(cell.Density);
        }
    // Block 8: three whole corner grids, each one run of little-endian values.
    if (!m.OmitCornerGrids) {
        // The grids are copied so that they can be cut or filled to the fixed corner count without
        // changing the description. They follow one another whole, 4, 1 and 4 bytes a corner.
        // Leaving them out puts no mark in the file.
        std::vector<float> heights(m.Heights);
        heights.resize(WorldWriterCornerCount, m.HeightFill);
        std::vector<uint8_t> alphas(m.Alphas);
        alphas.resize(WorldWriterCornerCount, m.AlphaFill);
        std::vector<uint32_t> colors(m.Colors);
        colors.resize(WorldWriterCornerCount, m.ColorFill);
        out.Raw(heights.data(), heights.size() * 4)
            .Raw(alphas.data(), alphas.size())
            .Raw(colors.data(), colors.size() * 4);
    }
    // Block 9.
    if (m.Version >= 15) {
        out.I32(m.FirstRegionColumn).I32(m.FirstRegionRow).I32(m.LastRegionColumn).I32(m.LastRegionRow);
        // The index runs on across columns, as in the cell block, and regions without an entry get
        // -1.
        size_t shade = 0;
        for (int32_t c = m.FirstRegionColumn; c <= m.LastRegionColumn; ++c)
            for (int32_t r = m.FirstRegionRow; r <= m.LastRegionRow; ++r, ++shade)
                out.I32(shade < m.RegionShadeIds.size() ? m.RegionShadeIds[shade] : -1);
    }
    // Block 10.
    if (m.Version >= 17) {
        out.I32(int32_t(m.Patches.size()));
        for (const WorldPatchDesc& p : m.Patches) {
            out.U8(uint8_t(p.Columns)).U8(uint8_t(p.Rows));
            // A hostile patch (negative sizes) is written with the arrays it has.
            const size_t w = size_t(std::max(p.Columns + 2, 0)), h = size_t(std::max(p.Rows + 2, 0));
            const size_t inner = size_t(std::max(p.Columns * p.Rows, 0));
            Floats(out, p.TopEdge, w);
            Floats(out, p.BottomEdge, w);
            Floats(out, p.LeftEdge, h);
            Floats(out, p.RightEdge, h);
            Floats(out, p.Heights, w * h);
            for (size_t i = 0; i < w * h; ++i) out.U8(i < p.Values.size() ? p.Values[i] : 0);
            for (size_t i = 0; i < w * h; ++i) out.U32(i < p.Colors.size() ? p.Colors[i] : 0u);
            // Jitter came later than the patches themselves, so a version 17 patch ends after its
            // colors.
            if (m.Version >= 18) {
                Floats(out, p.JitterX, inner);
                Floats(out, p.JitterZ, inner);
            }
        }
    }
}

// Fields of later versions stand in the middle of the record, not at its end, so each condition
// has to stay where it is. An object takes 72 bytes in version 0 and 99 from version 22, the
// difference being mesh type 4, orbit 13, animation 9 and the imported byte.
void AppendObjectBlock(Bytes& out, int32_t version, const std::vector<WorldObjectDesc>& objects) {
    out.I32(int32_t(objects.size()));
    for (const WorldObjectDesc& o : objects) {
        out.I32(o.TypeId);
        if (version >= 20) out.I32(o.MeshTypeId);
        out.I32(o.Part).I32(o.CellColumn).I32(o.CellRow);
        if (version >= 5) {
            out.U8(o.OrbitMode);
            Vec(out, o.OrbitAngles);
        }
        Vec(out, o.Position);
        Vec(out, o.Direction);
        Vec(out, o.Up);
        out.F32(o.HeightOffset).F32(o.Scale);
        if (version >= 3) out.I32(o.Animation).U8(o.AnimationLoop).F32(o.AnimationSpeed);
        out.F32(o.AnimationFrame).F32(o.AnimationDirection).I32(o.ItemId);
        if (version >= 22) out.U8(o.Imported);
    }
}

// A row is 60 bytes in every version.
void AppendItemBlock(Bytes& out, const std::vector<WorldItemDesc>& items) {
    out.I32(int32_t(items.size()));
    for (const WorldItemDesc& i : items) {
        out.I32(i.TypeId).I32(i.Value4).I32(i.CellColumn).I32(i.CellRow);
        Vec(out, i.Position);
        Vec(out, i.Direction);
        Vec(out, i.Up);
        out.F32(i.HeightOffset).I32(i.Value56);
    }
}

// Effects with InUse 0 are still written in full, particles included. The particle count sits
// inside the effect record, so the fields after the particles have no fixed offset.
void AppendEffectBlock(Bytes& out, int32_t version, const std::vector<WorldEffectDesc>& effects) {
    out.I32(int32_t(effects.size()));
    for (const WorldEffectDesc& e : effects) {
        out.U8(e.InUse).I32(e.KindId).U32(e.KindValue).I32(e.CellColumn).I32(e.CellRow);
        Vec(out, e.Position);
        Vec(out, e.Direction);
        Vec(out, e.Up);
        out.F32(e.HeightOffset).F32(e.Size);
        if (version >= 27) out.U8(e.Imported);
        out.I32(int32_t(e.Particles.size()));
        for (const WorldParticleDesc& p : e.Particles) {
            out.U8(p.First);
            for (uint32_t v : p.Values) out.U32(v);
            out.U8(p.Bytes3[0]).U8(p.Bytes3[1]).U8(p.Bytes3[2]);
            if (version >= 4) out.F32(p.Float28);  // 32-byte rows before version 4
            out.U32(p.Last);
        }
        out.U32(e.RunningValue).F32(e.SpawnValue).U8(e.AttachKind).I32(e.AttachObject).U8(e.ClearedByte);
        Vec(out, e.LastVector);
    }
}

void AppendSoundBlock(Bytes& out, int32_t version, const std::vector<WorldSoundDesc>& sounds) {
    out.I32(int32_t(sounds.size()));
    for (const WorldSoundDesc& s : sounds) {
        out.U8(s.InUse).I32(s.SoundId).U32(s.SoundValue).I32(s.CellColumn).I32(s.CellRow);
        Vec(out, s.Position);
        out.F32(s.HeightOffset);
        // This byte goes before the attachment, not at the end: a sound takes 38 bytes before
        // version 28 and 39 from then on.
        if (version >= 28) out.U8(s.Imported);
        out.U8(s.AttachKind).I32(s.AttachObject);
    }
}

// A row is 81 bytes in every version; the single-byte fields are packed without padding, so the
// floats after them are not aligned.
void AppendAnimalBlock(Bytes& out, const std::vector<WorldAnimalDesc>& animals) {
    out.I32(int32_t(animals.size()));
    for (const WorldAnimalDesc& a : animals) {
        out.I32(a.TypeId).U8(a.Visible).U8(a.SecondByte).U8(a.Active).I32(a.CellColumn).I32(a.CellRow);
        Vec(out, a.Position);
        Vec(out, a.Heading);
        Vec(out, a.Up);
        Vec(out, a.Home);
        out.F32(a.TurnSign).U8(a.Turning).F32(a.Speed).U8(a.Flag).F32(a.Attraction).F32(a.CalmDownTimer);
    }
}

// Holds placement alone, 48 bytes a row. The rest of a character's state goes into a saved game
// through a separate list with its own count.
void AppendCharacterBlock(Bytes& out, const std::vector<WorldCharacterDesc>& characters) {
    out.I32(int32_t(characters.size()));
    for (const WorldCharacterDesc& c : characters) {
        out.I32(c.CharacterId).I32(c.CellColumn).I32(c.CellRow);
        Vec(out, c.Position);
        Vec(out, c.Forward);
        Vec(out, c.Up);
    }
}

// There is one sky, so the block has no count: 36 bytes.
void AppendSkyBlock(Bytes& out, const WorldSkyDesc& sky) {
    out.I32(sky.SkyId);
    Vec(out, sky.Direction);
    Vec(out, sky.Up);
    out.F32(sky.HeightOffset).F32(sky.Scale);
}

// A map is the header, the terrain and the content blocks. A saved game shares the content blocks
// but has no terrain, and puts the stored items between items and effects.
std::vector<uint8_t> BuildWorldMap(const WorldMapDesc& map) {
    Bytes out;
    AppendWorldHeader(out, map.Version);
    AppendTerrainBlocks(out, map);
    const WorldContentDesc& c = map.Content;
    AppendObjectBlock(out, map.Version, c.Objects);
    AppendItemBlock(out, c.Items);
    AppendEffectBlock(out, map.Version, c.Effects);
    AppendSoundBlock(out, map.Version, c.Sounds);
    AppendAnimalBlock(out, c.Animals);
    AppendCharacterBlock(out, c.Characters);
    AppendSkyBlock(out, c.Sky);
    return out;
}

// Makes just the front of a saved game, up to and including the date. Unlike the full builder it
// takes a thumbnail.
std::vector<uint8_t> BuildSavedGameStart(int32_t version, const std::string& description, double date,
                                         const std::vector<uint32_t>& thumbnail) {
    Bytes out;
    AppendWorldHeader(out, version);
    AppendSlotHeader(out, version, description, date, thumbnail);
    return out;
}

// The table has ten rows and neither header nor count: missing rows are written with default
// values, and rows past the tenth are dropped.
std::vector<uint8_t> BuildTopScoresFile(const std::vector<TopScoreDesc>& rows) {
    Bytes out;
    for (size_t i = 0; i < 10; ++i) {
        const TopScoreDesc row = i < rows.size() ? rows[i] : TopScoreDesc{};
        out.Str32(row.Name).F32(row.Score).F64(row.Date);
    }
    return out;
}

namespace {

// The kind byte tells a reader what follows: a 4-byte float for 0, a text for any other value.
void Var(Bytes& out, const WorldVarDesc& v) {
    out.U8(v.Kind);
    if (v.Kind == 0)
        out.F32(v.Value);
    else
        out.Str32(v.Text);
}
void VarList(Bytes& out, const std::vector<WorldVarDesc>& vars) {
    out.I32(int32_t(vars.size()));
    for (const WorldVarDesc& v : vars) Var(out, v);
}
// The two zero bytes fill the row up to 12 bytes: 4 + 4 + 1 + 1 + 2.
void Rows12(Bytes& out, const std::vector<WorldRow12Desc>& rows) {
    out.I32(int32_t(rows.size()));
    for (const WorldRow12Desc& r : rows) out.I32(r.Item).I32(r.Count).U8(r.Byte8).U8(r.Byte9).U8(0).U8(0);
}

void Character(Bytes& out, int32_t version, const WorldCharacterStateDesc& c) {
    for (int32_t a : c.Armor) out.I32(a);
    out.I32(c.Sword).I32(c.Bow).I32(c.Shield).I32(c.FishingRod).I32(c.Way).I32(c.WayPoint).U8(c.WalkMode);
    out.I32(c.IndexWords[0]);
    // IndexWords grew with the versions: version 1 writes one word, version 2 four, and version 3
    // all eight with the description after them.
    if (version >= 2) out.I32(c.IndexWords[1]).I32(c.IndexWords[2]).I32(c.IndexWords[3]);
    if (version >= 3) {
        out.I32(c.IndexWords[4]).I32(c.IndexWords[5]).I32(c.IndexWords[6]).I32(c.IndexWords[7]);
        out.Str32(c.Description);
    }
    if (version >= 12)
        for (float f : c.Easing) out.F32(f);
    out.I32(c.Visible).I32(c.Enabled);
    for (uint32_t p : c.Params) out.U32(p);
    out.U8(c.Action).U8(c.ActionPhase);
    for (int32_t w : c.Five) out.I32(w);
    out.I32(c.Repeated);
    // This group lies between Repeated and InterfaceShown, so before version 6 those two are
    // neighbours.
    if (version >= 6) {
        for (int32_t w : c.Three) out.I32(w);
        out.U8(c.ControlByte);
        for (int32_t w : c.Four) out.I32(w);
        out.I32(c.RepeatedAgain).U8(c.ByteBeforeInterface);
    }
    out.U8(c.InterfaceShown);
    Vec(out, c.Vectors[0]);
    Vec(out, c.Vectors[1]);
    out.U8(c.Flags[0]).U8(c.Flags[1]);
    Vec(out, c.MoreVectors[0]);
    Vec(out, c.MoreVectors[1]);
    out.I32(c.ScriptedAction).U8(c.AiMode).I32(c.AiTarget).F32(c.AiParam1);
    if (version >= 10) out.F32(c.AiParam2);
    out.U8(c.AiFlag);
    for (float f : c.FaceTimers) out.F32(f);
    out.U8(c.LinkKind).I32(c.LinkTarget);
    for (const WorldVec& v : c.Link) Vec(out, v);
    // The three counted lists at the end give the record a varying length that is stored nowhere:
    // the next character is found only by reading this one through.
    VarList(out, c.Vars);
    Rows12(out, c.StartItems);
    Rows12(out, c.Inventory);
}

}  // namespace

// Four counted lists, then the arrays from version 19. Object and item types share one description
// struct, but an item type writes just the two switches and its variables; its light, health and
// work values do not reach the file.
void AppendTypeAndCharacterBlocks(Bytes& out, const WorldSavedGameDesc& s) {
    out.I32(int32_t(s.ObjectTypes.size()));
    for (const WorldTypeStateDesc& t : s.ObjectTypes) {
        out.U8(t.Visible).U8(t.Enabled).U8(t.Light).F32(t.HealthMax).F32(t.HealthArmor).U8(t.Work);
        VarList(out, t.Vars);
    }
    out.I32(int32_t(s.ItemTypes.size()));
    for (const WorldTypeStateDesc& t : s.ItemTypes) {
        out.U8(t.Visible).U8(t.Enabled);
        VarList(out, t.Vars);
    }
    out.I32(int32_t(s.Characters.size()));
    for (const WorldCharacterStateDesc& c : s.Characters) Character(out, s.Version, c);
    VarList(out, s.GlobalVars);
    if (s.Version >= 19) {
        out.I32(int32_t(s.Arrays.size()));
        // Both levels are counted: arrays of 2 and 0 floats give the counts 2, 2 and 0, with the
        // two floats before the last count.
        for (const std::vector<float>& a : s.Arrays) {
            out.I32(int32_t(a.size()));
            for (float f : a) out.F32(f);
        }
    }
}

void AppendStoredItemBlock(Bytes& out, const std::vector<WorldItemDesc>& rows) {
    out.I32(int32_t(rows.size()));
    for (const WorldItemDesc& i : rows) {
        out.I32(i.TypeId).I32(i.Value4).I32(i.CellColumn).I32(i.CellRow);
        Vec(out, i.Position);
        Vec(out, i.Direction);
        Vec(out, i.Up);
        out.F32(i.HeightOffset).I32(i.Value56);
        // Four zero words close the row, which makes it 76 bytes against 60 in the item block.
        for (int k = 0; k < 4; ++k) out.U32(0);
    }
}

void AppendSkyChangeBlock(Bytes& out, const WorldGameStateDesc& g) {
    out.I32(g.SkyFrom).I32(g.SkyTo).F32(g.SkyTimer).F32(g.SkyBlend).F32(g.SkyRate);
    // No count is written, so the number of elements in SkyLight is part of the format. The same
    // goes for Panels, ViewWords and ShadowGroup in the blocks that follow.
    for (float f : g.SkyLight) out.F32(f);
}

void AppendPlayerBlock(Bytes& out, const WorldGameStateDesc& g) {
    out.I32(g.PlayerCharacter).I32(g.PlayerWords[0]).I32(g.PlayerWords[1]);
    Vec(out, g.PosePrevious);
    Vec(out, g.PosePosition);
    Vec(out, g.PoseForward);
    Vec(out, g.PoseUp);
    // Three zero bytes after the action bring action and time to 8 bytes together; PoseByte after
    // them gets no such filling.
    out.U8(g.PoseAction).U8(0).U8(0).U8(0).F32(g.PoseTime);
    out.U8(g.PoseByte);
    for (uint8_t p : g.Panels) out.U8(p);
    out.U8(g.HelpSuppressed).U8(g.HelpCalled).F32(g.HelpBaseHeight).F32(g.HelpHeight);
    Vec(out, g.HelpTarget);
    out.U8(g.HelpGuiding).U8(g.HelpTargetIsItem).I32(g.HelpTargetRow);
    out.I32(g.InventoryWords[0]).I32(g.InventoryWords[1]).I32(g.ControllerWord).I32(g.Money);
}

// Conditions follow the place of the fields, not the order of versions: the one for 24 comes
// before those for 11 and 13. Sorting them by version would move fields in the file.
void AppendCameraBlock(Bytes& out, int32_t version, const WorldGameStateDesc& g) {
    Vec(out, g.CameraPosition);
    Vec(out, g.CameraDirection);
    Vec(out, g.CameraUp);
    out.U8(g.PositionMode).U8(g.LookMode).I32(g.CameraObject).I32(g.LookTarget).U8(g.CameraByte);
    // Eight bytes are copied as they lie in memory, so the record must hold at least that many.
    out.Raw(g.CameraRecord, 8);
    if (version >= 7) {
        out.I32(g.CameraPart);
        for (float f : g.CameraFactors) out.F32(f);
        out.U8(g.CameraBytes[0]).U8(g.CameraBytes[1]).I32(g.CameraWords[0]).I32(g.CameraWords[1]);
        out.U8(g.CameraByte7).Raw(g.CameraRecord2, 8);
        for (int32_t w : g.CameraWords6) out.I32(w);
    }
    if (version >= 9) out.I32(g.CameraPart2).I32(g.CameraWord9);
    out.U8(g.ViewMode).I32(g.ViewWord).F32(g.ViewDistance).F32(g.ViewAngle).F32(g.Projection);
    out.F32(g.FogStart).F32(g.FogEnd);
    if (version >= 24) out.U8(g.FogByte);
    out.U8(g.MovieBar).U8(g.ViewByte);
    for (int32_t w : g.ViewWords) out.I32(w);
    out.U8(g.ViewByte2).U8(g.ShadowGroupAny).U8(g.SunFlare).U8(g.Ground);
    if (version >= 11) out.U8(g.CameraCollision);
    if (version >= 13) out.I32(g.Mask);
    for (uint8_t b : g.ShadowGroup) out.U8(b);
    out.U8(g.WaterQuality).Str32(g.HealthPictures[0]).Str32(g.HealthPictures[1]);
    out.U8(g.HealthShown).I32(g.HealthOwner).I32(g.HealthValue);
}

// This block has neither count nor condition and is written whatever the fishing state is.
void AppendFishingBlock(Bytes& out, const WorldGameStateDesc& g) {
    out.U8(g.FishingBytes[0]).U8(g.FishingBytes[1]).U8(g.FishingState);
    Vec(out, g.Bait);
    for (const WorldVec& v : g.FishingVectors) Vec(out, v);
    out.I32(g.FishingWord).I32(g.HookedAnimal);
    Vec(out, g.FishVector);
    out.I32(g.FishWord).F32(g.LineTension).I32(g.FishingLastWord);
}

// Writes one object's state without a count or index, so its place in the sequence is what ties it
// to an object. Motion keeps its index order, with gaps in older versions: version 0 writes words
// 0, 1, 4, 5 and 7, version 16 adds word 6, version 23 adds 2 and 3, and version 25 has all nine.
void AppendObjectStateRecord(Bytes& out, int32_t version, const WorldObjectStateDesc& o) {
    out.U8(o.Visible).U8(o.Enabled).I32(o.Motion[0]).I32(o.Motion[1]);
    if (version >= 23) out.I32(o.Motion[2]).I32(o.Motion[3]);
    out.I32(o.Motion[4]).I32(o.Motion[5]);
    if (version >= 16) out.I32(o.Motion[6]);
    out.I32(o.Motion[7]);
    if (version >= 25) out.I32(o.Motion[8]);
    out.I32(o.Animation).F32(o.Health).U8(o.LinkKind).I32(o.LinkTarget);
    for (const WorldVec& v : o.Link) Vec(out, v);
    if (version >= 16) out.I32(o.LinkWord);
    if (version >= 1) {
        out.U8(o.Thrown);
        Vec(out, o.ThrowVelocity);
    }
    if (version >= 21)
        for (int32_t w : o.LateMotion) out.I32(w);
    if (version >= 26) out.U8(o.MotionByte);
}

// A quest has no fixed length: its own count comes before its info bytes, and ShowInfos exists
// from version 3 on.
void AppendQuestBlock(Bytes& out, int32_t version, const std::vector<WorldQuestDesc>& quests) {
    out.I32(int32_t(quests.size()));
    for (const WorldQuestDesc& q : quests) {
        out.U8(q.Group);
        if (version >= 3) out.U8(q.ShowInfos);
        out.I32(int32_t(q.Infos.size()));
        for (uint8_t n : q.Infos) out.U8(n);
    }
}

void AppendScheduleBlock(Bytes& out, const std::vector<WorldScheduleDesc>& rows) {
    out.I32(int32_t(rows.size()));
    for (const WorldScheduleDesc& r : rows) {
        // Zero bytes follow the two leading bytes and the last one, which keeps the words at
        // multiples of 4 within a row of 28 bytes.
        out.U8(r.Active).U8(r.OwnerKind).U8(0).U8(0).I32(r.OwnerIndex).I32(r.Schedule);
        out.F32(r.Countdown).F32(r.Interval).I32(r.RepeatCount).U8(r.Counted).U8(0).U8(0).U8(0);
    }
}

void AppendMusicAndSwitchBlocks(Bytes& out, int32_t version, const WorldGameStateDesc& g) {
    out.Str32(g.Music).I32(g.MusicLevel);
    out.U8(g.MapShown).U8(g.MapByte).I32(g.MapWord);
    Vec(out, g.MapVector);
    out.I32(g.MapWord2).Str32(g.MapText).U8(g.Fatigue).U8(g.Hunger);
    // These switches close the saved game: version 6 ends at Hunger, version 7 adds two bytes and
    // version 14 a third.
    if (version >= 7) out.U8(g.LoadEnabled).U8(g.SaveEnabled);
    if (version >= 14) out.U8(g.TopsEnabled);
}

// The blocks must come in this order, since nothing in the file names them. The version goes to
// the blocks whose layout depends on it; the others look the same in every version.
std::vector<uint8_t> BuildSavedGame(const WorldSavedGameDesc& s) {
    Bytes out;
    AppendWorldHeader(out, s.Version);
    // The empty thumbnail still takes its full 262144 bytes of zeros from version 8 on.
    AppendSlotHeader(out, s.Version, s.Description, s.Date, {});
    AppendTypeAndCharacterBlocks(out, s);
    const WorldContentDesc& c = s.Content;
    AppendObjectBlock(out, s.Version, c.Objects);
    AppendItemBlock(out, c.Items);
    AppendStoredItemBlock(out, s.StoredItems);
    AppendEffectBlock(out, s.Version, c.Effects);
    AppendSoundBlock(out, s.Version, c.Sounds);
    AppendAnimalBlock(out, c.Animals);
    AppendCharacterBlock(out, c.Characters);
    AppendSkyBlock(out, c.Sky);
    AppendSkyChangeBlock(out, s.Game);
    AppendPlayerBlock(out, s.Game);
    AppendCameraBlock(out, s.Version, s.Game);
    AppendFishingBlock(out, s.Game);
    // The loop runs over the objects, not the states, because the number of records has to equal
    // the count in the object block. An object without a state gets default values, and surplus
    // states are dropped.
    for (size_t i = 0; i < c.Objects.size(); ++i)
        AppendObjectStateRecord(out, s.Version,
                                i < s.ObjectStates.size() ? s.ObjectStates[i] : WorldObjectStateDesc{});
    AppendQuestBlock(out, s.Version, s.Quests);
    AppendScheduleBlock(out, s.Schedules);
    AppendMusicAndSwitchBlocks(out, s.Version, s.Game);
    return out;
}

// No cell count is written and nothing is filled up here, so the caller must pass as many cells as
// the inclusive bounds enclose: columns 2 to 3 and rows 5 to 7 need 6. Height, alpha and color are
// stored with their cell, 15 bytes each, not in separate grids as in a map.
std::vector<uint8_t> BuildGroundFragment(int32_t version, int32_t firstColumn, int32_t firstRow,
                                         int32_t lastColumn, int32_t lastRow,
                                         const std::vector<GroundFragmentCellDesc>& cells) {
    Bytes out;
    AppendWorldHeader(out, version);
    out.I32(firstColumn).I32(firstRow).I32(lastColumn).I32(lastRow);
    for (const GroundFragmentCellDesc& c : cells) {
        out.U8(c.Layer1Id).U8(c.Layer1Byte).U8(c.Layer2Id).U8(c.Layer2Byte).U8(c.ShadeId).U8(c.CellByte);
        out.F32(c.Height).U8(c.Alpha).U32(c.Color);
    }
    return out;
}

// Follows the object block but leaves out the mesh type and the imported byte in every version, so
// AppendObjectBlock cannot stand in for this loop from version 20 on. At version 22 an object
// takes 94 bytes here and 99 there.
std::vector<uint8_t> BuildObjectsFragment(int32_t version, const std::vector<WorldObjectDesc>& objects) {
    Bytes out;
    AppendWorldHeader(out, version);
    out.I32(int32_t(objects.size()));
    for (const WorldObjectDesc& o : objects) {
        out.I32(o.TypeId).I32(o.Part).I32(o.CellColumn).I32(o.CellRow);
        if (version >= 5) {
            out.U8(o.OrbitMode);
            Vec(out, o.OrbitAngles);
        }
        Vec(out, o.Position);
        Vec(out, o.Direction);
        Vec(out, o.Up);
        out.F32(o.HeightOffset).F32(o.Scale);
        if (version >= 3) out.I32(o.Animation).U8(o.AnimationLoop).F32(o.AnimationSpeed);
        out.F32(o.AnimationFrame).F32(o.AnimationDirection).I32(o.ItemId);
    }
    return out;
}
