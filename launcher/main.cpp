// launcher: the program the player starts. It checks the machine, shows the
// splash, starts the game, waits for it and offers the maker's web site.
//
// Besides the design's "/Debug" it answers --help and --version, and takes
// photos (with --pieces, --size and --back) for the game it starts, or for
// the game that runs already; a bad value ends it with 2 before any window.
#include "launcher/DebugLog.h"
#include "launcher/Launcher.h"
#include "launcher/QtLauncherEnvironment.h"
#include "platform/port/ProgramOptions.h"
#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <optional>

namespace {

constexpr qsizetype kMostPhotos = 2; // the front, then the back

qm::ProgramDescription LauncherDescription()
{
    return { QStringLiteral("quiltmark"),
             QStringLiteral(QM_PROGRAM_VERSION),
             QStringLiteral("Quiltmark: two-sided photo jigsaw puzzles."),
             { { QStringLiteral("/Debug"), QStringLiteral("Write a trace of the start to standard error."),
                 QStringLiteral("[/Debug]") },
               { QStringLiteral("front"), QStringLiteral("The photo on the next puzzle's front."),
                 QStringLiteral("[front") },
               { QStringLiteral("back"), QStringLiteral("The photo on its back."), QStringLiteral("[back]]") } } };
}

// The photos among the words: what names something on the disk, as absolute
// names, the front and the back at most (as the game reads its words).
QStringList PhotosAmong(const QStringList& words)
{
    QStringList photos;
    for (const QString& word : words)
        if (!word.isEmpty() && QFileInfo::exists(word) && photos.size() < kMostPhotos)
            photos << QFileInfo(word).absoluteFilePath();
    return photos;
}

qm::ProgramOptions ReadLauncherOptions(const QStringList& arguments, qm::UnknownOptions unknown)
{
    qm::ProgramOptions options = qm::ReadProgramOptions(arguments, LauncherDescription(), unknown);
    if (options.outcome != qm::ProgramOptions::Outcome::Run)
        return options;
    const QString refusal = qm::PhotoOptionsRefusal(PhotosAmong(options.words), options.photos);
    if (!refusal.isEmpty()) {
        options.outcome = qm::ProgramOptions::Outcome::Refused;
        options.text = QStringLiteral("quiltmark: %1\n").arg(refusal);
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    // Help, version and bad values are answered without a display; the
    // toolkit's own options are known only once it has taken them.
    if (const std::optional<int> code =
            qm::PrintedAnswer(ReadLauncherOptions(qm::ArgumentsOf(argc, argv), qm::UnknownOptions::LetThrough)))
        return *code;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    // The desktop matches the windows to the menu entry (and its icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(QM_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(QM_APP_ID)));
    // The launcher has no main window: closing a message box or the splash
    // must not end it before the game has run.
    QApplication::setQuitOnLastWindowClosed(false);
    const qm::ProgramOptions options =
        ReadLauncherOptions(QApplication::arguments().mid(1), qm::UnknownOptions::Refuse);
    if (const std::optional<int> code = qm::PrintedAnswer(options))
        return *code;

    qm::DebugLog log;
    qm::QtLauncherEnvironment environment(QCoreApplication::applicationFilePath(), log);
    qm::LauncherEnvironment env = environment.Environment();
    const QStringList photos = PhotosAmong(options.words);
    if (!photos.isEmpty())
        env.photoArguments = qm::PhotoOptionArguments(options.photos) + photos;
    qm::Launcher launcher(std::move(env));
    return launcher.Run(options.words);
}
