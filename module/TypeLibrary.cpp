/*
 * Turns the controls' Qt meta-objects into one in-memory description of their dispatch and event
 * interfaces. The first call of HgpuzzlTypeLibrary walks the table of control classes and has
 * DispatchInterfaceOf and EventInterfaceOf list what each class itself declares. Both number their
 * members through NextDispId and translate Qt type names through AutoTypeOf. The Find methods
 * search linearly and return pointers into the vectors they search, so a pointer is good only
 * while its vector stays unchanged.
 */
#include "module/TypeLibrary.h"
#include "module/ControlModule.h"

#include <QMetaClassInfo>
#include <QMetaMethod>
#include <QMetaProperty>

#include <optional>

namespace qm::module {

namespace {

// The spelling must match exactly, so a reference has to lose its '&' first. Any other type gives
// Unsupported rather than an error, and the member stays in the interface.
AutoType AutoTypeOf(const QByteArray& typeName)
{
    if (typeName == "void")
        return AutoType::Void;
    if (typeName == "int")
        return AutoType::Long;
    if (typeName == "short")
        return AutoType::Short;
    if (typeName == "QString")
        return AutoType::String;
    if (typeName == "bool")
        return AutoType::Boolean;
    if (typeName == "double")
        return AutoType::Double;
    return AutoType::Unsupported;
}

Parameter ParameterOf(const QByteArray& name, QByteArray typeName)
{
    Parameter p;
    p.name = QString::fromLatin1(name);
    // A KeyDown parameter of type "short&" becomes Short with byReference set. Qt's normalised
    // signatures drop const references, so a '&' left here marks a parameter the receiver can
    // change.
    p.byReference = typeName.endsWith('&');
    if (p.byReference)
        typeName.chop(1);
    p.type = AutoTypeOf(typeName);
    return p;
}

std::vector<Parameter> ParametersOf(const QMetaMethod& method)
{
    std::vector<Parameter> parameters;
    const QList<QByteArray> names = method.parameterNames();
    const QList<QByteArray> types = method.parameterTypes();
    // value(i) yields an empty name where the list of names is shorter, while types[i] is in range
    // by the loop's bound.
    for (qsizetype i = 0; i < types.size(); ++i)
        parameters.push_back(ParameterOf(names.value(i), types[i]));
    return parameters;
}

// The stock identifier the class gives a member, if it gives one.
std::optional<int32_t> StockDispId(const QMetaObject& meta, const char* member)
{
    const QByteArray key = QByteArray("DispId:") + member;
    // Starting at the class's own offset leaves out entries inherited from a base class. The key
    // is the member's name alone, so overloads of one name share an identifier.
    for (int i = meta.classInfoOffset(); i < meta.classInfoCount(); ++i)
        if (key == meta.classInfo(i).name())
            return QByteArray(meta.classInfo(i).value()).toInt();
    return std::nullopt;
}

// Custom members take the next position; stock members their own number.
int32_t NextDispId(const QMetaObject& meta, const char* member, int32_t& position)
{
    if (auto stock = StockDispId(meta, member))
        return *stock;
    // The increment comes first, so numbering starts at 1. In CMsyWnCtrl, Paint gets 1 and the
    // other events are stock, so another custom event after them would get 2.
    return ++position;
}

} // namespace

const char* TypeName(AutoType type)
{
    switch (type) {
    case AutoType::Void:
        return "void";
    case AutoType::Long:
        return "long";
    case AutoType::Short:
        return "short";
    case AutoType::String:
        return "BSTR";
    case AutoType::Boolean:
        return "VARIANT_BOOL";
    case AutoType::Double:
        return "double";
    case AutoType::Unsupported:
        break;
    }
    return "unsupported";
}

const Member* Interface::Find(const QString& memberName) const
{
    for (const Member& m : members)
        if (m.name == memberName)
            return &m;
    return nullptr;
}

const Member* Interface::Find(int32_t dispId) const
{
    for (const Member& m : members)
        if (m.dispId == dispId)
            return &m;
    return nullptr;
}

Interface DispatchInterfaceOf(const QMetaObject& meta, const QString& name)
{
    Interface iface;
    iface.name = name;
    iface.hidden = true;
    // One counter runs through both loops: after two custom properties the first custom method
    // gets 3. Inserting or reordering custom members therefore changes the identifiers of those
    // that follow.
    int32_t position = 0;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        Member m;
        m.name = QString::fromLatin1(property.name());
        m.dispId = NextDispId(meta, property.name(), position);
        m.kind = Member::Kind::Property;
        m.type = AutoTypeOf(property.typeName());
        m.readOnly = !property.isWritable();
        m.metaIndex = i;
        iface.members.push_back(std::move(m));
    }
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Signals, slots and non-public methods are skipped before NextDispId is called, so they
        // leave no gap in the numbering.
        if (method.methodType() != QMetaMethod::Method || method.access() != QMetaMethod::Public)
            continue;
        Member m;
        m.name = QString::fromLatin1(method.name());
        m.dispId = NextDispId(meta, method.name().constData(), position);
        m.kind = Member::Kind::Method;
        m.type = AutoTypeOf(method.typeName());
        m.parameters = ParametersOf(method);
        m.metaIndex = i;
        iface.members.push_back(std::move(m));
    }
    return iface;
}

Interface EventInterfaceOf(const QMetaObject& meta, const QString& name)
{
    Interface iface;
    iface.name = name;
    // Events count from 1 on their own, so an event and a method of the same class can share a
    // number; look each up in its own interface.
    int32_t position = 0;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        Member m;
        m.name = QString::fromLatin1(method.name());
        m.dispId = NextDispId(meta, method.name().constData(), position);
        m.kind = Member::Kind::Event;
        m.type = AutoType::Void;
        m.parameters = ParametersOf(method);
        m.metaIndex = i;
        iface.members.push_back(std::move(m));
    }
    return iface;
}

const CoClass* TypeLibrary::Find(const QString& className) const
{
    for (const CoClass& c : classes)
        if (c.name == className)
            return &c;
    return nullptr;
}

const TypeLibrary& HgpuzzlTypeLibrary()
{
    // A function-local static is initialised once, even when threads race to the first call, and
    // later calls return the same object.
    static const TypeLibrary library = [] {
        TypeLibrary t;
        t.name = QStringLiteral("HGPUZZLLib");
        t.id = TypeLibraryId();
        t.description = QStringLiteral("HGPUZZL OLE Control module");
        for (const ControlClass& c : ControlClasses()) {
            // An entry without a meta-object has nothing to list and gets no class in the library.
            if (!c.meta)
                continue;
            CoClass coclass;
            coclass.name = QString::fromLatin1(c.coclass);
            coclass.implementingClass = QString::fromLatin1(c.implementingClass);
            coclass.id = c.classId;
            coclass.propertyPageId = c.propertyPageId;
            coclass.dispatch = DispatchInterfaceOf(*c.meta, QString::fromLatin1(c.dispatchInterface));
            // The identifier is set after the assignment above, which replaces the whole interface
            // and would wipe an earlier value.
            coclass.dispatch.id = c.dispatchId;
            coclass.events = EventInterfaceOf(*c.meta, QString::fromLatin1(c.eventInterface));
            coclass.events.id = c.eventsId;
            t.classes.push_back(std::move(coclass));
        }
        return t;
    }();
    return library;
}

} // namespace qm::module
