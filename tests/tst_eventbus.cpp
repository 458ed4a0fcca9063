// The event bus: registrations per target and name.
#include "app/EventBus.h"

#include <QSizeF>
#include <QTest>

// Tests the static EventBus, where handlers are registered per EventTarget and event name, and
// post reaches every live registration under that name.
class TestEventBus : public QObject
{
    Q_OBJECT
private slots:
    // Both handlers under one name are kept and each runs once per post, so calls reaches 2;
    // unregistering that name drops both together.
    void twiceRegisteredNameRunsTwiceAndUnregistersAtOnce()
    {
        EventTarget target;
        int calls = 0;
        EventBus::on(&target, "show_page", [&](const QVariant &) { ++calls; });
        EventBus::on(&target, "show_page", [&](const QVariant &) { ++calls; });
        EventBus::post("show_page", QStringLiteral("login"));
        QCOMPARE(calls, 2);
        EventBus::unregister(&target, "show_page");
        EventBus::post("show_page", QStringLiteral("login"));
        QCOMPARE(calls, 2);
        QVERIFY(EventBus::knows(&target)); // an emptied list stays
        QVERIFY(EventBus::registrations(&target).isEmpty());
    }

    void otherNamesSurviveUnregister()
    {
        EventTarget target;
        QVariant size;
        int pages = 0;
        EventBus::on(&target, "show_page", [&](const QVariant &) { ++pages; });
        EventBus::on(&target, "window_size_changed", [&](const QVariant &v) { size = v; });
        EventBus::unregister(&target, "show_page");
        // Posted after show_page was unregistered, so only the size handler should fire and the
        // remaining registration list should hold exactly one entry.
        EventBus::post("window_size_changed", QSizeF(1280, 720));
        EventBus::post("show_page", QStringLiteral("vip"));
        QCOMPARE(size.toSizeF(), QSizeF(1280, 720));
        QCOMPARE(pages, 0);
        QCOMPARE(EventBus::registrations(&target).size(), 1);
        QCOMPARE(EventBus::registrations(&target).first().name, QStringLiteral("window_size_changed"));
    }

    void targetsAreIndependent()
    {
        EventTarget a;
        EventTarget b;
        QStringList got;
        EventBus::on(&a, "show_page", [&](const QVariant &v) { got << "a:" + v.toString(); });
        EventBus::on(&b, "show_page", [&](const QVariant &v) { got << "b:" + v.toString(); });
        // Both targets receive the post; delivery order is not checked, so the assertion uses
        // contains rather than comparing the list.
        EventBus::post("show_page", QStringLiteral("vip"));
        QCOMPARE(got.size(), 2);
        QVERIFY(got.contains("a:vip") && got.contains("b:vip"));
        EventBus::unregister(&a, "show_page");
        got.clear();
        // Only b is still registered, so exactly one entry comes back.
        EventBus::post("show_page", QStringLiteral("login"));
        QCOMPARE(got, QStringList{"b:login"});
    }

    void postWithoutSenderAndUnknownTargets()
    {
        EventTarget target;
        bool called = false;
        QVariant value = 1;
        EventBus::on(&target, "show_page", [&](const QVariant &v) {
            called = true;
            value = v;
        });
        // Posting with no payload hands handlers an invalid QVariant; value starts as 1 so that
        // the isValid check proves the handler overwrote it.
        EventBus::post("show_page");
        QVERIFY(called);
        QVERIFY(!value.isValid());
        EventBus::post("nobody_listens", 3); // does nothing

        EventTarget stranger;
        EventBus::unregister(&stranger, "show_page"); // never registered: nothing happens
        QVERIFY(!EventBus::knows(&stranger));
        // An unknown name on a known target removes nothing, leaving the one show_page
        // registration.
        EventBus::unregister(&target, "other_name");
        QCOMPARE(EventBus::registrations(&target).size(), 1);
    }

    void registrationsDieWithTheirTarget()
    {
        int calls = 0;
        {
            EventTarget target;
            EventBus::on(&target, "show_page", [&](const QVariant &) { ++calls; });
        }
        // The target was destroyed at the end of the block above, so its handler must not run.
        EventBus::post("show_page", QStringLiteral("login"));
        QCOMPARE(calls, 0);

        // Nothing of a gone target stays on the bus, however many come and go.
        QList<quintptr> gone;
        for (int i = 0; i < 3; ++i) {
            auto *target = new EventTarget;
            EventBus::on(target, "window_size_changed", [&](const QVariant &) { ++calls; });
            EventBus::on(target, "show_page", [&](const QVariant &) { ++calls; });
            QVERIFY(EventBus::knows(target));
            // Addresses are kept as integers and only cast back to ask knows, never to dereference
            // the deleted targets.
            gone << quintptr(target);
            delete target;
        }
        for (quintptr address : gone)
            QVERIFY(!EventBus::knows(reinterpret_cast<const EventTarget *>(address)));
        // Every handler belonged to a deleted target, so calls stays 0.
        EventBus::post("window_size_changed");
        QCOMPARE(calls, 0);
    }
};

QTEST_GUILESS_MAIN(TestEventBus)
#include "tst_eventbus.moc"
