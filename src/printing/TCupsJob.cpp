/*
 * Sends one document to a CUPS queue and polls the server until the job ends or the timeout
 * passes. The stages run in a fixed order: create the job, start the document, write the content,
 * finish it, then poll; a failing stage returns a Failed job at once.
 */
#include "printing/TCupsJob.h"

#include <cups/cups.h>

#include <thread>

namespace vesk {
namespace {

TPrintJob Failed(const std::string& what) {
    TPrintJob job;
    job.State = TPrintJob::TState::Failed;
    // cupsLastErrorString gives the calling thread's last CUPS error, so the failing call's reason
    // follows the stage's text.
    job.Error = what + ": " + cupsLastErrorString();
    return job;
}

} // namespace

TPrintJob TCupsJob::Print(const std::string& queue, const std::string& title,
                          const std::string& format, const std::string& content,
                          std::chrono::milliseconds timeout) {
    std::string destination = queue;
    if (destination.empty()) {
        const char* fallback = cupsGetDefault();
        if (fallback == nullptr) {
            return Failed("no default printer");
        }
        destination = fallback;
    }
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, destination.c_str(), title.c_str(), 0, nullptr);
    if (id <= 0) {
        return Failed("cannot create a job on " + destination);
    }
    // The final 1 marks this as the job's last document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, destination.c_str(), id, title.c_str(), format.c_str(),
                          1)
        != HTTP_STATUS_CONTINUE) {
        return Failed("cannot start the document");
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, content.data(), content.size())
        != HTTP_STATUS_CONTINUE) {
        (void)cupsFinishDocument(CUPS_HTTP_DEFAULT, destination.c_str());
        return Failed("cannot send the document");
    }
    // Statuses above IPP_STATUS_OK_CONFLICTING are errors; the OK variants still count as success.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, destination.c_str()) > IPP_STATUS_OK_CONFLICTING) {
        return Failed("the print server refused the document");
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        cups_job_t* jobs = nullptr;
        const int count =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, destination.c_str(), 0, CUPS_WHICHJOBS_ALL);
        // A job missing from the list counts as pending, so polling continues.
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        for (int i = 0; i < count; ++i) {
            if (jobs[i].id == id) {
                state = jobs[i].state;
            }
        }
        cupsFreeJobs(count, jobs);
        if (state == IPP_JSTATE_COMPLETED) {
            return {TPrintJob::TState::Completed, {}};
        }
        if (state == IPP_JSTATE_STOPPED || state == IPP_JSTATE_CANCELED
            || state == IPP_JSTATE_ABORTED) {
            return {TPrintJob::TState::Failed, "the print server ended job " + std::to_string(id)};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // The job is left on the server, so it may still print after Unknown is returned.
    return {TPrintJob::TState::Unknown, "job " + std::to_string(id) + " did not finish in time"};
}

} // namespace vesk
