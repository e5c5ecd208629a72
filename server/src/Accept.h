#pragma once

namespace zoltserver {

// The next connection on a listening socket (close-on-exec). Rides out what
// ends only that connection or lasts only a while (no descriptor, memory or
// buffer left: it waits briefly and tries again, the connection staying
// queued); -1 only when the listening socket itself is gone.
int acceptConnection(int listenFd);

} // namespace zoltserver
