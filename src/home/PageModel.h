#pragma once

#include <QObject>

// The index of the page in front, shared by a paging view and whoever turns its pages
// (a timer, chevrons, the dots that show it). Moves step one page and wrap around the
// ends while looping; without looping they stop at the first and the last page.
class PageModel : public QObject
{
    Q_OBJECT
public:
    explicit PageModel(QObject *parent = nullptr);

    int index() const { return m_index; }
    int count() const { return m_count; }
    bool looping() const { return m_looping; }

    // Set by the paging view from the pages it holds; the index is kept inside the range.
    void setCount(int count);
    void setLooping(bool looping);

    void next();
    void previous();
    // Jumps straight to a page (no direction: a view shows it without sliding).
    void setIndex(int index);

signals:
    // step: +1 after next, -1 after previous, 0 after a jump.
    void moved(int from, int to, int step);
    void indexChanged(int index);

private:
    void move(int step);

    int m_index = 0;
    int m_count = 0;
    bool m_looping = false;
};
