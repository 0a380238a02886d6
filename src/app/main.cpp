#include <QApplication>

#include "gui/app/mainform.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return vemora::RunEditor(app);
}
