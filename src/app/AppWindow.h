#pragma once

#include <QSizeF>
#include <QWidget>

class Application;
class MainView;

// The program's one window. It records its content size in Consts at launch, and
// passes later sizes on at most every 0.3 s ("window_size_changed").
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinWidth = 1002;
    static constexpr int kMinHeight = 642;
    static constexpr int kResizeDebounceMs = 300;

    AppWindow(Application *app, QWidget *content, QWidget *parent = nullptr);

    // Formats a size as the resize log line does: "(1280.0, 720.0)".
    static QString sizeText(const QSizeF &size);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void launch();
    void onSizeChanged(const QSizeF &size);

    Application *m_app;
    QWidget *m_content;
    bool m_launched = false;
    bool m_sizeChanging = false; // a debounce is pending
    QSizeF m_tmepSize;           // the newest size seen while it is pending
};
