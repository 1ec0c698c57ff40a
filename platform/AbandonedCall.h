// Thrown to abandon the automation call in progress: a read error met in the
// album control's picture-library context ends the property access or method
// call that caused it. The module's automation layer catches it and reports
// a failed call to the container; C++ callers see the exception.
#pragma once
#include "platform/Export.h"
#include <stdexcept>
#include <string>

namespace qm {

class QM_EXPORT AbandonedCall : public std::runtime_error {
public:
    explicit AbandonedCall(const std::string& reason) : std::runtime_error(reason) {}
};

} // namespace qm
