#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class PageModel;

// Pages side by side, one in front, turned one at a time by a drag (mouse or a
// horizontal swipe on a touchpad) or through the page model. The pages beside the front
// one are drawn smaller; with looping the first page follows the last. In a right to left
// layout the next page lies on the left, so drags are mirrored.
//
// The neighbours of the front page are kept in the widget tree (invisible, behind it) so
// their images are already in when they slide in.
class PagingView : public QWidget
{
    Q_OBJECT
public:
    // How far a drag must go, in pages, before it turns a page on release.
    enum class Sensitivity
    {
        Low,
        Medium,
        High
    };

    // Where a page is drawn now.
    struct PageLook
    {
        bool shown = false;  // in the widget tree (on screen or waiting behind the front page)
        bool parked = false; // waiting behind the front page, not drawn
        qreal position = 0;  // in pages from the front place; positive towards the next page
        qreal scale = 1;
    };

    static constexpr int kMoveMs = 350; // a turn asked for by the model (timer, chevrons)
    static constexpr int kSnapMs = 250; // settling after a drag
    static constexpr int kDragSlop = 8; // pixels before a press becomes a drag

    explicit PagingView(PageModel *model, QWidget *parent = nullptr);

    // The pages, one per item, in order; the view owns them and sizes each to itself.
    // Sets the model's page count.
    void setPages(const QList<QWidget *> &pages);
    int pageCount() const { return int(m_pages.size()); }
    QWidget *pageAt(int index) const { return m_pages.value(index); }
    PageModel *model() const { return m_model; }

    // One page per gesture. ratio: the farthest a drag pulls the pages, as a fraction of
    // a page (0 to 1). The sensitivity sets the share of a page a released drag must
    // have covered to turn it: high 0.25, medium 0.5, low 0.75.
    void singlePagination(qreal ratio, Sensitivity sensitivity);
    // Scale of the pages beside the front one (0 to 1).
    void setInteractiveScale(qreal scale);
    // After the last page comes the first (and before the first, the last).
    void setLooping(bool looping);
    // Space between pages, in pixels.
    void setItemSpacing(qreal spacing);

    qreal pageRatio() const { return m_ratio; }
    Sensitivity sensitivity() const { return m_sensitivity; }
    qreal threshold() const;
    qreal interactiveScale() const { return m_scale; }
    bool looping() const { return m_looping; }
    qreal itemSpacing() const { return m_spacing; }

    bool isDragging() const { return m_dragging; }
    bool isSliding() const { return m_slide.state() == QAbstractAnimation::Running; }
    // How far the pages are pulled from the model's page, in pages (towards next: +).
    qreal offset() const { return m_offset; }
    PageLook lookOf(int page) const;
    // Ends a running slide at once (tests, and a drag that catches a moving page).
    void finishSlide();

signals:
    void dragStarted();
    void dragFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Sample
    {
        quint64 ms;
        qreal x;
    };

    void onModelMoved(int from, int to, int step);
    void layoutPages();
    void applyLook(QWidget *page, qreal scale, qreal opacity);
    void slideTo(qreal from, int durationMs, QEasingCurve curve);
    qreal stride() const;
    qreal mirror() const;       // +1 left to right, -1 right to left
    int pageOf(int slot) const; // -1 when the slot holds no page (no looping, past an end)

    // Positions are global; times are the events' own time stamps in milliseconds.
    void pressAt(const QPointF &global, quint64 time);
    bool moveTo(const QPointF &global, quint64 time); // true once the press has become a drag
    void releaseAt(const QPointF &global, quint64 time);
    void dropOldSamples();
    void pull(qreal rawPages);
    void turn(int step, bool afterDrag);

    PageModel *m_model;
    QList<QWidget *> m_pages;
    QList<PageLook> m_looks;

    qreal m_ratio = 1;
    Sensitivity m_sensitivity = Sensitivity::Medium;
    qreal m_scale = 1;
    bool m_looping = false;
    qreal m_spacing = 0;

    qreal m_offset = 0;
    QVariantAnimation m_slide;
    bool m_settlingFromDrag = false;

    // A press that may become a drag.
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressGlobal;
    qreal m_startOffset = 0;
    qreal m_raw = 0; // how far the gesture has gone, in pages, unclamped
    QList<Sample> m_samples;
    QPointer<QWidget> m_pressedButton;

    // A horizontal swipe on a touchpad: one page per swipe, ended by a short pause.
    bool m_wheelActive = false;
    bool m_wheelSpent = false;
    qreal m_wheelTravel = 0;
    QTimer m_wheelIdle;
};
