/*
 * Shows HTML help pages in a text browser within a top-level window. Command turns a command
 * number into an anchor, and Open loads the page, remembers the file and brings the window to the
 * front. The remembered file decides whether a later quit closes the window.
 */
#include "game/HelpWindow.h"

#include "game/QmUtilities.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace qm::game {

QString HelpAnchorOfContext(int context)
{
    // The help pages name their topics; the game asks only for context 0.
    static const char* const kTopics[] = { "contents", "start", "mouse", "joining", "boxtop", "select",   "levels",
                                           "options",  "menus", "hints", "demo",    "saving", "wallpaper" };
    // Numbers outside 0 to 12 fall back to the contents; 5, for example, gives "select".
    if (context < 0 || context >= int(std::size(kTopics)))
        return QStringLiteral("contents");
    return QLatin1String(kTopics[context]);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 640);
}

bool HelpWindow::Command(const QString& file, int command, int context)
{
    switch (command) {
    case kHelpQuit:
        // A quit for another file leaves the window open and still answers true.
        if (file == m_file)
            close();
        return true;
    case kHelpContext:
        return Open(file, HelpAnchorOfContext(context));
    case kHelpFinder:
        return Open(file, QStringLiteral("contents"));
    case kHelpForceFile:
    default:
        return Open(file, QString());
    }
}

bool HelpWindow::Open(const QString& file, const QString& anchor)
{
    // Tested before anything changes, so a refused file leaves the earlier page in place.
    if (!QFileInfo(file).isReadable())
        return false;
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_browser->setSource(url);
    m_file = file;
    m_anchor = anchor;
    setWindowTitle(m_browser->documentTitle().isEmpty() ? QString::fromLatin1(kAppTitle) : m_browser->documentTitle());
    show();
    raise();
    activateWindow();
    return true;
}

} // namespace qm::game
