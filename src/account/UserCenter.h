#pragma once

#include "app/Binding.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class Application;
class NavBar;
class PlaintButton;
class QHBoxLayout;
class QLabel;
class ZhuxiaoDialog;
struct UserData;

// The account page: under a bar with a close button, a row of the profile card (a
// member's avatar, name, id and sign-out; a visitor's sign-in), the membership tile and
// the two list tiles. It lays its own sign-in, membership and list pages over itself,
// and takes the signed-in user again whenever one of them goes away. A member can
// delete the account from a notice dialog.
class UserCenter : public QWidget
{
    Q_OBJECT
public:
    using LoginPageFactory = std::function<QWidget *(Application *app, Binding<bool> show, QWidget *parent)>;
    using VipPageFactory = std::function<QWidget *(Binding<bool> show, QWidget *parent)>;

    UserCenter(Application *app, std::shared_ptr<const UserData> user, Binding<bool> showUser,
               QWidget *parent = nullptr);
    ~UserCenter() override;

    // The sign-in and membership pages the page lays over itself; stand-ins until set.
    static void setLoginPageFactory(LoginPageFactory factory);
    static void setVipPageFactory(VipPageFactory factory);

    enum class Layer
    {
        None,
        Login,
        Vip,
        Recent
    };

    // The membership tile's text for a user (absent: signed out).
    static QString membershipText(const UserData *user);

    // The page's steps, as its controls run them.
    void buyVip();
    void openRecent(const QString &type);
    void signIn();
    void logout();
    void syncUser();
    void openDialog();
    void dismissDialog();
    void zhuxiaoUser();

    // State.
    const std::shared_ptr<const UserData> &user() const { return m_user; }
    bool showVip() const { return m_showVip; }
    bool showRecent() const { return m_showRecent; }
    bool showLogin() const { return m_showLogin; }
    const QString &recentListType() const { return m_recentListType; }
    bool showZhuxiaoDialog() const { return m_showZhuxiaoDialog; }
    double sectionWidth() const { return m_builtForWidth / 5; } // a tile's width: a fifth of the window's
    double sectionHeight() const { return 1.2 * sectionWidth(); } // the row's height
    Layer layer() const { return m_layer; }
    QWidget *layerPage() const { return m_layerPage; }

    // Parts, for tests.
    NavBar *navBar() const { return m_navBar; }
    QWidget *tileRow() const { return m_row; }
    QWidget *profileCard() const { return m_profileCard; }
    QWidget *avatar() const { return m_avatar; } // the member's avatar or the visitor's icon
    QLabel *nameLabel() const { return m_name; }  // null for a visitor
    QLabel *idLabel() const { return m_id; }      // null for a visitor
    PlaintButton *signOutButton() const { return m_signOut; }
    PlaintButton *signInButton() const { return m_signIn; }
    PlaintButton *deleteButton() const { return m_delete; }
    PlaintButton *vipTile() const { return m_vipTile; } // null while the V flag is set
    QLabel *vipLabel() const { return m_vipLabel; }
    PlaintButton *collectTile() const { return m_collectTile; }
    PlaintButton *recentTile() const { return m_recentTile; }
    ZhuxiaoDialog *dialog() const { return m_dialog; }

signals:
    void userChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildRow();
    QWidget *buildProfileCard();
    PlaintButton *buildTile(QWidget *icon, QLabel *text);
    void setFlag(bool UserCenter::*flag, bool value);
    void refreshLayer();
    QWidget *buildLayer(Layer layer);
    void setShowZhuxiaoDialog(bool show);

    Application *m_app;
    std::shared_ptr<const UserData> m_user;
    Binding<bool> m_showUser;
    bool m_showVip = false;
    bool m_showRecent = false;
    QString m_recentListType;
    bool m_showLogin = false;
    bool m_showZhuxiaoDialog = false;
    double m_builtForWidth = 0; // the window width the row's sizes were taken at

    Layer m_layer = Layer::None;
    QPointer<QWidget> m_layerPage;

    NavBar *m_navBar = nullptr;
    QWidget *m_rowBox = nullptr;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
    QWidget *m_profileCard = nullptr;
    QWidget *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_id = nullptr;
    PlaintButton *m_signOut = nullptr;
    PlaintButton *m_signIn = nullptr;
    PlaintButton *m_delete = nullptr;
    PlaintButton *m_vipTile = nullptr;
    QLabel *m_vipLabel = nullptr;
    PlaintButton *m_collectTile = nullptr;
    PlaintButton *m_recentTile = nullptr;
    ZhuxiaoDialog *m_dialog = nullptr;
};
