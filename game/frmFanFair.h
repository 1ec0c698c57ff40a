// frmFanFair, "CONGRATULATIONS": the statistics of the solved puzzle with the
// picture's description under them and OK. It opens just below the main
// window's title and menu bar; the OK button moves up to the description's
// place when there is no description.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace qm::game {

class frmFanFair : public QDialog {
    Q_OBJECT
public:
    explicit frmFanFair(QWidget* parent = nullptr);

    // The main window fills both labels before it opens the window.
    void SetTexts(const QString& statistics, const QString& description);

    QLabel* labStatistics() const { return m_labStatistics; }
    QLabel* lblDescription() const { return m_lblDescription; }
    QPushButton* cmdOK() const { return m_cmdOK; }

    // Lays the labels and the button out for their texts and sizes the window
    // around them (done when the window is shown).
    void LayOut();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PlaceBelowMenuBar();

    QLabel* m_labStatistics = nullptr;
    QLabel* m_lblDescription = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

} // namespace qm::game
