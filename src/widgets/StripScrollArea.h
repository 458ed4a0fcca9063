#pragma once

#include <QScrollArea>

class LazyColumn;

// A horizontal LazyColumn (a row of tags, a strip of tabs) in a scroll area of its own that
// draws nothing and shows no scroll bars. It asks for the strip's whole width and takes
// what its place allows: where every item fits it is just as wide as the strip, with the
// strip at its leading edge; where they do not it scrolls sideways, and the strip builds
// the items that come near the part in sight. The strip's height is the caller's to set.
class StripScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit StripScrollArea(LazyColumn *strip, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LazyColumn *m_strip;
};
