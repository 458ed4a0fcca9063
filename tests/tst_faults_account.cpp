// The account page against a service that fails the account deletion in every way a
// service can: the account is deleted only on the service's plain yes, the page keeps
// answering and stays usable, and a refusal signs out only the session that asked.
#include "Catalogue.h"
#include "account/UserCenter.h"
#include "account/ZhuxiaoDialog.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "models/UserModels.h"
#include "net/ToModel.h"
#include "support/AccountScreens.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "support/TestSupport.h"
#include "support/ServicePaths.h"
#include "widgets/PlaintButton.h"

#include <QJsonDocument>
#include <QLabel>
#include <QTest>

using TestSupport::FaultCase;
using TestSupport::inWindow;

using TestSupport::signInAs;

namespace {

using namespace TestSupport::AccountPaths;

const QString kFailed = QStringLiteral("zhuxiaoUser 请求失败!");

// The card's name, as drawn on the page.
bool nameShown(const UserCenter &page, const QString &name)
{
    return page.nameLabel() && page.nameLabel()->isVisible() && page.nameLabel()->text() == name &&
           page.rect().contains(inWindow(page.nameLabel()));
}

} // namespace

class TestFaultsAccount : public QObject, protected TestSupport::UserCenterCase
{
    Q_OBJECT
    // Opens the deletion dialog from the card and confirms it.
    static bool confirmDeletion(UserCenter &page)
    {
        if (!page.deleteButton())
            return false;
        QTest::mouseClick(page.deleteButton(), Qt::LeftButton);
        if (!page.dialog() || !page.dialog()->isVisible())
            return false;
        page.dialog()->confirmButton()->click();
        return !page.showZhuxiaoDialog(); // closed before the request goes
    }

private slots:
    void init() { setUpCase(); }
    void cleanup()
    {
        tearDownCase();
        Application::signOut();
    }

    void deletionFails_data() { FaultCase::addRows({{QStringLiteral("delete"), kDeletePath}}); }
    void deletionFails()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        signInAs(Catalogue::memberUser());
        const QString token = Consts::token;
        const QString name = Catalogue::memberUser().value("name").toString();
        UserCenter *page = makePage();
        QVERIFY(page);
        QVERIFY(nameShown(*page, name));
        {
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            QVERIFY(confirmDeletion(*page));
            QTRY_VERIFY_WITH_TIMEOUT(c.log().contains(kFailed) || !m_showUser, FaultCase::settleMs());
            const QString problems = c.problems(); // it asks the service, so only once
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            // Only "code" is read: wrongly typed data leaves the usual answer.
            if (c.endsInReply() || fault == DevServer::Fault::WrongTypes) {
                QVERIFY(!m_showUser);
                QVERIFY(!Consts::currentUser);
                QVERIFY(Consts::token.isEmpty());
                QVERIFY(!m_server->user(token));
                return;
            }
            // Not deleted as far as the client knows: the page stays open on the same
            // card, the dialog gone. A cut-off or dripped answer was sent after the
            // service had acted.
            QVERIFY(m_showUser);
            QVERIFY(!page->showZhuxiaoDialog());
            QVERIFY(!page->dialog());
            QVERIFY(nameShown(*page, name));
            const bool deletedThere = fault == DevServer::Fault::Truncated || fault == DevServer::Fault::DripBody;
            QCOMPARE(m_server->user(token).has_value(), !deletedThere);
            if (deletedThere) {
                // The next request with that token is refused, which signs the session out.
                m_server->clearFaults();
                QVERIFY(confirmDeletion(*page));
                QTRY_VERIFY_WITH_TIMEOUT(!Consts::currentUser, FaultCase::settleMs());
                QVERIFY(Consts::token.isEmpty());
                return;
            }
            if (fault == DevServer::Fault::Unauthorized) {
                // The service refused the session that asked: it is signed out.
                QVERIFY(!Consts::currentUser);
                QVERIFY(Consts::token.isEmpty());
            } else {
                QCOMPARE(Consts::token, token);
            }
        }
        // The service answers again: the deletion goes through.
        if (!Consts::currentUser)
            signInAs(Catalogue::memberUser());
        QVERIFY(confirmDeletion(*page));
        QTRY_VERIFY_WITH_TIMEOUT(!m_showUser, FaultCase::settleMs());
        QVERIFY(!Consts::currentUser);
        QVERIFY(!m_server->user(token));
    }

    // A refusal of a deletion sent for one user that arrives after another signed in
    // leaves the new session signed in.
    void lateRefusalKeepsTheNewSession()
    {
        signInAs(Catalogue::memberUser());
        UserCenter *page = makePage();
        QVERIFY(page);
        m_server->script(kDeletePath, DevServer::Answer{401, R"({"code":401,"msg":"no","data":null,"isJiami":0})",
                                                        "application/json; charset=utf-8", 800});
        LogCapture log;
        QVERIFY(confirmDeletion(*page));
        QTRY_COMPARE(m_server->requestsTo(kDeletePath).size(), 1);
        signInAs(Catalogue::guestUser());
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(kFailed), FaultCase::settleMs());
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
        QVERIFY(m_showUser);
    }
};

QTEST_MAIN(TestFaultsAccount)
#include "tst_faults_account.moc"
