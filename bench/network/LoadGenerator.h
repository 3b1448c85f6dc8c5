#pragma once

#include <QString>
#include <chrono>
#include <vector>

namespace netbench {

// A broker and the account the bench's clients use on it.
struct Endpoint {
    QString host;  // "127.0.0.1:PORT"
    QString user;
    QString password;
};

// How the messages of one publisher/subscriber pair are addressed: the topic the publisher
// sends on, the filter the subscriber follows, and the message's own origin and destination.
struct PairAddress {
    QString publishTopic;
    QString subscribeFilter;
    QString origem;
    QString destino;
};

struct LoadOptions {
    Endpoint publishAt;
    Endpoint subscribeAt;
    std::vector<PairAddress> pairs;
    double rate = 1000;  // messages per second, all pairs together, spread evenly
    std::chrono::milliseconds duration{10'000};
    int payloadBytes = 256;  // size of the message text, padded with chat text
    // After the last publication, how long to wait for stragglers once nothing more arrives.
    std::chrono::milliseconds quietAfterSend{1'500};
    std::chrono::milliseconds drainLimit{15'000};
};

struct LoadResult {
    double targetRate = 0;
    double achievedRate = 0;  // publications per second actually handed to the clients
    // Distinct messages that arrived, per second from the first publication to the last arrival.
    double deliveredRate = 0;
    qint64 sent = 0;
    qint64 received = 0;  // distinct messages that arrived
    qint64 lost = 0;
    qint64 duplicates = 0;
    qint64 reordered = 0;  // arrived after a later message of the same pair
    double p50Us = 0;
    double p99Us = 0;
    double p999Us = 0;
    double maxUs = 0;
    double sendSeconds = 0;
    bool ready = true;  // the path carried the warm-up messages before the measured run
    QString problem;    // why the run could not be made
};

// N publishers on one broker and N subscribers on another (or the same), each client in its
// own thread with its own event loop. Each publisher sends chat messages of the router's text
// form, paced at its share of the rate, with a sequence number and the send time (monotonic
// clock, nanoseconds) in Parametro1 and Parametro2; its subscriber records what arrives, how
// late, and which sequence numbers never came. Before the measured run, each pair exchanges
// warm-up messages until one gets through, so that every subscription on the path is in place.
LoadResult runLoad(const LoadOptions& options);

// Percentile p (0..1) of samples, nearest rank; 0 for none.
double percentile(std::vector<qint64>& samples, double p);

}  // namespace netbench
