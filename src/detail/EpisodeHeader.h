#pragma once

#include <QWidget>

class QLabel;

// The episodes' header row: "<cur>-قىسىم / <max>" as the service numbers them, then
// the section title with its accent bar at the trailing end.
class EpisodeHeader : public QWidget
{
    Q_OBJECT
public:
    EpisodeHeader(qint64 curSet, qint64 maxSet, QWidget *parent = nullptr);

    QString text() const; // the three counting texts, in layout order

private:
    QLabel *m_cur = nullptr;
    QLabel *m_slash = nullptr;
    QLabel *m_max = nullptr;
};
