// Requests from the system to end the program: SIGTERM (the session or the
// system shuts down, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP (the
// terminal closed). The wizard answers them as if the user pressed Quit,
// so that its settings are written.
#ifndef TARVOSE_PLATFORM_STOP_REQUEST_H_
#define TARVOSE_PLATFORM_STOP_REQUEST_H_

namespace tarvo {

// Starts catching the three signals, once per process, and returns a file
// descriptor that is readable while a signal that came is not cleared. A
// signal that comes before the caller watches the descriptor is kept for
// it. -1 when catching is not possible.
int CatchStopRequests();

// Clears the signals that came, so that the next one is seen anew.
void ClearStopRequests();

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_STOP_REQUEST_H_
