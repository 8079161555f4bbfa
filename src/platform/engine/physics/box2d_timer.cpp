// Box2D's profiling timer, made a no-op. b2World::Step times each of its phases for b2Profile
// (a gettimeofday at every b2Timer made, reset or read: about a dozen a step), which nothing
// here reads; defined in the program, these take the place of the library's (the shared
// library calls them through its PLT; a static Box2D's timer object is then never pulled in).
// Measured: a one-minute replay's verification 16.2 -> 14.6-15.2 ms of CPU (bench_replay_verify),
// the same frames and score. Box2D's own build for the browser times nothing either.
#include <box2d/b2_timer.h>

#if defined(__linux__) || defined(__APPLE__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
#else
b2Timer::b2Timer() = default;
#endif

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
