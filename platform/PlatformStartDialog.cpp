/*
 * Shows a small modal window, painted in software on an SDL surface, through which the user edits
 * the caller's form and triggers its handlers. ShowStartDialogModal opens the dialog and runs its
 * event loop; key and mouse input changes focus, the open list and the form's indices, and the
 * whole canvas is then redrawn and copied to the window. Handlers may change the form in turn, so
 * the dialog's state is brought in line after them. The form and handlers are held by reference
 * and must outlive the dialog. A custom picture has to be loaded into the form beforehand, because
 * opening takes a copy.
 */
#include "platform/PlatformStartDialog.h"

#include "platform/PlatformFiles.h"
#include "platform/PlatformFramework.h"
#include "platform/PlatformIcon_local.h"
#include "platform/PlatformText.h"
#include "platform/TextureFile.h"

#include <SDL.h>
#ifdef QM_HAVE_SDL2_TTF
#include <SDL_ttf.h>
#endif

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#ifndef QM_HAVE_SDL2_TTF
using TTF_Font = void;
#endif

namespace {

// Colours are 0xAARRGGBB, the layout of the ARGB8888 surfaces here, so they can be passed to
// SDL_FillRect without mapping.
constexpr uint32_t ColorWindowText = 0xFF000000, ColorGrayText = 0xFF8C8C8C, ColorHighlight = 0xFF0078D7,
                   ColorHighlightText = 0xFFFFFFFF, ColorBorder = 0xFF7A7A7A, ColorFace = 0xFFE1E1E1;
// Drawing, the list's height and the mouse hit tests share this value and must keep agreeing.
constexpr int ItemHeight = 18;  // rows of an open list

// The values double as the Tab order, which MoveFocus steps through modulo 3, and the first two
// also name the lists.
enum FocusTarget { FocusMode = 0, FocusResolution = 1, FocusButton = 2 };

// A font file for a family name, as the system's font matcher picks it (it always
// answers, with a stand-in for a family the system lacks).
std::string FindFontFile(const std::string& family, bool bold) {
    // The name goes between single quotes in a shell command, so characters other than letters,
    // digits, space, hyphen and underscore are dropped: "A'b" becomes "Ab". The cast matters
    // because isalnum is undefined for negative char values.
    std::string safe;
    for (char c : family)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_') safe += c;
    if (safe.empty()) safe = "sans";
    std::string file;
    const std::string command = "fc-match -f '%{file}' '" + safe + (bold ? ":bold" : "") + "' 2>/dev/null";
    // The format string prints no newline, so the output is the bare path. If the command cannot
    // run, the name stays empty and the fixed fallback is tried.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1024];
        size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
        buffer[n] = '\0';
        pclose(pipe);
        file = buffer;
    }
    if (!file.empty() && PlatformFileExists(file)) return file;
    const char* fallback = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
                                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // An empty result means no usable font was found; OpenFont turns it into a null font.
    return PlatformFileExists(fallback) ? fallback : "";
}

// Null is a normal result here, not an error: measuring and drawing accept it, so the dialog still
// works without text.
TTF_Font* OpenFont(const std::string& family, bool bold, int pixels) {
#ifdef QM_HAVE_SDL2_TTF
    const std::string file = FindFontFile(family, bold);
    return file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixels);
#else
    (void)family, (void)bold, (void)pixels;
    return nullptr;
#endif
}

void CloseFont(TTF_Font* font) {
#ifdef QM_HAVE_SDL2_TTF
    if (font) TTF_CloseFont(font);
#else
    (void)font;
#endif
}

// SDL clips the fill to the surface's clip rectangle, so parts that hang over the edge are simply
// not painted.
void Fill(SDL_Surface* s, int x, int y, int w, int h, uint32_t argb) {
    SDL_Rect r = {x, y, w, h};
    SDL_FillRect(s, &r, argb);
}

// The one-pixel border lies inside the rectangle: its last row is y + h - 1 and its last column x
// + w - 1.
void Frame(SDL_Surface* s, int x, int y, int w, int h, uint32_t argb) {
    Fill(s, x, y, w, 1, argb);
    Fill(s, x, y + h - 1, w, 1, argb);
    Fill(s, x, y, 1, h, argb);
    Fill(s, x + w - 1, y, 1, h, argb);
}

// Blends one pixel of colour c with coverage a (0..1) into the surface.
void BlendPixel(SDL_Surface* s, int x, int y, uint32_t c, float a) {
    // Pixels off the surface are dropped, so callers may draw past the edges without checking.
    if (x < 0 || y < 0 || x >= s->w || y >= s->h || a <= 0) return;
    // The pitch is in bytes and may include padding, so rows are stepped by it and not by the
    // width.
    uint32_t* p = static_cast<uint32_t*>(s->pixels) + y * (s->pitch / 4) + x;
    a = std::min(a, 1.0f);
    auto mix = [&](int shift) {
        // Moves each channel from the old value towards the new one: 100 towards 200 with coverage
        // 0.25 gives 125. The result is stored opaque.
        const float d = float((*p >> shift) & 255), v = float((c >> shift) & 255);
        return uint32_t(std::lround(d + (v - d) * a)) << shift;
    };
    *p = 0xFF000000 | mix(16) | mix(8) | mix(0);
}

int TextWidth(TTF_Font* font, const std::string& utf8) {
#ifdef QM_HAVE_SDL2_TTF
    int w = 0, h = 0;
    if (font && TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0) return w;
#else
    (void)font, (void)utf8;
#endif
    // Zero for text that cannot be measured, which leaves DrawButton centring the glyph and its
    // gap alone.
    return 0;
}

int FontHeight(TTF_Font* font) {
#ifdef QM_HAVE_SDL2_TTF
    if (font) return TTF_FontHeight(font);
#else
    (void)font;
#endif
    // A fixed height without a font keeps the layout sums meaningful.
    return 12;
}

void DrawText(SDL_Surface* s, TTF_Font* font, const std::string& utf8, int x, int y, uint32_t argb) {
#ifdef QM_HAVE_SDL2_TTF
    if (!font || utf8.empty()) return;
    SDL_Color color = {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, utf8.c_str(), color);
    if (!text) return;
    // The rendered text carries its glyph coverage in alpha; without blending, the empty area
    // around the letters would overwrite the background.
    SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
    SDL_Rect where = {x, y, text->w, text->h};
    SDL_BlitSurface(text, nullptr, s, &where);
    SDL_FreeSurface(text);
#else
    (void)s, (void)font, (void)utf8, (void)x, (void)y, (void)argb;
#endif
}

// The built-in picture: the moor at dusk under a rising moon, with the game's name and
// a quiet panel behind the controls.
SDL_Surface* MakeBuiltInPicture(TTF_Font* titleFont, TTF_Font* labelFont) {
    // The coordinates below are fixed for this 512 x 256 size. If the surface cannot be made, Draw
    // leaves the plain background showing.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    uint32_t* px = static_cast<uint32_t*>(s->pixels);
    const int pitch = s->pitch / 4;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    for (int y = 0; y < 256; ++y) {
        // The sky fades in two legs that meet at t = 0.6, row 114, and stops changing from row
        // 190. At row 57, t is 0.3, halfway through the first leg, so red is 35.
        const float t = std::min(1.0f, float(y) / 190.0f);
        const float r = t < 0.6f ? lerp(10, 60, t / 0.6f) : lerp(60, 214, (t - 0.6f) / 0.4f);
        const float g = t < 0.6f ? lerp(14, 40, t / 0.6f) : lerp(40, 120, (t - 0.6f) / 0.4f);
        const float b = t < 0.6f ? lerp(48, 96, t / 0.6f) : lerp(96, 90, (t - 0.6f) / 0.4f);
        for (int x = 0; x < 512; ++x)
            px[y * pitch + x] = 0xFF000000 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
    // A fixed seed gives the same picture on each run. The low 8 bits are shifted out because they
    // repeat quickly in this kind of generator. The stars and the grass share the sequence, so an
    // extra draw changes whatever comes after it.
    uint32_t seed = 12345;
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 140; ++i) {
        const int x = int(next() % 512), y = int(next() % 130);
        // Stars vary more in brightness higher up: coverage runs from 0.25 to about 0.96 at the
        // top row, but just to about 0.35 at row 129.
        BlendPixel(s, x, y, 0xFFFFFFFF, 0.25f + float(next() % 100) / 140.0f * (1.0f - float(y) / 150.0f));
    }
    // The moon with its glow.
    const float mx = 236, my = 58, mr = 17;
    for (int y = 0; y < 130; ++y)
        for (int x = 150; x < 330; ++x) {
            // Inside the disc, coverage falls off over the last pixel for a smooth rim: a distance
            // of 16.4 gives 0.6. Outside, the glow starts at 0.35 and has dropped to about 0.13
            // after 14 more pixels.
            const float d = std::hypot(float(x) - mx, float(y) - my);
            if (d < mr)
                BlendPixel(s, x, y, 0xFFF6EFCF, std::min(1.0f, mr - d));
            else
                BlendPixel(s, x, y, 0xFFF6E7B0, 0.35f * std::exp(-(d - mr) / 14.0f));
            const float crater = std::hypot(float(x) - mx + 5, float(y) - my + 4);
            if (crater < 4) BlendPixel(s, x, y, 0xFFD8CFA8, 0.5f);
        }
    // Three ridges of moorland, far to near.
    struct Ridge {
        // A ridge's outline is its base row minus two sine waves; a1 and a2 are heights in pixels,
        // f1 and f2 radians per pixel.
        float base, a1, f1, a2, f2, phase;
        uint32_t color;
    };
    // The order matters: later ridges paint over earlier ones, and a larger base sits lower in the
    // picture.
    const Ridge ridges[] = {{150, 14, 0.011f, 6, 0.037f, 1.0f, 0xFF3A2C58},
                            {176, 12, 0.016f, 5, 0.051f, 2.6f, 0xFF241B3C},
                            {204, 16, 0.009f, 4, 0.067f, 4.1f, 0xFF120E20}};
    for (const Ridge& ridge : ridges)
        for (int x = 0; x < 512; ++x) {
            // Rows grow downwards, so subtracting raises the hill. The first ridge stays between
            // rows 130 and 170, its base of 150 plus or minus 14 + 6.
            const float top = ridge.base - ridge.a1 * std::sin(x * ridge.f1 + ridge.phase) -
                              ridge.a2 * std::sin(x * ridge.f2 + ridge.phase * 2);
            for (int y = int(top); y < 256; ++y)
                BlendPixel(s, x, y, ridge.color, y == int(top) ? top - y + 1 : 1);
        }
    // Mist over the middle ridge.
    for (int y = 160; y < 200; ++y)
        for (int x = 0; x < 512; ++x) {
            // A bell curve around a gently waving centre line near row 182: coverage is 0.22 on
            // the line and about 0.08 seven rows away.
            const float band = std::exp(-std::pow((float(y) - 182 - 4 * std::sin(x * 0.02f)) / 7.0f, 2.0f));
            BlendPixel(s, x, y, 0xFFB9A7C9, 0.22f * band);
        }
    // Reeds and quills of grass in the foreground.
    for (int i = 0; i < 60; ++i) {
        // Blades are 10 to 37 pixels high and lean by up to about 0.55 either way.
        const float x0 = float(next() % 330), h = 10 + float(next() % 28),
                    lean = (float(next() % 100) - 50) / 90;
        for (int k = 0; k < int(h); ++k) {
            const float t = float(k) / h;
            // The sideways shift grows with the square of the height, so a blade stands upright at
            // its foot and bends towards the tip.
            BlendPixel(s, int(x0 + lean * t * t * h * 0.6f), 255 - k, 0xFF07050C, 1.0f - 0.3f * t);
        }
    }
    // The panel behind the controls.
    for (int y = 62; y < 244; ++y)
        for (int x = 334; x < 506; ++x) {
            const bool edge = x == 334 || x == 505 || y == 62 || y == 243;
            BlendPixel(s, x, y, edge ? 0xFFC9B27A : 0xFF0A0814, edge ? 0.55f : 0.55f);
        }
    // The labels are part of the built-in picture. Draw adds none of its own, so a picture from
    // the form has to bring them.
    DrawText(s, labelFont, "Display", /*x=*/348, /*y=*/72, /*argb=*/0xFFE9DDB8);
    DrawText(s, labelFont, "Resolution", /*x=*/348, /*y=*/128, /*argb=*/0xFFE9DDB8);
    // The title with a soft shadow.
    const std::string title = "Quillmoor";
    // Drawn before the title so that the letters lie on top, from the farthest offset to the
    // nearest.
    for (int d = 3; d >= 1; --d) DrawText(s, titleFont, title, 26 + d, 84 + d, 0x60000000);
    DrawText(s, titleFont, title, /*x=*/26, /*y=*/84, /*argb=*/0xFFF0D48A);
    DrawText(s, labelFont, "a tale of the moor", 30, 84 + FontHeight(titleFont), 0xFFD8C9A6);
    return s;
}

// Input is split by openList_: while a list is open it takes the keys, and its highlighted row is
// a provisional choice that reaches the form when the list is closed with commit.
class TStartDialog {
  public:
    TStartDialog(StartDialogFormType& form, const StartDialogHandlersType& handlers)
        : form_(form), handlers_(handlers) {}
    ~TStartDialog();
    bool Open();
    void Run();

  private:
    // Kept by reference because handlers change the form during the run; its texts, indices and
    // enabled flag are read afresh at each use.
    StartDialogFormType& form_;
    const StartDialogHandlersType& handlers_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    SDL_Surface* picture_ = nullptr;
    TTF_Font* font_ = nullptr;
    TTF_Font* titleFont_ = nullptr;
    TTF_Font* labelFont_ = nullptr;
    // Remembers whether TTF_Init succeeded, so that TTF_Quit is called just for a matching start.
    bool ttfStarted_ = false;
    int focus_ = FocusMode;
    int openList_ = -1;  // FocusMode or FocusResolution while a list is dropped down
    // The highlighted row of the open list, or -1; not yet the form's choice.
    int hoverItem_ = -1;
    // Pressed by mouse and held by the space bar are kept apart, so releasing one does not
    // complete a press begun with the other. Hot means the pointer is over the button.
    bool buttonPressed_ = false, buttonHot_ = false, buttonHeldByKey_ = false;
    bool closed_ = false;

    // The form's strings are in the code page of its charset, while SDL's window title and the
    // text renderer take UTF-8.
    std::string Utf8(const std::string& text) const {
        return TextToUtf8(text, CodePageOfCharset(form_.Charset));
    }
    // A value other than FocusMode means the resolution list here and in Index, so neither may be
    // asked about the button.
    const std::vector<std::string>& Items(int list) const {
        return list == FocusMode ? form_.ModeItems : form_.ResolutionItems;
    }
    // Returns a reference so that Select writes straight into the form. The index may lie outside
    // the list; drawing checks for that.
    int32_t& Index(int list) { return list == FocusMode ? form_.ModeIndex : form_.ResolutionIndex; }
    bool Enabled(int control) const { return control != FocusResolution || form_.ResolutionEnabled; }
    static DialogRectType Rect(int control) {
        return control == FocusMode         ? DialogModeList
               : control == FocusResolution ? DialogResolutionList
                                            : DialogStartButton;
    }
    DialogRectType ListRect(int list) const {
        const DialogRectType r = Rect(list);
        // The list hangs directly below its box, with 2 pixels for the border: 5 items make 5 * 18
        // + 2 = 92.
        return {r.Left, r.Top + r.Height, r.Width, int32_t(Items(list).size()) * ItemHeight + 2};
    }
    static bool Inside(const DialogRectType& r, int x, int y) {
        // The right and bottom edges are exclusive, so adjoining rectangles share no pixel.
        return x >= r.Left && y >= r.Top && x < r.Left + r.Width && y < r.Top + r.Height;
    }

    void Draw();
    void SavePicture(const std::string& file) const;
    void DrawList(int list);
    void DrawDropDown(int list);
    void DrawButton();
    void Select(int list, int index);
    void OpenList(int list);
    void CloseList(bool commit);
    void MoveFocus(int step);
    void Click();
    void AfterHandler();
    void OnKey(const SDL_KeyboardEvent& key);
    void OnMouseDown(int x, int y);
    void OnMouseUp(int x, int y);
    void OnMouseMove(int x, int y);
};

// Copes with a dialog that opened only in part, as each resource is tested first. Fonts must be
// closed before TTF_Quit. The window's own surface belongs to SDL and is not freed here.
TStartDialog::~TStartDialog() {
    CloseFont(font_);
    CloseFont(titleFont_);
    CloseFont(labelFont_);
#ifdef QM_HAVE_SDL2_TTF
    if (ttfStarted_) TTF_Quit();
#endif
    if (picture_) SDL_FreeSurface(picture_);
    if (canvas_) SDL_FreeSurface(canvas_);
    if (window_) SDL_DestroyWindow(window_);
}

// After a failure the destructor releases what was already made. Failing to start the font library
// is no reason to stop: the fonts stay null and the texts are left out.
bool TStartDialog::Open() {
#ifdef QM_HAVE_SDL2_TTF
    ttfStarted_ = TTF_Init() == 0;
#endif
    if (ttfStarted_) {
        font_ = OpenFont(form_.FontName, false, 13);
        titleFont_ = OpenFont("DejaVu Serif", true, 46);
        labelFont_ = OpenFont("DejaVu Sans", false, 12);
    }
    window_ = SDL_CreateWindow(Utf8(form_.Caption).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               DialogClient.Width, DialogClient.Height, SDL_WINDOW_SHOWN);
    if (!window_) {
        PlatformShowError("Quillmoor", std::string("the start dialog could not open: ") + SDL_GetError());
        return false;
    }
    SetProgramIcon(window_);
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, DialogClient.Width, DialogClient.Height, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (!canvas_) return false;
    // SDL will read width * height pixels from this memory, so the vector must hold exactly that
    // many. The product is taken in size_t so that large sides do not overflow an int.
    if (!form_.PicturePixels.empty() && form_.PictureWidth > 0 && form_.PictureHeight > 0 &&
        form_.PicturePixels.size() == size_t(form_.PictureWidth) * size_t(form_.PictureHeight)) {
        // This surface only borrows the form's pixels, which is why it is replaced below; freeing
        // it leaves them alone.
        picture_ = SDL_CreateRGBSurfaceWithFormatFrom(form_.PicturePixels.data(), form_.PictureWidth,
                                                      form_.PictureHeight, 32, form_.PictureWidth * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
        if (picture_) {
            // Copy out of the form's pixels: the form may change while the dialog is open.
            SDL_Surface* view = picture_;
            picture_ = SDL_ConvertSurface(view, canvas_->format, 0);
            SDL_FreeSurface(view);
        }
    }
    // Also reached when the copy failed. The fonts must be open by now, since the title and labels
    // are drawn into the picture.
    if (!picture_) picture_ = MakeBuiltInPicture(titleFont_, labelFont_);
    return canvas_ != nullptr;
}

// Paints from back to front. The open list comes last because it may cover controls below its box.
void TStartDialog::Draw() {
    Fill(canvas_, /*x=*/0, /*y=*/0, canvas_->w, canvas_->h, /*argb=*/0xFFF0F0F0);
    if (picture_) {
        // The picture keeps its own size, placed at the top left, as large as it is.
        SDL_Rect where = {0, 0, picture_->w, picture_->h};
        // Copies the pixels as they are instead of mixing them by alpha.
        SDL_SetSurfaceBlendMode(picture_, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(picture_, nullptr, canvas_, &where);
    }
    DrawDropDown(FocusMode);
    DrawDropDown(FocusResolution);
    DrawButton();
    if (openList_ >= 0) DrawList(openList_);
    // Fetched for each draw because SDL may replace a window's surface, for example after a
    // resize. Without one the canvas is still up to date for SavePicture.
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (screen) {
        SDL_BlitSurface(canvas_, nullptr, screen, nullptr);
        SDL_UpdateWindowSurface(window_);
    }
}

void TStartDialog::DrawDropDown(int list) {
    const DialogRectType r = Rect(list);
    const bool enabled = Enabled(list), focused = focus_ == list && enabled;
    Fill(canvas_, r.Left, r.Top, r.Width, r.Height, enabled ? 0xFFFFFFFF : 0xFFF0F0F0);
    Frame(canvas_, r.Left, r.Top, r.Width, r.Height, focused ? ColorHighlight : ColorBorder);
    // The arrow button.
    const int ax = r.Left + r.Width - 18;
    Fill(canvas_, ax, r.Top + 1, 17, r.Height - 2, openList_ == list ? 0xFFCCE4F7 : ColorFace);
    const uint32_t arrow = enabled ? 0xFF404040 : ColorGrayText;
    const int cx = ax + 8, cy = r.Top + r.Height / 2 - 1;
    // Four rows, 7, 5, 3 and 1 pixels wide, make a triangle pointing down.
    for (int k = 0; k < 4; ++k) Fill(canvas_, cx - 3 + k, cy - 1 + k, 7 - 2 * k, 1, arrow);
    const int index = Index(list);
    const auto& items = Items(list);
    uint32_t textColor = enabled ? ColorWindowText : ColorGrayText;
    // The highlight is left out while the list is open, since the list then shows its own
    // highlighted row.
    if (focused && openList_ != list) {
        Fill(canvas_, r.Left + 3, r.Top + 3, r.Width - 24, r.Height - 6, ColorHighlight);
        textColor = ColorHighlightText;
    }
    // An index outside the list leaves the box empty.
    if (index >= 0 && index < int(items.size())) {
        // Keeps long text clear of the arrow button. The clip belongs to the shared canvas, so it
        // is lifted again afterwards or later drawing would be cut off too.
        SDL_Rect clip = {r.Left + 2, r.Top + 1, r.Width - 22, r.Height - 2};
        SDL_SetClipRect(canvas_, &clip);
        DrawText(canvas_, font_, Utf8(items[index]), r.Left + 5, r.Top + (r.Height - FontHeight(font_)) / 2,
                 textColor);
        SDL_SetClipRect(canvas_, nullptr);
    }
}

void TStartDialog::DrawList(int list) {
    const DialogRectType r = ListRect(list);
    Fill(canvas_, r.Left, r.Top, r.Width, r.Height, 0xFFFFFFFF);
    Frame(canvas_, r.Left, r.Top, r.Width, r.Height, 0xFF646464);
    const auto& items = Items(list);
    SDL_Rect clip = {r.Left + 1, r.Top + 1, r.Width - 2, r.Height - 2};
    SDL_SetClipRect(canvas_, &clip);
    for (int i = 0; i < int(items.size()); ++i) {
        // Must match the row sums in the mouse handlers: row 2 starts 1 + 2 * 18 = 37 pixels below
        // the list's top.
        const int y = r.Top + 1 + i * ItemHeight;
        const bool hot = i == hoverItem_;
        if (hot) Fill(canvas_, r.Left + 1, y, r.Width - 2, ItemHeight, ColorHighlight);
        DrawText(canvas_, font_, Utf8(items[i]), r.Left + 5, y + (ItemHeight - FontHeight(font_)) / 2,
                 hot ? ColorHighlightText : ColorWindowText);
    }
    SDL_SetClipRect(canvas_, nullptr);
}

void TStartDialog::DrawButton() {
    const DialogRectType r = DialogStartButton;
    // A mouse press looks raised again while the pointer is dragged off; a press by key looks down
    // wherever the pointer is.
    const bool down = buttonPressed_ && (buttonHot_ || buttonHeldByKey_);
    const bool focused = focus_ == FocusButton;
    Fill(canvas_, r.Left, r.Top, r.Width, r.Height, down ? 0xFFCCE4F7 : buttonHot_ ? 0xFFE5F1FB : ColorFace);
    Frame(canvas_, r.Left, r.Top, r.Width, r.Height, focused || buttonHot_ ? ColorHighlight : 0xFFADADAD);
    if (focused) Frame(canvas_, r.Left + 1, r.Top + 1, r.Width - 2, r.Height - 2, ColorHighlight);
    // The glyph: a small green arrow pointing on, then the caption.
    const std::string caption = Utf8(form_.ButtonCaption);
    const int glyph = 9, gap = 5, textWidth = TextWidth(font_, caption);
    const int shift = down ? 1 : 0;
    // Glyph, gap and caption are centred as one group, and a pressed button moves them by one
    // pixel.
    int x = r.Left + (r.Width - glyph - gap - textWidth) / 2 + shift;
    const int cy = r.Top + r.Height / 2 + shift;
    // With a glyph size of 9 this draws five columns, 9, 7, 5, 3 and 1 pixels high.
    for (int k = 0; k < glyph / 2 + 1; ++k)
        Fill(canvas_, x + k, cy - (glyph / 2 - k), 1, 2 * (glyph / 2 - k) + 1, 0xFF2E8B3A);
    x += glyph + gap;
    DrawText(canvas_, font_, caption, x, cy - FontHeight(font_) / 2, ColorWindowText);
}

// Has to follow handler calls, since they may disable the resolution list or ask to close. Focus
// and an open list must not stay on a disabled control.
void TStartDialog::AfterHandler() {
    if (!form_.ResolutionEnabled && focus_ == FocusResolution) focus_ = FocusMode;
    if (!form_.ResolutionEnabled && openList_ == FocusResolution) openList_ = -1;
    if (form_.CloseRequested) closed_ = true;
}

void TStartDialog::Select(int list, int index) {
    const int count = int(Items(list).size());
    // An empty list has nothing to choose, and the clamp below needs an upper bound that is not
    // negative.
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    // Stepping past either end clamps to the current row and stops here, so the handler runs only
    // for a real change.
    if (index == Index(list)) return;
    // Stored before the handler is called, so the handler sees the new choice in the form.
    Index(list) = index;
    if (list == FocusMode && handlers_.ModeChange) handlers_.ModeChange();
    AfterHandler();
}

void TStartDialog::OpenList(int list) {
    if (!Enabled(list) || Items(list).empty()) return;
    openList_ = list;
    focus_ = list;
    // Starts on the current choice, so closing with commit straight away changes nothing.
    hoverItem_ = Index(list);
}

void TStartDialog::CloseList(bool commit) {
    const int list = openList_;
    // The list counts as closed before Select runs the handler. The highlighted row is cleared
    // afterwards because it is still needed as the choice.
    openList_ = -1;
    if (commit && list >= 0 && hoverItem_ >= 0) Select(list, hoverItem_);
    hoverItem_ = -1;
}

// The added 3 keeps the sum from going negative: from 0, a step of -1 lands on 2. Disabled
// controls are passed over.
void TStartDialog::MoveFocus(int step) {
    for (int i = 0; i < 3; ++i) {
        focus_ = (focus_ + step + 3) % 3;
        if (Enabled(focus_)) return;
    }
}

// A click does not close the dialog by itself; that happens if the form's CloseRequested is set
// once the handler returns.
void TStartDialog::Click() {
    if (handlers_.StartClick) handlers_.StartClick();
    AfterHandler();
}

void TStartDialog::OnKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode k = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool isList = focus_ == FocusMode || focus_ == FocusResolution;
    // An open list takes the keys first, so Escape here drops the list without closing the dialog.
    if (openList_ >= 0) {
        const int count = int(Items(openList_).size());
        switch (k) {
        case SDLK_ESCAPE:
            CloseList(false);
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
        case SDLK_F4:
            CloseList(true);
            return;
        case SDLK_UP:
        case SDLK_LEFT:
            // Alt with an arrow closes the list here and opens it below; a plain arrow just moves
            // the highlight.
            if (alt)
                CloseList(true);
            else
                hoverItem_ = std::max(0, hoverItem_ - 1);
            return;
        case SDLK_DOWN:
        case SDLK_RIGHT:
            if (alt)
                CloseList(true);
            else
                hoverItem_ = std::min(count - 1, hoverItem_ + 1);
            return;
        case SDLK_HOME:
            hoverItem_ = 0;
            return;
        case SDLK_END:
            hoverItem_ = count - 1;
            return;
        case SDLK_TAB:
            // Committed before the focus moves, because the mode handler may enable or disable the
            // resolution list and so decide where Tab can land.
            CloseList(true);
            MoveFocus((key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
            return;
        default:
            return;
        }
    }
    switch (k) {
    case SDLK_ESCAPE:
        closed_ = true;
        return;  // as the window's close box: no start
    case SDLK_TAB:
        MoveFocus((key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
        return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // Enter clicks whichever control has the focus. Repeats are ignored so that holding the
        // key does not click again.
        if (!key.repeat) Click();
        return;
    case SDLK_SPACE:
        if (focus_ == FocusButton) {
            // This only presses the button; Run clicks it when the space bar comes up.
            if (!key.repeat) buttonPressed_ = buttonHeldByKey_ = true;
        } else {
            OpenList(focus_);
        }
        return;
    case SDLK_F4:
        if (isList) OpenList(focus_);
        return;
    case SDLK_UP:
    case SDLK_LEFT:
        // On a closed list the arrows change the choice at once, handler included; on the button
        // they move the focus.
        if (isList) {
            if (alt)
                OpenList(focus_);
            else
                Select(focus_, Index(focus_) - 1);
        } else {
            MoveFocus(-1);
        }
        return;
    case SDLK_DOWN:
    case SDLK_RIGHT:
        if (isList) {
            if (alt)
                OpenList(focus_);
            else
                Select(focus_, Index(focus_) + 1);
        } else {
            MoveFocus(1);
        }
        return;
    case SDLK_HOME:
        if (isList) Select(focus_, 0);
        return;
    case SDLK_END:
        // An empty list passes -1 here, which Select ignores.
        if (isList) Select(focus_, int(Items(focus_).size()) - 1);
        return;
    default:
        return;
    }
}

void TStartDialog::OnMouseDown(int x, int y) {
    if (openList_ >= 0) {
        if (Inside(ListRect(openList_), x, y)) return;  // chosen when the button comes up
        const int was = openList_;
        // A press outside the list abandons the highlighted row. Unless it hit the list's own box
        // it goes on below, so one click can both close the list and reach another control.
        CloseList(false);
        if (Inside(Rect(was), x, y)) return;  // a second click on the box closes it
    }
    for (int list : {FocusMode, FocusResolution})
        if (Inside(Rect(list), x, y)) {
            // A disabled box still takes the click, without any effect.
            if (Enabled(list)) OpenList(list);
            return;
        }
    if (Inside(DialogStartButton, x, y)) {
        focus_ = FocusButton;
        buttonPressed_ = buttonHot_ = true;
    }
}

void TStartDialog::OnMouseUp(int x, int y) {
    if (openList_ >= 0) {
        const DialogRectType r = ListRect(openList_);
        if (Inside(r, x, y)) {
            // With the list's top at 100, y = 140 gives 39 / 18, row 2. The clamp covers the
            // border line below the last row.
            hoverItem_ = std::clamp((y - r.Top - 1) / ItemHeight, 0, int(Items(openList_).size()) - 1);
            CloseList(true);
        }
        // Releasing outside keeps the list open; otherwise the click that opened it from its box
        // would close it again.
        return;
    }
    if (buttonPressed_ && !buttonHeldByKey_) {
        buttonPressed_ = false;
        // Letting go outside the button cancels the press.
        if (Inside(DialogStartButton, x, y)) Click();
    }
}

void TStartDialog::OnMouseMove(int x, int y) {
    buttonHot_ = Inside(DialogStartButton, x, y);
    // Outside the list the last highlighted row stays, so the keyboard can carry on from it.
    if (openList_ >= 0) {
        const DialogRectType r = ListRect(openList_);
        if (Inside(r, x, y))
            hoverItem_ = std::clamp((y - r.Top - 1) / ItemHeight, 0, int(Items(openList_).size()) - 1);
    }
}

// The picture as it is on screen now, as a PNG (the --screenshot-dialog switch).
void TStartDialog::SavePicture(const std::string& file) const {
    // Read from the canvas, not the window. Shifting the channels out gives red, green, blue order
    // in memory on any host, and alpha is set to opaque. A failed save prints a message and the
    // dialog carries on.
    std::vector<uint8_t> rgba(size_t(canvas_->w) * canvas_->h * 4);
    for (int y = 0; y < canvas_->h; ++y)
        for (int x = 0; x < canvas_->w; ++x) {
            const uint32_t c = static_cast<uint32_t*>(canvas_->pixels)[y * (canvas_->pitch / 4) + x];
            uint8_t* o = &rgba[(size_t(y) * canvas_->w + x) * 4];
            o[0] = uint8_t(c >> 16), o[1] = uint8_t(c >> 8), o[2] = uint8_t(c), o[3] = 255;
        }
    if (!stbi_write_png(file.c_str(), canvas_->w, canvas_->h, 4, rgba.data(), canvas_->w * 4))
        std::fprintf(stderr, "Quillmoor: could not save %s\n", file.c_str());
}

void TStartDialog::Run() {
    // With the switch, the file always shows the dialog's latest state.
    const std::string& file = PlatformOptions().DialogScreenshotFile;
    // Paints once before waiting, so the window and the first saved picture have content before
    // any event arrives.
    Draw();
    while (!closed_) {
        if (!file.empty()) SavePicture(file);
        SDL_Event event;
        // Waking after 100 ms without events lets the picture file be written again; nothing has
        // changed, so no redraw is needed.
        if (!SDL_WaitEventTimeout(&event, 100)) continue;
        // Handles the queued events together before one redraw, so a burst of mouse movement costs
        // a single Draw.
        do {
            switch (event.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
                break;
            case SDL_KEYDOWN:
                OnKey(event.key);
                break;
            case SDL_KEYUP:
                if (event.key.keysym.sym == SDLK_SPACE && buttonHeldByKey_) {
                    // Both flags are cleared before the click runs the handler. If Tab moved the
                    // focus away while the bar was down, the press ends without a click.
                    buttonPressed_ = buttonHeldByKey_ = false;
                    if (focus_ == FocusButton) Click();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) OnMouseDown(event.button.x, event.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) OnMouseUp(event.button.x, event.button.y);
                break;
            case SDL_MOUSEMOTION:
                OnMouseMove(event.motion.x, event.motion.y);
                break;
            default:
                break;
            }
        } while (!closed_ && SDL_PollEvent(&event));
        if (!closed_) Draw();
    }
}

}  // namespace

// The picture goes through the texture files' BMP decoder, which checks the header against
// the bytes before it allocates anything; the dialog then refuses pictures larger than it
// shows and drops any alpha (it draws the picture opaque).
bool LoadStartDialogPictureBytes(const uint8_t* data, size_t size, StartDialogFormType& form) {
    if (!data) return false;
    DecodedImageType image;
    std::string error;
    // The form is written only after the last check, so a refused picture leaves the previous one
    // in place.
    if (!DecodeBmp(data, size, image, error) || image.levels.empty()) return false;
    if (image.width > BmpSideLimit || image.height > BmpSideLimit) return false;
    std::vector<uint32_t> pixels = std::move(image.levels[0]);
    for (uint32_t& p : pixels) p |= 0xFF000000;
    form.PictureWidth = image.width;
    form.PictureHeight = image.height;
    // Sizes and pixels must change together, since Open ignores a picture whose pixel count does
    // not match its sides.
    form.PicturePixels = std::move(pixels);
    return true;
}

bool LoadStartDialogPicture(const std::string& path, StartDialogFormType& form) {
    // The largest picture allowed fits well below this; a bigger file is not a picture for us.
    constexpr int64_t limit = int64_t(BmpSideLimit) * BmpSideLimit * 4 + 4096;
    std::vector<uint8_t> bytes;
    const PlatformFileRead read = PlatformReadFile(path, bytes, limit);
    if (!read.Ok() || read.FileSize > limit) return false;
    return LoadStartDialogPictureBytes(bytes.data(), bytes.size(), form);
}

bool ShowStartDialogModal(StartDialogFormType& form, const StartDialogHandlersType& handlers) {
    // Clears a request left from an earlier run; otherwise the first change or click would close
    // the dialog.
    form.CloseRequested = false;
    // With this option no window opens: the start handler runs once and the call counts as shown.
    if (PlatformOptions().Start) {
        if (handlers.StartClick) handlers.StartClick();
        return true;
    }
    TStartDialog dialog(form, handlers);
    if (!dialog.Open()) return false;
    dialog.Run();
    // True also when the user closed the dialog without starting; false means it could not open.
    // Whether a start happened must be learned from the handler.
    return true;
}
