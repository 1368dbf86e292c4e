#include "update/UpdateChecker.h"
#include "LoopbackHttpServer.h"
#include "update/UpdateSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
using testing_support::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

const std::string manifest =
    R"({"schema": 2, "synth": {"free": {"version": "1.1.0", "url": "https://example.com/get", "notes": "new"}}})";

Reply ok(const std::string& body = manifest)
{
    Reply r;
    r.body = body;
    return r;
}

// Waits for the check to leave "pending"; the fetches here take milliseconds.
int settledStatus(const UpdateChecker::Shared& check, int timeoutMs = 6000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (check.status.load() == UpdateChecker::pending && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return check.status.load();
}

// The checks of one test, apart from the process's own, with the test
// variables cleared so that start() goes to the network (here: the loopback).
struct CheckFixture : ::testing::Test
{
    void SetUp() override
    {
        testing_support::unsetTestVariable("VELMOR_UPDATE_TEST");
        testing_support::unsetTestVariable("VELMOR_UPDATE_TEST_NOTES");
    }

    std::unique_ptr<UpdateChecker::CheckRegistry> registryFor(const LoopbackHttpServer& server,
                                                              const std::string& path = "/latest.json")
    {
        return std::make_unique<UpdateChecker::CheckRegistry>(juce::String(server.url(path)));
    }
};

TEST_F(CheckFixture, ASuccessfulFetchIsSharedAndNeverRepeated)
{
    LoopbackHttpServer server([](const std::string&) { return ok(); });
    auto registry = registryFor(server);

    UpdateChecker first(*registry);
    first.start();
    ASSERT_TRUE(first.hasCheck());
    auto check = registry->acquire();
    ASSERT_EQ(settledStatus(*check), UpdateChecker::done);

    const auto result = first.getResult();
    EXPECT_TRUE(result.hasUpdate);
    EXPECT_EQ(result.version, "1.1.0");
    EXPECT_EQ(result.url, "https://example.com/get");
    EXPECT_EQ(result.notes, "new");

    UpdateChecker later(*registry);
    later.start();
    EXPECT_EQ(later.getResult().version, "1.1.0");
    EXPECT_EQ(registry->workersStarted(), 1);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(CheckFixture, TwoEditorsOpeningAtOnceShareOneWorker)
{
    LoopbackHttpServer server(
        [](const std::string&)
        {
            auto r = ok();
            r.delayMs = 150;
            return r;
        });
    auto registry = registryFor(server);

    UpdateChecker a(*registry), b(*registry);
    a.start();
    b.start();
    EXPECT_FALSE(a.getResult().hasUpdate) << "nothing is offered while the fetch is pending";
    ASSERT_EQ(settledStatus(*registry->acquire()), UpdateChecker::done);
    EXPECT_TRUE(a.getResult().hasUpdate);
    EXPECT_TRUE(b.getResult().hasUpdate);
    EXPECT_EQ(registry->workersStarted(), 1);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(CheckFixture, AFailedFetchIsRetriedByTheNextEditor)
{
    struct Case
    {
        const char* name;
        Reply reply;
    };
    auto withStatus = [](int status)
    {
        // The body is a valid manifest: only the status code makes it a failure.
        auto r = ok();
        r.status = status;
        return r;
    };
    auto shortBody = ok();
    shortBody.shortBody = true;
    auto noContent = withStatus(204);
    noContent.body.clear();
    const Case cases[] = {
        {"404", withStatus(404)},
        {"500", withStatus(500)},
        {"204 without a body", noContent},
        {"a transfer broken off", shortBody},
    };
    for (const auto& c : cases)
    {
        std::atomic<bool> failing{true};
        LoopbackHttpServer server([&](const std::string&) { return failing ? c.reply : ok(); });
        auto registry = registryFor(server);

        UpdateChecker first(*registry);
        first.start();
        auto check = registry->acquire();
        EXPECT_EQ(settledStatus(*check), UpdateChecker::failed) << c.name;
        EXPECT_FALSE(first.getResult().hasUpdate) << c.name;

        failing = false;
        UpdateChecker next(*registry);
        next.start();
        auto retry = registry->acquire();
        EXPECT_NE(retry, check) << c.name;
        EXPECT_EQ(settledStatus(*retry), UpdateChecker::done) << c.name;
        EXPECT_TRUE(next.getResult().hasUpdate) << c.name;
        EXPECT_EQ(registry->workersStarted(), 2) << c.name;
        EXPECT_EQ(server.requestCount(), 2) << c.name;
    }
}

TEST_F(CheckFixture, RedirectsAreFollowedAtMostTwice)
{
    // /hop/N redirects to /hop/N-1; /hop/0 serves the manifest.
    LoopbackHttpServer server(
        [](const std::string& path)
        {
            const auto hops = std::atoi(path.substr(path.rfind('/') + 1).c_str());
            if (hops == 0)
                return ok();
            Reply r;
            r.status = 302;
            r.location = "/hop/" + std::to_string(hops - 1);
            return r;
        });
    const struct
    {
        const char* path;
        int status;
    } cases[] = {{"/hop/2", UpdateChecker::done}, {"/hop/3", UpdateChecker::failed}};
    for (const auto& c : cases)
    {
        auto registry = registryFor(server, c.path);
        UpdateChecker checker(*registry);
        checker.start();
        EXPECT_EQ(settledStatus(*registry->acquire()), c.status) << c.path;
        EXPECT_EQ(checker.getResult().hasUpdate, c.status == UpdateChecker::done) << c.path;
    }
}

// A test address stays on this machine's loopback address at every hop. The
// server on 127.0.0.2 stands for any other host; it would serve the manifest.
TEST_F(CheckFixture, ARedirectFromTheTestAddressIsFollowedOnlyOnTheLoopbackAddress)
{
    LoopbackHttpServer elsewhere([](const std::string&) { return ok(); }, "127.0.0.2");
    std::string location;
    LoopbackHttpServer server(
        [&](const std::string& path)
        {
            if (path != "/latest.json")
                return ok();
            Reply r;
            r.status = 302;
            r.location = location;
            return r;
        });
    const auto other = elsewhere.url("/latest.json");
    const auto port = std::to_string(server.port());
    const struct
    {
        std::string location;
        bool followed;
    } cases[] = {
        {"/moved/latest.json", true},
        {"moved.json", true},
        {server.url("/moved/latest.json"), true},
        {other, false},
        {"//127.0.0.2:" + std::to_string(elsewhere.port()) + "/latest.json", false},
        {"http://127.0.0.1:" + port + "@127.0.0.2:" + std::to_string(elsewhere.port()) + "/latest.json",
         false},
        {"http://localhost:" + port + "/moved/latest.json", false},
        {"https://127.0.0.1:" + port + "/moved/latest.json", false},
    };
    for (const auto& c : cases)
    {
        location = c.location;
        const auto requestsBefore = server.requestCount();
        auto registry = registryFor(server);
        UpdateChecker checker(*registry);
        checker.start();
        const auto status = settledStatus(*registry->acquire());
        EXPECT_EQ(status, c.followed ? UpdateChecker::done : UpdateChecker::failed) << c.location;
        EXPECT_EQ(checker.getResult().hasUpdate, c.followed) << c.location;
        EXPECT_EQ(server.requestCount() - requestsBefore, c.followed ? 2 : 1) << c.location;
    }
    EXPECT_EQ(elsewhere.requestCount(), 0) << "a request left the loopback address";
}

TEST_F(CheckFixture, ABodyOverTheCapIsCutAndOffersNothing)
{
    // A valid manifest, made oversized by its notes: only the first 64 KiB and
    // a chunk are read, which leaves the JSON unfinished.
    const auto notes = std::string(100 * 1024, 'x');
    const auto big = R"({"synth": {"free": {"version": "1.1.0", "notes": ")" + notes + R"("}}})";
    ASSERT_TRUE(UpdateChecker::parseManifest(juce::String(big), "synth", "1.0.0").hasUpdate);

    LoopbackHttpServer server([&](const std::string&) { return ok(big); });
    auto registry = registryFor(server);
    UpdateChecker checker(*registry);
    checker.start();
    EXPECT_EQ(settledStatus(*registry->acquire()), UpdateChecker::done);
    EXPECT_FALSE(checker.getResult().hasUpdate);
    EXPECT_TRUE(checker.getResult().version.isEmpty());
}

Reply silentReply(const std::string&)
{
    Reply r;
    r.silent = true;
    return r;
}

TEST_F(CheckFixture, ShutdownCancelsAFetchFromASilentServer)
{
    if (testing_support::runningUnderWine())
        GTEST_SKIP() << "Wine's WinINet does not end a request waiting for its answer when another "
                        "thread closes its handle, as Windows does";
    LoopbackHttpServer server(silentReply);
    auto registry = registryFor(server);
    UpdateChecker checker(*registry);
    checker.start();
    auto check = registry->acquire();
    ASSERT_TRUE(server.waitForRequests(1)) << "the worker never reached the server";

    const auto start = std::chrono::steady_clock::now();
    const auto report = registry->shutdown();
    // Only "it did not hang": how long the budget lets each worker wait is
    // proved on a clock of the test's own below.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    ASSERT_EQ(report.waitsMs.size(), 1u);
    EXPECT_LE(report.waitsMs[0], UpdateChecker::shutdownBudgetMs);

    // No new check starts after the sweep; the cancelled one ends as failed,
    // and its connection is closed, well before the four-second time-out.
    EXPECT_EQ(registry->acquire(), nullptr);
    UpdateChecker afterwards(*registry);
    afterwards.start();
    EXPECT_FALSE(afterwards.hasCheck());
    EXPECT_EQ(settledStatus(*check, 2500), UpdateChecker::failed);
    EXPECT_TRUE(server.waitForAbandoned(1, 2500));
    EXPECT_FALSE(checker.getResult().hasUpdate);
}

TEST(ShutdownBudget, EveryWaitTakesOnlyWhatTheEarlierOnesLeft)
{
    double now = 1000.0;
    const ShutdownBudget budget(200, [&] { return now; });
    const struct
    {
        double at;
        int remaining;
    } steps[] = {{1000.0, 200}, {1000.4, 199}, {1120.0, 80}, {1199.9, 0},
                 {1200.0, 0},   {5000.0, 0},   {1e300, 0},   {900.0, 200}};
    for (const auto& s : steps)
    {
        now = s.at;
        EXPECT_EQ(budget.remainingMs(), s.remaining) << s.at;
    }
}

// Two workers still running at the shutdown (the first check failed, its
// thread not yet ended, when the second started), on a clock that the test
// moves: each reading is a fixed step later than the one before.
TEST_F(CheckFixture, AllWorkersAtTheShutdownShareOneBudget)
{
    const struct
    {
        double stepMs;
        std::vector<int> waits;
    } cases[] = {
        {0.0, {200, 200}},
        {70.0, {130, 60}},
        {120.0, {80, 0}},
        {250.0, {0, 0}},
    };
    for (const auto& c : cases)
    {
        LoopbackHttpServer server(silentReply);
        auto registry = registryFor(server);
        UpdateChecker first(*registry);
        first.start();
        auto failedCheck = registry->acquire();
        ASSERT_TRUE(server.waitForRequests(1));
        failedCheck->status.exchange(UpdateChecker::failed);
        UpdateChecker second(*registry);
        second.start();
        ASSERT_NE(registry->acquire(), failedCheck);
        ASSERT_TRUE(server.waitForRequests(2));
        ASSERT_EQ(registry->workersStarted(), 2);

        double now = 0.0;
        const auto report =
            registry->shutdown(UpdateChecker::shutdownBudgetMs, [&] { return now += c.stepMs; });
        EXPECT_EQ(report.waitsMs, c.waits) << c.stepMs;
        EXPECT_DOUBLE_EQ(report.tookMs, 3 * c.stepMs) << c.stepMs;
    }
}

TEST_F(CheckFixture, TestModeGivesAFixedResultWithoutAnyFetch)
{
    LoopbackHttpServer server([](const std::string&) { return ok(); });
    const auto defaultNotes = UpdateChecker::defaultTestNotes();
    const struct
    {
        const char* version;
        const char* notes; // null: the variable is not set
        bool hasUpdate;
        juce::String expectedNotes;
    } cases[] = {
        {"1.0.1", nullptr, true, defaultNotes},
        {"1.0.0", nullptr, false, defaultNotes},
        {"0.9", nullptr, false, defaultNotes},
        {"2.0.0", "line one\nline two", true, "line one\nline two"},
        {"2.0.0", "", true, ""},
    };
    for (const auto& c : cases)
    {
        testing_support::setTestVariable("VELMOR_UPDATE_TEST", c.version);
        if (c.notes != nullptr)
            testing_support::setTestVariable("VELMOR_UPDATE_TEST_NOTES", c.notes);
        else
            testing_support::unsetTestVariable("VELMOR_UPDATE_TEST_NOTES");

        auto registry = registryFor(server);
        UpdateChecker checker(*registry);
        checker.start();
        const auto r = checker.getResult();
        EXPECT_TRUE(checker.isTestMode()) << c.version;
        EXPECT_EQ(r.hasUpdate, c.hasUpdate) << c.version;
        EXPECT_EQ(r.version, c.version);
        EXPECT_EQ(r.url, update_settings::downloadPage);
        EXPECT_EQ(r.notes, c.expectedNotes) << c.version;
        EXPECT_EQ(registry->workersStarted(), 0);
    }
    EXPECT_TRUE(defaultNotes.contains("\n"));
    EXPECT_EQ(server.requestCount(), 0);
    testing_support::unsetTestVariable("VELMOR_UPDATE_TEST");
    testing_support::unsetTestVariable("VELMOR_UPDATE_TEST_NOTES");
}

TEST(UpdateSettings, OnlyALoopbackAddressReplacesTheManifestAddress)
{
    const struct
    {
        const char* variable;
        bool taken;
    } cases[] = {
        {"http://127.0.0.1:8080/latest.json", true},
        {"https://evil.example/latest.json", false},
        {"http://127.0.0.1.evil.example/latest.json", false},
        {"http://127.0.0.1:8080@evil.example/latest.json", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        testing_support::setTestVariable("VELMOR_UPDATE_MANIFEST_URL", c.variable);
        EXPECT_EQ(update_settings::manifestAddressInUse(),
                  c.taken ? juce::String(c.variable) : juce::String(update_settings::manifestAddress))
            << c.variable;
    }
    testing_support::unsetTestVariable("VELMOR_UPDATE_MANIFEST_URL");
    EXPECT_TRUE(juce::String(update_settings::manifestAddress).startsWith("https://"));
}
} // namespace
