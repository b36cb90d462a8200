#include "platform/i18n/BiDi.h"

#include <QGuiApplication>

bool IsApplicationRightToLeft()
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

void SetApplicationRightToLeft(bool rightToLeft)
{
    QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}
