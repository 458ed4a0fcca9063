#pragma once

#include "models/HomeModels.h"
#include "pages/TileTap.h"

#include <QScrollArea>
#include <QSizeF>

// A scrolling line of round studio avatars.
class ViewType14 : public QScrollArea
{
    Q_OBJECT
public:
    ViewType14(const HomeItem &row, const QSizeF &feedSize, OpenStudioDetail openStudioDetail,
               QWidget *parent = nullptr);

    static constexpr int kAvatarSide = 220; // also the width asked of the image server
    static QString avatarUrl(const ChildItem &tile);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    HomeItem m_tab;
    QList<ChildItem> m_data;
    OpenStudioDetail m_openStudioDetail;
    QSizeF m_size;
};
