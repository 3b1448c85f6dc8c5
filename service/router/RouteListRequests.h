#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "service/messages/ProtMsg.h"
#include "service/router/RouteTable.h"

namespace vardeck {

// The lists a router answers ("pesq.lista": the routes a filter accepts, "usuarios.online":
// the clients of a connection) walk every route table. A burst of them must not walk the
// tables once per request: requests wait here, and one walk answers every request that
// waited. The engine decides when to walk (at most once per interval) and sends the answers.
class RouteListRequests {
public:
    struct Request {
        int conexao;
        TProtMsg mensagem;
        TProClienteDescricao descricao;
        QString origem;
        QString destino;
        qsizetype bytes;  // of its payload
    };

    // Requests that may wait at once, and the payload bytes they may hold together; beyond
    // either a new request is refused. Each distinct route filter costs every route of a walk
    // a comparison: a walk takes the requests of so many filters, the others wait for the next.
    struct Limits {
        std::size_t maxRequests = 1000;
        qsizetype maxBytes = 16 * 1024 * 1024;
        std::size_t maxFiltersPerWalk = 16;
    };

    // What a walk answers: the request and the transport text of its list.
    struct Answer {
        Request request;
        QString lista;
        bool rotas;  // a route list ("pesq.lista"), else the online users
    };

    RouteListRequests() = default;
    explicit RouteListRequests(Limits limits) : limits_(limits) {}

    // Whether a received message asks for a list, which waits for the walk.
    static bool asksForList(const TProtMsg& mensagem, const QString& destino);

    // Queues a request; false, and the request is dropped, when the queue is full.
    bool add(Request request);
    bool empty() const { return pending_.empty(); }
    std::size_t size() const { return pending_.size(); }

    // One walk over the route tables of the connections (by connection number). The answers
    // come in the order asked; the text they carry together stays within `budget` bytes (the
    // first is always answered). What the walk did not take stays queued.
    std::vector<Answer> walk(const std::vector<const RouteTable*>& tabelas, qint64 budget);
    int walks() const { return walks_; }

    // The online users of one connection's table, as "usuarios.online" answers them.
    static QString onlineUsers(const RouteTable& rotas);

private:
    Limits limits_;
    std::vector<Request> pending_;
    qsizetype pendingBytes_ = 0;
    int walks_ = 0;
};

}  // namespace vardeck
