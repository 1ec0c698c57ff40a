/*
 * Shows two wrapped texts and a button in a window that is sized afresh for them at each show.
 * SetTexts has to come before the show, because showEvent has LayOut measure the texts and fix the
 * window's size, and PlaceBelowMenuBar then centres the window by that size. Vertical gaps are
 * kept in twips and turned into pixels as they are used.
 */
#include "game/frmFanFair.h"

#include "game/QmUtilities.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <cmath>

namespace qm::game {

namespace {

constexpr int kTextWidth = 440;
constexpr int kSideMargin = 16;

// At 15 twips per pixel, 90 twips give 6 pixels and 200 give 13.
int TwipsToPixelsY(int twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }

QLabel* MakeLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Plain text shows angle brackets in a description as typed; Qt would otherwise guess at rich
    // text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

frmFanFair::frmFanFair(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFanFair"));
    setWindowTitle(QStringLiteral("CONGRATULATIONS"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    m_labStatistics = MakeLabel("labStatistics", this);
    QFont bold = m_labStatistics->font();
    bold.setBold(true);
    m_labStatistics->setFont(bold);
    m_lblDescription = MakeLabel("lblDescription", this);

    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdOK->setMinimumWidth(88);
    m_cmdOK->adjustSize();
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmFanFair::SetTexts(const QString& statistics, const QString& description)
{
    m_labStatistics->setText(statistics);
    m_lblDescription->setText(description);
}

void frmFanFair::LayOut()
{
    const int left = kSideMargin;
    const int statisticsTop = TwipsToPixelsY(90);
    m_labStatistics->setGeometry(left, statisticsTop, kTextWidth, m_labStatistics->heightForWidth(kTextWidth));

    // QRect::bottom() is top + height - 1, hence the + 1. With 6 pixels above, statistics 40 high
    // and a gap of 13, the description starts at 6 + 40 + 13 = 59.
    const int descriptionTop = m_labStatistics->geometry().bottom() + 1 + TwipsToPixelsY(200);
    const bool described = !m_lblDescription->text().trimmed().isEmpty();
    const int descriptionHeight = described ? m_lblDescription->heightForWidth(kTextWidth) : 0;
    m_lblDescription->setGeometry(left, descriptionTop, kTextWidth, descriptionHeight);
    m_lblDescription->setVisible(described);

    // Directly under the description, or in its place when there is none.
    const int buttonTop = described ? descriptionTop + descriptionHeight + TwipsToPixelsY(150) : descriptionTop;
    m_cmdOK->move(left + (kTextWidth - m_cmdOK->width()) / 2, buttonTop);
    setFixedSize(kTextWidth + 2 * kSideMargin, buttonTop + m_cmdOK->height() + TwipsToPixelsY(100));
}

void frmFanFair::PlaceBelowMenuBar()
{
    const QWidget* main = parentWidget();
    if (!main)
        return;
    // Just below the main window's title and menu bar: the top of its client
    // area, plus 60 twips.
    const auto* mainWindow = qobject_cast<const QMainWindow*>(main);
    // A parent that is no QMainWindow, or has no central widget, gives its own top edge instead.
    const QWidget* client = mainWindow && mainWindow->centralWidget() ? mainWindow->centralWidget() : main;
    const int top = client->mapToGlobal(QPoint(0, 0)).y() + TwipsToPixelsY(60);
    const QRect outer = main->frameGeometry();
    move(outer.left() + (outer.width() - frameGeometry().width()) / 2, top);
}

void frmFanFair::showEvent(QShowEvent* event)
{
    // The size must be fixed before the place, since the centring reads the window's width.
    LayOut();
    PlaceBelowMenuBar();
    QDialog::showEvent(event);
}

} // namespace qm::game
