#pragma once

#include "app/Binding.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;

// The search page's query field: centred white text with a placeholder view that shows
// only while the field is empty and not focused. Its focus is bound both ways: focusing
// or leaving the field sets `focused`; setFocusState moves the focus.
class MyTextField : public QWidget
{
    Q_OBJECT
public:
    MyTextField(QWidget *placeholder, std::function<void(bool editing)> editingChanged,
                std::function<void()> commit, Binding<QString> text, Binding<bool> focused,
                QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QWidget *placeholder() const { return m_placeholder; }
    bool isPlaceholderShown() const;
    void setFocusState(bool focused);
    // The owner changed the bound text.
    void refresh();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updatePlaceholder();

    QWidget *m_placeholder;
    std::function<void(bool)> m_editingChanged;
    std::function<void()> m_commit;
    Binding<QString> m_text;
    Binding<bool> m_focused;
    QLineEdit *m_edit = nullptr;
};
