#pragma once

#include "app/QrMatrix.h"

#include <QRect>
#include <QString>
#include <QWidget>

// A QR code of a text, drawn crisp at whatever size the view has: whole pixels per
// module, black on white, with the standard four-module quiet zone, centred.
class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(QWidget *parent = nullptr);

    static constexpr int kQuietModules = 4;

    // An empty text (or one too long for a QR code) draws the white square alone.
    void setText(const QString &text);
    const QString &text() const { return m_text; }

    // Modules on a side, 0 without a code.
    int moduleCount() const { return m_code.width; }
    // Where the modules are drawn (inside the quiet zone); empty without a code.
    QRect codeRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QrMatrix m_code;
};
