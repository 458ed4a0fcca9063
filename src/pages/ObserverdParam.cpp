/*
 * A show flag and a text parameter that emit one changed signal on each real change. request sets
 * both, the parameter first.
 */
#include "pages/ObserverdParam.h"

ObserverdParam::ObserverdParam(bool show, const QString &param, QObject *parent)
    : QObject(parent), m_show(show), m_param(param)
{
}

void ObserverdParam::setShow(bool show)
{
    // Setting the same value again emits nothing, so request can emit zero, one or two changed
    // signals.
    if (m_show == show)
        return;
    m_show = show;
    emit changed();
}

void ObserverdParam::setParam(const QString &param)
{
    if (m_param == param)
        return;
    m_param = param;
    emit changed();
}

void ObserverdParam::request(const QString &type)
{
    if (type.isEmpty())
        return;
    setParam(type);
    setShow(true);
}
