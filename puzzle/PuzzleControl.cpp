// Creation and destruction of the control, its property rules and the
// handles it is given or makes.
#include "puzzle/PuzzleControl.h"

#include "diecut/DieCut.h"
#include "platform/HandleTable.h"
#include "platform/NullControlSite.h"
#include "platform/Palette.h"

namespace qm::puzzle {

using handles::HandleKind;

namespace {

// The window of a control that has none: nothing to paint or capture;
// message boxes still reach the user through the process's handler.
class NoWindow final : public NullControlSite {
public:
    NoWindow() : NullControlSite(false, {}) {}
    MessageAnswer ShowMessage(const MessageRequest& request) override { return ShowMessageBox(request); }
};

} // namespace

CQvrPuzleCtrl::CQvrPuzleCtrl(QObject* parent) : QObject(parent), nBitmapType(RenderGetBitmapType()) {}

CQvrPuzleCtrl::~CQvrPuzleCtrl()
{
    // The host shuts the puzzle down first; whatever it left is freed here,
    // and the context and library the control made itself are ended.
    ReleasePuzzle();
    EndOwnContext();
}

void CQvrPuzleCtrl::SetSite(ControlSite* newSite) { site = newSite; }

ControlSite& CQvrPuzleCtrl::Site() const
{
    static NoWindow noWindow;
    return site ? *site : noWindow;
}

// The three fields of a picture source are kept consistent by these rules:
// whichever field is set last decides the kind of source.
void CQvrPuzleCtrl::SetPictureIndex(PictureSource& source, int value)
{
    source.picture = value;
    source.fileName.clear();
    source.colour = 0;
}

void CQvrPuzleCtrl::SetColour(PictureSource& source, int value)
{
    source.colour = value;
    source.picture = kPictureIsColour;
    source.fileName.clear();
}

void CQvrPuzleCtrl::SetFileName(PictureSource& source, const QString& name)
{
    source.fileName = name;
    source.picture = kPictureIsBmp;
    source.colour = 0;
}

QString CQvrPuzleCtrl::sSaveFileName() const { return QStringLiteral("you can't read this property"); }

QString CQvrPuzleCtrl::sRestoreFileName() const { return QStringLiteral("you can't read this property"); }

int CQvrPuzleCtrl::lPaletteHandle() const { return m_lPaletteHandle != 0 ? m_lPaletteHandle : defaultPaletteToken; }

RenderContext* CQvrPuzleCtrl::Context() const
{
    return handles::LookupAs<RenderContext>(HandleKind::RenderContext, m_lSuperHandle);
}

LibraryHandle* CQvrPuzleCtrl::Library() const
{
    return handles::LookupAs<LibraryHandle>(HandleKind::Library, m_lMcoHandle);
}

Palette* CQvrPuzleCtrl::CurrentPalette() const
{
    return handles::LookupAs<Palette>(HandleKind::Palette, lPaletteHandle());
}

int CQvrPuzleCtrl::CountPieces() const
{
    if (!pDieCut)
        return 0;
    return pDieCut->Count() + (bHolding ? 1 : 0) + int(selection.companions.size());
}

void CQvrPuzleCtrl::FirePendingIdle()
{
    if (m_sIdleCallback.isEmpty())
        return;
    emit PuzzleIdle(m_sIdleCallback);
    m_sIdleCallback.clear();
}

MessageAnswer CQvrPuzleCtrl::ShowBox(const char* text, const char* caption)
{
    return Site().ShowMessage({ text, caption, MessageButtons::Ok, MessageIcon::None });
}

int CQvrPuzleCtrl::EdgeMode(bool held) const
{
    if (m_lNoGrayEdge != 0)
        return 0;
    return held ? 2 : 1;
}

} // namespace qm::puzzle
