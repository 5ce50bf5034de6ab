// The keypad icon is drawn for each size and pixel ratio asked for: the picture has exactly the
// pixels asked for and holds only the icon's own colours, which a smaller picture scaled up or
// an edge blended with the background would not.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QSet>

#include "input/KeypadIcon.h"

namespace {

// The size is in device-independent pixels; multiplied by the ratio it gives the pixels to be
// drawn.
struct IconCase {
    QSize size;
    qreal ratio;
    QIcon::Mode mode;
};

void PrintTo(const IconCase& c, std::ostream* out) {
    *out << c.size.width() << 'x' << c.size.height() << " @" << c.ratio
         << (c.mode == QIcon::Disabled ? " disabled" : " normal");
}

// Alpha is part of each entry, so a half-transparent edge pixel counts as a colour of its own.
QSet<QRgb> colourSet(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours;
}

class KeypadIconSizes : public ::testing::TestWithParam<IconCase> {};

TEST_P(KeypadIconSizes, DrawsEveryPixelInTheIconsOwnColours) {
    const IconCase& c = GetParam();
    const QPixmap pixmap = input::keypadIcon().pixmap(c.size, c.ratio, c.mode);
    // QSize rounds the product: 25 by 34 at 1.25 is 31.25 by 42.5 and becomes 31 by 43. Divided by
    // the ratio that is 24.8 by 34.4, which the next check rounds back to 25 by 34.
    EXPECT_EQ(pixmap.size(), c.size * c.ratio) << "drawn for the device pixels, not scaled";
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), c.size);

    const input::KeypadIconColours colours = input::keypadIconColours(c.mode);
    const QSet<QRgb> own{qRgba(0, 0, 0, 0), colours.face.rgba(), colours.outline.rgba(),
                         colours.clearKey.rgba()};
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QSet<QRgb> used = colourSet(image);
    // This also passes when one of the colours is missing, so outline and face are asked for
    // separately below.
    EXPECT_TRUE(own.contains(used)) << used.size() << " colours";
    EXPECT_TRUE(used.contains(colours.outline.rgba()));
    EXPECT_TRUE(used.contains(colours.face.rgba()));
    // The clear key sits at the bottom right.
    EXPECT_EQ(image.pixel(image.width() * 5 / 6, image.height() * 7 / 8), colours.clearKey.rgba());
    // One sixth across is the middle of the first column, in the clear key's row: pixel 4, 29 in a
    // picture of 25 by 34. It must show the plain face, so the green may not spread along the row.
    EXPECT_EQ(image.pixel(image.width() / 6, image.height() * 7 / 8), colours.face.rgba());
}

// The 16 by 16 case does not have the three to four shape of the key grid.
INSTANTIATE_TEST_SUITE_P(ButtonSizes, KeypadIconSizes,
                         ::testing::Values(IconCase{{25, 34}, 1.0, QIcon::Normal},
                                           IconCase{{25, 34}, 2.0, QIcon::Normal},
                                           IconCase{{25, 34}, 1.25, QIcon::Normal},
                                           IconCase{{25, 34}, 1.0, QIcon::Disabled},
                                           IconCase{{16, 16}, 1.0, QIcon::Normal},
                                           IconCase{{48, 64}, 1.5, QIcon::Normal},
                                           IconCase{{48, 64}, 3.0, QIcon::Disabled}));

// The face colour is not compared, so both modes may share it.
TEST(KeypadIcon, DisabledLooksDifferent) {
    const input::KeypadIconColours normal = input::keypadIconColours(QIcon::Normal);
    const input::KeypadIconColours disabled = input::keypadIconColours(QIcon::Disabled);
    EXPECT_NE(normal.outline, disabled.outline);
    EXPECT_NE(normal.clearKey, disabled.clearKey);
}

}  // namespace
