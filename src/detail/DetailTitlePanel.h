#pragma once

#include "models/CollectionModels.h"
#include "models/DetailModels.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class AccentBar;
class DetailPoster;
class LineLimitedText;
class QLabel;
class QVBoxLayout;
class SymbolView;
class TitleFactsRow;

// The head of the information tab: the poster of the title or collection, and beside it
// the score with the name, the title's facts, three lines of description and the page's
// action row. Text sizes follow the window width.
class DetailTitlePanel : public QWidget
{
    Q_OBJECT
public:
    explicit DetailTitlePanel(QWidget *parent = nullptr);

    void showTitle(const DetailItem &item, qint64 duration);
    void showCollection(const Info &info);
    // The panel takes the row and shows it under the description, at the leading side;
    // a row set before is deleted.
    void setActionRow(QWidget *row);

    static constexpr int kInfoPadding = 26;
    static constexpr int kColumnSpacing = 16;
    static constexpr int kDescriptionLines = 3;
    static constexpr int kDescriptionLineSpacing = 26;

    // What is on screen (null before the first record).
    DetailPoster *poster() const { return m_poster; }
    QWidget *infoColumn() const { return m_column; }
    SymbolView *star() const { return m_star; }
    QLabel *score() const { return m_score; }
    LineLimitedText *name() const { return m_name; }
    AccentBar *accentBar() const { return m_bar; }
    TitleFactsRow *factsRow() const { return m_facts; } // null on a collection page
    LineLimitedText *description() const { return m_description; }
    QWidget *actionRow() const { return m_actionRow; }

private:
    // What the panel draws, from either record.
    struct Shown
    {
        QString vPos;
        QString badgeUrl;
        QString score;
        QString name;
        QString detail;
        bool isTitle = false;
        QString categories;
        QString duration;
        std::optional<QString> ratingIcon;
    };
    void build(const Shown &shown);

    std::optional<Shown> m_shown;
    QPointer<QWidget> m_actionRow;
    DetailPoster *m_poster = nullptr;
    QWidget *m_column = nullptr;
    SymbolView *m_star = nullptr;
    QLabel *m_score = nullptr;
    LineLimitedText *m_name = nullptr;
    AccentBar *m_bar = nullptr;
    TitleFactsRow *m_facts = nullptr;
    LineLimitedText *m_description = nullptr;
    QWidget *m_actionHolder = nullptr;
};
