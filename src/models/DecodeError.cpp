/*
 * Turns a decode error into one log line: a fixed camel-case name for the kind, then the path,
 * then the description.
 */
#include "models/DecodeError.h"

QString DecodeError::kindName() const
{
    switch (kind) {
    case Kind::TypeMismatch:
        return QStringLiteral("typeMismatch");
    case Kind::ValueNotFound:
        return QStringLiteral("valueNotFound");
    case Kind::KeyNotFound:
        return QStringLiteral("keyNotFound");
    // DataCorrupted falls through to the shared return below, which also covers any value outside
    // the four kinds.
    case Kind::DataCorrupted:
        break;
    }
    return QStringLiteral("dataCorrupted");
}

QString DecodeError::toText() const
{
    // An empty path means the top-level value failed, e.g. keyNotFound at "<root>": followed by
    // the description.
    const QString where = path.isEmpty() ? QStringLiteral("<root>") : path;
    return kindName() + QStringLiteral(" at \"") + where + QStringLiteral("\": ") + description;
}
