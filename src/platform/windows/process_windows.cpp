// What a Windows process needs before a run: nothing. Its files are
// handles of their own, never the numbers of the standard handles, so a
// missing standard handle cannot lead console text into a file (writes to
// it fail and are dropped); and Windows knows no file size limit signal.
#include "platform/process.h"

void PrepareProcess()
{
}
