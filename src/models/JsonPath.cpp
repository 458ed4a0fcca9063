/*
 * Writes a path out by walking parent links up to the root, then joining the levels from the top:
 * indexes are added as "[n]" with no dot, and keys are added after a dot except at the start.
 */
#include "models/JsonPath.h"

#include <QList>

QString JsonPath::toString() const
{
    QList<const JsonPath *> levels;
    for (const JsonPath *p = this; p; p = p->m_parent)
        levels.prepend(p);
    QString text;
    for (const JsonPath *p : levels) {
        if (p->m_index >= 0) {
            text += QLatin1Char('[') + QString::number(p->m_index) + QLatin1Char(']');
            continue;
        }
        const QString key = p->m_dynamicKey ? *p->m_dynamicKey : QString(p->m_key);
        if (key.isEmpty() && !p->m_dynamicKey)
            continue; // the top level names nothing
        if (!text.isEmpty())
            text += QLatin1Char('.');
        text += key;
    }
    return text;
}
