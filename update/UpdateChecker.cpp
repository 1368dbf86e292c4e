/*
 * Fetches the release manifest on a background thread and shares the outcome between checkers.
 * start either fills a test result from the environment or gets a Shared check from the
 * CheckRegistry, which reuses the current one unless it failed. The Worker follows redirects,
 * reads and parses the body, stores the result and sets the status last. The registry's mutex
 * guards its list of workers, while streamLock lets shutdown cancel a transfer in progress. Once
 * shut down, a registry starts no further check.
 */
#include "UpdateChecker.h"

#include "ManifestAddress.h"
#include "UpdateSettings.h"
#include "platform/Platform.h"

#include <algorithm>

namespace
{
bool isSuccessStatus(int code) noexcept
{
    return code >= 200 && code <= 299;
}

// A 304 is not among these, nor is it a success, so it makes the check fail.
bool isRedirectStatus(int code) noexcept
{
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}
} // namespace

//==============================================================================
UpdateChecker::Worker::Worker(std::shared_ptr<Shared> check)
    : juce::Thread("VelmorUpdateCheck"), shared(std::move(check))
{
}

void UpdateChecker::Worker::run()
{
    auto& check = *shared;
    juce::String address = check.manifestUrl;
    juce::MemoryOutputStream body;
    bool fetched = false;

    // Redirects are followed here, not by the transfer itself, so that every
    // hop is checked before anything is sent to it.
    for (int hop = 0;; ++hop)
    {
        auto stream = std::make_unique<juce::WebInputStream>(juce::URL(address), false);
        stream->withConnectionTimeout(connectionTimeoutMs).withNumRedirectsToFollow(0);

        {
            // The flag is tested and the stream published under one lock, while shutdown sets the
            // flag before taking it. So either shutdown finds the stream and cancels it, or the
            // worker sees the flag and never connects.
            const juce::ScopedLock lock(check.streamLock);
            if (check.cancelled.load() != 0 || threadShouldExit())
                break;
            check.activeStream = stream.get();
        }

        // Runs without the lock, since shutdown needs it to cancel a connection that hangs.
        const bool connected = stream->connect(nullptr);
        const auto status = stream->getStatusCode();
        juce::String next;
        bool complete = false;
        if (connected && isRedirectStatus(status))
            next = manifest_address::nextHop(check.manifestUrl, address,
                                             stream->getResponseHeaders().getValue("Location", {}));
        // An error page or a redirect refused or cut short is no manifest: the
        // check fails, so the next editor tries again.
        else if (connected && isSuccessStatus(status))
            complete = readBody(*stream, check, body);

        {
            // Withdrawn before the stream is deleted, so shutdown cannot cancel one that is gone.
            const juce::ScopedLock lock(check.streamLock);
            check.activeStream = nullptr;
        }
        stream.reset();

        // next is empty after a finished body, a failure or a refused hop. A redirect at the limit
        // leaves complete false, so the check fails. A limit of 3 would allow four requests, hops
        // 0 to 3.
        if (next.isEmpty() || hop >= redirectsFollowed)
        {
            fetched = complete;
            break;
        }
        address = next;
    }

    // Cancellation is tested again because readBody also stops for it, possibly with only part of
    // the text.
    if (!fetched || check.cancelled.load() != 0 || threadShouldExit())
    {
        check.status.exchange(failed);
        return;
    }

    const auto text = juce::String::createStringFromData(body.getData(), (int)body.getDataSize());
    if (text.isEmpty())
    {
        check.status.exchange(failed);
        return;
    }

    // Parsed before the lock is taken, so getResult waits for no more than the assignment.
    const auto parsed = parseManifest(text, update_settings::productKey, update_settings::currentVersion);
    {
        const juce::ScopedLock lock(check.resultLock);
        check.result = parsed;
    }
    // Set after the result is stored, so whoever sees done finds the result in place.
    check.status.exchange(done);
}

bool UpdateChecker::Worker::readBody(juce::WebInputStream& stream, const Shared& check,
                                     juce::MemoryOutputStream& body)
{
    char chunk[readChunkBytes];
    // The size is tested before each read, so the body may pass the cap by up to one chunk. That
    // excess is how a capped body is recognised below.
    while (check.cancelled.load() == 0 && !threadShouldExit() && !stream.isExhausted() &&
           body.getDataSize() <= (size_t)responseCapBytes)
    {
        const auto got = stream.read(chunk, readChunkBytes);
        if (got <= 0)
            break;
        body.write(chunk, (size_t)got);
    }
    // A transfer that ended early (a dropped connection, a short body) is not
    // taken as a complete manifest. Stopping at the size cap is no error.
    // Windows' networking ends the read of a dropped connection without an
    // error, so the announced length is checked as well.
    const auto announced = stream.getTotalLength();
    const bool cappedOff = body.getDataSize() > (size_t)responseCapBytes;
    // A negative length means that none was announced. With 1000 bytes announced and 600 received
    // the body is refused, unless the cap ended the read.
    return !stream.isError() &&
           (cappedOff || announced < 0 || body.getDataSize() >= static_cast<size_t>(announced));
}

//==============================================================================
UpdateChecker::ShutdownHook::~ShutdownHook()
{
    shutdownAll();
}

//==============================================================================
UpdateChecker::CheckRegistry& UpdateChecker::CheckRegistry::instance()
{
    // With an empty fixed address, acquire asks update_settings for the one in use.
    static CheckRegistry registry({}, true);
    return registry;
}

UpdateChecker::CheckRegistry::CheckRegistry(juce::String fixedManifestUrl, bool installsShutdownHook)
    : fixedUrl(std::move(fixedManifestUrl)), installsHook(installsShutdownHook)
{
}

UpdateChecker::CheckRegistry::~CheckRegistry()
{
    const std::lock_guard<std::mutex> lock(mutex);
    // A thread still running keeps its worker and check: deleting it would wait for it.
    for (auto& worker : workers)
        if (worker->isThreadRunning())
            (void)worker.release();
    workers.clear();
}

std::shared_ptr<UpdateChecker::Shared> UpdateChecker::CheckRegistry::acquire()
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (shuttingDown)
        return nullptr;

    // Only workers whose thread has ended are dropped, so deleting them under the mutex does not
    // wait for a thread.
    workers.erase(std::remove_if(workers.begin(), workers.end(),
                                 [](const std::unique_ptr<Worker>& w) { return !w->isThreadRunning(); }),
                  workers.end());

    // A check that is running or done is shared; only a failed one is replaced by a new attempt.
    if (current != nullptr && current->status.load() != failed)
        return current;

    auto check = std::make_shared<Shared>();
    check->manifestUrl = fixedUrl.isNotEmpty() ? fixedUrl : update_settings::manifestAddressInUse();
    auto worker = std::make_unique<Worker>(check);
    // If the thread cannot start, current is left as it was and a later call may try again.
    if (!worker->startThread(juce::Thread::Priority::background))
        return nullptr;

    // Listed before the mutex is released, so a shutdown cannot miss a running worker.
    workers.push_back(std::move(worker));
    ++started;
    current = check;
    if (installsHook && !hookInstalled)
    {
        hookInstalled = true;
        new ShutdownHook(); // owned by the framework's shutdown list
    }
    return check;
}

UpdateChecker::CheckRegistry::ShutdownReport UpdateChecker::CheckRegistry::shutdown(int budgetMs)
{
    return shutdown(budgetMs, [] { return platform::highResolutionMilliseconds(); });
}

UpdateChecker::CheckRegistry::ShutdownReport
UpdateChecker::CheckRegistry::shutdown(int budgetMs, ShutdownBudget::Clock clock)
{
    // The clock starts before the mutex is taken, so time spent waiting for it counts against the
    // budget.
    const ShutdownBudget budget(budgetMs, std::move(clock));
    // These pointers are used after the mutex is released. acquire, which erases finished workers,
    // returns early once shuttingDown is set.
    std::vector<Worker*> stopping;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        shuttingDown = true;
        current.reset();
        // Every worker is told to stop before any is waited for, so they wind down side by side.
        for (auto& worker : workers)
        {
            auto& check = worker->getShared();
            check.cancelled.exchange(1);
            {
                // Closes the connection, so a blocked connect or read returns.
                const juce::ScopedLock streamLock(check.streamLock);
                if (check.activeStream != nullptr)
                    check.activeStream->cancel();
            }
            worker->signalThreadShouldExit();
            stopping.push_back(worker.get());
        }
    }

    ShutdownReport report;
    for (auto* worker : stopping)
    {
        // What the earlier waits left: of 1000 ms, a first wait of 300 leaves 700. It is never
        // negative, which JUCE would take as no time limit.
        const auto wait = budget.remainingMs();
        report.waitsMs.push_back(wait);
        if (!worker->waitForThreadToExit(wait))
            report.allStopped = false;
    }
    report.tookMs = budget.elapsedMs();

    const std::lock_guard<std::mutex> lock(mutex);
    if (!report.allStopped)
    {
        // Abandoned: a worker still running keeps its objects for as long as it
        // runs, and the module stays mapped under it.
        for (auto& worker : workers)
            if (worker->isThreadRunning())
                (void)worker.release();
        platform::pinCurrentModule();
    }
    workers.clear();
    return report;
}

int UpdateChecker::CheckRegistry::workersStarted() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return started;
}

bool UpdateChecker::CheckRegistry::isShuttingDown() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return shuttingDown;
}

//==============================================================================
UpdateChecker::UpdateChecker() : UpdateChecker(CheckRegistry::instance()) {}

UpdateChecker::UpdateChecker(CheckRegistry& registryToUse) : registry(registryToUse) {}

// Does not stop the check, which other checkers may share; stopping is left to the registry.
UpdateChecker::~UpdateChecker() = default;

juce::String UpdateChecker::defaultTestNotes()
{
    return juce::String::fromUTF8("・これは表示の確認用です（通信していません）") + "\n" +
           juce::String::fromUTF8("・VELMOR_UPDATE_TEST を外せば出なくなります");
}

void UpdateChecker::start()
{
    // A second call does nothing, even when the check has failed; a new attempt needs a new
    // checker.
    if (started)
        return;
    started = true;

    const auto testVersion = platform::environmentVariable("VELMOR_UPDATE_TEST");
    if (testVersion.isNotEmpty())
    {
        // The registry is not asked in test mode, so no thread starts and nothing is fetched.
        testMode = true;
        // A test version equal to or older than the current one yields no update.
        testResult.hasUpdate = isNewer(testVersion, update_settings::currentVersion);
        testResult.version = testVersion;
        testResult.url = update_settings::downloadPage;
        testResult.notes =
            platform::environmentVariableIfSet("VELMOR_UPDATE_TEST_NOTES").value_or(defaultTestNotes());
        return;
    }
    // May be null, during shutdown or when no thread could start; getResult then gives an empty
    // result.
    shared = registry.acquire();
}

UpdateChecker::Result UpdateChecker::getResult() const
{
    if (testMode)
        return testResult;
    if (shared == nullptr)
        return {};
    // The same lock under which the worker stores the result, so the copy is never half written.
    const juce::ScopedLock lock(shared->resultLock);
    return shared->result;
}

std::shared_ptr<UpdateChecker::Shared> UpdateChecker::acquireShared()
{
    return CheckRegistry::instance().acquire();
}

void UpdateChecker::shutdownAll()
{
    CheckRegistry::instance().shutdown(shutdownBudgetMs);
}
