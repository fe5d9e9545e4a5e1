// Runs a body on several threads released together, for the tests of state shared by threads.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TESTS_SUPPORT_THREADS_AT_ONCE_H
#define PELMOR_TESTS_SUPPORT_THREADS_AT_ONCE_H

#include <atomic>
#include <thread>
#include <vector>

namespace pelmor::test_support {

/// Calls body(i) for i = 0 to threads - 1, each on a thread of its own, all released at the same
/// moment once every thread has started; returns when all have finished.
template <class Body>
void runOnThreadsAtOnce(int threads, const Body& body)
{
    std::atomic<int> waiting{threads};
    std::vector<std::thread> started;
    for (int i = 0; i < threads; ++i) {
        started.emplace_back([&, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
                std::this_thread::yield();
            }
            body(i);
        });
    }
    for (std::thread& t : started) {
        t.join();
    }
}

}  // namespace pelmor::test_support

#endif  // PELMOR_TESTS_SUPPORT_THREADS_AT_ONCE_H
