#pragma once

#include <QWidget>

class BusyIndicator;
class QrCodeView;
class SymbolView;

// The payment code's frame on the membership page: a white square with gold corner marks
// around it, holding the drawn code, a spinner while there is none, or a red cross when
// the service refused the order.
class VipQrBox : public QWidget
{
    Q_OBJECT
public:
    explicit VipQrBox(QWidget *parent = nullptr);

    // The box's outer side: the code's frame, 30 of white and 30 of space on every side.
    void setSide(int side);
    int side() const { return m_side; }
    // The address the code carries; empty for none.
    void setCode(const QString &address);
    void setRefused(bool refused);

    QrCodeView *code() const { return m_code; }
    BusyIndicator *spinner() const { return m_spinner; }
    SymbolView *cross() const { return m_cross; }
    QRect whiteRect() const;
    QRect codeRect() const;

    static constexpr int kInset = 30;
    static constexpr qreal kMarkLength = 70; // the corner marks' arms
    static constexpr qreal kMarkWidth = 12;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    int m_side = 0;
    bool m_refused = false;
    QrCodeView *m_code = nullptr;
    BusyIndicator *m_spinner = nullptr;
    SymbolView *m_cross = nullptr;
};
