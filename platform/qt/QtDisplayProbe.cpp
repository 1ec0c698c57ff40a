/*
 * Supplies the primary screen's pixel format to the display probe, registered once however many
 * sites are created; without an application or a screen it reports a default DisplayFormat.
 */
#include "platform/qt/QtDisplayProbe.h"

#include <QGuiApplication>
#include <QScreen>

namespace qm {

DisplayFormat QtScreenFormat()
{
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return {};
    DisplayFormat format;
    format.bitsPerPixel = screen->depth();
    format.greenBits = format.bitsPerPixel == 16 ? 6 : 0;
    format.redFirst = false;
    return format;
}

void InstallQtDisplayProbe()
{
    static const bool installed = [] {
        SetDisplayProbe(&QtScreenFormat);
        return true;
    }();
    (void)installed;
}

} // namespace qm
