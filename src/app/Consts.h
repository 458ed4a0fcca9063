#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>

class QObject;
struct UserData;

// Process-wide state, read by every screen and touched only on the GUI thread.
class Consts
{
public:
    Consts() = delete;

    static inline QString token;                               // empty when signed out
    static inline std::shared_ptr<const UserData> currentUser; // absent when signed out
    static inline QJsonObject config;                          // the last server configuration
    static inline QJsonObject LABELS;                          // label key -> {"src", "src_zh"}
    static inline bool V = false;
    static inline double screenWidth = 1280; // the window's content size: the screen's at
    static inline double screenHeight = 800; // start, the window's from launch and resizes
    static inline const QString lang = QStringLiteral("ug");
    static inline QString appVersion = QStringLiteral("0");
    static inline bool pageShowing = false; // a page that keeps its images is on screen

    // What such a page (the player, the sign-in page) calls as it comes on screen and as it
    // leaves it. pageShowing holds while any of them is on screen: one still sliding out
    // does not clear it for the one that opened meanwhile.
    static void setPageShowing(const QObject *page, bool showing);

    // Fetches the signed-in user's record again and keeps it (token, record, stores), then
    // runs done, whatever the outcome; neither runs once context is gone. Waits for the
    // token restored at start-up. A reply that comes after the user signed out or in as
    // someone else (the token changed since the request) is dropped.
    static void refreshUserInfo(QObject *context, std::function<void()> done = {});

    // Absolute address of a path: media paths ("/movie/", "/tv/", "/jiemu/", "/anime/",
    // "/actor/", "/cdn/") on the static host, anything else on the API host.
    static QString fullUrl(const QString &path);
    // The badge image path of a row label from LABELS, by language; empty while V is set.
    static QString getLabel(const QString &key);

    // Asks for the decoded-image memory to be emptied once the process has grown large
    // (at least 300 MB resident): one purge 1.5 s later, never two pending, nothing
    // while pageShowing.
    static void clearImageMemory();
    static double memoryFootprintMB();

    // Back to the values a fresh process starts with (tests).
    static void reset();
};
