#pragma once

// A backup of the server's books is a file of the local kind beside the backup of the file.

#include "platform/store/store.h"

namespace qnvex {

/// Our tables on the server with their rows, each in its stored order, to a new file: the books, the settings strings
/// and the activity logs. The server's logins and rights, and whatever else it holds, are not ours to copy.
void copyServer(Store& server, const QString& path);
/// Puts the rows of such a copy in the place of those on the server, in one transaction: when this throws, the server
/// is as it was. A table of ours that the copy lacks is emptied, as it was when the copy was made.
void putServerBack(Store& server, const QString& path);

} // namespace qnvex
