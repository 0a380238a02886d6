#include <QApplication>

#include "gui/app/mainform.h"
#include "gui/preview/previewscheme.h"

int main(int argc, char **argv)
{
    vemora::RegisterPreviewScheme(); // the browser engine takes schemes before the application
    QApplication app(argc, argv);
    return vemora::RunEditor(app);
}
