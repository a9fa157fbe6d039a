/*
 * Runs one GET in a worker thread and reports it by queuing a QX_EVT_DOWNLOAD_COMPLETE event to
 * the sink. The constructor points the options' abort flag at the thread's own atomic, so abort()
 * can reach a transfer in progress.
 */
#include "core/platform/QxDownloadThread.h"

#include <utility>

wxDEFINE_EVENT(QX_EVT_DOWNLOAD_COMPLETE, QxDownloadEvent);

QxDownloadEvent::QxDownloadEvent(wxEventType type, int downloadId) : wxEvent(downloadId, type) {}

void QxDownloadEvent::setResult(const QxHttpResponse& response, std::string body)
{
    m_response = response;
    m_body = std::move(body);
}

QxDownloadThread::QxDownloadThread(wxEvtHandler* sink, int downloadId, const std::string& url,
                                   const QxHttpOptions& options)
    : wxThread(wxTHREAD_JOINABLE), m_sink(sink), m_id(downloadId), m_url(url), m_options(options)
{
    m_options.abortFlag = &m_abort;
}

bool QxDownloadThread::start() { return Run() == wxTHREAD_NO_ERROR; }

wxThread::ExitCode QxDownloadThread::Entry()
{
    std::string body;
    QxHttpResponse response;
    // An abort before Entry runs skips the request, leaving the body empty.
    if (m_abort) {
        response.aborted = true;
        response.failure = QxHttpResponse::Failure::eAborted;
        response.errorText = "aborted before start";
    } else {
        response = QxHttpClient::get(m_url, body, m_options);
        // Checked again after the transfer, so an abort during it is reported as aborted even when
        // the client returned a status.
        if (m_abort) {
            response.aborted = true;
            response.failure = QxHttpResponse::Failure::eAborted;
        }
    }
    QxDownloadEvent event(QX_EVT_DOWNLOAD_COMPLETE, m_id);
    event.setResult(response, std::move(body));
    // QueueEvent takes ownership of the clone and is safe from this thread.
    m_sink->QueueEvent(event.Clone());
    return nullptr;
}
