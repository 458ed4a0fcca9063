#pragma once

#include "models/HomeModels.h"
#include "pages/TileTap.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>

class MyImageView;
class PageModel;
class PagingView;
class PlaintButton;
class SymbolView;

// A feed row of wide banners, one page per tile: the pages turn by themselves every
// 3 s while the row is on screen, and can be dragged or turned with the two chevrons.
// Each banner carries a "play" pill that opens its title; page dots show where we are.
class ViewType1 : public QWidget
{
    Q_OBJECT
public:
    // The repeating timer that turns the pages. The row owns one; tests hand in one they
    // drive themselves.
    class Timer
    {
    public:
        virtual ~Timer() = default;
        // Starts a fresh period (stopping any running one); tick runs at every period's end.
        virtual void start(int intervalMs, std::function<void()> tick) = 0;
        virtual void stop() = 0;
        virtual bool isActive() const = 0;
    };

    static constexpr int kIntervalMs = 3000;

    ViewType1(const HomeItem &row, const QSizeF &feedSize, OpenDetail openDetail, QWidget *parent = nullptr);
    ~ViewType1() override;

    // Replaces the timer; a running row keeps running on the new one.
    void setTimer(std::unique_ptr<Timer> timer);
    // A new feed size (after a window resize): the banners take its width and a quarter
    // of it as height.
    void setFeedSize(const QSizeF &size);

    // What a press of a banner's play pill opens: the banner's own id.
    static PlayerData bannerPlayerData(const ChildItem &banner);
    // The address a banner's image is asked for at a banner width.
    static QString bannerUrl(const ChildItem &banner, qreal width);

    const QList<ChildItem> &dataList() const { return m_dataList; }
    qreal bannerWidth() const { return m_w; }
    qreal bannerHeight() const { return m_h; }
    qreal badgeSide() const { return m_h / 5; }
    PageModel *page() const { return m_page; }
    PagingView *pagingView() const { return m_pager; }
    PlaintButton *previousButton() const { return m_previous; }
    PlaintButton *nextButton() const { return m_next; }
    SymbolView *previousSymbol() const { return m_previousSymbol; }
    SymbolView *nextSymbol() const { return m_nextSymbol; }
    PlaintButton *playButton(int page) const;
    MyImageView *bannerImage(int page) const;
    MyImageView *badgeImage(int page) const; // null when the banner has no badge
    QWidget *dots() const { return m_dots; }
    bool isTimerRunning() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildPages();
    void layoutOverlay();
    void updateChevronSymbols();
    void restartTimer();
    void stopTimer();
    void onTick();
    void onChevron(int step);
    void onScreenChanged(bool onScreen);

    QList<ChildItem> m_dataList;
    QSizeF m_size;
    qreal m_w = 0;
    qreal m_h = 0;
    OpenDetail m_openDetail;

    PageModel *m_page = nullptr;
    PagingView *m_pager = nullptr;
    QWidget *m_dots = nullptr;
    PlaintButton *m_previous = nullptr;
    PlaintButton *m_next = nullptr;
    SymbolView *m_previousSymbol = nullptr;
    SymbolView *m_nextSymbol = nullptr;
    std::unique_ptr<Timer> m_timer;
    bool m_onScreen = false;
};
