/*
 * Keeps a page index inside the page count, clamping or wrapping it, and reports every change
 * through moved and then indexChanged.
 */
#include "home/PageModel.h"

#include <QtGlobal>

PageModel::PageModel(QObject *parent) : QObject(parent) {}

void PageModel::setCount(int count)
{
    m_count = qMax(0, count);
    // If the count drops from 5 to 3 while the index is 4, the index jumps to 2 with step 0.
    const int clamped = m_count == 0 ? 0 : qBound(0, m_index, m_count - 1);
    if (clamped != m_index)
        setIndex(clamped);
}

void PageModel::setLooping(bool looping)
{
    m_looping = looping;
}

void PageModel::next()
{
    move(+1);
}

void PageModel::previous()
{
    move(-1);
}

void PageModel::move(int step)
{
    if (m_count <= 0)
        return;
    int to = m_index + step;
    if (m_looping)
        to = ((to % m_count) + m_count) % m_count;
    else
        to = qBound(0, to, m_count - 1);
    const int from = m_index;
    if (to == from)
        return; // a single page, or an end without looping: nothing moves
    m_index = to;
    emit moved(from, to, step);
    emit indexChanged(to);
}

void PageModel::setIndex(int index)
{
    // With no pages, the index is forced to 0.
    if (m_count > 0)
        index = qBound(0, index, m_count - 1);
    else
        index = 0;
    if (index == m_index)
        return;
    const int from = m_index;
    m_index = index;
    emit moved(from, index, 0);
    emit indexChanged(index);
}
