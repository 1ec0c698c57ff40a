// Prints the MIME types of the pictures Qt reads on this machine, one a line:
// what the menu entry may offer to open.
#include <QGuiApplication>
#include <QImageReader>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
        std::printf("%s\n", type.constData());
    return 0;
}
