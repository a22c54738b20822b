// The PNG icons drawn from the SVG at build time: each size is there and shows the picture
// (the rounded blue square with the white dish and the orange play mark), not an empty canvas.
#include <QColor>
#include <QImage>
#include <QTest>

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void rendersAtSize_data();
    void rendersAtSize();
};

void TestIcons::rendersAtSize_data()
{
    QTest::addColumn<int>("size");
    for (const QString &size : QStringLiteral(KESTROVA_ICON_SIZES).split(QLatin1Char(',')))
        QTest::newRow(qPrintable(size)) << size.toInt();
}

void TestIcons::rendersAtSize()
{
    QFETCH(int, size);
    const QString file =
        QStringLiteral(KESTROVA_ICON_DIR "/%1x%1/kestrova.png").arg(size);
    QImage image(file);
    QVERIFY2(!image.isNull(), qPrintable(file));
    QCOMPARE(image.size(), QSize(size, size));
    image = image.convertToFormat(QImage::Format_ARGB32);

    // Corners outside the rounded square stay clear.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);

    int opaque = 0, blue = 0, white = 0, orange = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() < 255)
                continue;
            ++opaque;
            if (c.blue() > 110 && c.red() < 80)
                ++blue;
            else if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++white;
            else if (c.red() > 200 && c.green() > 120 && c.green() < 200 && c.blue() < 110)
                ++orange;
        }
    }
    const int area = size * size;
    QVERIFY2(opaque > area * 6 / 10, qPrintable(QString::number(opaque)));
    QVERIFY2(blue > area * 3 / 10, qPrintable(QString::number(blue)));
    QVERIFY2(white > 0 && white < area / 4, qPrintable(QString::number(white)));
    QVERIFY2(orange > 0 && orange < area / 10, qPrintable(QString::number(orange)));
}

QTEST_GUILESS_MAIN(TestIcons)
#include "test_icons.moc"
