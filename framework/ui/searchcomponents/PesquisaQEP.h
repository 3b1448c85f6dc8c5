#pragma once

#include <QPointer>

#include "framework/ui/search/UPesquisaProduto_.h"
#include "framework/ui/searchcomponents/PesquisaGeral.h"

namespace zol {

// The search component of the framework's screens: every kind of screen it has one for
// (PossuiTela); a kind without a screen finds nothing.
class TPesquisaQEP : public TPesquisaGeral {
    Q_OBJECT
public:
    explicit TPesquisaQEP(QObject* owner = nullptr);
    ~TPesquisaQEP() override;

    QString Executa() override;

    static bool PossuiTela(int tipo);

    // The product window while it is open.
    QPointer<TFMPesquisa_> xFormPesquisa;
};

}  // namespace zol
