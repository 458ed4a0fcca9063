#pragma once

#include <QWidget>

class ActionTile;
class PlaintButton;

// The row of action tiles under a title's texts, leading-aligned: play (titles only),
// favourite, subscribe (series still coming out) and search (when the page offers it),
// 20-point gaps between them. It only shows state and reports taps; the page acts.
class DetailActionRow : public QWidget
{
    Q_OBJECT
public:
    struct Shape
    {
        bool play = true;
        bool subscribe = false;
        bool search = false;
    };

    explicit DetailActionRow(const Shape &shape, QWidget *parent = nullptr);

    static constexpr int kGap = 20;

    void setCollected(bool collected);
    void setSubscribed(bool subscribed);
    void updateSizes();

    const Shape &shape() const { return m_shape; }
    // Null for a tile the row does not have.
    PlaintButton *playButton() const { return m_play; }
    PlaintButton *favouriteButton() const { return m_favourite; }
    PlaintButton *subscribeButton() const { return m_subscribe; }
    PlaintButton *searchButton() const { return m_search; }
    ActionTile *tile(PlaintButton *button) const;

signals:
    void playClicked();
    void favouriteClicked();
    void subscribeClicked();
    void searchClicked();

private:
    PlaintButton *addTile(const QString &symbol, const QString &caption);

    Shape m_shape;
    PlaintButton *m_play = nullptr;
    PlaintButton *m_favourite = nullptr;
    PlaintButton *m_subscribe = nullptr;
    PlaintButton *m_search = nullptr;
};
