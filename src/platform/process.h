// What the process needs before a run, whoever started it and how.
#pragma once

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that the
// process was started without (a `>&-` in the shell), so that no file of
// the run takes their number and gets console text written into it; and
// lets a write past the file size limit (`ulimit -f`) fail with EFBIG
// instead of killing the process with SIGXFSZ.
void PrepareProcess();
