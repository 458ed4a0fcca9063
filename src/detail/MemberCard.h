#pragma once

#include "models/CollectionModels.h"

#include <QWidget>

class DetailPoster;
class LineLimitedText;
class QLabel;

// A collection member: its poster 300 × 450 with its part number in the bottom-leading
// corner and its badge, its name on at most two lines, and how many of its episodes are
// out.
class MemberCard : public QWidget
{
    Q_OBJECT
public:
    explicit MemberCard(const Child &item, QWidget *parent = nullptr);

    static constexpr int kWidth = 300;
    static constexpr int kPosterHeight = 450;
    static constexpr int kNameTopPadding = 12;
    static constexpr int kNameHeight = 90;
    static constexpr int kStatusBottomPadding = 10;
    static constexpr int kPartPadding = 14;
    static constexpr int kPartLeadingPadding = 10;

    // Every member card is this high.
    static int cardHeight();
    static int statusHeight();

    const Child &item() const { return m_item; }
    DetailPoster *poster() const { return m_poster; }
    QWidget *partNumber() const { return m_part; }
    LineLimitedText *name() const { return m_name; }
    QWidget *statusRow() const { return m_status; }
    // The status texts in layout order.
    QList<QLabel *> statusTexts() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Child m_item;
    DetailPoster *m_poster = nullptr;
    QWidget *m_part = nullptr;
    LineLimitedText *m_name = nullptr;
    QWidget *m_status = nullptr;
};
