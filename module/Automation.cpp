/*
 * Gives a host access to a control's properties and methods through Qt's meta-object system. Each
 * public entry looks up a name or DISPID in the interface of the control's class, then Read, Write
 * or Call checks the member's kind, converts values to the declared types and calls qt_metacall
 * directly. Refusals are returned as a status before the meta-call is made. Guarded wraps that
 * last step and turns an abandoned call or exhausted memory into a failed result.
 */
#include "module/Automation.h"
#include "module/TypeLibrary.h"
#include "platform/AbandonedCall.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <map>
#include <new>
#include <vector>

namespace qm::module {

namespace {

// The dispatch interface of the control's own class.
const Interface& DispatchOf(const QObject& control)
{
    // Interfaces are made once per class and kept, like a loaded type
    // library; a class outside the module's type library is described on
    // first use.
    // A map keeps its entries in place, so a host that calls into another
    // class from inside a call does not move the interface under the call.
    static std::map<const QMetaObject*, Interface> cache;
    // metaObject() is virtual, so the key is the control's actual class even through a QObject
    // reference, and controls of one class share an entry.
    const QMetaObject* meta = control.metaObject();
    auto it = cache.find(meta);
    if (it == cache.end())
        it = cache.emplace(meta, DispatchInterfaceOf(*meta, QString::fromLatin1(meta->className()))).first;
    return it->second;
}

CallResult Failure(int32_t status, QString description) { return { status, {}, std::move(description) }; }

// Runs one call of the control's own meta-call: the control's code runs
// directly under this frame, so an abandoned call unwinds only through the
// control's own frames and ends here.
template <typename Call> CallResult Guarded(Call call)
{
    // Just these two exception types become results; another type passes on to the caller.
    try {
        return call();
    } catch (const AbandonedCall& abandoned) {
        return Failure(kDispException, QString::fromLatin1(abandoned.what()));
    } catch (const std::bad_alloc&) {
        // QStringLiteral keeps its text in static data, so this message needs no string allocation
        // when memory has run out.
        return Failure(kDispException, QStringLiteral("out of memory"));
    }
}

// The variant is changed in place, and a failed convert() leaves it cleared, so callers pass a
// copy of the host's value. For an int property the string "12" becomes 12, while "abc" fails and
// is reported as a type mismatch.
bool ConvertTo(QVariant& value, QMetaType type) { return value.metaType() == type || value.convert(type); }

CallResult Read(QObject& control, const Member& m)
{
    if (m.kind != Member::Kind::Property)
        return Failure(kDispMemberNotFound, m.name + QStringLiteral(" is not a property"));
    const QMetaProperty property = control.metaObject()->property(m.metaIndex);
    return Guarded([&] {
        // The meta-call writes the result straight into argv[0], so the variant must already hold
        // an object of exactly the property's type.
        QVariant value(property.metaType());
        int status = -1;
        void* argv[] = { value.data(), nullptr, &status };
        control.qt_metacall(QMetaObject::ReadProperty, m.metaIndex, argv);
        return CallResult { kDispOk, value, {} };
    });
}

CallResult Write(QObject& control, const Member& m, QVariant value)
{
    if (m.kind != Member::Kind::Property || m.readOnly)
        return Failure(kDispMemberNotFound, m.name + QStringLiteral(" cannot be set"));
    const QMetaProperty property = control.metaObject()->property(m.metaIndex);
    if (!ConvertTo(value, property.metaType()))
        return Failure(kDispTypeMismatch, m.name + QStringLiteral(" takes a ") + property.typeName());
    return Guarded([&] {
        int status = -1;
        int flags = 0;
        void* argv[] = { value.data(), nullptr, &status, &flags };
        control.qt_metacall(QMetaObject::WriteProperty, m.metaIndex, argv);
        // Success means that the setter ran to its end, not that the control kept the value; a
        // setter reports nothing back.
        return CallResult {};
    });
}

CallResult Call(QObject& control, const Member& m, const QVariantList& arguments)
{
    if (m.kind != Member::Kind::Method)
        return Failure(kDispMemberNotFound, m.name + QStringLiteral(" is not a method"));
    const QMetaMethod method = control.metaObject()->method(m.metaIndex);
    if (arguments.size() != method.parameterCount())
        return Failure(kDispBadParamCount, m.name + QStringLiteral(" takes %1 arguments").arg(method.parameterCount()));
    // argv will point into this list, so it must not be resized or copied and then modified before
    // the call is over. The first non-const access below detaches it from the host's list.
    QVariantList converted = arguments;
    // Slot 0 is for the result and the arguments follow, so a method with two parameters gets
    // three slots.
    std::vector<void*> argv(size_t(method.parameterCount()) + 1);
    // A void method leaves the variant invalid and slot 0 null, which tells the generated code to
    // store no result.
    QVariant result = method.returnMetaType().id() == QMetaType::Void ? QVariant() : QVariant(method.returnMetaType());
    argv[0] = result.isValid() ? result.data() : nullptr;
    for (int i = 0; i < method.parameterCount(); ++i) {
        // Arguments are all converted before the method runs, so a bad last one leaves the method
        // uncalled. The message counts from 1: i = 0 is argument 1.
        if (!ConvertTo(converted[i], method.parameterMetaType(i)))
            return Failure(kDispTypeMismatch, m.name + QStringLiteral(": argument %1 has the wrong type").arg(i + 1));
        // The address is taken after the conversion, because converting may replace the variant's
        // storage.
        argv[size_t(i) + 1] = converted[i].data();
    }
    return Guarded([&] {
        // Calling qt_metacall directly runs the method at once on the caller's thread; no queued
        // delivery comes between, and exceptions reach Guarded.
        control.qt_metacall(QMetaObject::InvokeMetaMethod, m.metaIndex, argv.data());
        return CallResult { kDispOk, result, {} };
    });
}

// The key's type selects Find by name or by DISPID. The member found belongs to the cached
// interface, so the pointer stays valid throughout the call, nested calls included.
template <typename Key> const Member* Lookup(const QObject& control, Key key) { return DispatchOf(control).Find(key); }

CallResult Unknown(const QString& what) { return Failure(kDispUnknownName, QStringLiteral("no member ") + what); }

} // namespace

CallResult GetProperty(QObject& control, const QString& name)
{
    const Member* m = Lookup(control, name);
    return m ? Read(control, *m) : Unknown(name);
}

CallResult SetProperty(QObject& control, const QString& name, const QVariant& value)
{
    const Member* m = Lookup(control, name);
    return m ? Write(control, *m, value) : Unknown(name);
}

CallResult Invoke(QObject& control, const QString& method, const QVariantList& arguments)
{
    const Member* m = Lookup(control, method);
    return m ? Call(control, *m, arguments) : Unknown(method);
}

CallResult GetProperty(QObject& control, int32_t dispId)
{
    const Member* m = Lookup(control, dispId);
    // With no name to show, the error carries the DISPID in decimal, such as "no member 7".
    return m ? Read(control, *m) : Unknown(QString::number(dispId));
}

CallResult SetProperty(QObject& control, int32_t dispId, const QVariant& value)
{
    const Member* m = Lookup(control, dispId);
    return m ? Write(control, *m, value) : Unknown(QString::number(dispId));
}

CallResult Invoke(QObject& control, int32_t dispId, const QVariantList& arguments)
{
    const Member* m = Lookup(control, dispId);
    return m ? Call(control, *m, arguments) : Unknown(QString::number(dispId));
}

} // namespace qm::module
