// Where a frame's interface went on the screen, read back from the recording device and the
// text queue: the boxes of the quads drawn with given pictures and the boxes of the queued
// texts' wrapped lines, as the text queue places them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/UnitGlobal.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "render/UnitText.h"
#include "tests/graphics/DrawTestSupport.h"

struct BoxType {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom excluded
    bool Holds(float x, float y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool Within(const BoxType& outer) const {
        return Left >= outer.Left && Top >= outer.Top && Right <= outer.Right && Bottom <= outer.Bottom;
    }
    bool Meets(const BoxType& other) const {
        return Left < other.Right && other.Left < Right && Top < other.Bottom && other.Top < Bottom;
    }
};

// The screen boxes of the quads drawn with any of the texture rows, from the device's log;
// with wholePictures, only the quads that show their whole picture (a pane's backdrop, not a
// strip of it such as a bar).
inline std::vector<BoxType> DrawnBoxes(const std::vector<int32_t>& rows, bool wholePictures = false) {
    std::vector<int32_t> images;
    for (int32_t row : rows)
        if (row > 0 && row < int32_t(Mesh.TextureList.size()) && !Mesh.TextureList[size_t(row)].Frames.empty())
            images.push_back(int32_t(Mesh.TextureList[size_t(row)].Frames[0]));
    std::vector<BoxType> boxes;
    for (const DrawSnapshot& s : Snapshots(D3DDevice->RecordLog())) {
        if (s.Draw.format != FormatScreenVertex) continue;
        if (std::find(images.begin(), images.end(), s.Texture[0]) == images.end()) continue;
        const std::vector<ScreenVertexType> v = DrawnVertices<ScreenVertexType>(s.Draw);
        if (v.empty()) continue;
        BoxType b{v[0].X, v[0].Y, v[0].X, v[0].Y};
        float u0 = v[0].U, u1 = v[0].U, v0 = v[0].V, v1 = v[0].V;
        for (const ScreenVertexType& p : v) {
            b.Left = std::min(b.Left, p.X), b.Right = std::max(b.Right, p.X);
            b.Top = std::min(b.Top, p.Y), b.Bottom = std::max(b.Bottom, p.Y);
            u0 = std::min(u0, p.U), u1 = std::max(u1, p.U), v0 = std::min(v0, p.V), v1 = std::max(v1, p.V);
        }
        if (wholePictures && !(u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1)) continue;
        // Quads are placed half a pixel up and left so texels meet pixels.
        boxes.push_back({b.Left + 0.5f, b.Top + 0.5f, b.Right + 0.5f, b.Bottom + 0.5f});
    }
    return boxes;
}

// One wrapped line of a queued text where the text queue draws it.
struct TextLineBox {
    std::string Text;
    BoxType Box;
};
inline std::vector<TextLineBox> QueuedLines() {
    std::vector<TextLineBox> lines;
    for (int32_t i = 0; i < WriteTextCount; ++i) {
        const WriteTextItemType& t = WriteTextList[size_t(i)];
        const WrapTextType wrapped = WrapText(t.Text, t.Width, t.Scale);
        const int32_t height = RoundHalfEven(float(TextLineHeight) * t.Scale);
        for (size_t k = 0; k < wrapped.size(); ++k) {
            const int32_t total = TextPixelWidth(wrapped[k]);
            if (total <= 0) continue;
            int32_t x = t.X;
            if (t.Align == 1) x -= RoundHalfEven(float(total / 2) * t.Scale);
            if (t.Align == 2) x -= RoundHalfEven(float(total) * t.Scale);
            x = std::max(x, 0);
            const int32_t y = t.Y + int32_t(k) * height;
            lines.push_back({wrapped[k], BoxType{float(x), float(y), float(x + RoundHalfEven(float(total) * t.Scale)),
                                                 float(y + height)}});
        }
    }
    return lines;
}
