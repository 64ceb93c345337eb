// What the process needs before a run, whoever started it and how, and how
// it ends when a signal asks it to.
#pragma once

#include <cstdint>

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that the
// process was started without (a `>&-` in the shell), so that no file of
// the run takes their number and gets console text written into it; lets a
// write past the file size limit (`ulimit -f`) fail with EFBIG instead of
// killing the process with SIGXFSZ; and installs the handlers of the
// signals that end a run (below).
void PrepareProcess();

// Signals that end a run before its end: SIGINT (Ctrl-C), SIGTERM and
// SIGHUP; on Windows Ctrl-C, Ctrl-Break and a closed console window. Their
// handler only records the signal and wakes a key wait. The run looks at
// the record at its checkpoints and ends there the way every failed run
// ends (its temporary files and working copy deleted, the terminal given
// back); the process then dies of the same signal, so that the shell sees
// the usual status (128 + n). A second signal during that cleanup is
// recorded and changes nothing. A signal that the user's shell set to be
// ignored (nohup, a background job) stays ignored.
//
// Records a signal, the first one only; async-signal-safe. Tests call it to
// interrupt a run at a point of their choosing.
void RecordInterrupt(int signal);
// The signal recorded, 0 when none.
int InterruptSignal();
// Forgets the signal recorded (tests that run many conversions in one
// process).
void ClearInterrupt();
// What a wait for a key also waits on, so that it ends once a signal is
// recorded: a descriptor that becomes readable, or on Windows an event
// handle that becomes signalled; -1 when there is none.
intptr_t InterruptWaitable();
// Ends the process by that signal, with the system's own action for it,
// once the run has cleaned up.
[[noreturn]] void DieOfSignal(int signal);
