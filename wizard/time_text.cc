#include "wizard/time_text.h"

#include <QLocale>
#include <QString>

namespace tarvo {

std::string LongTimeText(const QTime& time) {
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  // The long format may end with the zone ("t"), which the log leaves out.
  format.remove(QLatin1Char('t'));
  return QLocale::system().toString(time, format.trimmed()).toStdString();
}

}  // namespace tarvo
