// The process's time zone, settled once at start.
//
// Where TZ is unset the C library takes the zone from /etc/localtime and,
// on glibc, checks that file again at every conversion of a local time
// (each mktime): the zip reader converts the date of every entry of an
// archive's directory, which made an index of a game's archives several
// times slower than the work itself.
#ifndef TARVOSE_PLATFORM_TIME_ZONE_H_
#define TARVOSE_PLATFORM_TIME_ZONE_H_

namespace tarvo {

// Where TZ is unset, sets it to the zone the system gives (":/etc/localtime"
// on POSIX: the same zone, read once); a TZ already set is left as it is.
// Call it at the start of main, before any thread is started: it changes
// the environment. Nothing on Windows, whose C library reads no file.
void SettleTimeZone();

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_TIME_ZONE_H_
