// Publish throughput and publish-to-receive latency through one local mosquitto: our client
// against libmosquitto, measured in the same run, alternating rounds. libmosquitto runs in its
// two usual modes (its own network threads, and a single thread driving mosquitto_loop); the
// ratios are taken against the better of the two for each measure.
//
// Run with bench/mqtt/run.sh. Options: --rounds N --messages N --roundtrips N --payload BYTES,
// --only ours|lib|lib-threads|lib-one (one side alone, to profile it).

#include <mosquitto.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/mqtt/MqttClient.h"
#include "tests/support/MosquittoBroker.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each round publishes `messages` twice per side, once to a topic nobody follows and once to the
// paired subscriber. With the defaults that makes 2 x 200,000 x 7 = 2.8 million publications for
// each side, besides the latency round trips.
struct Options {
    int rounds = 7;
    int messages = 200'000;
    int roundTrips = 5'000;
    int payloadBytes = 256;
    QString only;  // "ours", "lib", "lib-threads" or "lib-one": one side alone, for a profiler
};

// Filled in parts: the two rate measures set messagesPerSecond and delivered, latencyOf sets the
// percentiles, and the fields a measure does not set stay zero.
struct Result {
    double messagesPerSecond = 0;
    qint64 delivered = 0;
    double p50Us = 0;
    double p99Us = 0;
};

// Takes a copy, so sorting leaves the caller's samples as they were. Needs at least one value. The
// index is truncated: of 5,000 samples, 0.50 reads index 2,500 and 0.99 index 4,950. The clamp
// keeps p = 1 on the last element.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size())));
    return values[index];
}

// The steady clock never jumps when the system time is adjusted, and the double keeps fractions of
// a microsecond.
double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Publish-to-receive latency: `roundTrip` publishes one message and waits until it is back.
// The first tenth warms the path up and is not counted.
Result latencyOf(int roundTrips, const std::function<void()>& roundTrip)
{
    std::vector<double> samples;
    samples.reserve(roundTrips);
    // The warm-up comes on top of the counted trips: 5,000 start at -500, so 5,500 run and 5,000
    // are kept. Below 10 trips the division gives 0 and there is no warm-up.
    for (int i = -roundTrips / 10; i < roundTrips; ++i) {
        const auto start = Clock::now();
        roundTrip();
        if (i >= 0)
            samples.push_back(microsecondsSince(start));
    }
    Result r;
    r.p50Us = percentile(samples, 0.50);
    r.p99Us = percentile(samples, 0.99);
    return r;
}

// ----- our client -----

class OurPair {
public:
    // Returns only once both clients are connected and both subscriptions are acknowledged, so no
    // measure includes setup time; otherwise it throws after about 30 seconds. The publisher
    // subscribes too, to its own echo topic, which publishRate needs.
    OurPair(const QString& host, const QString& topic) : topic_(topic)
    {
        for (auto* client : {&pub_, &sub_}) {
            client->BrokerHostName = host;
            client->ClientID = client == &pub_ ? "bench-our-pub" : "bench-our-sub";
            // As the router sets it, with libmosquitto's interval below.
            client->KeepAliveSettings.KeepConnectionAlive = true;
            client->KeepAliveSettings.KeepAliveInterval = std::chrono::seconds(60);
            client->Connect();
        }
        waitUntil([&] { return pub_.IsConnected() && sub_.IsConnected(); }, "connect");
        // The handlers are attached before the Subscribe calls below, so neither acknowledgement
        // can be missed. Both clients add to the same counter, which is why the wait further down
        // expects 2.
        for (auto* client : {&pub_, &sub_})
            QObject::connect(client, &platform::MqttClient::OnSubscribed, client,
                             [this](platform::MqttClient*, quint16, int) { ++subscribed_; });
        QObject::connect(&pub_, &platform::MqttClient::OnPublishReceived, &pub_,
                         [this](platform::MqttClient*, quint16, const QString&, const QByteArray&) {
                             ++echoes_;
                         });
        QObject::connect(&sub_, &platform::MqttClient::OnPublishReceived, &sub_,
                         [this](platform::MqttClient*, quint16, const QString&, const QByteArray&) {
                             ++received_;
                         });
        sub_.Subscribe(topic_);
        pub_.Subscribe("bench/echo/our");
        waitUntil([&] { return subscribed_ == 2; }, "subscribe");
    }
    ~OurPair()
    {
        pub_.Disconnect();
        sub_.Disconnect();
    }

    // Publications to a topic nobody follows; done when a last one, to a topic the publisher
    // follows itself, comes back: the broker has then read them all.
    Result publishRate(int messages, const QString& payload)
    {
        const auto start = Clock::now();
        constexpr int batch = 500;
        for (int sent = 0; sent < messages;) {
            for (int i = 0; i < batch && sent < messages; ++i, ++sent)
                pub_.Publish("bench/nobody", payload);
            // Gives the event loop a turn after every 500 publications, the counterpart of pump(0)
            // in MosquittoPair: 200,000 messages make 400 turns. Both sides use the same batch
            // size to keep the comparison even.
            QCoreApplication::processEvents();
        }
        // The target is relative to the echoes already counted, so the method can be called again
        // on the same pair: after one earlier echo it waits for the second.
        const int echoes = echoes_ + 1;
        pub_.Publish("bench/echo/our", "x");
        waitUntil([&] { return echoes_ >= echoes; }, "echo");
        Result r;
        r.delivered = messages;
        // The clock stops after the echo, so the rate covers the broker's reading and not just the
        // queueing here: 200,000 messages in 400,000 us are 0.4 s, or 500,000 per second.
        r.messagesPerSecond = messages / (microsecondsSince(start) / 1e6);
        return r;
    }

    // Publishes to the subscriber's topic and times until the last message is in. The wait has no
    // name to report, so after 30 seconds it returns instead of throwing; `delivered` then holds
    // what did arrive, and main counts the shortfall as lost.
    Result throughput(int messages, const QString& payload)
    {
        received_ = 0;
        const auto start = Clock::now();
        constexpr int batch = 500;
        for (int sent = 0; sent < messages;) {
            for (int i = 0; i < batch && sent < messages; ++i, ++sent)
                pub_.Publish(topic_, payload);
            QCoreApplication::processEvents();
        }
        waitUntil([&] { return received_ >= messages; }, nullptr);
        Result r;
        r.delivered = received_;
        r.messagesPerSecond = received_ / (microsecondsSince(start) / 1e6);
        return r;
    }

    // One message is in flight at a time, so any rise of the counter is the answer to the
    // publication just made. The loop sleeps until an event comes, which avoids both spinning and
    // a polling delay in the samples.
    Result latency(int roundTrips, const QString& payload)
    {
        return latencyOf(roundTrips, [&] {
            const qint64 before = received_;
            pub_.Publish(topic_, payload);
            while (received_ == before)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
    }

private:
    // Sleeps in the event loop until done; the timer only bounds the wait.
    static void waitUntil(const std::function<bool()>& done, const char* what)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer tick;
        // WaitForMoreEvents blocks until something happens, so on a silent connection the limit
        // would never be checked. The tick wakes the loop every 100 ms, and the wait ends at most
        // about one tick after the 30 seconds.
        tick.start(100);
        while (!done()) {
            if (elapsed.elapsed() > 30'000) {
                if (what)
                    throw std::runtime_error(std::string("our client: no ") + what);
                return;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    QString topic_;
    platform::MqttClient pub_;
    platform::MqttClient sub_;
    // Plain integers, unlike the atomics of MosquittoPair: the handlers that raise them and the
    // waits that read them must stay on one thread.
    int subscribed_ = 0;
    int echoes_ = 0;
    qint64 received_ = 0;
};

// ----- libmosquitto -----

class MosquittoPair {
public:
    // Sets all callbacks before connecting, and connects before any network thread starts, so no
    // event finds a handler missing. When `threaded` is false nothing moves on the sockets unless
    // this class calls mosquitto_loop, which is why every wait below has two branches.
    MosquittoPair(quint16 port, const std::string& topic, bool threaded)
        : topic_(topic), threaded_(threaded)
    {
        pub_ = make("bench-lib-pub");
        sub_ = make("bench-lib-sub");
        // Subscribing belongs in the connect callback, once the broker has accepted the connection
        // (rc 0). The lambdas capture nothing because the library takes plain function pointers;
        // the pair reaches them through `self`, the pointer given to mosquitto_new.
        mosquitto_connect_callback_set(sub_, [](mosquitto* m, void* self, int rc) {
            if (rc == 0)
                mosquitto_subscribe(m, nullptr, static_cast<MosquittoPair*>(self)->topic_.c_str(),
                                    0);
        });
        mosquitto_connect_callback_set(pub_, [](mosquitto* m, void*, int rc) {
            if (rc == 0)
                mosquitto_subscribe(m, nullptr, "bench/echo/lib", 0);
        });
        for (mosquitto* m : {pub_, sub_})
            mosquitto_subscribe_callback_set(m, [](mosquitto*, void* self, int, int, const int*) {
                ++static_cast<MosquittoPair*>(self)->subscribed_;
            });
        mosquitto_message_callback_set(pub_, [](mosquitto*, void* self, const mosquitto_message*) {
            auto* pair = static_cast<MosquittoPair*>(self);
            pair->echoes_.fetch_add(1, std::memory_order_release);
            if (pair->threaded_) {
                // Taking the mutex after the increment closes a gap: a waiter that has just found
                // the count too low still holds it until it sleeps, so the notification cannot
                // fall between its check and its sleep. With one thread nobody sleeps on the
                // condition, so the step is skipped.
                std::lock_guard lock(pair->mutex_);
                pair->arrived_.notify_one();
            }
        });
        mosquitto_message_callback_set(sub_, [](mosquitto*, void* self, const mosquitto_message*) {
            auto* pair = static_cast<MosquittoPair*>(self);
            pair->received_.fetch_add(1, std::memory_order_release);
            if (pair->threaded_) {
                std::lock_guard lock(pair->mutex_);
                pair->arrived_.notify_one();
            }
        });
        for (mosquitto* m : {pub_, sub_})
            if (mosquitto_connect(m, "127.0.0.1", port, 60) != MOSQ_ERR_SUCCESS)
                throw std::runtime_error("libmosquitto: cannot connect");
        if (threaded_) {
            mosquitto_loop_start(pub_);
            mosquitto_loop_start(sub_);
        }
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (subscribed_ < 2) {
            if (Clock::now() > deadline)
                throw std::runtime_error("libmosquitto: no subscription");
            if (threaded_)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else
                pump(10);
        }
    }
    ~MosquittoPair()
    {
        for (mosquitto* m : {pub_, sub_}) {
            // The order matters: mosquitto_loop_stop without force waits for the network thread to
            // end, and that thread ends only after a disconnect. The handle may be destroyed once
            // no thread uses it.
            mosquitto_disconnect(m);
            if (threaded_)
                mosquitto_loop_stop(m, false);
            mosquitto_destroy(m);
        }
    }

    // As for our client.
    Result publishRate(int messages, const std::string& payload)
    {
        const auto start = Clock::now();
        constexpr int batch = 500;
        for (int sent = 0; sent < messages;) {
            for (int i = 0; i < batch && sent < messages; ++i, ++sent)
                mosquitto_publish(pub_, nullptr, "bench/nobody", int(payload.size()),
                                  payload.data(), 0, false);
            if (!threaded_)
                pump(0);
        }
        const qint64 echoes = echoes_ + 1;
        mosquitto_publish(pub_, nullptr, "bench/echo/lib", 1, "x", 0, false);
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (echoes_.load(std::memory_order_acquire) < echoes && Clock::now() < deadline) {
            if (threaded_) {
                std::unique_lock lock(mutex_);
                arrived_.wait_for(lock, std::chrono::milliseconds(10),
                                  [&] { return echoes_.load() >= echoes; });
            } else {
                // The echo comes back to the publisher, so its loop alone is enough here: it
                // writes what is still queued and then reads the answer, waiting up to 10 ms per
                // pass.
                mosquitto_loop(pub_, 10, 1);
            }
        }
        Result r;
        r.delivered = messages;
        r.messagesPerSecond = double(messages) / (microsecondsSince(start) / 1e6);
        return r;
    }

    Result throughput(int messages, const std::string& payload)
    {
        // Restarting from zero lets waitFor take the message count as its target. Publications of
        // publishRate go to other topics and never reach this counter.
        received_ = 0;
        const auto start = Clock::now();
        constexpr int batch = 500;
        for (int sent = 0; sent < messages;) {
            for (int i = 0; i < batch && sent < messages; ++i, ++sent)
                publish(payload);
            if (!threaded_)
                pump(0);
        }
        waitFor(messages);
        Result r;
        r.delivered = received_;
        r.messagesPerSecond = double(received_) / (microsecondsSince(start) / 1e6);
        return r;
    }

    Result latency(int roundTrips, const std::string& payload)
    {
        return latencyOf(roundTrips, [&] {
            const qint64 before = received_;
            publish(payload);
            waitFor(before + 1);
        });
    }

private:
    mosquitto* make(const char* id)
    {
        // `this` becomes the `self` of the callbacks, so the pair must keep its address; its mutex
        // and atomics already rule out copying and moving.
        mosquitto* m = mosquitto_new(id, true, this);
        if (!m)
            throw std::runtime_error("libmosquitto: mosquitto_new failed");
        // Nagle's algorithm can hold a small packet back until earlier data is acknowledged, which
        // would show up in the latency figures.
        mosquitto_int_option(m, MOSQ_OPT_TCP_NODELAY, 1);
        return m;
    }

    void publish(const std::string& payload)
    {
        mosquitto_publish(pub_, nullptr, topic_.c_str(), int(payload.size()), payload.data(), 0,
                          false);
    }

    // One pass of the single-threaded loop for both clients.
    void pump(int timeoutMs)
    {
        // The publisher goes first and without waiting, so that its queued data is on the way
        // before the subscriber's loop may block for timeoutMs.
        mosquitto_loop(pub_, 0, 1);
        mosquitto_loop(sub_, timeoutMs, 1);
    }

    // Waits until the subscriber has counted `count` messages or 30 seconds pass, and does not
    // report which; throughput reads the counter afterwards. The 10 ms slices bring both modes
    // back to the deadline check.
    void waitFor(qint64 count)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (received_.load(std::memory_order_acquire) < count && Clock::now() < deadline) {
            if (threaded_) {
                std::unique_lock lock(mutex_);
                arrived_.wait_for(lock, std::chrono::milliseconds(10),
                                  [&] { return received_.load() >= count; });
            } else {
                // The publisher's loop runs only while it has data left to write; after that a
                // pass costs a single call, which sleeps on the subscriber's socket.
                if (mosquitto_want_write(pub_))
                    mosquitto_loop(pub_, 0, 1);
                mosquitto_loop(sub_, 10, 1);
            }
        }
    }

    std::string topic_;
    bool threaded_;
    mosquitto* pub_ = nullptr;
    mosquitto* sub_ = nullptr;
    std::atomic<int> subscribed_{0};
    std::atomic<qint64> received_{0};
    std::atomic<qint64> echoes_{0};
    std::mutex mutex_;
    std::condition_variable arrived_;
};

// Needs at least one value. Seven rounds give index 3, the middle one; an even number gives the
// upper of the two middle values, index 2 of four.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each vector gets one entry per round, all four in step. A series that --only leaves out stays
// empty, and the printing code skips it by that sign.
struct Series {
    const char* name;
    std::vector<double> publish, delivery, p50, p99;
    qint64 lost = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments();
    // Options are read as name and value pairs, so a last name without a value is ignored, as are
    // unknown names. The number is converted for every pair but unused for --only.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == "--rounds")
            options.rounds = value;
        else if (args[i] == "--messages")
            options.messages = value;
        else if (args[i] == "--roundtrips")
            options.roundTrips = value;
        else if (args[i] == "--payload")
            options.payloadBytes = value;
        else if (args[i] == "--only")
            options.only = args[i + 1];
    }

    mosquitto_lib_init();
    int major = 0, minor = 0, revision = 0;
    mosquitto_lib_version(&major, &minor, &revision);
    // QoS 0 publications to a slow subscriber are not dropped: the broker queues them all.
    testsupport::MosquittoBroker broker(
        {.extraConfig = "max_queued_messages 0\nmax_queued_bytes 0"});

    // The filler is ASCII, one byte per character in UTF-8, so the string and its QString carry
    // the same number of bytes.
    const std::string payload(options.payloadBytes, 'x');
    const QString qpayload = QString::fromStdString(payload);
    Series ours{"our client"}, libThreaded{"libmosquitto, own threads"},
        libSingle{"libmosquitto, one thread"};
    for (int round = 0; round < options.rounds; ++round) {
        auto record = [&](Series& s, const Result& p, const Result& t, const Result& l) {
            s.publish.push_back(p.messagesPerSecond);
            s.delivery.push_back(t.messagesPerSecond);
            s.lost += options.messages - t.delivered;
            s.p50.push_back(l.p50Us);
            s.p99.push_back(l.p99Us);
        };
        if (options.only.isEmpty() || options.only == "ours") {
            // The pair lives for this block only, so its clients have disconnected before the next
            // side is measured.
            OurPair pair(broker.hostAndPort(), "bench/our");
            // Naming the first two results fixes the order publish, delivery, latency; as
            // arguments of one call they could be evaluated in any order.
            const Result p = pair.publishRate(options.messages, qpayload);
            const Result t = pair.throughput(options.messages, qpayload);
            record(ours, p, t, pair.latency(options.roundTrips, qpayload));
        }
        for (Series* s : {&libThreaded, &libSingle}) {
            const bool threads = s == &libThreaded;
            // "lib" matches none of these tests, so both library modes run; "lib-threads" and
            // "lib-one" each drop the other.
            if (options.only == "ours" || (options.only == "lib-threads" && !threads) ||
                (options.only == "lib-one" && threads))
                continue;
            // Both modes use the same client identifiers, and a broker closes the older connection
            // when an identifier returns. The pair must therefore be destroyed within its own
            // iteration.
            MosquittoPair pair(broker.port(), "bench/lib", s == &libThreaded);
            const Result p = pair.publishRate(options.messages, payload);
            const Result t = pair.throughput(options.messages, payload);
            record(*s, p, t, pair.latency(options.roundTrips, payload));
        }
        std::fprintf(stderr, "round %d of %d:", round + 1, options.rounds);
        for (const Series* s : {&ours, &libThreaded, &libSingle})
            if (!s->p99.empty())
                std::fprintf(stderr, "  %s %.0f/s %.1f/%.1f us", s->name, s->publish.back(),
                             s->p50.back(), s->p99.back());
        std::fprintf(stderr, "\n");
    }
    // Comes after the loop because every library client has to be destroyed first.
    mosquitto_lib_cleanup();

    QFile loadFile("/proc/loadavg");
    const QByteArray load = loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().trimmed() : "?";
    std::printf(
        "MQTT client benchmark: one local mosquitto, QoS 0, %d-byte payloads, TCP_NODELAY,\n"
        "median of %d alternating rounds; libmosquitto %d.%d.%d; %d CPUs, load at the end %s\n"
        "publish:  %d publications to a topic nobody follows, until the broker confirms it read "
        "them\n"
        "delivery: %d publications from one client received by another (bounded by the broker)\n"
        "latency:  %d round trips publish -> broker -> receive, one at a time\n\n",
        options.payloadBytes, options.rounds, major, minor, revision,
        std::thread::hardware_concurrency(), load.constData(), options.messages, options.messages,
        options.roundTrips);
    std::printf("%-28s %12s %12s %9s %9s %6s\n", "", "publish/s", "delivery/s", "p50 us", "p99 us",
                "lost");
    for (const Series* s : {&ours, &libThreaded, &libSingle})
        if (!s->publish.empty())
            std::printf("%-28s %12.0f %12.0f %9.1f %9.1f %6lld\n", s->name, median(s->publish),
                        median(s->delivery), median(s->p50), median(s->p99),
                        static_cast<long long>(s->lost));

    // With one side alone the other series are empty and have no median, so the comparison cannot
    // be made.
    if (!options.only.isEmpty())
        return 0;
    // The better mode is chosen separately for each measure, so the rival may be the threaded mode
    // for throughput and the single-threaded one for latency.
    auto best = [&](std::vector<double> Series::*field, bool higherIsBetter) {
        const double a = median(libThreaded.*field), b = median(libSingle.*field);
        return higherIsBetter ? std::max(a, b) : std::min(a, b);
    };
    const double publishRatio = median(ours.publish) / best(&Series::publish, true);
    const double deliveryRatio = median(ours.delivery) / best(&Series::delivery, true);
    const double p50Ratio = median(ours.p50) / best(&Series::p50, false);
    const double p99Ratio = median(ours.p99) / best(&Series::p99, false);
    std::printf(
        "\nours / best libmosquitto mode:\n"
        "  publish throughput  x%.2f   (goal >= 1.00)\n"
        "  latency p50         x%.2f   (goal <= 1.10)\n"
        "  latency p99         x%.2f   (goal <= 1.10)\n"
        "  delivery throughput x%.2f   (the broker's pace; see bench/results/mqtt.txt)\n",
        publishRatio, p50Ratio, p99Ratio, deliveryRatio);
    // Rates must be at least equal, latencies may be up to a tenth higher: 44 us against 40 us
    // gives 1.10 and still passes. The delivery ratio is printed but not judged, and a missed goal
    // does not change the exit code.
    const bool met = publishRatio >= 1.0 && p50Ratio <= 1.10 && p99Ratio <= 1.10;
    std::printf("goal %s\n", met ? "met" : "NOT met");
    return 0;
}
