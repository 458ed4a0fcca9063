#pragma once

#include "app/Binding.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

// The digits-only entry of the sign-in form (mobile number, SMS code). Whatever is typed
// or pasted keeps only the ASCII digits 0-9 and is cut to `limit` characters; the text
// goes to the service as a number, so other scripts' digits are dropped too. A muted
// placeholder shows while the text is empty.
class CustomTextField : public QWidget
{
    Q_OBJECT
public:
    CustomTextField(const QString &placeholder, std::function<void(bool editing)> editingChanged,
                    std::function<void()> commit, Binding<QString> text, int limit, bool isPassword,
                    QWidget *parent = nullptr);

    // The filter itself: ASCII digits only, at most limit of them.
    static QString digitsOnly(const QString &text, int limit);

    QLineEdit *lineEdit() const { return m_edit; }
    QLabel *placeholderLabel() const { return m_placeholder; }
    bool isPlaceholderShown() const;
    int limit() const { return m_limit; }
    // The owner changed the bound text: show it (filtered, and written back if it was cut).
    void refresh();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onTextChanged(const QString &raw);
    void alignToTrailingEdge();

    std::function<void(bool)> m_editingChanged;
    std::function<void()> m_commit;
    Binding<QString> m_text;
    int m_limit;
    bool m_isPassword;
    QLabel *m_placeholder = nullptr;
    QLineEdit *m_edit = nullptr;
};
