#pragma once

#include <QtGlobal>

namespace netbench {

// CPU time the process has used so far, all its threads together, in nanoseconds (from the
// scheduler's own accounting, finer than the tick counts of /proc/PID/stat); -1 when the
// process is gone.
qint64 processCpuNs(qint64 pid);

// Resident set size in bytes; -1 when the process is gone.
qint64 processRssBytes(qint64 pid);

}  // namespace netbench
