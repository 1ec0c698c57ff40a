// mcotool: builds, lists and exports picture libraries. See README.md.
#include "McoTool.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return qm::mcotool::Main(QCoreApplication::arguments().mid(1), out, err);
}
