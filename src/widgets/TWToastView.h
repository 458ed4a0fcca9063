#pragma once

#include "app/Binding.h"

#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

// A timed message near the bottom of its parent: black bold text on a white capsule. It
// fades in over 0.8 s, vanishes after `duration` seconds, and 0.8 s later clears its
// owner's flag (the owner then removes it). It covers its parent but takes no clicks.
class TWToastView : public QWidget
{
    Q_OBJECT
public:
    TWToastView(Binding<bool> isShow, const QString &info, qreal duration, QWidget *parent);

    static constexpr int kFadeInMs = 800;
    static constexpr int kRemoveDelayMs = 800;
    static constexpr int kLiftFromBottom = 80;

    const QString &info() const { return m_info; }
    bool isShowAnimation() const { return m_isShowAnimation; }
    qreal fadeIn() const { return m_fadeIn; }
    // The capsule, in widget coordinates.
    QRectF capsuleRect() const;

    // Runs a delayed step; a QTimer tied to context unless replaced (tests drive time).
    // The clock is the one every page's delayed steps share (Delay).
    using Scheduler = std::function<void(int delayMs, QObject *context, std::function<void()> run)>;
    static void setScheduler(Scheduler scheduler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setShowAnimation(bool visible);
    static void schedule(int delayMs, QObject *context, std::function<void()> run);

    Binding<bool> m_isShow;
    QString m_info;
    qreal m_duration;
    bool m_isShowAnimation = true;
    bool m_appeared = false;
    qreal m_fadeIn = 0;
    QVariantAnimation m_fade;
};
