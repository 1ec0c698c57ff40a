// The control module HGPUZZL: its three controls by ProgID, with the
// registration data each one carries, and the windows they show in.
//
// On Linux there is no COM and no registry: the game creates the controls
// here by ProgID, and the ProgIDs, type names and DISPIDs remain the names
// by which it reaches them (see module/README.md).
#pragma once
#include "platform/Export.h"
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

namespace qm::module {

// Status flags every control registers: recompose on resize, cannot link
// inside, inside-out, activate when visible, set client site first.
inline constexpr uint32_t kMiscStatus = 0x20191;

struct ControlClass {
    const char* coclass; // "Super"
    const char* implementingClass;
    const char* progId;     // "HGPUZZL.SuperCtrl.1"
    int typeNameResource;   // string resource of the type name
    const char* typeName;   // "Super Control"
    int toolboxBitmap;      // bitmap resource 1, 2 or 3
    const char* pageProgId; // "HGPUZZL.SuperPropPage.1"
    int pageTypeNameResource;
    const char* pageTypeName; // "Super Property Page"
    int pageCaptionResource;
    const char* pageCaption;       // "General"
    const char* dispatchInterface; // "_DSuper"
    const char* eventInterface;    // "_DSuperEvents"
    QUuid dispatchId;
    QUuid eventsId;
    QUuid classId;
    QUuid propertyPageId;
    const QMetaObject* meta; // null while the control is not built in
};

// The module's controls in registration order: Super, MsyWn, QvrPuzle.
QM_EXPORT const std::vector<ControlClass>& ControlClasses();
QM_EXPORT const ControlClass* FindControlClass(const QString& progId);

// The type library's identifier.
QM_EXPORT QUuid TypeLibraryId();

// Creates a control by ProgID; null for an unknown ProgID.
QM_EXPORT std::unique_ptr<QObject> CreateControl(const QString& progId);

// The window a control shows in, made for the host's form; null for a
// control without a face (the album control).
QM_EXPORT QWidget* CreateControlWindow(QObject& control, QWidget* parent);

// How many controls made here are alive.
QM_EXPORT int LiveControls();

} // namespace qm::module

extern "C" {
// S_OK (0) when no object of the module is alive, else S_FALSE (1).
QM_EXPORT int32_t DllCanUnloadNow();
}
