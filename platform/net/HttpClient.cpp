/*
 * Runs HTTP requests on one background thread through a curl multi handle and reports each result
 * on the main run loop. send() records the completion in Shared under a new id and queues the
 * request for the Worker. The worker thread builds an easy handle per request and drives them all.
 * It turns each finished one into an HttpResponse and posts it to the main loop, where
 * Shared::deliver() finds and runs the completion. cancel() removes the completion first and then
 * asks the worker to drop the transfer, so a result already posted finds nothing.
 */
#include "net/HttpClient.h"

#include <curl/curl.h>
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "base/RunLoop.h"
#include "base/Text.h"

namespace net {

namespace {

// Changes only ASCII letters; other bytes, including those of UTF-8 characters, stay as they are.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && lowerAscii(a) == lowerAscii(b);
}

void initCurlOnce() {
    static std::once_flag once;
    // call_once makes the global curl setup run a single time even if workers are built on several
    // threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string headerValue(const HttpHeaderList& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        // The first header of that name in any case wins; no match and an empty value both give an
        // empty string.
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

void parseContentType(std::string_view value, std::string& mediaType, std::string& charset) {
    mediaType.clear();
    charset.clear();
    std::size_t pos = 0;
    bool first = true;
    // The first ";"-separated part is the media type, lower-cased. Of the later parameters only
    // charset is kept, unquoted and in its own case. `Text/HTML; Charset="ISO-8859-1"` gives
    // text/html and ISO-8859-1. A later charset replaces an earlier one, and parts without "=" are
    // ignored.
    while (pos <= value.size()) {
        std::size_t end = value.find(';', pos);
        if (end == std::string_view::npos) end = value.size();
        const std::string part = base::trim(value.substr(pos, end - pos));
        if (first) {
            mediaType = lowerAscii(part);
            first = false;
        } else if (const std::size_t eq = part.find('='); eq != std::string::npos) {
            if (equalsIgnoringCase(base::trim(part.substr(0, eq)), "charset")) {
                std::string name = base::trim(part.substr(eq + 1));
                if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                    name = name.substr(1, name.size() - 2);
                charset = name;
            }
        }
        pos = end + 1;
    }
}

std::optional<std::string> decodeBody(std::string_view body, std::string_view charset) {
    const std::string name(charset);
    // An unnamed charset, or one iconv does not know, reads as UTF-8.
    const bool utf8 = name.empty() || equalsIgnoringCase(name, "utf-8") || equalsIgnoringCase(name, "utf8") ||
                      !base::convertEncoding("", name.c_str(), "UTF-8");
    // Text taken as UTF-8 must be valid UTF-8, otherwise there is no text; any other known charset
    // is converted by convertEncoding.
    if (utf8) {
        if (!base::isValidUtf8(body)) return std::nullopt;
        return std::string(body);
    }
    return base::convertEncoding(body, name.c_str(), "UTF-8");
}

// The completions of a client's requests, kept on the main thread's side. A posted
// result finds its completion here, or nothing once it was cancelled or the client died.
struct HttpClient::Shared {
    // mutable so that pendingCount() can lock it from a const method.
    mutable std::mutex mutex;
    std::unordered_map<RequestId, Completion> completions;
    // Atomic, so send() takes an id without the lock; ids start at 1.
    std::atomic<RequestId> nextId{1};

    void deliver(RequestId id, const HttpResponse& response) {
        Completion completion;
        {
            std::lock_guard lock(mutex);
            auto it = completions.find(id);
            // An id not found was cancelled or cleared with the client, and its result is dropped.
            if (it == completions.end()) return;
            completion = std::move(it->second);
            completions.erase(it);
        }
        // The completion is run only after the lock is released, so it may call send() or cancel()
        // without locking the mutex twice.
        if (completion) completion(response);
    }
};

class HttpClient::Worker {
public:
    explicit Worker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
        // The thread starts last, after the multi handle exists, since run() uses it at once.
        initCurlOnce();
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_one();
        // Both wake-ups are needed: an idle thread sleeps on work_, a busy one in curl_multi_poll.
        curl_multi_wakeup(multi_);
        thread_.join();
        // Handles leave the multi handle before it is cleaned up. Clearing active_ then frees each
        // easy handle through its Transfer, and no result is posted for them. Requests still
        // queued in added_ are freed with the worker, also unreported.
        for (auto& [handle, transfer] : active_) curl_multi_remove_handle(multi_, handle);
        active_.clear();
        curl_multi_cleanup(multi_);
    }

    void add(RequestId id, HttpRequest request) {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = id;
        transfer->request = std::move(request);
        {
            std::lock_guard lock(mutex_);
            added_.push_back(std::move(transfer));
        }
        // The request is only queued here; it starts on the worker thread, the only one that
        // touches the multi handle.
        work_.notify_one();
        curl_multi_wakeup(multi_);
    }

    void cancel(RequestId id) {
        {
            std::lock_guard lock(mutex_);
            cancelled_.push_back(id);
        }
        work_.notify_one();
        curl_multi_wakeup(multi_);
    }

private:
    // Held by unique_ptr so its address stays fixed while it moves from added_ to active_. curl
    // keeps pointers to it as write, header and private data, and to errorText and request.body.
    struct Transfer {
        RequestId id = 0;
        HttpRequest request;
        HttpResponse response;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        char errorText[CURL_ERROR_SIZE] = {};
        // Counted across every reply of the transfer, interim replies and redirects included.
        std::size_t headerBytes = 0;
        bool headersTooLarge = false;

        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            if (headers) curl_slist_free_all(headers);
        }
    };

    // Returning less than was given stops the transfer with a write error.
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        // With a limit of 1000 and 900 bytes held, a chunk of 200 is refused and the transfer
        // ends; finish() clears the partial body.
        if (transfer->response.body.size() + bytes > transfer->request.maxBodyBytes) {
            transfer->response.tooLarge = true;
            return 0;
        }
        transfer->response.body.append(data, bytes);
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::string_view line(data, size * count);
        transfer->headerBytes += line.size();
        // Returning 0 aborts the transfer, and finish() then reports the header limit.
        if (transfer->headerBytes > kMaxHeaderBytes) {
            transfer->headersTooLarge = true;
            return 0;
        }
        if (base::startsWith(line, "HTTP/")) {
            transfer->response.headers.clear();  // a new reply: an interim one or a redirect went before
        } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            transfer->response.headers.emplace_back(base::trim(line.substr(0, colon)),
                                                    base::trim(line.substr(colon + 1)));
        }
        return size * count;
    }

    // Sets up the easy handle; false when curl refuses the request.
    bool configure(Transfer& t) {
        t.easy = curl_easy_init();
        if (!t.easy) return false;
        CURL* h = t.easy;
        const HttpRequest& r = t.request;
        curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
        // Only http and https are allowed, for the first URL as for the redirects set below.
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        // NOSIGNAL keeps curl from raising signals for its timeouts on this worker thread.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        // The total timeout is at least 1 ms, since 0 would mean no limit at all to curl.
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max<std::int64_t>(1, r.timeout.count())));
        if (r.stallTimeout.count() > 0) {
            // Less than a byte a second for the whole stall time: the server has stopped.
            const long seconds = static_cast<long>((r.stallTimeout.count() + 999) / 1000);
            curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.stallTimeout.count()));
            curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds);
        }
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.errorText);
        // A Content-Length over the limit is refused before the body comes.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");  // every encoding curl can decode
        curl_easy_setopt(h, CURLOPT_PRIVATE, &t);

        const std::string method = base::toUpperAscii(r.method);
        // Only GET follows redirects, up to 5. HEAD and the methods with a body report the
        // redirect reply as it is.
        if (method == "GET") {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        } else if (method == "HEAD") {
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        } else {
            // The body is always given, even empty: without it curl would read standard input.
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            // curl reads the body from r.body in place, which lives in the Transfer for the whole
            // transfer.
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.body.c_str());
            // Other methods, such as PUT, keep POST's body handling and change only the verb sent.
            if (method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        for (const auto& [name, value] : r.headers) {
            // "Name;" is curl's way to send a header with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            t.headers = curl_slist_append(t.headers, line.c_str());
        }
        t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, t.headers);
        return true;
    }

    void start(std::unique_ptr<Transfer> transfer) {
        // A request that cannot be started still gets its completion, with an error and no reply.
        if (!configure(*transfer) || curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
            transfer->response.error = "The request could not be started";
            post(*transfer);
            return;
        }
        CURL* easy = transfer->easy;
        // Keyed by the easy handle, which is what curl reports when the transfer is done.
        active_.emplace(easy, std::move(transfer));
    }

    void finish(CURL* easy, CURLcode result) {
        auto it = active_.find(easy);
        if (it == active_.end()) return;
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        active_.erase(it);
        // Detached before its results are read; the easy handle itself is freed with the Transfer.
        curl_multi_remove_handle(multi_, easy);

        HttpResponse& response = transfer->response;
        long status = 0;
        // The status stays 0 when no reply arrived.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        response.transportOk = result == CURLE_OK;
        response.timedOut = result == CURLE_OPERATION_TIMEDOUT;
        if (result == CURLE_FILESIZE_EXCEEDED) response.tooLarge = true;
        // Errors are chosen in order. An oversized body comes first, whether the callback or the
        // Content-Length check caught it. Oversized headers come next, then curl's own message,
        // preferring the error buffer's detail.
        if (response.tooLarge) {
            response.body.clear();
            response.error =
                "reply body larger than " + std::to_string(transfer->request.maxBodyBytes) + " bytes";
        } else if (transfer->headersTooLarge) {
            response.error = "reply headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
        } else if (!response.transportOk) {
            response.error = transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(result);
        }
        // Content type and text are worked out even for failed transfers, from whatever headers
        // and body arrived.
        parseContentType(response.header("Content-Type"), response.contentType, response.charset);
        response.text = decodeBody(response.body, response.charset);
        if (response.transportOk && transfer->request.prepare) {
            try {
                // prepare runs here on the worker thread, and only when the transport succeeded;
                // any exception it throws is swallowed.
                response.prepared = transfer->request.prepare(response);
            } catch (...) {
                response.prepared.reset();  // a failed preparation leaves nothing prepared
            }
        }
        post(*transfer);
    }

    void post(Transfer& transfer) {
        // The response goes into a shared_ptr so the posted task can be copied. The task holds
        // shared_, so delivery still works after the client is gone and then simply finds no
        // completion.
        auto response = std::make_shared<HttpResponse>(std::move(transfer.response));
        base::RunLoop::main().post(
            [shared = shared_, id = transfer.id, response] { shared->deliver(id, *response); });
    }

    void run() {
        // Names the thread as seen in debuggers and process listings.
        pthread_setname_np(pthread_self(), "http-client");
        while (true) {
            std::vector<std::unique_ptr<Transfer>> added;
            std::vector<RequestId> cancelled;
            {
                std::unique_lock lock(mutex_);
                // Nothing in flight: sleep until a request, a cancellation or the end.
                if (active_.empty()) {
                    // With transfers in flight the thread does not sleep here; it waits in
                    // curl_multi_poll instead.
                    work_.wait(lock, [this] { return stop_ || !added_.empty() || !cancelled_.empty(); });
                }
                if (stop_) return;
                // Swapping drains both queues under the lock, so the curl work below runs without
                // it.
                added.swap(added_);
                cancelled.swap(cancelled_);
            }
            // New requests start before cancellations are applied, so a cancel queued in the same
            // batch as its own request still finds it.
            for (auto& transfer : added) start(std::move(transfer));
            for (RequestId id : cancelled) {
                for (auto it = active_.begin(); it != active_.end(); ++it) {
                    if (it->second->id == id) {
                        // A cancelled transfer is removed and freed without posting anything; an
                        // id not found had already finished.
                        curl_multi_remove_handle(multi_, it->first);
                        active_.erase(it);
                        break;
                    }
                }
            }
            int running = 0;
            // One non-blocking step for all transfers; the finished ones then come out of
            // curl_multi_info_read.
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
            }
            // curl wakes sooner for its own timers; add() and cancel() wake it at once.
            if (!active_.empty()) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    std::shared_ptr<Shared> shared_;
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable work_;
    bool stop_ = false;
    std::vector<std::unique_ptr<Transfer>> added_;
    std::vector<RequestId> cancelled_;
    // Worker thread only.
    std::map<CURL*, std::unique_ptr<Transfer>> active_;
};

HttpClient& HttpClient::shared() {
    // Deliberately never destroyed, so no request in flight meets a client torn down at exit.
    static HttpClient* const client = std::make_unique<HttpClient>().release();
    return *client;
}

HttpClient::HttpClient() : shared_(std::make_shared<Shared>()), worker_(std::make_unique<Worker>(shared_)) {}

HttpClient::~HttpClient() {
    // The worker goes first, so its thread is joined and posts nothing more; clearing the
    // completions then makes results already posted find nothing.
    worker_.reset();
    std::lock_guard lock(shared_->mutex);
    shared_->completions.clear();
}

RequestId HttpClient::send(HttpRequest request, Completion completion) {
    const RequestId id = shared_->nextId++;
    {
        std::lock_guard lock(shared_->mutex);
        // The completion is in place before the worker sees the request, so even an immediate
        // result finds it.
        shared_->completions.emplace(id, std::move(completion));
    }
    worker_->add(id, std::move(request));
    return id;
}

void HttpClient::cancel(RequestId id) {
    {
        std::lock_guard lock(shared_->mutex);
        // An id already delivered, cancelled or never issued stops here, and the worker is not
        // asked to do anything.
        if (shared_->completions.erase(id) == 0) return;
    }
    worker_->cancel(id);
}

std::size_t HttpClient::pendingCount() const {
    std::lock_guard lock(shared_->mutex);
    // Counts the requests whose completion has neither run nor been cancelled.
    return shared_->completions.size();
}

}  // namespace net
