#pragma once

#include <QWidget>

class HomeView;
class HeaderChip;
class QHBoxLayout;

// The home screen's header: history, favourites and search, the membership chip (while
// the service's V flag is off), the account chip, and the product title.
class HeaderBar : public QWidget
{
    Q_OBJECT
public:
    explicit HeaderBar(HomeView *home, QWidget *parent = nullptr);

    // Builds the chips again from the home screen's copy of the user.
    void rebuild();

    HeaderChip *historyChip() const { return m_history; }
    HeaderChip *favouritesChip() const { return m_favourites; }
    HeaderChip *searchChip() const { return m_search; }
    HeaderChip *vipChip() const { return m_vip; } // null while V is set
    HeaderChip *accountChip() const { return m_account; }
    QString vipLabel() const { return m_vipLabel; }
    QString accountLabel() const { return m_accountLabel; }
    bool accountShowsAvatar() const { return m_accountShowsAvatar; }

    // The membership chip's text: the days left, or the invitation to join.
    static QString vipText(const std::optional<qint64> &vipDay, bool signedIn);

private:
    HeaderChip *simpleChip(const QString &symbol, const QSizeF &iconFrame, const QString &label);

    HomeView *m_home;
    QHBoxLayout *m_layout;
    HeaderChip *m_history = nullptr;
    HeaderChip *m_favourites = nullptr;
    HeaderChip *m_search = nullptr;
    HeaderChip *m_vip = nullptr;
    HeaderChip *m_account = nullptr;
    QString m_vipLabel;
    QString m_accountLabel;
    bool m_accountShowsAvatar = false;
};
