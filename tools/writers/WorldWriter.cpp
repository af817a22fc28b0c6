#include "tools/writers/WorldWriter.h"

#include <algorithm>
#include <bit>

static_assert(std::endian::native == std::endian::little, "the grids are written as they lie in memory");

namespace {

void Vec(Bytes& out, const WorldVec& v) { out.F32(v.x).F32(v.y).F32(v.z); }

void Floats(Bytes& out, const std::vector<float>& values, size_t count) {
    for (size_t i = 0; i < count; ++i) out.F32(i < values.size() ? values[i] : 0.0f);
}

}  // namespace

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
        p.Values.push_back(uint8_t(i * 7 + 1));
        p.Colors.push_back(0x10203040u + uint32_t(i));
    }
    fill(p.JitterX, columns * rows);
    fill(p.JitterZ, columns * rows);
    return p;
}

void AppendWorldHeader(Bytes& out, int32_t version) {
    if (version == 0) return;
    out.Text("FMTS 001").I32(version);
}

void AppendSlotHeader(Bytes& out, int32_t version, const std::string& description, double date,
                      const std::vector<uint32_t>& thumbnail) {
    out.Str32(description);
    if (version >= 8)
        for (size_t i = 0; i < 65536; ++i) out.U32(i < thumbnail.size() ? thumbnail[i] : 0u);
    out.F64(date);
}

void AppendTerrainBlocks(Bytes& out, const WorldMapDesc& m) {
    // Block 6.
    out.I32(m.CellSizeX).I32(m.CellSizeZ).I32(m.Width).I32(m.Height);
    out.I32(m.FirstColumn).I32(m.FirstRow).I32(m.LastColumn).I32(m.LastRow);
    // Block 7: column by column.
    size_t next = 0;
    for (int32_t c = m.FirstColumn; c <= m.LastColumn; ++c)
        for (int32_t r = m.FirstRow; r <= m.LastRow; ++r) {
            const WorldCellDesc cell = next < m.Cells.size() ? m.Cells[next] : WorldCellDesc{};
            ++next;
            out.U8(cell.Layer1Id).U8(cell.Layer1Turn).U8(cell.Layer2Id).U8(cell.Layer2Turn);
            out.U8(cell.ShadeId).U8(cell.CellByte);
            if (m.Version >= 17) out.I32(cell.Density);
        }
    // Block 8: three whole corner grids, each one run of little-endian values.
    if (!m.OmitCornerGrids) {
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
            if (m.Version >= 18) {
                Floats(out, p.JitterX, inner);
                Floats(out, p.JitterZ, inner);
            }
        }
    }
}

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
        if (version >= 28) out.U8(s.Imported);
        out.U8(s.AttachKind).I32(s.AttachObject);
    }
}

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

void AppendCharacterBlock(Bytes& out, const std::vector<WorldCharacterDesc>& characters) {
    out.I32(int32_t(characters.size()));
    for (const WorldCharacterDesc& c : characters) {
        out.I32(c.CharacterId).I32(c.CellColumn).I32(c.CellRow);
        Vec(out, c.Position);
        Vec(out, c.Forward);
        Vec(out, c.Up);
    }
}

void AppendSkyBlock(Bytes& out, const WorldSkyDesc& sky) {
    out.I32(sky.SkyId);
    Vec(out, sky.Direction);
    Vec(out, sky.Up);
    out.F32(sky.HeightOffset).F32(sky.Scale);
}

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

std::vector<uint8_t> BuildSavedGameStart(int32_t version, const std::string& description, double date,
                                         const std::vector<uint32_t>& thumbnail) {
    Bytes out;
    AppendWorldHeader(out, version);
    AppendSlotHeader(out, version, description, date, thumbnail);
    return out;
}

std::vector<uint8_t> BuildTopScoresFile(const std::vector<TopScoreDesc>& rows) {
    Bytes out;
    for (size_t i = 0; i < 10; ++i) {
        const TopScoreDesc row = i < rows.size() ? rows[i] : TopScoreDesc{};
        out.Str32(row.Name).F32(row.Score).F64(row.Date);
    }
    return out;
}
