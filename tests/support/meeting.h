#pragma once

// A point that forked processes of a test reach, where each waits until the test has heard all of them there.

#include <unistd.h>

#include <stdexcept>

namespace qnvex {

/// Made before the processes are forked. Nobody waits for a clock: a process that ends before it gets there ends the
/// test's wait as well, once the others have ended too.
class Meeting {
public:
    explicit Meeting(int expected) : expected_(expected) {
        if (pipe(arrivals_) != 0 || pipe(release_) != 0)
            throw std::runtime_error("no pipe");
    }

    /// In a process, before it reaches the point: lets go of the test's ends.
    void join() const {
        close(arrivals_[0]);
        close(release_[1]);
    }
    /// In a process: says that it is here, and waits.
    void reach() const {
        (void)!write(arrivals_[1], "!", 1);
        char go;
        (void)!read(release_[0], &go, 1);
    }
    /// In the test, once every process is forked: waits for each of them, and lets them all go on. Gives how many came.
    int gather() {
        close(arrivals_[1]);
        close(release_[0]);
        int came = 0;
        char arrival;
        while (came < expected_ && read(arrivals_[0], &arrival, 1) == 1)
            ++came;
        close(release_[1]);
        close(arrivals_[0]);
        return came;
    }

private:
    int expected_;
    int arrivals_[2], release_[2];
};

} // namespace qnvex
