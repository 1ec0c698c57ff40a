// The help viewer: the product's HTML help pages in a window of their own.
// It takes the commands the game gives its help files: a topic by context
// number, the contents, a file at its default topic, and quit.
#pragma once
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace qm::game {

enum HelpCommand : int {
    kHelpContext = 1,   // the topic of a context number
    kHelpQuit = 2,      // close the help file
    kHelpForceFile = 9, // show the file at its default topic
    kHelpFinder = 11,   // the contents
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Acts on one command for the help file (a path ending in ".html").
    // False when the file cannot be shown.
    bool Command(const QString& file, int command, int context);

    QString CurrentFile() const { return m_file; }
    QString CurrentAnchor() const { return m_anchor; }
    QTextBrowser* Browser() const { return m_browser; }

private:
    bool Open(const QString& file, const QString& anchor);

    QTextBrowser* m_browser = nullptr;
    QString m_file;
    QString m_anchor;
};

// The anchor of a context number in the game's help: 0 is the contents.
QString HelpAnchorOfContext(int context);

} // namespace qm::game
