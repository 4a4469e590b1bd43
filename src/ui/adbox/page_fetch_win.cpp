#include "ui/adbox/page_fetch_win.h"

#include "net/http_request.h"

namespace adbox {

PageFetch::PageFetch(std::string address, HWND reply_to, UINT message) : shared_(std::make_shared<Shared>()) {
    shared_->reply_to = reply_to;
    shared_->message = message;
    thread_ = std::thread([shared = shared_, address = std::move(address)] {
        FetchedPage page;
        net::HttpRequestOptions options;
        options.responseHeaders = &page.headers;
        page.body = net::HttpRequest::perform(address, options);
        const std::lock_guard lock(shared->mutex);
        shared->page = std::move(page);
        shared->done = true;
        if (shared->reply_to) ::PostMessageW(shared->reply_to, shared->message, 0, 0);
    });
}

PageFetch::~PageFetch() {
    bool done = false;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->reply_to = nullptr;
        done = shared_->done;
    }
    // A finished thread only has to leave its lock; one still waiting on the network is
    // let go and keeps the shared state alive for itself.
    if (done)
        thread_.join();
    else
        thread_.detach();
}

std::optional<FetchedPage> PageFetch::take() {
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->done) return std::nullopt;
    return std::move(shared_->page);
}

}  // namespace adbox
