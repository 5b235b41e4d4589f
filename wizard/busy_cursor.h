// The wait cursor over the whole program while work that can take longer
// than a moment runs on the window's thread.
#ifndef TARVOSE_WIZARD_BUSY_CURSOR_H_
#define TARVOSE_WIZARD_BUSY_CURSOR_H_

#include <QGuiApplication>

namespace tarvo {

// Shows the wait cursor from its construction to its end, also when the
// work ends with an exception (the error box then shows the usual cursor).
// Ones inside others stack. Questions to the user come before it, so that
// no dialog shows under the wait cursor.
class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_BUSY_CURSOR_H_
