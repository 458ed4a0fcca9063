#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class OneLineLabel;
class RatingIcon;

// The title panel's line of facts, pushed to the trailing end: the categories, the
// duration and, when the title has one, its rating icon. The categories sit 40 and the
// duration 10 further toward the leading side than the row would put them.
class TitleFactsRow : public QWidget
{
    Q_OBJECT
public:
    TitleFactsRow(const QString &categories, const QString &duration,
                  const std::optional<QString> &ratingIcon, qreal textSize, QWidget *parent = nullptr);

    static constexpr int kCategoriesShift = 40;
    static constexpr int kDurationShift = 10;

    OneLineLabel *categories() const { return m_categories; }
    OneLineLabel *duration() const { return m_duration; }
    RatingIcon *ratingIcon() const { return m_icon; } // null without a rating

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeChildren();

    OneLineLabel *m_categories = nullptr;
    OneLineLabel *m_duration = nullptr;
    RatingIcon *m_icon = nullptr;
};
