/*
 * Turns member names into calls through Qt's meta-object system. Each access first passes through
 * Control, which refuses a missing object, then looks the member up, converts the values to the
 * declared types and runs the access inside Abandonable. Failures on these paths end in Fail as a
 * GameError with the automation code. Event connections differ: an unknown signal or slot gives an
 * empty connection instead of an error.
 */
#include "game/session/ControlRef.h"

#include "game/session/GameError.h"
#include "platform/AbandonedCall.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <array>

namespace qm::game {

namespace {

[[noreturn]] void Fail(const QString& description) { throw GameError(kErrAutomation, description); }

QMetaProperty FindProperty(const QObject& control, const char* name)
{
    const QMetaObject* meta = control.metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0)
        Fail(QStringLiteral("Object doesn't support this property or method: %1").arg(QLatin1String(name)));
    return meta->property(index);
}

// Runs one access on the control; a call the control abandons (a read error
// of the album control) becomes the automation error of a failed call.
template <typename F> auto Abandonable(F&& access)
{
    try {
        return access();
    } catch (const AbandonedCall& abandoned) {
        // Fail does not return, so the access alone decides the return type, and callers see one
        // kind of error for both failed lookups and abandoned calls.
        Fail(QString::fromStdString(abandoned.what()));
    }
}

// The signal signature of an event from its type library type:
// "void(long,BSTR)" becomes "Name(int,QString)".
QByteArray SignalSignature(const ControlMember& event)
{
    const QByteArray type(event.type);
    const qsizetype open = type.indexOf('(');
    QByteArrayList parameters;
    // The length leaves out the closing bracket: in "void(BSTR)" the bracket opens at 4 and the
    // size is 10, so 4 characters are taken. An empty list yields one empty part, which is
    // skipped, giving "Name()".
    for (const QByteArray& parameter : type.mid(open + 1, type.size() - open - 2).split(',')) {
        if (parameter.isEmpty())
            continue;
        if (parameter == "long")
            parameters << "int";
        else if (parameter == "BSTR")
            parameters << "QString";
        else if (parameter == "VARIANT_BOOL")
            parameters << "bool";
        else
            parameters << parameter;
    }
    return QByteArray(event.name) + '(' + parameters.join(',') + ')';
}

} // namespace

QObject& ControlRef::Control(const char* member) const
{
    // The QPointer becomes null when the control is destroyed, so a late access ends in this error
    // rather than reaching a dead object.
    if (!m_control)
        Fail(QStringLiteral("Object variable not set (%1)").arg(QLatin1String(member)));
    return *m_control;
}

QVariant ControlRef::Get(const char* name) const
{
    QObject& control = Control(name);
    const QMetaProperty property = FindProperty(control, name);
    return Abandonable([&] { return property.read(&control); });
}

void ControlRef::Put(const char* name, const QVariant& value) const
{
    QObject& control = Control(name);
    const QMetaProperty property = FindProperty(control, name);
    QVariant converted = value;
    // Conversion works in place, hence the copy. It comes before the write so that a value of the
    // wrong type never reaches the control.
    if (!converted.convert(property.metaType()))
        Fail(QStringLiteral("Type mismatch setting %1").arg(QLatin1String(name)));
    Abandonable([&] {
        if (!property.write(&control, converted))
            Fail(QStringLiteral("Property %1 cannot be set").arg(QLatin1String(name)));
        return 0;
    });
}

// A value that cannot be read as an integer gives 0 here, not an error.
int32_t ControlRef::Long(const char* name) const { return Get(name).toInt(); }

QString ControlRef::String(const char* name) const { return Get(name).toString(); }

void ControlRef::Set(const char* name, int32_t value) const { Put(name, QVariant(value)); }

void ControlRef::Set(const char* name, const QString& value) const { Put(name, QVariant(value)); }

QVariant ControlRef::Call(const char* method, const QVariantList& arguments) const
{
    QObject& control = Control(method);
    const QMetaObject* meta = control.metaObject();
    QMetaMethod found;
    // The search starts at the methods of the control's own class, so inherited ones are not
    // found. Signals and slots are passed over too, and among overloads with the same number of
    // parameters the last one declared is taken.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod candidate = meta->method(i);
        if (candidate.methodType() == QMetaMethod::Method && candidate.name() == method
            && candidate.parameterCount() == arguments.size())
            found = candidate;
    }
    // The limit matches the four argument places handed to invoke below.
    if (!found.isValid() || arguments.size() > 4)
        Fail(QStringLiteral("Object doesn't support this property or method: %1").arg(QLatin1String(method)));

    std::array<QVariant, 4> values;
    std::array<QGenericArgument, 4> generic;
    for (int i = 0; i < int(arguments.size()); ++i) {
        values[i] = arguments[i];
        if (!values[i].convert(found.parameterMetaType(i)))
            Fail(QStringLiteral("Type mismatch calling %1").arg(QLatin1String(method)));
        // The generic argument only points into values[i], so the array must stay alive and
        // unchanged until invoke has returned. Places left unfilled stay empty and mark the end of
        // the arguments.
        generic[i] = QGenericArgument(values[i].typeName(), values[i].constData());
    }
    QVariant result;
    // Makes a default value of the return type, whose storage the call then fills. A void method
    // leaves the result invalid.
    if (found.returnMetaType().isValid() && found.returnMetaType().id() != QMetaType::Void)
        result = QVariant(found.returnMetaType(), nullptr);
    const QGenericReturnArgument returned =
        result.isValid() ? QGenericReturnArgument(result.typeName(), result.data()) : QGenericReturnArgument();
    const bool invoked = Abandonable([&] {
        // A direct connection runs the method at once on this thread, so the result is ready, and
        // an abandoned call can be caught, before going on.
        return found.invoke(&control, Qt::DirectConnection, returned, generic[0], generic[1], generic[2], generic[3]);
    });
    if (!invoked)
        Fail(QStringLiteral("Call of %1 failed").arg(QLatin1String(method)));
    return result;
}

QMetaObject::Connection ControlRef::OnEvent(const char* signature, const QObject* receiver,
                                            const char* slotSignature) const
{
    QObject& control = Control(signature);
    const int signalIndex = control.metaObject()->indexOfSignal(signature);
    const int slotIndex = receiver->metaObject()->indexOfSlot(slotSignature);
    // Nothing is thrown for an unknown name, so a caller that depends on the event has to test the
    // returned connection. The receiver must not be null, as it is used above without a test.
    if (signalIndex < 0 || slotIndex < 0)
        return {};
    return QObject::connect(&control, control.metaObject()->method(signalIndex), receiver,
                            receiver->metaObject()->method(slotIndex));
}

QMetaObject::Connection ControlRef::OnEvent(const ControlMember& event, const QObject* receiver,
                                            const char* slotSignature) const
{
    // The temporary signature lives until the end of this whole expression, long enough for the
    // lookup to read its characters.
    return OnEvent(SignalSignature(event).constData(), receiver, slotSignature);
}

} // namespace qm::game
