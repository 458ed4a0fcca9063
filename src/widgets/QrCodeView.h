#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A QR code of a text (libqrencode), drawn as large as the widget allows with whole
// pixels per module and a quiet zone of white around it, so every scanner reads it.
// An empty text, or one too long to encode, draws nothing.
class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // Whether the text made a code (it draws something).
    bool hasCode() const { return !m_modules.isNull(); }

    // Modules of white kept around the code: the standard asks for four.
    static constexpr int kQuietZone = 4;

    // The code of text, one pixel per module with its quiet zone (black on white); a null
    // image when it cannot be encoded.
    static QImage encode(const QString &text);

    QSize sizeHint() const override { return {240, 240}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QImage m_modules;
};
