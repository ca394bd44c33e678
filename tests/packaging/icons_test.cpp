// The desktop's icons are the window icon's pictures: each PNG size and the
// scalable SVG show one of them with every pixel a square of whole pixels.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QString>

namespace {

const QString icons = QStringLiteral(MORVANE_ICONS_DIR);
const QString pictures = QStringLiteral(MORVANE_PICTURES_DIR);

// The colour of a pixel, every fully transparent one the same.
QRgb pixel(const QImage& image, int x, int y) {
    // Folds every fully transparent pixel to 0, so that transparent pixels whose colour channels
    // differ still compare equal; any pixel with some opacity keeps its full ARGB value.
    const QRgb colour = image.pixel(x, y);
    return qAlpha(colour) == 0 ? 0 : colour;
}

// Where `image` differs from `picture` scaled by `factor`, or empty.
QString difference(const QImage& image, const QImage& picture, int factor) {
    // Checking the size first also keeps the lookups below inside `picture`: a 48-pixel PNG must
    // be exactly 48 by 48 against a 16-pixel picture at factor 3.
    if (image.size() != picture.size() * factor) return QStringLiteral("size differs");
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Integer division maps each image pixel to its source pixel: at factor 3, columns 0
            // to 2 all read column 0 and 3 to 5 read column 1; the first mismatch in row order is
            // reported.
            if (pixel(image, x, y) != pixel(picture, x / factor, y / factor)) {
                return QStringLiteral("pixel %1,%2 differs").arg(x).arg(y);
            }
        }
    }
    return {};
}

// `factor` is `size` divided by the picture's width: 48 is the 16-pixel picture times 3, and 256
// is the 32-pixel picture times 8.
struct IconSize {
    int size;
    const char* picture;
    int factor;
};

class PngIcon : public ::testing::TestWithParam<IconSize> {};

TEST_P(PngIcon, IsThePictureWithEachPixelScaled) {
    const IconSize& icon = GetParam();
    const QString path = QStringLiteral("%1/%2x%2/morvane.png").arg(icons).arg(icon.size);
    const QImage png(path);
    ASSERT_FALSE(png.isNull()) << path.toStdString();
    EXPECT_TRUE(png.hasAlphaChannel());
    const QImage picture(pictures + QLatin1Char('/') + QLatin1String(icon.picture));
    ASSERT_FALSE(picture.isNull()) << icon.picture;
    // Both sides are converted to ARGB32 so that `pixel` returns comparable values whatever format
    // the PNG or XPM loaded in.
    EXPECT_EQ(difference(png.convertToFormat(QImage::Format_ARGB32),
                         picture.convertToFormat(QImage::Format_ARGB32), icon.factor)
                  .toStdString(),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PngIcon,
    ::testing::Values(IconSize{16, "icon-16x16-16.xpm", 1}, IconSize{32, "icon-32x32-16.xpm", 1},
                      IconSize{48, "icon-16x16-16.xpm", 3}, IconSize{64, "icon-32x32-16.xpm", 2},
                      IconSize{128, "icon-32x32-16.xpm", 4}, IconSize{256, "icon-32x32-16.xpm", 8}),
    [](const ::testing::TestParamInfo<IconSize>& info) { return std::to_string(info.param.size); });

// The SVG's squares, painted on a 32-pixel image, are the 32-pixel picture.
TEST(SvgIcon, DrawsThe32PixelPicture) {
    QFile file(icons + QStringLiteral("/scalable/morvane.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 32 32\"")));
    QImage drawn(32, 32, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    // Only `rect` elements written with exactly these attributes in this order and a lowercase
    // six-digit fill are matched; any other element is skipped and simply paints nothing.
    static const QRegularExpression rect(QString::fromLatin1(
        R"svg(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="(#[0-9a-f]{6})"/>)svg"));
    int squares = 0;
    for (const QRegularExpressionMatch& m : rect.globalMatch(svg)) {
        const QColor colour(m.captured(5));
        for (int y = m.captured(2).toInt(); y < m.captured(2).toInt() + m.captured(4).toInt();
             ++y) {
            for (int x = m.captured(1).toInt(); x < m.captured(1).toInt() + m.captured(3).toInt();
                 ++x) {
                // Stops the test at a square outside the 32 by 32 image, before `setPixel` is
                // called with that position.
                ASSERT_TRUE(drawn.rect().contains(x, y));
                drawn.setPixel(x, y, colour.rgb());
                // Counts painted pixels, not rectangles; a later overlapping rectangle overwrites
                // an earlier one, and pixels no rectangle covers stay transparent.
                ++squares;
            }
        }
    }
    EXPECT_GT(squares, 0);
    const QImage picture(pictures + QStringLiteral("/icon-32x32-16.xpm"));
    EXPECT_EQ(difference(drawn, picture.convertToFormat(QImage::Format_ARGB32), 1).toStdString(),
              "");
}

}  // namespace
