#include "framework/data/TransactionScope.h"

#include "framework/data/QEPConnection.h"

namespace zol {

TransactionScope::TransactionScope(TQEPConnection& conexao, Reach reach)
    : FConexao(conexao), FReach(reach), FStarted(!conexao.InTransaction())
{
    if (FStarted)
        FConexao.StartTransaction();
}

TransactionScope::~TransactionScope()
{
    if (FFinished || !answersForTransaction())
        return;
    try {
        FConexao.Rollback();
    } catch (...) {
        // the work's own failure is the one the caller must see
    }
}

bool TransactionScope::answersForTransaction() const
{
    return FStarted || (FReach == Reach::Connection && FConexao.AutoCommit());
}

void TransactionScope::finish()
{
    if (FConexao.AutoCommit() && answersForTransaction())
        FConexao.Commit();
    FFinished = true;
}

void TransactionScope::commitNow()
{
    FConexao.Commit();
    FFinished = true;
}

}  // namespace zol
