// The automation boundary between a host and the controls: property reads
// and writes and method calls by name or DISPID, with the argument types of
// the type library. A call that a control abandons (a read error of the
// album control, AbandonedCall) ends here as a failed call with the
// framework's error, never as an exception in the host.
#pragma once
#include "platform/Export.h"
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>

namespace qm::module {

// The framework's automation errors.
inline constexpr int32_t kDispOk = 0;
inline constexpr int32_t kDispUnknownName = static_cast<int32_t>(0x80020006);    // DISP_E_UNKNOWNNAME
inline constexpr int32_t kDispMemberNotFound = static_cast<int32_t>(0x80020003); // DISP_E_MEMBERNOTFOUND
inline constexpr int32_t kDispTypeMismatch = static_cast<int32_t>(0x80020005);   // DISP_E_TYPEMISMATCH
inline constexpr int32_t kDispBadParamCount = static_cast<int32_t>(0x8002000E);  // DISP_E_BADPARAMCOUNT
inline constexpr int32_t kDispException = static_cast<int32_t>(0x80020009);      // DISP_E_EXCEPTION

struct CallResult {
    int32_t status = kDispOk;
    QVariant value;      // the property's value or the method's result
    QString description; // why the call failed
    bool Ok() const { return status == kDispOk; }
};

QM_EXPORT CallResult GetProperty(QObject& control, const QString& name);
QM_EXPORT CallResult SetProperty(QObject& control, const QString& name, const QVariant& value);
QM_EXPORT CallResult Invoke(QObject& control, const QString& method, const QVariantList& arguments);

// The same by DISPID of the control's dispatch interface.
QM_EXPORT CallResult GetProperty(QObject& control, int32_t dispId);
QM_EXPORT CallResult SetProperty(QObject& control, int32_t dispId, const QVariant& value);
QM_EXPORT CallResult Invoke(QObject& control, int32_t dispId, const QVariantList& arguments);

} // namespace qm::module
