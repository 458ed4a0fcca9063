#pragma once

#include <QColor>
#include <QString>
#include <QTextEdit>

// A long block of text set fully justified (the account-deletion notice). Read-only:
// the text is the app's to show, not the user's to edit.
class JustfyTextView : public QTextEdit
{
    Q_OBJECT
public:
    JustfyTextView(const QString &text, qreal size, const QColor &textColor, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return toPlainText(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
};
