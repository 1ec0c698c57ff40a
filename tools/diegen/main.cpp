// diegen: writes cutting dies as 16-bit 5-5-5 BMP files.
//
//   diegen --level <0-4 | name> [--width W] [--height H] [--seed S] [--frame F] -o <file.bmp>
//   diegen --all <folder> [--width W] [--height H] [--seed S] [--frame F]
//
// Every die is cut once with the game's cutter before it is written, and the
// program fails when the cut does not give the pieces the generator made or
// when the cutter warns about a piece.
#include "diecut/DieCut.h"
#include "diecut/DieGen.h"
#include "render/Render.h"
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qm;
using namespace qm::diegen;

// Turns the command line into one die specification, or one for each level, then generates,
// test-cuts and writes each die. Parse fills Arguments, and main checks every specification before
// it starts the picture library, so a bad size stops the run before any file is written. WriteOne
// passes each die through Verify first, where a CountingHost stands in for the game's window. The
// exit code is 0 when all dies were written, 1 when the library, a cut or a write failed, and 2
// for bad arguments.
struct Arguments {
    DieSpec spec;
    bool all = false;
    std::string output; // file, or folder with --all
};

// Lets the cutter run without a window: progress is ignored, and each message is printed, counted
// and answered with OK. Verify treats a count above zero as a failure.
class CountingHost final : public DieCutHost {
public:
    void CutAnotherPiece(double) override {}
    void DispatchPendingMessages() override {}
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        std::fprintf(stderr, "diegen: the cutter says \"%s\" (%s)\n", request.text.c_str(), request.caption.c_str());
        ++messages;
        return MessageAnswer::Ok;
    }
    int messages = 0;
};

void Usage()
{
    std::fprintf(stderr,
                 "usage: diegen --level <0-4|name> [--width W] [--height H] [--seed S] [--frame F] -o <file.bmp>\n"
                 "       diegen --all <folder> [--width W] [--height H] [--seed S] [--frame F]\n"
                 "levels: 0 Easy, 1 Moderate, 2 Difficult, 3 Shattered Glass, 4 Impossible???\n");
}

// Accepts the text only if the whole of it is a number that fits T: "12x" stops before the end and
// fails, as do an empty text and a leading space. On a conversion error value keeps its old
// content.
template <typename T> bool ParseNumber(const char* text, T& value)
{
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

bool Parse(int argc, char** argv, Arguments& args)
{
    bool haveLevel = false;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // Every option takes a value, so an option in last place is an error.
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        bool ok = true;
        if (opt == "--level") {
            const auto level = ParseLevel(value);
            ok = level.has_value();
            if (ok)
                args.spec.level = *level;
            haveLevel = true;
        } else if (opt == "--width")
            ok = ParseNumber(value, args.spec.width);
        else if (opt == "--height")
            ok = ParseNumber(value, args.spec.height);
        else if (opt == "--seed")
            ok = ParseNumber(value, args.spec.seed);
        else if (opt == "--frame")
            ok = ParseNumber(value, args.spec.frame);
        else if (opt == "-o")
            args.output = value;
        else if (opt == "--all") {
            args.all = true;
            args.output = value;
        } else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "diegen: bad option %s %s\n", opt.c_str(), value);
            return false;
        }
    }
    // Exactly one of --all and --level must be given: with both or neither the two flags are equal
    // and the result is false. An empty command line fails here as well.
    return !args.output.empty() && (args.all != haveLevel);
}

// Cuts a copy of the die and compares the pieces with what was generated.
bool Verify(const GeneratedDie& die, const DieSpec& spec)
{
    DieImage copy = die.image;
    CountingHost host;
    // The fixed random seed makes the check repeatable for the same die. The cutter gets the
    // host's address, so host is declared first and outlives it.
    CDieCut cut(copy.Dib(), 0, 0, &host, 1, spec.width * 2, spec.height * 2, 0, 0, MakeSeededDieRandom(1));
    // A message fails the die even if the counts agree; its text has then already been printed by
    // ShowMessage.
    if (cut.Count() != die.pieceCount || host.messages != 0) {
        std::fprintf(stderr, "diegen: %s cuts into %d pieces instead of %d\n", LevelName(spec.level), cut.Count(),
                     die.pieceCount);
        return false;
    }
    return true;
}

bool WriteOne(RenderContext& context, const DieSpec& spec, const std::string& path)
{
    GeneratedDie die = GenerateDie(spec);
    // Checked before writing, so a die that fails leaves no new file behind.
    if (!Verify(die, spec))
        return false;
    const RenderResult rc = RenderDibToBmp(&context, die.image.Dib(), path.c_str());
    if (rc != RENDER_OK) {
        std::fprintf(stderr, "diegen: cannot write %s (error 0x%08x)\n", path.c_str(), unsigned(rc));
        return false;
    }
    std::printf("%s: %s, %d x %d, seed %u, %d pieces\n", path.c_str(), LevelName(spec.level), spec.width, spec.height,
                spec.seed, die.pieceCount);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments args;
    if (!Parse(argc, argv, args)) {
        Usage();
        return 2;
    }
    std::vector<Level> levels;
    if (args.all)
        for (int32_t i = 0; i < kLevelCount; ++i)
            levels.push_back(Level(i));
    else
        levels.push_back(args.spec.level);
    for (Level level : levels) {
        DieSpec spec = args.spec;
        spec.level = level;
        if (const std::string problem = CheckSpec(spec); !problem.empty()) {
            std::fprintf(stderr, "diegen: %s: %s\n", LevelName(level), problem.c_str());
            return 2;
        }
    }

    RenderContext context {};
    Palette* palette = nullptr;
    if (RenderInit(&context, &palette) != RENDER_OK) {
        std::fprintf(stderr, "diegen: the picture library did not start\n");
        return 1;
    }
    bool ok = true;
    for (Level level : levels) {
        DieSpec spec = args.spec;
        spec.level = level;
        // With --all the level number makes the name: the folder "out" and level 2 give
        // "out/level2.bmp".
        const std::string path =
            args.all ? args.output + "/level" + std::to_string(int32_t(level)) + ".bmp" : args.output;
        // WriteOne stands before "&& ok" so that the remaining levels are still written after one
        // has failed; the other order would skip them.
        ok = WriteOne(context, spec, path) && ok;
    }
    RenderTerm(&context);
    return ok ? 0 : 1;
}
