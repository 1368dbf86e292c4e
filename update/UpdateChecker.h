#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "ShutdownBudget.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// Finds out in the background whether a newer release of this edition exists.
// One check is shared by every editor of the process: the manifest is fetched
// at most once unless a fetch fails. Nothing here ever blocks the message thread.
class UpdateChecker
{
public:
    struct Result
    {
        bool hasUpdate = false;
        juce::String version;
        juce::String url;
        juce::String notes;
    };

    enum Status : int
    {
        pending = 0,
        done = 1,
        failed = 2
    };

    static constexpr int shutdownBudgetMs = 200;
    static constexpr int connectionTimeoutMs = 4000;
    static constexpr int redirectsFollowed = 2;
    static constexpr int readChunkBytes = 4096;
    static constexpr int responseCapBytes = 65535;
    static constexpr int maxJsonDepth = 64;

    // One network check, kept alive by its worker, the registry and every editor sharing it.
    struct Shared
    {
        juce::CriticalSection resultLock;
        Result result;
        juce::CriticalSection streamLock;
        juce::WebInputStream* activeStream = nullptr; // not owned; set only during a transfer
        std::atomic<int> cancelled{0};
        std::atomic<int> status{pending};
        juce::String manifestUrl;
    };

    class Worker : public juce::Thread
    {
    public:
        explicit Worker(std::shared_ptr<Shared> check);
        void run() override;
        Shared& getShared() const noexcept { return *shared; }

    private:
        // Reads up to the cap; false when the transfer broke off.
        bool readBody(juce::WebInputStream& stream, const Shared& check, juce::MemoryOutputStream& body);

        std::shared_ptr<Shared> shared;
    };

    // Deleted by the framework at its shutdown; stops the workers then.
    class ShutdownHook : public juce::DeletedAtShutdown
    {
    public:
        ~ShutdownHook() override;
    };

    // The workers and the current check. The process has one (instance()); a
    // test may make its own to keep its checks apart.
    class CheckRegistry
    {
    public:
        static CheckRegistry& instance();

        // An empty address takes the setting each time a check is created.
        explicit CheckRegistry(juce::String fixedManifestUrl = {}, bool installsShutdownHook = false);
        ~CheckRegistry();

        struct ShutdownReport
        {
            bool allStopped = true;
            std::vector<int> waitsMs; // what each worker was granted, in order
            double tookMs = 0.0;      // from the start to the last wait's end, on the budget's clock
        };

        std::shared_ptr<Shared> acquire();
        // Cancels every worker and waits for them all within one budget, taken
        // on the platform's high-resolution clock or on the one given.
        ShutdownReport shutdown(int budgetMs = shutdownBudgetMs);
        ShutdownReport shutdown(int budgetMs, ShutdownBudget::Clock clock);

        int workersStarted() const;
        bool isShuttingDown() const;

    private:
        mutable std::mutex mutex;
        bool shuttingDown = false;
        std::shared_ptr<Shared> current;
        std::vector<std::unique_ptr<Worker>> workers;
        bool hookInstalled = false;
        int started = 0;
        const juce::String fixedUrl;
        const bool installsHook;

        JUCE_DECLARE_NON_COPYABLE(CheckRegistry)
    };

    UpdateChecker();
    explicit UpdateChecker(CheckRegistry& registryToUse);
    ~UpdateChecker();

    void start();
    Result getResult() const;
    bool isTestMode() const noexcept { return testMode; }
    bool hasCheck() const noexcept { return shared != nullptr; }

    static std::shared_ptr<Shared> acquireShared();
    static void shutdownAll();

    static Result parseManifest(const juce::String& text, const juce::String& productKey,
                                const juce::String& currentVersion);
    static std::array<int, 3> parseVersion(const juce::String& text);
    static bool isNewer(const juce::String& candidate, const juce::String& current);

    // The change log shown in test mode when no notes variable is set.
    static juce::String defaultTestNotes();

private:
    CheckRegistry& registry;
    std::shared_ptr<Shared> shared;
    bool started = false;
    bool testMode = false;
    Result testResult;

    JUCE_DECLARE_NON_COPYABLE(UpdateChecker)
};
