// Every picture the program names is in ProgramImages: the file names the
// sources write out, the prefixes that take the icon style's letter ("118_"
// gives 118_N.png ... 118_V.png), and the names the code builds from numbers
// (module rights, sensors, forecast codes).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

namespace {

const QStringList kStyleLetters{QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("O"), QStringLiteral("G"),
                                QStringLiteral("V")};

QString root() { return QStringLiteral(ORV_SOURCE_DIR); }

// "IconeProgramma/118_N.png" and the bare "118_N.png" of every picture.
QSet<QString> programPictures(QSet<QString>& bare) {
    QSet<QString> out;
    const QDir base(QDir(root()).filePath(QStringLiteral("ProgramImages")));
    QDirIterator it(base.path(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(base.relativeFilePath(path));
        bare.insert(QFileInfo(path).fileName());
    }
    return out;
}

// The text of every source file of the program.
QStringList sourceTexts() {
    QStringList out;
    QDirIterator it(QDir(root()).filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            out << QString::fromUtf8(f.readAll());
    }
    return out;
}

} // namespace

TEST(ProgramPictures, EveryPictureTheSourcesNameExists) {
    QSet<QString> bare;
    const QSet<QString> pictures = programPictures(bare);
    ASSERT_FALSE(pictures.isEmpty());
    // Endings the code puts after a number or a style letter: the names they
    // make are in the table below.
    const QSet<QString> endings{QStringLiteral("_G.png"), QStringLiteral("_OFF.png"), QStringLiteral("Play.png"),
                                QStringLiteral("Play_SEL.png")};
    const QRegularExpression wholeName(QStringLiteral("\"([A-Za-z0-9_]+\\.png)\""));
    const QRegularExpression styled(QStringLiteral("[\"/]([0-9]{3}|Stampa|EXC|SelMulti|img[0-9])_\""));
    QSet<QString> named, styledPrefixes;
    for (const QString& text : sourceTexts()) {
        for (auto m = wholeName.globalMatch(text); m.hasNext();)
            named.insert(m.next().captured(1));
        for (auto m = styled.globalMatch(text); m.hasNext();)
            styledPrefixes.insert(m.next().captured(1));
    }
    ASSERT_TRUE(styledPrefixes.contains(QStringLiteral("118")));
    for (const QString& n : std::as_const(named)) {
        if (endings.contains(n))
            continue;
        EXPECT_TRUE(bare.contains(n)) << "no picture " << n.toStdString();
    }
    auto icon = [&](const QString& name) {
        EXPECT_TRUE(pictures.contains(QStringLiteral("IconeProgramma/") + name)) << "no picture " << name.toStdString();
    };
    for (const QString& prefix : std::as_const(styledPrefixes))
        for (const QString& l : kStyleLetters)
            icon(prefix + QLatin1Char('_') + l + QStringLiteral(".png"));

    // Built from numbers: the main menu's tiles and the module rights (on in
    // yellow, off in grey), the slideshow's play button in every style.
    for (int module = 100; module <= 112; ++module) {
        for (const QString& l : kStyleLetters)
            icon(QStringLiteral("%1_%2.png").arg(module).arg(l));
        icon(QStringLiteral("%1_OFF.png").arg(module));
    }
    for (const QString& l : kStyleLetters) {
        icon(l + QStringLiteral("Play.png"));
        icon(l + QStringLiteral("Play_SEL.png"));
    }
    // The devices' sensors, present and missing; the forecast's weather codes.
    for (int sensor = 101; sensor <= 108; ++sensor) {
        EXPECT_TRUE(pictures.contains(QStringLiteral("Hardware/%1.png").arg(sensor))) << sensor;
        EXPECT_TRUE(pictures.contains(QStringLiteral("Hardware/%1_OFF.png").arg(sensor))) << sensor;
    }
    for (int code = 0; code <= 47; ++code)
        EXPECT_TRUE(pictures.contains(QStringLiteral("IconeMeteo/%1.png").arg(code, 2, 10, QLatin1Char('0')))) << code;
}

} } // namespace ORV_FILE_NS
