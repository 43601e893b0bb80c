#pragma once
// For CupsPrintSystem's own files only: the libcups handles it owns, the request with its
// bound, and the small conversions its requests share.

#include "CupsPrintSystem.h"

#include <QString>
#include <QUrl>
#include <cups/cups.h>
#include <memory>
#include <string>

namespace cupsipp {

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

inline QString Server() {
    return QString::fromUtf8(cupsServer());
}

inline QString PrinterUri(const QString& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.toUtf8().constData());
    return QString::fromUtf8(uri);
}

inline QString JobUri(int jobId) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", jobId);
    return QString::fromUtf8(uri);
}

inline QString Text(ipp_attribute_t* attr) {
    const char* s = ippGetString(attr, 0, nullptr);
    return s ? QString::fromUtf8(s) : QString();
}

// A new request that names the user, as lp, lpadmin and cancel do.
inline ipp_t* NewRequest(ipp_op_t op) {
    ipp_t* request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

inline JobStatus::State JobState(int ippState) {
    using State = JobStatus::State;
    static const std::pair<ipp_jstate_t, State> states[] = {
        {IPP_JSTATE_PENDING, State::Pending},       {IPP_JSTATE_HELD, State::Held},
        {IPP_JSTATE_PROCESSING, State::Processing}, {IPP_JSTATE_STOPPED, State::Stopped},
        {IPP_JSTATE_CANCELED, State::Canceled},     {IPP_JSTATE_ABORTED, State::Aborted},
        {IPP_JSTATE_COMPLETED, State::Completed}};
    for (const auto& [ipp, state] : states)
        if (ippState == ipp)
            return state;
    return State::Pending;
}

inline int TimedOut(http_t*, void* flag) {
    *static_cast<bool*>(flag) = true;
    return 0; // give up: do not wait any longer
}

} // namespace cupsipp

// One connection with its bound, the request and its answer.
struct CupsPrintSystem::Request {
    Request(ipp_op_t op, int seconds) : ipp(cupsipp::NewRequest(op)), seconds(seconds) {}
    ~Request() {
        if (ipp)
            ippDelete(ipp);
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // The printer application at host:port instead of the print server.
    void at(const QUrl& app) {
        host = app.host().toStdString();
        port = app.port();
        server = app.toString();
    }

    bool connect() {
        // The printer application on loopback is asked in the clear, as its own tools do.
        http.reset(host.empty()
                       ? httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                      1, seconds * 1000, nullptr)
                       : httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC,
                                      HTTP_ENCRYPTION_IF_REQUESTED, 1, seconds * 1000, nullptr));
        if (http)
            httpSetTimeout(http.get(), seconds, cupsipp::TimedOut, &timedOut);
        return http != nullptr;
    }

    ipp_t* ipp;
    int seconds;
    std::string host; // empty: the print server
    int port = 0;
    QString server; // the printer application's address, for messages
    bool timedOut = false;
    cupsipp::Http http;
    cupsipp::Ipp answer;
    ipp_status_t status = IPP_STATUS_OK;
};
