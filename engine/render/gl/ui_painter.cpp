// The ImGui side of the user interface: context, DejaVu fonts, the GL ES 3
// renderer of ImGui's draw data, and drawing primitives in y-up pixels.
#include "engine/render/gl/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/gl_util.h"
#include "engine/render/textures.h"
#include "engine/services/log.h"

namespace engine::gl {

namespace {

// Positions arrive in ImGui's pixels, y down from the top left; uProj, built in end(), turns them
// into clip space.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = uProj * vec4(aPos, 0.0, 1.0); }
)";

// One formula serves shapes, text and pictures: ImGui points plain shapes at a white texel of the
// font atlas, so the product leaves their vertex colour unchanged.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// Where Debian's fonts-dejavu-core puts the fonts.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// Glyphs are rasterised once at this height and scaled when drawn, so text of size 24 shows them
// at half size. A larger value gives sharper big captions and a bigger atlas.
constexpr float kAtlasPixels = 48;

// Clamps first, since a channel outside 0..1 would spill into its neighbours when packed. Adding
// 0.5 rounds to the nearest step: 0.5 becomes 128.
ImU32 col(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
    return IM_COL32(static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                    static_cast<int>(c.b * 255 + 0.5f), static_cast<int>(c.a * 255 + 0.5f));
}

}  // namespace

// The ImGui context and GL objects that live as long as the painter. The texture cache serves
// picture() and is swept in end().
struct UiPainter::Gl {
    ImGuiContext* context = nullptr;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, fontTexture = 0;
    TextureCache textures;
};

// Needs a current GL context. The order matters: ImGui's context comes before its IO, every font
// is added before the atlas is built, and the atlas is uploaded before its texture id is handed to
// ImGui.
UiPainter::UiPainter() : gl_(std::make_unique<Gl>()) {
    IMGUI_CHECKVERSION();
    gl_->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(gl_->context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 2;
    // Looks for the file first, because ImGui may assert on a font it cannot open; null lets the
    // fallbacks below take over.
    auto load = [&](const char* file) -> ImFont* {
        const std::string path = std::string(kFontDir) + file;
        if (!std::filesystem::exists(path)) return nullptr;
        return io.Fonts->AddFontFromFileTTF(path.c_str(), kAtlasPixels, &cfg);
    };
    regular_ = load("DejaVuSans.ttf");
    bold_ = load("DejaVuSans-Bold.ttf");
    // After these fallbacks both font pointers are set, which is why the text methods use them
    // without a check.
    if (!regular_) {
        Log::error(std::string("No DejaVu font in ") + kFontDir + "; texts use the built-in font");
        regular_ = io.Fonts->AddFontDefault();
    }
    if (!bold_) bold_ = regular_;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Builds the atlas from the fonts added so far. The pixels belong to ImGui and are not freed
    // here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &gl_->fontTexture);
    glBindTexture(GL_TEXTURE_2D, gl_->fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The GL texture name travels inside ImGui's pointer-sized id; end() casts it back before
    // binding.
    io.Fonts->SetTexID(
        reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(gl_->fontTexture)));

    gl_->program = program(kVertex, kFragment);
    glGenVertexArrays(1, &gl_->vao);
    glGenBuffers(1, &gl_->vbo);
    glGenBuffers(1, &gl_->ibo);
    // The vertex array records the index buffer and the attribute layout, so both buffers are
    // bound while it is. The layout follows ImDrawVert, whatever its field order.
    glBindVertexArray(gl_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->ibo);
    vertexAttribute(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), offsetof(ImDrawVert, pos));
    vertexAttribute(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), offsetof(ImDrawVert, uv));
    // Colour is four bytes, normalised on the way in so that 255 reads as 1.0 in the shader.
    vertexAttribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), offsetof(ImDrawVert, col));
    glBindVertexArray(0);
}

// The GL context must still be current. ImGui's context goes last and takes the fonts with it.
UiPainter::~UiPainter() {
    glDeleteTextures(1, &gl_->fontTexture);
    glDeleteBuffers(1, &gl_->vbo);
    glDeleteBuffers(1, &gl_->ibo);
    glDeleteVertexArrays(1, &gl_->vao);
    glDeleteProgram(gl_->program);
    ImGui::DestroyContext(gl_->context);
}

// Opens a frame: drawing calls belong between this and end(), and every begin() needs its end()
// before the next.
void UiPainter::begin(glm::ivec2 viewport, float deltaSeconds) {
    ImGui::SetCurrentContext(gl_->context);
    // A minimised window can report zero size; at least one pixel keeps the projection in end()
    // from dividing by zero.
    screen_ = glm::vec2(std::max(1, viewport.x), std::max(1, viewport.y));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screen_.x, screen_.y);
    // ImGui expects time to move forward, so a zero or negative step counts as a sixtieth of a
    // second.
    io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.0f / 60.0f;
    ImGui::NewFrame();
}

// The foreground list lies above any ImGui window, and its shapes stack in the order they are
// added.
ImDrawList* UiPainter::list() const {
    return ImGui::GetForegroundDrawList();
}

float UiPainter::scale() const {
    return ui::canvasScale(screen_);
}

// Closes the frame and replays ImGui's draw lists into the framebuffer that is bound, returning
// what it cost.
FrameStats UiPainter::end() {
    FrameStats st;
    ImGui::Render();
    ImDrawData* dd = ImGui::GetDrawData();
    if (!dd || dd->CmdListsCount == 0) return st;
    glEnable(GL_BLEND);
    // Alpha has its own factors so the target's coverage holds: half-clear paint over an opaque
    // pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(screen_.x), static_cast<GLsizei>(screen_.y));
    // A column-major orthographic matrix with y turned over: on an 800 by 600 screen x = 200 lands
    // at -0.5, y = 0 at the top (1) and y = 600 at the bottom (-1).
    const float L = 0, R = screen_.x, T = 0, B = screen_.y;
    const float proj[16] = {2 / (R - L), 0, 0, 0,  0, 2 / (T - B),       0,
                            0,           0, 0, -1, 0, (R + L) / (L - R), (T + B) / (B - T),
                            0,           1};
    glUseProgram(gl_->program);
    glUniformMatrix4fv(glGetUniformLocation(gl_->program, "uProj"), 1, GL_FALSE, proj);
    glUniform1i(glGetUniformLocation(gl_->program, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(gl_->vao);
    // The lists share one pair of buffers. Each upload gives them fresh storage, so draws already
    // issued keep the data they were given.
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* cl = dd->CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(cl->VtxBuffer.Size) * sizeof(ImDrawVert),
                     cl->VtxBuffer.Data, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(cl->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     cl->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : cl->CmdBuffer) {
            // Callback commands carry no geometry for this renderer and are passed over.
            if (cmd.UserCallback) continue;
            const ImVec4 c = cmd.ClipRect;
            if (c.z <= c.x || c.w <= c.y) continue;
            // ImGui measures the clip from the top, GL from the bottom: on a 600 high screen a
            // clip from y 100 to 250 becomes a box starting at 350, 150 high.
            glScissor(static_cast<GLint>(c.x), static_cast<GLint>(screen_.y - c.w),
                      static_cast<GLsizei>(c.z - c.x), static_cast<GLsizei>(c.w - c.y));
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
            // IdxOffset counts indices, so it is turned into bytes. No vertex offset is added, as
            // the constructor does not tell ImGui that this renderer supports them.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
            ++st.drawCalls;
            st.triangles += cmd.ElemCount / 3;
        }
    }
    // Scissor and blending are switched off again, but depth test and culling stay off too; a 3D
    // pass that follows has to enable what it needs.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    gl_->textures.collect();
    return st;
}

// Primitives ------------------------------------------------------------------

void UiPainter::rect(const ui::Rect& r, glm::vec4 colour, float rounding) {
    // Clear shapes are dropped before they cost vertices. The flip swaps the edges: on a 600 high
    // screen a box from y 100 to 150 runs from 450 to 500 in ImGui, its max.y becoming the upper
    // edge.
    if (colour.a <= 0) return;
    list()->AddRectFilled({r.min.x, screen_.y - r.max.y}, {r.max.x, screen_.y - r.min.y},
                          col(colour), rounding);
}

void UiPainter::frame(const ui::Rect& r, glm::vec4 colour, float rounding, float thickness) {
    if (colour.a <= 0) return;
    list()->AddRect({r.min.x, screen_.y - r.max.y}, {r.max.x, screen_.y - r.min.y}, col(colour),
                    rounding, 0, thickness);
}

// Colours go round from the upper left clockwise, so the first two are the top pair. This ImGui
// call has no rounding, hence no such parameter.
void UiPainter::gradient(const ui::Rect& r, glm::vec4 top, glm::vec4 bottom) {
    list()->AddRectFilledMultiColor({r.min.x, screen_.y - r.max.y}, {r.max.x, screen_.y - r.min.y},
                                    col(top), col(top), col(bottom), col(bottom));
}

// The huge limit and zero wrap width measure the text unbroken; with line breaks in it the widest
// line counts.
float UiPainter::textWidth(const std::string& s, float size, bool bold) const {
    ImFont* f = bold ? bold_ : regular_;
    return f->CalcTextSizeA(size, 1e9f, 0, s.c_str()).x;
}

// Splits the text into lines at breaks and at the box's width, then draws them as a block centred
// on the box. A block taller than the box runs over it evenly above and below, since nothing is
// clipped.
void UiPainter::text(const ui::Rect& r, const std::string& s, float size, glm::vec4 colour,
                     bool bold) {
    if (s.empty() || colour.a <= 0 || size <= 0) return;
    ImFont* f = bold ? bold_ : regular_;
    const float wrap = std::max(1.0f, r.size().x);
    // Lines are centred one by one, as a caption is.
    std::vector<std::pair<const char*, const char*>> lines;
    const char* p = s.c_str();
    const char* end = p + s.size();
    while (p < end) {
        const char* nl = std::find(p, end, '\n');
        const char* q = p;
        while (q < nl) {
            // Wrapping works in the font's own units, so it needs the ratio of drawn to atlas
            // size, such as 0.5 for size 24.
            const char* brk = f->CalcWordWrapPositionA(size / f->FontSize, q, nl, wrap);
            // In a box narrower than one glyph the break may not advance; taking one byte keeps
            // the loop from running forever.
            if (brk == q) brk = q + 1;
            lines.emplace_back(q, brk);
            q = brk;
            while (q < nl && *q == ' ') ++q;
        }
        // An empty line is kept as an empty range so that it still takes up height.
        if (nl == p) lines.emplace_back(p, p);
        p = nl + (nl < end ? 1 : 0);
    }
    const float lineH = size * 1.15f;
    // For three lines of size 20, lineH is 23: the block starts 34.5 above the centre, and 1.5
    // more centres each glyph row in its line.
    float y = screen_.y - r.centre().y - lineH * lines.size() * 0.5f + (lineH - size) * 0.5f;
    const ImU32 shadow = col({0, 0, 0, colour.a * 0.45f});
    for (auto [a, b] : lines) {
        const float w = f->CalcTextSizeA(size, 1e9f, 0, a, b).x;
        const float x = r.centre().x - w * 0.5f;
        const float off = std::max(1.0f, size * 0.05f);
        list()->AddText(f, size, {x + off, y + off}, shadow, a, b);
        list()->AddText(f, size, {x, y}, col(colour), a, b);
        y += lineH;
    }
}

// Draws only the first line, shortened with dots when it does not fit, and clips the result to the
// box.
void UiPainter::textOneLine(const ui::Rect& r, const std::string& s, float size, glm::vec4 colour,
                            bool bold) {
    if (s.empty() || colour.a <= 0 || size <= 0 || r.size().x <= 0) return;
    ImFont* f = bold ? bold_ : regular_;
    const char* begin = s.c_str();
    const char* end = std::find(begin, begin + s.size(), '\n');
    const float room = r.size().x;
    // Measuring stops where the room runs out, so a title of any length
    // costs what one line of it does.
    const char* fits = end;
    float width = f->CalcTextSizeA(size, room, 0, begin, end, &fits).x;
    const char* more = "";
    // The test is against the end of the whole string, so text cut at a line break gets dots as
    // well: "a\nb" shows as "a...".
    if (fits < begin + s.size()) {
        more = "...";
        const float dots = f->CalcTextSizeA(size, 1e9f, 0, more).x;
        // Measures again with the dots' width set aside; in a box narrower than the dots no
        // letters are left.
        width = f->CalcTextSizeA(size, std::max(0.0f, room - dots), 0, begin, end, &fits).x;
        while (fits > begin && fits[-1] == ' ') --fits;  // no gap before the dots
        width = f->CalcTextSizeA(size, 1e9f, 0, begin, fits).x + dots;
    }
    // Capping the width at the room starts an overlong line at the box's left edge instead of
    // letting it hang out on both sides.
    const float x = r.centre().x - std::min(width, room) * 0.5f;
    const float y = screen_.y - r.centre().y - size * 0.5f;
    const float off = std::max(1.0f, size * 0.05f);
    list()->PushClipRect({r.min.x, screen_.y - r.max.y}, {r.max.x, screen_.y - r.min.y}, true);
    const ImU32 shadow = col({0, 0, 0, colour.a * 0.45f});
    // Shadow first, then the text over it; dx moves the shadow down as well as right.
    for (auto [dx, c] : {std::pair{off, shadow}, std::pair{0.0f, col(colour)}}) {
        const ImVec2 at{x + dx, y + dx};
        list()->AddText(f, size, at, c, begin, fits);
        const float w = f->CalcTextSizeA(size, 1e9f, 0, begin, fits).x;
        if (*more) list()->AddText(f, size, {at.x + w, at.y}, c, more);
    }
    list()->PopClipRect();
}

// Starts at the box's left edge without wrapping, shadow or clipping, so long text runs past the
// right edge.
void UiPainter::textLeft(const ui::Rect& r, const std::string& s, float size, glm::vec4 colour,
                         bool bold) {
    if (s.empty() || colour.a <= 0) return;
    ImFont* f = bold ? bold_ : regular_;
    const float y = screen_.y - r.centre().y - size * 0.5f;
    list()->AddText(f, size, {r.min.x, y}, col(colour), s.c_str(), s.c_str() + s.size());
}

// Draws a sprite turned about the box's centre, with its right part cut away when fill is below 1.
void UiPainter::picture(const ui::Rect& r, const std::shared_ptr<const Sprite>& sprite,
                        glm::vec4 tint, float degrees, float fill) {
    if (!sprite || !sprite->picture || tint.a <= 0 || fill <= 0) return;
    const GLuint tex = gl_->textures.getClamped(sprite->picture);
    if (!tex) return;
    const Picture& pic = *sprite->picture;
    // The sprite's part of the picture, in GL's v-up texture space.
    glm::vec4 part = sprite->rect;
    // A sprite without a size of its own stands for the whole picture.
    if (part.z <= 0 || part.w <= 0)
        part = {0, 0, static_cast<float>(pic.width), static_cast<float>(pic.height)};
    // The fill shortens the texture span as it does the quad, so the picture is cropped, not
    // squeezed: x 64, width 32 and fill 0.5 in a 256 wide picture give u from 0.25 to 0.3125.
    const float u0 = part.x / pic.width, u1 = (part.x + part.z * fill) / pic.width;
    const float vTop = 1 - part.y / pic.height, vBottom = 1 - (part.y + part.w) / pic.height;
    const glm::vec2 c = r.centre();
    const glm::vec2 h = r.size() * 0.5f;
    const float a = -degrees * 3.14159265f / 180.0f;  // clockwise on screen with y up
    // Takes a corner as signs from the centre, turns it in y-up space and flips to ImGui's y last;
    // flipping earlier would reverse the turn.
    auto corner = [&](float sx, float sy) {
        const glm::vec2 d(sx * h.x, sy * h.y);
        const glm::vec2 q(c.x + d.x * std::cos(a) - d.y * std::sin(a),
                          c.y + d.x * std::sin(a) + d.y * std::cos(a));
        return ImVec2(q.x, screen_.y - q.y);
    };
    // Fill 1 gives 1, the full width; fill 0.5 gives 0, the box's centre line.
    const float right = -1 + 2 * fill;  // a fill crops from the right edge
    list()->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)),
                         corner(-1, 1), corner(right, 1), corner(right, -1), corner(-1, -1),
                         {u0, vTop}, {u1, vTop}, {u1, vBottom}, {u0, vBottom}, col(tint));
}

// Paints from back to front: drop shadow, face, highlight, outline. A different order would bury
// the lighter layers.
void UiPainter::buttonFace(const ui::Rect& r0, glm::vec4 colour, bool pressed, bool enabled,
                           float roundness) {
    ui::Rect r = r0;
    if (pressed) {  // pressed: sinks a little and darkens
        const glm::vec2 inset = r.size() * 0.03f;
        r.min += inset;
        r.max -= inset;
    }
    glm::vec3 c(colour);
    if (!enabled) {
        // The weighted grey is squeezed into 0.25..0.85, so a disabled button is neither black nor
        // white whatever its colour was.
        const float g = glm::dot(c, glm::vec3(0.3f, 0.59f, 0.11f));
        c = glm::vec3(g) * 0.6f + glm::vec3(0.25f);
    } else if (pressed) {
        c *= 0.72f;
    }
    const float round = std::min(r.size().x, r.size().y) * roundness;
    // Only the lower edge moves, down since y points up, so the shadow shows beneath the face
    // alone.
    ui::Rect shadow{r.min + glm::vec2(0, -std::max(2.0f, r.size().y * 0.06f)), r.max};
    rect(shadow, {0, 0, 0, 0.35f * colour.a}, round);
    rect(r, glm::vec4(c, colour.a), round);
    // A lighter top half gives the face some depth.
    ui::Rect top{{r.min.x + round * 0.5f, r.centre().y},
                 {r.max.x - round * 0.5f, r.max.y - r.size().y * 0.08f}};
    rect(top, glm::vec4(1, 1, 1, (enabled ? 0.16f : 0.06f) * colour.a), round * 0.7f);
    frame(r, glm::vec4(c * 0.55f, colour.a), round, std::max(1.5f, r.size().y * 0.03f));
}

// The white ring is a larger box that the face then covers. Adding the ring's width to the
// rounding keeps both corners concentric.
void UiPainter::chosenFace(const ui::Rect& r, float roundness) {
    // Lit, not greyed: the choice is the one thing on the row that stands out.
    const glm::vec3 face{0.16f, 0.62f, 0.28f};
    const float round = std::min(r.size().x, r.size().y) * roundness;
    const float ring = std::max(2.0f, r.size().y * 0.06f);
    const ui::Rect outer{r.min - glm::vec2(ring), r.max + glm::vec2(ring)};
    rect(outer, {1, 1, 1, 0.95f}, round + ring);
    rect(r, glm::vec4(face, 1), round);
    ui::Rect top{{r.min.x + round * 0.5f, r.centre().y},
                 {r.max.x - round * 0.5f, r.max.y - r.size().y * 0.08f}};
    rect(top, {1, 1, 1, 0.18f}, round * 0.7f);
    const float s = std::min(r.size().x, r.size().y) * 0.32f;
    // The tick's centre lies three quarters of its size in from the top right corner, leaving a
    // quarter as margin: on a 60 high face it is 19.2 wide, 4.8 from either edge.
    const glm::vec2 at{r.max.x - s * 0.75f, r.max.y - s * 0.75f};
    picture({at - glm::vec2(s * 0.5f), at + glm::vec2(s * 0.5f)}, textures::icon("tick"),
            {1, 1, 1, 1});
}

}  // namespace engine::gl
