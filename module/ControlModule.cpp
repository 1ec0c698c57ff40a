/*
 * Holds the table of the module's three controls and makes them from it. CreateControl finds the
 * row for a ProgID, uses the row's meta-object to choose the C++ class, and counts the new object
 * until it is destroyed. Windows are a separate step: CreateControlWindow takes a control that
 * exists already. DllCanUnloadNow reports from the same count whether the module is still in use.
 */
#include "module/ControlModule.h"
#include "album/SuperCtrl.h"
#include "picwin/MsyWnCtrl.h"
#include "picwin/window/MsyWnWindow.h"

#include "puzzle/PuzzleControl.h"
#include "puzzle/window/QvrPuzleWindow.h"

#include <QWidget>

namespace qm::module {

namespace {

// The thirteen identifiers of the module's objects, in the order of their
// family: the type library, then for Super, MsyWn and QvrPuzle in turn the
// dispatch interface, the event interface, the control class and the
// property page. Fixed for good: the game's forms refer to them.
const QUuid kTypeLibrary { "{D5A4CEAC-5F4C-419D-B5F8-BA82FE0240D2}" };
// ControlClasses() takes these by position, so exchanging two entries would still compile but give
// the class the wrong identifiers; index 2, for example, becomes classId.
const QUuid kSuperIds[4] = { QUuid("{7E4AC2B7-FF2E-48AB-8DAD-BDA5CA516B97}"),
                             QUuid("{D653E4DF-A427-48E0-B84B-B8EC62FAF8AA}"),
                             QUuid("{C54EE9CD-1C47-4E4F-96A1-575A2E689749}"),
                             QUuid("{DBB36E2C-694B-41F0-8388-5C3B275A8BC3}") };
const QUuid kMsyWnIds[4] = { QUuid("{16B5A362-FD4B-4474-A3E9-CA5669338EBF}"),
                             QUuid("{1B861244-29B0-43C9-86EF-7AFFFE7EA6DE}"),
                             QUuid("{FBC41F7B-DF2B-4747-9C8A-AA9D99389184}"),
                             QUuid("{0F8F53F1-2971-4661-8768-70F093FD7037}") };
const QUuid kQvrPuzleIds[4] = { QUuid("{075E5D79-0652-4845-8176-687F566AC98A}"),
                                QUuid("{0F009980-023B-4943-932F-B46F9DF24F89}"),
                                QUuid("{D2E99245-31C7-4204-8819-6ACB26ADC4E8}"),
                                QUuid("{7856DFEF-8CE9-4437-92F8-0EDF40D4D862}") };

// Only controls made by CreateControl are counted; windows and controls constructed directly are
// not.
int g_liveControls = 0;

std::unique_ptr<QObject> NewControl(const ControlClass& c)
{
    std::unique_ptr<QObject> control;
    // Classes are told apart by the address of their static meta-object. A row that matches no
    // branch, such as one with a null meta, yields null, so a new control needs both a table row
    // and a branch here.
    if (c.meta == &album::CSuperCtrl::staticMetaObject)
        control = std::make_unique<album::CSuperCtrl>();
    else if (c.meta == &picwin::CMsyWnCtrl::staticMetaObject)
        control = std::make_unique<picwin::CMsyWnCtrl>();
    else if (c.meta == &puzzle::CQvrPuzleCtrl::staticMetaObject)
        control = std::make_unique<puzzle::CQvrPuzleCtrl>();
    return control;
}

} // namespace

QUuid TypeLibraryId() { return kTypeLibrary; }

const std::vector<ControlClass>& ControlClasses()
{
    // The rows are filled by position and must follow the field order of ControlClass.
    // Neighbouring numbers are easily exchanged: in the first row 1 is the type name resource, the
    // next 1 the toolbox bitmap and 2 the page's type name resource.
    static const std::vector<ControlClass> classes = {
        { "Super", "CSuperCtrl", "HGPUZZL.SuperCtrl.1", 1, "Super Control", 1, "HGPUZZL.SuperPropPage.1", 2,
          "Super Property Page", 100, "General", "_DSuper", "_DSuperEvents", kSuperIds[0], kSuperIds[1], kSuperIds[2],
          kSuperIds[3], &album::CSuperCtrl::staticMetaObject },
        { "MsyWn", "CMsyWnCtrl", "HGPUZZL.MsyWnCtrl.1", 3, "MsyWn Control", 2, "HGPUZZL.MsyWnPropPage.1", 4,
          "MsyWn Property Page", 101, "General", "_DMsyWn", "_DMsyWnEvents", kMsyWnIds[0], kMsyWnIds[1], kMsyWnIds[2],
          kMsyWnIds[3], &picwin::CMsyWnCtrl::staticMetaObject },
        { "QvrPuzle", "CQvrPuzleCtrl", "HGPUZZL.QvrPuzleCtrl.1", 5, "QvrPuzle Control", 3, "HGPUZZL.QvrPuzlePropPage.1",
          6, "QvrPuzle Property Page", 102, "General", "_DQvrPuzle", "_DQvrPuzleEvents", kQvrPuzleIds[0],
          kQvrPuzleIds[1], kQvrPuzleIds[2], kQvrPuzleIds[3], &puzzle::CQvrPuzleCtrl::staticMetaObject },
    };
    return classes;
}

const ControlClass* FindControlClass(const QString& progId)
{
    // The match is exact, including case and version suffix: "HGPUZZL.SuperCtrl.1" is found,
    // "HGPUZZL.SuperCtrl" is not. The pointer leads into the static table, so it stays valid and
    // is not the caller's to delete.
    for (const ControlClass& c : ControlClasses())
        if (progId == QLatin1String(c.progId))
            return &c;
    return nullptr;
}

std::unique_ptr<QObject> CreateControl(const QString& progId)
{
    const ControlClass* c = FindControlClass(progId);
    if (!c)
        return nullptr;
    std::unique_ptr<QObject> control = NewControl(*c);
    if (control) {
        ++g_liveControls;
        // The count follows the object, not the unique_ptr, so it stays right when the caller
        // releases the pointer to another owner. QObject's destructor emits destroyed, by which
        // time the control's own destructor has finished.
        QObject::connect(control.get(), &QObject::destroyed, [] { --g_liveControls; });
    }
    return control;
}

QWidget* CreateControlWindow(QObject& control, QWidget* parent)
{
    // The casts also accept subclasses. No pointer to the new window is kept here, so its lifetime
    // rests with the caller and the parent.
    if (auto* picture = qobject_cast<picwin::CMsyWnCtrl*>(&control))
        return new picwin::MsyWnWindow(*picture, parent);
    if (auto* table = qobject_cast<puzzle::CQvrPuzleCtrl*>(&control))
        return new puzzle::QvrPuzleWindow(*table, parent);
    // The album control has no face.
    return nullptr;
}

int LiveControls() { return g_liveControls; }

} // namespace qm::module

// With two controls made and one destroyed the count is 1 and the answer is 1; once the other goes
// it is 0.
extern "C" int32_t DllCanUnloadNow() { return qm::module::LiveControls() == 0 ? 0 : 1; }
