/*
 * Compiles only where the Qt Widgets headers can be found.
 */
#include <QtWidgets/QWidget>

int Model()
{
    return 1;
}
