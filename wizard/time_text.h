// The time of day as the log lines show it, in the system's time format.
#ifndef TARVOSE_WIZARD_TIME_TEXT_H_
#define TARVOSE_WIZARD_TIME_TEXT_H_

#include <QTime>
#include <string>

namespace tarvo {

// `time` in the system locale's long time format, without a time zone.
std::string LongTimeText(const QTime& time = QTime::currentTime());

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_TIME_TEXT_H_
