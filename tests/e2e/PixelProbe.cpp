// The eyes of the window's end-to-end test. It knows where things should appear by building the
// game's scenes headless at the screenshot's size (the same layout and cameras the window uses),
// and checks the pixels of the PNGs the real program wrote.
//
//   e2e_pixel_probe where WIDTH HEIGHT     prints shell assignments: START_X/Y and PLAY_X/Y (the
//                                           Start and Play buttons' centres) and E2_X/Y, E4_X/Y
//                                           (the squares' centres on the board)
//   e2e_pixel_probe game BOARD SELECTED ANSWERED
//                                           checks three pictures of the board: fresh, with e2
//                                           selected, and after e2-e4 and black's answer
// and, for a test to wait on what it needs to see (exit 0 when the picture shows it, 1 if not):
//   e2e_pixel_probe shows BUTTON SCENE SHOT  the button of that scene is drawn in its colour
//   e2e_pixel_probe picked BOARD SHOT        e2 is picked: its moves to e3 and e4 are lit
//   e2e_pixel_probe answered BOARD BEFORE SHOT
//                                           black has answered e2-e4 and every piece stands
//                                           still (no square differs from the picture before)
#include "AdsProbe.h"
#include "platform/engine/Camera.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/UI.h"
#include "platform/host/Headless.h"
#include "platform/render/Image.h"
#include "scenes/Scenes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using render::Image;
using render::Rgba;

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++failures;
}

float Distance(Rgba a, Rgba b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// A height of the pieces' bodies, well below the shortest piece's top.
constexpr float PIECE_BODY_HEIGHT = 0.35f;

// A square in standard notation ("e2") as the board's (x, y): x = 7 - file, y = 8 - rank.
glm::ivec2 SquareOf(const char* name) {
    return { 7 - (name[0] - 'a'), 8 - (name[1] - '0') };
}

std::string NameOf(glm::ivec2 square) {
    return { static_cast<char>('a' + 7 - square.x), static_cast<char>('0' + 8 - square.y) };
}

// The game's scenes laid out for a screen of the screenshot's size, on a store of its own so
// that the menus look as they do on a first start.
class Game {
public:
    explicit Game(glm::ivec2 size)
        : size_(size) {
        engine::KeyValueStore::SetDefaultMemoryOnly();
        host_.emplace(glm::vec2(size));
        host_->engine().SetBuildOrder(scenes::GameBuildOrder());
    }
    void Load(int scene) {
        host_->engine().LoadScene(scene);
        host_->RunFrames(2);
    }
    const engine::UIButton& Button(const std::string& name) const {
        for (auto* b : host_->engine().FindAll<engine::UIButton>())
            if (b->gameObject()->name == name && b->visible()) return *b;
        std::fprintf(stderr, "e2e_pixel_probe: the scene shows no %s\n", name.c_str());
        std::exit(2);
    }
    engine::Rect ButtonRect(const std::string& name) const {
        return Button(name).ScreenRect(glm::vec2(size_));
    }
    glm::ivec2 ButtonCentre(const char* name) const {
        return glm::ivec2(glm::round(ButtonRect(name).center()));
    }
    // Where a point above the square's centre (height 0: the square itself) appears on screen.
    glm::ivec2 OnScreen(glm::ivec2 square, float height = 0.0f) const {
        engine::Camera* camera = host_->engine().MainCamera();
        auto p = camera
            ? camera->WorldToScreenPoint(glm::vec3(square.x, height, square.y), glm::vec2(size_))
            : std::nullopt;
        if (!p) {
            std::fprintf(
                stderr, "e2e_pixel_probe: square %s is not in view\n", NameOf(square).c_str());
            std::exit(2);
        }
        return glm::ivec2(glm::round(*p));
    }

private:
    glm::ivec2 size_;
    mutable std::optional<host::HeadlessHost> host_;
};

std::optional<Image> Load(const std::filesystem::path& file) {
    auto read = render::ReadPng(file);
    if (auto* e = std::get_if<std::string>(&read)) {
        Check(false, *e);
        return std::nullopt;
    }
    return std::get<Image>(read);
}

// The mean colour of a small patch around p (a few pixels either way), so that an edge of a
// piece or of a tile does not decide a comparison alone.
Rgba Patch(const Image& image, glm::ivec2 p) {
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (image.Contains(p.x + dx, p.y + dy)) {
                Rgba c = image.At(p.x + dx, p.y + dy);
                r += c.r, g += c.g, b += c.b, ++n;
            }
    if (n == 0) return { 0, 0, 0, 0 };
    return { static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n),
        255 };
}

// Colour distance above which a patch counts as changed. Unchanged parts of the board render
// identically from frame to frame; a white pawn on a light square differs from the bare square
// by about 29.
constexpr float CHANGE = 12.0f;

// Whether a square looks different in two pictures of the board: its tile at its centre, or a
// piece's body, which stands above the centre and hides it.
bool Changed(const Image& a, const Image& b, const Game& game, glm::ivec2 square) {
    for (float height : { 0.0f, PIECE_BODY_HEIGHT }) {
        const glm::ivec2 p = game.OnScreen(square, height);
        if (Distance(Patch(a, p), Patch(b, p)) > CHANGE) return true;
    }
    return false;
}

int Where(int width, int height) {
    Game game({ width, height });
    game.Load(0);
    const glm::ivec2 start = game.ButtonCentre("StartButton");
    game.Load(1);
    const glm::ivec2 play = game.ButtonCentre("PlayButton");
    game.Load(2);
    const glm::ivec2 e2 = game.OnScreen(SquareOf("e2"));
    const glm::ivec2 e4 = game.OnScreen(SquareOf("e4"));
    std::printf("START_X=%d\nSTART_Y=%d\nPLAY_X=%d\nPLAY_Y=%d\n", start.x, start.y, play.x, play.y);
    std::printf("E2_X=%d\nE2_Y=%d\nE4_X=%d\nE4_Y=%d\n", e2.x, e2.y, e4.x, e4.y);
    return 0;
}

// Picking e2 lights its moves to e3 and e4.
void CheckPicked(const Image& board, const Image& shot, const Game& game) {
    for (const char* square : { "e3", "e4" })
        Check(Changed(board, shot, game, SquareOf(square)),
            std::string("picking e2 lights its move to ") + square);
}

// Fresh board, e2 picked, e2-e4 played and answered: picking shows e2's moves (e3 and e4 lit),
// the move empties e2 and fills e4, and black's answer changes its own half of the board (ranks
// 5 to 8), which white's move cannot reach. The third rank away from the e-file stays as it was.
int CheckGame(const std::filesystem::path& boardFile, const std::filesystem::path& selectedFile,
    const std::filesystem::path& answeredFile) {
    auto board = Load(boardFile);
    auto selected = Load(selectedFile);
    auto answered = Load(answeredFile);
    if (!board || !selected || !answered) return 1;
    Game game({ board->width, board->height });
    game.Load(2);

    CheckPicked(*board, *selected, game);
    for (const char* square : { "e2", "e4" })
        Check(Changed(*board, *answered, game, SquareOf(square)),
            std::string("after e2-e4, ") + square + " looks different");
    for (const char* square : { "b3", "c3", "f3", "g3" })
        Check(!Changed(*board, *answered, game, SquareOf(square)),
            std::string("after e2-e4 and black's answer, ") + square + " is unchanged");

    // The squares of black's half that differ from the fresh board.
    auto blackHalfChanges = [&](const Image& shot) {
        std::string list;
        for (int y = 0; y <= 3; ++y)
            for (int x = 0; x < 8; ++x)
                if (Changed(*board, shot, game, { x, y }))
                    list.append(" ").append(NameOf({ x, y }));
        return list;
    };
    const std::string beforeMove = blackHalfChanges(*selected);
    Check(beforeMove.empty(), "black's half stands still until white moves; changed:" + beforeMove);
    const std::string answer = blackHalfChanges(*answered);
    Check(!answer.empty(), "black answered: squares of ranks 5 to 8 changed:" + answer);
    return failures ? 1 : 0;
}

// The button's face left of its label, in the colour it has when the pointer is elsewhere.
int CheckShows(const std::string& button, int scene, const std::filesystem::path& shotFile) {
    auto shot = Load(shotFile);
    if (!shot) return 1;
    Game game({ shot->width, shot->height });
    game.Load(scene);
    const engine::Rect rect = game.ButtonRect(button);
    const glm::vec4 colour = game.Button(button).color;
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
    const Rgba face { channel(colour.x), channel(colour.y), channel(colour.z), 255 };
    const glm::vec2 at = rect.min + rect.size() * glm::vec2(0.12f, 0.5f);
    const float off = Distance(Patch(*shot, glm::ivec2(glm::round(at))), face);
    Check(off < CHANGE, button + " shows (its face is " + std::to_string(off) + " off its colour)");
    return failures ? 1 : 0;
}

int CheckPickedFile(const std::filesystem::path& boardFile, const std::filesystem::path& shotFile) {
    auto board = Load(boardFile);
    auto shot = Load(shotFile);
    if (!board || !shot) return 1;
    Game game({ board->width, board->height });
    game.Load(2);
    CheckPicked(*board, *shot, game);
    return failures ? 1 : 0;
}

int CheckAnswered(const std::filesystem::path& boardFile, const std::filesystem::path& beforeFile,
    const std::filesystem::path& shotFile) {
    auto board = Load(boardFile);
    auto before = Load(beforeFile);
    auto shot = Load(shotFile);
    if (!board || !before || !shot) return 1;
    Game game({ board->width, board->height });
    game.Load(2);
    bool blackMoved = false, moving = false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            if (y <= 3 && Changed(*board, *shot, game, { x, y })) blackMoved = true;
            if (Changed(*before, *shot, game, { x, y })) moving = true;
        }
    Check(blackMoved, "black has answered");
    Check(!moving, "every piece stands still");
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto ads = AdsProbe(args)) return *ads;
    if (args.size() == 3 && args[0] == "where")
        return Where(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
    if (args.size() == 4 && args[0] == "game") return CheckGame(args[1], args[2], args[3]);
    if (args.size() == 4 && args[0] == "shows")
        return CheckShows(args[1], std::atoi(args[2].c_str()), args[3]);
    if (args.size() == 3 && args[0] == "picked") return CheckPickedFile(args[1], args[2]);
    if (args.size() == 4 && args[0] == "answered") return CheckAnswered(args[1], args[2], args[3]);
    std::fprintf(stderr,
        "usage: e2e_pixel_probe where W H | game BOARD.png SELECTED.png ANSWERED.png | shows "
        "BUTTON SCENE SHOT.png | picked BOARD.png SHOT.png | answered BOARD.png BEFORE.png "
        "SHOT.png\n");
    return 2;
}
