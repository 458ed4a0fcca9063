#pragma once

#include "models/RankSearchModels.h"

#include <QWidget>

class LineLimitedText;
class MyImageView;
class OneLineLabel;
class QLabel;

// The sizes of a ranking list's rows, from the window's width when the list is built.
struct RankRowMetrics
{
    double listW = 0; // the row
    double listH = 0;
    double imgW = 0; // the poster at the row's right

    static RankRowMetrics forWidth(double screenWidth);
};

// One title of a ranking list as a wide card: score, categories and name on the top
// line, up to three lines of description under it, and the landscape poster at the right
// with the episode band of a series and the label badge. The card is exactly
// listW x listH, clipped to rounded corners; it draws what it is given and nothing else.
class RankRow : public QWidget
{
    Q_OBJECT
public:
    RankRow(const RankListItem &item, const RankRowMetrics &metrics, QWidget *parent = nullptr);

    static constexpr qreal kRadius = 16;
    static constexpr int kHPad = 66; // the text column's sides
    static constexpr int kVPad = 36; // its top and bottom

    // The poster's address ("" when the item has no poster path: nothing is asked for).
    static QString posterUrl(const QString &hPos, double imgW);
    // The rank number of a list position (position 0 shows 1).
    static QString rankText(qsizetype position);
    // How many description lines the card has room for (one to three).
    static int detailLines(const RankRowMetrics &metrics);

    const RankListItem &item() const { return m_item; }
    const RankRowMetrics &metrics() const { return m_metrics; }

    // Parts, for tests.
    QLabel *scoreLabel() const { return m_score; }
    OneLineLabel *catLabel() const { return m_cats; }
    OneLineLabel *nameLabel() const { return m_name; }
    LineLimitedText *detailText() const { return m_detail; }
    MyImageView *poster() const { return m_poster; }
    MyImageView *badge() const { return m_badge; }
    QWidget *episodeBand() const { return m_band; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();

    RankListItem m_item;
    RankRowMetrics m_metrics;
    QLabel *m_score = nullptr;
    OneLineLabel *m_cats = nullptr;
    OneLineLabel *m_name = nullptr;
    LineLimitedText *m_detail = nullptr;
    MyImageView *m_poster = nullptr;
    MyImageView *m_badge = nullptr;
    QWidget *m_band = nullptr;
};
