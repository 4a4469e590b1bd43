// PageFetch: one GET of a web page on a thread of its own, so that a slow or unreachable
// host never holds up the window. When the answer is in, `reply_to` receives `message`
// and take() hands it over. Destroying a PageFetch whose request still runs abandons it:
// WinINet has no way to stop a request, so the thread ends by itself when the request
// does (at the latest when its timeouts pass) and its answer goes nowhere.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace adbox {

struct FetchedPage {
    std::string body;     // empty when nothing could be fetched
    std::string headers;  // the raw response header lines
};

class PageFetch {
public:
    PageFetch(std::string address, HWND reply_to, UINT message);
    ~PageFetch();
    PageFetch(const PageFetch&) = delete;
    PageFetch& operator=(const PageFetch&) = delete;

    // The answer, once `message` has arrived; none before.
    [[nodiscard]] std::optional<FetchedPage> take();

private:
    struct Shared {
        std::mutex mutex;
        HWND reply_to = nullptr;  // null once abandoned
        UINT message = 0;
        bool done = false;
        FetchedPage page;
    };
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace adbox
