/*
 * Parses a command line into a ProgramOptions value and turns that value into output and an exit
 * code. ReadProgramOptions runs a parser built from the program's description, settles help and
 * version first, then parse errors, then the photo values, and leaves the outcome at Run if
 * nothing stopped it. It prints nothing itself; PrintedAnswer does that. PhotoOptionsRefusal is a
 * separate check, since the caller must first tell which words are photos. PhotoOptionArguments
 * goes the other way, from values back to arguments.
 */
#include "platform/port/ProgramOptions.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace qm {

namespace {

const QStringList kSizes { QStringLiteral("standard"), QStringLiteral("large"), QStringLiteral("huge") };

// Keeps the option objects beside the parser they are added to, so that isSet and value are asked
// with the same objects that were registered.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help { { QStringLiteral("h"), QStringLiteral("help") },
                              QStringLiteral("Show this help and end.") };
    QCommandLineOption version { { QStringLiteral("v"), QStringLiteral("version") },
                                 QStringLiteral("Show the version and end.") };
    QCommandLineOption pieces {
        QStringLiteral("pieces"),
        QStringLiteral("Cut the photos into about N pieces (%1 to %2).").arg(kFewestPhotoPieces).arg(kMostPhotoPieces),
        QStringLiteral("N")
    };
    QCommandLineOption size { QStringLiteral("size"), QStringLiteral("The puzzle's size: standard, large or huge."),
                              QStringLiteral("SIZE") };
    QCommandLineOption back { QStringLiteral("back"), QStringLiteral("Put the photo FILE on the puzzle's back."),
                              QStringLiteral("FILE") };

    explicit Parser(const ProgramDescription& program)
    {
        parser.setApplicationDescription(program.summary);
        parser.addOptions({ help, version, pieces, size, back });
        for (const ProgramDescription::Word& word : program.words)
            parser.addPositionalArgument(word.name, word.help, word.syntax);
    }
};

ProgramOptions Refusal(const QString& why, const ProgramDescription& program)
{
    return { ProgramOptions::Outcome::Refused,
             QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program.name, why),
             {},
             {} };
}

// The message for a bad value; empty when every given value is good.
QString ReadPhotoValues(const Parser& p, PhotoOptions& photos)
{
    // Good values are stored as they are found, so photos may be half filled when a later one is
    // refused; ReadProgramOptions then drops the whole result.
    if (p.parser.isSet(p.pieces)) {
        bool ok = false;
        const int pieces = p.parser.value(p.pieces).trimmed().toInt(&ok);
        // With the limits 12 and 1999, "12" and " 1999 " pass, while "11", "2000" and "12x" are
        // refused.
        if (!ok || pieces < kFewestPhotoPieces || pieces > kMostPhotoPieces)
            return QStringLiteral("--pieces takes a number from %1 to %2, not '%3'.")
                .arg(kFewestPhotoPieces)
                .arg(kMostPhotoPieces)
                .arg(p.parser.value(p.pieces));
        photos.pieces = pieces;
    }
    if (p.parser.isSet(p.size)) {
        // " Large " is taken as "large", but a refusal quotes what was typed.
        const QString size = p.parser.value(p.size).trimmed().toLower();
        if (!kSizes.contains(size))
            return QStringLiteral("--size takes standard, large or huge, not '%1'.").arg(p.parser.value(p.size));
        photos.size = size;
    }
    if (p.parser.isSet(p.back)) {
        const QFileInfo back(p.parser.value(p.back));
        if (back.filePath().isEmpty() || !back.exists())
            return QStringLiteral("--back: there is no file '%1'.").arg(p.parser.value(p.back));
        // Made absolute here, so the name still holds for a program that runs in another folder.
        photos.back = back.absoluteFilePath();
    }
    return {};
}

QString HelpText(const Parser& p, const ProgramDescription& program)
{
    // The parser names the program as it was started (a path), or a
    // placeholder before the application object exists: the usage line
    // names the command.
    QString text = p.parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    // In "Usage: ./x [options]" the name starts at 7 and end is 10, so those three characters are
    // replaced. Without the marker end is -1, and the text stays as the parser wrote it.
    const qsizetype end = text.indexOf(QLatin1String(" [options]"));
    if (text.startsWith(usage) && end > usage.size())
        text.replace(usage.size(), end - usage.size(), program.name);
    return text;
}

} // namespace

ProgramOptions ReadProgramOptions(const QStringList& arguments, const ProgramDescription& program,
                                  UnknownOptions unknown)
{
    Parser p(program);
    // parse skips the first entry as the program's name, so one is put in front; without it the
    // first real argument would be lost.
    const bool parsed = p.parser.parse(QStringList { program.name } + arguments);
    // Help and version answer even beside an option they do not know.
    if (p.parser.isSet(p.help))
        return { ProgramOptions::Outcome::Help, HelpText(p, program), {}, {} };
    if (p.parser.isSet(p.version))
        return {
            ProgramOptions::Outcome::Version, QStringLiteral("%1 %2\n").arg(program.name, program.version), {}, {}
        };
    const bool onlyUnknown = !p.parser.unknownOptionNames().isEmpty();
    if (!parsed && !(onlyUnknown && unknown == UnknownOptions::LetThrough))
        return Refusal(p.parser.errorText(), program);
    ProgramOptions options;
    options.words = p.parser.positionalArguments();
    const QString bad = ReadPhotoValues(p, options.photos);
    if (!bad.isEmpty())
        return Refusal(bad, program);
    return options;
}

QString PhotoOptionsRefusal(const QStringList& photos, const PhotoOptions& options)
{
    if (!options.Given())
        return {};
    if (photos.isEmpty())
        return QStringLiteral("--pieces, --size and --back are for a photo: name the photo for the front.");
    if (!options.back.isEmpty() && photos.size() > 1)
        return QStringLiteral("--back names the back, but the second photo is the back already.");
    return {};
}

QStringList PhotoOptionArguments(const PhotoOptions& photos)
{
    // Option and value are separate entries, so a file name with spaces needs no quoting, and
    // ReadProgramOptions can read the list back.
    QStringList arguments;
    if (photos.pieces)
        arguments << QStringLiteral("--pieces") << QString::number(*photos.pieces);
    if (!photos.size.isEmpty())
        arguments << QStringLiteral("--size") << photos.size;
    if (!photos.back.isEmpty())
        arguments << QStringLiteral("--back") << photos.back;
    return arguments;
}

std::optional<int> PrintedAnswer(const ProgramOptions& options)
{
    switch (options.outcome) {
    case ProgramOptions::Outcome::Run:
        return std::nullopt;
    case ProgramOptions::Outcome::Help:
    case ProgramOptions::Outcome::Version:
        // fputs takes the text as it is; as a printf format, a "%" in it would be misread.
        std::fputs(qPrintable(options.text), stdout);
        return 0;
    case ProgramOptions::Outcome::Refused:
        break;
    }
    std::fputs(qPrintable(options.text), stderr);
    return ProgramOptions::kRefusedExitCode;
}

QStringList ArgumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace qm
