#pragma once

#include "app/Binding.h"

#include <QString>
#include <QWidget>

class PlaintButton;
class QLabel;
class SymbolView;

// The top bar of a full-window page: a round close button at the leading end and, when
// the page has one, its title at the trailing end. The button clears the page's show
// flag; the presenter animates the page away.
class NavBar : public QWidget
{
    Q_OBJECT
public:
    NavBar(const QString &title, Binding<bool> show, qreal hPad = 0, bool isLight = false,
           QWidget *parent = nullptr);

    PlaintButton *closeButton() const { return m_close; }
    SymbolView *closeSymbol() const { return m_symbol; }
    QLabel *titleLabel() const { return m_title; } // null without a title

protected:
    void changeEvent(QEvent *event) override;

private:
    void alignTitle();

    Binding<bool> m_show;
    PlaintButton *m_close = nullptr;
    SymbolView *m_symbol = nullptr;
    QLabel *m_title = nullptr;
};
