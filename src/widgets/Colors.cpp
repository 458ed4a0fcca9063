#include "widgets/Colors.h"

#include <QHash>

QColor namedColor(const QString &name)
{
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("Bg2"), QColor(0x14, 0x15, 0x1a)},
        {QStringLiteral("blue"), QColor(0x2f, 0x7c, 0xf6)},
        {QStringLiteral("SecondText"), QColor(0x8a, 0x8d, 0x96)},
    };
    return colors.value(name, QColor(Qt::magenta)); // loud, so a missing name is seen at once
}
