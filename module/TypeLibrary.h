// The type library of the control module, HGPUZZLLib: for each control a
// dispatch interface, an event interface and the control class, read from
// the controls' meta-objects. A property or method's DISPID is its 1-based
// position among the class's own members of its interface (properties in
// declaration order, then the invokable methods); an event's is its
// position among the class's own signals. Members of the framework's stock
// set are named in the class's Q_CLASSINFO("DispId:<member>", "<id>") and
// keep that standard negative identifier without taking a position.
#pragma once
#include "platform/Export.h"
#include <QMetaObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace qm::module {

// Automation types of members and parameters.
enum class AutoType { Void, Long, Short, String, Boolean, Double, Unsupported };

// The type library's name of an automation type ("long", "BSTR", ...).
QM_EXPORT const char* TypeName(AutoType type);

struct Parameter {
    QString name;
    AutoType type = AutoType::Unsupported;
    bool byReference = false;
    friend bool operator==(const Parameter&, const Parameter&) = default;
};

struct Member {
    enum class Kind { Property, Method, Event };
    int32_t dispId = 0;
    QString name;
    Kind kind = Kind::Property;
    AutoType type = AutoType::Void; // property type or method result
    bool readOnly = false;          // properties without a setter
    std::vector<Parameter> parameters;
    int metaIndex = -1; // absolute property or method index in the meta-object
};

struct Interface {
    QString name;
    QUuid id;
    bool hidden = false;
    std::vector<Member> members;
    // The member of that name or DISPID, or null.
    QM_EXPORT const Member* Find(const QString& name) const;
    QM_EXPORT const Member* Find(int32_t dispId) const;
};

Interface DispatchInterfaceOf(const QMetaObject& meta, const QString& name);
Interface EventInterfaceOf(const QMetaObject& meta, const QString& name);

struct ControlClass;

struct CoClass {
    QString name;              // "Super"
    QString implementingClass; // "CSuperCtrl"
    QUuid id;
    QUuid propertyPageId;
    bool creatable = true;
    bool control = true;
    Interface dispatch;
    Interface events;
};

struct TypeLibrary {
    QString name;
    QUuid id;
    uint16_t majorVersion = 1;
    uint16_t minorVersion = 0;
    uint32_t locale = 0x409;
    QString description;
    std::vector<CoClass> classes;
    QM_EXPORT const CoClass* Find(const QString& name) const;
};

// The module's type library, built once from the controls' meta-objects.
QM_EXPORT const TypeLibrary& HgpuzzlTypeLibrary();

} // namespace qm::module
