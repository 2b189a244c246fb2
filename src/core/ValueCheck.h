#pragma once
// Whether a value fits its field of a request, and whether a value that fits
// may not be what was meant, by the forms of the layout.

#include "core/ConfigLayout.h"

#include <QString>
#include <optional>

namespace ConfigLayout {

// Whether `value` fits its field; nothing when it does. A null value is a
// missing key.
std::optional<ValueProblem> check(const QString &section, const QString &key, const QString &value, ValueForm form);

// A value that fits but may not be what was meant (a quality or EDV number
// that is not two decimal digits); nothing when there is no doubt or the
// value does not fit at all.
std::optional<ValueProblem> doubt(const QString &section, const QString &key, const QString &value, ValueForm form);

} // namespace ConfigLayout
