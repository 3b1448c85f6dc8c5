#pragma once

// One statement's share of its connection's transaction: a transaction is started when none
// is open, and ended as the connection's commit policy says when the work is finished or when
// it throws.

namespace zol {

class TQEPConnection;

class TransactionScope {
public:
    // Which transaction the scope answers for when one was already open.
    enum class Reach {
        // The connection's, whoever started it: a connection that commits by itself ends it
        // with every statement, committed on success and rolled back on failure.
        Connection,
        // Only one it started itself; an outer transaction is left to its owner.
        OwnOnly,
    };

    explicit TransactionScope(TQEPConnection& conexao, Reach reach = Reach::Connection);
    // Not finished (the work threw): rolls back what the scope answers for.
    ~TransactionScope();

    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    // The work succeeded: commits what the scope answers for when the connection commits by
    // itself; otherwise it stays open for the caller to commit.
    void finish();
    // The work succeeded and must be seen by the other users at once: commits whatever
    // transaction is open.
    void commitNow();

    bool started() const { return FStarted; }

private:
    bool answersForTransaction() const;

    TQEPConnection& FConexao;
    Reach FReach;
    bool FStarted = false;
    bool FFinished = false;
};

}  // namespace zol
