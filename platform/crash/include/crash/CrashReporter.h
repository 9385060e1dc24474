// The crash reporter: when a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL)
// arrives or std::terminate is called, it writes a text report into the directory given
// to Enable, then lets the process die of the same cause (the default action of the
// signal, or abort after terminate), so that exit statuses and core dumps stay as they
// were.
//
// A report is "crash-YYYYMMDD-HHMMSS-PID.txt" (UTC) and holds the application
// identifier, the reason (the signal and, for memory faults, the address; for terminate
// the active exception's type and message when there is one), the time, the process id
// and a backtrace of the crashing thread, one frame per line.
//
// Only one report is written per process: a second thread crashing meanwhile waits for
// the first report, and a crash inside the reporter itself goes straight to the default
// action.
#pragma once

#include <string>
#include <string_view>

namespace crash {

// Installs the handlers (once; a later call only replaces the identifier and the
// directory). The directory is created when it is missing. Returns false, installing
// nothing, when appId is empty or the directory cannot be created or is too long.
// Call it on the main thread: a stack overflow can only be reported on the thread whose
// alternate signal stack Enable set up.
bool Enable(std::string_view appId, const std::string& directory);

bool IsEnabled();

}  // namespace crash
