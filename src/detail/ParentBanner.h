#pragma once

#include "models/DetailModels.h"

#include <QString>
#include <QWidget>

class DetailSectionHeader;
class FittedImage;
class PlaintButton;

// The collection a title belongs to: the header row "توپلام", then the collection's
// banner across the width, with rounded corners, as a button that opens the collection.
class ParentBanner : public QWidget
{
    Q_OBJECT
public:
    explicit ParentBanner(QWidget *parent = nullptr);

    void setItem(const ParentItem &item);

    static constexpr int kSpacing = 10;
    static constexpr qreal kCornerRadius = 16;
    // Banners are wide; this holds their place until the picture says otherwise.
    static constexpr qreal kFirstAspect = 4;

    DetailSectionHeader *header() const { return m_header; }
    PlaintButton *button() const { return m_button; }
    FittedImage *banner() const { return m_banner; } // null before an item

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void openParent(qint64 id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showBanner();
    void placeChildren();
    int bannerHeight(int width) const;

    ParentItem m_item;
    bool m_hasItem = false;
    QString m_url;
    DetailSectionHeader *m_header = nullptr;
    PlaintButton *m_button = nullptr;
    FittedImage *m_banner = nullptr;
};
