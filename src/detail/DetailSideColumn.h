#pragma once

#include "models/DetailModels.h"

#include <QWidget>

class DetailPoster;
class LineLimitedText;
class PlaintButton;
class QLabel;
class QScrollArea;
class RatingIcon;
class SymbolView;

// Beside the comments and the episode list: the title's poster with its badge, its name,
// score, duration and rating, its categories and a button that plays the current
// episode. 300 wide; taller than the window, it scrolls on its own.
class DetailSideColumn : public QWidget
{
    Q_OBJECT
public:
    explicit DetailSideColumn(QWidget *parent = nullptr);

    void showTitle(const DetailItem &item, qint64 duration);

    static constexpr int kSpacing = 22;
    static constexpr int kNameTopPadding = 8;
    static constexpr int kButtonHPadding = 40;
    static constexpr int kButtonVPadding = 10;

    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *content() const { return m_content; }
    DetailPoster *poster() const { return m_poster; }
    LineLimitedText *name() const { return m_name; }
    QWidget *factsRow() const { return m_facts; }
    QLabel *score() const { return m_score; }
    QLabel *duration() const { return m_duration; }
    RatingIcon *ratingIcon() const { return m_icon; }
    LineLimitedText *categories() const { return m_categories; }
    PlaintButton *playButton() const { return m_play; }

    QSize sizeHint() const override;

signals:
    void playClicked();

private:
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    DetailPoster *m_poster = nullptr;
    LineLimitedText *m_name = nullptr;
    QWidget *m_facts = nullptr;
    QLabel *m_score = nullptr;
    QLabel *m_duration = nullptr;
    RatingIcon *m_icon = nullptr;
    LineLimitedText *m_categories = nullptr;
    PlaintButton *m_play = nullptr;
};
