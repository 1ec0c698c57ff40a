// The options of both programs' command lines, as Linux users expect them:
// --help, --version and, for the photos a start is given, --pieces, --size
// and --back. Everything that is no option stays a word for the program's
// own reading: the launcher's "/Debug", the game's "MEDIAPATH" folder and
// splash handle, and the photos. Words never start with "-" here, so a word
// with a leading "/" is never taken for an unknown option; "--" ends the
// options for a photo whose name starts with "-".
#pragma once
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

// The piece counts a photo puzzle may have (the save file's limit above).
inline constexpr int kFewestPhotoPieces = 12;
inline constexpr int kMostPhotoPieces = 1999;

struct PhotoOptions {
    std::optional<int> pieces;
    QString size; // "standard", "large" or "huge"; empty when not given
    QString back; // the back's file as an absolute name; empty when not given

    bool Given() const { return pieces || !size.isEmpty() || !back.isEmpty(); }
};

struct ProgramDescription {
    // A word the program reads itself: its name in the help, what it is,
    // and how the usage line shows it.
    struct Word {
        QString name, help, syntax;
    };
    QString name;    // the command, as the usage line names it
    QString version; // the project's version
    QString summary; // one line of what the program does
    std::vector<Word> words;
};

struct ProgramOptions {
    enum class Outcome {
        Run,     // start as the words and photo options say
        Help,    // print `text` on standard output, end with 0
        Version, // print `text` on standard output, end with 0
        Refused, // print `text` on standard error, end with kRefusedExitCode
    };
    static constexpr int kRefusedExitCode = 2;

    Outcome outcome = Outcome::Run;
    QString text;
    QStringList words; // the arguments that are no option, in their order
    PhotoOptions photos;
};

// What toolkit options are: before the toolkit has taken its own options
// ("-platform", "-display", ...) from the command line, an unknown option is
// let through; once it has, it is refused.
enum class UnknownOptions { LetThrough, Refuse };

// Reads the arguments (the program's name left out). A relative --back
// name is taken from the current folder; the file must be there.
ProgramOptions ReadProgramOptions(const QStringList& arguments, const ProgramDescription& program,
                                  UnknownOptions unknown);

// Checks the photo options against the photos they are for (front, then
// back): they need a front, and a back given apart needs the front alone.
// The message for the player; empty when they agree.
QString PhotoOptionsRefusal(const QStringList& photos, const PhotoOptions& options);

// The photo options as arguments for the game: "--pieces", "N", ...
QStringList PhotoOptionArguments(const PhotoOptions& photos);

// Prints the answer of --help or --version on standard output, a refusal on
// standard error: the program's exit code, or none when it is to run.
std::optional<int> PrintedAnswer(const ProgramOptions& options);

// The arguments after the program's name, as the system handed them over.
QStringList ArgumentsOf(int argc, char* argv[]);

} // namespace qm
