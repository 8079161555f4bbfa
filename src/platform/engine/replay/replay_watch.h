// Asking to watch the course's best run: a button of a scene file names the engine action
// {"action": "WatchBestReplay"} (the popup's Replay button); the program takes the request
// between frames and plays the run back in the course, then carries on with the course.
#pragma once

namespace engine {

class ReplayWatch {
public:
    static void Request();
    /// True once for each request.
    static bool TakeRequest();
};

}  // namespace engine
