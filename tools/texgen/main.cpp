// texgen: draws the pictures of our own that the game ships.
//
//   texgen material NAME W H OUT.png [SEED]      wood, felt, linen or cork
//   texgen back WIDTH HEIGHT OUT.png             the patchwork back of a random puzzle
//   texgen title WIDTH HEIGHT OUT.png PHOTO...   the title picture, with pieces of the photos
//   texgen splash W H OUT.bmp TEXT PHOTO...     a start-up bitmap: the title design with TEXT
//                                                under the name, 8 bits with a 256-colour table
//   texgen fit W H FOLDER PICTURE...            each picture scaled to cover W x H and cut to it
//                                                about its centre, as FOLDER/<name>.jpg
//   texgen ui FOLDER                             cursors, icon, busy window, box-top cursors
//   texgen about FOLDER [PHOTO]                  the about window's two animations, frame by frame

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <cstdio>

#include "About.h"
#include "Materials.h"
#include "Quilt.h"
#include "Ui.h"

namespace {

using namespace texgen;

int Usage()
{
    std::fputs("usage: texgen material NAME W H OUT.png [SEED] | back W H OUT.png | title W H OUT.png PHOTO... |\n"
               "              splash W H OUT.bmp TEXT PHOTO... | fit W H FOLDER PICTURE... | ui FOLDER |\n"
               "              about FOLDER TITLE.png\n",
               stderr);
    return 2;
}

bool Size(const QString& w, const QString& h, int& width, int& height)
{
    bool okW = false, okH = false;
    width = w.toInt(&okW);
    height = h.toInt(&okH);
    return okW && okH && width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

int Save(const QImage& image, const QString& path)
{
    if (image.isNull()) {
        std::fprintf(stderr, "texgen: nothing to write for %s\n", qPrintable(path));
        return 1;
    }
    if (!image.save(path, nullptr, path.endsWith(".jpg") ? 95 : -1)) {
        std::fprintf(stderr, "texgen: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

int SaveAll(const QList<NamedImage>& images, const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "texgen: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    int rc = 0;
    for (const NamedImage& item : images)
        rc |= Save(item.image, folder + "/" + item.name);
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    // Text needs a GUI application, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);
    int width = 0, height = 0;
    if ((args.size() == 5 || args.size() == 6) && args[0] == "material" && Size(args[2], args[3], width, height)) {
        if (!MaterialNames().contains(args[1])) {
            std::fprintf(stderr, "texgen: no material named %s (%s)\n", qPrintable(args[1]),
                         qPrintable(MaterialNames().join(", ")));
            return 1;
        }
        return Save(MakeMaterial(args[1], width, height, args.size() == 6 ? args[5].toUInt() : 1), args[4]);
    }
    if (args.size() == 4 && args[0] == "back" && Size(args[1], args[2], width, height))
        return Save(QuiltBack(width, height), args[3]);
    if (args.size() >= 4 && args[0] == "title" && Size(args[1], args[2], width, height))
        return Save(TitlePicture(width, height, args.mid(4)), args[3]);
    if (args.size() >= 5 && args[0] == "splash" && Size(args[1], args[2], width, height))
        return Save(ToPalette256(TitlePicture(width, height, args.mid(5), args[4])), args[3]);
    if (args.size() >= 5 && args[0] == "fit" && Size(args[1], args[2], width, height)) {
        if (!QDir().mkpath(args[3]))
            return Save({}, args[3]);
        int rc = 0;
        for (const QString& in : args.mid(4)) {
            const QImage image(in);
            const QString out = args[3] + "/" + QFileInfo(in).completeBaseName() + ".jpg";
            rc |= image.isNull() ? Save({}, out) : Save(CoverAndCrop(image, width, height), out);
        }
        return rc;
    }
    if (args.size() == 2 && args[0] == "ui")
        return SaveAll(UiPictures(), args[1]);
    if (args.size() == 3 && args[0] == "about") {
        const QImage title(args[2]);
        if (title.isNull()) {
            std::fprintf(stderr, "texgen: cannot read %s\n", qPrintable(args[2]));
            return 1;
        }
        return SaveAll(AboutFrames(title), args[1]);
    }
    return Usage();
}
