// How the game reaches a control: its automation properties, methods and
// events by name, as a host of automation controls does. A property that the
// control does not have, a value of the wrong type or a call the control
// abandons is an error of the game's convention (GameError), caught by the
// guard of the handler that made the call.
#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>

namespace qm::game {

// The automation error a failed call on a control reports.
inline constexpr int32_t kErrAutomation = static_cast<int32_t>(0x80020009);

// One member of a control's automation interface that the game uses: its
// name, its kind and its type as the module's type library spells it
// ("long", "BSTR"; methods and events "result(parameter types)", e.g.
// "void(long,long,long)").
struct ControlMember {
    enum class Kind { Property, Method, Event };
    const char* name;
    Kind kind;
    const char* type;
};

class ControlRef {
public:
    ControlRef() = default;
    explicit ControlRef(QObject* control) : m_control(control) {}

    QObject* Object() const { return m_control; }
    explicit operator bool() const { return m_control != nullptr; }

    int32_t Long(const char* name) const;
    QString String(const char* name) const;
    void Set(const char* name, int32_t value) const;
    void Set(const char* name, const QString& value) const;
    // A method of the dispatch interface; answers its result (invalid for none).
    QVariant Call(const char* method, const QVariantList& arguments) const;

    // Connects one of the control's events, given by its signal signature
    // ("CutAnotherPiece(double)"), to a slot of receiver.
    QMetaObject::Connection OnEvent(const char* signature, const QObject* receiver, const char* slotSignature) const;

    // The same, by the member's entry in a control wrapper's table.
    int32_t Long(const ControlMember& property) const { return Long(property.name); }
    QString String(const ControlMember& property) const { return String(property.name); }
    void Set(const ControlMember& property, int32_t value) const { Set(property.name, value); }
    void Set(const ControlMember& property, const QString& value) const { Set(property.name, value); }
    QVariant Call(const ControlMember& method, const QVariantList& arguments) const
    {
        return Call(method.name, arguments);
    }
    QMetaObject::Connection OnEvent(const ControlMember& event, const QObject* receiver,
                                    const char* slotSignature) const;

private:
    QVariant Get(const char* name) const;
    void Put(const char* name, const QVariant& value) const;
    QObject& Control(const char* member) const;

    QPointer<QObject> m_control;
};

} // namespace qm::game
