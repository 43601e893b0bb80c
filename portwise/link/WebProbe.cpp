#include "WebProbe.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>

// How the probe maps onto libcurl:
// - Connect: CURLOPT_CONNECTTIMEOUT_MS, per connection (every redirect hop gets its own).
// - Sending and answer: libcurl has only a whole-transfer bound, so the probe drives the
//   transfer itself through a multi handle and checks its own phase deadlines every few ms.
//   "Sending" runs from the moment the connection is ready until the request head has gone out;
//   "answer" runs from then until the answer's head is complete and is renewed by every header
//   line, like a receive time-out that bounds each wait rather than the whole head.
// - No proxy at all, whatever http_proxy and friends say: the probe talks to a printer on the
//   local network, and an environment proxy would send the request (and the printer's address)
//   off the machine.
// - Redirects are followed over plain HTTP only, at most kMaxRedirects; a redirect to HTTPS
//   fails, as it does for the original client unless told otherwise.
// - The body is never read: the header callback stops the transfer at the end of the final head.

namespace {

constexpr long kConnectTimeoutMs = 3000;
constexpr auto kSendBound = std::chrono::milliseconds(2000);
constexpr auto kAnswerBound = std::chrono::milliseconds(2000);
// Belt and braces over all hops together; each phase is bounded on its own already.
constexpr auto kOverallBound = std::chrono::milliseconds(10000);
constexpr long kMaxRedirects = 5;
constexpr auto kPollSlice = std::chrono::milliseconds(20);

using Clock = std::chrono::steady_clock;

// Our own words for the failures a printer's web server gives, so the reason does not change
// with libcurl's wording between versions; libcurl's text for the rarer rest.
std::string ReasonFor(CURLcode code, int osErrno, const char* curlText) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        // Only the connect bound is libcurl's; the later phases are timed by the probe itself.
        return "no connection within " + std::to_string(kConnectTimeoutMs) + " ms";
    case CURLE_COULDNT_CONNECT:
        return osErrno != 0 ? std::string("cannot connect: ") + std::strerror(osErrno)
                            : std::string("cannot connect");
    case CURLE_TOO_MANY_REDIRECTS:
        return "more than " + std::to_string(kMaxRedirects) + " redirects";
    default:
        return curlText[0] ? curlText : curl_easy_strerror(code);
    }
}

struct CurlEasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct CurlListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// Keeps the easy handle attached only while both handles live (removed before either goes).
class Attachment {
public:
    Attachment(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {
        ok_ = curl_multi_add_handle(multi_, easy_) == CURLM_OK;
    }
    ~Attachment() {
        if (ok_)
            curl_multi_remove_handle(multi_, easy_);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    bool ok() const { return ok_; }

private:
    CURLM* multi_;
    CURL* easy_;
    bool ok_ = false;
};

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

enum class Phase { Connecting, Sending, Answer };

struct Transfer {
    Phase phase = Phase::Connecting;
    Clock::time_point deadline = Clock::time_point::max();
    long headStatus = 0; // status of the head being read
    bool headHasLocation = false;
    bool finalSeen = false; // a final head was read completely
    long finalStatus = 0;
};

// Called once the connection (for every hop) is ready, before the request goes out.
int OnPrereq(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    t->phase = Phase::Sending;
    t->deadline = Clock::now() + kSendBound;
    return CURL_PREREQFUNC_OK;
}

// The request head has been written to the socket.
int OnDebug(CURL*, curl_infotype type, char*, size_t, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (type == CURLINFO_HEADER_OUT && t->phase == Phase::Sending) {
        t->phase = Phase::Answer;
        t->deadline = Clock::now() + kAnswerBound;
    }
    return 0;
}

bool StartsWithNoCase(const char* line, size_t size, const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    return size >= n && strncasecmp(line, prefix, n) == 0;
}

size_t OnHeader(char* line, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->phase = Phase::Answer;
    t->deadline = Clock::now() + kAnswerBound;
    if (StartsWithNoCase(line, n, "HTTP/")) {
        // "HTTP/1.1 200 OK": the status follows the first blank.
        size_t i = 0;
        while (i < n && line[i] != ' ')
            ++i;
        long status = 0;
        for (++i; i < n && line[i] >= '0' && line[i] <= '9' && status < 1000; ++i)
            status = status * 10 + (line[i] - '0');
        t->headStatus = status;
        t->headHasLocation = false;
        return n;
    }
    if (StartsWithNoCase(line, n, "Location:")) {
        t->headHasLocation = true;
        return n;
    }
    if (n <= 2 && (n == 0 || line[0] == '\r' || line[0] == '\n')) {
        // End of a head. Interim heads and followed redirects are not the answer.
        if (t->headStatus >= 100 && t->headStatus < 200)
            return n;
        if (t->headStatus >= 300 && t->headStatus < 400 && t->headHasLocation) {
            // libcurl skips this body and connects to the next hop, whose connect has its
            // own bound; until the next request is ready, allow for both.
            t->phase = Phase::Connecting;
            t->deadline =
                Clock::now() + kAnswerBound + std::chrono::milliseconds(kConnectTimeoutMs);
            return n;
        }
        t->finalSeen = true;
        t->finalStatus = t->headStatus;
        return 0; // stop here: the body is not wanted
    }
    return n;
}

// Only reached if libcurl hands over body bytes the header callback did not stop: refuse them.
size_t OnBody(char*, size_t, size_t, void*) {
    return 0;
}

// A dotted IPv4 address in its usual form, or empty. The text goes into a URL, so nothing
// else may pass.
std::string CanonicalIpv4(const std::string& text) {
    in_addr addr{};
    if (inet_pton(AF_INET, text.c_str(), &addr) != 1)
        return {};
    char buf[INET_ADDRSTRLEN] = "";
    if (!inet_ntop(AF_INET, &addr, buf, sizeof buf))
        return {};
    return buf;
}

} // namespace

WebProbeResult ProbeWebServerDetailed(const std::string& addressText) {
    WebProbeResult result;
    const std::string address = CanonicalIpv4(addressText);
    if (address.empty() || address != addressText) {
        result.error = "not a dotted IPv4 address";
        return result;
    }
    GlobalInitOnce();

    // Given in full, these replace libcurl's own User-Agent and Accept lines; curl puts them
    // after its Host line in this order.
    CurlList headers;
    for (const char* line :
         {"User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; )", "Accept: */*",
          "Accept-Encoding: gzip,deflate", "Accept-Language: zh-cn"}) {
        curl_slist* grown = curl_slist_append(headers.get(), line);
        if (!grown) {
            result.error = "out of memory";
            return result;
        }
        static_cast<void>(headers.release()); // grown is the same list, one line longer
        headers.reset(grown);
    }
    // Declared before the handles so that they outlive them.
    Transfer t;
    char errorText[CURL_ERROR_SIZE] = "";
    CurlMulti multi(curl_multi_init());
    CurlEasy easy(curl_easy_init());
    if (!easy || !multi) {
        result.error = "out of memory";
        return result;
    }

    const std::string url = "http://" + address + "/";
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, OnPrereq);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &t);
    // The debug callback is how libcurl tells that the request has gone out; it prints nothing.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);

    Attachment attached(multi.get(), h);
    if (!attached.ok()) {
        result.error = "cannot start the request";
        return result;
    }
    const auto overall = Clock::now() + kOverallBound;
    int running = 1;
    std::string timedOut;
    while (true) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result.error = "transfer failed";
            break;
        }
        if (running == 0 || t.finalSeen)
            break;
        const auto now = Clock::now();
        if (now >= t.deadline) {
            timedOut = t.phase == Phase::Sending      ? "request not sent within 2000 ms"
                       : t.phase == Phase::Connecting ? "redirect not followed in time"
                                                      : "no answer within 2000 ms";
            break;
        }
        if (now >= overall) {
            timedOut = "no final answer within 10000 ms";
            break;
        }
        const auto wait = std::min(kPollSlice, std::chrono::ceil<std::chrono::milliseconds>(
                                                   std::min(t.deadline, overall) - now));
        curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }

    if (t.finalSeen) {
        result.httpStatus = t.finalStatus;
        result.ok = t.finalStatus == 200;
        result.error.clear();
        return result;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    result.httpStatus = status;
    long osErrno = 0;
    curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &osErrno);
    result.connectErrno = static_cast<int>(osErrno);
    if (!timedOut.empty()) {
        result.error = timedOut;
        result.timedOut = true;
    } else if (result.error.empty()) {
        CURLcode code = CURLE_OK;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
            if (msg->msg == CURLMSG_DONE)
                code = msg->data.result;
        result.error = ReasonFor(code, static_cast<int>(osErrno), errorText);
        result.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    }
    return result;
}

bool ProbeWebServer(const std::string& addressText) {
    return ProbeWebServerDetailed(addressText).ok;
}
