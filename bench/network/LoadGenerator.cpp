/*
 * Drives a measured load through an MQTT path and reports its losses, order, rates and latencies.
 * For each pair, runLoad starts a publisher and a subscriber thread, each with its own client and
 * event loop, and steers them through one shared phase: connect, warm up, run, stop. A publisher
 * writes a sequence number and a send time into each message, and its subscriber reads them back
 * to find latency, duplicates and reordering. Counters needed during the run are atomic; the
 * subscribers' sample lists and tallies are read after the threads have been joined.
 */
#include "bench/network/LoadGenerator.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <memory>
#include <thread>

#include "platform/mqtt/MqttClient.h"
#include "service/messages/Identifiers.h"
#include "service/messages/ProtMsg.h"

namespace netbench {

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The one clock for send and arrival stamps. Both ends run in this process, so subtracting the two
// gives a latency with no clock offset, and a change of the system time does not disturb it.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

// Takes the place of the sequence number in warm-up messages. readStamp compares against the same
// single character, so the two have to change together.
const QString kWarmUp = QStringLiteral("w");

// The phase moves forward only, but a failed connection or warm-up jumps straight to Stopping.
// Each wait loop in the threads therefore has to end on Stopping too.
enum Phase { Connecting, WarmingUp, Running, Stopping };

struct Control {
    std::atomic<int> phase{Connecting};
    // Stored before the phase becomes Running, so a publisher that sees Running also sees the
    // start time.
    std::atomic<qint64> startNs{0};
};

// The plain fields are written before finished is set, so whoever has seen finished as true reads
// them complete.
struct PublisherState {
    std::atomic<bool> connected{false};
    std::atomic<bool> finished{false};
    std::atomic<qint64> sent{0};
    qint64 firstNs = 0;
    qint64 lastNs = 0;
    QString problem;
};

// The atomic fields are polled while the load runs. The others belong to the subscriber's thread
// until it has been joined.
struct SubscriberState {
    std::atomic<bool> subscribed{false};
    std::atomic<bool> warmedUp{false};
    std::atomic<qint64> received{0};
    std::atomic<qint64> lastArrivalNs{0};
    qint64 duplicates = 0;
    qint64 reordered = 0;
    std::vector<qint64> latencies;
    QString problem;
};

void configure(platform::MqttClient& client, const Endpoint& endpoint, const QString& id)
{
    client.ClientID = id;
    client.BrokerHostName = endpoint.host;
    client.Credentials = {endpoint.user, endpoint.password};
    // Kept alive as the router keeps its own clients.
    client.KeepAliveSettings.KeepConnectionAlive = true;
    client.KeepAliveSettings.KeepAliveInterval = 60s;
}

// A broker drops an existing connection when another client arrives with the same identifier. The
// role and pair number keep the clients of one run apart.
QString clientId(const char* role, size_t pair)
{
    return QStringLiteral("bench-%1-%2-%3")
        .arg(QLatin1String(role))
        .arg(pair)
        .arg(vardeck::GerarIDAgora());
}

// Fields 8 and 9 of the pipe text (Parametro1, Parametro2), without decoding the rest.
bool readStamp(const QByteArray& payload, bool& warmUp, qint64& sequence, qint64& sentNs)
{
    const char* p = payload.constData();
    const char* end = p + payload.size();
    // Leaves p just behind the eighth bar, at the start of the ninth field, counting from one.
    for (int bars = 0; bars < 8; ++p) {
        if (p == end)
            return false;
        if (*p == '|')
            ++bars;
    }
    const char* bar = std::find(p, end, '|');
    if (bar == end)
        return false;
    if (bar - p == 1 && *p == 'w') {
        warmUp = true;
        return true;
    }
    warmUp = false;
    if (std::from_chars(p, bar, sequence).ec != std::errc())
        return false;
    // The time may be the last field; without a closing bar it runs to the end of the payload.
    const char* timeEnd = std::find(bar + 1, end, '|');
    return std::from_chars(bar + 1, timeEnd, sentNs).ec == std::errc();
}

// Body of a publisher thread: connects, builds one message that it reuses, warms the path up, then
// sends on schedule and waits for Stopping. The client is created here so that it lives in this
// thread and is served by this thread's event loop.
void publisherMain(const LoadOptions& options, size_t pair, Control& control, PublisherState& state)
{
    const PairAddress& address = options.pairs[pair];
    platform::MqttClient client;
    configure(client, options.publishAt, clientId("pub", pair));
    client.Connect(true);
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // processEvents below waits until something happens. This timer makes sure that it wakes about
    // every millisecond, so that phase changes are noticed and due messages are sent.
    tick.start(1);
    while (!client.IsConnected() && control.phase != Stopping)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    state.connected = client.IsConnected();

    vardeck::TProtMsg message;
    message.Create();
    message.IDOrigem = address.origem;
    message.IDDestino = address.destino;
    message.Tipo = QStringLiteral("chat");
    message.Acao = QStringLiteral("msg.envio");
    // Padded so that the text of a message with the widest stamp has the size asked for.
    message.Parametro1 = QString::number(std::numeric_limits<qint32>::max());
    // The widest values, 10 and 19 digits, stand in while the text is measured; real stamps are no
    // longer than that.
    message.Parametro2 = QString::number(std::numeric_limits<qint64>::max());
    const QString sentence = QStringLiteral("Bom dia! Segue o pedido conferido, aguardo a nota. ");
    while (message.ToText().toUtf8().size() < options.payloadBytes)
        message.Mensagem += sentence;
    // The loop overshoots by part of a sentence, which is cut off here. Characters can be counted
    // as bytes because the sentence is plain ASCII. If the other fields alone exceed the size
    // asked for, the message stays larger.
    message.Mensagem.chop(
        std::max<qsizetype>(0, message.ToText().toUtf8().size() - options.payloadBytes));

    QElapsedTimer sinceWarmUp;
    while (control.phase == WarmingUp || control.phase == Connecting) {
        // The first warm-up message goes out at once, then one every 20 ms or so. They repeat
        // because early ones may find the path not yet ready. While other clients are still
        // connecting, nothing is sent.
        if (control.phase == WarmingUp && (!sinceWarmUp.isValid() || sinceWarmUp.elapsed() >= 20)) {
            sinceWarmUp.start();
            message.ID = vardeck::GerarIDAgora();
            message.Parametro1 = kWarmUp;
            message.Parametro2 = QString::number(nowNs());
            client.Publish(address.publishTopic, message.ToText());
        }
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }

    if (control.phase == Running) {
        const double perPairRate = options.rate / double(options.pairs.size());
        // The pairs take turns, so that the path sees one message every 1/rate seconds, as
        // from independent senders, and not all pairs' messages at the same instants.
        const qint64 startNs = control.startNs + qint64(double(pair) * 1e9 / options.rate);
        const qint64 durationNs = std::chrono::nanoseconds(options.duration).count();
        while (nowNs() < startNs)
            std::this_thread::sleep_for(100us);
        qint64 sent = 0;
        for (;;) {
            const qint64 elapsed = nowNs() - startNs;
            if (elapsed >= durationNs || control.phase != Running)
                break;
            // How many messages should have gone out by now, the first being due at once. At 250
            // per second, 10 ms after the start gives floor(2.5) + 1 = 3. Counting from the start,
            // not from the last send, means that a late wake-up is made good in a burst and the
            // rate does not drift.
            const qint64 due = qint64(std::floor(perPairRate * double(elapsed) / 1e9)) + 1;
            for (; sent < due; ++sent) {
                message.ID = vardeck::GerarIDAgora();
                message.Parametro1 = QString::number(sent);
                // Stamped per message, right before publishing, so that messages in a burst do not
                // share one time. Delay before this point, such as a late wake-up, is not part of
                // the latency.
                const qint64 stamp = nowNs();
                if (sent == 0)
                    state.firstNs = stamp;
                message.Parametro2 = QString::number(stamp);
                client.Publish(address.publishTopic, message.ToText());
            }
            // Made visible once per round, not per message.
            state.sent = sent;
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        }
        state.lastNs = nowNs();
        state.sent = sent;
        if (!client.IsConnected())
            state.problem = QStringLiteral("publisher %1 lost its connection: %2")
                                .arg(pair)
                                .arg(client.LastError());
    }
    // Has to come after lastNs, sent and problem, since runLoad takes this flag as leave to read
    // them.
    state.finished = true;
    // Stays connected until the run is over, so that nothing it queued is cut off.
    while (control.phase != Stopping)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    client.Disconnect();
    // Gives the client up to 50 ms of events to carry out the disconnect before it is destroyed.
    loop.processEvents(QEventLoop::AllEvents, 50);
}

// Body of a subscriber thread: its handlers do all the work in this thread's event loop, so seen,
// highest and the plain fields of state need no lock. The expected count only sizes the buffers,
// so that they do not grow during the measurement.
void subscriberMain(const LoadOptions& options, size_t pair, Control& control,
                    SubscriberState& state, qint64 expected)
{
    platform::MqttClient client;
    configure(client, options.subscribeAt, clientId("sub", pair));
    std::vector<bool> seen;
    seen.reserve(size_t(expected));
    state.latencies.reserve(size_t(expected));
    qint64 highest = -1;

    // Subscribing from the status handler, not once after Connect, also renews the subscription if
    // the client connects again.
    QObject::connect(&client, &platform::MqttClient::OnConnectedStatusChanged, &client,
                     [&](platform::MqttClient*, bool connected, platform::MqttConnectionStatus) {
                         if (connected)
                             client.Subscribe(options.pairs[pair].subscribeFilter);
                     });
    QObject::connect(&client, &platform::MqttClient::OnSubscribed, &client,
                     [&](platform::MqttClient*, quint16, int granted) {
                         if (granted < 0)
                             state.problem = QStringLiteral("subscription refused");
                         else
                             state.subscribed = true;
                     });
    QObject::connect(
        &client, &platform::MqttClient::OnPublishReceived, &client,
        [&](platform::MqttClient*, quint16, const QString&, const QByteArray& payload) {
            // Taken first, so that parsing and bookkeeping do not count as latency.
            const qint64 arrival = nowNs();
            bool warmUp = false;
            qint64 sequence = 0, sentNs = 0;
            if (!readStamp(payload, warmUp, sequence, sentNs))
                return;
            if (warmUp) {
                state.warmedUp = true;
                return;
            }
            if (sequence < 0)
                return;
            // More messages than expected are no error; the new entries start as not seen.
            if (size_t(sequence) >= seen.size())
                seen.resize(size_t(sequence) + 1);
            // A repeat counts neither as received nor as a latency sample. Otherwise a duplicate
            // could hide a lost message in sent minus received.
            if (seen[size_t(sequence)]) {
                ++state.duplicates;
                return;
            }
            seen[size_t(sequence)] = true;
            // Counts messages overtaken by a later one: arrivals 0, 1, 3, 2 give one, for the 2.
            if (sequence < highest)
                ++state.reordered;
            highest = std::max(highest, sequence);
            state.latencies.push_back(arrival - sentNs);
            state.lastArrivalNs = arrival;
            ++state.received;
        });
    client.Connect(true);
    QEventLoop loop;
    QTimer tick;
    tick.start(20);
    while (control.phase != Stopping)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    client.Disconnect();
    loop.processEvents(QEventLoop::AllEvents, 50);
}

// Polls from the calling thread, which runs no event loop here. The condition is tested before the
// time, so it is checked at least once even with a limit of zero.
template <typename Predicate>
bool waitFor(Predicate done, std::chrono::milliseconds limit)
{
    const auto until = SteadyClock::now() + limit;
    while (!done()) {
        if (SteadyClock::now() >= until)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

}  // namespace

// Nearest-rank percentile: for five samples and p = 0.5 the rank is ceil(2.5) = 3, the third
// smallest. It sorts the caller's vector in place, which runLoad relies on for the maximum. The
// clamp keeps the rank within the samples, and no samples give 0.
double percentile(std::vector<qint64>& samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t rank = size_t(std::ceil(p * double(samples.size())));
    return double(samples[std::clamp<size_t>(rank, 1, samples.size()) - 1]);
}

LoadResult runLoad(const LoadOptions& options)
{
    LoadResult result;
    result.targetRate = options.rate;
    const size_t n = options.pairs.size();
    // Used for reserving memory, with a few to spare: 1000 per second over 4 pairs for 6 seconds
    // gives 1500 + 16.
    const qint64 expectedPerPair =
        qint64(options.rate / double(n) * std::chrono::duration<double>(options.duration).count()) +
        16;

    Control control;
    // Each state is allocated on its own so that the references held by the threads stay valid
    // while these vectors grow.
    std::vector<std::unique_ptr<PublisherState>> publishers;
    std::vector<std::unique_ptr<SubscriberState>> subscribers;
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < n; ++i) {
        publishers.push_back(std::make_unique<PublisherState>());
        subscribers.push_back(std::make_unique<SubscriberState>());
        PublisherState& pub = *publishers.back();
        SubscriberState& sub = *subscribers.back();
        threads.emplace_back(QThread::create([&options, i, &control, &sub, expectedPerPair] {
            subscriberMain(options, i, control, sub, expectedPerPair);
        }));
        threads.emplace_back(QThread::create(
            [&options, i, &control, &pub] { publisherMain(options, i, control, pub); }));
    }
    for (auto& thread : threads)
        thread->start();

    // Has to run on every way out once the threads are started: they refer to control, options and
    // the states, which must outlive them. After it, the plain fields can be read without a race.
    const auto finish = [&] {
        control.phase = Stopping;
        for (auto& thread : threads)
            thread->wait();
    };

    // Publishing starts after all subscriptions are granted; messages sent earlier could be
    // counted as lost although the path was fine.
    const bool connected = waitFor(
        [&] {
            for (size_t i = 0; i < n; ++i)
                if (!publishers[i]->connected || !subscribers[i]->subscribed)
                    return false;
            return true;
        },
        15s);
    if (!connected) {
        finish();
        result.ready = false;
        result.problem = QStringLiteral("the clients did not all connect and subscribe");
        return result;
    }
    control.phase = WarmingUp;
    // One warm-up message per subscriber proves that its whole path works from end to end.
    const bool warmed = waitFor(
        [&] {
            return std::all_of(subscribers.begin(), subscribers.end(),
                               [](const auto& s) { return s->warmedUp.load(); });
        },
        20s);
    if (!warmed) {
        finish();
        result.ready = false;
        result.problem = QStringLiteral("no warm-up message got through the path");
        return result;
    }
    // Let warm-up messages still on their way arrive before the measured run.
    std::this_thread::sleep_for(300ms);
    // The start lies 20 ms ahead so that the publishers have time to notice the new phase and
    // begin on schedule.
    control.startNs = nowNs() + std::chrono::nanoseconds(20ms).count();
    control.phase = Running;

    waitFor(
        [&] {
            return std::all_of(publishers.begin(), publishers.end(),
                               [](const auto& p) { return p->finished.load(); });
        },
        options.duration + 30s);

    const auto totalSent = [&] {
        qint64 total = 0;
        for (const auto& p : publishers)
            total += p->sent;
        return total;
    };
    const auto totalReceived = [&] {
        qint64 total = 0;
        for (const auto& s : subscribers)
            total += s->received;
        return total;
    };
    const qint64 sent = totalSent();
    const qint64 quietNs = std::chrono::nanoseconds(options.quietAfterSend).count();
    // Ends early once all has arrived. If messages were lost that never happens, so it also ends
    // after a quiet spell, counted from the latest arrival or the end of sending, whichever is
    // later. A path that still delivers is given time up to the drain limit.
    waitFor(
        [&] {
            if (totalReceived() >= sent)
                return true;
            qint64 last = 0;
            for (const auto& s : subscribers)
                last = std::max(last, s->lastArrivalNs.load());
            for (const auto& p : publishers)
                last = std::max(last, p->lastNs);
            return nowNs() - last > quietNs;
        },
        options.drainLimit);
    finish();

    // Starts at the maximum so that any real stamp is earlier. If nothing was sent it stays there,
    // and both comparisons below then fall back to their defaults.
    qint64 firstNs = std::numeric_limits<qint64>::max(), lastNs = 0, lastArrivalNs = 0;
    std::vector<qint64> latencies;
    for (size_t i = 0; i < n; ++i) {
        const PublisherState& p = *publishers[i];
        SubscriberState& s = *subscribers[i];
        result.sent += p.sent;
        result.received += s.received;
        result.duplicates += s.duplicates;
        result.reordered += s.reordered;
        if (p.sent > 0) {
            firstNs = std::min(firstNs, p.firstNs);
            lastNs = std::max(lastNs, p.lastNs);
        }
        lastArrivalNs = std::max(lastArrivalNs, s.lastArrivalNs.load());
        latencies.insert(latencies.end(), s.latencies.begin(), s.latencies.end());
        // Frees the samples just copied, which clear() would not do, so that a long run is not
        // held in memory twice.
        std::vector<qint64>().swap(s.latencies);
        // The first problem found is kept, the publisher's before the subscriber's.
        for (const QString& problem : {p.problem, s.problem})
            if (!problem.isEmpty() && result.problem.isEmpty())
                result.problem = problem;
    }
    result.lost = result.sent - result.received;
    result.sendSeconds = lastNs > firstNs ? double(lastNs - firstNs) / 1e9 : 0;
    const double seconds = std::chrono::duration<double>(options.duration).count();
    result.achievedRate = result.sendSeconds > 0 ? double(result.sent) / seconds : 0;
    // Over the time the path took to hand them all over: a backlog delivered after the run
    // counts for less.
    const double deliverySeconds =
        std::max(seconds, lastArrivalNs > firstNs ? double(lastArrivalNs - firstNs) / 1e9 : 0);
    result.deliveredRate = double(result.received) / deliverySeconds;
    result.p50Us = percentile(latencies, 0.50) / 1e3;
    result.p99Us = percentile(latencies, 0.99) / 1e3;
    result.p999Us = percentile(latencies, 0.999) / 1e3;
    // The last sample is the largest because the percentile calls above have sorted the vector.
    result.maxUs = latencies.empty() ? 0 : double(latencies.back()) / 1e3;
    return result;
}

}  // namespace netbench
