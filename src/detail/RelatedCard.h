#pragma once

#include "models/DetailModels.h"

#include <QList>
#include <QWidget>

class DetailPoster;
class LineLimitedText;

// A related title: its poster (with its badge) 240 × 360, and its whole name below.
class RelatedCard : public QWidget
{
    Q_OBJECT
public:
    explicit RelatedCard(const Related &item, QWidget *parent = nullptr);

    static constexpr int kWidth = 240;
    static constexpr int kPosterHeight = 360;
    static constexpr int kNameTopPadding = 12;

    // The card's height for a name; a line of cards takes the tallest.
    static int heightFor(const QString &name);
    static int heightFor(const QList<Related> &items);

    const Related &item() const { return m_item; }
    DetailPoster *poster() const { return m_poster; }
    LineLimitedText *name() const { return m_name; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static int nameTop();

    Related m_item;
    DetailPoster *m_poster = nullptr;
    LineLimitedText *m_name = nullptr;
};
