#include "ui/shell/Numbers.h"

#include <QCoreApplication>
#include <QLocale>

namespace sorimo {

QString percentText(double percent, int decimals) {
    //: A percentage: the number, then the sign as the language writes it (a narrow space before it where usual).
    return QCoreApplication::translate("Numbers", "%1 %").arg(QLocale().toString(percent, 'f', decimals));
}

}  // namespace sorimo
