// Keeping finished games as PGN: what each ending writes, the names of the files, a folder that
// cannot be written, a standard reader (pgn-extract) over the files the game writes, and the
// game-over card's PGN button.
#include "BoardFixture.h"

#include "board/GameRecord.h"
#include "board/SavedGame.h"
#include "platform/engine/LocalClock.h"
#include "platform/render/Font.h"
#include "rules/Notation.h"
#include "rules/Pgn.h"
#include "ui/PgnOffer.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

using board::GameRecord;

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecordTest : public SavedGameTest {
protected:
    void TearDown() override {
        SavedGameTest::TearDown();
        engine::localclock::Use(std::nullopt);
    }

    // The scene's record of finished games.
    GameRecord* Record() { return engine().FindFirst<GameRecord>(); }

    // Every legal move of the side to move, in UCI notation.
    std::vector<std::string> LegalMoves() {
        std::vector<std::string> moves;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                rules::Chessman* piece = At(x, y);
                if (!piece || piece->isWhite != board->isWhiteTurn) continue;
                for (auto [tx, ty] : piece->PossibleMoves()) {
                    const bool promotes
                        = piece->kind == rules::PieceKind::Pawn && (ty == 0 || ty == 7);
                    moves.push_back(rules::UciMove(x, y, tx, ty, promotes));
                }
            }
        }
        return moves;
    }

    std::vector<std::filesystem::path> Files() {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(gamesFolder, ec))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
};

struct EndingCase {
    const char* name;
    const char* fen; // "" for the starting position
    const char* moves;
    bool resign;
    const char* result;
    const char* comment;
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordEnding : public RecordTest, public ::testing::WithParamInterface<EndingCase> { };

TEST_P(RecordEnding, WritesOneFileThatReplaysToTheBoard) {
    const EndingCase& c = GetParam();
    StartScene();
    if (*c.fen) SetUpFen(c.fen);
    std::istringstream words(c.moves);
    std::vector<std::string> moves;
    for (std::string move; words >> move;) {
        Play(move);
        moves.push_back(move);
    }
    const std::string fen = board->Fen(); // resigning hands the turn to white
    if (c.resign) board->Resign();

    const std::vector<std::filesystem::path> files = Files();
    ASSERT_EQ(files.size(), 1u);
    ASSERT_NE(Record(), nullptr);
    EXPECT_EQ(Record()->lastFile(), files[0]);
    const std::string text = ReadAll(files[0]);
    EXPECT_EQ(text, Record()->lastPgn());
    EXPECT_NE(text.find(std::string("[Result \"") + c.result + "\"]\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("{") + c.comment + "}"), std::string::npos) << text;
    EXPECT_EQ(text.find("[FEN ") != std::string::npos, *c.fen != '\0') << text;

    auto replay = rules::ReplayPgn(text);
    ASSERT_TRUE(std::holds_alternative<rules::PgnReplay>(replay))
        << std::get<rules::PgnError>(replay).reason << "\n"
        << text;
    EXPECT_EQ(std::get<rules::PgnReplay>(replay).fen, fen);
    EXPECT_EQ(std::get<rules::PgnReplay>(replay).moves, moves);
    EXPECT_EQ(std::get<rules::PgnReplay>(replay).result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordEnding,
    ::testing::Values(EndingCase { "WhiteMated", "", "f2f3 e7e5 g2g4 d8h4", false, "0-1",
                          "No legal moves: white is checkmated" },
        EndingCase { "BlackMated", "", "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7", false, "1-0",
            "No legal moves: black is checkmated" },
        // The side that cannot move loses, stalemated or not.
        EndingCase { "BlackStalemated", "k7/8/8/2Q5/8/8/8/7K w - - 0 1", "c5c7", false, "1-0",
            "No legal moves: black is stalemated and loses" },
        EndingCase { "ResignedOnBlacksTurn", "", "e2e4 e7e5 g1f3", true, "0-1", "White resigns" },
        EndingCase { "ResignedAtOnce", "", "", true, "0-1", "White resigns" }),
    [](const auto& info) { return info.param.name; });

TEST_F(RecordTest, GamesEndingInTheSameSecondGetFilesOfTheirOwn) {
    engine::localclock::Use(std::chrono::sys_days(std::chrono::year(2026) / 12 / 24)
        + std::chrono::hours(8) + std::chrono::minutes(15) + std::chrono::seconds(30));
    StartScene();
    Play("e2e4");
    board->Resign();
    SetUpFen(board::BoardManager::START_FEN);
    board->Resign();

    const std::vector<std::filesystem::path> files = Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename(), "2026-12-24-081530-2.pgn");
    EXPECT_EQ(files[1].filename(), "2026-12-24-081530.pgn");
    EXPECT_NE(ReadAll(files[1]).find("[Date \"2026.12.24\"]"), std::string::npos);
    EXPECT_NE(ReadAll(files[1]).find("1. e4 {White resigns} 0-1"), std::string::npos);
    EXPECT_NE(ReadAll(files[0]).find("\n{White resigns} 0-1"), std::string::npos);
}

// The stamps keep their zeros in front, at the turn of a year and on a leap day too.
TEST_F(RecordTest, FileNamesAndDatesAreWrittenInFullDigits) {
    struct Moment {
        std::chrono::sys_days day;
        int hour, minute, second;
        const char* file;
        const char* date;
    };
    using std::chrono::year;
    const Moment moments[] = {
        { year(2027) / 1 / 5, 3, 4, 9, "2027-01-05-030409.pgn", "2027.01.05" },
        { year(2028) / 2 / 29, 23, 59, 59, "2028-02-29-235959.pgn", "2028.02.29" },
        { year(1999) / 12 / 31, 0, 0, 0, "1999-12-31-000000.pgn", "1999.12.31" },
    };
    StartScene();
    for (const Moment& m : moments) {
        engine::localclock::Use(m.day + std::chrono::hours(m.hour) + std::chrono::minutes(m.minute)
            + std::chrono::seconds(m.second));
        SetUpFen(board::BoardManager::START_FEN);
        board->Resign();
        ASSERT_NE(Record(), nullptr);
        EXPECT_EQ(Record()->lastFile().filename(), m.file);
        EXPECT_NE(
            Record()->lastPgn().find(std::string("[Date \"") + m.date + "\"]"), std::string::npos)
            << Record()->lastPgn();
    }
}

TEST_F(RecordTest, AFolderThatCannotBeWrittenIsLoggedAndSavedLater) {
    std::ofstream(gamesFolder) << "a file where the folder should be";
    StartScene();
    board->Resign();
    ASSERT_NE(Record(), nullptr);
    EXPECT_TRUE(Record()->lastFile().empty());
    EXPECT_FALSE(Record()->lastPgn().empty());
    bool logged = false;
    for (const auto& r : log.records())
        logged = logged
            || (r.level == engine::log::Level::Error
                && r.text.rfind("game record: cannot create", 0) == 0);
    EXPECT_TRUE(logged);

    std::filesystem::remove(gamesFolder);
    const std::filesystem::path file = Record()->SaveLast();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.parent_path(), gamesFolder);
    EXPECT_EQ(ReadAll(file), Record()->lastPgn());
    EXPECT_EQ(Record()->SaveLast(), file) << "a file that is there is not rewritten";
}

// Debian's pgn-extract reads every file the game writes without a complaint and reaches the
// board's final position. Random games (castling, en passant and promotions come up) end where
// they end or by resigning; the stalemate is the one ending where chess and this game part: a
// stalemated side loses here, and pgn-extract says the result is not a draw, and nothing else.
TEST_F(RecordTest, PgnExtractReadsEveryGameToTheSamePosition) {
    struct Written {
        std::filesystem::path file;
        std::string fen;
        bool stalemate;
    };
    std::vector<Written> games;
    const auto keep = [&](const std::string& fen, bool stalemate) {
        ASSERT_NE(Record(), nullptr);
        ASSERT_FALSE(Record()->lastFile().empty());
        games.push_back({ Record()->lastFile(), fen, stalemate });
    };

    StartScene();
    for (const char* moves : { "f2f3 e7e5 g2g4 d8h4", "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7" }) {
        SetUpFen(board::BoardManager::START_FEN);
        std::istringstream words(moves);
        for (std::string move; words >> move;) Play(move);
        keep(board->Fen(), false);
    }
    SetUpFen(board::BoardManager::START_FEN);
    SetUpFen("k7/8/8/2Q5/8/8/8/7K w - - 0 1");
    Play("c5c7");
    keep(board->Fen(), true);

    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SetUpFen(board::BoardManager::START_FEN);
        std::mt19937 random(seed);
        const int plies = 10 + static_cast<int>(random() % 240);
        bool ended = false;
        for (int ply = 0; ply < plies && !ended; ++ply) {
            const std::vector<std::string> moves = LegalMoves();
            ASSERT_FALSE(moves.empty());
            Play(moves[random() % moves.size()]);
            ended = LegalMoves().empty();
        }
        const bool stalemate
            = ended && !(board->isWhiteTurn ? board->WhiteKing : board->BlackKing)->InDanger();
        const std::string fen = board->Fen(); // resigning hands the turn to white
        if (!ended) board->Resign();
        keep(fen, stalemate);
    }

    const std::filesystem::path out = gamesFolder.string() + ".out";
    const std::filesystem::path logFile = gamesFolder.string() + ".log";
    for (const Written& game : games) {
        const std::string command = std::string(PGN_EXTRACT) + " -s -F -o '" + out.string()
            + "' -l '" + logFile.string() + "' '" + game.file.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string written = ReadAll(game.file);
        const std::string log = ReadAll(logFile);
        if (game.stalemate) {
            EXPECT_TRUE(std::regex_match(log,
                std::regex("Warning: Result of (1-0|0-1) is inconsistent with stalemate in\n"
                           "Player - chess3d [^\n]*\nFile [^\n]*: Line number: [0-9]+\n")))
                << log << written;
        } else {
            EXPECT_EQ(log, "") << written;
        }
        const std::string read = ReadAll(out);
        std::smatch fen;
        ASSERT_TRUE(std::regex_search(read, fen, std::regex("\\{ \"([^\"]+)\" \\}")))
            << read << written;
        EXPECT_EQ(fen[1], game.fen) << written;
    }
    std::filesystem::remove(out);
    std::filesystem::remove(logFile);
}

// The game-over card's PGN button: on the desktop it puts back a file that has gone and says on
// the card where it is; where the page takes downloads it hands over the game's name and text.
TEST_F(RecordTest, ThePgnButtonSavesOrHandsOverTheGame) {
    StartScene();
    for (const char* move : { "f2f3", "e7e5", "g2g4", "d8h4" }) Play(move);
    ASSERT_NE(Record(), nullptr);
    const std::filesystem::path file = Record()->lastFile();
    ASSERT_FALSE(file.empty());
    std::filesystem::remove(file);
    Frame();

    auto* button = engine().Find("PgnButton")->GetComponent<engine::UIButton>();
    auto* note = engine().Find("PgnNote")->GetComponent<engine::UIText>();
    ASSERT_TRUE(button->visible());
    EXPECT_EQ(button->label, "Save PGN");
    button->Click();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ReadAll(file), Record()->lastPgn());
    EXPECT_NE(note->text.find(file.filename().string()), std::string::npos) << note->text;

    std::vector<std::pair<std::string, std::string>> offered;
    ui::PgnOffer::download = [&](const std::string& name, const std::string& text) {
        offered.emplace_back(name, text);
    };
    button->Click();
    ui::PgnOffer::download = nullptr;
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].first, file.filename().string());
    EXPECT_EQ(offered[0].second, Record()->lastPgn());
}

// Where the PGN went, as the card says it: the file name whole and the folder shortened in the
// middle, drawn in the UI font inside the note's box on wide and narrow screens alike, for this
// run's folder and for a deep one.
TEST_F(RecordTest, TheSavedNoteNamesTheFileAndFitsTheCard) {
    auto loaded = render::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<render::Font>>(loaded));
    const render::Font& font = *std::get<std::unique_ptr<render::Font>>(loaded);
    const std::filesystem::path deep = "/home/someone-with-a-long-name/.local/share/chess3d/games/"
                                       "2026-12-25-175012-2.pgn";
    for (const glm::vec2 screen : { glm::vec2(1280, 720), glm::vec2(390, 844), glm::vec2(800, 600),
             glm::vec2(844, 390), glm::vec2(360, 640) }) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        StartScene({ false }, screen);
        for (const char* move : { "f2f3", "e7e5", "g2g4", "d8h4" }) Play(move);
        ASSERT_NE(Record(), nullptr);
        const std::filesystem::path file = Record()->lastFile();
        engine().Find("PgnButton")->GetComponent<engine::UIButton>()->Click();
        Frame();
        auto* note = engine().Find("PgnNote")->GetComponent<engine::UIText>();
        ASSERT_TRUE(note->visible());
        const float scale = engine::UiScale(screen);
        const engine::Rect box = note->ScreenRect(screen);
        const auto fits = [&](const std::string& text, float fontSize) {
            const render::TextLayout layout
                = render::LayoutText(font, text, fontSize * scale, render::Align::Left);
            EXPECT_LE(layout.width, box.size().x) << text;
            EXPECT_LE(layout.height, box.size().y + 0.5f) << text;
        };
        EXPECT_NE(note->text.find(file.filename().string()), std::string::npos) << note->text;
        fits(note->text, note->fontSize);

        const auto [shortened, fontSize] = ui::SavedNote(deep, note->size, 24.0f);
        EXPECT_NE(shortened.find("2026-12-25-175012-2.pgn"), std::string::npos) << shortened;
        // What shows of the path is its start and its end.
        std::string shown = shortened;
        if (const size_t br = shown.find('\n'); br != std::string::npos) shown.erase(br, 1);
        const size_t cut = shown.find("…");
        ASSERT_NE(cut, std::string::npos) << shortened;
        EXPECT_EQ(deep.string().rfind(shown.substr(0, cut), 0), 0u) << shortened;
        EXPECT_TRUE(deep.string().ends_with(shown.substr(cut + std::string("…").size())))
            << shortened;
        fits(shortened, fontSize);
    }
}

// Widths in ems as TextEms counts them: digits 0.64, "/" and "-" 0.42, "." 0.32, "…" 1.
TEST(ShortenMiddle, KeepsTheEndsOfWhatDoesNotFit) {
    const struct {
        const char* text;
        float ems;
        const char* expected;
    } cases[] = {
        { "/12/3.45", 4.4f, "/12/3.45" }, // 4.36 ems: fits
        { "/12/3.45", 4.2f, "/1….45" },
        { "/1234/5678/9.01", 5.9f, "/12…/9.01" }, // the tail gets two thirds of the room
        { "/12ö4/5678/9.01", 5.9f, "/12…/9.01" },
        { "/1234/ö.67", 5.0f, "/1…ö.67" }, // whole characters only
        { "12345", 1.5f, "…" },
        { "12345", 0.5f, "…" },
    };
    for (const auto& c : cases) EXPECT_EQ(ui::ShortenMiddle(c.text, c.ems), c.expected) << c.text;
}

} // namespace
